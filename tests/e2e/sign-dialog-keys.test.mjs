// The student's names at a project's first save, typed the moment the "Sign this presentation"
// dialog appears: every key lands, in order, in the field the student is in, and shows at once.
// The save is a real one (Ctrl+S, the GTK save dialog answered with the keyboard) and the names
// are typed with X key events, not set by script.
//
// A slide card dragged in the list ends with a mouse button the page never sees as a pointer
// event (the web view's drag takes it). The host, which holds keys while buttons it gave the view
// are unseen, gave them at its limit (3 s), and the page's next count put it behind again: from
// then on every key the student typed, in the sign dialog too, showed 3 s late; the first keys
// after the drag (Ctrl+S) waited the 3 s in any case.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { TIME_SCALE, answerSaveDialog, pageWindow, startProgram, visibleWindows } from './support/webdriver.mjs';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const AT_LIMIT = /input order: .* at the limit/;

// Drags the second card above the first, as a student reorders slides.
async function dragCard(app, editor) {
  await app.execute("return window.VeskaSlidesEditor.execute('page-add').then(() => true);");
  const ids = () => app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides.map((s) => s.id);');
  const [firstId, secondId] = await ids();
  const [to, from] = await app.execute(`return [...document.querySelectorAll('#slidesList .slide-card')].map((card) => {
    const r = card.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2), top: Math.round(r.top) };
  });`);
  xdotool('mousemove', '--window', editor, String(from.x), String(from.y), 'mousedown', '1',
    'mousemove', '--window', editor, String(from.x), String(from.y - 20),
    'mousemove', '--window', editor, String(to.x), String(to.top + 6), 'mouseup', '1');
  await app.waitFor(async () => (await ids()).join() === [secondId, firstId].join(), { timeout: 30000, what: 'the dragged card' });
  await app.waitFor(() => app.execute('return document.querySelectorAll(".slide-drag-ghost, .drag-over-before, .drag-over-after").length === 0;'),
    { timeout: 30000, what: 'the drag to end' });
}

for (const { name, before } of [
  { name: 'on a new project', before: async () => {} },
  { name: 'after a slide card was dragged', before: dragCard },
]) {
  test(`names typed as soon as the sign dialog appears land in their fields, ${name}`, { timeout: 300000 * TIME_SCALE }, async () => {
    const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-sign-keys-'));
    const app = await startProgram({ env: { G_MESSAGES_DEBUG: 'veska' } });
    try {
      await app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorReady === "1";'),
        { timeout: 30000, what: 'the editor' });
      const editor = await pageWindow(app);
      await before(app, editor);
      const heldBefore = app.log.join('').split('\n').filter((line) => AT_LIMIT.test(line)).length;
      // Where each key went: the evidence when one goes astray.
      await app.execute(`window.__keys = [];
        window.addEventListener('keydown', (e) => window.__keys.push(e.key + '@' + (document.activeElement?.name || document.activeElement?.localName)), true);
        return true;`);
      const windows = visibleWindows(app);
      xdotool('windowfocus', '--sync', editor);
      xdotool('key', '--clearmodifiers', 'ctrl+s');
      await answerSaveDialog(app, path.join(folder, 'names.vorxe'), windows);
      await app.waitFor(() => app.execute('return !!document.querySelector(".veska-owner-dialog input[name=firstName]");'),
        { timeout: 30000, what: 'the sign dialog' });
      // Typed at once, to whichever window has the keyboard, as the student does.
      xdotool('type', '--delay', '20', 'Ana');
      xdotool('key', 'Tab');
      xdotool('type', '--delay', '20', 'Horvat');
      const read = () => app.execute(`const form = document.querySelector('.veska-owner-dialog');
        return { first: form.querySelector('input[name=firstName]').value, last: form.querySelector('input[name=lastName]').value };`);
      await app.waitFor(async () => { const { first, last } = await read(); return first.length + last.length >= 9; },
        { timeout: 60000, what: 'nine typed letters in the dialog' }).catch(() => null);
      const fields = await read();
      const keys = await app.execute('return window.__keys;');
      assert.deepEqual(fields, { first: 'Ana', last: 'Horvat' }, `keys seen: ${keys.join(' ')}`);
      // Nothing typed after the drag, Ctrl+S included, was held back.
      const held = app.log.join('').split('\n').filter((line) => AT_LIMIT.test(line));
      assert.equal(held.length - heldBefore, 0, held.join('\n'));
    } finally {
      await app.stop();
    }
  });
}
