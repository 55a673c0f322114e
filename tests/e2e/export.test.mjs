// File › Export in the real program: a three-slide deck saved through the real save dialog as a
// PDF (one page of the slide's size per slide, the slides' words as text) and as slide images
// (PNG, JPG, WebP of the chosen pixel size; every slide as an archive); a PDF lays text frames out
// as the slide show does (columns, insets, vertical alignment). The files are read with poppler's
// pdfinfo/pdftotext and ImageMagick's identify. With VESKA_E2E_SHOTS naming a folder, the PDF's
// first pages and the PNG are kept there as pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { copyFile, mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { TIME_SCALE, answerSaveDialog, startProgram, visibleWindows } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const WORDS = ['Photosynthesis', 'Chlorophyll', 'Respiration'];

const textObject = (index) => ({
  id: `object-export-text-${index + 1}`, type: 'text', name: 'Title', x: 80, y: 80, width: 1000, height: 200,
  content: { html: `<p>${WORDS[index]} slide ${index + 1}</p>` },
  style: { fontFamily: 'Inter', fontSize: 48, color: '#17202a' },
});

const DECK = Object.freeze({
  projectType: 'presentation',
  metadata: { id: 'presentation-export', title: 'Export check' },
  settings: { width: 1280, height: 720 },
  slides: WORDS.map((word, index) => ({
    id: `slide-export-${index + 1}`, name: word, background: { color: ['#ffffff', '#dbeafe', '#fef3c7'][index] },
    objects: [textObject(index)],
  })),
});

const tool = (name, ...args) => execFileSync(name, args, { encoding: 'utf8' });

// Chooses the format (and the scope and size of images) in File › Export, presses Export,
// answers the save dialog with `target`, waits until the file is written and the progress dialog
// says the export is complete, and closes that dialog.
// `typed` is what is typed into the dialog's name field (the whole path by default).
async function exportThrough(app, target, { format, scope = 'current', percent = 100, typed = target }) {
  const before = visibleWindows(app);
  const opened = await app.execute(`
    window.VeskaSlidesEditor.execute('file-export');
    const select = document.getElementById('exportFormatSelect');
    const offered = [...select.options].filter((o) => !o.disabled).map((o) => o.value);
    select.value = arguments[0];
    select.dispatchEvent(new Event('change', { bubbles: true }));
    document.getElementById('exportImageScope').value = arguments[1];
    const size = document.getElementById('exportImagePercent');
    size.value = String(arguments[2]);
    size.dispatchEvent(new Event('change', { bubbles: true }));
    const button = document.getElementById('confirmExportButton');
    const dimensions = document.getElementById('exportImageDimensions').textContent;
    if (!button.disabled) button.click();
    return { offered, disabled: button.disabled, dimensions };`, [format, scope, percent]);
  assert.equal(opened.disabled, false, `${format}: Export is enabled`);
  await answerSaveDialog(app, typed, before);
  await app.waitFor(() => existsSync(target) && statSync(target).size > 0, { timeout: 60000, what: `${path.basename(target)} written` });
  const outcome = await app.waitFor(() => app.execute(`const d = document.getElementById('exportProgressDialog');
    const end = ['complete', 'failed'].find((name) => d.classList.contains(name));
    return end && [end, document.getElementById('exportProgressDetail').textContent];`), { timeout: 30000, what: 'the export to finish' });
  assert.deepEqual(outcome, ['complete', ''], `${format}: the export ends complete`);
  await app.execute("document.getElementById('exportProgressCloseButton').click(); return true;");
  return opened;
}

// Runs `body(app, folder)` with the program started and a scratch folder; a failure says what the
// program printed last.
async function withProgram(prefix, body) {
  const folder = await mkdtemp(path.join(os.tmpdir(), prefix));
  const app = await startProgram();
  try {
    await body(app, folder);
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    await app.stop();
    await rm(folder, { recursive: true, force: true });
  }
}

test('File › Export writes a PDF of slide-size pages with text and slide images of the chosen size', { timeout: 300000 * TIME_SCALE }, () => withProgram('veska-export-', async (app, folder) => {
  await app.restoreDeck(DECK);
  await app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorReady === "1";'),
    { timeout: 30000, what: 'the editor' });
  // The slide player that renders the pages is loaded by the export itself, not at start.
  assert.equal(await app.execute("return typeof window.VeskaPresentationRuntime + ' ' + "
    + "performance.getEntriesByType('resource').filter((entry) => /runtime\\.js$/.test(entry.name)).length;"), 'undefined 0');

  // PDF: three pages of 1280 × 720 CSS pixels (960 × 540 points), each with its slide's words.
  const pdf = path.join(folder, 'deck.pdf');
  const { offered } = await exportThrough(app, pdf, { format: 'pdf' });
  assert.deepEqual(offered, ['pdf', 'png', 'jpg', 'webp']);
  const info = tool('pdfinfo', pdf);
  assert.match(info, /^Pages:\s+3$/m);
  for (let page = 1; page <= 3; page += 1) {
    const size = tool('pdfinfo', '-f', String(page), '-l', String(page), pdf);
    assert.match(size, /Page\s+\d+ size:\s+960(\.\d+)? x 540(\.\d+)? pts/, `page ${page} size`);
    const text = tool('pdftotext', '-f', String(page), '-l', String(page), pdf, '-').replace(/\s+/g, ' ').trim();
    assert.equal(text, `${WORDS[page - 1]} slide ${page}`, `page ${page} text`);
  }
  // No error left behind by the print page, no render window left open.
  assert.equal((await app.windowHandles()).length, 1);

  // Slide images of the current slide (the first): pixel size from the chosen percentage.
  const images = [
    { format: 'png', percent: 100, size: '1280x720', type: 'PNG' },
    { format: 'jpg', percent: 50, size: '640x360', type: 'JPEG' },
    { format: 'webp', percent: 150, size: '1920x1080', type: 'WEBP' },
  ];
  for (const image of images) {
    const file = path.join(folder, `slide.${image.format}`);
    const opened = await exportThrough(app, file, image);
    assert.equal(opened.dimensions, image.size.replace('x', ' × ') + ' px');
    assert.equal(tool('identify', '-format', '%m %wx%h', file), `${image.type} ${image.size}`, image.format);
  }
  const png = path.join(folder, 'slide.png');
  if (SHOTS) {
    await mkdir(SHOTS, { recursive: true });
    tool('pdftoppm', '-png', '-r', '48', '-f', '1', '-l', '1', pdf, path.join(SHOTS, 'export-pdf-page'));
    await copyFile(png, path.join(SHOTS, 'export-slide.png'));
  }
  // The first slide is white with dark words at its top left: ink where the text frame is, white
  // below it.
  const mean = (crop) => Number(tool('identify', '-colorspace', 'Gray', '-format', '%[fx:mean]', `${png}[${crop}]`));
  const words = mean('540x60+80+80');
  const below = mean('1280x400+0+320');
  assert.ok(words > 0.5 && words < 0.97, `ink where the words are (mean ${words})`);
  assert.ok(below > 0.999, `white below the words (mean ${below})`);

  // Every slide as an archive of PNGs, one per slide.
  const zip = path.join(folder, 'slides.zip');
  await exportThrough(app, zip, { format: 'png', scope: 'all' });
  const listing = tool('unzip', '-Z1', zip).trim().split('\n');
  assert.equal(listing.length, 3);
  assert.ok(listing.every((name) => name.endsWith('.png')), listing.join(', '));
  // Each entry is its own slide: the slides' backgrounds in order.
  const backgrounds = listing.map((name) => {
    const entry = path.join(folder, `entry-${path.basename(name)}`);
    writeFileSync(entry, execFileSync('unzip', ['-p', zip, name]));
    return tool('identify', '-format', '%[hex:p{1200,600}]', entry);
  });
  assert.deepEqual(backgrounds, ['FFFFFF', 'DBEAFE', 'FEF3C7']);
}));

// Where the save dialog starts: the student's documents folder (as the desktop names it) before any
// file was chosen, then the folder chosen last, never the folder the program was started from. A
// bare name typed into the dialog lands in the folder it started in.
test('the export dialog starts in the documents folder, then in the folder chosen last', { timeout: 300000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-export-folders-'));
  const documents = path.join(folder, 'Documents');
  const chosen = path.join(folder, 'handouts');
  await mkdir(documents, { recursive: true });
  await mkdir(chosen, { recursive: true });
  const app = await startProgram({
    prepare: ({ XDG_CONFIG_HOME }) => writeFile(path.join(XDG_CONFIG_HOME, 'user-dirs.dirs'), `XDG_DOCUMENTS_DIR="${documents}"\n`),
  });
  const stray = ['first.pdf', 'third.pdf'].map((name) => path.resolve(name));
  try {
    await app.restoreDeck(DECK);
    await exportThrough(app, path.join(documents, 'first.pdf'), { format: 'pdf', typed: 'first.pdf' });
    await exportThrough(app, path.join(chosen, 'second.pdf'), { format: 'pdf' });
    await exportThrough(app, path.join(chosen, 'third.pdf'), { format: 'pdf', typed: 'third.pdf' });
    assert.deepEqual(stray.filter((file) => existsSync(file)), [], 'nothing lands in the program\'s working folder');
  } finally {
    await app.stop();
    for (const file of stray) await rm(file, { force: true });
    await rm(folder, { recursive: true, force: true });
  }
});

// Text frames of several layouts on one slide: columns (with gap, insets, a justified paragraph, a
// numbered list and line breaks going on in the next column), and single columns centred and set
// at the bottom.
const words = (count, from = 0) => Array.from({ length: count }, (_, i) => `w${from + i}`).join(' ');
const frame = (id, x, y, width, height, style, html) => ({
  id, type: 'text', name: id, x, y, width, height, content: { html }, style: { fontFamily: 'Inter', color: '#17202a', ...style },
});
const LAYOUT_DECK = Object.freeze({
  projectType: 'presentation',
  metadata: { id: 'presentation-pdf-layout', title: 'Layout check' },
  settings: { width: 1280, height: 720 },
  slides: [{
    id: 'slide-layout', name: 'Layout', background: { color: '#ffffff' },
    objects: [
      frame('two-columns', 40, 40, 600, 220, { fontSize: 18, columns: 2, columnGap: 40, paddingTop: 12, paddingLeft: 16, paddingRight: 10 },
        `<p>${words(70)}</p>`),
      frame('three-columns', 680, 40, 560, 250, { fontSize: 15, lineHeight: 1.4, columns: 3, columnGap: 20 },
        `<p style="text-align:justify;text-indent:24px">${words(80, 100)}</p><p>${words(14, 300)}</p>`),
      frame('list-columns', 40, 320, 600, 150, { fontSize: 16, columns: 2, columnGap: 30 },
        `<ol><li>${words(16, 400)}</li><li>${words(30, 420)}</li><li>${words(12, 460)}</li></ol>`),
      frame('centred', 680, 340, 560, 160, { fontSize: 24, verticalAlign: 'center', textAlign: 'center', paddingLeft: 30, paddingRight: 30 },
        `<p>${words(6, 500)}</p>`),
      frame('bottom', 40, 520, 600, 160, { fontSize: 20, verticalAlign: 'flex-end', paddingBottom: 24, paddingLeft: 48 },
        `<p>${words(8, 600)}</p>`),
      frame('breaks', 680, 530, 560, 150, { fontSize: 15, columns: 2, columnGap: 24 },
        `<p>${words(24, 700)}<br>${words(12, 730)}</p><p><br></p><p style="margin-top:10px">${words(30, 750)}</p>`),
    ],
  }],
});

// The words of the slide show's text frames on the first slide, in CSS pixels of the slide:
// [{ word, left, top, bottom }], the list numbers among them.
const SLIDE_SHOW_WORDS = `const done = arguments[arguments.length - 1];
  const host = document.createElement('div');
  host.style.cssText = 'position:fixed;left:0;top:0;width:1280px;height:720px';
  document.body.append(host);
  const player = window.VeskaPresentationRuntime.mount(host, arguments[0], { respectViewerSizing: false, customVideoPlayer: false });
  document.fonts.ready.then(() => requestAnimationFrame(() => {
    const stage = host.querySelector('.veska-runtime-stage');
    const origin = stage.getBoundingClientRect();
    const scale = stage.offsetWidth / origin.width;
    const found = [];
    const add = (word, box) => found.push({ word, left: (box.left - origin.left) * scale,
      top: (box.top - origin.top) * scale, bottom: (box.bottom - origin.top) * scale });
    for (const inner of stage.querySelectorAll('.runtime-inner')) {
      const walker = document.createTreeWalker(inner, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (const match of node.data.matchAll(/\\S+/g)) {
          const range = document.createRange();
          range.setStart(node, match.index);
          range.setEnd(node, match.index + match[0].length);
          const box = range.getBoundingClientRect();
          // Words past the frame's last column are not shown.
          const frame = inner.getBoundingClientRect();
          if (box.left >= frame.left - 1 && box.right <= frame.right + 1) add(match[0], box);
        }
      }
      inner.querySelectorAll('li').forEach((item, index) => {
        const range = document.createRange();
        range.selectNodeContents(item);
        const line = range.getClientRects()[0];
        found.push({ word: (index + 1) + '.', top: (line.top - origin.top) * scale, bottom: (line.bottom - origin.top) * scale,
          right: (line.left - origin.left) * scale });
      });
    }
    player.destroy?.();
    host.remove();
    done(found);
  }));`;

// The words of a PDF page in CSS pixels (pdftotext gives points: 3/4 of a pixel).
function pdfWords(file, page) {
  const xhtml = path.join(path.dirname(file), `words-${page}.html`);
  tool('pdftotext', '-bbox', '-f', String(page), '-l', String(page), file, xhtml);
  return [...readFileSync(xhtml, 'utf8').matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
    .map(([, xMin, yMin, xMax, yMax, word]) => ({ word, left: xMin / 0.75, top: yMin / 0.75, right: xMax / 0.75, bottom: yMax / 0.75 }));
}

test('a PDF lays text frames out as the slide show does: columns, gap, insets, vertical alignment', { timeout: 300000 * TIME_SCALE }, () => withProgram('veska-export-layout-', async (app, folder) => {
  await app.restoreDeck(LAYOUT_DECK);
  const pdf = path.join(folder, 'layout.pdf');
  await exportThrough(app, pdf, { format: 'pdf' });
  if (SHOTS) {
    await mkdir(SHOTS, { recursive: true });
    tool('pdftoppm', '-png', '-r', '96', '-f', '1', '-l', '1', pdf, path.join(SHOTS, 'export-pdf-layout'));
  }
  // The export has loaded the slide player: the slide show's words, measured in this page.
  const shown = await app.executeAsync(SLIDE_SHOW_WORDS, [LAYOUT_DECK]);
  const printed = pdfWords(pdf, 1);
  // Every word fits its frame (70 + 94 + 58 + 6 + 8 + 66), and three list numbers.
  assert.equal(shown.length, 305, 'the slide show draws every word');
  // Each word of the slide show is in the PDF where the slide show draws it: its line (the middle of
  // its box) within 3 px, its left edge (the right edge of a list number) within 2 px; none is left over.
  const unmatched = [...printed];
  const missing = [];
  for (const word of shown) {
    const middle = (word.top + word.bottom) / 2;
    const at = unmatched.findIndex((p) => p.word === word.word && Math.abs((p.top + p.bottom) / 2 - middle) <= 3
      && (word.right === undefined ? Math.abs(p.left - word.left) <= 2 : p.right <= word.right + 2 && p.right >= word.right - 30));
    if (at < 0) missing.push(`${word.word} at ${Math.round(word.left ?? word.right)},${Math.round(middle)}`);
    else unmatched.splice(at, 1);
  }
  const near = (name) => printed.find((p) => p.word === name);
  assert.deepEqual(missing, [], `words the PDF lays out elsewhere (w0 is at ${JSON.stringify(near('w0'))}, w60 at ${JSON.stringify(near('w60'))})`);
  assert.deepEqual(unmatched.map((p) => p.word), [], 'words only the PDF has');
}));

