// A start with a project file named on the command line while the earlier session left a recovery
// copy: the recovery question comes first, as at every start, and nothing is thrown away before
// the student has answered (Escape is no answer). Declining opens the file (the copy is gone because the student said
// so); accepting restores the copy, and the file replaces it only after the unsaved-changes
// question, whose Cancel keeps the restored work unbound. A copy of the launch file's own project
// stays after Restore. Every start shares one set of XDG folders. With
// VESKA_E2E_SHOTS naming a folder, a picture of the question is kept there. A launch file that is
// refused is reported until the student dismisses the report.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, realpath, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { flatPng, writeProjectFile } from './support/project-file.mjs';
import { TIME_SCALE, clickWithX, pageWindow, startProgram } from './support/webdriver.mjs';

const deck = (name, pages) => ({
  projectType: 'presentation',
  metadata: { id: `presentation-${name.toLowerCase()}`, title: name },
  settings: { width: 1280, height: 720 },
  slides: Array.from({ length: pages }, (_, i) => ({
    id: `slide-${name.toLowerCase()}-${i + 1}`, name: `${name} ${i + 1}`, objects: [],
  })),
});
const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const FILE_DECK = deck('Launched', 3);
const RECOVERED_DECK = deck('Recovered', 2);

// XDG folders shared by a test's starts and the project file they launch, removed after the test.
async function sharedStarts(t, prefix) {
  const root = await mkdtemp(path.join(os.tmpdir(), prefix));
  t.after(() => rm(root, { recursive: true, force: true }));
  const folders = {
    XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_DATA_HOME: path.join(root, 'data'),
    XDG_CACHE_HOME: path.join(root, 'cache'),
  };
  for (const folder of Object.values(folders)) await mkdir(folder, { recursive: true });
  return { folders, file: await writeProjectFile(path.join(root, 'launched.vorxe'), FILE_DECK) };
}

// One start of the program with the shared folders, ended whatever `body` does.
async function session(folders, args, body) {
  const app = await startProgram({ args, env: folders });
  try {
    await body(app);
  } finally {
    await app.stop();
  }
}

const editorUp = (app) => app.waitFor(
  () => app.execute('return !!window.VeskaSlidesEditor && !!window.VeskaPlatform && document.documentElement.dataset.veskaEditorReady === "1";'),
  { timeout: 30000, what: 'the editor' },
);

// The earlier session's copy, written the way the editor writes it (bound to the file the session
// has open, if any).
async function leaveRecoveryCopy(app, data = RECOVERED_DECK) {
  const saved = await app.executeAsync(`
    const done = arguments[arguments.length - 1];
    window.VeskaPlatform.recovery.save({ data: arguments[0] }).then((r) => done(r ?? true), (e) => done({ error: String(e) }));`,
  [data]);
  assert.ok(saved && !saved.error && saved.ok !== false, `the recovery copy was written: ${JSON.stringify(saved)}`);
}

const recoveryRecord = (app) => app.executeAsync(`
  const done = arguments[arguments.length - 1];
  window.VeskaPlatform.recovery.get().then((r) => done(r ? r.data.metadata.title : null), (e) => done({ error: String(e) }));`);

// The recovery question: the program's own, drawn in the editor (never a web view's script window,
// titled with the page's address). Answers its title, sentence and buttons once it is shown.
const question = (app) => app.waitFor(() => app.execute(`
  const card = document.querySelector('.veska-confirm-recovery');
  return card && {
    title: card.querySelector('.veska-confirm-title').textContent,
    detail: card.querySelector('.veska-confirm-detail').textContent,
    buttons: [...card.querySelectorAll('button')].map((b) => b.textContent),
  };`), { timeout: 30000, what: 'the recovery question' });

const answer = async (app, which) => {
  await app.execute(`document.querySelector('.veska-confirm-recovery [data-answer="${which}"]').click(); return true;`);
  await app.waitFor(() => app.execute('return !document.querySelector(".veska-confirm-recovery");'),
    { timeout: 30000, what: 'the recovery question to close' });
};

const slideNames = (app) => app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides.map((s) => s.name);');
// The file a save would write to ('' for none).
const boundFile = (app) => app.executeAsync(`
  const done = arguments[arguments.length - 1];
  window.veskaDesktop.getProjectPath().then(done, (e) => done({ error: String(e) }));`);
// Start-up has dealt with the recovery copy and the launch file, or it asks the unsaved-changes
// question: whichever comes first.
const settledOrAsking = (app) => app.waitFor(() => app.execute(`
  if (document.querySelector('.veska-confirm-dialog')) return 'asking';
  return performance.getEntriesByName('veska:launch-settled').length ? 'settled' : null;`),
{ timeout: 30000, what: 'start-up to deal with the launch file' });
const names = (d) => d.slides.map((s) => s.name);

test('a launch file waits for the answer to the recovery question', { timeout: 300000 * TIME_SCALE }, async (t) => {
  const { folders, file } = await sharedStarts(t, 'veska-launch-recovery-');

  // Session 1 ends without a save and leaves its recovery copy.
  await session(folders, [], async (first) => {
    await editorUp(first);
    await leaveRecoveryCopy(first);
  });

  // Session 2, with the file: the question comes before the file opens; declining opens the file.
  await session(folders, [file], async (second) => {
    const asked = await question(second);
    assert.match(asked.detail, /recovery copy/i);
    assert.deepEqual([asked.title, asked.buttons], ['Recover unsaved work', ['Discard', 'Restore']]);
    if (SHOTS) await writeFile(path.join(SHOTS, 'recovery-question.png'), await second.screenshot());
    // Escape, pressed on the focused Restore to put the question away, answers nothing: Discard
    // deletes the copy for good.
    await second.waitFor(() => second.execute(`window.__keys = window.__keys || [];
      if (!window.__heard) { window.__heard = true; document.addEventListener('keydown', (e) => window.__keys.push(e.key), true); }
      return document.activeElement?.dataset.answer === 'restore';`), { timeout: 30000, what: 'Restore focused' });
    const w = await pageWindow(second);
    execFileSync('xdotool', ['windowfocus', '--sync', w], { timeout: 10000 });
    execFileSync('xdotool', ['key', 'Escape']);
    await second.waitFor(() => second.execute("return window.__keys.includes('Escape');"), { timeout: 30000, what: 'the Escape heard' });
    assert.ok(await second.execute('return !!document.querySelector(".veska-confirm-recovery");'), 'Escape leaves the question open');
    assert.equal(await recoveryRecord(second), 'Recovered', 'the copy is kept');
    await answer(second, 'discard');
    await editorUp(second);
    await second.waitFor(async () => JSON.stringify(await slideNames(second)) === JSON.stringify(names(FILE_DECK)),
      { timeout: 30000, what: 'the launched file' });
    assert.equal(await recoveryRecord(second), null, 'the declined copy is removed, as the student chose');
    // This session too ends without a save, leaving a copy of another project (bound to the file).
    await leaveRecoveryCopy(second);
  });

  // Session 3, with the file: accepting restores the copy; the file would replace unsaved work, so
  // the unsaved-changes question follows, and its Cancel keeps the restored copy.
  await session(folders, [file], async (third) => {
    assert.match((await question(third)).detail, /recovery copy/i);
    await answer(third, 'restore');
    await editorUp(third);
    await third.waitFor(() => third.execute('return !!document.querySelector(".veska-confirm-dialog [data-answer=\\"cancel\\"]");'),
      { timeout: 30000, what: 'the unsaved-changes question' });
    assert.deepEqual(await slideNames(third), names(RECOVERED_DECK), 'the restored copy is shown while the question is open');
    await third.execute('document.querySelector(".veska-confirm-dialog [data-answer=\\"cancel\\"]").click(); return true;');
    await third.waitFor(() => third.execute('return !document.querySelector(".veska-confirm-dialog");'),
      { timeout: 30000, what: 'the question to close' });
    assert.deepEqual(await slideNames(third), names(RECOVERED_DECK), 'Cancel keeps the restored copy');
    assert.equal(await third.execute('return window.VeskaSlidesEditor.getState().dirty === true;'), true,
      'the restored copy is unsaved work');
    assert.equal(await boundFile(third), '', 'a save does not write the restored copy over the launch file');
  });
});

// The earlier session had the launch file itself open and left unsaved changes: its copy (bound to
// the file, of the same project) is newer than the file, so after Restore the file is not opened
// over it (no unsaved-changes question whose Don't Save would throw it away); the restored work
// stays unsaved and bound to the file.
test('a restored copy of the launched project itself stays over its file', { timeout: 300000 * TIME_SCALE }, async (t) => {
  const { folders, file } = await sharedStarts(t, 'veska-launch-same-');
  let edited;

  await session(folders, [file], async (first) => {
    await editorUp(first);
    await first.waitFor(async () => JSON.stringify(await slideNames(first)) === JSON.stringify(names(FILE_DECK)),
      { timeout: 30000, what: 'the launched file' });
    await first.execute('window.VeskaSlidesEditor.execute("page-add"); return true;');
    edited = await first.execute('return window.VeskaSlidesEditor.getProjectSnapshot();');
    assert.equal(edited.slides.length, FILE_DECK.slides.length + 1);
    await leaveRecoveryCopy(first, edited);
  });

  await session(folders, [file], async (second) => {
    await question(second);
    await answer(second, 'restore');
    await editorUp(second);
    assert.equal(await settledOrAsking(second), 'settled', 'no question about replacing the restored work');
    assert.deepEqual(await slideNames(second), names(edited), 'the restored work is shown');
    assert.equal(await second.execute('return window.VeskaSlidesEditor.getState().dirty === true;'), true,
      'the restored work is unsaved');
    assert.equal(await boundFile(second), await realpath(file), 'a save writes it to its own file');
    assert.match(await second.execute('return document.title;'), /^Launched \*/);
    if (SHOTS) await writeFile(path.join(SHOTS, 'restored-over-launch-file.png'), await second.screenshot());
  });
});

// A project file that was changed after it was saved (its content no longer matches its seal) is
// refused at launch. The refusal names the file, says that an empty presentation is shown in its
// place, and stays over the editor until the student dismisses it (a notice would leave after its
// reading time, measured here on the page's own clock); OK, clicked with X input, dismisses it.
test('a refused launch file is reported until the student dismisses it', { timeout: 300000 * TIME_SCALE }, async (t) => {
  const root = await mkdtemp(path.join(os.tmpdir(), 'veska-launch-refused-'));
  t.after(() => rm(root, { recursive: true, force: true }));
  const sealed = await readFile(await writeProjectFile(path.join(root, 'sealed.vorxe'), deck('Genuine', 2)));
  const file = path.join(root, 'altered.vorxe');
  await writeFile(file, alterStoredEntry(sealed, 'presentation.json', 'Genuine', 'Changed'));

  await session({}, [file], async (app) => {
    const refusal = () => app.execute(`
      const card = document.querySelector('.veska-confirm-not-opened');
      return card && { title: card.querySelector('.veska-confirm-title').textContent,
        detail: card.querySelector('.veska-confirm-detail').textContent,
        buttons: [...card.querySelectorAll('button')].map((b) => b.textContent), at: performance.now() };`);
    const shown = await app.waitFor(refusal, { timeout: 60000, what: 'the refusal' });
    assert.equal(shown.title, 'Project not opened');
    assert.match(shown.detail, /“altered\.vorxe” was not opened\. .*integrity.* An empty presentation is shown instead/);
    assert.deepEqual(shown.buttons, ['OK']);
    await editorUp(app);
    assert.deepEqual(await slideNames(app), ['Slide 1'], 'nothing of the refused file is shown');
    if (SHOTS) await writeFile(path.join(SHOTS, 'launch-refused.png'), await app.screenshot());

    // Ten seconds on the page's clock: longer than any notice of this text stays.
    await app.waitFor(() => app.execute('return performance.now() - arguments[0] > 10000;', [shown.at]),
      { timeout: 60000 * TIME_SCALE, interval: 500, what: 'the page clock to pass a notice time' });
    assert.ok(await refusal(), 'the refusal is still shown');

    await clickWithX(app, await pageWindow(app), '.veska-confirm-not-opened button');
    await app.waitFor(() => app.execute('return !document.querySelector(".veska-confirm-not-opened");'),
      { timeout: 30000, what: 'the refusal to close' });
    assert.deepEqual(await slideNames(app), ['Slide 1']);
  });
});

// `bytes` (a ZIP whose entries are stored) with `from` replaced by `to` (the same length) inside the
// entry `name`, its CRC written again: a well-formed archive whose content differs from its seal.
function alterStoredEntry(bytes, name, from, to) {
  const out = Buffer.from(bytes);
  for (let at = 0; at + 30 < out.length; at += 1) {
    if (out.readUInt32LE(at) !== 0x04034b50) continue;
    const nameLength = out.readUInt16LE(at + 26);
    const dataAt = at + 30 + nameLength + out.readUInt16LE(at + 28);
    if (out.toString('utf8', at + 30, at + 30 + nameLength) !== name) continue;
    assert.equal(out.readUInt16LE(at + 8), 0, 'the entry is stored');
    const data = out.subarray(dataAt, dataAt + out.readUInt32LE(at + 18));
    const text = data.toString('utf8');
    assert.ok(text.includes(from) && from.length === to.length);
    data.write(text.replace(from, to), 'utf8');
    const crc = zlib.crc32(data);
    out.writeUInt32LE(crc, at + 14);
    for (let c = 0; c + 46 < out.length; c += 1) {
      if (out.readUInt32LE(c) === 0x02014b50 && out.readUInt32LE(c + 42) === at) out.writeUInt32LE(crc, c + 16);
    }
    return out;
  }
  throw new Error(`no entry ${name}`);
}

test('a nearly full launch project shows its first picture, then says how full it is; a later slide shows its own picture', { timeout: 300000 * TIME_SCALE }, async (t) => {
  const root = await mkdtemp(path.join(os.tmpdir(), 'veska-launch-full-'));
  t.after(() => rm(root, { recursive: true, force: true }));
  const png = (colour) => flatPng(root, colour);
  const source = (bytes) => `data:image/png;base64,${bytes.toString('base64')}`;
  const red = source(png('red'));
  const blue = source(png('blue'));
  // A picture with 91 MB after its end (ignored when it is decoded): over nine tenths of what the
  // content entry can hold, as its Base64 text.
  const filler = source(Buffer.concat([png('green'), Buffer.alloc(91e6)]));
  const picture = (i, src) => ({ id: `picture-${i}`, type: 'image', name: `picture ${i}`, x: 100, y: 100, width: 640, height: 480, z: 1, content: { src }, style: {} });
  const full = deck('Full', 3);
  full.slides.forEach((slide, i) => { slide.objects = [picture(i + 1, [red, blue, filler][i])]; });
  const file = await writeProjectFile(path.join(root, 'full.vorxe'), full);

  await session({}, [file], async (app) => {
    const notice = await app.waitFor(() => app.execute(`
      const toast = [...document.querySelectorAll('#toastRegion .toast')].find((n) => /a project can hold/.test(n.textContent));
      const img = document.querySelector('#canvas img.editor-image');
      return toast && { text: toast.textContent, src: img && img.getAttribute('src'), decoded: !!img && img.complete && img.naturalWidth };`),
    { timeout: 120000 * TIME_SCALE, what: 'the nearly-full notice' });
    assert.match(notice.text, /^This project takes 11\d MB of the 128 MB a project can hold: \d+ MB are left/);
    assert.equal(notice.src, red, 'the first slide is shown');
    assert.equal(notice.decoded, 64, 'its picture was drawn before the notice');

    await app.execute(`document.querySelector('#slidesList .slide-card[data-slide-id="slide-full-2"]').click(); return true;`);
    const shown = await app.waitFor(() => app.execute(`
      const img = document.querySelector('#canvas img.editor-image');
      return img && img.getAttribute('src') === arguments[0] && img.complete && img.naturalWidth > 0 && img.naturalWidth;`, [blue]),
    { timeout: 60000 * TIME_SCALE, what: 'the second slide\'s picture' });
    assert.equal(shown, 64);
  });
});
