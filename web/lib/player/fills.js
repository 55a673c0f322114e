// Fills and effects of the player: gradient stops and colours, the diamond gradient (drawn as nested
// diamonds, which CSS cannot express), fills as CSS `background` values, the slide background record
// and the stage's background, the blend modes and the object effect filter (blur and drop shadow).
// Pure functions; the SVG paints built from the same stops live in svg-paints.js.
import { hexToRgb, strictHex } from '../colors/colors.js';
import { SHADOW_PRESETS } from '../graphics/effects.js';
import { clamp, fixed, isRecord, num, record, text } from './util.js';

export const BLEND_MODES = Object.freeze([
  'normal', 'multiply', 'screen', 'overlay', 'darken', 'lighten', 'color-dodge', 'color-burn', 'hard-light',
  'soft-light', 'difference', 'exclusion', 'hue', 'saturation', 'color', 'luminosity',
]);

export function normalizeBlendMode(value) {
  return BLEND_MODES.includes(value) ? value : 'normal';
}

export function gradientTypeValue(value) {
  return value === 'radial' || value === 'diamond' ? value : 'linear';
}

function has(value) {
  return value !== undefined && value !== null && value !== '';
}

// The ordered stop list {color, offset 0..100} of a fill style (at most ten, first at 0, last at 100).
export function gradientStops(style, fallback) {
  const s = record(style);
  let stops = [];
  if (Array.isArray(s.gradientStops)) {
    stops = s.gradientStops.map((raw, i) => {
      const entry = record(raw);
      const color = entry.color || (i === 0 ? (s.gradientColor1 || s.fill || fallback) : (s.gradientColor2 || '#ffffff'));
      return { color: String(color), offset: clamp(num(entry.offset, i === 0 ? 0 : 100), 0, 100) };
    });
  }
  if (stops.length < 2) {
    const first = s.gradientColor1 || s.fill || fallback;
    stops = [{ color: String(first), offset: 0 }];
    if (s.gradientUseMid === true) {
      stops.push({ color: String(s.gradientColorMid || first), offset: clamp(num(s.gradientMidpoint, 50), 1, 99) });
    }
    stops.push({ color: String(s.gradientColor2 || '#ffffff'), offset: 100 });
  }
  stops = stops.map((stop, i) => ({ ...stop, i })).sort((a, b) => (a.offset - b.offset) || (a.i - b.i)).slice(0, 10)
    .map(({ color, offset }) => ({ color, offset }));
  stops[0].offset = 0;
  stops[stops.length - 1].offset = 100;
  return stops;
}

// "transparent" (alpha 0), #rrggbb (alpha 1), anything else opaque black.
function mixColor(value) {
  if (typeof value === 'string' && value.trim().toLowerCase() === 'transparent') return { r: 0, g: 0, b: 0, a: 0 };
  const hex = strictHex(value);
  const rgb = hex ? hexToRgb(hex) : null;
  return rgb ? { ...rgb, a: 1 } : { r: 0, g: 0, b: 0, a: 1 };
}

function mix(colorA, colorB, t) {
  const a = mixColor(colorA);
  const b = mixColor(colorB);
  if (a.a === 0) Object.assign(a, { r: b.r, g: b.g, b: b.b });
  if (b.a === 0) Object.assign(b, { r: a.r, g: a.g, b: a.b });
  const lerp = (x, y) => Math.round(x + (y - x) * t);
  const r = lerp(a.r, b.r);
  const g = lerp(a.g, b.g);
  const bl = lerp(a.b, b.b);
  const alpha = a.a + (b.a - a.a) * t;
  if (alpha >= 0.999) return `#${[r, g, bl].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
  return `rgba(${r},${g},${bl},${fixed(alpha, 3)})`;
}

export function gradientColorAt(stops, offset) {
  const o = clamp(num(offset, 0), 0, 100);
  const first = stops[0];
  const last = stops[stops.length - 1];
  if (o <= first.offset) return first.color;
  if (o >= last.offset) return last.color;
  for (let i = 0; i < stops.length - 1; i += 1) {
    const a = stops[i];
    const b = stops[i + 1];
    if (o >= a.offset && o <= b.offset) return mix(a.color, b.color, (o - a.offset) / Math.max(0.0001, b.offset - a.offset));
  }
  return last.color;
}

function centre(style) {
  return { cx: clamp(num(style.gradientCenterX, 50), 0, 100), cy: clamp(num(style.gradientCenterY, 50), 0, 100) };
}

// The 361 diamonds of a diamond gradient, largest first: {points, color}.
export function diamondGradientShapes(style, fallback) {
  const s = record(style);
  const stops = gradientStops(s, fallback);
  const { cx, cy } = centre(s);
  const shapes = [];
  for (let i = 360; i >= 0; i -= 1) {
    const t = i / 360;
    const d = Math.min(220, 220 * t + (220 / 360) * 0.7);
    const p = (x, y) => `${fixed(x, 4)},${fixed(y, 4)}`;
    shapes.push({
      points: `${p(cx, cy - d)} ${p(cx + d, cy)} ${p(cx, cy + d)} ${p(cx - d, cy)}`,
      color: gradientColorAt(stops, 100 * t),
    });
  }
  return { cx, cy, angle: num(s.gradientAngle, 0), shapes };
}

const XML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const xml = (v) => String(v).replace(/[&<>"]/g, (c) => XML_ESCAPES[c]);

export function diamondGradientSvg(style, fallback) {
  const { cx, cy, angle, shapes } = diamondGradientShapes(style, fallback);
  const body = shapes.map((s) => `<polygon points="${s.points}" fill="${xml(s.color)}"/>`).join('');
  const rotated = Math.abs(angle) > 0.001;
  return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" preserveAspectRatio="none" shape-rendering="geometricPrecision">'
    + (rotated ? `<g transform="rotate(${angle} ${cx} ${cy})">${body}</g>` : body)
    + '</svg>';
}

export function svgDataUrl(svgText) {
  return `data:image/svg+xml,${encodeURIComponent(svgText)}`;
}

// The CSS image of a gradient fill (linear-gradient, radial-gradient or the diamond picture's url()).
export function gradientImageCss(style, fallback, geometry) {
  const s = record(style);
  const type = gradientTypeValue(s.gradientType);
  if (type === 'diamond') return `url("${svgDataUrl(diamondGradientSvg(s, fallback))}")`;
  const stops = gradientStops(s, fallback).map((stop) => `${stop.color} ${stop.offset}%`).join(', ');
  if (type === 'radial') {
    const { cx, cy } = centre(s);
    const ellipse = s.gradientShape === 'ellipse';
    if (s.gradientCustomSize === true) {
      const x = clamp(num(s.gradientRadiusX, 70), 2, 300);
      const y = clamp(num(s.gradientRadiusY, x), 2, 300);
      if (ellipse) return `radial-gradient(ellipse ${x}% ${y}% at ${cx}% ${cy}%, ${stops})`;
      if (isRecord(geometry)) {
        const r = Math.max(1, (Math.min(num(geometry.width, 0), num(geometry.height, 0)) * x) / 100);
        return `radial-gradient(circle ${fixed(r, 4)}px at ${cx}% ${cy}%, ${stops})`;
      }
    }
    return `radial-gradient(${ellipse ? 'ellipse' : 'circle'} at ${cx}% ${cy}%, ${stops})`;
  }
  return `linear-gradient(${num(s.gradientAngle, 90)}deg, ${stops})`;
}

// A value for the CSS `background` shorthand.
export function fillCss(style, fallback, geometry) {
  const s = record(style);
  if (s.fillType === 'none') return 'transparent';
  if (s.fillType === 'gradient') {
    const image = gradientImageCss(s, fallback, geometry);
    return gradientTypeValue(s.gradientType) === 'diamond' ? `${image} center / 100% 100% no-repeat` : image;
  }
  return String(s.fill || fallback);
}

const BACKGROUND_FILLS = ['color', 'gradient', 'image'];
const BACKGROUND_FITS = ['cover', 'contain', 'fill'];

export function normalizeSlideBackground(background) {
  const b = { ...record(background) };
  b.color = text(b.color, '#ffffff');
  b.image = text(b.image, '');
  b.fit = BACKGROUND_FITS.includes(b.fit) ? b.fit : 'cover';
  if (!has(b.fillType)) {
    if (b.image) b.fillType = 'image';
    else if (has(b.gradientStops) || has(b.gradientColor1) || has(b.gradientColor2)) b.fillType = 'gradient';
    else b.fillType = 'color';
  } else if (!BACKGROUND_FILLS.includes(b.fillType)) {
    b.fillType = 'color';
  }
  if (b.fillType === 'gradient') {
    b.gradientType = gradientTypeValue(b.gradientType);
    b.gradientShape = b.gradientShape === 'ellipse' ? 'ellipse' : 'circle';
    b.gradientAngle = num(b.gradientAngle, b.gradientType === 'linear' ? 90 : 0);
    b.gradientCenterX = clamp(num(b.gradientCenterX, 50), 0, 100);
    b.gradientCenterY = clamp(num(b.gradientCenterY, 50), 0, 100);
    b.gradientCustomSize = b.gradientCustomSize !== false;
    b.gradientRadiusX = clamp(num(b.gradientRadiusX, 70), 2, 300);
    b.gradientRadiusY = clamp(num(b.gradientRadiusY, b.gradientRadiusX), 2, 300);
    b.fill = b.color;
    b.gradientStops = gradientStops(b, b.color);
  }
  return b;
}

function cssUrl(value) {
  return `url("${String(value).replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/[\r\n]/g, '')}")`;
}

// The stage's background properties for a normalised background record and the slide size. Every
// property is set each time so nothing of the previous slide's background survives.
export function stageBackgroundStyle(background, size) {
  const b = normalizeSlideBackground(background);
  const out = {
    backgroundColor: b.color, backgroundImage: 'none', backgroundSize: '', backgroundPosition: '', backgroundRepeat: '',
  };
  if (b.fillType === 'gradient') {
    out.backgroundImage = gradientImageCss({ ...b, fillType: 'gradient', fill: b.color }, b.color, size);
    Object.assign(out, { backgroundSize: '100% 100%', backgroundPosition: 'center', backgroundRepeat: 'no-repeat' });
  } else if (b.fillType === 'image' && b.image) {
    out.backgroundImage = cssUrl(b.image);
    Object.assign(out, {
      backgroundSize: b.fit === 'fill' ? '100% 100%' : b.fit, backgroundPosition: 'center', backgroundRepeat: 'no-repeat',
    });
  }
  return out;
}

const SHADOW_FALLBACK = Object.freeze({ distance: 6, blur: 12, opacity: 25 });

// The CSS filter of an object's inner box: blur, then the drop shadow.
export function effectFilterCss(style) {
  const s = record(style);
  const terms = [];
  const blur = clamp(num(s.blur, 0), 0, 40);
  if (blur > 0) terms.push(`blur(${blur}px)`);
  if (s.effectShadow && s.effectShadow !== 'none') {
    const preset = (Object.prototype.hasOwnProperty.call(SHADOW_PRESETS, s.effectShadow) && SHADOW_PRESETS[s.effectShadow])
      || SHADOW_FALLBACK;
    const distance = clamp(num(s.shadowDistance, preset.distance), 0, 100);
    const angle = (num(s.shadowAngle, 90) * Math.PI) / 180;
    const shadowBlur = clamp(num(s.shadowBlur, preset.blur), 0, 100);
    const opacity = clamp(num(s.shadowOpacity, preset.opacity), 0, 100) / 100;
    const rgb = hexToRgb(strictHex(s.shadowColor) || '#101828');
    terms.push(`drop-shadow(${fixed(Math.cos(angle) * distance, 2)}px ${fixed(Math.sin(angle) * distance, 2)}px `
      + `${fixed(shadowBlur, 2)}px rgba(${rgb.r},${rgb.g},${rgb.b},${fixed(opacity, 3)}))`);
  }
  return terms.length ? terms.join(' ') : 'none';
}
