// The preflight on the built editor page: the status badge, the validation summary and the report
// dialog listing a missing alternative text and a low-resolution image.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

const SHOTS = process.env.VESKA_A11Y_SHOTS || '';

test('preflight on the editor page', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const editor = await openEditor(browser);
  t.after(() => editor.close());
  const { page } = editor;

  await t.test('the status button stays hidden while no medium is missing', async () => {
    assert.equal(await page.locator('#projectStatusButton').isHidden(), true);
    assert.equal(await page.locator('#projectStatusLabel').textContent(), '1 slides');
    assert.equal(await page.evaluate(() => typeof window.VeskaAccessibility.contrastRatio), 'function');
    assert.equal(await page.evaluate(() => window.VeskaAccessibility.VERSION), '1.7.0');
  });

  await t.test('the report dialog lists the missing alternative text and the low resolution', async () => {
    const report = await page.evaluate(() => window.VeskaSlidesEditor.execute('project-validate', {}));
    assert.deepEqual(report.issues, []);
    await page.waitForFunction(() => /No blocking errors were found\./.test(document.getElementById('toastRegion').textContent));
    const lowPpi = { severity: 'warning', message: 'Image “Photo” is approximately 150 PPI at its placed size (target: 300 PPI).' };
    await page.evaluate((extra) => {
      const a11y = window.VeskaAccessibility;
      const audit = a11y.auditObjects([{ object: { id: 'i', type: 'image', content: {} }, slideId: 's' }]);
      const rows = audit.issues.map((issue) => ({ ...issue, message: a11y.localizedIssue(issue, (key) => (key === 'accessibilityMissingDescription' ? 'Image “{name}” has no alternative text.' : key)) }));
      a11y.openReportDialog({ issues: [...rows, extra] });
    }, lowPpi);
    const rows = page.locator('.veska-accessibility-report .veska-accessibility-issue');
    const texts = await rows.allTextContents();
    assert.ok(texts.some((text) => /has no alternative text/.test(text)), texts.join('\n'));
    assert.ok(texts.some((text) => /PPI at its placed size/.test(text)), texts.join('\n'));
    assert.equal(await rows.first().getAttribute('role'), 'listitem');
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/report.png` });
    await page.locator('.veska-ui-dialog-layer [data-veska-dialog-action="apply"]').click();
  });

  await t.test('find steps through the slide names', async () => {
    await page.evaluate(() => window.VeskaSlidesEditor.execute('search'));
    await page.waitForSelector('#presentationFindPanel:not([hidden])');
    await page.locator('#presentationFindInput').fill('Slide');
    await page.keyboard.press('Enter');
    const status = await page.locator('#presentationFindStatus').textContent();
    assert.match(status, /^(\d+ \/ \d+|0 \/ 0)$/);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#presentationFindPanel').isHidden(), true);
  });
  assert.deepEqual(editor.errors.filter((e) => !/favicon/.test(e)), []);
});
