// Vector drawings in an object's inner box: shapes with their labels, free paths (compound and
// boolean forms), flowchart symbols, lines with end markers, and connectors.
import { normalizePathContent, pathSubpathD, pathSubpaths } from '../core/path.js';
import { fillCss } from './fills.js';
import { shapeFillPaint, shapeGradientPaint } from './svg-paints.js';
import { squareSvg, svgElement } from './svg.js';
import { cleanId, cssFontFamily, num, record } from './util.js';
import {
  LINE_MARKERS, cornerRadiusCss, flowchartGeometry, FLOWCHART_TYPES, lineBarStyle, runtimeConnectorGeometry,
  runtimeConnectorPath, shapeOutline, strokeDashArray,
} from './vector-geometry.js';

const DEFAULT_SHAPE = Object.freeze({ fill: '#e8eef2', borderColor: '#667085', borderWidth: 1, lineStyle: 'solid', radius: 0 });

function clearBox(inner) {
  Object.assign(inner.style, { background: 'none', border: 'none', borderRadius: '0', clipPath: 'none' });
}

// Stroke attributes of an outline node: colour, width, joins, caps, a non-scaling stroke and dashes.
export function configurePathStroke(node, style, state, allowStroke = true, defaults = {}) {
  const s = record(style);
  if (!allowStroke) {
    node.setAttribute('stroke', 'none');
    node.setAttribute('stroke-width', '0');
    return;
  }
  const width = Math.max(0, num(s.borderWidth, num(defaults.borderWidth, 3)));
  node.setAttribute('stroke', String(s.borderColor || defaults.borderColor || '#667085'));
  node.setAttribute('stroke-width', String(width));
  node.setAttribute('stroke-linejoin', String(s.lineJoin || 'round'));
  node.setAttribute('stroke-linecap', String(s.lineCap || 'round'));
  node.setAttribute('vector-effect', 'non-scaling-stroke');
  const dash = defaults.noDash ? '' : strokeDashArray(s.lineStyle || defaults.lineStyle, width);
  if (dash) node.setAttribute('stroke-dasharray', dash);
}

// The paint of a fill: image or gradient definition, none for "no fill", else the solid colour.
function fillPaint(svg, style, key, geometry, fallback) {
  const s = record(style);
  if (s.fillType === 'none') return 'none';
  return shapeFillPaint(svg, s, key, geometry) || String(s.fill || fallback);
}

export function renderShapeVector(inner, kind, style, defaults, state, key, geometry) {
  const outline = shapeOutline(kind, style, geometry);
  if (!outline) return false;
  const d = { ...DEFAULT_SHAPE, ...record(defaults) };
  const doc = inner.ownerDocument;
  clearBox(inner);
  const svg = squareSvg(doc, 'shape-vector-svg');
  const node = outline.tag === 'polygon'
    ? svgElement(doc, 'polygon', { points: outline.points })
    : svgElement(doc, 'path', { d: outline.d });
  node.setAttribute('class', outline.curved ? 'shape-vector-path shape-vector-curved' : 'shape-vector-path');
  node.setAttribute('fill', fillPaint(svg, style, key, geometry, d.fill || '#e8eef2'));
  configurePathStroke(node, style, state, true, { borderColor: d.borderColor, borderWidth: num(d.borderWidth, 1), lineStyle: d.lineStyle });
  svg.appendChild(node);
  inner.appendChild(svg);
  return true;
}

// A shape kind without an outline: a CSS box with the fill, border and corner radii.
export function renderShapeBox(inner, kind, style, defaults, geometry) {
  const s = record(style);
  const d = { ...DEFAULT_SHAPE, ...record(defaults) };
  Object.assign(inner.style, {
    boxSizing: 'border-box',
    background: fillCss(s, d.fill, geometry),
    border: `${Math.max(0, num(s.borderWidth, num(d.borderWidth, 1)))}px solid ${s.borderColor || d.borderColor}`,
    borderRadius: cornerRadiusCss(s, d.radius, kind === 'oval'),
  });
}

function justify(align) {
  if (align === 'left') return 'flex-start';
  if (align === 'right') return 'flex-end';
  return 'center';
}

export function shapeLabel(doc, value, style, typography) {
  const s = record(style);
  const t = record(typography);
  const label = doc.createElement('div');
  label.className = 'shape-text';
  label.textContent = value;
  const align = s.textAlign || 'center';
  Object.assign(label.style, {
    color: String(s.color || t.color || '#17202a'),
    fontFamily: cssFontFamily(s.fontFamily || t.fontFamily || 'Inter'),
    fontSize: `${num(s.fontSize, num(t.fontSize, 14))}px`,
    fontWeight: String(s.fontWeight || t.fontWeight || 400),
    fontStyle: String(s.fontStyle || 'normal'),
    textDecoration: String(s.textDecoration || 'none'),
    lineHeight: String(s.lineHeight || t.lineHeight || 1.2),
    textAlign: String(align),
    display: 'flex',
    alignItems: s.verticalAlign === 'flex-start' || s.verticalAlign === 'flex-end' ? s.verticalAlign : 'center',
    justifyContent: justify(align),
  });
  return label;
}

export function renderPathVector(inner, content, style, state, key, geometry) {
  const doc = inner.ownerDocument;
  const c = normalizePathContent({ ...record(content) });
  const parts = pathSubpaths(c).filter((part) => part.nodes.length >= 2);
  clearBox(inner);
  const svg = squareSvg(doc, 'path-vector-svg');
  inner.appendChild(svg);
  if (!parts.length) return svg;
  const paint = fillPaint(svg, style, key, geometry, '#e8eef2');
  const pathNode = (d, fill, stroked) => {
    const node = svgElement(doc, 'path', { class: 'path-vector-path', d, fill });
    configurePathStroke(node, style, state, stroked, { borderWidth: 3 });
    return node;
  };
  const joined = () => parts.map((part) => pathSubpathD(part)).join(' ');
  const id = cleanId(key);
  const op = c.booleanOperation;
  if (c.pathType === 'compound') {
    const node = pathNode(joined(), paint, true);
    node.setAttribute('fill-rule', 'evenodd');
    node.setAttribute('clip-rule', 'evenodd');
    svg.appendChild(node);
  } else if (c.pathType === 'boolean' && op === 'subtract' && parts.length > 1) {
    const maskId = `veska-path-mask-${id}`;
    const mask = svgElement(doc, 'mask', {
      id: maskId, maskUnits: 'userSpaceOnUse', x: -1000, y: -1000, width: 3100, height: 3100,
    });
    parts.forEach((part, i) => mask.appendChild(svgElement(doc, 'path', { d: pathSubpathD(part), fill: i === 0 ? '#fff' : '#000' })));
    const defs = svgElement(doc, 'defs');
    defs.appendChild(mask);
    svg.appendChild(defs);
    const node = pathNode(pathSubpathD(parts[0]), paint, false);
    node.setAttribute('mask', `url(#${maskId})`);
    svg.appendChild(node);
  } else if (c.pathType === 'boolean' && op === 'intersect' && parts.length > 1) {
    const defs = svgElement(doc, 'defs');
    svg.appendChild(defs);
    let drawn = pathNode(pathSubpathD(parts[0]), paint, false);
    for (let i = 1; i < parts.length; i += 1) {
      const clipId = `veska-path-clip-${id}-${i + 1}`;
      const clip = svgElement(doc, 'clipPath', { id: clipId });
      clip.appendChild(svgElement(doc, 'path', { d: pathSubpathD(parts[i]) }));
      defs.appendChild(clip);
      const group = svgElement(doc, 'g', { 'clip-path': `url(#${clipId})` });
      group.appendChild(drawn);
      drawn = group;
    }
    svg.appendChild(drawn);
  } else if (c.pathType === 'boolean' && (op === 'union' || op === 'exclude')) {
    const node = pathNode(joined(), paint, c.compoundStroke === true);
    if (op === 'exclude') node.setAttribute('fill-rule', 'evenodd');
    svg.appendChild(node);
  } else {
    const first = parts[0];
    svg.appendChild(pathNode(pathSubpathD(first), first.closed ? paint : 'none', true));
  }
  return svg;
}

export function renderFlowchartVector(inner, kind, style, state, key, geometry) {
  const doc = inner.ownerDocument;
  const s = record(style);
  const shape = flowchartGeometry(FLOWCHART_TYPES.includes(kind) ? kind : 'process');
  inner.style.background = 'none';
  inner.style.border = 'none';
  const svg = svgElement(doc, 'svg', {
    class: 'flowchart-vector-svg', viewBox: shape.viewBox, preserveAspectRatio: 'none', overflow: 'visible', 'aria-hidden': 'true',
  });
  const node = svgElement(doc, shape.tag, { ...shape.attrs, class: 'flowchart-vector-shape' });
  const gradient = s.fillType === 'gradient' ? shapeGradientPaint(svg, s, key, geometry) : '';
  node.setAttribute('fill', gradient || String(s.fill || '#fff'));
  configurePathStroke(node, s, state, true, { borderWidth: 2, noDash: true });
  svg.appendChild(node);
  inner.appendChild(svg);
  return svg;
}

export function flowchartLabel(doc, value, style, typography) {
  const s = record(style);
  const label = doc.createElement('div');
  label.className = 'flowchart-text';
  label.textContent = value;
  const align = s.textAlign || 'center';
  Object.assign(label.style, {
    inset: '10%',
    padding: '4px',
    display: 'flex',
    alignItems: 'center',
    justifyContent: justify(align),
    overflow: 'hidden',
    color: String(s.color || '#17202a'),
    fontFamily: String(s.fontFamily || record(typography).fontFamily || 'Inter'),
    fontSize: `${num(s.fontSize, 22)}px`,
    fontWeight: String(s.fontWeight || '600'),
    textAlign: String(align),
  });
  return label;
}

export function renderLine(inner, style) {
  const doc = inner.ownerDocument;
  const s = record(style);
  inner.classList.add('runtime-line-content');
  const bar = doc.createElement('span');
  bar.className = 'runtime-line';
  Object.assign(bar.style, lineBarStyle(s));
  inner.appendChild(bar);
  const width = Math.max(1, num(s.lineWidth, 3));
  for (const side of ['start', 'end']) {
    const kind = s[`${side}Marker`];
    if (!LINE_MARKERS.includes(kind)) continue;
    inner.appendChild(lineMarkerElement(doc, kind, side, s, width));
  }
}

export function lineMarkerElement(doc, kind, side, style, width) {
  const marker = doc.createElement('span');
  marker.className = `line-marker ${side} marker-${kind}`;
  marker.style.setProperty('--line-color', String(record(style).color || '#667085'));
  marker.style.setProperty('--line-marker-size', `${Math.max(8, 3.2 * width)}px`);
  marker.style.setProperty('--line-marker-stroke', `${Math.max(2, width)}px`);
  return marker;
}

// Draws a connector whose box and end points are already final.
export function drawConnector(inner, object) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  const width = Math.max(1, num(object.width, 1));
  const height = Math.max(1, num(object.height, 1));
  Object.assign(inner.style, { background: 'none', border: 'none', overflow: 'visible' });
  const svg = svgElement(doc, 'svg', {
    class: 'connector-vector-svg', viewBox: `0 0 ${width} ${height}`, preserveAspectRatio: 'none', 'aria-hidden': 'true',
  });
  const color = String(s.color || '#667085');
  const markerId = `runtime-arrow-${cleanId(object.id)}`;
  const defs = svgElement(doc, 'defs');
  const marker = svgElement(doc, 'marker', {
    id: markerId, viewBox: '0 0 12 12', refX: 11, refY: 6, markerWidth: 12, markerHeight: 12, markerUnits: 'userSpaceOnUse',
    preserveAspectRatio: 'xMidYMid meet', orient: 'auto-start-reverse',
  });
  marker.appendChild(svgElement(doc, 'path', { d: 'M0 0 L12 6 L0 12 Z', fill: color }));
  defs.appendChild(marker);
  svg.appendChild(defs);
  const lineWidth = Math.max(1, num(s.lineWidth, 3));
  const path = svgElement(doc, 'path', {
    d: runtimeConnectorPath(object, object.content),
    fill: 'none',
    stroke: color,
    'stroke-width': lineWidth,
    'vector-effect': 'non-scaling-stroke',
    'stroke-linejoin': 'round',
    'stroke-linecap': 'round',
    'stroke-dasharray': strokeDashArray(s.lineStyle, lineWidth) || null,
    'marker-start': s.startMarker === 'arrow' ? `url(#${markerId})` : null,
    'marker-end': s.endMarker === 'none' ? null : `url(#${markerId})`,
  });
  svg.appendChild(path);
  inner.appendChild(svg);
  return svg;
}

// The connector placed at the box its attached objects give (the stored box when none applies).
export function placedConnector(object, objects) {
  const geometry = runtimeConnectorGeometry(object, objects);
  if (!geometry) return { object, geometry: null };
  const { startX, startY, endX, endY, ...box } = geometry;
  return {
    object: { ...object, ...box, rotation: 0, content: { ...record(object.content), startX, startY, endX, endY } },
    geometry,
  };
}

export function renderRuntimeConnector(inner, object, objects) {
  const placed = placedConnector(object, objects);
  drawConnector(inner, placed.object);
  return placed.geometry;
}
