// File > Print in the real program: the editor's `file-print` opens a `print-<uuid>` window on the
// print page, which takes its payload once, lays out every slide (whole in the window) and opens the GTK print dialog;
// closing that dialog leaves the window open with its Print button.
//
// WebKit does not run the print dialog for views under WebDriver automation (window.print() is
// a no-op there), so the dialog is checked in a second run of the program without automation,
// driven by X input alone: clicks on File > Print at the places the first run measured, then
// Escape in the dialog; and in a third run Print to a file of a launched deck, whose page has the
// slide's size and its text frame's two columns.
import { execFile, spawn } from 'node:child_process';
import { mkdir, mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { promisify } from 'node:util';
import { writeProjectFile } from './support/project-file.mjs';
import { TIME_SCALE, programPath, settleWithin, startProgram, waitFor } from './support/webdriver.mjs';

const run = promisify(execFile);
const PRINT_URL = 'app://localhost/editor/export-presentation-native.html';
// Where File > Print is on screen: the ribbon's File tab (when the page has a ribbon), then the
// visible Print button, measured in the first run's page.
const MEASURE_PRINT = `const centre = (el) => { const r = el.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2),
             width: Math.floor(r.width), height: Math.floor(r.height) }; };
  const shown = (el) => el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const tab = document.querySelector('[data-ribbon-tab="file"]');
  const at = { tab: shown(tab) ? centre(tab) : null, button: null };
  if (at.tab) tab.click();
  const button = [...document.querySelectorAll('[data-slides-command="file-print"]')].find(shown);
  if (button) at.button = centre(button);
  if (at.tab) document.querySelector('[data-ribbon-tab="home"]')?.click();
  return at.button ? at : null;`;

// Visible top-level windows of a process: [{ id, name }].
async function visibleWindows(pid) {
  let ids = [];
  try {
    ids = (await run('xdotool', ['search', '--onlyvisible', '--pid', String(pid)])).stdout.split(/\s+/).filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
  const windows = [];
  for (const id of ids) {
    const name = await run('xdotool', ['getwindowname', id]).then((r) => r.stdout.trim(), () => '');
    windows.push({ id, name });
  }
  return windows;
}

const waitUntil = (check, { timeout, what }) => waitFor(check, { timeout, what, interval: 200 });

// The picture of a window (or of `area` in it) as raw RGB bytes.
async function picture(id, area = null) {
  const crop = area ? ['-crop', `${area.width}x${area.height}+${area.x}+${area.y}`] : [];
  return (await run('import', ['-window', id, ...crop, 'rgb:-'], { encoding: 'buffer', maxBuffer: 64 << 20 })).stdout;
}

// A window has painted once its picture holds more than one colour.
async function painted(id) {
  const bytes = await picture(id).catch(() => null);
  return !!bytes && bytes.length > 3 && bytes.some((value, index) => value !== bytes[index % 3]);
}

// Waits until the picture of a window (or of an area in it) is no longer `before`.
const changed = (id, before, area, what) => waitUntil(async () => !(await picture(id, area)).equals(before), { timeout: 20000, what });

// Gives a window the keyboard focus (`--sync` waits without end when another window takes it first:
// each try is bounded, and the focus asked for again).
const focus = (id) => waitUntil(async () => {
  await run('xdotool', ['windowfocus', '--sync', id], { timeout: 5000 });
  return (await run('xdotool', ['getwindowfocus'])).stdout.trim() === id;
}, { timeout: 30000, what: `the focus on window ${id}` });

let printButtonAt = null;
let printAgainAt = null;

// PDF files in a folder (GTK's print-to-file printer writes into the program's working folder).
const listPdfs = async (folder) => (await readdir(folder)).filter((name) => name.endsWith('.pdf')).map((name) => path.join(folder, name));

test('file-print opens a print window that shows every slide and takes its payload once', { timeout: 180000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await app.waitForEditor({ timeout: 30000 });
    await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor;'), { timeout: 30000, what: 'the editor' });
    const editor = (await app.windowHandles())[0];
    printButtonAt = await app.execute(MEASURE_PRINT);
    await app.executeAsync(`const done = arguments[arguments.length - 1];
      const api = window.VeskaSlidesEditor;
      api.execute('page-add').then(() => api.execute('page-add')).then(() => done(true), (e) => done(String(e)));`);
    const slides = await app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides.length;');
    assert.equal(slides, 3);

    const outcome = await app.executeAsync(`const done = arguments[arguments.length - 1];
      window.VeskaSlidesEditor.execute('file-print').then(done, (e) => done('error: ' + String(e?.message ?? e)));`);
    assert.equal(outcome, 'success');
    const handles = await app.waitFor(async () => {
      const all = await app.windowHandles();
      return all.length === 2 && all;
    }, { timeout: 20000, what: 'the print window' });
    await app.switchToWindow(handles.find((handle) => handle !== editor));
    assert.equal(await app.url(), PRINT_URL);
    const label = await app.execute('return window.__SHELL__.window.current()?.label;');
    assert.match(label, /^print-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    await app.waitFor(() => app.execute('return window.__veskaDocumentPdfReady === true;'), { timeout: 20000, what: 'the laid-out pages' });
    assert.equal(await app.execute('return document.querySelectorAll("#root > .veska-native-slide").length;'), slides);
    assert.equal(await app.execute('return document.querySelectorAll("#root .veska-runtime-stage").length;'), slides);
    assert.equal(await app.execute(`return [...document.querySelectorAll("style")]
      .some((s) => s.textContent === "@page{size:338.6666666666667mm 190.5mm;margin:0}");`), true);
    assert.equal(await app.execute('return window.__veskaDocumentPdfError ?? null;'), null);
    // The payload was handed out once.
    assert.deepEqual(await app.invoke('print_payload', {}), { ok: false, error: 'No print job is available.', type: 'string' });
    assert.equal(await app.execute(`const b = document.getElementById("printAgain");
      return !b.hidden && getComputedStyle(b).display === "block" ? b.textContent : null;`), 'Print');
    // On screen every slide is whole in the window (the page is narrower than a slide) and the Print
    // button covers none of them.
    const onScreen = await app.execute(`const room = document.documentElement.clientWidth;
      const button = document.getElementById("printAgain").getBoundingClientRect();
      const slides = [...document.querySelectorAll("#root > .veska-native-slide")].map((s) => s.getBoundingClientRect());
      return { room, narrower: room < 1280, slides: slides.map((r) => ({ whole: r.left >= 0 && r.right <= room && r.width > 0,
        uncovered: r.top >= button.bottom || r.bottom <= button.top || r.right <= button.left || r.left >= button.right,
        shape: Math.round((r.width / r.height) * 1000) })) };`);
    assert.ok(onScreen.narrower, `a window narrower than a slide: ${onScreen.room}`);
    assert.deepEqual(onScreen.slides, Array(slides).fill({ whole: true, uncovered: true, shape: 1778 }));
    printAgainAt = await app.execute(`const r = document.getElementById("printAgain").getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`);
  } finally {
    await app.stop();
  }
});

// Starts the program without automation (with `deck` as its launch project, when given), opens
// File › Print with X input and hands the open print dialog to `answer` ({ program, home, editor,
// dialog, printWindows }).
async function withPrintDialog(t, answer, deck = null) {
  if (!printButtonAt) t.skip('the first run did not measure the Print button');
  if (!printButtonAt) return;
  const home = await mkdtemp(path.join(os.tmpdir(), 'veska-e2e-print-'));
  const env = { ...process.env, G_MESSAGES_DEBUG: 'veska' };
  for (const [key, folder] of [['XDG_CONFIG_HOME', 'config'], ['XDG_DATA_HOME', 'data'], ['XDG_CACHE_HOME', 'cache']]) {
    env[key] = path.join(home, folder);
    await mkdir(env[key], { recursive: true });
  }
  const output = [];
  const args = deck ? [await writeProjectFile(path.join(home, 'launched.vorxe'), deck)] : [];
  const program = spawn(programPath(), args, { env, cwd: home, stdio: ['ignore', 'pipe', 'pipe'] });
  program.stdout.on('data', (chunk) => output.push(chunk.toString()));
  program.stderr.on('data', (chunk) => output.push(chunk.toString()));
  try {
    // The shell says when the editor is ready and drawn: its buttons take clicks from then on.
    await waitUntil(() => /page painted: main$/m.test(output.join('')), { timeout: 60000, what: 'the editor ready' });
    // A launched deck is open once the editor's title names it.
    const [editor] = await waitUntil(async () => {
      const windows = await visibleWindows(program.pid);
      return windows.length === 1 && (!deck || windows[0].name.startsWith(deck.metadata.title)) && windows;
    }, { timeout: 30000, what: deck ? 'the launched deck in the editor' : 'the editor window' });

    // File, then Print once the File tab has drawn it; then wait for the print window and its dialog.
    const click = (id, { x, y }) => run('xdotool', ['mousemove', '--window', id, String(x), String(y), 'click', '1']);
    const { button } = printButtonAt;
    if (printButtonAt.tab) {
      const area = { x: button.x - Math.floor(button.width / 2), y: button.y - Math.floor(button.height / 2),
        width: Math.max(1, button.width), height: Math.max(1, button.height) };
      const before = await picture(editor.id, area);
      await click(editor.id, printButtonAt.tab);
      await changed(editor.id, before, area, 'the File tab drawn');
    }
    await click(editor.id, button);
    await waitUntil(async () => (await visibleWindows(program.pid)).length > 1, { timeout: 60000, what: 'the print window' });
    const opened = await waitUntil(async () => {
      const windows = await visibleWindows(program.pid);
      return windows.some((w) => w.name === 'Print') && windows;
    }, { timeout: 60000, what: 'its print dialog' });
    const dialog = opened.find((w) => w.name === 'Print');
    const printWindows = opened.filter((w) => w.id !== editor.id && w.id !== dialog.id);
    assert.equal(printWindows.length, 1);
    assert.equal(printWindows[0].name, 'Veska Orvane');
    assert.match(output.join(''), /page loaded: print-[0-9a-f-]{36} app:\/\/localhost\/editor\/export-presentation-native\.html/);

    await answer({ program, home, editor, dialog, printWindows, click });
  } finally {
    if (program.exitCode === null) {
      const ended = new Promise((resolve) => program.once('exit', resolve));
      program.kill('SIGTERM');
      await settleWithin(ended, 5000);
      if (program.exitCode === null) program.kill('SIGKILL');
    }
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

test('the GTK print dialog closes with Escape and the print window stays', { timeout: 240000 * TIME_SCALE }, (t) => withPrintDialog(t,
  async ({ program, editor, dialog, printWindows, click }) => {
    const closeWithEscape = async (id) => {
      await focus(id);
      await run('xdotool', ['key', '--clearmodifiers', 'Escape']);
      await waitUntil(async () => !(await visibleWindows(program.pid)).some((w) => w.id === id),
        { timeout: 30000, what: 'the print dialog to close' });
    };
    await closeWithEscape(dialog.id);
    // The print window's own Print button opens the dialog again: the window stayed, and took
    // the click after everything the closed dialog set off.
    assert.ok(printAgainAt, 'the first run measured the Print button of the print window');
    await click(printWindows[0].id, printAgainAt);
    const again = await waitUntil(async () => {
      const windows = await visibleWindows(program.pid);
      return windows.some((w) => w.name === 'Print') && windows;
    }, { timeout: 60000, what: 'the print dialog again' });
    const second = again.find((w) => w.name === 'Print');
    assert.deepEqual(again.map((w) => w.id).sort(), [editor.id, printWindows[0].id, second.id].sort());
    assert.equal(program.exitCode, null);
    await closeWithEscape(second.id);
    const after = await visibleWindows(program.pid);
    assert.deepEqual(after.map((w) => w.id).sort(), [editor.id, printWindows[0].id].sort());
    assert.equal(program.exitCode, null);
  }));

// The dialog offers the slide's size as its paper: printed to a file (the one printer here), the
// one slide is one page of 1280 × 720 CSS pixels (960 × 540 points), and its text frame of two
// columns prints in two columns, as the print window shows it (scaled down to the window's width).
const COLUMN_WORDS = Array.from({ length: 60 }, (_, i) => `w${i}`);
const COLUMN_DECK = {
  projectType: 'presentation', metadata: { id: 'presentation-print-columns', title: 'Columns' }, settings: { width: 1280, height: 720 },
  slides: [{ id: 'slide-columns', name: 'Columns', objects: [{
    id: 'object-columns', type: 'text', x: 100, y: 100, width: 600, height: 160, content: { html: `<p>${COLUMN_WORDS.join(' ')}</p>` },
    style: { fontSize: 20, columns: 2, columnGap: 40, paddingLeft: 20, paddingRight: 20 },
  }] }],
};

test('printed from the GTK print dialog, a slide is a page of the slide size with its columns', { timeout: 240000 * TIME_SCALE }, (t) => withPrintDialog(t,
  async ({ program, home, dialog }) => {
    // The printer is chosen with the arrow key (the dialog redraws with the file printer's
    // settings); Print (Enter) is taken once a printer is chosen.
    await waitUntil(() => painted(dialog.id), { timeout: 30000, what: 'the print dialog drawn' });
    await focus(dialog.id);
    const before = await picture(dialog.id);
    await run('xdotool', ['key', '--clearmodifiers', 'Down']);
    await changed(dialog.id, before, null, 'the printer chosen');
    await run('xdotool', ['key', '--clearmodifiers', 'Return']);
    await waitUntil(async () => !(await visibleWindows(program.pid)).some((w) => w.id === dialog.id),
      { timeout: 60000, what: 'the print dialog to print' });
    const printed = await waitUntil(async () => (await listPdfs(home))[0], { timeout: 60000, what: 'the printed file' });
    const info = await waitUntil(async () => {
      const text = await run('pdfinfo', [printed]).then((r) => r.stdout, () => '');
      return /^Pages:/m.test(text) && text;
    }, { timeout: 30000, what: 'the printed file complete' });
    assert.match(info, /^Pages:\s+1$/m);
    assert.match(info, /^Page size:\s+960(\.\d+)? x 540(\.\d+)? pts/m);
    // The words in CSS pixels (pdftotext gives points): two columns of 260 px (600 less the insets
    // and the gap, halved), the text going on at the top of the second, none across the gap.
    const boxes = path.join(home, 'words.html');
    await run('pdftotext', ['-bbox', printed, boxes]);
    const words = [...(await readFile(boxes, 'utf8')).matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g)]
      .map(([, left, top, right, word]) => ({ word, left: left / 0.75, top: top / 0.75, right: right / 0.75 }));
    const reading = (a, b) => (Math.abs(a.top - b.top) < 2 ? a.left - b.left : a.top - b.top);
    const first = words.filter((w) => w.left < 400).sort(reading);
    const second = words.filter((w) => w.left >= 400).sort(reading);
    assert.ok(first.length > 10 && second.length > 10, `words in both columns: ${first.length} and ${second.length}`);
    assert.deepEqual([...first, ...second].map((w) => w.word), COLUMN_WORDS, 'the text reads down the first column, then the second');
    assert.ok(first.every((w) => w.left >= 119 && w.right <= 381), `the first column between 120 and 380 px: ${JSON.stringify(first.at(-1))}`);
    assert.ok(second.every((w) => w.left >= 419 && w.right <= 681), `the second column between 420 and 680 px: ${JSON.stringify(second[0])}`);
    assert.ok(Math.abs(second[0].top - first[0].top) < 1, `both columns start on the same line: ${first[0].top}, ${second[0].top}`);
  }, COLUMN_DECK));
