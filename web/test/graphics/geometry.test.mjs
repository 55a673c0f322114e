// Bounds, resize and rotation arithmetic, stacking order, groups, selection capabilities,
// drawing and transform sessions, crop insets and connectors.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createGraphicsApi } from '../../lib/graphics/index.js';

const G = createGraphicsApi();
const near = (a, b, eps = 1e-9) => assert.ok(Math.abs(a - b) <= eps, `${a} ≈ ${b}`);

test('bounds records, unions and rotated visual bounds', () => {
  assert.deepEqual(G.rect(10, 20, -5, 40), { left: 10, top: 20, width: 0, height: 40, right: 10, bottom: 60, cx: 10, cy: 40 });
  assert.equal(G.unionBounds([]), null);
  assert.equal(G.unionBounds([null, undefined]), null);
  assert.deepEqual(G.unionBounds([{ left: 0, top: 0, width: 10, height: 10 }, null, { left: 20, top: -5, right: 30, bottom: 5 }]),
    G.rect(0, -5, 30, 15));
  const v = G.visualObjectBounds({ x: 0, y: 0, width: 100, height: 50, rotation: 90 });
  near(v.width, 50); near(v.height, 100); near(v.cx, 50); near(v.cy, 25);
  const objs = [{ x: 0, y: 0, width: 10, height: 10 }, { x: 50, y: 50, width: 10, height: 10, rotation: 45 }];
  assert.deepEqual(G.selectionBounds(objs), G.rect(0, 0, 60, 60));
  assert.ok(G.selectionBounds(objs, { visual: true }).right > 60);
  assert.deepEqual(G.objectBounds({ width: 4, height: 2 }, () => ({ x: 7, y: 8 })), G.rect(7, 8, 4, 2));
});

test('selection snapshots scale into a new box and rotate about the box centre', () => {
  const a = { x: 0, y: 0, width: 50, height: 50, rotation: 10 };
  const b = { x: 50, y: 50, width: 50, height: 50 };
  const snap = G.selectionTransformSnapshot([a, b]);
  assert.deepEqual(G.snapshotBounds(snap), G.rect(0, 0, 100, 100));
  const scaled = [];
  const result = G.applySelectionTransformSnapshot(snap, { left: 0, top: 0, width: 100, height: 100 }, { left: 100, top: 0, width: 200, height: 50 },
    { onScale: (entry, info) => scaled.push(info) });
  assert.deepEqual([result.sx, result.sy], [2, 0.5]);
  assert.deepEqual([b.x, b.y, b.width, b.height], [200, 25, 100, 25]);
  assert.equal(scaled.length, 2);
  assert.equal(G.applySelectionTransformSnapshot(snap, null, {}), null);
  const degenerate = G.applySelectionTransformSnapshot(snap, { left: 0, top: 0, width: 0, height: 100 }, { left: 0, top: 0, width: 30, height: 100 });
  assert.equal(degenerate.sx, 1);

  const c = { x: 0, y: 0, width: 10, height: 10, rotation: 350 };
  const rsnap = G.selectionTransformSnapshot([c]);
  G.applySelectionRotationSnapshot(rsnap, { left: 0, top: 0, width: 20, height: 10 }, 180);
  near(c.x, 10); near(c.y, 0);
  assert.equal(c.rotation, 530, 'not reduced modulo 360');
});

test('resizeBounds and multiResizeBounds', () => {
  const nw = G.resizeBounds({ x: 0, y: 0, width: 100, height: 50 }, 'nw', 200, 200);
  assert.deepEqual([nw.width, nw.height, nw.right, nw.bottom], [10, 10, 100, 50]);
  const se = G.resizeBounds({ left: 0, top: 0, width: 100, height: 50 }, 'se', 20, -10);
  assert.deepEqual([se.width, se.height], [120, 40]);
  const locked = G.resizeBounds({ left: 0, top: 0, width: 100, height: 50 }, 'se', 100, 10, { lockAspect: true });
  assert.deepEqual([locked.width, locked.height], [200, 100]);
  const lockedNw = G.resizeBounds({ left: 0, top: 0, width: 100, height: 50 }, 'nw', 50, 0, { lockAspect: true });
  assert.deepEqual([lockedNw.width, lockedNw.height, lockedNw.right, lockedNw.bottom], [50, 25, 100, 50]);
  const tiny = G.resizeBounds({ left: 0, top: 0, width: 100, height: 20 }, 'se', -95, 0, { lockAspect: true });
  assert.deepEqual([tiny.width, tiny.height], [50, 10], 'height at its minimum pulls the width back to the ratio');
  const rotated = G.resizeObjectBounds({ left: 0, top: 0, width: 100, height: 50 }, 'e', 0, 30, { rotation: 90 });
  near(rotated.width, 130);

  const m = G.multiResizeBounds('w', { left: 0, top: 0, width: 100, height: 100 }, 95, 0);
  assert.deepEqual([m.left, m.width], [80, 20]);
  const snapped = G.multiResizeBounds('se', { left: 0, top: 0, width: 100, height: 100 }, 7, 3, {
    snapX: (v) => Math.round(v / 10) * 10, snapY: (v, edge) => (edge === 'bottom' ? 100 : v),
  });
  assert.deepEqual([snapped.width, snapped.height], [110, 100]);
  const aspect = G.multiResizeBounds('nw', { left: 0, top: 0, width: 200, height: 100 }, -50, -10, { lockAspect: true });
  assert.deepEqual([aspect.width, aspect.height, aspect.right, aspect.bottom], [250, 125, 200, 100]);
});

test('aspectLockedObjectResize keeps the opposite corner on the screen', () => {
  const r = G.aspectLockedObjectResize({ x: 0, y: 0, width: 100, height: 50, rotation: 0 }, 'se', 100, 0);
  assert.deepEqual(r, { x: 0, y: 0, width: 200, height: 100 });
  const n = G.aspectLockedObjectResize({ x: 0, y: 0, width: 100, height: 50, rotation: 0 }, 'nw', 50, 0);
  near(n.x + n.width, 100); near(n.y + n.height, 50); near(n.width, 50);
  const min = G.aspectLockedObjectResize({ x: 0, y: 0, width: 100, height: 50 }, 'se', -500, 0);
  near(min.height, 20);
  // A rotated object: the top-left corner on the screen stays fixed for an `se` drag.
  const rot = 30 * Math.PI / 180;
  const before = { x: 0, y: 0, width: 100, height: 50, rotation: 30 };
  const corner = (b) => {
    const cx = b.x + b.width / 2; const cy = b.y + b.height / 2;
    return { x: cx + (-b.width / 2) * Math.cos(rot) - (-b.height / 2) * Math.sin(rot), y: cy + (-b.width / 2) * Math.sin(rot) + (-b.height / 2) * Math.cos(rot) };
  };
  const after = G.aspectLockedObjectResize(before, 'se', 40, 20);
  near(corner(after).x, corner(before).x, 1e-6); near(corner(after).y, corner(before).y, 1e-6);
});

test('rotationDelta and localPointerDelta', () => {
  const c = { x: 0, y: 0 };
  assert.equal(G.rotationDelta(c, { x: 10, y: 0 }, { x: 0, y: 10 }, 0), 90);
  assert.equal(G.rotationDelta(c, { x: 10, y: 0 }, { x: 0, y: -10 }, 0), 270);
  const a = (353 * Math.PI) / 180;
  assert.equal(G.rotationDelta(c, { x: 1, y: 0 }, { x: Math.cos(a), y: Math.sin(a) }, 0, { snap: true }), 360);
  assert.equal(G.rotationDelta(c, { x: 1, y: 0 }, { x: Math.cos(a), y: Math.sin(a) }, 0), 353);
  const d = G.localPointerDelta(10, 0, 90);
  near(d.dx, 0); near(d.dy, -10);
});

test('z-order: arrangeZ commands, zValue and applyZ', () => {
  const make = () => [1, 2, 3, 4].map((z, i) => ({ id: 'abcd'[i], z }));
  const order = (items) => items.map((i) => i.id).join('');
  const cases = [
    ['forward', ['a', 'b'], 'cabd'],
    ['forward', ['d'], 'abcd'],
    ['backward', ['c', 'd'], 'acdb'],
    ['front', ['a', 'c'], 'bdac'],
    ['back', ['b', 'd'], 'bdac'],
    ['spin', ['a'], 'abcd'],
  ];
  for (const [command, ids, expected] of cases) {
    const items = make().reverse();
    const result = G.arrangeZ(items, ids, command);
    assert.equal(order(result), expected, command);
    assert.deepEqual(result.map((i) => i.z), [1, 2, 3, 4]);
  }
  const untouched = [{ id: 'x', z: 5 }, { id: 'y', z: 2 }];
  assert.deepEqual(G.arrangeZ(untouched, []).map((i) => [i.id, i.z]), [['y', 2], ['x', 5]]);
  assert.equal(G.zValue({ zIndex: 7 }), 7);
  assert.equal(G.zValue({ z: 'x', zIndex: 'y' }), 0);
  assert.equal(G.zValue({ z: 3 }, 'order'), 3);
  const both = { z: 1, zIndex: 1 };
  G.applyZ(both, 9);
  assert.deepEqual(both, { z: 9, zIndex: 9 });
  const only = { z: 1 };
  G.applyZ(only, 4);
  assert.deepEqual(only, { z: 4 });
});

test('groups, command state and selection capabilities', () => {
  const items = [{ id: 'a' }, { id: 'b' }, { id: 'c', groupId: 'old' }];
  assert.equal(G.groupObjects(items, ['a']), '');
  assert.equal(items[0].groupId, undefined);
  assert.equal(G.groupObjects(items, ['a', 'b'], 'g1'), 'g1');
  assert.match(G.groupObjects([{ id: 'p' }, { id: 'q' }], ['p', 'q']), /^group-[0-9a-z]+$/);
  assert.equal(G.ungroupObjects(items, ['a', 'c', 'zz']), 2);
  assert.deepEqual(items.map((i) => i.groupId), ['', 'g1', '']);

  const state = G.objectCommandState([{ id: 'a' }]);
  assert.deepEqual([state.count, state.commands.group.disabled, state.commands.ungroup.disabled, state.commands.front.disabled], [1, true, true, false]);
  assert.equal(G.objectCommandState([{ dataset: { docGroupId: 'x' } }]).commands.ungroup.disabled, false);
  assert.equal(G.objectCommandState([]).commands.delete.disabled, true);

  const chart = G.selectionCapabilities([{ type: 'chart' }]);
  assert.equal(chart.canFormatEffects, true);
  assert.equal(chart.allGraphics, false);
  assert.equal(chart.canResize, false);
  const mixed = G.selectionCapabilities([{ type: 'textbox' }, { type: 'connector', groupId: 'g' }]);
  assert.deepEqual(mixed.types, ['text', 'connector']);
  assert.deepEqual([mixed.mixed, mixed.canRotate, mixed.canGroup, mixed.canUngroup, mixed.canFormatLine, mixed.canFormatFill],
    [true, false, true, true, true, false]);
  const image = G.selectionCapabilities([{ type: 'photo' }]);
  assert.deepEqual([image.canCrop, image.canFormatCorners], [true, true]);
  const locked = G.selectionCapabilities([{ type: 'shape', locked: true }]);
  assert.deepEqual([locked.canMove, locked.canFormatFill], [false, false]);
  assert.equal(G.selectionCapabilities([]).allUnlocked, false);
});

test('drawing sessions: shape boxes, moved flags, lines and patches', () => {
  assert.deepEqual(G.shapeDrawBounds({ x: 10, y: 10 }, { x: 0, y: 40 }, { lockAspect: true }), G.rect(-20, 10, 30, 30));
  assert.deepEqual(G.shapeDrawBounds({ x: 0, y: 0 }, { x: 0, y: 0 }), G.rect(0, 0, 1, 1));
  const s = G.createShapeDrawSession('ELLIPSE', { x: 0, y: 0 });
  assert.equal(s.kind, 'oval');
  G.updateShapeDrawSession(s, { x: 10, y: 0 });
  assert.equal(s.moved, true);
  G.updateShapeDrawSession(s, { x: 0, y: 0 });
  assert.equal(s.moved, false, 'returning to the start clears moved');

  const snapped = G.snappedEndpoint({ x: 0, y: 0 }, { x: 10, y: 1 }, true);
  near(snapped.x, Math.hypot(10, 1)); near(snapped.y, 0);
  assert.deepEqual(G.snappedEndpoint({ x: 3, y: 3 }, { x: 3, y: 3 }, true), { x: 3, y: 3 });
  const line = G.lineGeometryFromPoints({ x: 0, y: 0 }, { x: 0, y: 100 }, { lineWidth: 4 });
  assert.deepEqual([line.length, line.rotation, line.cx, line.cy, line.left, line.top, line.width, line.height], [100, 90, 0, 50, -50, 48, 100, 4]);

  const arrow = G.createPrimitiveDrawSession('arrow', { x: 0, y: 0 });
  G.updatePrimitiveDrawSession(arrow, { x: 30, y: 2 }, { lockAngle: true });
  near(arrow.current.y, 0);
  const patch = G.primitiveObjectPatch(arrow);
  assert.equal(patch.lineKind, 'arrow');
  near(patch.width, Math.hypot(30, 2));
  const conn = G.createPrimitiveDrawSession('connector', { x: 5, y: 5 });
  G.updatePrimitiveDrawSession(conn, { x: 50, y: 5 });
  const cp = G.primitiveObjectPatch(conn);
  assert.deepEqual([cp.rotation, cp.start, cp.end], [0, { x: 5, y: 5 }, { x: 50, y: 5 }]);
  const shape = G.createPrimitiveDrawSession('nonsense', { x: 0, y: 0 }, { shapeType: 'star' });
  G.updatePrimitiveDrawSession(shape, { x: 20, y: 10 });
  assert.deepEqual(G.primitiveObjectPatch(shape), { x: 0, y: 0, width: 20, height: 10, shapeType: 'star' });
  const text = G.createPrimitiveDrawSession('text-box', { x: 0, y: 0 });
  G.updatePrimitiveDrawSession(text, { x: 20, y: 10 }, { lockAspect: true });
  assert.deepEqual(G.primitiveObjectPatch(text), { x: 0, y: 0, width: 20, height: 20 });

  assert.match(G.primitiveDrawPreviewMarkup('connector'), /96,50 84,43 84,57.*veska-graphics-draw-box/);
  assert.ok(!G.primitiveDrawPreviewMarkup('line').includes('<polygon'));
  assert.match(G.primitiveDrawPreviewMarkup('text'), /^<span class="veska-primitive-text-preview"><\/span><span class="veska-graphics-draw-box">/);
  const node = { style: {} };
  G.updatePrimitiveDrawPreview(node, arrow);
  assert.match(node.style.transform, /^rotate\(/);
  G.updatePrimitiveDrawPreview(node, { left: 1, top: 2, width: 0, height: 5 });
  assert.deepEqual(node.style, { left: '1px', top: '2px', width: '1px', height: '5px', transform: '' });
  assert.deepEqual(['shape', 'Picture', 'textbox', 'table'].map(G.canonicalDrawType), ['shape', null, 'text', null]);
});

test('transform sessions and the one-tool controller', () => {
  const obj = { x: 10, y: 10, width: 100, height: 50, rotation: 0 };
  const move = G.createTransformSession(obj, 'spin', { x: 0, y: 0 }, { deltaScale: 0.5 });
  assert.equal(move.mode, 'move');
  assert.deepEqual(G.updateTransformSession(move, { x: 20, y: 10 }), { x: 20, y: 15, width: 100, height: 50, rotation: 0 });
  G.updateTransformSession(move, { x: 0, y: 0 });
  const done = G.finishTransformSession(move);
  assert.equal(done.committed, true, 'moved stays true once the drag passed minDrag');
  const resize = G.createTransformSession(obj, 'resize', { x: 0, y: 0 }, { handle: 'e' });
  assert.equal(G.updateTransformSession(resize, { x: 40, y: 0 }).width, 140);
  const rotate = G.createTransformSession(obj, 'rotate', { x: 110, y: 35 });
  assert.equal(G.updateTransformSession(rotate, { x: 60, y: 85 }, { snap: true }).rotation, 90);
  const tiny = G.createTransformSession(obj, 'move', { x: 0, y: 0 });
  assert.equal(G.finishTransformSession(tiny, { x: 1, y: 0 }).committed, false);

  const ux = G.createObjectUxController({ oneShot: true });
  assert.equal(ux.beginDraw({ x: 0, y: 0 }), null, 'no drawing with the select tool');
  ux.activate('bogus');
  assert.equal(ux.tool.type, 'select');
  ux.activate('shape', { shapeType: 'hexagon', oneShot: true });
  ux.beginDraw({ x: 0, y: 0 }, { minDrag: 2 });
  ux.updateDraw({ x: 30, y: 10 }, { lockAspect: true });
  const finished = ux.finishDraw();
  assert.deepEqual([finished.committed, finished.type, finished.shapeType, finished.patch.width, finished.patch.height], [true, 'shape', 'hexagon', 30, 30]);
  assert.equal(ux.tool.type, 'select', 'a one-shot tool returns to select');
  assert.deepEqual(ux.state(), { tool: { type: 'select', shapeType: 'hexagon', oneShot: true }, drawing: false, transforming: false });
  assert.ok(Object.isFrozen(ux));
});

test('crop insets and the crop controller', () => {
  const c = G.normalizeCropInsets({ left: 80, right: 40, top: -5, bottom: 'x' });
  assert.deepEqual(c, { top: 0, right: 31.67, bottom: 0, left: 63.33 });
  assert.deepEqual(G.cropInsetsFromEdgeDrag({ left: 10, right: 50 }, 'left', 100, 0, 200, 100, 0), { top: 0, right: 50, bottom: 0, left: 45 });
  assert.deepEqual(G.cropInsetsFromEdgeDrag({}, 'bottom', 0, -20, 100, 200, 0), { top: 0, right: 0, bottom: 10, left: 0 });
  assert.equal(G.cropInsetsFromEdgeDrag({}, 'right', 0, -50, 100, 100, 90).right, 50, 'the drag is read in the image frame');

  const image = { width: 100, height: 100, content: { crop: { left: 10 } } };
  const events = [];
  const ctl = G.createCropInteractionController({ onChange: () => events.push('change'), onCommit: (crop) => events.push(['commit', crop.left]), onCancel: () => events.push('cancel') });
  assert.equal(ctl.begin(image, 'middle', { x: 0, y: 0 }), null);
  ctl.begin(image, 'left', { x: 0, y: 0 });
  ctl.update({ x: 20, y: 0 });
  assert.equal(image.content.crop.left, 30);
  ctl.finish();
  assert.deepEqual(events, ['change', ['commit', 30]]);
  ctl.begin(image, 'left', { x: 0, y: 0 });
  ctl.update({ x: 20, y: 0 });
  ctl.cancel();
  assert.equal(image.content.crop.left, 30, 'cancelling restores the crop at the start');
  assert.equal(events.at(-1), 'cancel');
  assert.equal(ctl.state(), null);
});

test('connector anchors, snapping and geometry', () => {
  const box = { left: 0, top: 0, width: 100, height: 50 };
  assert.deepEqual(G.connectorAnchorTowardBounds(box, { x: 300, y: 10 }), { x: 100, y: 10 });
  assert.deepEqual(G.connectorAnchorTowardBounds(box, { x: 60, y: -300 }), { x: 60, y: 0 });
  assert.deepEqual(G.connectorAnchorFromPoint(box, { x: 0, y: 0 }), { side: 'left', t: 0 }, 'corner: left before top');
  assert.deepEqual(G.connectorAnchorFromPoint(box, { x: 100, y: 50 }), { side: 'right', t: 100 });
  assert.deepEqual(G.connectorAnchorFromPoint(box, { x: 25, y: 49 }), { side: 'bottom', t: 25 });
  assert.deepEqual(G.connectorPointFromAnchor(box, { side: 'top', offset: 30 }), { x: 30, y: 0 });
  assert.deepEqual(G.normalizeConnectorAnchor({ side: 'right', t: 300 }), { side: 'right', t: 100 });
  assert.equal(G.normalizeConnectorAnchor({ side: 'middle' }), null);
  assert.deepEqual(G.connectorDefaultAnchor(box, { x: 50, y: 500 }), { side: 'bottom', t: 50 });

  const big = { id: 'big', x: 0, y: 0, width: 100, height: 100, z: 1 };
  const small = { id: 'small', x: 40, y: 40, width: 20, height: 20, z: 2 };
  const low = { id: 'low', x: 40, y: 40, width: 20, height: 20, z: 1.5 };
  const hidden = { id: 'hidden', x: 0, y: 0, width: 500, height: 500, visible: false };
  const other = { id: 'other', type: 'connector', x: 0, y: 0, width: 500, height: 500 };
  const pick = (point, options) => G.connectorSnapTargetAtPoint(point, { id: 'me' }, [big, low, small, hidden, other], options);
  assert.equal(pick({ x: 50, y: 50 }).id, 'small', 'both contain the point; the higher z wins');
  assert.equal(pick({ x: 105, y: 50 }).id, 'big', 'inside the grown box');
  assert.equal(pick({ x: 105, y: 50 }, { zoom: 8 }), null, 'zoom 8: a 4 px tolerance misses 5 px');
  assert.equal(pick({ x: 103, y: 50 }, { zoom: 8 }).id, 'big');
  assert.equal(pick({ x: 50, y: 50 }, { excludeId: 'small' }).id, 'low');
  assert.equal(pick({ x: 300, y: 300 }, { isEligible: () => true }).id, 'other');

  const v = G.connectorGeometryFromEndpoints({ x: 100, y: 0 }, { x: 100, y: 200 });
  assert.deepEqual([v.x, v.width, v.startX, v.endX, v.startY, v.endY, v.rotation], [90, 20, 50, 50, 0, 100, 0]);
  const conn = { x: 0, y: 0, width: 100, height: 20, content: {} };
  const ends = G.connectorAbsoluteEndpoints(conn);
  assert.deepEqual(ends, { start: { x: 3, y: 10 }, end: { x: 97, y: 10 } });

  const a = { id: 'a', x: 0, y: 0, width: 50, height: 50 };
  const b = { id: 'b', x: 200, y: 0, width: 50, height: 50 };
  const link = { id: 'l', type: 'connector', x: 0, y: 0, width: 10, height: 10, content: { fromId: 'a', toId: 'b' } };
  assert.equal(G.syncConnectorGeometry(link, [a, b, link]), true);
  assert.deepEqual(link.content.fromAnchor, { side: 'right', t: 50 });
  assert.deepEqual(link.content.toAnchor, { side: 'left', t: 50 });
  assert.deepEqual([link.x, link.width, link.rotation], [50, 150, 0]);
  assert.equal(G.syncConnectorGeometry({ content: {} }, [a]), false);
  assert.equal(G.syncConnectorGeometry({ content: { fromId: 'a', toId: 'a' } }, [a]), false);
  assert.equal(G.syncConnectorGeometry({ content: { fromId: 'a', toId: 'l' } }, [a, link]), false);

  const free = { id: 'f', type: 'connector', x: 0, y: 0, width: 10, height: 10, content: { toId: 'b' } };
  const att = G.attachConnectorEndpoint(free, 'start', { x: 10, y: 25 }, [a, b, free]);
  assert.equal(att.target.id, 'a');
  assert.deepEqual(free.content.fromAnchor, { side: 'left', t: 50 });
  const none = G.attachConnectorEndpoint(free, 'start', { x: 10, y: 25 }, [a, b, free], { disableSnap: true });
  assert.deepEqual([none.target, free.content.fromId, free.content.fromAnchor], [null, '', null]);
  assert.equal(G.attachConnectorEndpoint(free, 'middle', { x: 0, y: 0 }, []), null);
  const sameAsOther = G.attachConnectorEndpoint(free, 'start', { x: 210, y: 25 }, [a, b, free]);
  assert.equal(sameAsOther.target, null, 'the object on the other end is not a target');
});
