// The vector path model (a path object's content) and its SVG path data.
import { clamp, num } from './numbers.js';

const PATH_TYPES = ['bezier', 'freehand', 'boolean', 'compound'];
const BOOLEAN_OPERATIONS = ['union', 'subtract', 'intersect', 'exclude'];

function isRecord(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

export function normalizePathNode(raw) {
  const n = isRecord(raw) ? raw : {};
  return {
    x: clamp(num(n.x, 0), -1000, 1100),
    y: clamp(num(n.y, 0), -1000, 1100),
    inX: clamp(num(n.inX, 0), -1000, 1000),
    inY: clamp(num(n.inY, 0), -1000, 1000),
    outX: clamp(num(n.outX, 0), -1000, 1000),
    outY: clamp(num(n.outY, 0), -1000, 1000),
    smooth: n.smooth === true,
  };
}

function nodeList(value) {
  return (Array.isArray(value) ? value : []).map(normalizePathNode);
}

export function normalizePathSubpath(raw) {
  const s = isRecord(raw) ? raw : {};
  return {
    nodes: nodeList(s.nodes),
    closed: s.closed === true,
    hole: s.hole === true,
    polygonIndex: Math.max(0, Math.floor(num(s.polygonIndex, 0))),
  };
}

// Normalises the given content in place and returns it (a non-object gives a new object).
export function normalizePathContent(raw) {
  const content = isRecord(raw) ? raw : {};
  content.pathType = PATH_TYPES.includes(content.pathType) ? content.pathType : 'bezier';
  const multi = content.pathType === 'boolean' || content.pathType === 'compound';
  content.closed = multi ? true : content.closed === true;
  content.booleanOperation = BOOLEAN_OPERATIONS.includes(content.booleanOperation) ? content.booleanOperation : '';
  content.nodes = nodeList(content.nodes);
  content.subpaths = (Array.isArray(content.subpaths) ? content.subpaths : [])
    .map(normalizePathSubpath)
    .filter((part) => part.nodes.length >= 2);
  return content;
}

export function pathSubpaths(content) {
  const c = normalizePathContent(isRecord(content) ? { ...content } : {});
  if ((c.pathType === 'boolean' || c.pathType === 'compound') && c.subpaths.length) return c.subpaths;
  return [{ nodes: c.nodes, closed: c.closed, hole: false, polygonIndex: 0 }];
}

const r3 = (v) => {
  const r = Math.round(v * 1000) / 1000;
  return Object.is(r, -0) ? 0 : r;
};

export function pathSegmentD(from, to) {
  const a = normalizePathNode(from);
  const b = normalizePathNode(to);
  const handles = Math.abs(a.outX) + Math.abs(a.outY) + Math.abs(b.inX) + Math.abs(b.inY);
  if (handles > 0.001) {
    return `C ${r3(a.x + a.outX)} ${r3(a.y + a.outY)} ${r3(b.x + b.inX)} ${r3(b.y + b.inY)} ${r3(b.x)} ${r3(b.y)}`;
  }
  return `L ${r3(b.x)} ${r3(b.y)}`;
}

export function pathSubpathD(part) {
  const nodes = isRecord(part) && Array.isArray(part.nodes) ? part.nodes : [];
  if (!nodes.length) return '';
  const first = normalizePathNode(nodes[0]);
  const parts = [`M ${r3(first.x)} ${r3(first.y)}`];
  for (let i = 1; i < nodes.length; i += 1) parts.push(pathSegmentD(nodes[i - 1], nodes[i]));
  if (part.closed === true && nodes.length > 1) {
    parts.push(pathSegmentD(nodes[nodes.length - 1], nodes[0]));
    return `${parts.join(' ')} Z`;
  }
  return parts.join(' ');
}
