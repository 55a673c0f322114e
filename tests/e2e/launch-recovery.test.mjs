// A start with a project file named on the command line while the earlier session left a recovery
// copy: the recovery question comes first, as at every start, and nothing is thrown away before
// the student has answered. Declining opens the file (the copy is gone because the student said
// so); accepting restores the copy, and the file replaces it only after the unsaved-changes
// question, whose Cancel keeps the restored work. Every start shares one set of XDG folders. With
// VESKA_E2E_SHOTS naming a folder, a picture of the question is kept there.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { writeProjectFile } from './support/project-file.mjs';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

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

// The earlier session's copy, written the way the editor writes it.
async function leaveRecoveryCopy(app) {
  const saved = await app.executeAsync(`
    const done = arguments[arguments.length - 1];
    window.VeskaPlatform.recovery.save({ data: arguments[0] }).then((r) => done(r ?? true), (e) => done({ error: String(e) }));`,
  [RECOVERED_DECK]);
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
const names = (d) => d.slides.map((s) => s.name);

test('a launch file waits for the answer to the recovery question', { timeout: 300000 * TIME_SCALE }, async (t) => {
  const root = await mkdtemp(path.join(os.tmpdir(), 'veska-launch-recovery-'));
  t.after(() => rm(root, { recursive: true, force: true }));
  const folders = {
    XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_DATA_HOME: path.join(root, 'data'),
    XDG_CACHE_HOME: path.join(root, 'cache'),
  };
  for (const folder of Object.values(folders)) await mkdir(folder, { recursive: true });
  const file = await writeProjectFile(path.join(root, 'launched.vorxe'), FILE_DECK);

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
    await answer(second, 'discard');
    await editorUp(second);
    await second.waitFor(async () => JSON.stringify(await slideNames(second)) === JSON.stringify(names(FILE_DECK)),
      { timeout: 30000, what: 'the launched file' });
    assert.equal(await recoveryRecord(second), null, 'the declined copy is removed, as the student chose');
    // This session too ends without a save, leaving a copy.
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
  });
});
