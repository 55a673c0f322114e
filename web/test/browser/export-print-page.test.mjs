// The print window's page (editor/export-presentation-native.html) with a fake shell: the payload
// laid out with its @page size, the Print button labelled by locale, printing at once and again
// on the button; no payload leaves the page empty and reports the failure to native_pdf_ready.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { installFakeShell } from '../support/fake-shell.mjs';
import { startServer } from '../support/server.mjs';
import { pageShot } from '../support/shots.mjs';

const PRINT_PAGE = '/editor/export-presentation-native.html';
const slideHtml = (text) => '<section class="veska-native-slide veska-runtime" style="width:1280px;height:720px">'
  + `<div class="veska-runtime-stage" style="width:1280px;height:720px;background:#e8f0fe"><p style="font:48px sans-serif;margin:40px">${text}</p></div></section>`;
const PAYLOAD = { page: { widthMm: 338.6666666666667, heightMm: 190.5 }, html: slideHtml('One') + slideHtml('Two'), locale: 'sl' };

let browser;
let server;

before(async () => {
  browser = await launchBrowser();
  server = await startServer({ root: process.env.VESKA_WEB_ROOT || undefined });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The print page with `print_payload` answered by `reply`; window.print counts its calls.
async function openPrintPage(reply) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await installFakeShell(page, { print_payload: reply, native_pdf_ready: { error: 'No PDF export is waiting for this window.' } },
    { label: 'print-0f5c7a3e-8d4b-4c1e-9a57-2b6d1e0c9f31' });
  await page.addInitScript(() => {
    window.__printed = 0;
    window.print = () => { window.__printed += 1; };
  });
  await page.goto(server.url(PRINT_PAGE));
  await page.waitForFunction(() => window.__veskaDocumentPdfReady === true || window.__veskaDocumentPdfError !== undefined);
  return { page, errors };
}

const pageState = (page) => page.evaluate(() => ({
  slides: document.querySelectorAll('#root .veska-native-slide').length,
  root: document.getElementById('root').textContent,
  rule: Array.from(document.querySelectorAll('style')).map((s) => s.textContent).find((text) => text.startsWith('@page')),
  lang: document.documentElement.lang,
  button: document.getElementById('printAgain').hidden ? null : document.getElementById('printAgain').textContent,
  printed: window.__printed,
  ready: window.__veskaDocumentPdfReady === true,
  error: window.__veskaDocumentPdfError,
  nativeReady: window.__fakeShell.calls.filter((c) => c.name === 'native_pdf_ready').map((c) => c.args),
}));

describe('print page', () => {
  test('lays the payload out at its page size, prints at once and again from the button', async () => {
    const { page, errors } = await openPrintPage({ result: PAYLOAD });
    try {
      const state = await pageState(page);
      assert.deepEqual(state, {
        slides: 2,
        root: 'OneTwo',
        rule: '@page{size:338.6666666666667mm 190.5mm;margin:0}',
        lang: 'sl',
        button: 'Natisni',
        printed: 1,
        ready: true,
        error: undefined,
        nativeReady: [],
      });
      const look = await page.evaluate(() => {
        const slide = getComputedStyle(document.querySelector('.veska-native-slide'));
        const button = getComputedStyle(document.getElementById('printAgain'));
        return { breakAfter: slide.breakAfter, position: button.position, top: button.top, right: button.right };
      });
      assert.deepEqual(look, { breakAfter: 'page', position: 'fixed', top: '12px', right: '16px' });
      await pageShot(page, 'veska-print-page');
      await page.click('#printAgain');
      assert.equal(await page.evaluate(() => window.__printed), 2);
      // Printed, the button itself stays off the paper.
      await page.emulateMedia({ media: 'print' });
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('printAgain')).display), 'none');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('button label by locale; a missing page size gives A4 pages', async () => {
    for (const [payload, label, rule] of [
      [{ ...PAYLOAD, locale: 'hr' }, 'Ispiši', '@page{size:338.6666666666667mm 190.5mm;margin:0}'],
      [{ html: PAYLOAD.html, locale: 'de' }, 'Print', '@page{size:210mm 297mm;margin:0}'],
      [{ html: PAYLOAD.html, page: { widthMm: 0, heightMm: '190' } }, 'Print', '@page{size:210mm 297mm;margin:0}'],
    ]) {
      const { page } = await openPrintPage({ result: payload });
      try {
        const state = await pageState(page);
        assert.equal(state.button, label);
        assert.equal(state.rule, rule);
        assert.equal(state.lang, payload.locale || 'en');
      } finally {
        await page.close();
      }
    }
  });

  test('without a payload the page stays empty and reports the failure; nativePdf reports instead of printing', async () => {
    for (const [reply, error] of [
      [{ error: 'No print job is available.' }, 'No print job is available.'],
      [{ result: null }, 'Missing document print payload.'],
    ]) {
      const { page } = await openPrintPage(reply);
      try {
        const state = await pageState(page);
        assert.equal(state.slides, 0);
        assert.equal(state.root, '');
        assert.equal(state.button, null);
        assert.equal(state.printed, 0);
        assert.equal(state.error, error);
        assert.deepEqual(state.nativeReady, [{ error }]);
      } finally {
        await page.close();
      }
    }
    const { page } = await openPrintPage({ result: { ...PAYLOAD, nativePdf: true } });
    try {
      await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.name === 'native_pdf_ready'));
      const state = await pageState(page);
      assert.equal(state.slides, 2);
      assert.equal(state.printed, 0);
      assert.equal(state.button, null);
      assert.deepEqual(state.nativeReady, [{}]);
    } finally {
      await page.close();
    }
  });
});
