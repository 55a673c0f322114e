// Drawing tools driven by pointer sessions in document coordinates, and the ink tools.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import {
  beginPrimitiveDraw, drawThreshold, finishPrimitiveDraw, updatePrimitiveDraw,
} from '../../lib/editor/objects/draw.js';
import { activateInkTool, eraseInkStrokeAt, setInkColor } from '../../lib/editor/objects/ink.js';
import { activatePrimitiveDrawingTool } from '../../lib/editor/objects/tool-state.js';
import { add, historyLength, objects, opsEnv, select, state } from './ops-env.mjs';

beforeEach(() => opsEnv());

// One drag with an armed tool: press, moves, release.
function drag(tool, points, { shiftKey = false, zoom = 1, options } = {}) {
  activatePrimitiveDrawingTool(tool, options);
  state.zoom = zoom;
  assert.equal(beginPrimitiveDraw(points[0], { zoom }), true);
  for (const p of points.slice(1)) updatePrimitiveDraw(p, { shiftKey });
  return finishPrimitiveDraw(null, { shiftKey, zoom });
}

test('the drag threshold is 3 screen px (at least 2 document px); a click or a short drag creates nothing', () => {
  assert.deepEqual([drawThreshold(1), drawThreshold(0.25), drawThreshold(0.1), drawThreshold(2)], [3, 12, 12, 2]);
  const before = historyLength();
  assert.equal(drag('text', [{ x: 50, y: 50 }]), null);
  assert.equal(drag('text', [{ x: 50, y: 50 }, { x: 52, y: 50 }]), null);
  assert.equal(drag('flowchart', [{ x: 50, y: 50 }, { x: 58, y: 50 }], { zoom: 0.25 }), null);
  assert.equal(drag('shape', [{ x: 50, y: 50 }, { x: 53, y: 50 }]), null);
  assert.equal(objects().length, 0, 'the provisional objects are removed');
  assert.equal(historyLength(), before);
  assert.equal(state.selectedObjectIds.size, 0);
});

test('boxes span the drag; Shift squares shapes and flowcharts with the larger span, never text', () => {
  const square = drag('shape', [{ x: 100, y: 100 }, { x: 160, y: 120 }], { shiftKey: true, options: { shapeType: 'hexagon' } });
  assert.deepEqual([square.x, square.y, square.width, square.height, square.content.shapeType], [100, 100, 60, 60, 'hexagon']);
  const backwards = drag('flowchart', [{ x: 300, y: 300 }, { x: 260, y: 290 }], { shiftKey: true, options: { flowType: 'decision' } });
  assert.deepEqual([backwards.x, backwards.y, backwards.width, backwards.height], [260, 260, 40, 40], 'keeps the drag direction');
  assert.deepEqual([backwards.content.flowType, backwards.content.text], ['decision', 'Decision']);
  const text = drag('text', [{ x: 10, y: 20 }, { x: 110, y: 40 }], { shiftKey: true });
  assert.deepEqual([text.x, text.y, text.width, text.height], [10, 20, 100, 20]);
});

test('a drawn object ends the tool with one history entry, selected alone', () => {
  const before = historyLength();
  const line = drag('line', [{ x: 100, y: 100 }, { x: 150, y: 120 }, { x: 200, y: 100 }]);
  assert.equal(historyLength(), before + 1, 'moves make no entries, the release one');
  assert.equal(state.activeTool, 'select');
  assert.deepEqual([...state.selectedObjectIds], [line.id]);
  assert.deepEqual(objects().map((o) => o.id), [line.id]);
  assert.deepEqual([line.x, line.y, line.width, line.height, line.rotation], [100, 98.5, 100, 3, 0]);
});

test('lines snap to 45 degrees with Shift; the box is length by line width about the midpoint', () => {
  const line = drag('line', [{ x: 0, y: 0 }, { x: 100, y: 90 }], { shiftKey: true });
  assert.equal(line.rotation, 45);
  const length = Math.hypot(100, 90);
  assert.ok(Math.abs(line.width - length) < 1e-9);
  const mid = length / Math.SQRT2 / 2;
  assert.ok(Math.abs(line.x + line.width / 2 - mid) < 1e-9 && Math.abs(line.y + 1.5 - mid) < 1e-9);
});

test('connector ends attach to the objects they are dropped on, at the nearest anchor, never both to one', () => {
  const a = add({ type: 'shape', x: 100, y: 100, width: 100, height: 100 });
  const b = add({ type: 'shape', x: 400, y: 100, width: 100, height: 100 });
  const connector = drag('connector', [{ x: 190, y: 150 }, { x: 410, y: 140 }]);
  assert.deepEqual([connector.content.fromId, connector.content.toId], [a.id, b.id]);
  assert.deepEqual(connector.content.fromAnchor, { side: 'right', t: 50 });
  assert.deepEqual(connector.content.toAnchor, { side: 'left', t: 40 });
  assert.deepEqual([connector.x, connector.width], [200, 200], 'the ends moved onto the anchors');
  const inside = drag('connector', [{ x: 120, y: 120 }, { x: 180, y: 180 }]);
  assert.equal(inside.content.fromId, a.id);
  assert.equal(inside.content.toId, '', 'the second end may not attach to the same object');
  const free = drag('connector', [{ x: 700, y: 600 }, { x: 900, y: 600 }]);
  assert.deepEqual([free.content.fromId, free.content.toId, free.content.fromAnchor], ['', '', null]);
});

test('ink tools: refused while protected (except select), eraser removes the topmost stroke hit', () => {
  const low = add({ type: 'path', z: 1, content: { pathType: 'freehand', nodes: [{ x: 0, y: 0 }, { x: 100, y: 100 }] } });
  const high = add({ type: 'path', z: 5, content: { pathType: 'freehand', nodes: [{ x: 0, y: 0 }, { x: 100, y: 100 }] } });
  const locked = add({ type: 'path', z: 9, locked: true, content: { pathType: 'freehand', nodes: [{ x: 0, y: 0 }, { x: 1, y: 1 }] } });
  const shape = add({ type: 'shape', z: 10 });
  select(shape);
  assert.equal(activateInkTool('crayon'), false);
  assert.equal(activateInkTool('eraser'), true);
  assert.equal(state.activeTool, 'ink-eraser');
  assert.equal(state.selectedObjectIds.size, 0, 'an ink tool clears the selection');
  // A stroke is hit only 3 px to the right of the pointer.
  const probes = [];
  const hit = (object, p) => {
    probes.push([object.id, p.x, p.y]);
    return p.x === 13 && p.y === 10;
  };
  const before = historyLength();
  assert.equal(eraseInkStrokeAt({ x: 10, y: 10 }, hit), high);
  assert.deepEqual(objects().map((o) => o.id), [low.id, locked.id, shape.id]);
  assert.equal(historyLength(), before + 1);
  assert.ok(!probes.some(([id]) => id === locked.id || id === shape.id), 'locked strokes and other objects are never hit');

  state.project.settings.protection.enabled = true;
  assert.equal(eraseInkStrokeAt({ x: 10, y: 10 }, () => true), null);
  assert.equal(objects().length, 3);
  assert.equal(activateInkTool('pen'), false);
  assert.equal(activateInkTool('select'), true);
  assert.equal(state.activeTool, 'select');
});

test('the ink colour takes hex colours only', () => {
  setInkColor('#ABC');
  assert.equal(state.inkColor, '#aabbcc');
  setInkColor('red');
  assert.equal(state.inkColor, '#aabbcc');
});
