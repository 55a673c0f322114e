// The image-adjustment model: curves, colour balance, colour masks, section switches and bypasses.
import { clamp, num } from './numbers.js';

export const IMAGE_CURVE_CHANNELS = Object.freeze(['rgb', 'red', 'green', 'blue']);
export const IMAGE_CURVE_IDENTITY = Object.freeze([Object.freeze([0, 0]), Object.freeze([1, 1])]);
export const IMAGE_COLOR_BALANCE_TONES = Object.freeze(['shadows', 'midtones', 'highlights']);
const BALANCE_AXES = Object.freeze(['cyanRed', 'magentaGreen', 'yellowBlue']);
export const IMAGE_ADJUSTMENT_SECTIONS = Object.freeze([
  'curves', 'unsharp', 'vignette', 'colorBalance', 'selectiveHsl', 'removeColor', 'replaceColor',
]);
export const IMAGE_ADJUSTMENT_SLIDER_DEFAULTS = Object.freeze({
  imageBrightness: 100, imageContrast: 100, imageSaturation: 100, imageHue: 0, imageHslMasterLightness: 0,
  imageLevelsBlack: 0, imageLevelsMid: 1, imageLevelsWhite: 100, imageExposure: 0, imageGamma: 1,
  imageHighlights: 0, imageShadows: 0, imageClarity: 0, imageTemperature: 0, imageTint: 0, imageNoise: 0,
  imagePosterize: 0, imagePixelate: 0, imageMosaic: 0, imageDehaze: 0, imageFeatherEdges: 0, blur: 0,
});
const HSL_RANGES = ['Red', 'Yellow', 'Green', 'Cyan', 'Blue', 'Magenta'];
const HSL_PARTS = ['Hue', 'Saturation', 'Lightness'];

function isRecord(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

const r4 = (v) => Math.round(v * 10000) / 10000;
const identity = () => [[0, 0], [1, 1]];
const cap = (s) => s.charAt(0).toUpperCase() + s.slice(1);

export function normalizeImageCurvePoints(points) {
  const source = Array.isArray(points) ? points : identity();
  let list = source
    .filter((p) => Array.isArray(p) && p.length >= 2)
    .map((p) => [clamp(num(p[0], 0), 0, 1), clamp(num(p[1], 0), 0, 1)])
    .sort((a, b) => a[0] - b[0])
    .slice(0, 12);
  if (!list.length) return identity();
  if (list[0][0] > 0.0001) list.unshift([0, 0]);
  else list[0][0] = 0;
  const last = list[list.length - 1];
  if (last[0] < 0.9999) list.push([1, 1]);
  else last[0] = 1;
  const kept = [];
  for (const p of list) {
    if (kept.length && Math.abs(p[0] - kept[kept.length - 1][0]) <= 0.002) kept[kept.length - 1] = p;
    else kept.push(p);
  }
  list = kept;
  return list.length < 2 ? identity() : list;
}

export function imageCurveData(style) {
  const curves = isRecord(style) && isRecord(style.imageCurves) ? style.imageCurves : {};
  const out = {};
  for (const channel of IMAGE_CURVE_CHANNELS) out[channel] = normalizeImageCurvePoints(curves[channel]);
  return out;
}

export function imageCurvePointsActive(points) {
  const list = normalizeImageCurvePoints(points);
  return list.length !== 2 || Math.abs(list[0][1]) > 0.001 || Math.abs(list[1][1] - 1) > 0.001;
}

export function imageCurvesActive(style) {
  const data = imageCurveData(style);
  return IMAGE_CURVE_CHANNELS.some((c) => imageCurvePointsActive(data[c]));
}

export function imageCurveTable(points, samples = 33) {
  const curve = normalizeImageCurvePoints(points);
  const count = Math.max(2, Math.round(num(samples, 33)));
  const values = [];
  for (let i = 0; i < count; i += 1) {
    const x = i / (count - 1);
    let a = curve[0];
    let b = curve[curve.length - 1];
    for (let k = 0; k < curve.length - 1; k += 1) {
      if (x >= curve[k][0] && x <= curve[k + 1][0]) { a = curve[k]; b = curve[k + 1]; break; }
    }
    const width = Math.max(0.00001, b[0] - a[0]);
    const t = clamp((x - a[0]) / width, 0, 1);
    values.push(r4(clamp(a[1] + (b[1] - a[1]) * t, 0, 1)));
  }
  return values.join(' ');
}

export function imageColorBalanceValues(style) {
  const s = isRecord(style) ? style : {};
  const out = {};
  for (const tone of IMAGE_COLOR_BALANCE_TONES) {
    out[tone] = {};
    for (const axis of BALANCE_AXES) out[tone][axis] = clamp(num(s[`imageColorBalance${cap(tone)}${cap(axis)}`], 0), -100, 100);
  }
  return out;
}

export function imageColorBalanceActive(style) {
  const v = imageColorBalanceValues(style);
  return IMAGE_COLOR_BALANCE_TONES.some((t) => BALANCE_AXES.some((a) => Math.abs(v[t][a]) > 0.001));
}

export function imageColorBalanceTables(style, samples = 17) {
  const v = imageColorBalanceValues(style);
  const count = Math.max(2, Math.round(num(samples, 17)));
  const R = []; const G = []; const B = [];
  for (let i = 0; i < count; i += 1) {
    const x = i / (count - 1);
    const weights = { shadows: (1 - x) ** 2, midtones: Math.max(0, 1 - Math.abs(2 * x - 1)), highlights: x ** 2 };
    let r = x; let g = x; let b = x;
    for (const tone of IMAGE_COLOR_BALANCE_TONES) {
      r += (v[tone].cyanRed / 100) * 0.22 * weights[tone];
      g += (v[tone].magentaGreen / 100) * 0.22 * weights[tone];
      b += (v[tone].yellowBlue / 100) * 0.22 * weights[tone];
    }
    R.push(r4(clamp(r, 0, 1))); G.push(r4(clamp(g, 0, 1))); B.push(r4(clamp(b, 0, 1)));
  }
  return { R: R.join(' '), G: G.join(' '), B: B.join(' ') };
}

export function normalizeImageHexColor(value, fallback = '#00ff00') {
  if (typeof value !== 'string') return fallback;
  const t = value.trim();
  return /^#[0-9a-f]{6}$/i.test(t) ? t.toLowerCase() : fallback;
}

export function imageColorMaskTable(tolerance = 20, softness = 10, selected = true) {
  const tol = clamp(num(tolerance, 20) / 100, 0, 1);
  const soft = clamp(num(softness, 10) / 100, 0, 1);
  const end = Math.min(1, tol + soft);
  const values = [];
  for (let i = 0; i <= 32; i += 1) {
    const x = i / 32;
    let near;
    if (x <= tol) near = 1;
    else if (soft <= 0.0001 || x >= end) near = 0;
    else near = 1 - (x - tol) / Math.max(0.0001, end - tol);
    near = clamp(near, 0, 1);
    values.push(r4(selected ? near : 1 - near));
  }
  return values.join(' ');
}

export function normalizeImageAdjustmentSections(value) {
  const v = isRecord(value) ? value : {};
  const out = {};
  for (const key of IMAGE_ADJUSTMENT_SECTIONS) out[key] = v[key] !== false;
  return out;
}

export function imageAdjustmentSectionEnabled(style, key) {
  const sections = isRecord(style) && isRecord(style.imageAdjustmentSections) ? style.imageAdjustmentSections : {};
  return sections[key] !== false;
}

export function imageAdjustmentDefaultValue(field) {
  return Object.prototype.hasOwnProperty.call(IMAGE_ADJUSTMENT_SLIDER_DEFAULTS, field) ? IMAGE_ADJUSTMENT_SLIDER_DEFAULTS[field] : 0;
}

export function imageAdjustmentBypassMap(style) {
  const map = isRecord(style) ? style.imageAdjustmentBypass : null;
  return isRecord(map) ? map : {};
}

export function applyImageAdjustmentBypassToStyle(style) {
  if (!isRecord(style)) return style;
  const bypass = imageAdjustmentBypassMap(style);
  for (const [field, on] of Object.entries(bypass)) {
    if (on === true && Object.prototype.hasOwnProperty.call(IMAGE_ADJUSTMENT_SLIDER_DEFAULTS, field)) {
      style[field] = IMAGE_ADJUSTMENT_SLIDER_DEFAULTS[field];
    }
  }
  return style;
}

export function imageAdjustmentStyleForRender(style) {
  if (!isRecord(style)) return style;
  const out = { ...style };
  const sections = normalizeImageAdjustmentSections(style.imageAdjustmentSections);
  out.imageAdjustmentSections = sections;
  if (!sections.curves) {
    out.imageCurves = Object.fromEntries(IMAGE_CURVE_CHANNELS.map((c) => [c, identity()]));
  }
  if (!sections.unsharp) Object.assign(out, { imageUnsharpAmount: 0, imageUnsharpRadius: 1, imageUnsharpThreshold: 0 });
  if (!sections.vignette) out.imageVignetteAmount = 0;
  if (!sections.colorBalance) {
    for (const tone of IMAGE_COLOR_BALANCE_TONES) {
      for (const axis of BALANCE_AXES) out[`imageColorBalance${cap(tone)}${cap(axis)}`] = 0;
    }
  }
  if (!sections.selectiveHsl) {
    for (const range of HSL_RANGES) for (const part of HSL_PARTS) out[`imageHsl${range}${part}`] = 0;
  }
  if (!sections.removeColor) out.imageRemoveColorEnabled = false;
  if (!sections.replaceColor) out.imageReplaceColorEnabled = false;
  return applyImageAdjustmentBypassToStyle(out);
}
