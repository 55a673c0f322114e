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
  const editor = await openEditor(browser, { testHooks: true });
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
  await t.test('the status badge follows a missing picture through edits, undo and redo', async () => {
    const label = () => page.locator('#projectStatusLabel').textContent();
    const hidden = () => page.locator('#projectStatusButton').isHidden();
    const api = 'window.VeskaOrvaneDeepAuditTestApi';
    const doc = await page.evaluate(`${api}.project()`);
    doc.slides[0].objects.push({ id: 'missing-picture', type: 'image', x: 40, y: 40, width: 200, height: 120, content: { src: '' } });
    await page.evaluate((d) => window.VeskaOrvaneDeepAuditTestApi.load(d), doc);
    assert.deepEqual([await label(), await hidden()], ['1 slides · 1 missing', false]);
    await page.evaluate(`${api}.select(['missing-picture'], 'missing-picture')`);
    await page.evaluate(`${api}.deleteSelected()`);
    assert.deepEqual([await label(), await hidden()], ['1 slides', true]);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('undo'));
    assert.deepEqual([await label(), await hidden()], ['1 slides · 1 missing', false]);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('page-add'));
    assert.equal(await label(), '2 slides · 1 missing');
    await page.evaluate(() => window.VeskaSlidesEditor.execute('undo'));
    assert.equal(await label(), '1 slides · 1 missing');
    await page.evaluate(() => window.VeskaSlidesEditor.execute('redo'));
    assert.equal(await label(), '2 slides · 1 missing');
    await page.evaluate(`${api}.select(['missing-picture'], 'missing-picture')`);
    await page.evaluate(`${api}.deleteSelected()`);
    assert.deepEqual([await label(), await hidden()], ['2 slides', true]);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('undo'));
    await page.evaluate(() => window.VeskaSlidesEditor.execute('redo'));
    assert.deepEqual([await label(), await hidden()], ['2 slides', true]);
    await page.evaluate((d) => window.VeskaOrvaneDeepAuditTestApi.load(d), { ...doc, slides: [{ ...doc.slides[0], objects: [] }] });
    assert.deepEqual([await label(), await hidden()], ['1 slides', true]);
  });

  assert.deepEqual(editor.errors.filter((e) => !/favicon/.test(e)), []);
});
