// SVG drawings of shapes, free paths and flowchart symbols in an object's inner element, with their
// gradient and image paints. Every definition id carries the page-wide serial so that many drawings
// on one page never share one.
import { SHAPE_PATHS, SHAPE_POINTS, SHAPE_TYPES } from '../../graphics/shapes.js';
import { normalizePathContent, pathSubpathD, pathSubpaths } from '../../core/path.js';
import { gradientStops, gradientTypeValue } from '../../model/gradient.js';
import { mixColor } from '../../ui/gradient.js';
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { nextPaintSerial, safeIdPart, svgNode } from './dom.js';
import { shapePathSubpath } from './outlines.js';
import { strokeDashArray } from './paint.js';

const record = (value) => (isPlainObject(value) ? value : {});
const paintId = (prefix, key) => `${prefix}-${safeIdPart(key)}-${nextPaintSerial()}`;

export { svgNode };

export function shapeUsesVector(kind) {
  return SHAPE_TYPES.includes(kind);
}

// The CSS clip path of a shape kind ("none" for boxes and curved kinds).
export function shapeClipPath(kind) {
  if (kind === 'oval') return 'ellipse(50% 50% at 50% 50%)';
  const points = SHAPE_POINTS[kind];
  if (typeof points !== 'string') return 'none';
  return `polygon(${points.trim().split(/\s+/).map((pair) => pair.split(',').map((v) => `${v}%`).join(' ')).join(',')})`;
}

function appendDefs(svg, child) {
  const defs = svgNode(svg.ownerDocument, 'defs');
  defs.appendChild(child);
  svg.insertBefore(defs, svg.firstChild);
  return child;
}

// The colour of already normalised stops at an offset (the stops are normalised once per drawing,
// not once per diamond).
function stopColorAt(stops, offset) {
  if (offset <= stops[0].offset) return stops[0].color;
  for (let i = 1; i < stops.length; i += 1) {
    const a = stops[i - 1];
    const b = stops[i];
    if (offset <= b.offset) return mixColor(a.color, b.color, (offset - a.offset) / (b.offset - a.offset || 1));
  }
  return stops[stops.length - 1].color;
}

// The 361 diamonds of a diamond gradient as a group. Drawings with the same gradient share one
// template, cloned for each (the ids of the drawing stay its own).
const diamondTemplates = new Map();
const DIAMOND_TEMPLATE_LIMIT = 48;

function diamondPolygons(doc, style, fallback) {
  const s = record(style);
  const stops = gradientStops(s, fallback);
  const cx = range(s.gradientCenterX, 0, 100, 50);
  const cy = range(s.gradientCenterY, 0, 100, 50);
  const angle = finiteNumber(s.gradientAngle) ?? 0;
  const key = JSON.stringify([stops, cx, cy, angle]);
  const cached = diamondTemplates.get(key);
  if (cached && cached.ownerDocument === doc) return cached.cloneNode(true);
  const group = svgNode(doc, 'g', Math.abs(angle) > 0.001
    ? { transform: `rotate(${roundTo(angle, 3)} ${roundTo(cx, 3)} ${roundTo(cy, 3)})` } : {});
  const p = (x, y) => `${roundTo(x, 3)},${roundTo(y, 3)}`;
  for (let i = 360; i >= 0; i -= 1) {
    const t = i / 360;
    const d = Math.min(220, 220 * t + (220 / 360) * 0.7);
    group.appendChild(svgNode(doc, 'polygon', {
      points: `${p(cx, cy - d)} ${p(cx + d, cy)} ${p(cx, cy + d)} ${p(cx - d, cy)}`,
      fill: stopColorAt(stops, t * 100),
    }));
  }
  diamondTemplates.set(key, group);
  if (diamondTemplates.size > DIAMOND_TEMPLATE_LIMIT) diamondTemplates.delete(diamondTemplates.keys().next().value);
  return group.cloneNode(true);
}

// A gradient definition for the fill of a drawing; answers its url() reference.
export function shapeGradientPaint(svg, style, key, geometry, fallback = '#f5840b') {
  const s = record(style);
  const doc = svg.ownerDocument;
  const id = paintId('veska-shape-gradient', key);
  const type = gradientTypeValue(s.gradientType);
  if (type === 'diamond') {
    const pattern = svgNode(doc, 'pattern', {
      id, patternUnits: 'objectBoundingBox', patternContentUnits: 'objectBoundingBox', x: 0, y: 0, width: 1, height: 1,
    });
    const scaled = svgNode(doc, 'g', { transform: 'scale(0.01)' });
    scaled.appendChild(diamondPolygons(doc, s, fallback));
    pattern.appendChild(scaled);
    appendDefs(svg, pattern);
    return `url(#${id})`;
  }
  let gradient;
  if (type === 'radial') {
    const cx = range(s.gradientCenterX, 0, 100, 50);
    const cy = range(s.gradientCenterY, 0, 100, 50);
    gradient = svgNode(doc, 'radialGradient', { id, cx: `${cx}%`, cy: `${cy}%`, r: '72%' });
    if (s.gradientCustomSize === true) {
      const rxPercent = range(s.gradientRadiusX, 2, 300, 70);
      const ryPercent = range(s.gradientRadiusY, 2, 300, rxPercent);
      let rx = rxPercent / 100;
      let ry = ryPercent / 100;
      if (s.gradientShape !== 'ellipse') {
        const g = record(geometry);
        const width = Math.max(1, finiteNumber(g.width) ?? 1);
        const height = Math.max(1, finiteNumber(g.height) ?? 1);
        const length = (Math.min(width, height) * rxPercent) / 100;
        rx = length / width;
        ry = length / height;
      }
      gradient.setAttribute('r', String(roundTo(Math.max(0.001, rx), 6)));
      if (Math.abs(ry - rx) > 1e-6) {
        const tx = roundTo(cx / 100, 6);
        const ty = roundTo(cy / 100, 6);
        gradient.setAttribute('gradientTransform',
          `translate(${tx} ${ty}) scale(1 ${roundTo(ry / rx, 6)}) translate(${-tx} ${-ty})`);
      }
    }
  } else {
    const a = (((finiteNumber(s.gradientAngle) ?? 90) - 90) * Math.PI) / 180;
    const dx = 50 * Math.cos(a);
    const dy = 50 * Math.sin(a);
    gradient = svgNode(doc, 'linearGradient', {
      id, x1: `${roundTo(50 - dx, 4)}%`, y1: `${roundTo(50 - dy, 4)}%`, x2: `${roundTo(50 + dx, 4)}%`, y2: `${roundTo(50 + dy, 4)}%`,
    });
  }
  for (const stop of gradientStops(s, fallback)) {
    gradient.appendChild(svgNode(doc, 'stop', { offset: `${stop.offset}%`, 'stop-color': stop.color }));
  }
  appendDefs(svg, gradient);
  return `url(#${id})`;
}

// An image fill as a 100 x 100 user-space pattern; '' without an image fill.
export function shapeImagePaint(svg, style, key) {
  const s = record(style);
  if (s.fillType !== 'image' || typeof s.fillImageSrc !== 'string' || !s.fillImageSrc) return '';
  const doc = svg.ownerDocument;
  const id = paintId('veska-shape-image', key);
  const pattern = svgNode(doc, 'pattern', { id, patternUnits: 'userSpaceOnUse', x: 0, y: 0, width: 100, height: 100 });
  let aspect = 'xMidYMid slice';
  if (s.fillImageFit === 'contain') aspect = 'xMidYMid meet';
  else if (s.fillImageFit === 'stretch') aspect = 'none';
  const image = svgNode(doc, 'image', { x: 0, y: 0, width: 100, height: 100, preserveAspectRatio: aspect });
  image.setAttribute('href', s.fillImageSrc);
  pattern.appendChild(image);
  appendDefs(svg, pattern);
  return `url(#${id})`;
}

// The fill of a shape or path drawing: a preview override, the image paint, the gradient paint,
// else the colour (the vector drawings paint `fill` even for a fill type of none).
export function shapeFillPaint(svg, style, key, geometry, fallback = '#e8eef2', state) {
  const s = record(style);
  const override = record(state).fill;
  if (typeof override === 'string' && override) return override;
  if (s.fillType === 'image') {
    const image = shapeImagePaint(svg, s, key);
    if (image) return image;
  }
  if (s.fillType === 'gradient') return shapeGradientPaint(svg, s, key, geometry, typeof s.fill === 'string' && s.fill ? s.fill : fallback);
  return typeof s.fill === 'string' && s.fill ? s.fill : fallback;
}

export const pathPaint = shapeFillPaint;

// Stroke attributes: colour, width (non-scaling), joins, caps and dashes; or no stroke at all.
export function configurePathStroke(element, style, state, enabled = true, defaults = {}) {
  if (!enabled) {
    element.setAttribute('stroke', 'none');
    return element;
  }
  const s = record(style);
  const st = record(state);
  const d = record(defaults);
  const color = st.borderColor || s.borderColor || d.borderColor || '#667085';
  const width = Math.max(0, finiteNumber(st.borderWidth) ?? finiteNumber(s.borderWidth) ?? finiteNumber(d.borderWidth) ?? 3);
  element.setAttribute('stroke', width > 0 ? String(color) : 'none');
  element.setAttribute('stroke-width', String(roundTo(width, 2)));
  element.setAttribute('stroke-linejoin', String(s.lineJoin || 'round'));
  element.setAttribute('stroke-linecap', String(s.lineCap || 'round'));
  element.setAttribute('vector-effect', 'non-scaling-stroke');
  const dash = strokeDashArray(s.lineStyle || d.lineStyle, width);
  if (dash !== 'none') element.setAttribute('stroke-dasharray', dash);
  return element;
}

function clearBox(inner) {
  Object.assign(inner.style, { background: 'none', border: '0', borderRadius: '0', clipPath: 'none' });
}

function stretchedSvg(doc, className, viewBox = '0 0 100 100') {
  return svgNode(doc, 'svg', {
    class: className, viewBox, preserveAspectRatio: 'none', 'aria-hidden': 'true', focusable: 'false', overflow: 'visible',
  });
}

// Draws a shape kind as one SVG; false for kinds without a vector (the caller paints a CSS box).
export function renderShapeVector(inner, kind, style, defaults, state, key, geometry) {
  if (!shapeUsesVector(kind)) return false;
  const doc = inner.ownerDocument;
  const s = record(style);
  const d = record(defaults);
  clearBox(inner);
  inner.classList.add('shape-vector-content');
  const svg = stretchedSvg(doc, 'shape-vector-svg');
  let element;
  if (kind === 'rectangle' || kind === 'oval') {
    element = svgNode(doc, 'path', { d: pathSubpathD(shapePathSubpath(kind, s, geometry, state)), class: 'shape-vector-curved' });
  } else if (typeof SHAPE_PATHS[kind] === 'string') {
    element = svgNode(doc, 'path', { d: SHAPE_PATHS[kind] });
  } else {
    element = svgNode(doc, 'polygon', { points: SHAPE_POINTS[kind] });
  }
  element.setAttribute('fill', shapeFillPaint(svg, s, key, geometry, d.fill || '#e8eef2', state));
  configurePathStroke(element, s, state, true, {
    borderColor: d.borderColor || '#667085', borderWidth: finiteNumber(d.borderWidth) ?? 1, lineStyle: d.lineStyle,
  });
  svg.appendChild(element);
  inner.appendChild(svg);
  return svg;
}

// Draws a free path (plain, compound or boolean) as one SVG; answers it.
export function renderPathVector(inner, content, style, state, key, geometry) {
  const doc = inner.ownerDocument;
  const c = normalizePathContent({ ...record(content) });
  const parts = pathSubpaths(c).filter((part) => part.nodes.length >= 2);
  clearBox(inner);
  inner.classList.add('path-vector-content');
  const svg = stretchedSvg(doc, 'path-vector-svg');
  inner.appendChild(svg);
  if (!parts.length) return svg;
  const paint = () => shapeFillPaint(svg, style, key, geometry, '#e8eef2', state);
  const pathNode = (d, fill, stroked) => {
    const element = svgNode(doc, 'path', { class: 'path-vector-path', d, fill });
    configurePathStroke(element, style, state, stroked, { borderWidth: 3 });
    return element;
  };
  const joined = () => parts.map((part) => pathSubpathD(part)).join(' ');
  const op = c.booleanOperation;
  if (c.pathType === 'compound') {
    const element = pathNode(joined(), paint(), true);
    element.setAttribute('fill-rule', 'evenodd');
    element.setAttribute('clip-rule', 'evenodd');
    svg.appendChild(element);
  } else if (c.pathType === 'boolean' && op === 'subtract' && parts.length > 1) {
    const maskId = paintId('veska-path-mask', key);
    const mask = svgNode(doc, 'mask', { id: maskId, maskUnits: 'userSpaceOnUse', x: -1000, y: -1000, width: 3100, height: 3100 });
    parts.forEach((part, i) => mask.appendChild(svgNode(doc, 'path', { d: pathSubpathD(part), fill: i === 0 ? '#fff' : '#000' })));
    appendDefs(svg, mask);
    const element = pathNode(pathSubpathD(parts[0]), paint(), false);
    element.setAttribute('mask', `url(#${maskId})`);
    svg.appendChild(element);
  } else if (c.pathType === 'boolean' && op === 'intersect' && parts.length > 1) {
    const base = paintId('veska-path-clip', key);
    let drawn = pathNode(pathSubpathD(parts[0]), paint(), false);
    for (let i = 1; i < parts.length; i += 1) {
      const clipId = `${base}-${i}`;
      const clip = svgNode(doc, 'clipPath', { id: clipId });
      clip.appendChild(svgNode(doc, 'path', { d: pathSubpathD(parts[i]) }));
      appendDefs(svg, clip);
      const group = svgNode(doc, 'g', { 'clip-path': `url(#${clipId})` });
      group.appendChild(drawn);
      drawn = group;
    }
    svg.appendChild(drawn);
  } else if (c.pathType === 'boolean' && (op === 'union' || op === 'exclude')) {
    const element = pathNode(joined(), paint(), c.compoundStroke === true);
    if (op === 'exclude') element.setAttribute('fill-rule', 'evenodd');
    svg.appendChild(element);
  } else {
    const first = parts[0];
    svg.appendChild(pathNode(pathSubpathD(first), first.closed ? paint() : 'none', true));
  }
  return svg;
}

const FLOWCHART_VIEW_BOXES = Object.freeze({ terminator: '2 10 96 80', database: '8 2 84 96', document: '2 2 96 83' });
const FLOWCHART_KINDS = Object.freeze(['process', 'decision', 'terminator', 'data', 'document', 'database']);

export function flowchartViewBox(kind) {
  return FLOWCHART_VIEW_BOXES[kind] || '2 2 96 96';
}

// The symbol of a flowchart kind in a 100 x 100 box.
export function flowchartShapeNode(doc, kind) {
  switch (kind) {
    case 'decision': return svgNode(doc, 'polygon', { points: '50,2 98,50 50,98 2,50' });
    case 'data': return svgNode(doc, 'polygon', { points: '18,2 98,2 82,98 2,98' });
    case 'document': return svgNode(doc, 'path', { d: 'M2 2 H98 V77 C83 68 70 91 51 82 C33 73 20 92 2 82 Z' });
    case 'database': return svgNode(doc, 'path', {
      d: 'M8 18 C8 8 27 2 50 2 C73 2 92 8 92 18 V82 C92 92 73 98 50 98 C27 98 8 92 8 82 Z M8 18 C8 28 27 34 50 34 C73 34 92 28 92 18',
      'fill-rule': 'evenodd',
    });
    case 'terminator': return svgNode(doc, 'rect', { x: 2, y: 10, width: 96, height: 80, rx: 40 });
    default: return svgNode(doc, 'rect', { x: 2, y: 2, width: 96, height: 96, rx: 4 });
  }
}

export function renderFlowchartVector(inner, kind, style, state, key, geometry) {
  const doc = inner.ownerDocument;
  const s = record(style);
  const k = FLOWCHART_KINDS.includes(kind) ? kind : 'process';
  Object.assign(inner.style, { background: 'none', border: '0' });
  const svg = stretchedSvg(doc, 'flowchart-vector-svg', flowchartViewBox(k));
  const element = flowchartShapeNode(doc, k);
  element.setAttribute('class', 'flowchart-vector-path');
  const override = record(state).fill;
  let fill = typeof s.fill === 'string' && s.fill ? s.fill : '#ffffff';
  if (typeof override === 'string' && override) fill = override;
  else if (s.fillType === 'gradient') fill = shapeGradientPaint(svg, s, key, geometry, fill);
  element.setAttribute('fill', fill);
  configurePathStroke(element, s, state, true, { borderColor: '#667085', borderWidth: 2 });
  svg.appendChild(element);
  inner.appendChild(svg);
  return svg;
}
