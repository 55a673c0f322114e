// Path geometry without the page: nodes between percent and pixels, exact Bézier bounds, flattening
// to rings, polyline simplification, shape outlines as nodes, refitting a path's box, node toggles
// and removal, and turning Boolean results back into smooth subpaths.
import { normalizePathNode, pathSubpaths } from '../../core/path.js';
import { shapeOutline } from '../../player/vector-geometry.js';

export const HANDLE_EPSILON = 0.001;
export const FLATTEN_TOLERANCE = 0.18;
export const FLATTEN_MAX_DEPTH = 11;
export const DUPLICATE_DISTANCE = 0.012;
export const MIN_RING_AREA = 0.01;

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const num = (value, fallback = 0) => (Number.isFinite(Number(value)) && value !== null && value !== '' ? Number(value) : fallback);
const round = (value, digits = 4) => {
  const f = 10 ** digits;
  const r = Math.round(value * f) / f;
  return Object.is(r, -0) ? 0 : r;
};

export const nodeHasHandles = (node) => Math.abs(num(node?.inX)) + Math.abs(num(node?.inY))
  + Math.abs(num(node?.outX)) + Math.abs(num(node?.outY)) > HANDLE_EPSILON;

export const draftDistance = (a, b) => Math.hypot(num(a?.x) - num(b?.x), num(a?.y) - num(b?.y));

export const pathNodeKey = (subpath, index) => `${subpath}:${index}`;

export function parsePathNodeKey(key) {
  const [s, i] = String(key).split(':').map(Number);
  return Number.isInteger(s) && Number.isInteger(i) ? { subpath: s, index: i } : null;
}

// ----- percent <-> pixels -----

export function nodeToPixels(node, width, height) {
  const n = normalizePathNode(node);
  const sx = width / 100;
  const sy = height / 100;
  return { x: n.x * sx, y: n.y * sy, inX: n.inX * sx, inY: n.inY * sy, outX: n.outX * sx, outY: n.outY * sy, smooth: n.smooth };
}

export function nodeToPercent(node, left, top, width, height) {
  const sx = 100 / Math.max(1e-9, width);
  const sy = 100 / Math.max(1e-9, height);
  return {
    x: round((num(node.x) - left) * sx), y: round((num(node.y) - top) * sy),
    inX: round(num(node.inX) * sx), inY: round(num(node.inY) * sy),
    outX: round(num(node.outX) * sx), outY: round(num(node.outY) * sy),
    smooth: node.smooth === true,
  };
}

// The object's subpaths ({nodes, closed, hole, polygonIndex}) with nodes in pixels of its box.
export function objectPathLocalSubpaths(object) {
  const width = Math.max(1, num(object?.width, 1));
  const height = Math.max(1, num(object?.height, 1));
  return pathSubpaths(object?.content).map((part) => ({
    ...part,
    nodes: part.nodes.map((node) => nodeToPixels(node, width, height)),
  }));
}

// ----- segments and bounds -----

function segmentOf(a, b) {
  const curved = Math.abs(num(a.outX)) + Math.abs(num(a.outY)) + Math.abs(num(b.inX)) + Math.abs(num(b.inY)) > HANDLE_EPSILON;
  return {
    p0: [a.x, a.y],
    p1: curved ? [a.x + num(a.outX), a.y + num(a.outY)] : [a.x, a.y],
    p2: curved ? [b.x + num(b.inX), b.y + num(b.inY)] : [b.x, b.y],
    p3: [b.x, b.y],
    curved,
  };
}

export function subpathSegments(part) {
  const nodes = Array.isArray(part?.nodes) ? part.nodes : [];
  const out = [];
  for (let i = 1; i < nodes.length; i += 1) out.push(segmentOf(nodes[i - 1], nodes[i]));
  if (part?.closed && nodes.length > 1) out.push(segmentOf(nodes[nodes.length - 1], nodes[0]));
  return out;
}

const cubicAt = (a, b, c, d, t) => {
  const u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
};

// Parameters in (0, 1) where one coordinate of the cubic has an extremum.
function cubicExtrema(a, b, c, d) {
  const qa = -a + 3 * b - 3 * c + d;
  const qb = 2 * (a - 2 * b + c);
  const qc = b - a;
  const out = [];
  if (Math.abs(qa) < 1e-12) {
    if (Math.abs(qb) > 1e-12) out.push(-qc / qb);
  } else {
    const disc = qb * qb - 4 * qa * qc;
    if (disc >= 0) {
      const root = Math.sqrt(disc);
      out.push((-qb + root) / (2 * qa), (-qb - root) / (2 * qa));
    }
  }
  return out.filter((t) => t > 0 && t < 1);
}

// Exact bounds of subpaths with pixel nodes: {left, top, right, bottom, width, height} or null.
export function pathGeometryBounds(parts) {
  let left = Infinity; let top = Infinity; let right = -Infinity; let bottom = -Infinity;
  const add = (x, y) => {
    left = Math.min(left, x); right = Math.max(right, x);
    top = Math.min(top, y); bottom = Math.max(bottom, y);
  };
  for (const part of parts || []) {
    const nodes = Array.isArray(part?.nodes) ? part.nodes : [];
    for (const node of nodes) add(num(node.x), num(node.y));
    for (const s of subpathSegments(part)) {
      if (!s.curved) continue;
      for (const axis of [0, 1]) {
        for (const t of cubicExtrema(s.p0[axis], s.p1[axis], s.p2[axis], s.p3[axis])) {
          add(cubicAt(s.p0[0], s.p1[0], s.p2[0], s.p3[0], t), cubicAt(s.p0[1], s.p1[1], s.p2[1], s.p3[1], t));
        }
      }
    }
  }
  if (!Number.isFinite(left)) return null;
  return { left, top, right, bottom, width: right - left, height: bottom - top };
}

// ----- flattening -----

function pointLineDistance(p, a, b) {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const length = Math.hypot(dx, dy);
  if (length < 1e-12) return Math.hypot(p[0] - a[0], p[1] - a[1]);
  return Math.abs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / length;
}

function flattenCubic(p0, p1, p2, p3, depth, out) {
  if (depth >= FLATTEN_MAX_DEPTH
    || (pointLineDistance(p1, p0, p3) <= FLATTEN_TOLERANCE && pointLineDistance(p2, p0, p3) <= FLATTEN_TOLERANCE)) {
    out.push(p3);
    return;
  }
  const mid = (a, b) => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
  const p01 = mid(p0, p1); const p12 = mid(p1, p2); const p23 = mid(p2, p3);
  const p012 = mid(p01, p12); const p123 = mid(p12, p23);
  const m = mid(p012, p123);
  flattenCubic(p0, p01, p012, m, depth + 1, out);
  flattenCubic(m, p123, p23, p3, depth + 1, out);
}

export function ringArea(points) {
  let sum = 0;
  for (let i = 0; i < points.length; i += 1) {
    const a = points[i];
    const b = points[(i + 1) % points.length];
    sum += a[0] * b[1] - b[0] * a[1];
  }
  return sum / 2;
}

function dropDuplicates(points) {
  const out = [];
  for (const p of points) {
    const last = out[out.length - 1];
    if (last && Math.hypot(p[0] - last[0], p[1] - last[1]) <= DUPLICATE_DISTANCE) continue;
    out.push(p);
  }
  while (out.length > 1 && Math.hypot(out[0][0] - out[out.length - 1][0], out[0][1] - out[out.length - 1][1]) <= DUPLICATE_DISTANCE) out.pop();
  return out;
}

// A closed ring ([x, y] pairs, the first repeated at the end) from a subpath; null when degenerate.
export function flattenSubpathRing(part, transform = (p) => p) {
  const nodes = Array.isArray(part?.nodes) ? part.nodes : [];
  if (nodes.length < 2) return null;
  const points = [transform([num(nodes[0].x), num(nodes[0].y)])];
  for (const s of subpathSegments({ nodes, closed: true })) {
    if (!s.curved) {
      points.push(transform(s.p3));
      continue;
    }
    const local = [];
    flattenCubic(s.p0, s.p1, s.p2, s.p3, 0, local);
    for (const p of local) points.push(transform(p));
  }
  const ring = dropDuplicates(points);
  if (ring.length < 3 || Math.abs(ringArea(ring)) < MIN_RING_AREA) return null;
  return [...ring, [ring[0][0], ring[0][1]]];
}

// ----- simplification -----

// Ramer–Douglas–Peucker on {x, y} or [x, y] points; keeps the ends.
export function simplifyPolyline(points, tolerance) {
  const list = Array.isArray(points) ? points : [];
  if (list.length <= 2) return list.slice();
  const xy = (p) => (Array.isArray(p) ? p : [num(p.x), num(p.y)]);
  const keep = new Array(list.length).fill(false);
  keep[0] = true;
  keep[list.length - 1] = true;
  const stack = [[0, list.length - 1]];
  while (stack.length) {
    const [first, last] = stack.pop();
    let index = -1;
    let worst = 0;
    for (let i = first + 1; i < last; i += 1) {
      const d = pointLineDistance(xy(list[i]), xy(list[first]), xy(list[last]));
      if (d > worst) { worst = d; index = i; }
    }
    if (index > 0 && worst > tolerance) {
      keep[index] = true;
      stack.push([first, index], [index, last]);
    }
  }
  return list.filter((_, i) => keep[i]);
}

// Freehand points ({x, y}) as smooth nodes with handles of ±(next − previous) / 6.
export function smoothFreehandNodes(points) {
  const list = (points || []).map((p) => ({ x: num(p.x), y: num(p.y) }));
  return list.map((p, i) => {
    const prev = list[Math.max(0, i - 1)];
    const next = list[Math.min(list.length - 1, i + 1)];
    const hx = (next.x - prev.x) / 6;
    const hy = (next.y - prev.y) / 6;
    const first = i === 0;
    const last = i === list.length - 1;
    return {
      x: p.x, y: p.y,
      inX: first ? 0 : -hx || 0, inY: first ? 0 : -hy || 0,
      outX: last ? 0 : hx, outY: last ? 0 : hy,
      smooth: !first && !last,
    };
  });
}

function simplifyClosedRing(points) {
  if (points.length < 4) return points.slice();
  let far = 0;
  let farthest = -1;
  for (let i = 1; i < points.length; i += 1) {
    const d = Math.hypot(points[i][0] - points[0][0], points[i][1] - points[0][1]);
    if (d > farthest) { farthest = d; far = i; }
  }
  const a = simplifyPolyline(points.slice(0, far + 1), FLATTEN_TOLERANCE);
  const b = simplifyPolyline([...points.slice(far), points[0]], FLATTEN_TOLERANCE);
  let ring = [...a, ...b.slice(1, -1)];
  const limit = Math.max(0.025, FLATTEN_TOLERANCE * FLATTEN_TOLERANCE);
  for (let pass = 0; pass < 8 && ring.length > 3; pass += 1) {
    const kept = ring.filter((p, i) => {
      const prev = ring[(i - 1 + ring.length) % ring.length];
      const next = ring[(i + 1) % ring.length];
      if (pointLineDistance(p, prev, next) > limit) return true;
      const dx = next[0] - prev[0];
      const dy = next[1] - prev[1];
      const t = ((p[0] - prev[0]) * dx + (p[1] - prev[1]) * dy) / Math.max(1e-12, dx * dx + dy * dy);
      return !(t >= 0 && t <= 1);
    });
    if (kept.length === ring.length || kept.length < 3) break;
    ring = kept;
  }
  return ring;
}

// The rings of a Boolean answer (a geometry: polygons of closed rings) as closed subpaths with
// pixel nodes: holes after the first ring of a polygon, corners or smooth points by their turn.
export function booleanResultParts(multiPolygon) {
  const out = [];
  (Array.isArray(multiPolygon) ? multiPolygon : []).forEach((polygon, polygonIndex) => {
    (Array.isArray(polygon) ? polygon : []).forEach((rawRing, ringIndex) => {
      const points = dropDuplicates((Array.isArray(rawRing) ? rawRing : [])
        .filter((p) => Array.isArray(p) && Number.isFinite(p[0]) && Number.isFinite(p[1])).map((p) => [p[0], p[1]]));
      if (points.length < 3) return;
      const ring = simplifyClosedRing(points);
      if (ring.length < 3 || Math.abs(ringArea(ring)) < MIN_RING_AREA) return;
      const nodes = ring.map((p, i) => {
        const prev = ring[(i - 1 + ring.length) % ring.length];
        const next = ring[(i + 1) % ring.length];
        const a = [p[0] - prev[0], p[1] - prev[1]];
        const b = [next[0] - p[0], next[1] - p[1]];
        const la = Math.hypot(...a);
        const lb = Math.hypot(...b);
        const node = { x: p[0], y: p[1], inX: 0, inY: 0, outX: 0, outY: 0, smooth: false };
        if (la < 1e-9 || lb < 1e-9) return node;
        const cos = Math.max(-1, Math.min(1, (a[0] * b[0] + a[1] * b[1]) / (la * lb)));
        const turn = (Math.acos(cos) * 180) / Math.PI;
        if (turn < 0.65 || turn > 28) return node;
        const dx = next[0] - prev[0];
        const dy = next[1] - prev[1];
        const dl = Math.hypot(dx, dy) || 1;
        const inLength = Math.min(la / 3, Math.max(0.08, (la + lb) / 5));
        const outLength = Math.min(lb / 3, Math.max(0.08, (la + lb) / 5));
        return {
          ...node, smooth: true,
          inX: (-dx / dl) * inLength, inY: (-dy / dl) * inLength,
          outX: (dx / dl) * outLength, outY: (dy / dl) * outLength,
        };
      });
      out.push({ nodes, closed: true, hole: ringIndex > 0, polygonIndex });
    });
  });
  return out;
}

// ----- shapes as nodes -----

function nodesFromPathData(d) {
  const tokens = String(d).match(/[MLCZmlcz]|-?\d*\.?\d+(?:e[-+]?\d+)?/g) || [];
  const subpaths = [];
  let nodes = null;
  let i = 0;
  const next = () => Number(tokens[i++]);
  let command = '';
  while (i < tokens.length) {
    if (/^[MLCZmlcz]$/.test(tokens[i])) command = tokens[i++].toUpperCase();
    if (command === 'M') {
      nodes = [{ x: next(), y: next(), inX: 0, inY: 0, outX: 0, outY: 0 }];
      subpaths.push({ nodes, closed: false });
      command = 'L';
    } else if (command === 'L' && nodes) {
      nodes.push({ x: next(), y: next(), inX: 0, inY: 0, outX: 0, outY: 0 });
    } else if (command === 'C' && nodes) {
      const prev = nodes[nodes.length - 1];
      const c1x = next(); const c1y = next(); const c2x = next(); const c2y = next(); const x = next(); const y = next();
      prev.outX = c1x - prev.x; prev.outY = c1y - prev.y;
      nodes.push({ x, y, inX: c2x - x, inY: c2y - y, outX: 0, outY: 0 });
    } else if (command === 'Z' && nodes) {
      const part = subpaths[subpaths.length - 1];
      part.closed = true;
      const first = nodes[0];
      const last = nodes[nodes.length - 1];
      if (nodes.length > 1 && Math.hypot(first.x - last.x, first.y - last.y) < 0.001) {
        first.inX = last.inX; first.inY = last.inY;
        nodes.pop();
      }
      command = '';
    } else {
      i += 1;
    }
  }
  for (const part of subpaths) {
    for (const node of part.nodes) {
      const inLength = Math.hypot(node.inX, node.inY);
      const outLength = Math.hypot(node.outX, node.outY);
      const cross = node.inX * node.outY - node.inY * node.outX;
      const dot = node.inX * node.outX + node.inY * node.outY;
      node.smooth = inLength > HANDLE_EPSILON && outLength > HANDLE_EPSILON && Math.abs(cross) < 1e-3 * inLength * outLength && dot < 0;
    }
  }
  return subpaths;
}

// A shape's outline as subpaths of percent nodes (its own 100 × 100 box).
export function shapePercentSubpaths(object) {
  const kind = String(object?.content?.shapeType || 'rectangle') === 'ellipse' ? 'oval' : String(object?.content?.shapeType || 'rectangle');
  const outline = shapeOutline(kind, object?.style, { width: num(object?.width, 100), height: num(object?.height, 100) })
    || shapeOutline('rectangle', object?.style, { width: num(object?.width, 100), height: num(object?.height, 100) });
  if (outline.tag === 'polygon') {
    const values = String(outline.points).trim().split(/[\s,]+/).map(Number);
    const nodes = [];
    for (let i = 0; i + 1 < values.length; i += 2) nodes.push({ x: values[i], y: values[i + 1], inX: 0, inY: 0, outX: 0, outY: 0, smooth: false });
    return [{ nodes, closed: true }];
  }
  return nodesFromPathData(outline.d).map((part) => ({ ...part, closed: true }));
}

// A shape's outline as subpaths with pixel nodes of its box.
export function shapeCanvasSubpaths(object) {
  const width = Math.max(1, num(object?.width, 1));
  const height = Math.max(1, num(object?.height, 1));
  return shapePercentSubpaths(object).map((part) => ({
    ...part, hole: false, polygonIndex: 0,
    nodes: part.nodes.map((node) => nodeToPixels(node, width, height)),
  }));
}

// ----- object transform -----

// A point in the object's box pixels to page pixels (flips, then rotation about the centre).
export function localToPageTransform(object, position = { x: num(object?.x), y: num(object?.y) }) {
  const width = Math.max(1, num(object?.width, 1));
  const height = Math.max(1, num(object?.height, 1));
  const style = isRecord(object?.style) ? object.style : {};
  const fx = style.flipX === true ? -1 : 1;
  const fy = style.flipY === true ? -1 : 1;
  const angle = (num(object?.rotation) * Math.PI) / 180;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  const cx = position.x + width / 2;
  const cy = position.y + height / 2;
  return (p) => {
    const dx = (p[0] - width / 2) * fx;
    const dy = (p[1] - height / 2) * fy;
    return [cx + dx * cos - dy * sin, cy + dx * sin + dy * cos];
  };
}

// A page point to the object's percent coordinates (rotation and flips undone).
export function pageToPercent(object, position, point) {
  const width = Math.max(1, num(object?.width, 1));
  const height = Math.max(1, num(object?.height, 1));
  const style = isRecord(object?.style) ? object.style : {};
  const angle = (-num(object?.rotation) * Math.PI) / 180;
  const dx = point.x - (position.x + width / 2);
  const dy = point.y - (position.y + height / 2);
  let lx = dx * Math.cos(angle) - dy * Math.sin(angle);
  let ly = dx * Math.sin(angle) + dy * Math.cos(angle);
  if (style.flipX === true) lx = -lx;
  if (style.flipY === true) ly = -ly;
  return { x: ((lx + width / 2) / width) * 100, y: ((ly + height / 2) / height) * 100 };
}

// A page-pixel vector in percent of the object's box (rotation and flips undone).
export function pageVectorToPercent(object, vector) {
  const origin = pageToPercent(object, { x: 0, y: 0 }, { x: num(object?.width) / 2, y: num(object?.height) / 2 });
  const moved = pageToPercent(object, { x: 0, y: 0 }, { x: num(object?.width) / 2 + vector.x, y: num(object?.height) / 2 + vector.y });
  return { x: moved.x - origin.x, y: moved.y - origin.y };
}

// ----- content edits -----

const isMulti = (content) => content?.pathType === 'boolean' || content?.pathType === 'compound';

// The editable subpaths of a path content (live references into the content).
export function editableSubpaths(content) {
  if (!isRecord(content)) return [];
  if (isMulti(content) && Array.isArray(content.subpaths) && content.subpaths.length) return content.subpaths;
  return [{ nodes: Array.isArray(content.nodes) ? content.nodes : [], closed: content.closed === true, hole: false, polygonIndex: 0 }];
}

export function pathEditSubpath(object, index) {
  return editableSubpaths(object?.content)[index] || null;
}

// Corner ↔ curve: handles dropped, or ±(next − previous) / 6 with neighbours taken cyclically.
export function toggleNodeCurve(part, index) {
  const nodes = part?.nodes;
  if (!Array.isArray(nodes) || !nodes[index]) return false;
  const node = nodes[index];
  if (nodeHasHandles(node)) {
    Object.assign(node, { inX: 0, inY: 0, outX: 0, outY: 0, smooth: false });
    return true;
  }
  const prev = nodes[(index - 1 + nodes.length) % nodes.length];
  const next = nodes[(index + 1) % nodes.length];
  const hx = (num(next.x) - num(prev.x)) / 6;
  const hy = (num(next.y) - num(prev.y)) / 6;
  Object.assign(node, { inX: round(-hx), inY: round(-hy), outX: round(hx), outY: round(hy), smooth: true });
  return true;
}

// Removes the selected nodes (keys "s:i"), never below 3 nodes in a closed and 2 in an open
// subpath; a subpath that cannot lose all of its selected nodes loses none. Answers the count.
export function removePathNodes(content, keys) {
  const parts = editableSubpaths(content);
  const bySubpath = new Map();
  for (const key of keys || []) {
    const parsed = parsePathNodeKey(key);
    if (!parsed || !parts[parsed.subpath]?.nodes[parsed.index]) continue;
    if (!bySubpath.has(parsed.subpath)) bySubpath.set(parsed.subpath, new Set());
    bySubpath.get(parsed.subpath).add(parsed.index);
  }
  let removed = 0;
  for (const [s, indices] of bySubpath) {
    const part = parts[s];
    const minimum = part.closed ? 3 : 2;
    if (part.nodes.length - indices.size < minimum) continue;
    for (const index of [...indices].sort((a, b) => b - a)) {
      part.nodes.splice(index, 1);
      removed += 1;
    }
  }
  return removed;
}

// The refitted box of a path: null when it stays, else {x, y, width, height} of the object and the
// subpaths in percent of the new box.
export function fitPathGeometry(object) {
  const width = Math.max(1, num(object?.width, 1));
  const height = Math.max(1, num(object?.height, 1));
  const parts = editableSubpaths(object?.content).map((part) => ({
    ...part, nodes: part.nodes.map((node) => nodeToPixels(node, width, height)),
  }));
  const bounds = pathGeometryBounds(parts);
  if (!bounds) return null;
  const style = isRecord(object?.style) ? object.style : {};
  const half = Math.max(0, num(style.borderWidth, 3)) / 2;
  const left = bounds.left - half;
  const top = bounds.top - half;
  const newWidth = Math.max(1, bounds.width + 2 * half);
  const newHeight = Math.max(1, bounds.height + 2 * half);
  if (Math.abs(left) < 0.001 && Math.abs(top) < 0.001 && Math.abs(newWidth - width) < 0.001 && Math.abs(newHeight - height) < 0.001) return null;
  const fx = style.flipX === true ? -1 : 1;
  const fy = style.flipY === true ? -1 : 1;
  const dx = (left + newWidth / 2 - width / 2) * fx;
  const dy = (top + newHeight / 2 - height / 2) * fy;
  const angle = (num(object?.rotation) * Math.PI) / 180;
  const cx = num(object?.x) + width / 2 + dx * Math.cos(angle) - dy * Math.sin(angle);
  const cy = num(object?.y) + height / 2 + dx * Math.sin(angle) + dy * Math.cos(angle);
  return {
    x: round(cx - newWidth / 2, 3),
    y: round(cy - newHeight / 2, 3),
    width: round(newWidth, 3),
    height: round(newHeight, 3),
    subpaths: parts.map((part) => ({ ...part, nodes: part.nodes.map((node) => nodeToPercent(node, left, top, newWidth, newHeight)) })),
  };
}

// Applies fitPathGeometry to the object in place; answers whether it changed.
export function fitPathObjectToGeometry(object) {
  const fit = fitPathGeometry(object);
  if (!fit) return false;
  object.x = fit.x;
  object.y = fit.y;
  object.width = fit.width;
  object.height = fit.height;
  const content = object.content;
  if (isMulti(content) && Array.isArray(content.subpaths) && content.subpaths.length) {
    content.subpaths = fit.subpaths.map(({ nodes, closed, hole, polygonIndex }) => ({ nodes, closed: closed === true, hole: hole === true, polygonIndex: num(polygonIndex) }));
  } else {
    content.nodes = fit.subpaths[0]?.nodes || [];
  }
  return true;
}

// ----- Boolean eligibility -----

export function booleanPathEligible(object) {
  if (!isRecord(object) || object.locked === true) return false;
  if (object.type === 'shape') return true;
  if (object.type !== 'path') return false;
  const parts = pathSubpaths(object.content);
  return parts.length > 0 && parts.every((part) => part.closed === true && part.nodes.length >= 3);
}

export function canBooleanPathSelection(objects) {
  const list = Array.isArray(objects) ? objects : [];
  return list.length >= 2 && list.every(booleanPathEligible);
}
