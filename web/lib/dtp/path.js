// Text set on the outline of a shape, path or line: the outline in a 100 x 100 box, the styled runs
// of the story, the SVG text-on-path drawing, and caret placement on the drawn characters.
import { POLYGONS, scaledRadii } from './wrap.js';

const SVG = 'http://www.w3.org/2000/svg';
const XLINK = 'http://www.w3.org/1999/xlink';
const K = 0.5522847498307936;
const rec = (v) => (v && typeof v === 'object' && !Array.isArray(v) ? v : {});
const num = (v, d) => (Number.isFinite(Number(v)) && v !== '' && v !== null && v !== undefined ? Number(v) : d);
const r3 = (v) => String(Math.round(v * 1000) / 1000);

export const HEART_D = 'M50 100 C41.6667 89.0244 0 63.4146 0 31.7073 C0 13.4146 13.0952 0 29.7619 0 C39.2857 0 46.4286 4.878 50 13.4146 C53.5714 4.878 60.7143 0 70.2381 0 C86.9048 0 100 13.4146 100 31.7073 C100 63.4146 58.3333 89.0244 50 100 Z';

export function eligibleTarget(text, target) {
  if (!text || !target || text === target || text.id === target.id) return false;
  if (!['shape', 'path', 'line'].includes(target.type)) return false;
  return (text.parentId || '') === (target.parentId || '');
}

export function syncGeometry(text, target) {
  if (!eligibleTarget(text, target)) return false;
  text.x = num(target.x, 0);
  text.y = num(target.y, 0);
  text.width = Math.max(1, num(target.width, 100));
  text.height = Math.max(1, num(target.height, 100));
  text.rotation = num(target.rotation, 0);
  if (target.parentId) text.parentId = target.parentId; else delete text.parentId;
  if (!text.style || typeof text.style !== 'object') text.style = {};
  text.style.flipX = target.style?.flipX === true;
  text.style.flipY = target.style?.flipY === true;
  return true;
}

export function roundedRectangleD(style, geometry) {
  const g = rec(geometry);
  const w = Math.max(1, num(g.width, 100));
  const h = Math.max(1, num(g.height, 100));
  const [tl, tr, br, bl] = scaledRadii(style, w, h).map((r, i) => [r / w * 100, r / h * 100, i]);
  if ([tl, tr, br, bl].every(([rx, ry]) => rx < 0.001 && ry < 0.001)) return 'M 0 0 L 100 0 L 100 100 L 0 100 Z';
  const p = [];
  p.push(`M ${r3(tl[0])} 0`, `L ${r3(100 - tr[0])} 0`);
  p.push(`C ${r3(100 - tr[0] + tr[0] * K)} 0 100 ${r3(tr[1] - tr[1] * K)} 100 ${r3(tr[1])}`);
  p.push(`L 100 ${r3(100 - br[1])}`);
  p.push(`C 100 ${r3(100 - br[1] + br[1] * K)} ${r3(100 - br[0] + br[0] * K)} 100 ${r3(100 - br[0])} 100`);
  p.push(`L ${r3(bl[0])} 100`);
  p.push(`C ${r3(bl[0] - bl[0] * K)} 100 0 ${r3(100 - bl[1] + bl[1] * K)} 0 ${r3(100 - bl[1])}`);
  p.push(`L 0 ${r3(tl[1])}`);
  p.push(`C 0 ${r3(tl[1] - tl[1] * K)} ${r3(tl[0] - tl[0] * K)} 0 ${r3(tl[0])} 0`, 'Z');
  return p.join(' ');
}

export function subpathD(subpath) {
  const sp = rec(subpath);
  const nodes = (Array.isArray(sp.nodes) ? sp.nodes : []).filter((n) => n && Number.isFinite(Number(n.x)) && Number.isFinite(Number(n.y)));
  if (!nodes.length) return '';
  const closed = sp.closed === true;
  const parts = [`M ${r3(num(nodes[0].x, 0))} ${r3(num(nodes[0].y, 0))}`];
  const seg = (a, b) => {
    const ox = num(a.outX, 0); const oy = num(a.outY, 0); const ix = num(b.inX, 0); const iy = num(b.inY, 0);
    if (Math.abs(ox) + Math.abs(oy) + Math.abs(ix) + Math.abs(iy) > 0.001) {
      parts.push(`C ${r3(num(a.x, 0) + ox)} ${r3(num(a.y, 0) + oy)} ${r3(num(b.x, 0) + ix)} ${r3(num(b.y, 0) + iy)} ${r3(num(b.x, 0))} ${r3(num(b.y, 0))}`);
    } else parts.push(`L ${r3(num(b.x, 0))} ${r3(num(b.y, 0))}`);
  };
  for (let i = 0; i + 1 < nodes.length; i += 1) seg(nodes[i], nodes[i + 1]);
  if (closed && nodes.length > 1) { seg(nodes[nodes.length - 1], nodes[0]); parts.push('Z'); }
  return parts.join(' ');
}

function ovalD() {
  const k = 50 * K;
  return [`M 50 0`, `C ${r3(50 + k)} 0 100 ${r3(50 - k)} 100 50`, `C 100 ${r3(50 + k)} ${r3(50 + k)} 100 50 100`,
    `C ${r3(50 - k)} 100 0 ${r3(50 + k)} 0 50`, `C 0 ${r3(50 - k)} ${r3(50 - k)} 0 50 0`, 'Z'].join(' ');
}

export function descriptor(target) {
  const t = rec(target);
  const c = rec(t.content);
  let d = '';
  if (t.type === 'line') d = 'M 0 50 L 100 50';
  else if (t.type === 'path') {
    const subs = Array.isArray(c.subpaths) && c.subpaths.length ? c.subpaths : [{ nodes: c.nodes || c.points || [], closed: c.closed === true }];
    const pick = subs.find((sp) => !rec(sp).hole && Array.isArray(rec(sp).nodes) && sp.nodes.length >= 2) || subs[0];
    d = subpathD(pick);
  } else if (t.type === 'shape') {
    const kind = c.shapeType || 'rectangle';
    if (kind === 'rectangle') d = roundedRectangleD(t.style, t);
    else if (kind === 'oval') d = ovalD();
    else if (kind === 'heart') d = HEART_D;
    else if (POLYGONS[kind]) d = `M ${POLYGONS[kind].split(' ').map((pt) => pt.replace(',', ' ')).join(' L ')} Z`;
  }
  return d ? { d, viewBox: '0 0 100 100' } : null;
}

const RUN_BLOCKS = new Set(['P', 'DIV', 'LI']);

export function richRuns(html, baseStyle) {
  const d = globalThis.document;
  if (!d) return [];
  const holder = d.implementation.createHTMLDocument('').createElement('div');
  holder.innerHTML = typeof html === 'string' ? html : '';
  const runs = [];
  let text = '';
  const walk = (node, style) => {
    for (const child of node.childNodes) {
      if (child.nodeType === 3) {
        if (child.data) { runs.push({ text: child.data, ...style }); text += child.data; }
        continue;
      }
      if (child.nodeType !== 1) continue;
      const tag = child.tagName;
      if (tag === 'BR') { runs.push({ text: ' ', ...style }); text += ' '; continue; }
      const next = { ...style };
      if (tag === 'B' || tag === 'STRONG') next.fontWeight = '700';
      if (tag === 'I' || tag === 'EM') next.fontStyle = 'italic';
      if (tag === 'U') next.textDecoration = 'underline';
      if (tag === 'S' || tag === 'STRIKE' || tag === 'DEL') next.textDecoration = 'line-through';
      if (tag === 'SUP') next.baselineShift = 'super';
      if (tag === 'SUB') next.baselineShift = 'sub';
      const cs = child.style;
      if (cs) {
        if (cs.fontFamily) next.fontFamily = cs.fontFamily.replace(/["']/g, '');
        if (cs.fontSize) next.fontSize = cs.fontSize;
        if (cs.fontWeight) next.fontWeight = cs.fontWeight;
        if (cs.fontStyle) next.fontStyle = cs.fontStyle;
        if (cs.textDecoration || cs.textDecorationLine) next.textDecoration = cs.textDecorationLine || cs.textDecoration;
        if (cs.color) next.color = cs.color;
        if (cs.letterSpacing) next.letterSpacing = cs.letterSpacing;
      }
      walk(child, next);
      if (RUN_BLOCKS.has(tag) && text && !/\s$/.test(text)) { runs.push({ text: ' ', ...style }); text += ' '; }
    }
  };
  walk(holder, {});
  void baseStyle;
  return runs.filter((r) => r.text.length);
}

// The outline's id: the frame's id and a serial, since one page can draw the same frame several
// times (canvas, slide thumbnails, presenter views), and a reference to an id takes the first
// element of the document that has it, which may sit in a copy that is not laid out.
let serial = 0;
function safeId(id) {
  serial += 1;
  return `veska-text-path-${String(id || '').replace(/[^A-Za-z0-9_-]/g, '-')}-${serial}`;
}

export function renderInto(inner, text, target, html, baseStyle) {
  const desc = descriptor(target);
  if (!inner || !desc) return false;
  const d = inner.ownerDocument;
  const t = rec(text);
  const s = rec(t.style);
  const base = rec(baseStyle);
  inner.replaceChildren();
  inner.classList.add('dtp-text-path-content');
  Object.assign(inner.style, { padding: '0', overflow: 'visible' });
  const w = Math.max(1, num(rec(target).width, num(t.width, 100)));
  const h = Math.max(1, num(rec(target).height, num(t.height, 100)));
  const svg = d.createElementNS(SVG, 'svg');
  svg.setAttribute('class', 'dtp-text-path-svg');
  svg.setAttribute('viewBox', `0 0 ${r3(w)} ${r3(h)}`);
  svg.setAttribute('preserveAspectRatio', 'none');
  svg.style.overflow = 'visible';
  svg.setAttribute('width', '100%');
  svg.setAttribute('height', '100%');
  const defs = d.createElementNS(SVG, 'defs');
  const path = d.createElementNS(SVG, 'path');
  const id = safeId(t.id);
  path.setAttribute('id', id);
  path.setAttribute('d', desc.d);
  path.setAttribute('transform', `scale(${r3(w / 100)}, ${r3(h / 100)})`);
  defs.appendChild(path);
  svg.appendChild(defs);
  const el = d.createElementNS(SVG, 'text');
  el.setAttribute('class', 'dtp-text-path-rendered-text');
  el.setAttribute('font-family', String(base.fontFamily || 'Inter'));
  el.setAttribute('font-size', String(num(base.fontSize, 32)));
  el.setAttribute('font-weight', String(base.fontWeight || 400));
  if (base.fontStyle) el.setAttribute('font-style', String(base.fontStyle));
  el.setAttribute('fill', String(base.color || '#17202a'));
  const align = ['start', 'middle', 'end'].includes(s.textPathAlign) ? s.textPathAlign : 'start';
  el.setAttribute('text-anchor', align);
  el.setAttribute('xml:space', 'preserve');
  if (base.letterSpacing !== undefined && base.letterSpacing !== '') el.setAttribute('letter-spacing', String(base.letterSpacing));
  const dy = num(s.textPathBaseline, 0);
  if (dy) el.setAttribute('dy', String(Math.min(300, Math.max(-300, dy))));
  const tp = d.createElementNS(SVG, 'textPath');
  tp.setAttribute('href', `#${id}`);
  tp.setAttributeNS(XLINK, 'xlink:href', `#${id}`);
  tp.setAttribute('startOffset', `${Math.min(100, Math.max(0, num(s.textPathStartOffset, 0)))}%`);
  for (const run of richRuns(html, base)) {
    const span = d.createElementNS(SVG, 'tspan');
    span.textContent = /^\s+$/.test(run.text) ? ' ' : run.text.replace(/\s+/g, ' ');
    if (run.fontFamily) span.setAttribute('font-family', run.fontFamily);
    if (run.fontSize) span.setAttribute('font-size', String(run.fontSize));
    if (run.fontWeight) span.setAttribute('font-weight', String(run.fontWeight));
    if (run.fontStyle) span.setAttribute('font-style', run.fontStyle);
    if (run.textDecoration && run.textDecoration !== 'none') span.setAttribute('text-decoration', run.textDecoration);
    if (run.color) span.setAttribute('fill', run.color);
    if (run.letterSpacing) span.setAttribute('letter-spacing', run.letterSpacing);
    if (run.baselineShift) span.setAttribute('baseline-shift', run.baselineShift);
    tp.appendChild(span);
  }
  el.appendChild(tp);
  svg.appendChild(el);
  inner.appendChild(svg);
  return true;
}

function renderedText(host) {
  return host ? host.querySelector('.dtp-text-path-rendered-text') : null;
}

function toScreen(svgEl, point) {
  const m = svgEl.getScreenCTM && svgEl.getScreenCTM();
  if (!m) return { x: point.x, y: point.y };
  return { x: m.a * point.x + m.c * point.y + m.e, y: m.b * point.x + m.d * point.y + m.f };
}

export function caretOffsetFromClientPoint(host, clientX, clientY) {
  const el = renderedText(host);
  if (!el || typeof el.getNumberOfChars !== 'function') return 0;
  let count = 0;
  try { count = el.getNumberOfChars(); } catch { return 0; }
  let best = -1; let bestD = Infinity; let bestT = 0;
  for (let i = 0; i < count; i += 1) {
    let a; let b;
    try { a = toScreen(el, el.getStartPositionOfChar(i)); b = toScreen(el, el.getEndPositionOfChar(i)); } catch { continue; }
    const dx = b.x - a.x; const dy = b.y - a.y;
    const len2 = dx * dx + dy * dy;
    const tt = len2 ? Math.max(0, Math.min(1, ((clientX - a.x) * dx + (clientY - a.y) * dy) / len2)) : 0;
    const px = a.x + dx * tt; const py = a.y + dy * tt;
    const dist = Math.hypot(clientX - px, clientY - py);
    if (dist < bestD) { bestD = dist; best = i; bestT = tt; }
  }
  if (best < 0) return 0;
  return best + (bestT > 0.5 ? 1 : 0);
}

export function clearEditOverlay(host) {
  for (const g of host ? host.querySelectorAll('.dtp-text-path-edit-overlay') : []) g.remove();
}

export function updateEditOverlay(host, bookmark) {
  clearEditOverlay(host);
  const el = renderedText(host);
  if (!el || typeof el.getNumberOfChars !== 'function') return false;
  const d = el.ownerDocument;
  const g = d.createElementNS(SVG, 'g');
  g.setAttribute('class', 'dtp-text-path-edit-overlay');
  g.style.pointerEvents = 'none';
  let count = 0;
  try { count = el.getNumberOfChars(); } catch { count = 0; }
  const fontSize = Math.max(10, num(el.getAttribute('font-size'), 32));
  const bm = rec(bookmark);
  const start = Math.max(0, Math.min(count, num(bm.start, 0)));
  const end = Math.max(start, Math.min(count, num(bm.end, start)));
  const line = (x1, y1, x2, y2, cls, width) => {
    const l = d.createElementNS(SVG, 'line');
    l.setAttribute('class', cls);
    for (const [k, v] of Object.entries({ x1, y1, x2, y2 })) l.setAttribute(k, r3(v));
    if (width) l.setAttribute('stroke-width', r3(width));
    g.appendChild(l);
  };
  const height = (i) => { try { return Math.max(8, el.getExtentOfChar(i).height || fontSize); } catch { return fontSize; } };
  if (end > start) {
    for (let i = start; i < end; i += 1) {
      try {
        const a = el.getStartPositionOfChar(i); const b = el.getEndPositionOfChar(i);
        // The band covers the letters: centred where the caret is, 0.32 of the height over the baseline.
        const hh = height(i);
        const r = ((el.getRotationOfChar(i) || 0) * Math.PI) / 180;
        const nx = Math.sin(r) * 0.32 * hh; const ny = -Math.cos(r) * 0.32 * hh;
        line(a.x + nx, a.y + ny, b.x + nx, b.y + ny, 'dtp-text-path-selection-segment', Math.max(5, 0.82 * hh));
      } catch { /* not rendered */ }
    }
  } else if (count) {
    const i = Math.min(count - 1, start);
    try {
      const p = start >= count ? el.getEndPositionOfChar(count - 1) : el.getStartPositionOfChar(i);
      const a = ((el.getRotationOfChar(i) || 0) * Math.PI) / 180;
      const hh = height(i);
      const nx = Math.sin(a); const ny = -Math.cos(a);
      line(p.x + nx * 0.82 * hh, p.y + ny * 0.82 * hh, p.x - nx * 0.18 * hh, p.y - ny * 0.18 * hh, 'dtp-text-path-caret');
    } catch { /* not rendered */ }
  }
  el.parentNode.insertBefore(g, el);
  return true;
}
