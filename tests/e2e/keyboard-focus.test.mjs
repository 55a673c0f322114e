// The slide canvas is a Tab stop in the real program: from the slide list, Tab presses made with X
// input reach the canvas, its slide is ringed while it holds the keyboard, and keys pressed there
// act on the slide (select all, then Delete, removes its objects).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { writeProjectFile } from './support/project-file.mjs';
import { TIME_SCALE, clickWithX, pageWindow, startProgram } from './support/webdriver.mjs';

const focused = (app) => app.execute('const a = document.activeElement; return a ? (a.id || a.className || a.tagName) : null;');

test('Tab reaches the slide canvas, which shows the keyboard focus and takes the keys', { timeout: 240000 * TIME_SCALE }, async (t) => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-tab-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  const box = (id, x) => ({ id, type: 'shape', x, y: 200, width: 200, height: 150, content: { shape: 'rect' }, style: { fill: '#3366cc' } });
  const file = await writeProjectFile(path.join(folder, 'shapes.vorxe'), {
    projectType: 'presentation', metadata: { id: 'presentation-tab', title: 'Shapes' }, settings: { width: 1280, height: 720 },
    slides: [{ id: 'slide-shapes', name: 'Shapes', objects: [box('object-a', 200), box('object-b', 700)] }],
  });
  const app = await startProgram({ args: [file] });
  try {
    await app.waitForEditor({ timeout: 30000 });
    const objects = () => app.execute('return window.VeskaSlidesEditor?.getProjectSnapshot()?.slides[0]?.objects.length ?? -1;');
    await app.waitFor(async () => (await objects()) === 2, { timeout: 30000, what: 'the launched shapes' });

    const w = await pageWindow(app);
    await clickWithX(app, w, '#slidesList .slide-card');
    await app.waitFor(async () => (await focused(app)) !== 'BODY', { timeout: 30000, what: 'the slide card focused' });
    const stops = [];
    for (let presses = 0; presses < 40 && (await focused(app)) !== 'canvas'; presses += 1) {
      execFileSync('xdotool', ['key', 'Tab']);
      // Each press is seen by the page before the next one is looked at.
      stops.push(await app.waitFor(async () => {
        const now = await focused(app);
        return now !== stops.at(-1) && now;
      }, { timeout: 30000, what: 'the focus to move' }));
    }
    assert.equal(await focused(app), 'canvas', `Tab went through ${stops.join(' → ')}`);
    const ring = await app.execute(`const style = getComputedStyle(document.getElementById('canvasFrame'));
      return { style: style.outlineStyle, width: style.outlineWidth, visible: document.getElementById('canvas').matches(':focus-visible') };`);
    assert.deepEqual(ring, { style: 'solid', width: '3px', visible: true });
    if (process.env.VESKA_E2E_SHOTS) await writeFile(path.join(process.env.VESKA_E2E_SHOTS, 'canvas-focus.png'), await app.screenshot());

    // Select all, then Delete, pressed on the canvas.
    execFileSync('xdotool', ['key', 'ctrl+a']);
    execFileSync('xdotool', ['key', 'Delete']);
    await app.waitFor(async () => (await objects()) === 0, { timeout: 30000, what: 'the keys on the canvas to remove the shapes' });
    assert.equal(await focused(app), 'canvas', 'the canvas keeps the keyboard');
  } finally {
    await app.stop();
  }
});

// Escape that ends an edit on the canvas leaves the keyboard on the canvas, ringed, for a text
// frame, a shape's text and a table cell: the edited element was blurred or drawn anew, and the
// focus fell to the page's body (no ring anywhere; the next Tab began at the top of the page).
test('Escape that ends an edit on the slide leaves the keyboard on the canvas', { timeout: 300000 * TIME_SCALE }, async (t) => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-escape-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  const file = await writeProjectFile(path.join(folder, 'edits.vorxe'), {
    projectType: 'presentation', metadata: { id: 'presentation-escape', title: 'Edits' }, settings: { width: 1280, height: 720 },
    slides: [{ id: 'slide-edits', name: 'Edits', objects: [
      { id: 'object-text', type: 'text', x: 80, y: 40, width: 420, height: 100, content: { html: '<p>Planets</p>' }, style: { fontSize: 32 } },
      { id: 'object-shape', type: 'shape', x: 820, y: 40, width: 300, height: 150, content: { shape: 'rect', text: 'Sun' }, style: { fill: '#ffcc33' } },
    ] }],
  });
  const app = await startProgram({ args: [file] });
  try {
    await app.waitForEditor({ timeout: 30000 });
    await app.waitFor(() => app.execute('return window.VeskaSlidesEditor?.getProjectSnapshot()?.slides[0]?.objects.length === 2;'),
      { timeout: 30000, what: 'the launched objects' });
    const w = await pageWindow(app);
    const editing = () => app.execute(`return !!document.querySelector('#canvas [contenteditable="true"], #canvas [contenteditable="plaintext-only"]')
      && document.activeElement?.isContentEditable === true;`);
    const doubleClick = async (id) => {
      const at = await app.execute(`const r = document.querySelector('#canvas .canvas-object[data-object-id="' + arguments[0] + '"]').getBoundingClientRect();
        return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`, [id]);
      execFileSync('xdotool', ['mousemove', '--window', w, String(at.x), String(at.y), 'click', '--repeat', '2', '--delay', '80', '1']);
    };
    const cases = [
      ['a text frame', () => doubleClick('object-text')],
      ['a shape\'s text', () => doubleClick('object-shape')],
      // A new table is selected; the first key typed starts editing its first cell.
      ['a table cell', async () => {
        await app.execute('return window.VeskaSlidesEditor.execute("insert", { type: "table", options: { rows: 2, columns: 2 } }).then(() => true);');
        await app.waitFor(() => app.execute("return !!document.querySelector('#canvas .object-table');"), { what: 'the inserted table' });
        execFileSync('xdotool', ['key', 'x']);
      }],
    ];
    for (const [what, begin] of cases) {
      await begin();
      await app.waitFor(editing, { timeout: 30000, what: `${what} in edit` });
      execFileSync('xdotool', ['key', 'Escape']);
      await app.waitFor(async () => !(await editing()), { timeout: 30000, what: `the edit of ${what} to end` });
      // The keyboard moves a frame after the edit ended.
      await app.waitFor(async () => (await focused(app)) === 'canvas', { timeout: 30000, what: `the keyboard on the canvas after ${what}` });
      assert.equal(await app.execute("return document.getElementById('canvas').matches(':focus-visible');"), true, `the canvas ringed after ${what}`);
    }
  } finally {
    await app.stop();
  }
});
