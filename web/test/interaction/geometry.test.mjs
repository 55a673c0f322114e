// Resize, rotate, crop, line-end and gradient arithmetic of canvas drags without a page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  aspectLockedResize, cropEdgeDrag, formulaResize, gradientHandlePatch, gradientStopOffset, lineBoxFromEndpoints,
  lineEndpoints, plainResize, rotationFromDrag, roundBoxToGrid, shapeResize, snapResizeEdgesToGuides,
} from '../../lib/editor/interaction/geometry.js';

const close = (actual, expected, message) => assert.ok(Math.abs(actual - expected) < 1e-6, `${message}: ${actual} ≠ ${expected}`);

test('formula resizing keeps the ratio and scales the font size, clamped to 10..200', () => {
  const initial = { x: 100, y: 100, width: 200, height: 100, fontSize: 40 };
  const right = formulaResize(initial, 'e', 100, 37);
  assert.deepEqual([right.x, right.width, right.height, right.y, right.fontSize], [100, 300, 150, 75, 60]);
  assert.equal(formulaResize(initial, 'e', 2800, 0).fontSize, 200);
  assert.equal(formulaResize(initial, 'w', 180, 0).fontSize, 10, 'the minimum width of 20 gives 4, clamped to 10');
  const top = formulaResize(initial, 'n', 0, -50);
  assert.deepEqual([top.height, top.width, top.y, top.x], [150, 300, 50, 50], 'top changes the height and centres the width');
  const corner = formulaResize(initial, 'se', 100, 0);
  close(corner.width / corner.height, 2, 'a corner keeps the ratio');
});

test('plain resizing along the page axes, minimum 20, grid and guides', () => {
  const initial = { x: 100, y: 100, width: 200, height: 100 };
  assert.deepEqual(plainResize(initial, 'se', 30, -10), { x: 100, y: 100, width: 230, height: 90 });
  assert.deepEqual(plainResize(initial, 'nw', 50, 20), { x: 150, y: 120, width: 150, height: 80 });
  assert.deepEqual(plainResize(initial, 'w', 400, 0), { x: 280, y: 100, width: 20, height: 100 }, 'the right edge stays');
  assert.deepEqual(roundBoxToGrid({ x: 103, y: 97, width: 212, height: 8 }, 20), { x: 100, y: 100, width: 220, height: 20 });
  const guides = [{ axis: 'x', position: 336 }, { axis: 'y', position: 55 }];
  assert.deepEqual(snapResizeEdgesToGuides({ x: 100, y: 60, width: 230, height: 90 }, 'ne', guides, 7), { x: 100, y: 55, width: 236, height: 95 });
  assert.deepEqual(snapResizeEdgesToGuides({ x: 100, y: 60, width: 230, height: 90 }, 'e', guides, 5), { x: 100, y: 60, width: 230, height: 90 });
});

test('aspect-locked and shape resizing work in the rotated frame', () => {
  const locked = aspectLockedResize({ x: 0, y: 0, width: 200, height: 100, rotation: 0 }, 'se', 100, 0);
  assert.deepEqual([locked.x, locked.y, locked.width, locked.height], [0, 0, 300, 150], 'the opposite corner stays');
  const rotated = shapeResize({ x: 0, y: 0, width: 200, height: 100, rotation: 90 }, 'e', 0, 50);
  close(rotated.width, 250, 'a pointer moving down grows a shape turned by 90° along its own x axis');
  const floor = aspectLockedResize({ x: 0, y: 0, width: 200, height: 100 }, 'se', -500, -500);
  close(floor.height, 20, 'never below 20 px');
});

test('rotation: one decimal without Shift, steps of 15° with it, always 0..360', () => {
  const centre = { x: 0, y: 0 };
  const start = { x: 100, y: 0 };
  assert.equal(rotationFromDrag(centre, start, { x: 100, y: 57 }, 0, false), 29.7);
  assert.equal(rotationFromDrag(centre, start, { x: 100, y: 57 }, 0, true), 30);
  assert.equal(rotationFromDrag(centre, start, { x: 100, y: 5 }, 0, true), 0);
  assert.equal(rotationFromDrag(centre, start, { x: 100, y: -57 }, 10, false), 340.3);
});

test('cropping an edge moves the frame, keeps the picture in place and stops at 20 px', () => {
  const initial = { x: 100, y: 100, width: 300, height: 200, rotation: 0, cropImageX: 0, cropImageY: -10 };
  const left = cropEdgeDrag(initial, 'left', 50, 13);
  assert.deepEqual([left.x, left.width, left.cropImageX, left.y, left.height], [150, 250, -50, 100, 200]);
  assert.equal(left.x + left.cropImageX, initial.x + initial.cropImageX, 'the picture stays put on the page');
  const tiny = cropEdgeDrag(initial, 'right', -1000, 0);
  assert.deepEqual([tiny.x, tiny.width], [100, 20]);
  const top = cropEdgeDrag(initial, 'top', 0, 500);
  assert.deepEqual([top.height, top.y, top.cropImageY], [20, 280, -190]);
  const turned = cropEdgeDrag({ ...initial, rotation: 90 }, 'left', 0, 50);
  close(turned.width, 250, 'the pointer offset is taken in the frame');
  close(turned.y + turned.height / 2, 200 + 25, 'the centre moves half the step along the frame\'s x axis');
});

test('line ends: rebuilt between two points, at least 10 px, thickness kept', () => {
  const ends = lineEndpoints({ x: 100, y: 100 }, { width: 200, height: 4, rotation: 0 });
  assert.deepEqual(ends, { start: { x: 100, y: 102 }, end: { x: 300, y: 102 } });
  const box = lineBoxFromEndpoints({ x: 100, y: 100 }, { x: 100, y: 300 }, 4);
  assert.deepEqual([box.width, box.height, box.rotation, box.x, box.y], [200, 4, 90, 0, 198]);
  const again = lineEndpoints({ x: box.x, y: box.y }, box);
  close(again.end.y, 300, 'the dragged end is where the pointer left it');
  assert.equal(lineBoxFromEndpoints({ x: 0, y: 0 }, { x: 2, y: 0 }, 3).width, 10);
});

test('gradient handles and stops', () => {
  const object = { width: 200, height: 100, rotation: 0, style: { gradientShape: 'ellipse', gradientCenterX: 50, gradientCenterY: 50 } };
  const at = { x: 0, y: 0 };
  assert.deepEqual(gradientHandlePatch(object, 'center', { x: 150, y: 25 }, at, 'radial'), { gradientCenterX: 75, gradientCenterY: 25 });
  assert.deepEqual(gradientHandlePatch(object, 'radius-x', { x: 180, y: 50 }, at, 'radial'), { gradientCustomSize: true, gradientRadiusX: 40 });
  const circle = gradientHandlePatch({ ...object, style: {} }, 'radius-x', { x: 100, y: 0 }, at, 'radial');
  assert.deepEqual(circle, { gradientCustomSize: true, gradientRadiusX: 50, gradientRadiusY: 50 });
  assert.deepEqual(gradientHandlePatch(object, 'end', { x: 100, y: 100 }, at, 'linear'), { gradientAngle: 180 });
  assert.deepEqual(gradientHandlePatch(object, 'start', { x: 100, y: 100 }, at, 'linear'), { gradientAngle: 0 });
  assert.deepEqual(gradientHandlePatch(object, 'angle', { x: 100, y: 50 }, at, 'diamond'), {}, 'no angle at the centre');
  const flipped = gradientHandlePatch({ ...object, style: { flipX: true } }, 'center', { x: 150, y: 25 }, at, 'radial');
  assert.equal(flipped.gradientCenterX, 25, 'flips are undone');
  const line = { start: { x: 0, y: 0 }, end: { x: 100, y: 0 } };
  assert.equal(gradientStopOffset({ x: 90, y: 5 }, 'linear', line, 20, 60), 59);
  assert.equal(gradientStopOffset({ x: 5, y: 5 }, 'linear', line, 20, 60), 21);
  assert.equal(gradientStopOffset({ x: 33.333, y: 0 }, 'linear', line, 0, 100), 33.33);
  assert.equal(gradientStopOffset({ x: 130, y: 50 }, 'radial', { center: { x: 100, y: 50 }, rx: 60 }, 0, 100), 50);
});
