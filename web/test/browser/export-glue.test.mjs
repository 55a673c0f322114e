// The native export glue on the built editor page with a fake desktop shell: print hands one
// payload with every slide's HTML to start_print, PDF refuses CMYK before any dialog and a
// cancelled save renders nothing, multi-page PDFs are joined in slide order and an image export
// of every slide writes a stored ZIP named by position.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { PDFDocument } from 'pdf-lib';
import { launchBrowser } from '../support/browser.mjs';
import { createPackageCore } from '../../lib/package/core.js';
import { openEditor, shellCalls } from './editor-harness.mjs';

const REFUSAL = 'Native PDF export is available on Linux and Windows.';
const PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

async function onePagePdf(widthPt) {
  const doc = await PDFDocument.create();
  doc.addPage([widthPt, 100]);
  return Buffer.from(await doc.save()).toString('base64');
}

// The editor with `extra` slides added after the blank one, and a count of player mounts.
async function editorWith(shell, extra = 1) {
  const editor = await openEditor(browser, {
    shell,
    init: () => {
      window.__mounts = 0;
      let runtime;
      Object.defineProperty(window, 'VeskaPresentationRuntime', {
        configurable: true,
        get: () => runtime,
        set(value) {
          runtime = {
            ...value,
            mount(...args) {
              window.__mounts += 1;
              return value.mount(...args);
            },
          };
        },
      });
    },
  });
  for (let i = 0; i < extra; i += 1) await editor.page.evaluate(() => window.VeskaSlidesEditor.execute('page-add'));
  return editor;
}

const glue = (page, op, ...args) => page.evaluate(async ([name, rest]) => {
  try {
    const project = window.VeskaSlidesEditor.getProjectSnapshot();
    return { value: await window.VeskaOrvaneNativeExport[name](project, ...rest) };
  } catch (error) {
    return { error: typeof error === 'string' ? error : error.message };
  }
}, [op, args]);

describe('export glue in the editor page', () => {
  test('is frozen and print sends every slide in one start_print payload', async () => {
    const editor = await editorWith({ start_print: { result: null } }, 2);
    try {
      const { page } = editor;
      assert.equal(await page.evaluate(() => Object.isFrozen(window.VeskaOrvaneNativeExport)), true);
      await page.evaluate(() => window.VeskaSlidesEditor.execute('file-print'));
      const calls = await shellCalls(page, 'start_print');
      assert.equal(calls.length, 1);
      const { payload } = calls[0];
      assert.deepEqual(payload.page, { widthMm: 338.6666666666667, heightMm: 190.5 });
      assert.equal(payload.locale, 'en');
      const slides = await page.evaluate((html) => {
        const box = document.createElement('div');
        box.innerHTML = html;
        return Array.from(box.children, (child) => ({
          classes: child.className,
          width: child.style.width,
          stage: child.firstElementChild?.className,
          only: child.children.length,
        }));
      }, payload.html);
      assert.equal(slides.length, 3);
      for (const slide of slides) {
        assert.equal(slide.classes, 'veska-native-slide veska-runtime');
        assert.equal(slide.width, '1280px');
        assert.match(slide.stage, /veska-runtime-stage/);
        assert.equal(slide.only, 1);
      }
      // One player for the whole export, and its off-screen host is gone again.
      assert.equal(await page.evaluate(() => window.__mounts), 1);
      assert.equal(await page.locator('body > div[aria-hidden="true"][style*="-100000px"]').count(), 0);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('pdf: CMYK and print boxes are refused before any dialog; a cancelled save renders nothing', async () => {
    const editor = await editorWith({ pick_save: { result: null } });
    try {
      const { page } = editor;
      for (const options of [{ colorMode: 'cmyk' }, { profile: 'print', includeBleed: true }, { profile: 'print', cropMarks: true }]) {
        assert.deepEqual(await glue(page, 'pdf', 'Deck', options), { error: 'This edition supports RGB PDF export at slide size.' });
      }
      assert.equal((await shellCalls(page, 'pick_save')).length, 0);
      assert.deepEqual(await glue(page, 'pdf', 'Deck', {}), { value: { canceled: true } });
      assert.deepEqual(await shellCalls(page, 'pick_save'), [{ kind: 'pdf', title: 'Deck' }]);
      assert.equal(await page.evaluate(() => window.__mounts), 0);
      assert.equal((await shellCalls(page, 'export_pdf_part')).length, 0);
      assert.equal((await shellCalls(page, 'write_project')).length, 0);
    } finally {
      await editor.close();
    }
  });

  test('pdf: the native refusal passes through unchanged and nothing is written', async () => {
    const editor = await editorWith({
      pick_save: { result: { format: 'pdf', path: '/tmp/out/Deck.pdf', token: 'tok' } },
      export_pdf_part: { error: REFUSAL },
    });
    try {
      assert.deepEqual(await glue(editor.page, 'pdf', 'Deck', {}), { error: REFUSAL });
      assert.equal((await shellCalls(editor.page, 'export_pdf_part')).length, 1);
      assert.equal((await shellCalls(editor.page, 'write_project')).length, 0);
    } finally {
      await editor.close();
    }
  });

  test('pdf: one-page parts are joined in slide order', async () => {
    const editor = await editorWith({
      pick_save: { result: { format: 'pdf', path: '/tmp/out/Deck.pdf', token: 'tok' } },
      export_pdf_part: [{ result: await onePagePdf(111) }, { result: await onePagePdf(222) }],
      write_project: { result: null },
    });
    try {
      assert.deepEqual(await glue(editor.page, 'pdf', 'Deck', {}), { value: { canceled: false, path: '/tmp/out/Deck.pdf', name: 'Deck.pdf' } });
      const [write] = await shellCalls(editor.page, 'write_project');
      assert.equal(write.token, 'tok');
      const merged = await PDFDocument.load(Buffer.from(write.bytesBase64, 'base64'));
      assert.deepEqual(merged.getPages().map((p) => p.getWidth()), [111, 222]);
    } finally {
      await editor.close();
    }
  });

  test('image: every slide goes into a stored ZIP named by position; one slide gives the image itself', async () => {
    const editor = await editorWith({
      pick_save: { result: { format: 'zip', path: '/tmp/out/Deck.zip', token: 'zip' } },
      export_slide_image: { result: PNG },
      write_project: { result: null },
    });
    try {
      const { page } = editor;
      const answer = await glue(page, 'image', null, 'png', 'Deck', { percent: 50 });
      assert.deepEqual(answer, { value: { canceled: false, path: '/tmp/out/Deck.zip', count: 2 } });
      assert.deepEqual(await shellCalls(page, 'pick_save'), [{ kind: 'zip', title: 'Deck' }]);
      const images = await shellCalls(page, 'export_slide_image');
      assert.deepEqual(images.map(({ width, height, percent, format, quality }) => [width, height, percent, format, quality]),
        [[1280, 720, 50, 'png', 92], [1280, 720, 50, 'png', 92]]);
      const [write] = await shellCalls(page, 'write_project');
      const archive = await createPackageCore().open(new Uint8Array(Buffer.from(write.bytesBase64, 'base64')));
      const names = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.map((s) => s.name));
      const first = `01 - ${names[0] || 'Slide'}.png`;
      assert.deepEqual(Buffer.from(await archive.read(first)).toString('base64'), PNG);
      assert.ok(await archive.read(`02 - ${names[1] || 'Slide'}.png`));

      // A single slide by id: the image as it came, under the format's own kind.
      await page.evaluate(() => window.__fakeShell.answer('pick_save', { result: { format: 'png', path: '/tmp/out/one.png', token: 'one' } }));
      const id = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[1].id);
      assert.deepEqual(await glue(page, 'image', id, 'png', 'One', {}), { value: { canceled: false, path: '/tmp/out/one.png', count: 1 } });
      const writes = await shellCalls(page, 'write_project');
      assert.deepEqual(writes.at(-1), { token: 'one', bytesBase64: PNG });
      // An id that matches no slide fails after the save dialog, writing nothing.
      assert.deepEqual(await glue(page, 'image', 'nope', 'png', 'One', {}), { error: 'There are no slides to export.' });
      assert.equal((await shellCalls(page, 'write_project')).length, writes.length);
    } finally {
      await editor.close();
    }
  });

  test('print: a video without a poster is pictured by the frame it shows, not left as an empty box', async (t) => {
    if (!existsSync('/usr/bin/ffmpeg')) {
      t.skip('no /usr/bin/ffmpeg to make the clip');
      return;
    }
    const dir = mkdtempSync(path.join(os.tmpdir(), 'veska-export-clip-'));
    let clip;
    try {
      const file = path.join(dir, 'red.webm');
      execFileSync('/usr/bin/ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'color=c=red:size=160x90:rate=10', '-t', '1', '-c:v', 'libvpx', file]);
      clip = `data:video/webm;base64,${readFileSync(file).toString('base64')}`;
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    const editor = await openEditor(browser, { testHooks: true, shell: { start_print: { result: null } } });
    try {
      const { page } = editor;
      const deck = await page.evaluate(() => window.VeskaOrvaneDeepAuditTestApi.project());
      deck.slides[0].objects.push({ id: 'clip', type: 'video', name: 'Clip', x: 100, y: 100, width: 480, height: 270,
        content: { src: clip, fileName: 'red.webm' }, style: {} });
      await editor.load(deck);
      await page.evaluate(() => window.VeskaSlidesEditor.execute('file-print'));
      const [{ payload }] = await shellCalls(page, 'start_print');
      const pictured = await page.evaluate(async (html) => {
        const box = document.createElement('div');
        box.innerHTML = html;
        const clipBox = box.querySelector('[data-object-id="clip"]');
        const image = clipBox?.querySelector('img');
        if (!image) return { videos: box.querySelectorAll('video').length, image: null };
        const picture = new Image();
        picture.src = image.getAttribute('src');
        await picture.decode();
        const canvas = document.createElement('canvas');
        canvas.width = picture.naturalWidth;
        canvas.height = picture.naturalHeight;
        const context = canvas.getContext('2d');
        context.drawImage(picture, 0, 0);
        const [r, g, b] = context.getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data;
        return { videos: box.querySelectorAll('video').length, type: image.getAttribute('src').slice(0, 15), size: [canvas.width, canvas.height], red: r > 200 && g < 60 && b < 60 };
      }, payload.html);
      assert.deepEqual(pictured, { videos: 0, type: 'data:image/jpeg', size: [160, 90], red: true });
      // (The off-screen player lets go of the clip's address as it ends, which the console reports
      // as a resource that failed to load; no script failed.)
      assert.deepEqual(editor.errors.filter((text) => text.startsWith('pageerror')), []);
    } finally {
      await editor.close();
    }
  });
});
