// The editor's copy and paste in Node: what a copy writes to the system clipboard, paste offsets
// and stepping, envelopes of this editor and of other applications, the smallest sizes of foreign
// objects, the object-paste journal event, and the refusals of a protected presentation.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { modelApi as charts } from '../../lib/charts/index.js';
import { createClipboardApi } from '../../lib/clipboard/index.js';
import {
  commitPastedObjects, copySelectedObjects, cutSelectedObjects, handleClipboardKey, objectClipboard,
  objectsFromHestralClipboard, pasteObjects, pasteObjectsInPlace,
} from '../../lib/editor/clipboard/index.js';
import { add, historyLength, objects, opsEnv, select, state } from '../editor-ops/ops-env.mjs';

const VeskaClipboard = createClipboardApi({ charts: () => charts, scope: () => ({}) });

let env;
let system;
let events;

beforeEach(() => {
  system = { content: null, written: [], refuse: false };
  events = [];
  env = opsEnv({
    extra: {
      VeskaClipboard,
      VeskaPlatform: {
        clipboard: {
          async write(payload) { system.written.push(payload); system.content = { html: payload.html, text: payload.text }; return true; },
          async read() {
            if (system.refuse) throw new Error('refused');
            return system.content || { html: '', text: '' };
          },
        },
      },
      VeskaAuthorshipJournal: { record: (type, details) => { events.push({ type, details }); return true; } },
    },
  });
});

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const positions = (list) => list.map((object) => [object.x, object.y]);
const foreign = (app, items) => ({ html: VeskaClipboard.htmlEmbed('<p>x</p>', VeskaClipboard.createEnvelope({ sourceApp: app, items })), text: 'x' });

test('copying shapes and charts writes an envelope; any other object makes it names as text; nothing selected changes nothing', async () => {
  const shape = add({ type: 'shape', name: 'Box', x: 10, y: 20 });
  const chart = add({ type: 'chart', name: '', x: 30, y: 40, content: { title: 'Sales' } });
  const text = add({ type: 'text', name: 'Title', content: { html: '<p>x</p>' } });
  chart.name = '';
  copySelectedObjects();
  assert.deepEqual([system.written.length, objectClipboard().length, env.toasts().length], [0, 0, 0]);

  select(shape, chart);
  copySelectedObjects();
  await settle();
  const [payload] = system.written;
  assert.deepEqual(payload.envelope.source, { app: 'slides', version: '1.0.0-beta.0' });
  assert.deepEqual(payload.envelope.metadata, { count: 2 });
  assert.deepEqual(payload.envelope.items.map((item) => [item.type, item.name]), [['shape', 'Box'], ['chart', 'Sales']]);
  assert.deepEqual(payload.envelope.items[1].geometry, { x: 30, y: 40, width: chart.width, height: chart.height, rotation: 0 });
  assert.equal(payload.text, 'Box\nSales');
  assert.deepEqual(env.toasts(), [['Objects copied.', '']]);

  select(shape, text);
  copySelectedObjects();
  await settle();
  assert.deepEqual(system.written[1], { text: 'Box\nTitle', html: '' });
  assert.deepEqual(objectClipboard().map((object) => object.id), [shape.id, text.id]);
});

test('pastes from the internal clipboard step 18 px each time; from an own envelope they start from the copied spot', async () => {
  const text = add({ type: 'text', x: 100, y: 50, content: { html: '<p>x</p>' } });
  select(text);
  copySelectedObjects();
  await settle();
  assert.equal(await pasteObjects(), true);
  assert.equal(await pasteObjects(), true);
  assert.deepEqual(positions(objects()), [[100, 50], [118, 68], [136, 86]]);
  assert.equal(await pasteObjectsInPlace(), true);
  assert.deepEqual(positions(objects()).at(-1), [136, 86]);

  objects().splice(0);
  const shape = add({ type: 'shape', x: 10, y: 10, z: 5 });
  select(shape);
  copySelectedObjects();
  await settle();
  await pasteObjects();
  await pasteObjects();
  await pasteObjectsInPlace();
  assert.deepEqual(positions(objects()), [[10, 10], [28, 28], [28, 28], [10, 10]]);
  assert.deepEqual(objects().map((object) => object.z), [5, 6, 7, 8]);
  assert.equal(new Set(objects().map((object) => object.id)).size, 4);
  assert.deepEqual(events.map((event) => event.details.sourceApp), ['orvane', 'orvane', 'orvane', 'slides', 'slides', 'slides']);
  assert.deepEqual(events[3], { type: 'object-paste', details: { count: 1, kinds: ['shape'], slideId: state.currentSlideId, sourceApp: 'slides' } });
});

test('foreign items: new objects centred on the slide in both forms, raised to the smallest sizes; other types skipped', () => {
  const { width, height } = state.project.settings;
  const cases = [
    // item, in place, expected [type, width, height]
    [{ type: 'chart', geometry: { width: 50, height: 500 }, data: { config: { chartType: 'line', title: 'T' } } }, false, ['chart', 120, 500]],
    [{ type: 'chart', geometry: {}, data: {} }, true, ['chart', 640, 380]],
    [{ type: 'shape', geometry: { width: 5, height: 5, rotation: 45 }, data: { shapeType: 'triangle', text: 'A' } }, false, ['shape', 20, 20]],
    [{ type: 'shape', geometry: { width: 'x' } }, true, ['shape', 300, 180]],
  ];
  for (const [item, inPlace, [type, w, h]] of cases) {
    const [object] = objectsFromHestralClipboard(VeskaClipboard.createEnvelope({ sourceApp: 'tabula', items: [item] }), inPlace);
    assert.deepEqual([object.type, object.width, object.height], [type, w, h], JSON.stringify(item));
    assert.deepEqual([object.x, object.y], [Math.round((width - w) / 2), Math.round((height - h) / 2)]);
  }
  const [shape] = objectsFromHestralClipboard(VeskaClipboard.createEnvelope({ items: [cases[2][0]] }));
  assert.deepEqual([shape.content.shapeType, shape.content.text, shape.rotation], ['triangle', 'A', 45]);
  const own = VeskaClipboard.createEnvelope({ sourceApp: 'slides', items: [{ type: 'shape', geometry: { x: 1, y: 1, width: 40, height: 40 } }] });
  assert.deepEqual(positions(objectsFromHestralClipboard(own)), [[Math.round((width - 40) / 2), Math.round((height - 40) / 2)]], 'own items without native records paste as foreign');
  assert.deepEqual(objectsFromHestralClipboard(VeskaClipboard.createEnvelope({ items: [{ type: 'table' }] })), []);
  assert.equal(commitPastedObjects([]), false);
});

test('a foreign paste names its application (orvane when none); unsupported or unreadable clipboards fall back to the internal one', async () => {
  system.content = foreign('tabula', [{ type: 'shape' }, { type: 'chart' }, { type: 'shape' }]);
  assert.equal(await pasteObjects(), true);
  assert.deepEqual(events.at(-1).details, { count: 3, kinds: ['shape', 'chart'], slideId: state.currentSlideId, sourceApp: 'tabula' });
  assert.deepEqual(env.toasts().at(-1), ['Objects pasted.', '']);
  system.content = foreign('', [{ type: 'shape' }]);
  await pasteObjects();
  assert.equal(events.at(-1).details.sourceApp, 'unknown');

  // The last paste left its copy on the internal clipboard; a table-only envelope and a refused
  // read both paste from there.
  const before = objects().length;
  system.content = foreign('tabula', [{ type: 'table' }]);
  await pasteObjects();
  system.refuse = true;
  await pasteObjects();
  assert.equal(objects().length, before + 2);
  state.objectClipboard = [];
  assert.equal(await pasteObjects(), false);
});

test('native records from the system clipboard are normalised like an opened document (rich text sanitised)', async () => {
  const native = { id: 'x1', type: 'text', x: 4, y: 4, width: 100, height: 40, content: { html: '<p onclick="steal()">Hi<script>bad()</script></p>' } };
  system.content = foreign('slides', [{ type: 'shape', native }]);
  await pasteObjects();
  const [pasted] = objects();
  assert.notEqual(pasted.id, 'x1');
  assert.deepEqual(positions([pasted]), [[22, 22]]);
  assert.match(pasted.content.html, /Hi/);
  assert.ok(!/script|onclick/.test(pasted.content.html), pasted.content.html);
});

test('cut copies then deletes the unlocked selection in one undo step; keys: protected presentation refuses cut and paste', async () => {
  const a = add({ type: 'shape', name: 'A' });
  const locked = add({ type: 'shape', name: 'L', locked: true });
  select(a, locked);
  const before = historyLength();
  assert.equal(cutSelectedObjects(), true);
  assert.deepEqual(objects().map((object) => object.name), ['L']);
  assert.equal(historyLength(), before + 1);
  assert.equal(objectClipboard().length, 2);

  const key = (k, extra = {}) => ({ key: k, ctrlKey: true, target: null, preventDefault() { this.prevented = true; }, ...extra });
  state.project.settings.protection = { enabled: true };
  select(locked);
  for (const k of ['x', 'v']) {
    const event = key(k);
    assert.equal(handleClipboardKey(event), true);
    assert.equal(event.prevented, true);
  }
  await settle();
  assert.equal(objects().length, 1);
  assert.equal(env.toasts().at(-1)[1], 'error');
  assert.equal(handleClipboardKey(key('c', { shiftKey: true })), false);
  assert.equal(handleClipboardKey(key('v'), { inField: true }), false);
});
