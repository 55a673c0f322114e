// SVG paints of vector drawings: gradients (linear, radial, and the diamond form as a pattern) and
// image fills. Each adds its definition to the drawing and answers a url(#id) reference.
import { diamondGradientShapes, gradientStops, gradientTypeValue } from './fills.js';
import { svgElement } from './svg.js';
import { clamp, cleanId, fixed, num, record } from './util.js';

function appendDefs(svg, child) {
  const defs = svgElement(svg.ownerDocument, 'defs');
  defs.appendChild(child);
  svg.appendChild(defs);
}

function randomSuffix() {
  let out = '';
  while (out.length < 6) out += Math.random().toString(36).slice(2);
  return out.slice(0, 6);
}

export function shapeImagePaint(svg, style, key) {
  const s = record(style);
  const src = s.fillImageSrc ? String(s.fillImageSrc) : '';
  if (s.fillType !== 'image' || !src) return '';
  const doc = svg.ownerDocument;
  const id = `veska-runtime-shape-image-${cleanId(key)}-${randomSuffix()}`;
  const pattern = svgElement(doc, 'pattern', { id, patternUnits: 'userSpaceOnUse', x: 0, y: 0, width: 100, height: 100 });
  let aspect = 'xMidYMid slice';
  if (s.fillImageFit === 'contain') aspect = 'xMidYMid meet';
  else if (s.fillImageFit === 'stretch') aspect = 'none';
  const image = svgElement(doc, 'image', { x: 0, y: 0, width: 100, height: 100, preserveAspectRatio: aspect });
  image.setAttribute('href', src);
  pattern.appendChild(image);
  appendDefs(svg, pattern);
  return `url(#${id})`;
}

export function shapeGradientPaint(svg, style, key, geometry) {
  const s = record(style);
  if (s.fillType !== 'gradient') return '';
  const doc = svg.ownerDocument;
  const id = `veska-shape-gradient-${cleanId(key)}`;
  const type = gradientTypeValue(s.gradientType);
  if (type === 'diamond') {
    const { cx, cy, angle, shapes } = diamondGradientShapes(s, '#f5840b');
    const pattern = svgElement(doc, 'pattern', {
      id, patternUnits: 'objectBoundingBox', x: 0, y: 0, width: 1, height: 1, viewBox: '0 0 100 100', preserveAspectRatio: 'none',
    });
    const holder = Math.abs(angle) > 0.001 ? svgElement(doc, 'g', { transform: `rotate(${angle} ${cx} ${cy})` }) : pattern;
    for (const shape of shapes) holder.appendChild(svgElement(doc, 'polygon', { points: shape.points, fill: shape.color }));
    if (holder !== pattern) pattern.appendChild(holder);
    appendDefs(svg, pattern);
    return `url(#${id})`;
  }
  let gradient;
  if (type === 'radial') {
    const cx = clamp(num(s.gradientCenterX, 50), 0, 100);
    const cy = clamp(num(s.gradientCenterY, 50), 0, 100);
    gradient = svgElement(doc, 'radialGradient', { id, cx: `${cx}%`, cy: `${cy}%` });
    if (s.gradientCustomSize === true) {
      const x = clamp(num(s.gradientRadiusX, 70), 2, 300);
      const y = clamp(num(s.gradientRadiusY, x), 2, 300);
      let rx = x / 100;
      let ry = y / 100;
      if (s.gradientShape !== 'ellipse') {
        const g = record(geometry);
        const width = Math.max(1, num(g.width, 1));
        const height = Math.max(1, num(g.height, 1));
        const length = (Math.min(width, height) * x) / 100;
        rx = length / width;
        ry = length / height;
      }
      rx = Math.max(0.001, rx);
      gradient.setAttribute('r', String(fixed(rx, 6)));
      if (Math.abs(ry - rx) > 0.0001) {
        const tx = fixed(cx / 100, 6);
        const ty = fixed(cy / 100, 6);
        gradient.setAttribute('gradientTransform', `translate(${tx} ${ty}) scale(1 ${fixed(ry / rx, 6)}) translate(${-tx} ${-ty})`);
      }
    } else {
      gradient.setAttribute('r', '72%');
    }
  } else {
    const direction = ((num(s.gradientAngle, 90) - 90) * Math.PI) / 180;
    const dx = 50 * Math.cos(direction);
    const dy = 50 * Math.sin(direction);
    gradient = svgElement(doc, 'linearGradient', {
      id, x1: `${fixed(50 - dx, 4)}%`, y1: `${fixed(50 - dy, 4)}%`, x2: `${fixed(50 + dx, 4)}%`, y2: `${fixed(50 + dy, 4)}%`,
    });
  }
  for (const stop of gradientStops(s, '#f5840b')) {
    gradient.appendChild(svgElement(doc, 'stop', { offset: `${stop.offset}%`, 'stop-color': stop.color }));
  }
  appendDefs(svg, gradient);
  return `url(#${id})`;
}

export function shapeFillPaint(svg, style, key, geometry) {
  return shapeImagePaint(svg, style, key) || shapeGradientPaint(svg, style, key, geometry);
}
