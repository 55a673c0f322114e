// Drawing sessions: the box or line a pointer drag spans while a new object is drawn.
import { isObject, num } from './numbers.js';
import { normalizeShapeType, shapeSvgMarkup } from './shapes.js';
import { canonicalGraphicType } from './vocab.js';
import { rect } from './bounds.js';

function point(p) {
  return { x: num(p && p.x, 0), y: num(p && p.y, 0) };
}

export function shapeDrawBounds(start, current, options = {}) {
  const o = isObject(options) ? options : {};
  const s = point(start);
  const c = point(current);
  let dx = c.x - s.x;
  let dy = c.y - s.y;
  if (o.lockAspect) {
    const size = Math.max(Math.abs(dx), Math.abs(dy));
    dx = dx < 0 ? -size : size;
    dy = dy < 0 ? -size : size;
  }
  const minWidth = num(o.minWidth, 1);
  const minHeight = num(o.minHeight, 1);
  return rect(Math.min(s.x, s.x + dx), Math.min(s.y, s.y + dy), Math.max(minWidth, Math.abs(dx)), Math.max(minHeight, Math.abs(dy)));
}

function distance(a, b) {
  return Math.hypot(b.x - a.x, b.y - a.y);
}

export function createShapeDrawSession(kind, start, options = {}) {
  const o = isObject(options) ? options : {};
  const s = point(start);
  return {
    kind: normalizeShapeType(kind),
    start: s,
    current: { ...s },
    bounds: rect(s.x, s.y, 1, 1),
    minDrag: num(o.minDrag, 4),
    moved: false,
  };
}

export function updateShapeDrawSession(session, current, options = {}) {
  if (!session) return null;
  const c = point(current);
  session.current = c;
  session.bounds = shapeDrawBounds(session.start, c, options);
  session.moved = distance(session.start, c) >= session.minDrag;
  return session;
}

export function snappedEndpoint(start, current, snap, snapStep = 45) {
  const s = point(start);
  const c = point(current);
  if (!snap) return c;
  const len = distance(s, c);
  if (len === 0) return s;
  const step = Math.max(1, num(snapStep, 45));
  const angle = Math.atan2(c.y - s.y, c.x - s.x) * (180 / Math.PI);
  const snapped = (Math.round(angle / step) * step * Math.PI) / 180;
  return { x: s.x + Math.cos(snapped) * len, y: s.y + Math.sin(snapped) * len };
}

export function lineGeometryFromPoints(start, current, options = {}) {
  const o = isObject(options) ? options : {};
  const s = point(start);
  const end = snappedEndpoint(s, current, Boolean(o.snap), o.snapStep ?? 45);
  const lineWidth = Math.max(1, num(o.lineWidth, 3));
  const length = Math.max(num(o.minLength, 1), distance(s, end));
  const rotation = Math.atan2(end.y - s.y, end.x - s.x) * (180 / Math.PI);
  const cx = (s.x + end.x) / 2;
  const cy = (s.y + end.y) / 2;
  const bounds = rect(cx - length / 2, cy - lineWidth / 2, length, lineWidth);
  return {
    start: s, end, length, rotation, cx, cy,
    left: bounds.left, top: bounds.top, width: bounds.width, height: bounds.height, bounds,
  };
}

const LINE_TYPES = ['line', 'arrow', 'connector'];

export function createPrimitiveDrawSession(type, start, options = {}) {
  const o = isObject(options) ? options : {};
  const t = canonicalGraphicType(type) || 'shape';
  if (t === 'shape') {
    return { ...createShapeDrawSession(o.shapeType ?? o.kind, start, o), type: 'shape' };
  }
  const s = point(start);
  return {
    type: t,
    start: s,
    current: { ...s },
    bounds: rect(s.x, s.y, 1, 1),
    geometry: null,
    lineWidth: Math.max(1, num(o.lineWidth, 3)),
    minDrag: num(o.minDrag, 4),
    moved: false,
  };
}

export function updatePrimitiveDrawSession(session, current, options = {}) {
  if (!session) return null;
  const o = isObject(options) ? options : {};
  if (session.type === 'shape') return updateShapeDrawSession(session, current, o);
  const c = point(current);
  if (LINE_TYPES.includes(session.type)) {
    const geometry = lineGeometryFromPoints(session.start, c, {
      snap: o.snap === true || o.lockAngle === true,
      snapStep: o.snapStep ?? 45,
      lineWidth: session.lineWidth,
    });
    session.geometry = geometry;
    session.current = geometry.end;
    session.bounds = geometry.bounds;
  } else {
    session.current = c;
    session.bounds = shapeDrawBounds(session.start, c, { lockAspect: o.lockAspect });
  }
  session.moved = distance(session.start, c) >= session.minDrag;
  return session;
}

export function primitiveDrawPreviewMarkup(type, options = {}) {
  const o = isObject(options) ? options : {};
  const t = canonicalGraphicType(type) || 'shape';
  let body;
  if (t === 'shape') {
    body = shapeSvgMarkup(o.shapeType ?? o.kind, { strokeWidth: 1.5, fill: 'currentColor', stroke: 'currentColor', radius: o.radius });
  } else if (LINE_TYPES.includes(t)) {
    const head = t === 'line' ? '' : '<polygon points="96,50 84,43 84,57" fill="currentColor" stroke="none"></polygon>';
    body = '<svg class="veska-primitive-line-preview" viewBox="0 0 100 100" preserveAspectRatio="none" aria-hidden="true">'
      + '<line x1="2" y1="50" x2="94" y2="50" stroke="currentColor" stroke-width="2" vector-effect="non-scaling-stroke"></line>'
      + head + '</svg>';
  } else {
    body = '<span class="veska-primitive-text-preview"></span>';
  }
  return `${body}<span class="veska-graphics-draw-box"></span>`;
}

export function updatePrimitiveDrawPreview(node, sessionOrBounds) {
  if (!node || !node.style || !sessionOrBounds) return null;
  const geometry = sessionOrBounds.geometry || null;
  const b = geometry ? geometry.bounds : (sessionOrBounds.bounds || sessionOrBounds);
  node.style.left = `${num(b.left, 0)}px`;
  node.style.top = `${num(b.top, 0)}px`;
  node.style.width = `${Math.max(1, num(b.width, 1))}px`;
  node.style.height = `${Math.max(1, num(b.height, 1))}px`;
  node.style.transform = geometry ? `rotate(${geometry.rotation}deg)` : '';
  return node;
}

export function primitiveObjectPatch(session) {
  if (!session) return null;
  const b = session.bounds || rect(0, 0, 1, 1);
  const g = session.geometry;
  if ((session.type === 'line' || session.type === 'arrow') && g) {
    return { x: g.left, y: g.top, width: g.length, height: g.height, rotation: g.rotation, lineKind: session.type };
  }
  if (session.type === 'connector') {
    const start = g ? g.start : session.start;
    const end = g ? g.end : session.current;
    return { x: b.left, y: b.top, width: b.width, height: b.height, rotation: 0, start: { ...start }, end: { ...end } };
  }
  const patch = { x: b.left, y: b.top, width: b.width, height: b.height };
  if (session.type === 'shape' || session.kind) patch.shapeType = session.kind || 'rectangle';
  return patch;
}
