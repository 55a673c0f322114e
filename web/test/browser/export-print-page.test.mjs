// The print window's page (editor/export-presentation-native.html) with a fake shell: the payload
// laid out with its @page size, the Print button labelled by locale, printing at once and again
// on the button; no payload leaves the page empty and reports the failure to native_pdf_ready;
// text frames in columns print every word where the screen's columns put it.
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

  // Text frames as the slide player draws them (object > visual > inner box with the text styles).
  const textFrame = ({ x, y, width, height, rotation = 0, style, html }) => `<div class="veska-runtime-object" style="left:${x}px;top:${y}px;width:${width}px;height:${height}px;transform:rotate(${rotation}deg)">`
    + '<div class="runtime-object-visual"><div class="runtime-inner" style="display:block;box-sizing:border-box;font-family:sans-serif;'
    + `color:#17202a;${style}">${html}</div></div></div>`;
  const columns = (count, gap) => `column-count:${count};column-gap:${gap}px;column-fill:auto;`;
  const words = (count, from = 0) => Array.from({ length: count }, (_, i) => `word${from + i}`).join(' ');
  const COLUMN_FRAMES = [
    // Plain text (no paragraphs) in two columns with insets.
    { x: 20, y: 20, width: 560, height: 150, style: `font-size:18px;line-height:1.2;padding:10px 16px 6px 12px;${columns(2, 40)}`, html: words(90) },
    // Three columns: a justified, indented paragraph that goes on from column to column, margins.
    { x: 620, y: 20, width: 640, height: 160, style: `font-size:15px;line-height:1.4;${columns(3, 24)}`,
      html: `<p style="text-align:justify;text-indent:30px;margin-bottom:8px">${words(120, 100)}</p><p style="margin-top:12px">${words(20, 300)}</p>` },
    // A numbered list that goes on in the next column, with inline sizes and a line break.
    { x: 20, y: 190, width: 500, height: 190, style: `font-size:16px;line-height:1.25;padding-left:8px;${columns(2, 30)}`,
      html: `<ol><li>${words(14, 400)}</li><li><span style="font-size:22px">${words(6, 420)}</span> ${words(12, 430)}</li><li>${words(10, 450)}<br>${words(8, 460)}</li><li>${words(9, 470)}</li></ol>` },
    // Rotated, centred vertically, more text than fits (the columns past the frame stay hidden).
    { x: 640, y: 260, width: 420, height: 150, rotation: 12, style: `font-size:14px;align-content:center;text-align:center;${columns(2, 20)}`, html: `<p>${words(160, 500)}</p>` },
    // Empty lines at a column's top.
    { x: 20, y: 420, width: 420, height: 120, style: `font-size:16px;${columns(2, 24)}`, html: `<p>${words(28, 700)}</p><p><br></p><p><br></p><p>${words(30, 740)}</p>` },
    // One column stays as it is.
    { x: 500, y: 560, width: 400, height: 120, style: 'font-size:16px;padding:12px;align-content:end', html: `<p>${words(12, 800)}</p>` },
  ];
  const COLUMN_SLIDE = '<section class="veska-native-slide veska-runtime" style="width:1280px;height:720px">'
    + `<div class="veska-runtime-stage" style="width:1280px;height:720px">${COLUMN_FRAMES.map(textFrame).join('')}</div></section>`;

  // Every word of every text frame of the slide `selector` names, with the centre of its box from
  // the slide's corner: [{ frame, word, x, y }].
  const drawnWords = (page, selector = '#root > section') => page.evaluate((scope) => {
    const slide = document.querySelector(scope);
    const origin = slide.getBoundingClientRect();
    const found = [];
    slide.querySelectorAll('.runtime-inner').forEach((inner, frame) => {
      const walker = document.createTreeWalker(inner, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const range = document.createRange();
        range.selectNodeContents(node);
        if (!range.getClientRects().length) continue; // not drawn
        for (const match of node.data.matchAll(/\S+/g)) {
          range.setStart(node, match.index);
          range.setEnd(node, match.index + match[0].length);
          const box = range.getBoundingClientRect();
          const at = (value) => Math.round(value * 100) / 100;
          found.push({ frame, word: match[0], x: at(box.left - origin.left + box.width / 2), y: at(box.top - origin.top + box.height / 2) });
        }
      }
    });
    return found;
  }, selector);

  test('text frames in columns print every word where the screen draws it', async () => {
    const { page, errors } = await openPrintPage({ result: { ...PAYLOAD, html: COLUMN_SLIDE, nativePdf: true } });
    try {
      await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.name === 'native_pdf_ready'));
      const screen = await drawnWords(page);
      // The screen keeps the engine's columns: the slide is drawn as a copy that got no print columns.
      await page.evaluate((html) => document.body.insertAdjacentHTML('beforeend', `<div id="plain">${html}</div>`), COLUMN_SLIDE);
      assert.deepEqual(await drawnWords(page, '#plain > section'), screen, 'the screen keeps its own columns');
      await page.evaluate(() => document.getElementById('plain').remove());
      await page.emulateMedia({ media: 'print' });
      const printed = await drawnWords(page);
      await page.emulateMedia({ media: 'screen' });
      assert.deepEqual(printed.map(({ frame, word }) => `${frame} ${word}`), screen.map(({ frame, word }) => `${frame} ${word}`));
      const moved = printed.filter((word, i) => Math.hypot(word.x - screen[i].x, word.y - screen[i].y) > 0.5)
        .map((word) => `${word.word} at ${word.x.toFixed(1)},${word.y.toFixed(1)}`);
      assert.deepEqual(moved, [], 'printed words where the screen draws them');
      // Drawn alike, list numbers and all (the page is printed as the screen shows it).
      const screenPicture = await page.screenshot({ clip: { x: 0, y: 0, width: 1280, height: 720 } });
      await page.emulateMedia({ media: 'print' });
      const printPicture = await page.screenshot({ clip: { x: 0, y: 0, width: 1280, height: 720 } });
      await page.emulateMedia({ media: 'screen' });
      assert.ok(screenPicture.equals(printPicture), 'the same picture');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
