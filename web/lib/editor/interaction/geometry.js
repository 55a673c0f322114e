// Resize, rotate, crop, line-end and gradient arithmetic of canvas drags. Pure functions over plain
// boxes in document pixels; the pointer layer feeds them the offsets of a drag from its start.
import {
  aspectLockedObjectResize, localPointerDelta, resizeObjectBounds, rotationDelta,
} from '../../graphics/bounds.js';
import { lineGeometryFromPoints } from '../../graphics/draw.js';
import { finiteNumber, roundTo } from '../../model/util.js';
import { closestSnap } from './snapping.js';

export const MIN_RESIZE = 20;
export const MIN_LINE_LENGTH = 10;
export const FORMULA_FONT_MIN = 10;
export const FORMULA_FONT_MAX = 200;

const RAD = Math.PI / 180;
const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;
const isCorner = (handle) => typeof handle === 'string' && handle.length === 2;

function initialBox(initial) {
  return {
    x: num(initial.x), y: num(initial.y),
    width: Math.max(1, num(initial.width, 1)), height: Math.max(1, num(initial.height, 1)),
    rotation: num(initial.rotation),
  };
}

// Side and corner handles along the page axes: right and bottom grow, left and top keep the
// opposite edge in place; never smaller than the minimum.
export function plainResize(initial, handle, dx, dy, min = MIN_RESIZE) {
  const b = initialBox(initial);
  let { x, y, width, height } = b;
  if (handle.includes('e')) width = Math.max(min, b.width + dx);
  if (handle.includes('s')) height = Math.max(min, b.height + dy);
  if (handle.includes('w')) { width = Math.max(min, b.width - dx); x = b.x + b.width - width; }
  if (handle.includes('n')) { height = Math.max(min, b.height - dy); y = b.y + b.height - height; }
  return { x, y, width, height };
}

// x, y, width and height rounded to the grid, sizes at least the minimum.
export function roundBoxToGrid(result, gridSize, min = MIN_RESIZE) {
  const g = Math.max(1, num(gridSize, 20));
  const r = (value) => Math.round(value / g) * g;
  return { ...result, x: r(result.x), y: r(result.y), width: Math.max(min, r(result.width)), height: Math.max(min, r(result.height)) };
}

// Each dragged edge pulled onto the closest guide of its axis within the tolerance (the opposite
// edge stays); `guides` are [{axis, position}].
export function snapResizeEdgesToGuides(result, handle, guides, tolerance, min = MIN_RESIZE) {
  const out = { ...result };
  const vertical = (guides || []).filter((g) => g.axis === 'x').map((g) => num(g.position));
  const horizontal = (guides || []).filter((g) => g.axis === 'y').map((g) => num(g.position));
  if (handle.includes('e')) {
    const hit = closestSnap(out.x + out.width, vertical, tolerance);
    if (hit) out.width = Math.max(min, hit.target - out.x);
  }
  if (handle.includes('w')) {
    const right = out.x + out.width;
    const hit = closestSnap(out.x, vertical, tolerance);
    if (hit && right - hit.target >= min) { out.x = hit.target; out.width = right - hit.target; }
  }
  if (handle.includes('s')) {
    const hit = closestSnap(out.y + out.height, horizontal, tolerance);
    if (hit) out.height = Math.max(min, hit.target - out.y);
  }
  if (handle.includes('n')) {
    const bottom = out.y + out.height;
    const hit = closestSnap(out.y, horizontal, tolerance);
    if (hit && bottom - hit.target >= min) { out.y = hit.target; out.height = bottom - hit.target; }
  }
  return out;
}

// Corner resize with a locked aspect ratio in the object's rotated frame; the opposite corner stays.
export function aspectLockedResize(initial, handle, dx, dy, minSize = MIN_RESIZE) {
  const b = initialBox(initial);
  return aspectLockedObjectResize(b, handle, dx, dy, minSize);
}

// Shapes: the graphics library's resize in the object's own axes (the pointer offset turned into
// the object's frame).
export function shapeResize(initial, handle, dx, dy, { lockAspect = false, min = MIN_RESIZE } = {}) {
  const b = initialBox(initial);
  const r = resizeObjectBounds({ x: b.x, y: b.y, width: b.width, height: b.height }, handle, dx, dy, {
    rotation: b.rotation, lockAspect, minWidth: min, minHeight: min,
  });
  return { x: r.left, y: r.top, width: r.width, height: r.height };
}

// Formulas keep their aspect ratio: a side handle changes one side and centres the other, a corner
// resizes with the locked ratio; the font size follows the width.
export function formulaResize(initial, handle, dx, dy, min = MIN_RESIZE) {
  const b = initialBox(initial);
  const ratio = b.width / b.height;
  let result;
  if (isCorner(handle)) {
    result = aspectLockedObjectResize(b, handle, dx, dy, min);
  } else if (handle === 'e' || handle === 'w') {
    const width = Math.max(min, b.width + (handle === 'e' ? dx : -dx));
    const height = width / ratio;
    result = {
      x: handle === 'e' ? b.x : b.x + b.width - width,
      y: b.y + (b.height - height) / 2,
      width,
      height,
    };
  } else {
    const height = Math.max(min, b.height + (handle === 's' ? dy : -dy));
    const width = height * ratio;
    result = {
      x: b.x + (b.width - width) / 2,
      y: handle === 's' ? b.y : b.y + b.height - height,
      width,
      height,
    };
  }
  const factor = Math.max(0.05, result.width / b.width);
  const fontSize = Math.min(FORMULA_FONT_MAX, Math.max(FORMULA_FONT_MIN, num(initial.fontSize, 40) * factor));
  return { ...result, factor, fontSize };
}

// The rotation of a drag seen from the centre, added to the initial rotation (Shift: steps of 15°).
export function rotationFromDrag(center, start, current, initialRotation, shiftKey = false) {
  return rotationDelta(center, start, current, initialRotation, { snap: Boolean(shiftKey), snapStep: 15 });
}

// A line's two ends from its centre, length (width) and rotation.
export function lineEndpoints(position, object) {
  const width = Math.max(1, num(object.width, 1));
  const height = Math.max(1, num(object.height, 1));
  const cx = num(position.x) + width / 2;
  const cy = num(position.y) + height / 2;
  const a = num(object.rotation) * RAD;
  const hx = (Math.cos(a) * width) / 2;
  const hy = (Math.sin(a) * width) / 2;
  return { start: { x: cx - hx, y: cy - hy }, end: { x: cx + hx, y: cy + hy } };
}

// A line rebuilt between two ends: length at least 10, rotation the direction, centred, thickness kept.
export function lineBoxFromEndpoints(start, end, thickness) {
  const g = lineGeometryFromPoints(start, end, { lineWidth: Math.max(1, num(thickness, 3)), minLength: MIN_LINE_LENGTH });
  return { x: g.left, y: g.top, width: g.length, height: Math.max(1, num(thickness, 3)), rotation: roundTo(g.rotation, 4) };
}

// One step of a crop-edge drag: the frame shrinks or grows on the dragged side (never below 20 × 20)
// in its own rotated frame, and the picture inside stays where it is on the page.
export function cropEdgeDrag(initial, edge, dx, dy, min = MIN_RESIZE) {
  const b = initialBox(initial);
  const local = localPointerDelta(dx, dy, b.rotation);
  const a = b.rotation * RAD;
  const xAxis = { x: Math.cos(a), y: Math.sin(a) };
  const yAxis = { x: -Math.sin(a), y: Math.cos(a) };
  let { width, height } = b;
  let cx = b.x + b.width / 2;
  let cy = b.y + b.height / 2;
  let cropImageX = num(initial.cropImageX);
  let cropImageY = num(initial.cropImageY);
  let d = 0;
  if (edge === 'left') {
    d = Math.min(b.width - min, local.dx);
    width = b.width - d;
    cx += (xAxis.x * d) / 2;
    cy += (xAxis.y * d) / 2;
    cropImageX -= d;
  } else if (edge === 'right') {
    d = Math.max(min - b.width, local.dx);
    width = b.width + d;
    cx += (xAxis.x * d) / 2;
    cy += (xAxis.y * d) / 2;
  } else if (edge === 'top') {
    d = Math.min(b.height - min, local.dy);
    height = b.height - d;
    cx += (yAxis.x * d) / 2;
    cy += (yAxis.y * d) / 2;
    cropImageY -= d;
  } else if (edge === 'bottom') {
    d = Math.max(min - b.height, local.dy);
    height = b.height + d;
    cx += (yAxis.x * d) / 2;
    cy += (yAxis.y * d) / 2;
  }
  return {
    x: cx - width / 2, y: cy - height / 2, width, height, cropImageX, cropImageY, step: d,
  };
}

// A page point in the object's own frame (rotation and flips undone): pixels from its top-left and
// percent of its size.
export function pointInObjectFrame(point, position, object) {
  const width = Math.max(1, num(object.width, 1));
  const height = Math.max(1, num(object.height, 1));
  const cx = num(position.x) + width / 2;
  const cy = num(position.y) + height / 2;
  const style = object.style && typeof object.style === 'object' ? object.style : {};
  const local = localPointerDelta(num(point.x) - cx, num(point.y) - cy, num(object.rotation));
  const lx = style.flipX === true ? -local.dx : local.dx;
  const ly = style.flipY === true ? -local.dy : local.dy;
  const x = lx + width / 2;
  const y = ly + height / 2;
  return { x, y, px: (x / width) * 100, py: (y / height) * 100, width, height };
}

// The compass angle from one point to another: 0° up, clockwise, 0..360.
export function compassAngle(from, to) {
  const angle = Math.atan2(num(to.x) - num(from.x), -(num(to.y) - num(from.y))) / RAD;
  return ((angle % 360) + 360) % 360;
}

const clampTo = (value, min, max) => Math.min(max, Math.max(min, value));

// The style changes of a gradient handle dragged to a page point.
//   handle   center, radius-x, radius-y (radial), center, angle (diamond), start, end (linear)
//   geometry {center, rx, ry, shape} of the radial gradient (object pixels) where needed
export function gradientHandlePatch(object, handle, point, position, type) {
  const p = pointInObjectFrame(point, position, object);
  const style = object.style && typeof object.style === 'object' ? object.style : {};
  const cxPercent = clampTo(num(style.gradientCenterX, 50), 0, 100);
  const cyPercent = clampTo(num(style.gradientCenterY, 50), 0, 100);
  const centre = { x: (cxPercent / 100) * p.width, y: (cyPercent / 100) * p.height };
  if (handle === 'center' && (type === 'radial' || type === 'diamond')) {
    return { gradientCenterX: roundTo(clampTo(p.px, 0, 100), 2), gradientCenterY: roundTo(clampTo(p.py, 0, 100), 2) };
  }
  if (type === 'radial' && handle === 'radius-x') {
    if (style.gradientShape === 'ellipse') {
      return { gradientCustomSize: true, gradientRadiusX: roundTo(clampTo(Math.abs(p.px - cxPercent), 2, 300), 2) };
    }
    const radius = roundTo(clampTo((Math.hypot(p.x - centre.x, p.y - centre.y) / Math.min(p.width, p.height)) * 100, 2, 300), 2);
    return { gradientCustomSize: true, gradientRadiusX: radius, gradientRadiusY: radius };
  }
  if (type === 'radial' && handle === 'radius-y') {
    return { gradientCustomSize: true, gradientRadiusY: roundTo(clampTo(Math.abs(p.py - cyPercent), 2, 300), 2) };
  }
  if (type === 'diamond' && handle === 'angle') {
    if (Math.hypot(p.x - centre.x, p.y - centre.y) <= 0.1) return {};
    return { gradientAngle: roundTo(compassAngle(centre, p), 2) };
  }
  if (handle === 'start' || handle === 'end') {
    const middle = { x: p.width / 2, y: p.height / 2 };
    const angle = compassAngle(middle, p);
    return { gradientAngle: roundTo(handle === 'start' ? (angle + 180) % 360 : angle, 2) };
  }
  return {};
}

// The offset of a dragged inner stop: its distance from the centre over the x radius (radial) or its
// projection onto the start–end line, kept 1 % inside its neighbours, rounded to 2 decimals.
export function gradientStopOffset(localPoint, type, geometry, previous, next) {
  let offset;
  if (type === 'radial') {
    offset = (Math.hypot(localPoint.x - geometry.center.x, localPoint.y - geometry.center.y) / Math.max(0.0001, geometry.rx)) * 100;
  } else {
    const vx = geometry.end.x - geometry.start.x;
    const vy = geometry.end.y - geometry.start.y;
    const length = vx * vx + vy * vy;
    offset = length > 0 ? (((localPoint.x - geometry.start.x) * vx + (localPoint.y - geometry.start.y) * vy) / length) * 100 : 0;
  }
  return roundTo(clampTo(offset, num(previous) + 1, num(next, 100) - 1), 2);
}
