// Bounds records, selection snapshots, resize and rotation arithmetic.
import { isObject, num, round } from './numbers.js';

const RAD = Math.PI / 180;

export function rect(left, top, width, height) {
  const l = num(left, 0);
  const t = num(top, 0);
  const w = Math.max(0, num(width, 0));
  const h = Math.max(0, num(height, 0));
  return { left: l, top: t, width: w, height: h, right: l + w, bottom: t + h, cx: l + w / 2, cy: t + h / 2 };
}

export function unionBounds(list) {
  const entries = (Array.isArray(list) ? list : []).filter(Boolean);
  if (!entries.length) return null;
  let left = Infinity; let top = Infinity; let right = -Infinity; let bottom = -Infinity;
  for (const b of entries) {
    const l = num(b.left, 0);
    const t = num(b.top, 0);
    const r = num(b.right, l + num(b.width, 0));
    const btm = num(b.bottom, t + num(b.height, 0));
    left = Math.min(left, l); top = Math.min(top, t);
    right = Math.max(right, r); bottom = Math.max(bottom, btm);
  }
  return rect(left, top, right - left, bottom - top);
}

function positionOf(object, getPosition) {
  const p = typeof getPosition === 'function' ? getPosition(object) : null;
  if (p && typeof p === 'object') return { x: num(p.x, 0), y: num(p.y, 0) };
  return { x: num(object && object.x, 0), y: num(object && object.y, 0) };
}

export function objectBounds(object, getPosition) {
  if (!object) return null;
  const p = positionOf(object, getPosition);
  return rect(p.x, p.y, num(object.width, 0), num(object.height, 0));
}

export function visualObjectBounds(object, getPosition) {
  const b = objectBounds(object, getPosition);
  if (!b) return null;
  const a = num(object.rotation, 0) * RAD;
  const cos = Math.abs(Math.cos(a));
  const sin = Math.abs(Math.sin(a));
  const w = b.width * cos + b.height * sin;
  const h = b.width * sin + b.height * cos;
  return rect(b.cx - w / 2, b.cy - h / 2, w, h);
}

export function selectionBounds(objects, options = {}) {
  const o = isObject(options) ? options : {};
  const list = (Array.isArray(objects) ? objects : []).filter(Boolean);
  return unionBounds(list.map((obj) => (o.visual ? visualObjectBounds(obj, o.getPosition) : objectBounds(obj, o.getPosition))));
}

export function selectionTransformSnapshot(objects, options = {}) {
  const o = isObject(options) ? options : {};
  return (Array.isArray(objects) ? objects : []).filter(Boolean).map((object) => {
    const p = positionOf(object, o.getPosition);
    const size = typeof o.getSize === 'function' ? o.getSize(object) : null;
    const rotation = typeof o.getRotation === 'function' ? o.getRotation(object) : object.rotation;
    return {
      object,
      x: p.x,
      y: p.y,
      width: Math.max(1, num(size ? size.width : object.width, 1)),
      height: Math.max(1, num(size ? size.height : object.height, 1)),
      rotation: num(rotation, 0),
      extra: typeof o.getExtra === 'function' ? o.getExtra(object) : undefined,
    };
  });
}

export function snapshotBounds(snapshot) {
  if (!Array.isArray(snapshot) || !snapshot.length) return null;
  return unionBounds(snapshot.map((e) => rect(e.x, e.y, e.width, e.height)));
}

function boxOf(b) {
  if (!b || typeof b !== 'object') return null;
  const left = num(b.left ?? b.x, 0);
  const top = num(b.top ?? b.y, 0);
  return { left, top, width: num(b.width, 0), height: num(b.height, 0) };
}

export function applySelectionTransformSnapshot(snapshot, source, target, options = {}) {
  const src = boxOf(source);
  const dst = boxOf(target);
  if (!Array.isArray(snapshot) || !src || !dst) return null;
  const o = isObject(options) ? options : {};
  const minWidth = num(o.minWidth, 1);
  const minHeight = num(o.minHeight, 1);
  const sx = src.width === 0 ? 1 : dst.width / src.width;
  const sy = src.height === 0 ? 1 : dst.height / src.height;
  for (const entry of snapshot) {
    const x = dst.left + (entry.x - src.left) * sx;
    const y = dst.top + (entry.y - src.top) * sy;
    const width = Math.max(minWidth, entry.width * sx);
    const height = Math.max(minHeight, entry.height * sy);
    if (typeof o.setSize === 'function') o.setSize(entry.object, width, height, entry);
    else if (entry.object) { entry.object.width = width; entry.object.height = height; }
    if (typeof o.setPosition === 'function') o.setPosition(entry.object, x, y, entry);
    else if (entry.object) { entry.object.x = x; entry.object.y = y; }
    if (typeof o.onScale === 'function') o.onScale(entry, { sx, sy, x, y, width, height });
  }
  return { sx, sy, bounds: rect(dst.left, dst.top, dst.width, dst.height) };
}

export function multiResizeBounds(handle, source, dx, dy, options = {}) {
  const o = isObject(options) ? options : {};
  const h = typeof handle === 'string' && handle ? handle : 'se';
  const src = boxOf(source) || { left: 0, top: 0, width: 0, height: 0 };
  const minWidth = num(o.minWidth, 20);
  const minHeight = num(o.minHeight, 20);
  const ddx = num(dx, 0);
  const ddy = num(dy, 0);
  let left = src.left; let top = src.top;
  let right = src.left + src.width; let bottom = src.top + src.height;
  const snapX = typeof o.snapX === 'function' ? o.snapX : null;
  const snapY = typeof o.snapY === 'function' ? o.snapY : null;
  if (h.includes('w')) { left = Math.min(right - minWidth, left + ddx); if (snapX) left = num(snapX(left, 'left'), left); }
  if (h.includes('e')) { right = Math.max(left + minWidth, right + ddx); if (snapX) right = num(snapX(right, 'right'), right); }
  if (h.includes('n')) { top = Math.min(bottom - minHeight, top + ddy); if (snapY) top = num(snapY(top, 'top'), top); }
  if (h.includes('s')) { bottom = Math.max(top + minHeight, bottom + ddy); if (snapY) bottom = num(snapY(bottom, 'bottom'), bottom); }
  let width = Math.max(minWidth, right - left);
  let height = Math.max(minHeight, bottom - top);
  const corner = h.length === 2;
  if (o.lockAspect && corner) {
    const ratio = Math.max(0.001, src.width) / Math.max(0.001, src.height);
    const cw = Math.abs(width / Math.max(0.001, src.width) - 1);
    const ch = Math.abs(height / Math.max(0.001, src.height) - 1);
    if (cw >= ch) height = Math.max(minHeight, width / ratio);
    else width = Math.max(minWidth, height * ratio);
    // The edges opposite the handle stay where they are.
    if (h.includes('w')) left = src.left + src.width - width;
    else left = src.left;
    if (h.includes('n')) top = src.top + src.height - height;
    else top = src.top;
  }
  return rect(left, top, width, height);
}

export function applySelectionRotationSnapshot(snapshot, source, delta, options = {}) {
  const o = isObject(options) ? options : {};
  const src = boxOf(source);
  const d = num(delta, 0);
  if (!Array.isArray(snapshot) || !src) return null;
  const c = { x: src.left + src.width / 2, y: src.top + src.height / 2 };
  const a = d * RAD;
  const cos = Math.cos(a);
  const sin = Math.sin(a);
  for (const entry of snapshot) {
    const ox = entry.x + entry.width / 2 - c.x;
    const oy = entry.y + entry.height / 2 - c.y;
    const ncx = c.x + (ox * cos - oy * sin);
    const ncy = c.y + (ox * sin + oy * cos);
    const x = ncx - entry.width / 2;
    const y = ncy - entry.height / 2;
    const rotation = num(entry.rotation, 0) + d;
    if (typeof o.setPosition === 'function') o.setPosition(entry.object, x, y, entry);
    else if (entry.object) { entry.object.x = x; entry.object.y = y; }
    if (typeof o.setRotation === 'function') o.setRotation(entry.object, rotation, entry);
    else if (entry.object) entry.object.rotation = rotation;
  }
  return { delta: d };
}

export function localPointerDelta(dx, dy, rotation) {
  const a = num(rotation, 0) * RAD;
  const x = num(dx, 0);
  const y = num(dy, 0);
  return { dx: x * Math.cos(a) + y * Math.sin(a), dy: -x * Math.sin(a) + y * Math.cos(a) };
}

export function resizeBounds(initial, handle = 'se', dx = 0, dy = 0, options = {}) {
  const o = isObject(options) ? options : {};
  const init = isObject(initial) ? initial : {};
  const h = typeof handle === 'string' && handle ? handle : 'se';
  const minWidth = num(o.minWidth, 10);
  const minHeight = num(o.minHeight, 10);
  const left = num(init.left ?? init.x, 0);
  const top = num(init.top ?? init.y, 0);
  const w = Math.max(minWidth, num(init.width, minWidth));
  const hgt = Math.max(minHeight, num(init.height, minHeight));
  const ddx = num(dx, 0);
  const ddy = num(dy, 0);
  const right = left + w;
  const bottom = top + hgt;
  if (o.lockAspect && h.length === 2) {
    const ratio = w / hgt;
    const sx = (w + (h.includes('e') ? ddx : -ddx)) / w;
    const sy = (hgt + (h.includes('s') ? ddy : -ddy)) / hgt;
    const scale = Math.abs(sx - 1) >= Math.abs(sy - 1) ? sx : sy;
    let width = Math.max(minWidth, w * scale);
    const height = Math.max(minHeight, width / ratio);
    if (height === minHeight && width / ratio < minHeight) width = Math.max(minWidth, height * ratio);
    const nl = h.includes('w') ? right - width : left;
    const nt = h.includes('n') ? bottom - height : top;
    return rect(nl, nt, width, height);
  }
  let nl = left; let nt = top; let width = w; let height = hgt;
  if (h.includes('e')) width = Math.max(minWidth, w + ddx);
  if (h.includes('s')) height = Math.max(minHeight, hgt + ddy);
  if (h.includes('w')) { width = Math.max(minWidth, w - ddx); nl = right - width; }
  if (h.includes('n')) { height = Math.max(minHeight, hgt - ddy); nt = bottom - height; }
  return rect(nl, nt, width, height);
}

export function resizeObjectBounds(initial, handle, dx, dy, options = {}) {
  const o = isObject(options) ? options : {};
  const local = localPointerDelta(dx, dy, o.rotation);
  return resizeBounds(initial, handle, local.dx, local.dy, {
    lockAspect: o.lockAspect, minWidth: o.minWidth ?? 10, minHeight: o.minHeight ?? 10,
  });
}

export function aspectLockedObjectResize(initial, handle, dx, dy, minSize = 20) {
  const init = isObject(initial) ? initial : {};
  const h = typeof handle === 'string' && handle ? handle : 'se';
  const x = num(init.x ?? init.left, 0);
  const y = num(init.y ?? init.top, 0);
  const width = Math.max(1, num(init.width, 1));
  const height = Math.max(1, num(init.height, 1));
  const rotation = num(init.rotation, 0);
  const min = num(minSize, 20);
  const ratio = Math.max(0.01, width / Math.max(1, height));
  const local = localPointerDelta(dx, dy, rotation);
  const hasX = h.includes('e') || h.includes('w');
  const hasY = h.includes('n') || h.includes('s');
  const sx = hasX ? (width + (h.includes('e') ? local.dx : -local.dx)) / width : 1;
  const sy = hasY ? (height + (h.includes('s') ? local.dy : -local.dy)) / height : 1;
  let scale = Math.abs(sx - 1) >= Math.abs(sy - 1) ? sx : sy;
  scale = Math.max(scale, Math.max(min / width, min / height));
  const nw = width * scale;
  const nh = nw / ratio;
  const dw = nw - width;
  const dh = nh - height;
  const lx = (h.includes('e') ? 1 : -1) * (dw / 2);
  const ly = (h.includes('s') ? 1 : -1) * (dh / 2);
  const a = rotation * RAD;
  const cx = x + width / 2 + lx * Math.cos(a) - ly * Math.sin(a);
  const cy = y + height / 2 + lx * Math.sin(a) + ly * Math.cos(a);
  return { x: cx - nw / 2, y: cy - nh / 2, width: nw, height: nh };
}

export function rotationDelta(center, start, current, startRotation, options = {}) {
  const o = isObject(options) ? options : {};
  const c = center || { x: 0, y: 0 };
  const s = start || c;
  const p = current || s;
  const a0 = Math.atan2(num(s.y, 0) - num(c.y, 0), num(s.x, 0) - num(c.x, 0));
  const a1 = Math.atan2(num(p.y, 0) - num(c.y, 0), num(p.x, 0) - num(c.x, 0));
  let value = num(startRotation, 0) + (a1 - a0) / RAD;
  value = ((value % 360) + 360) % 360;
  if (o.snap) {
    const step = Math.max(1, num(o.snapStep, 15));
    value = Math.round(value / step) * step;
  }
  return round(value, 1);
}
