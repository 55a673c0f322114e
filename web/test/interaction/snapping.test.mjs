// Snapping of canvas moves without a page: grid, guides and objects at two zoom levels, the
// switches, Alt and the Shift axis lock, the smart-guide labels, spacing labels and clamping.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  addNearestSpacingMeasurements, clampMovedPosition, computeSnappedMove, snapSwitches,
} from '../../lib/editor/interaction/snapping.js';

const box = (left, top, width, height) => ({ left, top, width, height, right: left + width, bottom: top + height });
const guide = (axis, position) => ({ axis, position });

// A moving box at (100, 100) 100 × 50, a vertical guide at 300 and an object from 500 to 800.
const MOVING = box(100, 100, 100, 50);
const OTHER = box(500, 400, 300, 40);
const switches = (editor = {}) => snapSwitches({ guides: { items: [guide('x', 300)] }, ...editor });

test('guide and object tolerances shrink with the zoom (7 and 6 screen px)', () => {
  // [zoom, dx, expected dx]: the box's right edge (200 + dx) against the guide at 300, or its left
  // edge (100 + dx) against the other object's left at 500.
  const cases = [
    [1, 93, 100], [1, 92, 92], [1, 107, 100], [1, 108, 108],
    [0.5, 86, 100], [0.5, 85, 85], [0.5, 114, 100], [0.5, 115, 115],
    [1, 394, 400], [1, 393, 393], [0.5, 388, 400], [0.5, 387, 387],
  ];
  for (const [zoom, dx, expected] of cases) {
    const result = computeSnappedMove(dx, 0, { bounds: MOVING, others: [OTHER], switches: switches(), zoom });
    assert.equal(result.dx, expected, `zoom ${zoom}, dx ${dx}`);
  }
});

test('snapping switched off, guide snapping off or Alt held moves freely', () => {
  const free = [
    [{ snapEnabled: false, snapToGrid: true, gridSize: 20 }, {}],
    [{ guides: { snap: false, items: [guide('x', 300)] }, snapToObjects: false }, {}],
    [{}, { altKey: true }],
  ];
  for (const [editor, keys] of free) {
    const result = computeSnappedMove(97, 3, { bounds: MOVING, others: [OTHER], switches: switches(editor), zoom: 1, ...keys });
    assert.deepEqual([result.dx, result.dy, result.guides.labels.length], [97, 3, 0], JSON.stringify({ editor, keys }));
  }
});

test('the grid rounds the moved top-left corner', () => {
  const result = computeSnappedMove(13, 27, {
    bounds: box(101, 99, 50, 50), switches: snapSwitches({ snapToGrid: true, gridSize: 20, snapToObjects: false }), zoom: 1,
  });
  assert.deepEqual([101 + result.dx, 99 + result.dy], [120, 120]);
});

test('Shift keeps the larger component and never snaps the locked axis', () => {
  // Mostly right, with an object whose top lies 3 px below the moving box's top: no vertical snap.
  const near = box(400, 103, 50, 50);
  const result = computeSnappedMove(40, 12, { bounds: MOVING, others: [near], switches: snapSwitches({}), zoom: 1, shiftKey: true });
  assert.equal(result.dy, 0);
  assert.equal(result.locked, 'y');
  assert.deepEqual(result.guides.y, []);
  const equal = computeSnappedMove(-20, 20, { bounds: MOVING, switches: snapSwitches({ snapToObjects: false }), zoom: 1, shiftKey: true });
  assert.deepEqual([equal.dx, equal.dy], [-20, 0], 'equal components keep the horizontal one');
});

test('object snaps draw a guide with the edge name, or Aligned between different kinds', () => {
  const sameKind = computeSnappedMove(398, 0, { bounds: MOVING, others: [OTHER], switches: snapSwitches({}), zoom: 1 });
  assert.deepEqual(sameKind.guides.x, [500]);
  const label = sameKind.guides.labels.find((l) => l.kind === 'align-x');
  assert.equal(label.text, 'Left');
  assert.equal(label.cross, 100 - 8, 'the label sits 8 screen px before the moving box');
  // The box's centre (150 + dx) meets the other object's right edge (800).
  const mixed = computeSnappedMove(648, 0, { bounds: MOVING, others: [OTHER], switches: snapSwitches({}), zoom: 2 });
  assert.equal(mixed.dx, 650);
  assert.equal(mixed.guides.labels.find((l) => l.kind === 'align-x').text, 'Aligned');
  assert.equal(mixed.guides.labels.find((l) => l.kind === 'align-x').cross, 100 - 4);
  const texts = computeSnappedMove(398, 0, { bounds: MOVING, others: [OTHER], switches: snapSwitches({}), zoom: 1, texts: (k) => `[${k}]` });
  assert.equal(texts.guides.labels[0].text, '[snapLeft]');
});

test('spacing labels measure the nearest neighbour on each axis within reach', () => {
  const moved = box(200, 200, 100, 100);
  const labels = addNearestSpacingMeasurements(moved, [
    box(40, 250, 50, 20), // left, 110 px away, overlaps vertically
    box(320, 180, 40, 40), // right, 20 px away: the nearest horizontally
    box(220, 330, 30, 30), // below, 30 px away
    box(900, 900, 10, 10), // overlaps neither
  ], { zoom: 1, format: (gap) => `${gap} px` });
  assert.deepEqual(labels.map((l) => [l.kind, l.a, l.b, l.text]), [['distance-x', 300, 320, '20 px'], ['distance-y', 300, 330, '30 px']]);
  assert.equal(labels[0].cross, (200 + 220) / 2, 'at the middle of the overlap');
});

test('the spacing reach follows the zoom and touching boxes get no label', () => {
  const moved = box(0, 0, 100, 100);
  const at = (gap, zoom) => addNearestSpacingMeasurements(moved, [box(100 + gap, 0, 10, 10)], { zoom }).length;
  assert.equal(at(219, 1), 1);
  assert.equal(at(221, 1), 0);
  assert.equal(at(81, 4), 0, 'reach is at least 80 px');
  assert.equal(at(79, 4), 1);
  assert.equal(at(0.4, 1), 0, 'a gap of 0.5 px or less is not labelled');
});

test('a dragged object keeps 10 px on the page, or stays inside the bleed', () => {
  const page = { width: 800, height: 450 };
  assert.deepEqual(clampMovedPosition(-5000, 9000, 100, 50, page), { x: -90, y: 440 });
  assert.deepEqual(clampMovedPosition(5000, -5000, 100, 50, page), { x: 790, y: -40 });
  assert.deepEqual(clampMovedPosition(120, 80, 100, 50, page), { x: 120, y: 80 });
  const bleed = { top: 11.34, right: 11.34, bottom: 11.34, left: 11.34 };
  assert.deepEqual(clampMovedPosition(-500, -500, 100, 50, page, bleed), { x: -11.34, y: -11.34 });
  assert.deepEqual(clampMovedPosition(900, 900, 100, 50, page, bleed), { x: 711.34, y: 411.34 });
});
