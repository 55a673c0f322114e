// The values behind the Image Adjustments panel, without the page: the sliders with their ranges,
// neutral values and read-outs, value changes (clamping, bypass, pixelate/mosaic exclusion), the
// section and per-slider switches, the neutral patch and the copy snapshot, curve points, the
// colour-tool values, the hue range of a colour, and the sizes of compression and baking.
import { IMAGE_ADJUSTMENT_PRESET_KEYS } from '../../model/presets.js';
import { normalizeImageAdjustmentSections, normalizeImageCurvePoints } from '../../core/image-adjustments.js';

export { IMAGE_ADJUSTMENT_PRESET_KEYS };

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const deepCopy = (v) => (v === undefined ? undefined : JSON.parse(JSON.stringify(v)));
const capital = (s) => s.charAt(0).toUpperCase() + s.slice(1);

export const HSL_RANGES = Object.freeze(['red', 'yellow', 'green', 'cyan', 'blue', 'magenta']);
export const BALANCE_TONES = Object.freeze(['shadows', 'midtones', 'highlights']);
export const BALANCE_AXES = Object.freeze(['CyanRed', 'MagentaGreen', 'YellowBlue']);
export const CURVE_POINT_LIMIT = 12;

// Read-out kinds: pct (whole %), deg (whole °), ev (signed, 1 decimal, " EV"), dec2 (2 decimals),
// signed (+n), px1 (1 decimal " px"), px2 (up to 2 decimals " px"), levels and pixels (Off below 2).
export const SLIDERS = Object.freeze([
  ['imageBrightness', 0, 200, 1, 100, 'pct'], ['imageContrast', 0, 200, 1, 100, 'pct'], ['imageSaturation', 0, 200, 1, 100, 'pct'],
  ['imageExposure', -3, 3, 0.1, 0, 'ev'], ['imageGamma', 0.2, 3, 0.05, 1, 'dec2'],
  ['imageLevelsBlack', 0, 95, 1, 0, 'pct'], ['imageLevelsMid', 0.2, 3, 0.05, 1, 'dec2'], ['imageLevelsWhite', 5, 100, 1, 100, 'pct'],
  ['imageHighlights', -100, 100, 1, 0, 'signed'], ['imageShadows', -100, 100, 1, 0, 'signed'], ['imageClarity', -100, 100, 1, 0, 'signed'],
  ['imageHue', -180, 180, 1, 0, 'deg'], ['imageHslMasterLightness', -100, 100, 1, 0, 'signed'],
  ['imageTemperature', -100, 100, 1, 0, 'signed'], ['imageTint', -100, 100, 1, 0, 'signed'],
  ['imageNoise', 0, 100, 1, 0, 'pct'], ['imagePosterize', 0, 16, 1, 0, 'levels'], ['imagePixelate', 0, 40, 1, 0, 'pixels'],
  ['imageMosaic', 0, 60, 1, 0, 'pixels'], ['blur', 0, 40, 0.5, 0, 'px2'], ['imageDehaze', -100, 100, 1, 0, 'signed'],
  ['imageFeatherEdges', 0, 100, 1, 0, 'pct'],
  ['imageUnsharpAmount', 0, 200, 1, 0, 'pct'], ['imageUnsharpRadius', 0.1, 10, 0.1, 1, 'px1'], ['imageUnsharpThreshold', 0, 100, 1, 0, 'pct'],
  ['imageVignetteAmount', 0, 100, 1, 0, 'pct'], ['imageVignetteMidpoint', 10, 90, 1, 55, 'pct'], ['imageVignetteFeather', 5, 100, 1, 55, 'pct'],
  ['imageGrayscale', 0, 100, 1, 0, 'pct'], ['imageSepia', 0, 100, 1, 0, 'pct'], ['imageInvert', 0, 100, 1, 0, 'pct'], ['imageThreshold', 0, 100, 1, 0, 'pct'],
].map(([key, min, max, step, neutral, format]) => Object.freeze({ key, min, max, step, neutral, format })));

const SLIDER_BY_KEY = new Map(SLIDERS.map((s) => [s.key, s]));
const WHOLE = new Set(['imagePosterize', 'imagePixelate', 'imageMosaic']);

// The numeric range of a key, including the colour-balance and selective-HSL keys.
export function adjustmentRange(key) {
  if (SLIDER_BY_KEY.has(key)) return SLIDER_BY_KEY.get(key);
  if (/^imageColorBalance(Shadows|Midtones|Highlights)(CyanRed|MagentaGreen|YellowBlue)$/.test(key)) {
    return { key, min: -100, max: 100, step: 1, neutral: 0, format: 'signed' };
  }
  const hsl = /^imageHsl(Red|Yellow|Green|Cyan|Blue|Magenta)(Hue|Saturation|Lightness)$/.exec(key);
  if (hsl) return hsl[2] === 'Hue'
    ? { key, min: -180, max: 180, step: 1, neutral: 0, format: 'deg' }
    : { key, min: -100, max: 100, step: 1, neutral: 0, format: 'signed' };
  if (/^image(Remove|Replace)Color(Tolerance|Softness)$/.test(key)) {
    return { key, min: 0, max: 100, step: 1, neutral: key.endsWith('Tolerance') ? 20 : 10, format: 'pct' };
  }
  return null;
}

export function clampAdjustment(key, value) {
  const range = adjustmentRange(key);
  if (!range) return undefined;
  const n = typeof value === 'number' ? value : (typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN);
  if (!Number.isFinite(n)) return range.neutral;
  const clamped = Math.min(range.max, Math.max(range.min, n));
  return WHOLE.has(key) ? Math.round(clamped) : clamped;
}

function clearBypass(style, key) {
  if (isRecord(style.imageAdjustmentBypass) && Object.hasOwn(style.imageAdjustmentBypass, key)) {
    const next = { ...style.imageAdjustmentBypass };
    delete next[key];
    style.imageAdjustmentBypass = next;
  }
}

// Writes one numeric adjustment into the style; answers the stored value (undefined for a key
// without a numeric range). Pixelate and mosaic exclude each other.
export function applyAdjustmentValue(style, key, value) {
  const next = clampAdjustment(key, value);
  if (next === undefined || !isRecord(style)) return undefined;
  style[key] = next;
  clearBypass(style, key);
  if (key === 'imagePixelate' && next >= 2) style.imageMosaic = 0;
  if (key === 'imageMosaic' && next >= 2) style.imagePixelate = 0;
  return next;
}

// The effects toggled by one click: 100 when at 0 or below, else 0.
export function toggledEffectValue(value) {
  return Number(value) > 0 ? 0 : 100;
}

const round = (v, d) => Math.round(v * 10 ** d) / 10 ** d;
const signed = (v) => (v > 0 ? `+${v}` : String(v));

export function formatAdjustmentValue(key, value, texts = {}) {
  const range = adjustmentRange(key);
  const v = Number.isFinite(Number(value)) ? Number(value) : (range ? range.neutral : 0);
  const off = texts.off || 'Off';
  switch (range?.format) {
    case 'pct': return `${Math.round(v)}%`;
    case 'deg': return `${Math.round(v)}°`;
    case 'ev': return `${v > 0 ? '+' : v < 0 ? '−' : ''}${Math.abs(v).toFixed(1)} EV`;
    case 'dec2': return v.toFixed(2);
    case 'signed': return signed(Math.round(v));
    case 'px1': return `${v.toFixed(1)} px`;
    case 'px2': return `${round(v, 2)} px`;
    case 'levels': return v >= 2 ? `${Math.round(v)} ${texts.levels || 'levels'}` : off;
    case 'pixels': return v >= 2 ? `${Math.round(v)}px` : off;
    default: return String(v);
  }
}

// ----- sections and per-slider switches -----

export const SECTION_TOOL_FLAGS = Object.freeze({ removeColor: 'imageRemoveColorEnabled', replaceColor: 'imageReplaceColorEnabled' });

export function sectionOn(style, section) {
  const sections = normalizeImageAdjustmentSections(style?.imageAdjustmentSections);
  if (SECTION_TOOL_FLAGS[section]) return sections[section] && style?.[SECTION_TOOL_FLAGS[section]] === true;
  return sections[section];
}

export function toggleSection(style, section) {
  const sections = normalizeImageAdjustmentSections(style.imageAdjustmentSections);
  if (!Object.hasOwn(sections, section)) return false;
  if (SECTION_TOOL_FLAGS[section]) {
    sections[section] = true;
    style[SECTION_TOOL_FLAGS[section]] = style[SECTION_TOOL_FLAGS[section]] !== true;
  } else {
    sections[section] = !sections[section];
  }
  style.imageAdjustmentSections = sections;
  return true;
}

export function toggleBypass(style, key) {
  const map = isRecord(style.imageAdjustmentBypass) ? { ...style.imageAdjustmentBypass } : {};
  if (map[key] === true) delete map[key];
  else map[key] = true;
  style.imageAdjustmentBypass = map;
  return map[key] === true;
}

// ----- neutral patch and snapshot -----

export function imageAdjustmentNeutralPatch() {
  const patch = {};
  for (const slider of SLIDERS) patch[slider.key] = slider.neutral;
  for (const tone of BALANCE_TONES) for (const axis of BALANCE_AXES) patch[`imageColorBalance${capital(tone)}${axis}`] = 0;
  for (const range of HSL_RANGES) for (const part of ['Hue', 'Saturation', 'Lightness']) patch[`imageHsl${capital(range)}${part}`] = 0;
  Object.assign(patch, {
    imageCurves: { rgb: [[0, 0], [1, 1]], red: [[0, 0], [1, 1]], green: [[0, 0], [1, 1]], blue: [[0, 0], [1, 1]] },
    imageRemoveColorEnabled: false, imageReplaceColorEnabled: false,
    imageRemoveColorTarget: '#00ff00', imageReplaceColorTarget: '#ff0000', imageReplaceColorWith: '#f5840b',
    imageRemoveColorTolerance: 20, imageReplaceColorTolerance: 20, imageRemoveColorSoftness: 10, imageReplaceColorSoftness: 10,
    imageAdjustmentSections: normalizeImageAdjustmentSections(undefined),
    imageAdjustmentBypass: {},
  });
  return patch;
}

export function imageAdjustmentSnapshot(style) {
  const out = {};
  if (!isRecord(style)) return out;
  for (const key of IMAGE_ADJUSTMENT_PRESET_KEYS) {
    if (Object.hasOwn(style, key) && style[key] !== undefined) out[key] = deepCopy(style[key]);
  }
  return out;
}

// Neutral patch, then the snapshot (deep copies), sections normalised.
export function applyAdjustmentSnapshot(style, snapshot) {
  Object.assign(style, imageAdjustmentNeutralPatch(), deepCopy(snapshot || {}));
  style.imageAdjustmentSections = normalizeImageAdjustmentSections(style.imageAdjustmentSections);
  return style;
}

// ----- curves -----

export function curvePoints(style, channel) {
  const curves = isRecord(style?.imageCurves) ? style.imageCurves : {};
  return normalizeImageCurvePoints(curves[channel]);
}

export function setCurvePoints(style, channel, points) {
  const curves = isRecord(style.imageCurves) ? deepCopy(style.imageCurves) : {};
  curves[channel] = normalizeImageCurvePoints(points);
  style.imageCurves = curves;
  return curves[channel];
}

// Moves point `index` to (x, y): the ends stay at x 0 and 1, inner points between their neighbours.
export function moveCurvePoint(points, index, x, y) {
  const list = points.map((p) => [...p]);
  if (!list[index]) return list;
  const cy = Math.min(1, Math.max(0, y));
  let cx = Math.min(1, Math.max(0, x));
  if (index === 0) cx = 0;
  else if (index === list.length - 1) cx = 1;
  else cx = Math.min(list[index + 1][0] - 0.005, Math.max(list[index - 1][0] + 0.005, cx));
  list[index] = [cx, cy];
  return list;
}

// Adds a point (refused at 12): answers {points, index} or null.
export function addCurvePoint(points, x, y) {
  if (points.length >= CURVE_POINT_LIMIT) return null;
  const point = [Math.min(1, Math.max(0, x)), Math.min(1, Math.max(0, y))];
  const list = [...points.map((p) => [...p]), point];
  list.sort((a, b) => a[0] - b[0]);
  const index = list.indexOf(point);
  return { points: list, index };
}

// ----- colours -----

export function normalizeHex(value, fallback) {
  const text = String(value ?? '').trim();
  if (/^#[0-9a-f]{6}$/i.test(text)) return text.toLowerCase();
  if (/^#[0-9a-f]{3}$/i.test(text)) return `#${[...text.slice(1)].map((c) => c + c).join('')}`.toLowerCase();
  return fallback;
}

export function hexToHslRange(hex) {
  const value = normalizeHex(hex, '#ff0000');
  const r = parseInt(value.slice(1, 3), 16) / 255;
  const g = parseInt(value.slice(3, 5), 16) / 255;
  const b = parseInt(value.slice(5, 7), 16) / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  let hue = 0;
  if (max - min > 1e-9) {
    const d = max - min;
    if (max === r) hue = 60 * (((g - b) / d) % 6);
    else if (max === g) hue = 60 * ((b - r) / d + 2);
    else hue = 60 * ((r - g) / d + 4);
  }
  if (hue < 0) hue += 360;
  if (hue < 30 || hue >= 330) return 'red';
  if (hue < 90) return 'yellow';
  if (hue < 150) return 'green';
  if (hue < 210) return 'cyan';
  if (hue < 270) return 'blue';
  return 'magenta';
}

const COLOR_DEFAULTS = Object.freeze({
  imageRemoveColorTarget: '#00ff00', imageReplaceColorTarget: '#ff0000', imageReplaceColorWith: '#f5840b',
});

// Writes one colour-tool value; answers the stored value.
export function applyColorToolValue(style, key, value) {
  let next;
  if (key === 'imageRemoveColorEnabled' || key === 'imageReplaceColorEnabled') next = value === true || value === 'true';
  else if (Object.hasOwn(COLOR_DEFAULTS, key)) next = normalizeHex(value, COLOR_DEFAULTS[key]);
  else if (/^image(Remove|Replace)Color(Tolerance|Softness)$/.test(key)) next = clampAdjustment(key, value);
  else return undefined;
  style[key] = next;
  clearBypass(style, key);
  return next;
}

// ----- sizes -----

// The target size of a compressed picture, or null when it stays as it is.
export function compressionPlan(mime, naturalWidth, naturalHeight, maxWidth = 1920, maxHeight = 1080) {
  const w = Math.max(1, Number(naturalWidth) || 1);
  const h = Math.max(1, Number(naturalHeight) || 1);
  const scale = Math.min(1, Math.max(1, maxWidth) / w, Math.max(1, maxHeight) / h);
  const type = String(mime).toLowerCase();
  if (type === 'image/png' && scale >= 0.999) return null;
  return {
    width: Math.max(1, Math.round(w * scale)),
    height: Math.max(1, Math.round(h * scale)),
    type: type === 'image/jpeg' || type === 'image/jpg' ? 'image/jpeg' : type === 'image/webp' ? 'image/webp' : 'image/png',
    quality: 0.84,
  };
}

// Whether a compressed picture replaces its source: only when it is smaller, and a picture encoded
// again at its own size only when that saves a tenth at least (each pass of a lossy format costs
// quality, so a repeated run leaves an already compressed picture alone).
export const RECOMPRESS_MIN_SAVING = 0.1;
export function keepCompressedPicture(source, result, plan) {
  const before = String(source || '').length;
  const after = typeof result === 'string' && result.startsWith('data:image/') ? result.length : Infinity;
  if (!(after < before)) return false;
  const w = Number(plan?.naturalWidth);
  const resized = Boolean(plan) && Number.isFinite(w) && (plan.width !== w || plan.height !== Number(plan.naturalHeight));
  return resized || after <= before * (1 - RECOMPRESS_MIN_SAVING);
}

export function dataUrlMime(src) {
  const match = /^data:(image\/(png|jpe?g|webp));base64,/i.exec(String(src || ''));
  return match ? match[1].toLowerCase().replace('image/jpg', 'image/jpeg') : '';
}

// The baked picture's scale and size for a frame of w × h showing a source of its natural size.
export function imageFlattenOutputScale(image, source) {
  const w = Math.max(1, Number(image?.width) || 1);
  const h = Math.max(1, Number(image?.height) || 1);
  const nw = Math.max(1, Number(source?.naturalWidth ?? source?.width) || 1);
  const nh = Math.max(1, Number(source?.naturalHeight ?? source?.height) || 1);
  const density = Math.max(1, nw / w, nh / h);
  const sideCap = Math.min(4096 / w, 4096 / h);
  const pixelCap = Math.sqrt(16000000 / (w * h));
  const scale = Math.max(0.01, Math.min(density, sideCap, pixelCap));
  return { scale, width: Math.max(1, Math.round(w * scale)), height: Math.max(1, Math.round(h * scale)) };
}

// The largest frame radius of a picture: half its shorter side, at most 1000, rounded down.
export function imageFrameRadiusLimit(object) {
  const side = Math.min(Number(object?.width) || 0, Number(object?.height) || 0);
  return Math.max(0, Math.min(1000, Math.floor(side / 2)));
}

// Sets a picture's frame radius (clamped to the limit, rounded down) as its radius, its four
// corner radii and its mask radius, so that every drawing of the frame shows the stored value.
// Answers false for a value that is not a number.
export function setImageFrameRadius(object, value) {
  const n = Number(value);
  if (!isRecord(object) || value === '' || value === null || !Number.isFinite(n)) return false;
  if (!isRecord(object.style)) object.style = {};
  const radius = Math.floor(Math.min(imageFrameRadiusLimit(object), Math.max(0, n)));
  Object.assign(object.style, {
    radius, radiusTL: radius, radiusTR: radius, radiusBR: radius, radiusBL: radius, radiusLinked: true, maskRadius: radius,
  });
  return true;
}
