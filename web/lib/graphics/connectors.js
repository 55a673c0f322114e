// Connector anchors, snapping and the geometry of a connector between two points or objects.
import { clampTo, isObject, num } from './numbers.js';
import { objectBounds, rect, visualObjectBounds } from './bounds.js';

const SIDES = ['left', 'right', 'top', 'bottom'];

export function normalizeConnectorAnchor(anchor) {
  if (!isObject(anchor) || !SIDES.includes(anchor.side)) return null;
  const raw = anchor.t ?? anchor.offset;
  return { side: anchor.side, t: raw === undefined || raw === null || raw === '' ? 50 : clampTo(raw, 0, 100) };
}

function box(bounds) {
  const b = isObject(bounds) ? bounds : {};
  return rect(b.left ?? b.x, b.top ?? b.y, b.width, b.height);
}

export function connectorAnchorTowardBounds(bounds, point) {
  const b = box(bounds);
  const p = { x: num(point && point.x, b.cx), y: num(point && point.y, b.cy) };
  const ox = p.x - b.cx;
  const oy = p.y - b.cy;
  if (Math.abs(ox) >= Math.abs(oy)) {
    return { x: ox >= 0 ? b.right : b.left, y: Math.min(b.bottom, Math.max(b.top, p.y)) };
  }
  return { x: Math.min(b.right, Math.max(b.left, p.x)), y: oy >= 0 ? b.bottom : b.top };
}

export function connectorAnchorFromPoint(bounds, point) {
  const b = box(bounds);
  const p = { x: num(point && point.x, b.cx), y: num(point && point.y, b.cy) };
  const distances = {
    left: Math.abs(p.x - b.left), right: Math.abs(p.x - b.right),
    top: Math.abs(p.y - b.top), bottom: Math.abs(p.y - b.bottom),
  };
  let side = 'left';
  for (const s of SIDES) if (distances[s] < distances[side]) side = s;
  const w = Math.max(1, b.width);
  const h = Math.max(1, b.height);
  const t = side === 'left' || side === 'right' ? ((p.y - b.top) / h) * 100 : ((p.x - b.left) / w) * 100;
  return { side, t: clampTo(t, 0, 100) };
}

export function connectorPointFromAnchor(bounds, anchor) {
  const b = box(bounds);
  const a = normalizeConnectorAnchor(anchor);
  if (!a) return { x: b.cx, y: b.cy };
  const f = a.t / 100;
  switch (a.side) {
    case 'left': return { x: b.left, y: b.top + b.height * f };
    case 'right': return { x: b.right, y: b.top + b.height * f };
    case 'top': return { x: b.left + b.width * f, y: b.top };
    default: return { x: b.left + b.width * f, y: b.bottom };
  }
}

export function connectorDefaultAnchor(bounds, toward) {
  return connectorAnchorFromPoint(bounds, connectorAnchorTowardBounds(bounds, toward));
}

function distanceToBox(p, b) {
  const dx = Math.max(b.left - p.x, 0, p.x - b.right);
  const dy = Math.max(b.top - p.y, 0, p.y - b.bottom);
  return Math.hypot(dx, dy);
}

function inside(p, b) {
  return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}

export function connectorSnapTargetAtPoint(point, connector, objects, options = {}) {
  const o = isObject(options) ? options : {};
  const p = { x: num(point && point.x, 0), y: num(point && point.y, 0) };
  const tolerance = Math.max(4, num(o.tolerance, 14) / Math.max(0.25, num(o.zoom, 1)));
  const getZ = typeof o.getZ === 'function' ? o.getZ : (obj) => num(obj.z, 0);
  const candidates = [];
  for (const obj of Array.isArray(objects) ? objects : []) {
    if (!obj || obj === connector) continue;
    if (connector && obj.id !== undefined && obj.id === connector.id) continue;
    if (o.excludeId !== undefined && o.excludeId !== null && o.excludeId !== '' && obj.id === o.excludeId) continue;
    if (obj.visible === false) continue;
    if (typeof o.isEligible === 'function' ? !o.isEligible(obj) : obj.type === 'connector') continue;
    const raw = typeof o.getBounds === 'function' ? o.getBounds(obj) : visualObjectBounds(obj);
    if (!raw) continue;
    const b = box(raw);
    const grown = rect(b.left - tolerance, b.top - tolerance, b.width + 2 * tolerance, b.height + 2 * tolerance);
    if (!inside(p, grown)) continue;
    candidates.push({ obj, inside: inside(p, b), distance: distanceToBox(p, b), z: num(getZ(obj), 0) });
  }
  candidates.sort((a, b) => (Number(b.inside) - Number(a.inside)) || (a.distance - b.distance) || (b.z - a.z));
  return candidates.length ? candidates[0].obj : null;
}

function contentOf(object) {
  return isObject(object && object.content) ? object.content : object || {};
}

export function connectorAbsoluteEndpoints(object, getPosition) {
  if (!object) return null;
  const b = objectBounds(object, getPosition);
  const c = contentOf(object);
  const pct = (v, d) => (v === undefined || v === null || v === '' ? d : clampTo(v, 0, 100)) / 100;
  return {
    start: { x: b.left + b.width * pct(c.startX, 3), y: b.top + b.height * pct(c.startY, 50) },
    end: { x: b.left + b.width * pct(c.endX, 97), y: b.top + b.height * pct(c.endY, 50) },
  };
}

export function connectorGeometryFromEndpoints(start, end, options = {}) {
  const o = isObject(options) ? options : {};
  const minExtent = num(o.minExtent, 20);
  const s = { x: num(start && start.x, 0), y: num(start && start.y, 0) };
  const e = { x: num(end && end.x, 0), y: num(end && end.y, 0) };
  let left = Math.min(s.x, e.x);
  let top = Math.min(s.y, e.y);
  let width = Math.abs(e.x - s.x);
  let height = Math.abs(e.y - s.y);
  if (width < minExtent) { left = (s.x + e.x) / 2 - minExtent / 2; width = minExtent; }
  if (height < minExtent) { top = (s.y + e.y) / 2 - minExtent / 2; height = minExtent; }
  const pctX = (x) => clampTo(((x - left) / width) * 100, 0, 100);
  const pctY = (y) => clampTo(((y - top) / height) * 100, 0, 100);
  return {
    x: left, y: top, width, height, rotation: 0,
    startX: pctX(s.x), startY: pctY(s.y), endX: pctX(e.x), endY: pctY(e.y),
  };
}

export function applyConnectorEndpoints(object, start, end, options = {}) {
  if (!object) return null;
  const o = isObject(options) ? options : {};
  const g = connectorGeometryFromEndpoints(start, end, o);
  object.rotation = 0;
  if (typeof o.setPosition === 'function') o.setPosition(object, g.x, g.y);
  else { object.x = g.x; object.y = g.y; }
  if (typeof o.setSize === 'function') o.setSize(object, g.width, g.height);
  else { object.width = g.width; object.height = g.height; }
  if (!isObject(object.content)) object.content = {};
  Object.assign(object.content, { startX: g.startX, startY: g.startY, endX: g.endX, endY: g.endY });
  return g;
}

function centerOf(b) {
  return { x: b.cx, y: b.cy };
}

export function syncConnectorGeometry(object, objects, options = {}) {
  if (!object) return false;
  const o = isObject(options) ? options : {};
  const list = Array.isArray(objects) ? objects : [];
  const find = typeof o.getObjectById === 'function' ? o.getObjectById : (id) => list.find((x) => x && x.id === id) || null;
  const boundsOf = (obj) => box(typeof o.getBounds === 'function' ? o.getBounds(obj) : objectBounds(obj, o.getPosition));
  const content = isObject(object.content) ? object.content : (object.content = {});
  const from = content.fromId ? find(content.fromId) : null;
  const to = content.toId ? find(content.toId) : null;
  if (!from && !to) return false;
  if (from && to && (from === to || from.type === 'connector' || to.type === 'connector')) return false;
  if ((from && from.type === 'connector') || (to && to.type === 'connector')) return false;
  const ends = connectorAbsoluteEndpoints(object, o.getPosition);
  let start = ends.start;
  let end = ends.end;
  if (from) {
    const fb = boundsOf(from);
    let anchor = normalizeConnectorAnchor(content.fromAnchor);
    if (!anchor) {
      anchor = connectorDefaultAnchor(fb, to ? centerOf(boundsOf(to)) : end);
      content.fromAnchor = anchor;
    }
    start = connectorPointFromAnchor(fb, anchor);
  }
  if (to) {
    const tb = boundsOf(to);
    let anchor = normalizeConnectorAnchor(content.toAnchor);
    if (!anchor) {
      anchor = connectorDefaultAnchor(tb, from ? centerOf(boundsOf(from)) : start);
      content.toAnchor = anchor;
    }
    end = connectorPointFromAnchor(tb, anchor);
  }
  applyConnectorEndpoints(object, start, end, o);
  return true;
}

export function attachConnectorEndpoint(object, endpoint, point, objects, options = {}) {
  if (!object || (endpoint !== 'start' && endpoint !== 'end')) return null;
  const o = isObject(options) ? options : {};
  const content = isObject(object.content) ? object.content : (object.content = {});
  const otherId = endpoint === 'start' ? content.toId : content.fromId;
  const p = { x: num(point && point.x, 0), y: num(point && point.y, 0) };
  const target = o.disableSnap ? null : connectorSnapTargetAtPoint(p, object, objects, { ...o, excludeId: otherId || o.excludeId });
  const idKey = endpoint === 'start' ? 'fromId' : 'toId';
  const anchorKey = endpoint === 'start' ? 'fromAnchor' : 'toAnchor';
  if (!target) {
    content[idKey] = '';
    content[anchorKey] = null;
    return { point: p, target: null, anchor: null };
  }
  const b = box(typeof o.getBounds === 'function' ? o.getBounds(target) : objectBounds(target, o.getPosition));
  const anchor = connectorAnchorFromPoint(b, p);
  content[idKey] = target.id;
  content[anchorKey] = anchor;
  return { point: connectorPointFromAnchor(b, anchor), target, anchor };
}
