// Outlines of shapes as path nodes (percent of the object's box), for node editing, boolean
// operations and the vector drawings; exact bounds of Bézier path geometry; and the line box that
// follows its stroke width. Pure functions.
import { SHAPE_PATHS, SHAPE_POINTS } from '../../graphics/shapes.js';
import { normalizePathNode } from '../../core/path.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';

export const ARC_HANDLE = 0.5522847498307936;
const OVAL_HANDLE = 55.228474 / 2;

const record = (value) => (isPlainObject(value) ? value : {});
const node = (x, y, handles = {}, smooth = false) => normalizePathNode({ x, y, ...handles, smooth });

// The four corner radii in px: the style's (or the preview override's) radius and corner keys, at
// least 0, scaled down together so that no two adjacent radii exceed the side between them.
export function roundedRectangleRadii(style, geometry, state) {
  const s = record(style);
  const g = record(geometry);
  const override = finiteNumber(record(state).radius);
  const base = Math.max(0, override ?? finiteNumber(s.radius) ?? 0);
  const corner = (key) => Math.max(0, override ?? finiteNumber(s[key]) ?? base);
  const r = { tl: corner('radiusTL'), tr: corner('radiusTR'), br: corner('radiusBR'), bl: corner('radiusBL') };
  const width = Math.max(1, finiteNumber(g.width) ?? 100);
  const height = Math.max(1, finiteNumber(g.height) ?? 100);
  const fit = (side, a, b) => (a + b > side ? side / (a + b) : 1);
  const f = Math.min(1, fit(width, r.tl, r.tr), fit(width, r.bl, r.br), fit(height, r.tl, r.bl), fit(height, r.tr, r.br));
  return { tl: r.tl * f, tr: r.tr * f, br: r.br * f, bl: r.bl * f };
}

// The rectangle outline: four corner nodes, or with rounding eight nodes whose handles approximate
// the quarter arcs.
export function roundedRectangleSubpath(radii, geometry) {
  const g = record(geometry);
  const width = Math.max(1, finiteNumber(g.width) ?? 100);
  const height = Math.max(1, finiteNumber(g.height) ?? 100);
  const r = { tl: 0, tr: 0, br: 0, bl: 0, ...record(radii) };
  if (![r.tl, r.tr, r.br, r.bl].some((v) => v > 0)) {
    return { nodes: [node(0, 0), node(100, 0), node(100, 100), node(0, 100)], closed: true };
  }
  const px = (v) => (v / width) * 100;
  const py = (v) => (v / height) * 100;
  const k = ARC_HANDLE;
  return {
    nodes: [
      node(px(r.tl), 0, { inX: -k * px(r.tl) }),
      node(100 - px(r.tr), 0, { outX: k * px(r.tr) }),
      node(100, py(r.tr), { inY: -k * py(r.tr) }),
      node(100, 100 - py(r.br), { outY: k * py(r.br) }),
      node(100 - px(r.br), 100, { inX: k * px(r.br) }),
      node(px(r.bl), 100, { outX: -k * px(r.bl) }),
      node(0, 100 - py(r.bl), { inY: k * py(r.bl) }),
      node(0, py(r.tl), { outY: -k * py(r.tl) }),
    ],
    closed: true,
  };
}

export function ovalSubpath() {
  const h = OVAL_HANDLE;
  return {
    nodes: [
      node(50, 0, { inX: -h, outX: h }, true),
      node(100, 50, { inY: -h, outY: h }, true),
      node(50, 100, { inX: h, outX: -h }, true),
      node(0, 50, { inY: h, outY: -h }, true),
    ],
    closed: true,
  };
}

// Nodes of absolute "M … C … L … Z" path data; handles become node-relative.
export function subpathFromPathData(d, smoothNodes = false) {
  const tokens = String(d).match(/[MCLZ]|-?\d*\.?\d+(?:e-?\d+)?/gi) || [];
  const nodes = [];
  let i = 0;
  let command = '';
  const read = () => Number(tokens[i++]);
  while (i < tokens.length) {
    if (/^[MCLZ]$/i.test(tokens[i])) command = tokens[i++].toUpperCase();
    if (command === 'Z') break;
    if (command === 'M' || command === 'L') {
      nodes.push({ x: read(), y: read() });
    } else if (command === 'C') {
      const c1 = { x: read(), y: read() };
      const c2 = { x: read(), y: read() };
      const end = { x: read(), y: read() };
      const previous = nodes[nodes.length - 1];
      previous.outX = c1.x - previous.x;
      previous.outY = c1.y - previous.y;
      const closing = nodes.length > 1 && Math.abs(end.x - nodes[0].x) < 1e-6 && Math.abs(end.y - nodes[0].y) < 1e-6;
      const target = closing ? nodes[0] : end;
      target.inX = c2.x - end.x;
      target.inY = c2.y - end.y;
      if (!closing) nodes.push(end);
    } else {
      i += 1;
    }
  }
  const r4 = (value) => (value === undefined ? value : Math.round(value * 10000) / 10000);
  return {
    nodes: nodes.map((n, index) => normalizePathNode({
      x: n.x, y: n.y, inX: r4(n.inX), inY: r4(n.inY), outX: r4(n.outX), outY: r4(n.outY), smooth: smoothNodes && index > 0,
    })),
    closed: true,
  };
}

function polygonSubpath(points) {
  const nodes = String(points).trim().split(/\s+/).map((pair) => {
    const [x, y] = pair.split(',').map(Number);
    return node(x, y);
  });
  return { nodes, closed: true };
}

// The outline of a shape kind as one closed subpath in percent of the box.
export function shapePathSubpath(kind, style, geometry, state) {
  if (kind === 'oval') return ovalSubpath();
  if (typeof SHAPE_PATHS[kind] === 'string') return subpathFromPathData(SHAPE_PATHS[kind], true);
  if (typeof SHAPE_POINTS[kind] === 'string') return polygonSubpath(SHAPE_POINTS[kind]);
  return roundedRectangleSubpath(roundedRectangleRadii(style, geometry, state), geometry);
}

export function cubicBezierValue(p0, p1, p2, p3, t) {
  const u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Parameters in (0, 1) where the curve's derivative on one axis is zero.
export function cubicBezierExtrema(p0, p1, p2, p3) {
  const a = 3 * (-p0 + 3 * p1 - 3 * p2 + p3);
  const b = 6 * (p0 - 2 * p1 + p2);
  const c = 3 * (p1 - p0);
  const roots = [];
  if (Math.abs(a) < 1e-12) {
    if (Math.abs(b) > 1e-12) roots.push(-c / b);
  } else {
    const disc = b * b - 4 * a * c;
    if (disc >= 0) {
      const sq = Math.sqrt(disc);
      roots.push((-b + sq) / (2 * a), (-b - sq) / (2 * a));
    }
  }
  const out = [];
  for (const t of roots.filter((v) => Number.isFinite(v) && v > 0 && v < 1).sort((x, y) => x - y)) {
    if (!out.length || Math.abs(t - out[out.length - 1]) >= 1e-9) out.push(t);
  }
  return out;
}

// The smallest box holding every node and every segment of the subpaths; null without a finite point.
export function pathGeometryBounds(parts) {
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  const take = (x, y) => {
    if (!Number.isFinite(x) || !Number.isFinite(y)) return;
    left = Math.min(left, x); right = Math.max(right, x);
    top = Math.min(top, y); bottom = Math.max(bottom, y);
  };
  for (const part of Array.isArray(parts) ? parts : []) {
    const nodes = (Array.isArray(part && part.nodes) ? part.nodes : []).map(normalizePathNode);
    nodes.forEach((n) => take(n.x, n.y));
    const segments = nodes.length - 1 + (part.closed === true && nodes.length > 1 ? 1 : 0);
    for (let i = 0; i < segments; i += 1) {
      const a = nodes[i];
      const b = nodes[(i + 1) % nodes.length];
      const xs = [a.x, a.x + a.outX, b.x + b.inX, b.x];
      const ys = [a.y, a.y + a.outY, b.y + b.inY, b.y];
      const ts = [0, 1, ...cubicBezierExtrema(...xs), ...cubicBezierExtrema(...ys)];
      for (const t of ts) take(cubicBezierValue(...xs, t), cubicBezierValue(...ys, t));
    }
  }
  if (left === Infinity) return null;
  return { left, top, right, bottom, width: right - left, height: bottom - top };
}

// A line's box follows its stroke: height = max(1, line width), centred where it was.
export function fitSimpleLineObjectToStroke(object) {
  if (!isPlainObject(object) || object.type !== 'line') return false;
  const style = record(object.style);
  const height = Math.max(1, finiteNumber(style.lineWidth) ?? 3);
  const previous = finiteNumber(object.height) ?? height;
  if (previous === height) return false;
  object.y = (finiteNumber(object.y) ?? 0) + (previous - height) / 2;
  object.height = height;
  return true;
}
