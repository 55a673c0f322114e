// Speaker notes in the real program with trusted input: typed notes mark a saved project unsaved at
// once (closing the window right after asks the question, with the focus still in the notes), and
// a press on another slide's card while the notes are being typed switches slides at the first
// press, so the next notes land on the slide shown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { writeProjectFile } from './support/project-file.mjs';
import { TIME_SCALE, programPath, startProgram, visibleWindows } from './support/webdriver.mjs';

const keys = (text) => ({ type: 'key', id: 'keyboard', actions: [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]) });
const pressAt = ({ x, y }) => ({
  type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
  actions: [{ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
});
const centre = (app, selector) => app.execute(`
  const r = document.querySelector(arguments[0]).getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + Math.min(r.height / 2, 20) };`, [selector]);
const notesOf = (app) => app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides.map((s) => s.notesText || "");');
const windowName = (id) => execFileSync('xdotool', ['getwindowname', id], { encoding: 'utf8' }).trim();

test('typed notes are unsaved at once and follow the slide a card press shows', { timeout: 240000 * TIME_SCALE }, async (t) => {
  // A saved project of three slides: nothing is unsaved until the notes are typed.
  const root = await mkdtemp(path.join(os.tmpdir(), 'veska-notes-'));
  t.after(() => rm(root, { recursive: true, force: true }));
  const file = await writeProjectFile(path.join(root, 'talk.vorxe'), {
    projectType: 'presentation',
    metadata: { id: 'presentation-talk', title: 'Talk' },
    settings: { width: 1280, height: 720 },
    slides: [1, 2, 3].map((n) => ({ id: `slide-talk-${n}`, name: `Talk ${n}`, objects: [] })),
  });
  const app = await startProgram({ args: [file] });
  try {
    await app.waitForEditor({ timeout: 30000 });
    await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor && document.documentElement.dataset.veskaEditorReady === "1" && document.querySelectorAll("#slidesList .slide-card").length === 3;'),
      { timeout: 30000, what: 'the editor with the project' });
    await app.execute('return window.VeskaSlidesEditor.execute("slide-notes-toggle").then(() => true);');
    await app.waitFor(() => app.execute('return !document.getElementById("speakerNotesPanel").hidden;'), { what: 'the notes field' });
    const current = () => app.execute('return document.querySelector("#slidesList .slide-card.active")?.dataset.slideId;');
    const dirty = () => app.execute('return window.VeskaSlidesEditor.getState().dirty === true;');
    const ids = await app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides.map((s) => s.id);');
    assert.equal(await current(), ids[0], 'the first slide is shown');
    assert.equal(await dirty(), false, 'the opened project is saved');

    // Notes typed with the focus kept in the field are unsaved at once.
    await app.actions([pressAt(await centre(app, '#speakerNotesEditor'))]);
    await app.actions([keys('Open with the question')]);
    await app.waitFor(async () => (await notesOf(app))[0] === 'Open with the question', { what: 'the notes typed' });
    await app.waitFor(dirty, { what: 'the typed notes to be unsaved' });
    assert.equal(await app.execute('return document.activeElement.id;'), 'speakerNotesEditor');

    // A press on the last card while the field has the focus: the first press switches slides.
    await app.actions([pressAt(await centre(app, `#slidesList .slide-card[data-slide-id="${ids[2]}"]`))]);
    await app.waitFor(async () => (await current()) === ids[2], { what: 'the last slide shown after one press' });
    await app.actions([pressAt(await centre(app, '#speakerNotesEditor'))]);
    await app.actions([keys('Thank the class')]);
    await app.waitFor(async () => (await notesOf(app))[2] === 'Thank the class', { what: 'the notes of the last slide' });
    assert.deepEqual(await notesOf(app), ['Open with the question', '', 'Thank the class']);

    // Closing with the focus still in the notes asks first.
    const closer = path.join(path.dirname(programPath()), 'veska-x11-close');
    const main = await app.waitFor(() => visibleWindows(app).find((id) => windowName(id).endsWith('Veska Orvane') && windowName(id).includes('*')),
      { timeout: 20000, what: 'the editor window with unsaved changes' });
    assert.equal(await app.execute('return document.activeElement.id;'), 'speakerNotesEditor');
    execFileSync(closer, [main]);
    await app.waitFor(() => app.execute('return !!document.querySelector(".veska-confirm-discard");'), { timeout: 20000, what: 'the unsaved-changes question' });
    assert.equal((await app.windowHandles()).length, 1, 'the window stays until answered');
  } finally {
    await app.stop();
  }
});
