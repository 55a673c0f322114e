// Snapping arithmetic of canvas drags, free of the page: the Shift axis lock, the grid, the project
// guides, the edges and centres of the other objects with their smart-guide lines and labels, the
// spacing labels to the nearest neighbours, and the clamping of a moved object to the page or bleed.
// Every length is in document pixels; tolerances shrink with the zoom so that they stay the same
// on screen.
import { finiteNumber } from '../../model/util.js';

export const GUIDE_SNAP_SCREEN_PX = 7;
export const OBJECT_SNAP_SCREEN_PX = 6;
export const SNAP_LABEL_SCREEN_PX = 8;
export const PAGE_KEEP_VISIBLE_PX = 10;

const X_KINDS = ['left', 'center', 'right'];
const Y_KINDS = ['top', 'middle', 'bottom'];
const LABEL_KEYS = {
  left: 'snapLeft', center: 'snapCenter', right: 'snapRight', top: 'snapTop', middle: 'snapMiddle', bottom: 'snapBottom',
};
const ENGLISH = {
  snapLeft: 'Left', snapCenter: 'Center', snapRight: 'Right', snapTop: 'Top', snapMiddle: 'Middle', snapBottom: 'Bottom',
  aligned: 'Aligned',
};

const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;
const zoomOf = (zoom) => Math.max(0.01, num(zoom, 1));

export const guideTolerance = (zoom) => GUIDE_SNAP_SCREEN_PX / zoomOf(zoom);
export const objectTolerance = (zoom) => OBJECT_SNAP_SCREEN_PX / zoomOf(zoom);
export const spacingReach = (zoom) => Math.max(80, 220 / Math.max(0.25, num(zoom, 1)));

// The switches of the document's editor block: snapping as a whole, grid, guides, objects.
export function snapSwitches(editor) {
  const e = editor && typeof editor === 'object' ? editor : {};
  const guides = e.guides && typeof e.guides === 'object' ? e.guides : {};
  const enabled = e.snapEnabled !== false;
  return {
    enabled,
    grid: enabled && e.snapToGrid === true,
    gridSize: Math.max(1, num(e.gridSize, 20)),
    guides: enabled && guides.snap !== false,
    objects: enabled && e.snapToObjects !== false,
    guideItems: Array.isArray(guides.items) ? guides.items.filter((g) => g && (g.axis === 'x' || g.axis === 'y')) : [],
  };
}

// The nearest target within the tolerance: {target, distance, delta} (delta moves value onto it).
export function closestSnap(value, targets, tolerance) {
  let best = null;
  for (const raw of targets || []) {
    const target = typeof raw === 'number' ? raw : num(raw && raw.value, NaN);
    if (!Number.isFinite(target)) continue;
    const distance = Math.abs(target - value);
    if (distance > tolerance) continue;
    if (!best || distance < best.distance) best = { target, distance, delta: target - value, entry: raw };
  }
  return best;
}

// The single pair (moving value, target) with the smallest distance within the tolerance.
// values and targets are [{kind, value}]; answers {value, target, delta, distance} or null.
export function bestObjectSnap(values, targets, tolerance) {
  let best = null;
  for (const value of values || []) {
    for (const target of targets || []) {
      const distance = Math.abs(target.value - value.value);
      if (distance > tolerance) continue;
      if (!best || distance < best.distance) best = { value, target, delta: target.value - value.value, distance };
    }
  }
  return best;
}

// Shift keeps only the larger of the two components (equal ones: the horizontal); `locked` names
// the axis that was zeroed.
export function shiftAxisConstraint(dx, dy, event) {
  if (!event || !event.shiftKey) return { dx, dy, locked: null };
  if (Math.abs(dx) >= Math.abs(dy)) return { dx, dy: 0, locked: 'y' };
  return { dx: 0, dy, locked: 'x' };
}

const xValues = (b) => [{ kind: 'left', value: b.left }, { kind: 'center', value: b.left + b.width / 2 }, { kind: 'right', value: b.left + b.width }];
const yValues = (b) => [{ kind: 'top', value: b.top }, { kind: 'middle', value: b.top + b.height / 2 }, { kind: 'bottom', value: b.top + b.height }];

function box(b) {
  const left = num(b.left);
  const top = num(b.top);
  const width = Math.max(0, num(b.width, num(b.right) - left));
  const height = Math.max(0, num(b.height, num(b.bottom) - top));
  return { left, top, width, height, right: left + width, bottom: top + height };
}

const moved = (b, dx, dy) => box({ left: b.left + dx, top: b.top + dy, width: b.width, height: b.height });

function labelText(texts, key) {
  const value = typeof texts === 'function' ? texts(key) : undefined;
  return typeof value === 'string' && value ? value : ENGLISH[key];
}

// Distance labels to the nearest other object on each axis: among those overlapping the box across
// the axis, the one with the smallest gap (entirely on one side), within the reach, gap over 0.5 px.
export function addNearestSpacingMeasurements(bounds, others, { zoom = 1, format = (gap) => `${Math.round(gap)} px` } = {}) {
  const b = box(bounds);
  const reach = spacingReach(zoom);
  const labels = [];
  let horizontal = null;
  let vertical = null;
  for (const raw of others || []) {
    if (!raw) continue;
    const o = box(raw);
    if (o.top < b.bottom && o.bottom > b.top) {
      let gap = null;
      let pair = null;
      if (o.right <= b.left) { gap = b.left - o.right; pair = [o.right, b.left]; }
      else if (o.left >= b.right) { gap = o.left - b.right; pair = [b.right, o.left]; }
      if (gap !== null && (!horizontal || gap < horizontal.gap)) {
        horizontal = { gap, pair, cross: (Math.max(o.top, b.top) + Math.min(o.bottom, b.bottom)) / 2 };
      }
    }
    if (o.left < b.right && o.right > b.left) {
      let gap = null;
      let pair = null;
      if (o.bottom <= b.top) { gap = b.top - o.bottom; pair = [o.bottom, b.top]; }
      else if (o.top >= b.bottom) { gap = o.top - b.bottom; pair = [b.bottom, o.top]; }
      if (gap !== null && (!vertical || gap < vertical.gap)) {
        vertical = { gap, pair, cross: (Math.max(o.left, b.left) + Math.min(o.right, b.right)) / 2 };
      }
    }
  }
  if (horizontal && horizontal.gap <= reach && horizontal.gap > 0.5) {
    labels.push({ kind: 'distance-x', a: horizontal.pair[0], b: horizontal.pair[1], cross: horizontal.cross, text: format(horizontal.gap) });
  }
  if (vertical && vertical.gap <= reach && vertical.gap > 0.5) {
    labels.push({ kind: 'distance-y', a: vertical.pair[0], b: vertical.pair[1], cross: vertical.cross, text: format(vertical.gap) });
  }
  return labels;
}

// The offset of a move after Shift, grid, guides and objects, with the smart guides to draw.
//   bounds   visual bounds of the moving objects at the start
//   others   visual bounds of the visible, unselected objects of the scope
//   switches snapSwitches(editor); alt disables every snap for this drag
export function computeSnappedMove(dx0, dy0, {
  bounds, others = [], switches = snapSwitches({}), zoom = 1, shiftKey = false, altKey = false, texts, format,
} = {}) {
  const { dx: sx, dy: sy, locked } = shiftAxisConstraint(dx0, dy0, { shiftKey });
  let dx = sx;
  let dy = sy;
  const guides = { x: [], y: [], labels: [] };
  if (!bounds) return { dx, dy, guides, locked };
  const b = box(bounds);
  const canX = locked !== 'x';
  const canY = locked !== 'y';
  const snapping = switches.enabled && !altKey;
  if (snapping && switches.grid) {
    const g = switches.gridSize;
    if (canX) dx = Math.round((b.left + dx) / g) * g - b.left;
    if (canY) dy = Math.round((b.top + dy) / g) * g - b.top;
  }
  if (snapping && switches.guides) {
    const tolerance = guideTolerance(zoom);
    const now = moved(b, dx, dy);
    const vertical = switches.guideItems.filter((g) => g.axis === 'x').map((g) => num(g.position));
    const horizontal = switches.guideItems.filter((g) => g.axis === 'y').map((g) => num(g.position));
    if (canX) {
      const hit = bestObjectSnap(xValues(now), vertical.map((value) => ({ value })), tolerance);
      if (hit) dx += hit.delta;
    }
    if (canY) {
      const hit = bestObjectSnap(yValues(now), horizontal.map((value) => ({ value })), tolerance);
      if (hit) dy += hit.delta;
    }
  }
  if (snapping && switches.objects) {
    const tolerance = objectTolerance(zoom);
    const xTargets = [];
    const yTargets = [];
    for (const raw of others) {
      if (!raw) continue;
      const o = box(raw);
      xTargets.push(...xValues(o));
      yTargets.push(...yValues(o));
    }
    const label = SNAP_LABEL_SCREEN_PX / zoomOf(zoom);
    if (canX) {
      const now = moved(b, dx, dy);
      const hit = bestObjectSnap(xValues(now), xTargets, tolerance);
      if (hit) {
        dx += hit.delta;
        guides.x.push(hit.target.value);
        const key = hit.value.kind === hit.target.kind ? LABEL_KEYS[hit.value.kind] : 'aligned';
        guides.labels.push({ kind: 'align-x', position: hit.target.value, cross: b.top + dy - label, text: labelText(texts, key) });
      }
    }
    if (canY) {
      const now = moved(b, dx, dy);
      const hit = bestObjectSnap(yValues(now), yTargets, tolerance);
      if (hit) {
        dy += hit.delta;
        guides.y.push(hit.target.value);
        const key = hit.value.kind === hit.target.kind ? LABEL_KEYS[hit.value.kind] : 'aligned';
        guides.labels.push({ kind: 'align-y', position: hit.target.value, cross: b.left + dx - label, text: labelText(texts, key) });
      }
    }
    guides.labels.push(...addNearestSpacingMeasurements(moved(b, dx, dy), others, { zoom, format }));
  }
  return { dx, dy, guides, locked };
}

// A moved object's position kept on the page: inside the bleed box when the document has a bleed,
// else with at least 10 px of it on the page.
export function clampMovedPosition(x, y, width, height, page, bleed = null) {
  const w = Math.max(0, num(width));
  const h = Math.max(0, num(height));
  const pw = num(page && page.width, 1280);
  const ph = num(page && page.height, 720);
  const hasBleed = bleed && (bleed.top > 0 || bleed.right > 0 || bleed.bottom > 0 || bleed.left > 0);
  const clamp = (value, min, max) => Math.min(Math.max(value, min), Math.max(min, max));
  if (hasBleed) {
    return {
      x: clamp(x, -num(bleed.left), pw + num(bleed.right) - w),
      y: clamp(y, -num(bleed.top), ph + num(bleed.bottom) - h),
    };
  }
  return {
    x: clamp(x, -w + PAGE_KEEP_VISIBLE_PX, pw - PAGE_KEEP_VISIBLE_PX),
    y: clamp(y, -h + PAGE_KEEP_VISIBLE_PX, ph - PAGE_KEEP_VISIBLE_PX),
  };
}

export { X_KINDS, Y_KINDS };
