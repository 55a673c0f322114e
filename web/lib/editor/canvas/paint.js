// The paint of objects as CSS: box fills (colour, gradient, none), the effect filter, corner radii,
// dash patterns and line end markers. The gradient stop model itself is the document model's.
import { objectEffectFilterCss } from '../../graphics/effects.js';
import { MARKERS } from '../../graphics/vocab.js';
import {
  gradientColorAt, gradientFillCss, gradientStops, gradientStopsCss, gradientTypeValue, proceduralGradientDataUrl,
  proceduralGradientSvg, syncGradientStops,
} from '../../model/gradient.js';
import { animationType } from '../../model/animation.js';
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { htmlNode } from './dom.js';

export {
  gradientColorAt, gradientStops, gradientStopsCss, gradientTypeValue, proceduralGradientDataUrl, proceduralGradientSvg,
  syncGradientStops, animationType,
};

const record = (value) => (isPlainObject(value) ? value : {});

export function gradientPreviewCss(style, fallback) {
  return `linear-gradient(90deg, ${gradientStopsCss(style, fallback)})`;
}

// A value for the CSS `background` of a box: transparent for no fill, the gradient, else the colour.
export function fillCss(style, fallback, geometry) {
  const s = record(style);
  if (s.fillType === 'none') return 'transparent';
  if (s.fillType === 'gradient') return gradientFillCss(s, fallback, geometry);
  return typeof s.fill === 'string' && s.fill ? s.fill : fallback;
}

// Shadow, glow and soft edges from the graphics library, then the object blur (0..40 px).
export function effectFilterCss(style) {
  const s = record(style);
  const parts = [];
  const effects = objectEffectFilterCss(s);
  if (effects !== 'none') parts.push(effects);
  const blur = range(s.blur, 0, 40, 0);
  if (blur > 0) parts.push(`blur(${roundTo(blur, 2)}px)`);
  return parts.length ? parts.join(' ') : 'none';
}

// "50%" for round boxes, else the four corners (top-left, top-right, bottom-right, bottom-left) in
// px, each defaulting to `radius`, which defaults to the fallback; never negative.
export function cornerRadiusCss(style, fallback = 0, forceCircle = false) {
  if (forceCircle) return '50%';
  const s = record(style);
  const base = Math.max(0, finiteNumber(s.radius) ?? finiteNumber(fallback) ?? 0);
  const corner = (key) => Math.max(0, finiteNumber(s[key]) ?? base);
  return ['radiusTL', 'radiusTR', 'radiusBR', 'radiusBL'].map((key) => `${roundTo(corner(key), 2)}px`).join(' ');
}

// The SVG dash pattern of a line style at a stroke width; "none" for solid lines.
export function strokeDashArray(lineStyle, width) {
  const w = Math.max(0.1, finiteNumber(width) ?? 1);
  if (lineStyle === 'dashed') return `${roundTo(Math.max(8, 3 * w), 2)} ${roundTo(Math.max(5, 1.6 * w), 2)}`;
  if (lineStyle === 'dotted') return `${roundTo(Math.max(0.1, 0.06 * w), 2)} ${roundTo(Math.max(4, 1.8 * w), 2)}`;
  return 'none';
}

// The CSS of a line object's bar: height, and the colour, dashes or dots along it.
export function lineBarCss(style) {
  const s = record(style);
  const width = Math.max(1, finiteNumber(s.lineWidth) ?? 3);
  const color = typeof s.color === 'string' && s.color ? s.color : '#667085';
  const out = { height: `${roundTo(width, 2)}px`, background: color, backgroundSize: '', backgroundRepeat: '' };
  if (s.lineStyle === 'dashed') {
    const dash = roundTo(Math.max(8, 3 * width), 2);
    const period = roundTo(dash + Math.max(5, 1.6 * width), 2);
    out.background = `repeating-linear-gradient(90deg, ${color} 0px, ${color} ${dash}px, transparent ${dash}px, transparent ${period}px)`;
  } else if (s.lineStyle === 'dotted') {
    out.background = `radial-gradient(circle, ${color} 0%, ${color} 44%, transparent 48%)`;
    out.backgroundSize = `${roundTo(Math.max(6, 2.35 * width), 2)}px ${roundTo(width, 2)}px`;
    out.backgroundRepeat = 'repeat-x';
  }
  return out;
}

// The end marker of a line: a span whose look the style sheets give, or null for none.
export function lineMarkerElement(doc, kind, side, style) {
  if (!kind || kind === 'none' || !MARKERS.includes(kind)) return null;
  const s = record(style);
  const width = Math.max(1, finiteNumber(s.lineWidth) ?? 3);
  const marker = htmlNode(doc, 'span', `line-marker ${side === 'start' ? 'start' : 'end'} marker-${kind}`);
  marker.setAttribute('aria-hidden', 'true');
  marker.style.setProperty('--line-color', typeof s.color === 'string' && s.color ? s.color : '#667085');
  marker.style.setProperty('--line-marker-size', `${roundTo(Math.max(8, 3.2 * width), 2)}px`);
  marker.style.setProperty('--line-marker-stroke', `${roundTo(Math.max(2, width), 2)}px`);
  return marker;
}
