// Editing on the canvas of the real program with trusted input (WebDriver actions): a text frame
// drawn with the text tool, opened with a double press, typed into and made bold; a shape dragged
// as one undo step; a marquee over two of three objects. VESKA_E2E_SHOTS=<folder> keeps a
// screenshot of the frame being edited.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const CONTROL = '\uE009';
const ESCAPE = '\uE00C';
const END = '\uE010';
const SHIFT = '\uE008';
const LEFT = '\uE012';

async function editorReady(app) {
  await app.waitForEditor({ timeout: 30000 });
  await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor && document.documentElement.dataset.veskaEditorReady === "1";'),
    { timeout: 30000, what: 'the editor' });
}

const round = (v) => Math.round(v);
const move = (x, y, duration = 0) => ({ type: 'pointerMove', origin: 'viewport', x: round(x), y: round(y), duration });
const down = { type: 'pointerDown', button: 0 };
const up = { type: 'pointerUp', button: 0 };
const mouse = (actions) => ({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions });
const keys = (actions) => ({ type: 'key', id: 'keyboard', actions });
const press = (...values) => [
  ...values.map((value) => ({ type: 'keyDown', value })),
  ...values.reverse().map((value) => ({ type: 'keyUp', value })),
];
const typing = (text) => [...text].flatMap((value) => press(value));

// A press, moves in steps and a release: a drag as a hand makes it.
function drag(from, to, steps = 8) {
  const path = [move(from.x, from.y), down];
  for (let i = 1; i <= steps; i += 1) {
    path.push(move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps, 20));
  }
  return mouse([...path, up]);
}

// The client point of a fraction of the canvas (the page surface).
const canvasPoint = (app, fx, fy) => app.execute(`
  const r = document.getElementById('canvas').getBoundingClientRect();
  return { x: r.left + r.width * arguments[0], y: r.top + r.height * arguments[1] };`, [fx, fy]);

const objects = (app) => app.execute(`
  const p = window.VeskaSlidesEditor.getProjectSnapshot();
  return p.slides[0].objects;`);

// The client box of an object's element on the canvas.
const box = (app, id) => app.execute(`
  const node = [...document.querySelectorAll('#canvas .canvas-object')].find((e) => e.dataset.objectId === arguments[0]);
  const r = node.getBoundingClientRect();
  return { x: r.left, y: r.top, width: r.width, height: r.height, cx: r.left + r.width / 2, cy: r.top + r.height / 2 };`, [id]);

// Draws an object of the armed tool over a part of the canvas and answers the new object.
async function draw(app, type, options, from, to) {
  const before = (await objects(app)).map((o) => o.id);
  await app.execute('return window.VeskaSlidesEditor.execute("insert", { type: arguments[0], options: arguments[1] }).then(() => true);', [type, options]);
  await app.actions([drag(await canvasPoint(app, ...from), await canvasPoint(app, ...to))]);
  return app.waitFor(async () => (await objects(app)).find((o) => !before.includes(o.id)), { what: `a drawn ${type}` });
}

const editing = (app) => app.execute('return !!document.activeElement?.classList.contains("inline-text-editing");');

test('text, a drag and a marquee with trusted input in the program', { timeout: 240000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await editorReady(app);
    const errors = await app.execute(`window.__errors = [];
      window.addEventListener('error', (e) => window.__errors.push(String(e.message)));
      window.addEventListener('unhandledrejection', (e) => window.__errors.push(String(e.reason)));
      return window.__errors;`);
    assert.deepEqual(errors, []);

    // A text frame: drawn, opened with a double press, all text replaced, the last word bold.
    const frame = await draw(app, 'text', {}, [0.1, 0.1], [0.6, 0.3]);
    assert.equal(frame.type, 'text');
    const t = await box(app, frame.id);
    await app.doublePress({ x: Math.round(t.x + 12), y: Math.round(t.y + 12) }, () => editing(app), 'the double press on the text frame');
    await app.actions([keys([...press(CONTROL, 'a'), ...typing('Ana & Ben <present> their work')])]);
    await app.actions([keys([...press(END), ...press(SHIFT, LEFT), ...press(SHIFT, LEFT), ...press(SHIFT, LEFT),
      ...press(SHIFT, LEFT), ...press(CONTROL, 'b')])]);
    await app.waitFor(() => app.execute("return document.queryCommandState('bold') && /work/.test(String(getSelection()));"),
      { what: 'the last word bold' });
    const shot = await app.screenshot();
    assert.equal(shot.subarray(1, 4).toString(), 'PNG');
    const folder = process.env.VESKA_E2E_SHOTS;
    if (folder) {
      await mkdir(folder, { recursive: true });
      await writeFile(path.join(folder, 'text-frame-editing.png'), shot);
    }
    await app.actions([keys(press(ESCAPE))]);
    await app.waitFor(async () => !(await editing(app)), { what: 'the edit to end' });
    const stored = (await objects(app)).find((o) => o.id === frame.id).content.html;
    assert.match(stored, /Ana &amp; Ben &lt;present&gt; their <(b|strong)>work<\/\1>/, stored);
    assert.doesNotMatch(stored, /contenteditable|class=|<script|<span[^>]*>\s*<\/span>|\son\w+=/i, stored);

    // A shape dragged by hand: moved, one undo step, undo puts it back.
    const shape = await draw(app, 'shape', { shapeType: 'rectangle' }, [0.6, 0.5], [0.75, 0.7]);
    const s = await box(app, shape.id);
    await app.actions([drag({ x: s.cx, y: s.cy }, { x: s.cx - 200, y: s.cy + 40 })]);
    const moved = (await objects(app)).find((o) => o.id === shape.id);
    assert.ok(moved.x < shape.x - 100 && moved.y > shape.y + 10, `moved to ${moved.x},${moved.y} from ${shape.x},${shape.y}`);
    await app.execute('return window.VeskaSlidesEditor.execute("undo").then(() => true);');
    const back = (await objects(app)).find((o) => o.id === shape.id);
    assert.deepEqual([back.x, back.y], [shape.x, shape.y], 'one undo restores the place before the drag');
    await app.execute('return window.VeskaSlidesEditor.execute("redo").then(() => true);');
    const again = (await objects(app)).find((o) => o.id === shape.id);
    assert.deepEqual([again.x, again.y], [moved.x, moved.y]);
    assert.equal(await app.execute('return window.VeskaSlidesEditor.getState().canRedo;'), false);

    // A marquee from empty page space over the frame and the shape, not over a third object.
    const third = await draw(app, 'shape', { shapeType: 'rectangle' }, [0.85, 0.8], [0.95, 0.95]);
    const a = await box(app, frame.id);
    const b = await box(app, shape.id);
    const from = await canvasPoint(app, 0.02, 0.02);
    const to = { x: Math.max(a.x + a.width, b.x + b.width) + 10, y: Math.max(a.y + a.height, b.y + b.height) + 10 };
    const c = await box(app, third.id);
    assert.ok(to.x < c.x || to.y < c.y, 'the marquee leaves the third object out');
    await app.actions([drag(from, to)]);
    await app.execute('return window.VeskaSlidesEditor.execute("group").then(() => true);');
    const grouped = await objects(app);
    const groupOf = (id) => grouped.find((o) => o.id === id)?.groupId || '';
    assert.ok(groupOf(frame.id), 'the frame was in the marquee');
    assert.equal(groupOf(shape.id), groupOf(frame.id), 'the shape was in the marquee');
    assert.equal(groupOf(third.id), '', 'the third object was not');
    assert.deepEqual(await app.execute('return window.__errors;'), []);
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('')}`;
    throw error;
  } finally {
    await app.stop();
  }
});
