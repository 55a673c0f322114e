// Stacking, grouping, alignment, distribution, size matching and the multi-selection fields.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { alignSelected, distributeSelected, matchSelectedSize } from '../../lib/editor/arrange/align.js';
import { applySelectionTransformSnapshot, selectionTransformSnapshot } from '../../lib/editor/arrange/bounds.js';
import { groupSelected, ungroupSelected } from '../../lib/editor/arrange/grouping.js';
import { applyMultiSelectionInputs, applyMultiSelectionValues } from '../../lib/editor/arrange/multi-fields.js';
import { moveLayer, moveLayerExtreme, normalizeZ } from '../../lib/editor/arrange/stacking.js';
import { add, els, historyLength, objects, opsEnv, select, state } from './ops-env.mjs';

let env;
beforeEach(() => { env = opsEnv(); });

const box = (o) => [o.x, o.y, o.width, o.height];
const near = (actual, expected) => actual.forEach((v, i) => assert.ok(Math.abs(v - expected[i]) < 1e-9, `${actual} vs ${expected}`));

test('stacking: forward, backward, front and back move selected blocks, then z is 1, 2, 3, …', () => {
  const cases = [
    // z of a, b, c, d before; selected; operation; z after
    [[1, 2, 3, 4], ['a'], () => moveLayer(1), [2, 1, 3, 4]],
    [[1, 2, 3, 4], ['a', 'b'], () => moveLayer(1), [2, 3, 1, 4]],
    [[1, 2, 3, 4], ['d'], () => moveLayer(1), [1, 2, 3, 4]],
    [[1, 2, 3, 4], ['c', 'd'], () => moveLayer(-1), [1, 4, 2, 3]],
    [[10, 20, 30, 40], ['a', 'c'], () => moveLayerExtreme(true), [3, 1, 4, 2]],
    [[10, 20, 30, 40], ['b', 'd'], () => moveLayerExtreme(false), [3, 1, 4, 2]],
  ];
  for (const [zs, picked, operate, expected] of cases) {
    objects().splice(0);
    const list = Object.fromEntries(['a', 'b', 'c', 'd'].map((name, i) => [name, add({ type: 'shape', name, z: zs[i] })]));
    select(...picked.map((name) => list[name]));
    operate();
    assert.deepEqual(['a', 'b', 'c', 'd'].map((name) => list[name].z), expected, `${picked} ${operate}`);
  }
});

test('stacking skips locked objects and keeps a path directly below the text that runs along it', () => {
  const locked = add({ type: 'shape', z: 1, locked: true });
  const path = add({ type: 'path', id: 'object-path', z: 2 });
  const text = add({ type: 'text', z: 3, content: { html: '<p>x</p>', textPathTargetId: 'object-path' } });
  const top = add({ type: 'shape', z: 4 });
  const before = historyLength();
  select(locked);
  assert.equal(moveLayerExtreme(true), false);
  assert.equal(historyLength(), before);
  select(path);
  moveLayerExtreme(true);
  assert.deepEqual([locked.z, path.z, text.z, top.z], [1, 2, 3, 4], 'the path stays under its text');
  select(text);
  moveLayer(1);
  assert.deepEqual([path.z, text.z, top.z], [2, 4, 3], 'a path already below its text stays');
  text.z = 7;
  top.z = 7;
  path.z = 8;
  normalizeZ();
  assert.deepEqual([locked.z, text.z, top.z, path.z], [1, 2, 3, 4], 'equal z keeps list order');
});

test('grouping needs two objects; ungrouping leaves unselected members and ends an empty isolation', () => {
  const [a, b, c] = [add({ type: 'shape' }), add({ type: 'shape', groupId: 'group-old' }), add({ type: 'shape' })];
  select(a);
  assert.equal(groupSelected(), false);
  select(a, b, c);
  const id = groupSelected();
  assert.ok(id.startsWith('group-'));
  assert.deepEqual([a.groupId, b.groupId, c.groupId], [id, id, id]);
  assert.deepEqual(env.toasts().at(-1), ['Objects grouped.', '']);
  state.isolationContext = { kind: 'group', id };
  select(a);
  ungroupSelected();
  assert.deepEqual([a.groupId, b.groupId], ['', id]);
  assert.deepEqual(state.isolationContext, { kind: 'group', id }, 'members are left');
  select(b, c);
  ungroupSelected();
  assert.equal(state.isolationContext, null);
  assert.deepEqual(env.toasts().at(-1), ['Objects ungrouped.', '']);
  assert.equal(ungroupSelected(), false, 'nothing grouped is selected');
});

test('align: one object to the page by its rotated bounds; several to their union, locked ones stay', () => {
  const turned = add({ type: 'shape', x: 300, y: 300, width: 100, height: 50, rotation: 90 });
  select(turned);
  alignSelected('left');
  assert.deepEqual([turned.x, turned.y], [-25, 300], 'its visual left edge is at 0');
  alignSelected('bottom');
  near([turned.y], [720 - 100 + 25]);

  const a = add({ type: 'shape', x: 50, y: 10, width: 100, height: 40 });
  const b = add({ type: 'shape', x: 200, y: 300, width: 60, height: 20 });
  const fixed = add({ type: 'shape', x: 20, y: 500, width: 10, height: 10, locked: true });
  select(a, b, fixed);
  alignSelected('left');
  assert.deepEqual([a.x, b.x, fixed.x], [20, 20, 20]);
  alignSelected('center');
  assert.deepEqual([a.x, b.x, fixed.x], [20, 40, 20], 'centred on the union 20..120');
  alignSelected('middle');
  assert.deepEqual([a.y, b.y], [240, 250]);
  select(fixed);
  assert.equal(alignSelected('top'), false);
});

test('distribute: two objects stay; three or more get equal gaps between their visual bounds', () => {
  const a = add({ type: 'shape', x: 0, y: 0, width: 100, height: 10 });
  const c = add({ type: 'shape', x: 500, y: 0, width: 100, height: 10 });
  select(a, c);
  const before = historyLength();
  assert.equal(distributeSelected('horizontal'), false);
  assert.equal(historyLength(), before);
  const b = add({ type: 'shape', x: 120, y: 0, width: 50, height: 10 });
  const d = add({ type: 'shape', x: 130, y: 0, width: 275, height: 10 });
  select(a, b, c, d);
  distributeSelected('horizontal');
  assert.deepEqual([a.x, b.x, d.x, c.x], [0, 125, 200, 500], 'gaps of 25 between 0..600');
  const tall = add({ type: 'shape', x: 0, y: 0, width: 10, height: 10 });
  const v1 = add({ type: 'shape', x: 0, y: 15, width: 10, height: 50 });
  const v2 = add({ type: 'shape', x: 0, y: 100, width: 10, height: 20 });
  select(v2, tall, v1);
  distributeSelected('vertical');
  assert.deepEqual([tall.y, v1.y, v2.y], [0, 30, 100]);
});

test('match size: the primary unlocked object is the reference, never below 10 px', () => {
  const tiny = Object.assign(add({ type: 'shape' }), { width: 4, height: 6 }); // smaller than any document keeps
  const big = add({ type: 'shape', width: 200, height: 100 });
  const locked = add({ type: 'shape', width: 50, height: 50, locked: true });
  select(locked, big, tiny);
  state.selectedObjectId = locked.id;
  matchSelectedSize('width');
  assert.deepEqual([tiny.width, big.width, locked.width], [4, 10, 50], 'a locked primary gives way to the first unlocked');
  state.selectedObjectId = big.id;
  big.width = 200;
  matchSelectedSize('size');
  assert.deepEqual([tiny.width, tiny.height, locked.height], [200, 100, 50]);
  select(locked, big);
  assert.equal(matchSelectedSize('height'), false);
});

test('multi-selection fields scale the selection box; rotation and opacity are clamped', () => {
  const a = add({ type: 'shape', x: 100, y: 100, width: 100, height: 100 });
  const b = add({ type: 'image', x: 300, y: 200, width: 100, height: 100,
    style: { cropManual: true, cropImageX: -10, cropImageY: 0, cropImageWidth: 120, cropImageHeight: 100 } });
  applyMultiSelectionValues([a, b], { left: 0, top: null, width: 600, height: 100 });
  assert.deepEqual(box(a), [0, 100, 200, 50]);
  assert.deepEqual(box(b), [400, 150, 200, 50]);
  assert.deepEqual([b.style.cropImageX, b.style.cropImageWidth, b.style.cropImageHeight], [-20, 240, 50]);
  applyMultiSelectionValues([a, b], { width: 1 });
  assert.deepEqual([a.width, b.width], [10, 10], 'objects at least 10 px');
  applyMultiSelectionValues([a, b], { rotation: 500, opacity: 140 });
  assert.deepEqual([a.rotation, b.opacity], [360, 1]);

  // The fields take the project's unit; a locked member blocks them.
  state.project.settings.measurementUnit = 'inch';
  select(a, b);
  els.multiXInput = { value: '1' };
  els.multiYInput = { value: '' };
  els.multiWidthInput = { value: '' };
  els.multiHeightInput = { value: '' };
  els.multiOpacityInput = { value: '50' };
  assert.equal(applyMultiSelectionInputs('multiXInput'), true);
  assert.equal(a.x, 96);
  assert.equal(applyMultiSelectionInputs('multiOpacityInput'), true);
  assert.deepEqual([a.opacity, b.opacity], [0.5, 0.5]);
  b.locked = true;
  assert.equal(applyMultiSelectionInputs('multiXInput'), false);
});

test('a transform snapshot scales positions about the source corner and sizes by the same factors', () => {
  const a = add({ type: 'shape', x: 10, y: 10, width: 20, height: 20 });
  const b = add({ type: 'shape', x: 30, y: 30, width: 20, height: 20 });
  const snapshot = selectionTransformSnapshot([a, b]);
  applySelectionTransformSnapshot(snapshot, { left: 10, top: 10, width: 40, height: 40 }, { left: 0, top: 0, width: 80, height: 20 });
  assert.deepEqual([box(a), box(b)], [[0, 0, 40, 10], [40, 10, 40, 10]]);
});
