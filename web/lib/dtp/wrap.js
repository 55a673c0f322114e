// Text wrap geometry: the outlines of images, shapes and closed paths, and the wrap profile of a
// text frame (how much of each sampled row the overlapping objects take from its left or right).
// Pure geometry; the DOM floats are made by the callers from `cssShape`.

const num = (v, d) => (Number.isFinite(Number(v)) && v !== '' && v !== null ? Number(v) : d);
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
const rec = (v) => (v && typeof v === 'object' && !Array.isArray(v) ? v : {});

export const POLYGONS = Object.freeze({
  star: '50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35',
  triangle: '50,0 100,100 0,100',
  diamond: '50,0 100,50 50,100 0,50',
  hexagon: '25,0 75,0 100,50 75,100 25,100 0,50',
  'arrow-right': '0,20 62,20 62,0 100,50 62,100 62,80 0,80',
  cross: '35,0 65,0 65,35 100,35 100,65 65,65 65,100 35,100 35,65 0,65 0,35 35,35',
});

const HEART = [
  [50, 91, 7, -9, -7, -9], [8, 35, 0, 26, 0, -15], [33, 9, -14, 0, 8, 0],
  [50, 20, -3, -7, 3, -7], [67, 9, -8, 0, 14, 0], [92, 35, 0, -15, 0, 26],
];

function polygon(points, w, h) {
  return points.split(' ').map((p) => p.split(',').map(Number)).map(([x, y]) => [x / 100 * w, y / 100 * h]);
}

export function ovalPoints(w, h, count = 48) {
  const out = [];
  for (let i = 0; i < count; i += 1) {
    const a = -Math.PI / 2 + (i / count) * Math.PI * 2;
    out.push([w / 2 + Math.cos(a) * w / 2, h / 2 + Math.sin(a) * h / 2]);
  }
  return out;
}

// Corner radii scaled together so that no two neighbours exceed the side between them.
export function scaledRadii(style, w, h) {
  const s = rec(style);
  const base = Math.max(0, num(s.radius, 0));
  const r = ['radiusTL', 'radiusTR', 'radiusBR', 'radiusBL'].map((k) => Math.max(0, num(s[k], base)));
  let f = 1;
  const sides = [[r[0] + r[1], w], [r[1] + r[2], h], [r[2] + r[3], w], [r[3] + r[0], h]];
  for (const [sum, side] of sides) if (sum > side && sum > 0) f = Math.min(f, side / sum);
  return r.map((v) => v * f);
}

export function roundedRectPoints(w, h, radii) {
  const [tl, tr, br, bl] = radii;
  const out = [];
  const arc = (cx, cy, r, from) => {
    if (r <= 0) { out.push([cx, cy]); return; }
    for (let i = 0; i <= 8; i += 1) {
      const a = from + (i / 8) * (Math.PI / 2);
      out.push([cx + Math.cos(a) * r, cy + Math.sin(a) * r]);
    }
  };
  if (tl > 0) arc(tl, tl, tl, Math.PI); else out.push([0, 0]);
  if (tr > 0) arc(w - tr, tr, tr, -Math.PI / 2); else out.push([w, 0]);
  if (br > 0) arc(w - br, h - br, br, 0); else out.push([w, h]);
  if (bl > 0) arc(bl, h - bl, bl, Math.PI / 2); else out.push([0, h]);
  return out;
}

function cubic(p0, c1, c2, p1, steps, out) {
  for (let i = 1; i <= steps; i += 1) {
    const t = i / steps;
    const u = 1 - t;
    out.push([
      u * u * u * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t * t * t * p1[0],
      u * u * u * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t * t * t * p1[1],
    ]);
  }
}

// Nodes {x, y, inX, inY, outX, outY} (percent of the box; handles relative) flattened closed.
export function flattenNodes(nodes, w, h, closed = true, steps = 16) {
  const pts = [];
  const list = nodes.filter((n) => n && Number.isFinite(Number(n.x)) && Number.isFinite(Number(n.y)));
  if (!list.length) return pts;
  const at = (n) => [num(n.x, 0) / 100 * w, num(n.y, 0) / 100 * h];
  pts.push(at(list[0]));
  const count = closed ? list.length : list.length - 1;
  for (let i = 0; i < count; i += 1) {
    const a = list[i];
    const b = list[(i + 1) % list.length];
    const oa = [num(a.outX, 0) / 100 * w, num(a.outY, 0) / 100 * h];
    const ib = [num(b.inX, 0) / 100 * w, num(b.inY, 0) / 100 * h];
    const pa = at(a);
    const pb = at(b);
    if (Math.abs(oa[0]) + Math.abs(oa[1]) + Math.abs(ib[0]) + Math.abs(ib[1]) > 0.001) {
      cubic(pa, [pa[0] + oa[0], pa[1] + oa[1]], [pb[0] + ib[0], pb[1] + ib[1]], pb, steps, pts);
    } else {
      pts.push(pb);
    }
  }
  if (closed && pts.length > 1) {
    const [f, l] = [pts[0], pts[pts.length - 1]];
    if (Math.abs(f[0] - l[0]) < 1e-9 && Math.abs(f[1] - l[1]) < 1e-9) pts.pop();
  }
  return pts;
}

export function heartPoints(w, h) {
  const nodes = HEART.map(([x, y, inX, inY, outX, outY]) => ({ x, y, inX, inY, outX, outY }));
  return flattenNodes(nodes, w, h, true, 16);
}

function pathNodes(object) {
  const c = rec(object.content);
  return Array.isArray(c.nodes) ? c.nodes : (Array.isArray(c.points) ? c.points : []);
}

const isHole = (sub) => Boolean(rec(sub).hole);

export function isClosedPath(object) {
  const c = rec(object && object.content);
  return c.closed === true || Boolean(c.boolean || c.booleanOperation) || Array.isArray(c.subpaths);
}

export function localContours(object) {
  const o = rec(object);
  const w = Math.max(1, num(o.width, 1));
  const h = Math.max(1, num(o.height, 1));
  const s = rec(o.style);
  const c = rec(o.content);
  const rect = [[0, 0], [w, 0], [w, h], [0, h]];
  if (o.type === 'image') {
    const mask = s.imageMask;
    if (mask === 'ellipse') return [ovalPoints(w, h)];
    if (mask === 'hexagon' || mask === 'star') return [polygon(POLYGONS[mask], w, h)];
    if (mask === 'heart') return [heartPoints(w, h)];
    if (mask === 'rounded') {
      const r = Math.max(0, num(s.maskRadius, 24));
      return [roundedRectPoints(w, h, scaledRadii({ radius: r }, w, h))];
    }
    return [rect];
  }
  if (o.type === 'shape') {
    const kind = c.shapeType || 'rectangle';
    if (kind === 'rectangle') return [roundedRectPoints(w, h, scaledRadii(s, w, h))];
    if (kind === 'oval') return [ovalPoints(w, h)];
    if (POLYGONS[kind]) return [polygon(POLYGONS[kind], w, h)];
    if (kind === 'heart') return [heartPoints(w, h)];
    return [rect];
  }
  if (o.type === 'path') {
    const subs = Array.isArray(c.subpaths) ? c.subpaths.filter((sp) => !isHole(sp)).map((sp) => ({ nodes: rec(sp).nodes || [], closed: rec(sp).closed !== false }))
      : [{ nodes: pathNodes(o), closed: true }];
    return subs.map((sp) => flattenNodes(sp.nodes, w, h, sp.closed, 16)).filter((pts) => pts.length >= 3);
  }
  return [];
}

function absolute(object, objects) {
  let x = num(object.x, 0);
  let y = num(object.y, 0);
  let parentId = object.parentId;
  const list = Array.isArray(objects) ? objects : [];
  for (let i = 0; i < 40 && parentId; i += 1) {
    const parent = list.find((o) => o && o.id === parentId);
    if (!parent) break;
    x += num(parent.x, 0);
    y += num(parent.y, 0);
    parentId = parent.parentId;
  }
  return { x, y };
}

export function worldContours(object, objects) {
  const o = rec(object);
  const w = Math.max(1, num(o.width, 1));
  const h = Math.max(1, num(o.height, 1));
  const pos = absolute(o, objects);
  const s = rec(o.style);
  const flipX = s.flipX === true;
  const flipY = s.flipY === true;
  const a = (num(o.rotation, 0) * Math.PI) / 180;
  const cos = Math.cos(a);
  const sin = Math.sin(a);
  return localContours(o).map((pts) => pts.map(([px, py]) => {
    let x = flipX ? w - px : px;
    let y = flipY ? h - py : py;
    x -= w / 2; y -= h / 2;
    return [pos.x + w / 2 + x * cos - y * sin, pos.y + h / 2 + x * sin + y * cos];
  }));
}

function crossings(poly, y) {
  const xs = [];
  for (let i = 0; i < poly.length; i += 1) {
    const [x1, y1] = poly[i];
    const [x2, y2] = poly[(i + 1) % poly.length];
    if ((y1 <= y && y2 > y) || (y2 <= y && y1 > y)) xs.push(x1 + ((y - y1) / (y2 - y1)) * (x2 - x1));
  }
  return xs.sort((a, b) => a - b);
}

export function computeProfile(text, objects, options = {}) {
  const t = rec(text);
  const s = rec(t.style);
  if (s.wrapAroundObjects !== true) return null;
  if (Math.abs(num(t.rotation, 0)) > 0.001) return null;
  const step = clamp(num(rec(options).step, 2), 1, 5);
  const margin = clamp(num(s.wrapMargin, 10), 0, 100);
  const padL = Math.max(0, num(s.paddingLeft, 0));
  const padR = Math.max(0, num(s.paddingRight, 0));
  const padT = Math.max(0, num(s.paddingTop, 0));
  const padB = Math.max(0, num(s.paddingBottom, 0));
  const w = Math.max(1, num(t.width, 1));
  const h = Math.max(1, num(t.height, 1));
  const innerW = Math.max(1, w - padL - padR);
  const innerH = Math.max(1, h - padT - padB);
  const rows = Math.ceil(innerH / step) + 1;
  const list = Array.isArray(objects) ? objects : [];
  const origin = absolute(t, list);
  const ox = origin.x + padL;
  const oy = origin.y + padT;
  const left = [];
  const right = [];
  const reach = Math.ceil(margin / step);
  for (const other of list) {
    if (!other || other === t || other.id === t.id || other.visible === false || other.hidden === true) continue;
    if (!(other.type === 'image' || other.type === 'shape' || (other.type === 'path' && isClosedPath(other)))) continue;
    const polys = worldContours(other, list).map((pts) => pts.map(([x, y]) => [x - ox, y - oy])).filter((p) => p.length >= 3);
    if (!polys.length) continue;
    let minX = Infinity; let maxX = -Infinity; let minY = Infinity; let maxY = -Infinity;
    for (const p of polys) for (const [x, y] of p) { minX = Math.min(minX, x); maxX = Math.max(maxX, x); minY = Math.min(minY, y); maxY = Math.max(maxY, y); }
    if (maxX + margin < 0 || minX - margin > innerW || maxY + margin < 0 || minY - margin > innerH) continue;
    const side = (minX + maxX) / 2 <= innerW / 2 ? 'left' : 'right';
    const raw = new Array(rows).fill(0);
    for (let r = 0; r < rows; r += 1) {
      const y = Math.min(innerH, r * step);
      for (const p of polys) {
        const xs = crossings(p, y);
        if (xs.length < 2) continue;
        const width = side === 'left' ? clamp(xs[xs.length - 1], 0, innerW) : innerW - clamp(xs[0], 0, innerW);
        raw[r] = Math.max(raw[r], width);
      }
    }
    const target = side === 'left' ? left : right;
    while (target.length < rows) target.push(0);
    for (let r = 0; r < rows; r += 1) {
      let best = 0;
      for (let k = Math.max(0, r - reach); k <= Math.min(rows - 1, r + reach); k += 1) best = Math.max(best, raw[k]);
      if (best > 0) target[r] = Math.max(target[r], Math.min(innerW, best + margin));
    }
  }
  if (!left.length && !right.length) return null;
  return { innerW, innerH, padL, padR, padT, padB, step, left, right };
}

export function widthAt(profile, side, y) {
  const arr = rec(profile)[side];
  if (!Array.isArray(arr) || !arr.length) return 0;
  const f = Math.max(0, y / profile.step);
  const i = Math.min(arr.length - 1, Math.floor(f));
  const j = Math.min(arr.length - 1, i + 1);
  const t = f - Math.floor(f);
  return arr[i] + (arr[j] - arr[i]) * (i === j ? 0 : t);
}

export function segmentAtY(profile, y, totalWidth) {
  const total = Math.max(1, num(totalWidth, 1));
  if (!profile) return { left: 0, right: total, width: total };
  const left = profile.padL + widthAt(profile, 'left', y - profile.padT);
  const right = Math.max(left + 1, total - profile.padR - widthAt(profile, 'right', y - profile.padT));
  return { left, right, width: Math.max(1, right - left) };
}

const r3 = (v) => Math.round(v * 1000) / 1000;

export function cssShape(profile, side) {
  const arr = rec(profile)[side];
  if (!Array.isArray(arr) || !arr.some((v) => v > 0.5)) return null;
  const max = Math.max(...arr);
  const pts = side === 'left' ? ['0% 0%', '0% 100%'] : ['100% 0%', '100% 100%'];
  for (let r = arr.length - 1; r >= 0; r -= 1) {
    const y = r3(Math.min(profile.innerH, r * profile.step) / profile.innerH * 100);
    const x = side === 'left' ? r3(arr[r] / max * 100) : r3(100 - arr[r] / max * 100);
    pts.push(`${x}% ${y}%`);
  }
  return { width: max, shape: `polygon(${pts.join(', ')})` };
}

// The invisible floats that make text run around the profile, first in the container.
export function applyWrap(container, profile, attrs = {}) {
  if (!container || !profile) return 0;
  const d = container.ownerDocument;
  let count = 0;
  for (const side of ['right', 'left']) {
    const shape = cssShape(profile, side);
    if (!shape) continue;
    const el = d.createElement('div');
    for (const [k, v] of Object.entries(attrs.attributes || {})) el.setAttribute(k, v);
    if (attrs.className) el.className = `${attrs.className} text-wrap-${side}`;
    el.setAttribute('aria-hidden', 'true');
    el.setAttribute('contenteditable', 'false');
    Object.assign(el.style, {
      float: side, width: `${r3(shape.width)}px`, height: `${r3(profile.innerH)}px`, shapeOutside: shape.shape,
      webkitShapeOutside: shape.shape, pointerEvents: 'none', userSelect: 'none', visibility: 'hidden', margin: '0',
    });
    container.insertBefore(el, container.firstChild);
    count += 1;
  }
  return count;
}
