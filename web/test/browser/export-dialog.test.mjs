// The editor's Export dialog on the built editor page. Desktop mode in a macOS web view (fake
// shell, stubbed user agent): PDF only, the save dialog, then a native refusal as failure notice
// and progress detail; a cancelled save closes the progress quietly. A Linux web view (the
// program's own) also offers slide images. Web mode disables every format and prints the page.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor, shellCalls } from './editor-harness.mjs';
import { pageShot } from '../support/shots.mjs';

const REFUSAL = 'Native PDF export is available on Linux and Windows.';
const MAC_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko)';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const userAgent = (text) => `Object.defineProperty(navigator, 'userAgent', { get: () => ${JSON.stringify(text)} });`;

const formats = (page) => page.$$eval('#exportFormatSelect option', (options) => options
  .map((o) => ({ value: o.value, disabled: o.disabled, hidden: o.hidden })));
const visible = (page, selector) => page.locator(selector).isVisible();
const toasts = (page) => page.locator('#toastRegion .toast').allTextContents();

async function openDialog(page) {
  await page.evaluate(() => window.VeskaSlidesEditor.execute('file-export'));
  await page.waitForSelector('#exportDialog:not([hidden])');
}

describe('Export dialog', () => {
  test('desktop: PDF only, ends with the native refusal as notice and progress detail', async () => {
    const editor = await openEditor(browser, {
      init: userAgent(MAC_UA),
      shell: {
        pick_save: { result: { format: 'pdf', path: '/home/ana/Deck.pdf', token: 'tok' } },
        export_pdf_part: { error: REFUSAL },
      },
    });
    try {
      const { page } = editor;
      await page.evaluate(() => window.VeskaSlidesEditor.execute('page-add'));
      await openDialog(page);
      const list = await formats(page);
      assert.deepEqual(list.filter((o) => !o.disabled).map((o) => o.value), ['pdf']);
      assert.ok(list.filter((o) => o.value !== 'pdf').every((o) => o.hidden));
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'exportFormatSelect');
      assert.equal(await visible(page, '[data-export-options="pdf"]'), true);
      assert.equal(await visible(page, '[data-export-options="image"]'), false);
      assert.equal(await visible(page, '#exportPdfProfileRow'), false);
      assert.equal(await visible(page, '#exportPdfPrintOptions'), false);
      assert.equal(await page.isEnabled('#confirmExportButton'), true);
      await pageShot(page, 'veska-export-dialog');

      await page.click('#confirmExportButton');
      await page.waitForSelector('#exportProgressDialog.failed');
      assert.equal(await visible(page, '#exportDialog'), false);
      assert.equal(await page.textContent('#exportProgressStatus'), 'Export failed.');
      assert.equal(await page.textContent('#exportProgressDetail'), REFUSAL);
      assert.equal(await visible(page, '#exportProgressDetail'), true);
      assert.equal(await page.isEnabled('#exportProgressCloseButton'), true);
      assert.ok((await toasts(page)).includes(`PDF export failed. ${REFUSAL}`));
      const [pick] = await shellCalls(page, 'pick_save');
      assert.equal(pick.kind, 'pdf');
      assert.equal((await shellCalls(page, 'export_pdf_part')).length, 1);
      assert.equal((await shellCalls(page, 'write_project')).length, 0);
      // The preferences were saved with the built-in defaults when the export started.
      assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('veskaSlidesPdfExportPrefs'))), {
        iccProfilePath: '', recentProfiles: [], colorMode: 'rgb', renderingIntent: 'relative', blackPointCompensation: true,
        includeBleed: true, cropMarks: true, pdfStandard: 'standard', minImagePpi: 300,
      });
      await pageShot(page, 'veska-export-progress');
      // The ended export hands the keyboard to Close, which Enter presses.
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'exportProgressCloseButton');
      await page.keyboard.press('Enter');
      assert.equal(await visible(page, '#exportProgressDialog'), false);

      // A cancelled save dialog: the progress dialog goes away without a notice.
      await page.evaluate(() => window.__fakeShell.answer('pick_save', { result: null }));
      const before = (await toasts(page)).length;
      await openDialog(page);
      await page.click('#confirmExportButton');
      await page.waitForFunction(() => document.getElementById('exportProgressDialog').hidden
        && window.__fakeShell.calls.filter((c) => c.name === 'pick_save').length === 2);
      // No new notice (the earlier failure's notice may have timed out meanwhile).
      assert.ok((await toasts(page)).length <= before);
      assert.deepEqual((await toasts(page)).filter((text) => text !== `PDF export failed. ${REFUSAL}`), []);
      assert.equal((await shellCalls(page, 'export_pdf_part')).length, 1);

      // Escape closes the dialog.
      await openDialog(page);
      await page.keyboard.press('Escape');
      assert.equal(await visible(page, '#exportDialog'), false);
    } finally {
      await editor.close();
    }
  });

  test('desktop in a Linux web view: images offered (SVG never), zip scope label, size limits', async () => {
    const editor = await openEditor(browser, {
      init: userAgent('Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)'),
      shell: { pick_save: { result: null } },
    });
    try {
      const { page } = editor;
      await openDialog(page);
      assert.deepEqual((await formats(page)).filter((o) => !o.disabled).map((o) => o.value), ['pdf', 'png', 'jpg', 'webp']);
      assert.equal(await page.textContent('#exportImageScope option[value="all"]'), 'All slides');
      await page.keyboard.press('Escape');
      await page.evaluate(() => window.VeskaSlidesEditor.execute('page-add'));
      await openDialog(page);
      assert.equal(await page.textContent('#exportImageScope option[value="all"]'), 'All slides (.zip)');
      await page.selectOption('#exportFormatSelect', 'webp');
      assert.equal(await visible(page, '[data-export-options="image"]'), true);
      assert.equal(await visible(page, '.export-quality-option'), true);
      assert.equal(await page.textContent('#exportJpegQualityLabel'), 'WebP quality');
      assert.equal(await page.textContent('#exportJpegQualityValue'), '92%');
      assert.equal(await page.getAttribute('#exportImagePercent', 'max'), '300');
      await page.fill('#exportImagePercent', '150');
      assert.equal(await page.textContent('#exportImageDimensions'), '1920 × 1080 px');
      await pageShot(page, 'veska-export-dialog-images');
      await page.selectOption('#exportImageScope', 'all');
      await page.click('#confirmExportButton');
      await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.name === 'pick_save'));
      assert.deepEqual(await shellCalls(page, 'pick_save'), [{ kind: 'zip', title: 'New presentation' }]);
    } finally {
      await editor.close();
    }
  });

  test('web mode: every format disabled, Export stays disabled, File > Print prints the page', async () => {
    const editor = await openEditor(browser, {
      init: () => {
        window.__printed = 0;
        window.print = () => { window.__printed += 1; };
      },
    });
    try {
      const { page } = editor;
      await openDialog(page);
      assert.ok((await formats(page)).every((o) => o.disabled));
      assert.equal(await page.isEnabled('#confirmExportButton'), false);
      await page.click('#cancelExportDialogButton');
      assert.equal(await visible(page, '#exportDialog'), false);
      assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.execute('file-print')), 'success');
      assert.equal(await page.evaluate(() => window.__printed), 1);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});
