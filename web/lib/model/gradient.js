// The gradient stop model of a fill style: the stop list, its simple two-or-three-colour mirror, the
// gradient type and the CSS of a gradient.
import { normalizePaintColor } from './colors.js';
import { colorAt, normalizeStops } from '../ui/gradient.js';
import { finiteNumber, isPlainObject, range, roundTo } from './util.js';

export const GRADIENT_TYPES = Object.freeze(['linear', 'radial', 'diamond']);

export function gradientTypeValue(value) {
  const type = typeof value === 'string' ? value.trim().toLowerCase() : '';
  return type === 'radial' || type === 'diamond' ? type : 'linear';
}

// Stops normalised by the UI kit's gradient rules: colours checked, sorted by offset, at most ten (the
// last colour kept), the first at 0 and the last at 100, inner offsets at least 0.1 above their
// predecessor and at most 99.9.
export function normalizeGradientStops(stops, firstFallback = '#ffffff', lastFallback = '#000000') {
  return normalizeStops(Array.isArray(stops) ? stops.filter(isPlainObject) : [], firstFallback, lastFallback);
}

function firstColor(style, fallback) {
  return normalizePaintColor(style.gradientColor1, normalizePaintColor(style.fill, fallback));
}

// The stops of a style: its stop list, or the simple form (first colour at 0, the optional middle colour
// at the midpoint, the second colour at 100).
export function gradientStops(style, fallback = '#f5840b') {
  const s = isPlainObject(style) ? style : {};
  const first = firstColor(s, fallback);
  const last = normalizePaintColor(s.gradientColor2, '#ffffff');
  if (Array.isArray(s.gradientStops) && s.gradientStops.filter(isPlainObject).length >= 2) {
    return normalizeGradientStops(s.gradientStops, first, last);
  }
  const stops = [{ color: first, offset: 0 }];
  if (s.gradientUseMid === true) {
    stops.push({ color: normalizePaintColor(s.gradientColorMid, first), offset: range(s.gradientMidpoint, 1, 99, 50) });
  }
  stops.push({ color: last, offset: 100 });
  return normalizeGradientStops(stops, first, last);
}

// Writes the normalised stops back and mirrors them into the simple form.
export function syncGradientStops(style, fallback = '#f5840b') {
  const stops = gradientStops(style, fallback);
  style.gradientStops = stops;
  style.gradientColor1 = stops[0].color;
  style.gradientColor2 = stops[stops.length - 1].color;
  if (stops.length === 3) {
    style.gradientUseMid = true;
    style.gradientColorMid = stops[1].color;
    style.gradientMidpoint = stops[1].offset;
  }
  return stops;
}

export function gradientStopsCss(style, fallback) {
  return gradientStops(style, fallback).map((stop) => `${stop.color} ${stop.offset}%`).join(', ');
}

// The colour of the stops at an offset, interpolated between its neighbours.
export function gradientColorAt(stops, offset) {
  return colorAt(stops, offset);
}

// The diamond gradient as an SVG of 361 nested diamonds around the gradient centre.
export function proceduralGradientSvg(style, fallback) {
  const s = isPlainObject(style) ? style : {};
  const stops = gradientStops(s, fallback);
  const cx = range(s.gradientCenterX, 0, 100, 50);
  const cy = range(s.gradientCenterY, 0, 100, 50);
  const angle = finiteNumber(s.gradientAngle) ?? 0;
  const p = (x, y) => `${roundTo(x, 3)},${roundTo(y, 3)}`;
  const shapes = [];
  for (let i = 360; i >= 0; i -= 1) {
    const t = i / 360;
    const d = roundTo(Math.min(220, 220 * t + (220 / 360) * 0.7), 3);
    const points = `${p(cx, cy - d)} ${p(cx + d, cy)} ${p(cx, cy + d)} ${p(cx - d, cy)}`;
    shapes.push(`<polygon points="${points}" fill="${gradientColorAt(stops, t * 100)}"/>`);
  }
  const rotate = Math.abs(angle) > 0.001
    ? ` transform="rotate(${roundTo(angle, 3)} ${roundTo(cx, 3)} ${roundTo(cy, 3)})"` : '';
  return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" preserveAspectRatio="none" '
    + `shape-rendering="geometricPrecision"><g${rotate}>${shapes.join('')}</g></svg>`;
}

export function proceduralGradientDataUrl(style, fallback) {
  return `data:image/svg+xml,${encodeURIComponent(proceduralGradientSvg(style, fallback))}`;
}

// CSS background of a gradient fill: radial, diamond (procedural SVG) or linear.
export function gradientFillCss(style, fallback, geometry) {
  const s = isPlainObject(style) ? style : {};
  const type = gradientTypeValue(s.gradientType);
  const stops = gradientStopsCss(s, fallback);
  if (type === 'radial') {
    const cx = range(s.gradientCenterX, 0, 100, 50);
    const cy = range(s.gradientCenterY, 0, 100, 50);
    const ellipse = s.gradientShape === 'ellipse';
    let shape = ellipse ? 'ellipse' : 'circle';
    if (s.gradientCustomSize === true) {
      const rx = range(s.gradientRadiusX, 2, 300, 70);
      const ry = range(s.gradientRadiusY, 2, 300, rx);
      if (ellipse) {
        shape = `ellipse ${rx}% ${ry}%`;
      } else if (geometry && finiteNumber(geometry.width) !== undefined && finiteNumber(geometry.height) !== undefined) {
        shape = `circle ${roundTo(Math.max(1, (Math.min(geometry.width, geometry.height) * rx) / 100), 2)}px`;
      }
    }
    return `radial-gradient(${shape} at ${cx}% ${cy}%, ${stops})`;
  }
  if (type === 'diamond') {
    return `url("${proceduralGradientDataUrl(s, fallback)}") center / 100% 100% no-repeat`;
  }
  const angle = finiteNumber(s.gradientAngle) ?? 90;
  return `linear-gradient(${angle}deg, ${stops})`;
}
