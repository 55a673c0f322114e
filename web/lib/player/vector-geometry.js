// Geometry of the player's vector drawings, without the page: shape outlines in the 0..100 square
// (the polygon table comes from the shared graphics module), rounded rectangles and ovals as Bézier
// paths, dash patterns, CSS corner radii, flowchart symbols, the line bar and connector routing.
import { SHAPE_PATHS, SHAPE_POINTS, SHAPE_TYPES } from '../graphics/shapes.js';
import {
  connectorAnchorFromPoint, connectorAnchorTowardBounds, connectorGeometryFromEndpoints, connectorPointFromAnchor,
} from '../graphics/connectors.js';
import { visualObjectBounds } from '../graphics/bounds.js';
import { normalizePathNode, pathSubpathD } from '../core/path.js';
import { graphicsLibrary } from './env.js';
import { clamp, fixed, isRecord, num, record } from './util.js';

export { SHAPE_TYPES };

export const FLOWCHART_TYPES = Object.freeze(['process', 'decision', 'terminator', 'data', 'document', 'database']);

// Polygon points and curved paths: the loaded graphics module's tables, else the same tables bundled here.
function shapeTables() {
  const lib = graphicsLibrary();
  return {
    points: lib && isRecord(lib.SHAPE_POINTS) ? lib.SHAPE_POINTS : SHAPE_POINTS,
    paths: lib && isRecord(lib.SHAPE_PATHS) ? lib.SHAPE_PATHS : SHAPE_PATHS,
  };
}

const BEZIER_K = 0.5522847498307936;

export function roundedRectanglePathD(style, geometry) {
  const s = record(style);
  const g = record(geometry);
  const width = Math.max(1, num(g.width, 300));
  const height = Math.max(1, num(g.height, 180));
  const base = Math.max(0, num(s.radius, 0));
  let tl = Math.max(0, num(s.radiusTL, base));
  let tr = Math.max(0, num(s.radiusTR, base));
  let br = Math.max(0, num(s.radiusBR, base));
  let bl = Math.max(0, num(s.radiusBL, base));
  const ratio = (side, a, b) => (a + b > 0 ? side / (a + b) : 1);
  const f = Math.min(1, ratio(width, tl, tr), ratio(width, bl, br), ratio(height, tl, bl), ratio(height, tr, br));
  tl *= f; tr *= f; br *= f; bl *= f;
  const px = (r) => (r / width) * 100;
  const py = (r) => (r / height) * 100;
  const [tlx, tly, trx, try_, brx, bry, blx, bly] = [px(tl), py(tl), px(tr), py(tr), px(br), py(br), px(bl), py(bl)];
  const flat = [[tlx, tly], [trx, try_], [brx, bry], [blx, bly]].every(([x, y]) => x < 0.0001 || y < 0.0001);
  let nodes;
  if (flat) {
    nodes = [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }];
  } else {
    const k = BEZIER_K;
    nodes = [
      { x: tlx, y: 0, inX: -k * tlx },
      { x: 100 - trx, y: 0, outX: k * trx },
      { x: 100, y: try_, inY: -k * try_ },
      { x: 100, y: 100 - bry, outY: k * bry },
      { x: 100 - brx, y: 100, inX: k * brx },
      { x: blx, y: 100, outX: -k * blx },
      { x: 0, y: 100 - bly, inY: k * bly },
      { x: 0, y: tly, outY: -k * tly },
    ];
  }
  return pathSubpathD({ nodes: nodes.map(normalizePathNode), closed: true });
}

export function ovalPathD() {
  const h = 55.228474 / 2;
  const nodes = [
    { x: 50, y: 0, inX: -h, outX: h, smooth: true },
    { x: 100, y: 50, inY: -h, outY: h, smooth: true },
    { x: 50, y: 100, inX: h, outX: -h, smooth: true },
    { x: 0, y: 50, inY: h, outY: -h, smooth: true },
  ];
  return pathSubpathD({ nodes: nodes.map(normalizePathNode), closed: true });
}

// The outline of a shape kind: {tag: 'polygon', points} or {tag: 'path', d, curved}; null without one.
export function shapeOutline(kind, style, geometry) {
  if (kind === 'rectangle') return { tag: 'path', d: roundedRectanglePathD(style, geometry), curved: true };
  if (kind === 'oval') return { tag: 'path', d: ovalPathD(), curved: true };
  const { points, paths } = shapeTables();
  if (typeof paths[kind] === 'string') return { tag: 'path', d: paths[kind], curved: true };
  if (typeof points[kind] === 'string') return { tag: 'polygon', points: points[kind], curved: false };
  return null;
}

export function strokeDashArray(lineStyle, width) {
  const w = Math.max(0.1, num(width, 3));
  if (lineStyle === 'dashed') return `${fixed(Math.max(8, 3 * w), 4)} ${fixed(Math.max(5, 1.6 * w), 4)}`;
  if (lineStyle === 'dotted') return `${fixed(Math.max(0.1, 0.06 * w), 4)} ${fixed(Math.max(4, 1.8 * w), 4)}`;
  return '';
}

export function cornerRadiusCss(style, fallbackRadius, forceCircle) {
  if (forceCircle) return '50%';
  const s = record(style);
  const base = Math.max(0, num(s.radius, num(fallbackRadius, 0)));
  const corner = (key) => Math.max(0, num(s[key], base));
  return `${corner('radiusTL')}px ${corner('radiusTR')}px ${corner('radiusBR')}px ${corner('radiusBL')}px`;
}

// A flowchart symbol: the viewBox and one outline element description.
export function flowchartGeometry(kind) {
  switch (kind) {
    case 'decision': return { viewBox: '2 2 96 96', tag: 'polygon', attrs: { points: '50,2 98,50 50,98 2,50' } };
    case 'data': return { viewBox: '2 2 96 96', tag: 'polygon', attrs: { points: '18,2 98,2 82,98 2,98' } };
    case 'document': return { viewBox: '2 2 96 83', tag: 'path', attrs: { d: 'M2 2 H98 V77 C83 68 70 91 51 82 C33 73 20 92 2 82 Z' } };
    case 'database': return {
      viewBox: '8 2 84 96',
      tag: 'path',
      attrs: { d: 'M8 18 C8 8 27 2 50 2 C73 2 92 8 92 18 V82 C92 92 73 98 50 98 C27 98 8 92 8 82 Z M8 18 C8 28 27 34 50 34 C73 34 92 28 92 18' },
    };
    case 'terminator': return { viewBox: '2 10 96 80', tag: 'rect', attrs: { x: 2, y: 10, width: 96, height: 80, rx: 40 } };
    default: return { viewBox: '2 2 96 96', tag: 'rect', attrs: { x: 2, y: 2, width: 96, height: 96, rx: 4 } };
  }
}

// The look of a line object's bar: its height and background properties.
export function lineBarStyle(style) {
  const s = record(style);
  const w = Math.max(1, num(s.lineWidth, 3));
  const color = s.color || '#667085';
  const out = { height: `${w}px`, border: '0', backgroundColor: '', backgroundImage: '', backgroundSize: '', backgroundRepeat: '' };
  const kind = s.lineStyle || 'solid';
  if (kind === 'dashed') {
    const d = fixed(Math.max(8, 3 * w), 4);
    const g = fixed(Math.max(5, 1.6 * w), 4);
    out.backgroundColor = 'transparent';
    out.backgroundImage = `repeating-linear-gradient(90deg, ${color} 0px, ${color} ${d}px, transparent ${d}px, transparent ${fixed(d + g, 4)}px)`;
  } else if (kind === 'dotted') {
    out.backgroundColor = 'transparent';
    out.backgroundImage = `radial-gradient(circle, ${color} 0%, ${color} 44%, transparent 48%)`;
    out.backgroundSize = `${fixed(Math.max(6, 2.35 * w), 4)}px ${w}px`;
    out.backgroundRepeat = 'repeat-x';
  } else {
    out.backgroundColor = color;
  }
  return out;
}

export const LINE_MARKERS = Object.freeze(['arrow', 'circle', 'square']);

// ----- connectors -----

const ANCHOR_SIDES = ['left', 'right', 'top', 'bottom'];

export function runtimeNormalizeConnectorAnchor(value) {
  if (!isRecord(value) || !ANCHOR_SIDES.includes(value.side)) return null;
  return { side: value.side, t: clamp(num(value.t, 50), 0, 100) };
}

function boundsOf(object) {
  return visualObjectBounds({
    x: num(object.x, 0),
    y: num(object.y, 0),
    width: Math.max(1, num(object.width, 1)),
    height: Math.max(1, num(object.height, 1)),
    rotation: num(object.rotation, 0),
  });
}

const centreOf = (b) => ({ x: b.cx, y: b.cy });

// The connector's box and end points (percent of the box) from the objects it is attached to, or
// null when it keeps its stored box (no attached object found, or both ends on the same object).
export function runtimeConnectorGeometry(object, objects) {
  const c = record(object && object.content);
  const list = Array.isArray(objects) ? objects : [];
  const find = (id) => (id ? list.find((o) => o && o.id === id) || null : null);
  const from = find(c.fromId);
  const to = find(c.toId);
  if ((!from && !to) || from === to) return null;
  const x = num(object.x, 0);
  const y = num(object.y, 0);
  const width = Math.max(1, num(object.width, 1));
  const height = Math.max(1, num(object.height, 1));
  const pct = (v, d) => clamp(num(v, d), 0, 100) / 100;
  const storedStart = { x: x + width * pct(c.startX, 3), y: y + height * pct(c.startY, 50) };
  const storedEnd = { x: x + width * pct(c.endX, 97), y: y + height * pct(c.endY, 50) };
  const fromBounds = from ? boundsOf(from) : null;
  const toBounds = to ? boundsOf(to) : null;
  const end = (bounds, stored, anchorValue, toward) => {
    if (!bounds) return stored;
    const anchor = runtimeNormalizeConnectorAnchor(anchorValue)
      || connectorAnchorFromPoint(bounds, connectorAnchorTowardBounds(bounds, toward));
    return connectorPointFromAnchor(bounds, anchor);
  };
  const start = end(fromBounds, storedStart, c.fromAnchor, toBounds ? centreOf(toBounds) : storedEnd);
  const finish = end(toBounds, storedEnd, c.toAnchor, fromBounds ? centreOf(fromBounds) : storedStart);
  const g = connectorGeometryFromEndpoints(start, finish, { minExtent: 20 });
  return {
    x: g.x, y: g.y, width: g.width, height: g.height, startX: g.startX, startY: g.startY, endX: g.endX, endY: g.endY,
  };
}

// The connector's path in its box's pixels, straight or with one elbow.
export function runtimeConnectorPath(object, content) {
  const c = record(content || (object && object.content));
  const width = Math.max(1, num(object && object.width, 1));
  const height = Math.max(1, num(object && object.height, 1));
  const pct = (v, d) => clamp(num(v, d), 0, 100) / 100;
  const sx = fixed(width * pct(c.startX, 3), 2);
  const sy = fixed(height * pct(c.startY, 50), 2);
  const ex = fixed(width * pct(c.endX, 97), 2);
  const ey = fixed(height * pct(c.endY, 50), 2);
  if (c.routing !== 'elbow') return `M ${sx} ${sy} L ${ex} ${ey}`;
  if (Math.abs(ex - sx) >= Math.abs(ey - sy)) {
    const mx = fixed((sx + ex) / 2, 2);
    return `M ${sx} ${sy} H ${mx} V ${ey} H ${ex}`;
  }
  const my = fixed((sy + ey) / 2, 2);
  return `M ${sx} ${sy} V ${my} H ${ex} V ${ey}`;
}
