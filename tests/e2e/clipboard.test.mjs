// Copy and paste of a shape in the real program with trusted keys: the copy reaches the system
// clipboard as HTML carrying the suite envelope (read back natively with read_rich_clipboard), and
// a paste adds the object 18 px from the original.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const CONTROL = '\uE009';
const ESCAPE = '\uE00C';

const round = (v) => Math.round(v);
const move = (x, y, duration = 0) => ({ type: 'pointerMove', origin: 'viewport', x: round(x), y: round(y), duration });
const mouse = (actions) => ({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions });
const keys = (actions) => ({ type: 'key', id: 'keyboard', actions });
const press = (...values) => [
  ...values.map((value) => ({ type: 'keyDown', value })),
  ...values.reverse().map((value) => ({ type: 'keyUp', value })),
];

const objects = (app) => app.execute('return window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects;');
const canvasPoint = (app, fx, fy) => app.execute(`
  const r = document.getElementById('canvas').getBoundingClientRect();
  return { x: r.left + r.width * arguments[0], y: r.top + r.height * arguments[1] };`, [fx, fy]);

test('a copied shape is on the system clipboard as HTML with the envelope and pastes back', { timeout: 240000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await app.waitForEditor({ timeout: 30000 });
    await app.waitFor(() => app.execute('return document.documentElement.dataset.veskaEditorReady === "1";'), { timeout: 30000, what: 'the editor' });

    await app.execute('return window.VeskaSlidesEditor.execute("insert", { type: "shape", options: {} }).then(() => true);');
    const from = await canvasPoint(app, 0.2, 0.2);
    const to = await canvasPoint(app, 0.4, 0.4);
    const steps = [1, 2, 3, 4].map((i) => move(from.x + ((to.x - from.x) * i) / 4, from.y + ((to.y - from.y) * i) / 4, 20));
    await app.actions([mouse([move(from.x, from.y), { type: 'pointerDown', button: 0 }, ...steps, { type: 'pointerUp', button: 0 }])]);
    const [shape] = await app.waitFor(async () => {
      const list = await objects(app);
      return list.length === 1 ? list : null;
    }, { what: 'the drawn shape' });
    await app.actions([keys(press(ESCAPE))]);
    await app.execute('window.VeskaSlidesEditor.execute("select-all"); document.activeElement?.blur?.(); return true;');

    await app.actions([keys(press(CONTROL, 'c'))]);
    const content = await app.waitFor(async () => {
      const answer = await app.invoke('read_rich_clipboard', {});
      return answer.ok && /data-veska-hestral-clipboard/i.test(answer.value.html) ? answer.value : null;
    }, { timeout: 20000, what: 'the envelope on the system clipboard' });
    const envelope = await app.execute('return window.VeskaClipboard.envelopeFromHtml(arguments[0]);', [content.html]);
    assert.equal(envelope.source.app, 'slides');
    assert.deepEqual(envelope.items.map((item) => [item.type, item.id]), [['shape', shape.id]]);

    await app.actions([keys(press(CONTROL, 'v'))]);
    const list = await app.waitFor(async () => {
      const now = await objects(app);
      return now.length === 2 ? now : null;
    }, { timeout: 20000, what: 'the pasted shape' });
    assert.deepEqual([list[1].x - shape.x, list[1].y - shape.y], [18, 18]);
    assert.notEqual(list[1].id, shape.id);
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('')}`;
    throw error;
  } finally {
    await app.stop();
  }
});
