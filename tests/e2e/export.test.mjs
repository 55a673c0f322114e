// File › Export in the real program: a three-slide deck saved through the real save dialog as a
// PDF (one page of the slide's size per slide, the slides' words as text) and as slide images
// (PNG, JPG, WebP of the chosen pixel size; every slide as an archive). The files are read with
// poppler's pdfinfo/pdftotext and ImageMagick's identify. With VESKA_E2E_SHOTS naming a folder,
// the PDF's first page and the PNG are kept there as pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, statSync, writeFileSync } from 'node:fs';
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

test('File › Export writes a PDF of slide-size pages with text and slide images of the chosen size', { timeout: 300000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-export-'));
  const app = await startProgram();
  try {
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

  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    await app.stop();
    await rm(folder, { recursive: true, force: true });
  }
});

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
