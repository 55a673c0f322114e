// Image adjustments of the player, computed from an image object's stored style (the stored image is
// never changed): the CSS filter terms, the SVG filter chain (described as plain data here and built
// by image-render.js), the frame effects, and the raster pass's configuration, cache key and pixel
// processing. Everything here is pure and runs in Node as in the page.
import {
  applyImageAdjustmentBypassToStyle, imageAdjustmentSectionEnabled, imageColorBalanceActive, imageColorBalanceTables,
  imageCurveData, imageCurvePointsActive, imageCurveTable, normalizeImageHexColor, IMAGE_CURVE_IDENTITY,
} from '../core/image-adjustments.js';
import { SHAPE_PATHS } from '../graphics/shapes.js';
import { clamp, fixed, num, record } from './util.js';

const r4 = (v) => fixed(v, 4);
const field = (style, key, min, max, fallback) => clamp(num(style[key], fallback), min, max);

export function bypassedStyle(style) {
  return applyImageAdjustmentBypassToStyle({ ...record(style) });
}

// ----- CSS stage -----

// The CSS filter functions of the image (from the style with its bypass applied), before any url().
export function imageCssFilterTerms(style) {
  const s = bypassedStyle(style);
  const terms = [];
  const brightness = field(s, 'imageBrightness', 0, 200, 100);
  const contrast = field(s, 'imageContrast', 0, 200, 100);
  const saturation = field(s, 'imageSaturation', 0, 200, 100);
  const hue = field(s, 'imageHue', -180, 180, 0);
  if (brightness !== 100) terms.push(`brightness(${brightness}%)`);
  if (contrast !== 100) terms.push(`contrast(${contrast}%)`);
  if (saturation !== 100) terms.push(`saturate(${saturation}%)`);
  if (hue !== 0) terms.push(`hue-rotate(${hue}deg)`);
  for (const [key, fn] of [['imageGrayscale', 'grayscale'], ['imageSepia', 'sepia'], ['imageInvert', 'invert']]) {
    const value = field(s, key, 0, 100, 0);
    if (value > 0) terms.push(`${fn}(${value}%)`);
  }
  if (field(s, 'imageThreshold', 0, 100, 0) > 0) terms.push('grayscale(100%)', 'contrast(1000%)');
  return terms;
}

// ----- SVG stage -----

const HSL_RANGES = ['Red', 'Yellow', 'Green', 'Cyan', 'Blue', 'Magenta'];

// The render style with the raster-only adjustments neutralised.
export function imageSvgFilterStyle(renderStyle) {
  const s = { ...record(renderStyle) };
  s.imageNoise = 0;
  s.imageHslMasterLightness = 0;
  for (const range of HSL_RANGES) {
    s[`imageHsl${range}Hue`] = 0;
    s[`imageHsl${range}Saturation`] = 0;
    s[`imageHsl${range}Lightness`] = 0;
  }
  s.imageRemoveColorEnabled = false;
  s.imageReplaceColorEnabled = false;
  return s;
}

export function imageAdvancedAdjustmentValues(style) {
  const s = record(style);
  return {
    levelsBlack: field(s, 'imageLevelsBlack', 0, 95, 0),
    levelsMid: field(s, 'imageLevelsMid', 0.2, 3, 1),
    levelsWhite: field(s, 'imageLevelsWhite', 5, 100, 100),
    exposure: field(s, 'imageExposure', -3, 3, 0),
    gamma: field(s, 'imageGamma', 0.2, 3, 1),
    highlights: field(s, 'imageHighlights', -100, 100, 0),
    shadows: field(s, 'imageShadows', -100, 100, 0),
    clarity: field(s, 'imageClarity', -100, 100, 0),
    dehaze: field(s, 'imageDehaze', -100, 100, 0),
    temperature: field(s, 'imageTemperature', -100, 100, 0),
    tint: field(s, 'imageTint', -100, 100, 0),
    unsharpAmount: field(s, 'imageUnsharpAmount', 0, 200, 0),
    unsharpRadius: field(s, 'imageUnsharpRadius', 0.1, 10, 1),
    unsharpThreshold: field(s, 'imageUnsharpThreshold', 0, 100, 0),
    posterize: Math.round(field(s, 'imagePosterize', 0, 16, 0)),
  };
}

export const IDENTITY_TONE_TABLE = '0 0.0625 0.125 0.1875 0.25 0.3125 0.375 0.4375 0.5 0.5625 0.625 0.6875 0.75 0.8125 0.875 0.9375 1';

export function imageToneTransferTable(values) {
  const v = record(values);
  const black = Math.min(0.95, num(v.levelsBlack, 0) / 100);
  const white = clamp(num(v.levelsWhite, 100) / 100, Math.max(0.05, black + 0.01), 1);
  const mid = clamp(num(v.levelsMid, 1), 0.2, 3);
  const h = num(v.highlights, 0) / 100;
  const s = num(v.shadows, 0) / 100;
  const c = num(v.clarity, 0) / 100;
  const out = [];
  let previous = 0;
  for (let i = 0; i <= 16; i += 1) {
    const x = i / 16;
    let y = clamp((x - black) / Math.max(0.01, white - black), 0, 1);
    y **= 1 / mid;
    const midWeight = Math.max(0, 1 - Math.abs(2 * y - 1));
    const shadowWeight = (1 - y) ** 2;
    const highlightWeight = y ** 2;
    y += 0.35 * s * shadowWeight + 0.35 * h * highlightWeight;
    y += 0.5 * c * (y - 0.5) * midWeight;
    y = clamp(y, 0, 1);
    if (i > 0) y = Math.max(previous, y);
    previous = y;
    out.push(r4(y));
  }
  return out.join(' ');
}

export function imageSvgFilterNeeded(filterStyle) {
  const v = imageAdvancedAdjustmentValues(filterStyle);
  return v.levelsBlack !== 0 || Math.abs(v.levelsMid - 1) > 0.001 || v.levelsWhite !== 100
    || Math.abs(v.exposure) > 0.001 || Math.abs(v.gamma - 1) > 0.001
    || v.highlights !== 0 || v.shadows !== 0 || v.clarity !== 0
    || Math.abs(v.temperature) > 0.001 || Math.abs(v.tint) > 0.001
    || v.unsharpAmount > 0.001 || Math.abs(v.dehaze) > 0.001 || v.posterize >= 2
    || curvesActive(filterStyle) || imageColorBalanceActive(filterStyle);
}

function curvesActive(style) {
  const data = imageCurveData(style);
  return ['rgb', 'red', 'green', 'blue'].some((channel) => imageCurvePointsActive(data[channel]));
}

const el = (tag, attrs, children = []) => ({ tag, attrs, children });
const transfer = (funcs, attrs = {}) => el('feComponentTransfer', attrs, funcs);
const channels = (attrs) => ['feFuncR', 'feFuncG', 'feFuncB'].map((tag, i) => el(tag, Array.isArray(attrs) ? attrs[i] : attrs));
const IDENTITY_MATRIX = '1 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 1 0';

// The filter primitives of an image's SVG filter, in chain order, as {tag, attrs, children}.
export function imageSvgFilterPrimitives(filterStyle) {
  const s = record(filterStyle);
  const v = imageAdvancedAdjustmentValues(s);
  const out = [];
  const tone = imageToneTransferTable(v);
  if (tone !== IDENTITY_TONE_TABLE) out.push(transfer(channels({ type: 'table', tableValues: tone })));
  if (imageAdjustmentSectionEnabled(s, 'curves')) {
    const curves = imageCurveData(s);
    if (imageCurvePointsActive(curves.rgb)) out.push(transfer(channels({ type: 'table', tableValues: imageCurveTable(curves.rgb) })));
    const own = ['red', 'green', 'blue'];
    if (own.some((c) => imageCurvePointsActive(curves[c]))) {
      out.push(transfer(channels(own.map((c) => ({
        type: 'table', tableValues: imageCurveTable(imageCurvePointsActive(curves[c]) ? curves[c] : IMAGE_CURVE_IDENTITY),
      })))));
    }
  }
  if (imageAdjustmentSectionEnabled(s, 'colorBalance') && imageColorBalanceActive(s)) {
    const t = imageColorBalanceTables(s);
    out.push(transfer(channels([t.R, t.G, t.B].map((table) => ({ type: 'table', tableValues: table })))));
  }
  if (Math.abs(v.exposure) > 0.001) out.push(transfer(channels({ type: 'linear', slope: r4(2 ** v.exposure) })));
  if (Math.abs(v.gamma - 1) > 0.001) out.push(transfer(channels({ type: 'gamma', amplitude: 1, exponent: r4(1 / v.gamma), offset: 0 })));
  if (Math.abs(v.temperature) > 0.001 || Math.abs(v.tint) > 0.001) {
    const t = v.temperature / 100;
    const n = v.tint / 100;
    const red = r4(0.08 * t + 0.04 * n);
    const green = r4(-0.06 * n);
    const blue = r4(-0.08 * t + 0.04 * n);
    out.push(el('feColorMatrix', { type: 'matrix', values: `1 0 0 0 ${red} 0 1 0 0 ${green} 0 0 1 0 ${blue} 0 0 0 1 0` }));
  }
  if (Math.abs(v.dehaze) > 0.001) {
    const a = v.dehaze / 100;
    const c = Math.max(0.35, 1 + 0.48 * a);
    out.push(transfer(channels({ type: 'linear', slope: r4(c), intercept: r4(0.5 - 0.5 * c) })));
    out.push(el('feColorMatrix', { type: 'saturate', values: r4(Math.max(0, 1 + 0.22 * a)) }));
  }
  if (imageAdjustmentSectionEnabled(s, 'unsharp') && v.unsharpAmount > 0.001) {
    const a = r4(v.unsharpAmount / 100);
    out.push(el('feColorMatrix', { type: 'matrix', values: IDENTITY_MATRIX, result: 'veskaBase' }));
    out.push(el('feGaussianBlur', { in: 'veskaBase', stdDeviation: v.unsharpRadius, result: 'veskaBlur' }));
    out.push(el('feComposite', {
      in: 'veskaBase', in2: 'veskaBlur', operator: 'arithmetic', k1: 0, k2: r4(1 + a), k3: r4(-a), k4: 0, result: 'veskaSharp',
    }));
    if (v.unsharpThreshold <= 0) {
      out.push(el('feColorMatrix', { in: 'veskaSharp', type: 'matrix', values: IDENTITY_MATRIX }));
    } else {
      const cutoff = Math.min(0.35, (v.unsharpThreshold / 100) * 0.35);
      const table = Array.from({ length: 17 }, (_, i) => (i / 16 < cutoff ? 0 : 1)).join(' ');
      out.push(el('feBlend', { in: 'veskaBase', in2: 'veskaBlur', mode: 'difference', result: 'veskaDiff' }));
      out.push(el('feColorMatrix', {
        in: 'veskaDiff', type: 'matrix', values: '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.2126 0.7152 0.0722 0 0', result: 'veskaEdge',
      }));
      out.push(transfer([el('feFuncA', { type: 'table', tableValues: table })], { in: 'veskaEdge', result: 'veskaMask' }));
      out.push(el('feComposite', { in: 'veskaSharp', in2: 'veskaMask', operator: 'in', result: 'veskaSharpEdges' }));
      out.push(el('feComposite', { in: 'veskaBase', in2: 'veskaMask', operator: 'out', result: 'veskaBaseRest' }));
      out.push(el('feComposite', { in: 'veskaSharpEdges', in2: 'veskaBaseRest', operator: 'over' }));
    }
  }
  if (v.posterize >= 2) {
    const levels = Array.from({ length: v.posterize }, (_, i) => r4(i / (v.posterize - 1))).join(' ');
    out.push(transfer(channels({ type: 'discrete', tableValues: levels })));
  }
  return out;
}

// The id of an image object's SVG filter.
export function imageFilterId(objectId) {
  const part = String(objectId ?? '').replace(/[^A-Za-z0-9_-]+/g, '-').slice(0, 80);
  return `veska-runtime-image-adjust-${part || 'image'}`;
}

// ----- frame effects -----

export function imageFrameEffectValues(style) {
  const s = bypassedStyle(style);
  const on = imageAdjustmentSectionEnabled(s, 'vignette');
  return {
    vignetteAmount: on ? field(s, 'imageVignetteAmount', 0, 100, 0) : 0,
    vignetteMidpoint: field(s, 'imageVignetteMidpoint', 10, 90, 55),
    vignetteFeather: field(s, 'imageVignetteFeather', 5, 100, 55),
    featherEdges: on ? field(s, 'imageFeatherEdges', 0, 100, 0) : 0,
  };
}

export function heartMaskCssUrl() {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" preserveAspectRatio="none"><path d="${SHAPE_PATHS.heart}" fill="#fff"/></svg>`;
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}

// The mask layers of the image's inner box: the heart outline and the feathered edge.
export function imageFrameMaskLayers(style, values) {
  const layers = [];
  if (record(style).imageMask === 'heart') layers.push(`url("${heartMaskCssUrl()}")`);
  const e = values.featherEdges;
  if (e > 0) {
    const stop = fixed(clamp(100 - 0.72 * e, 20, 99), 2);
    layers.push(`radial-gradient(ellipse farthest-corner at center, #000 0%, #000 ${stop}%, transparent 100%)`);
  }
  return layers;
}

export function vignetteBackground(values) {
  const a = fixed((values.vignetteAmount / 100) * 0.82, 3);
  const p1 = fixed(clamp(values.vignetteMidpoint - 0.35 * values.vignetteFeather, 0, 92), 2);
  const p2 = fixed(clamp(values.vignetteMidpoint + 0.55 * values.vignetteFeather, p1 + 2, 100), 2);
  return `radial-gradient(ellipse farthest-corner at center, rgba(0,0,0,0) 0%, rgba(0,0,0,0) ${p1}%, `
    + `rgba(0,0,0,${fixed(0.45 * a, 3)}) ${p2}%, rgba(0,0,0,${a}) 100%)`;
}

// ----- raster pass -----

export function imageSelectiveHslValues(style) {
  const s = record(style);
  const ranges = {};
  for (const range of HSL_RANGES) {
    ranges[range.toLowerCase()] = {
      hue: field(s, `imageHsl${range}Hue`, -180, 180, 0),
      saturation: field(s, `imageHsl${range}Saturation`, -100, 100, 0),
      lightness: field(s, `imageHsl${range}Lightness`, -100, 100, 0),
    };
  }
  return { master: field(s, 'imageHslMasterLightness', -100, 100, 0), ranges };
}

export function imageSelectiveHslActive(values) {
  return values.master !== 0 || Object.values(values.ranges).some((r) => r.hue !== 0 || r.saturation !== 0 || r.lightness !== 0);
}

export function imageColorToolValues(style) {
  const s = record(style);
  return {
    removal: {
      enabled: s.imageRemoveColorEnabled === true,
      target: normalizeImageHexColor(s.imageRemoveColorTarget, '#00ff00'),
      tolerance: field(s, 'imageRemoveColorTolerance', 0, 100, 20),
      softness: field(s, 'imageRemoveColorSoftness', 0, 100, 10),
    },
    replacement: {
      enabled: s.imageReplaceColorEnabled === true,
      target: normalizeImageHexColor(s.imageReplaceColorTarget, '#ff0000'),
      color: normalizeImageHexColor(s.imageReplaceColorWith, '#f5840b'),
      tolerance: field(s, 'imageReplaceColorTolerance', 0, 100, 20),
      softness: field(s, 'imageReplaceColorSoftness', 0, 100, 10),
    },
  };
}

export function imageColorToolsActive(values) {
  return values.removal.enabled || values.replacement.enabled;
}

export function imageRasterEffectConfig(renderStyle) {
  const s = record(renderStyle);
  const mosaic = Math.round(field(s, 'imageMosaic', 0, 60, 0));
  const pixelate = Math.round(field(s, 'imagePixelate', 0, 40, 0));
  const noise = field(s, 'imageNoise', 0, 100, 0);
  let mode = '';
  if (mosaic >= 2) mode = 'mosaic';
  else if (pixelate >= 2) mode = 'pixelate';
  const hsl = imageSelectiveHslValues(s);
  const hslActive = imageSelectiveHslActive(hsl);
  const tools = imageColorToolValues(s);
  const toolsActive = imageColorToolsActive(tools);
  return {
    mode,
    block: mode === 'mosaic' ? mosaic : (mode === 'pixelate' ? pixelate : 0),
    noise,
    selectiveHsl: hslActive,
    hsl: hslActive ? hsl : null,
    colorTools: toolsActive,
    colorToolValues: toolsActive ? tools : null,
  };
}

export function imageRasterEffectActive(config) {
  return Boolean(config.mode) || config.noise > 0 || config.selectiveHsl || config.colorTools;
}

export function imageRasterPixelProcessing(config) {
  return config.selectiveHsl || config.noise > 0 || config.colorTools;
}

function fnv1a(textValue) {
  let h = 2166136261;
  for (let i = 0; i < textValue.length; i += 1) {
    h ^= textValue.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h >>> 0;
}

export function imageRasterEffectCacheKey(source, config) {
  const src = String(source);
  return [src.length, fnv1a(src), src.slice(0, 64), src.length > 64 ? src.slice(-64) : '', JSON.stringify(config)].join(':');
}

// An insertion-ordered cache that keeps at most `limit` entries, dropping the oldest first.
export function createInsertionCache(limit) {
  const map = new Map();
  return {
    map,
    get: (key) => map.get(key),
    has: (key) => map.has(key),
    delete: (key) => map.delete(key),
    set(key, value) { map.set(key, value); },
    trim() {
      while (map.size > limit) map.delete(map.keys().next().value);
    },
  };
}

export function imageDeterministicNoise(index) {
  let x = (Math.imul(1664525, index + 1) + 1013904223) >>> 0;
  x = (x ^ (x >>> 16)) >>> 0;
  x = Math.imul(x, 2246822519) >>> 0;
  x = (x ^ (x >>> 13)) >>> 0;
  return (x / 4294967295) * 2 - 1;
}

export function imageHueDistance(a, b) {
  return Math.abs((((a - b + 540) % 360) + 360) % 360 - 180);
}

export function imageRgbToHsl(red, green, blue) {
  const r = clamp(red, 0, 1);
  const g = clamp(green, 0, 1);
  const b = clamp(blue, 0, 1);
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  const d = max - min;
  let h = 0;
  let s = 0;
  if (d > 0.000001) {
    s = d / Math.max(0.000001, 1 - Math.abs(2 * l - 1));
    if (max === r) h = 60 * ((((g - b) / d) % 6));
    else if (max === g) h = 60 * ((b - r) / d + 2);
    else h = 60 * ((r - g) / d + 4);
    if (h < 0) h += 360;
  }
  return [h, clamp(s, 0, 1), clamp(l, 0, 1)];
}

export function imageHslToRgb(hue, saturation, lightness) {
  const h = ((hue % 360) + 360) % 360;
  const s = clamp(saturation, 0, 1);
  const l = clamp(lightness, 0, 1);
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * (1 - Math.abs(((h / 60) % 2) - 1));
  const m = l - c / 2;
  let rgb;
  if (h < 60) rgb = [c, x, 0];
  else if (h < 120) rgb = [x, c, 0];
  else if (h < 180) rgb = [0, c, x];
  else if (h < 240) rgb = [0, x, c];
  else if (h < 300) rgb = [x, 0, c];
  else rgb = [c, 0, x];
  return rgb.map((v) => clamp(v + m, 0, 1));
}

const RANGE_CENTRES = { red: 0, yellow: 60, green: 120, cyan: 180, blue: 240, magenta: 300 };
const towards = (value, amount) => (amount >= 0 ? value + (1 - value) * amount : value * (1 + amount));

export function applyImageSelectiveHslPixel(r, g, b, values) {
  let [h, s, l] = imageRgbToHsl(r, g, b);
  if (values.master !== 0) l = towards(l, values.master / 100);
  let total = 0;
  let hueShift = 0;
  let saturation = 0;
  let lightness = 0;
  for (const [name, centre] of Object.entries(RANGE_CENTRES)) {
    const w = Math.max(0, 1 - imageHueDistance(h, centre) / 60) * Math.min(1, 4 * s);
    if (w <= 0) continue;
    const range = values.ranges[name];
    total += w;
    hueShift += w * range.hue;
    saturation += w * range.saturation;
    lightness += w * range.lightness;
  }
  if (total > 0.000001) {
    h = (((h + hueShift) % 360) + 360) % 360;
    s = towards(s, clamp(saturation / 100, -1, 1));
    l = towards(l, clamp(lightness / 100, -1, 1));
  }
  return imageHslToRgb(h, s, l);
}

function hexChannels(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
}

function selection(r, g, b, target, tolerance, softness) {
  const distance = (Math.abs(r - target[0]) + Math.abs(g - target[1]) + Math.abs(b - target[2])) / 3;
  const tol = tolerance / 100;
  const soft = softness / 100;
  const end = Math.min(1, tol + soft);
  if (distance <= tol) return 1;
  if (soft <= 0.0001 || distance >= end) return 0;
  return clamp(1 - (distance - tol) / Math.max(0.0001, end - tol), 0, 1);
}

// Semi-transparent edge pixels take the colour of their more opaque neighbours.
export function defringeImageAlphaEdges(data, width, height, passes = 2) {
  if (width < 2 || height < 2) return;
  for (let pass = 0; pass < passes; pass += 1) {
    const copy = data.slice();
    let changed = false;
    for (let y = 0; y < height; y += 1) {
      for (let x = 0; x < width; x += 1) {
        const i = (y * width + x) * 4;
        const a = copy[i + 3];
        if (a <= 0 || a >= 250) continue;
        let weight = 0;
        let rs = 0;
        let gs = 0;
        let bs = 0;
        for (let dy = -1; dy <= 1; dy += 1) {
          for (let dx = -1; dx <= 1; dx += 1) {
            if (!dx && !dy) continue;
            const nx = x + dx;
            const ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const j = (ny * width + nx) * 4;
            const na = copy[j + 3];
            if (na <= a + 16 || na < 80) continue;
            const w = na / 255;
            weight += w;
            rs += copy[j] * w;
            gs += copy[j + 1] * w;
            bs += copy[j + 2] * w;
          }
        }
        if (weight <= 0) continue;
        const next = [Math.round(rs / weight), Math.round(gs / weight), Math.round(bs / weight)];
        for (let k = 0; k < 3; k += 1) {
          if (data[i + k] !== next[k]) { data[i + k] = next[k]; changed = true; }
        }
      }
    }
    if (!changed) break;
  }
}

function blockEffect(data, width, height, mode, block) {
  for (let top = 0; top < height; top += block) {
    for (let left = 0; left < width; left += block) {
      const bw = Math.min(block, width - left);
      const bh = Math.min(block, height - top);
      let value;
      if (mode === 'mosaic') {
        const sum = [0, 0, 0, 0];
        for (let y = top; y < top + bh; y += 1) {
          for (let x = left; x < left + bw; x += 1) {
            const i = (y * width + x) * 4;
            for (let k = 0; k < 4; k += 1) sum[k] += data[i + k];
          }
        }
        value = sum.map((v) => Math.round(v / (bw * bh)));
      } else {
        const i = ((top + Math.floor(bh / 2)) * width + left + Math.floor(bw / 2)) * 4;
        value = [data[i], data[i + 1], data[i + 2], data[i + 3]];
      }
      for (let y = top; y < top + bh; y += 1) {
        for (let x = left; x < left + bw; x += 1) {
          const i = (y * width + x) * 4;
          for (let k = 0; k < 4; k += 1) data[i + k] = value[k];
        }
      }
    }
  }
}

// Processes RGBA bytes in place: colour removal and replacement, selective HSL and grain, the alpha
// defringe after a removal, then mosaic or pixelate blocks.
export function applyImageRasterPixelEffects(data, width, height, config) {
  const tools = config.colorTools && config.colorToolValues ? config.colorToolValues : null;
  const removal = tools && tools.removal.enabled ? tools.removal : null;
  const replacement = tools && tools.replacement.enabled ? tools.replacement : null;
  const hsl = config.selectiveHsl && config.hsl ? config.hsl : null;
  const noise = num(config.noise, 0);
  if (removal || replacement || hsl || noise > 0) {
    const removeTarget = removal ? hexChannels(removal.target) : null;
    const lightTarget = removeTarget ? (removeTarget[0] + removeTarget[1] + removeTarget[2]) / 3 > 0.6 : false;
    const replaceTarget = replacement ? hexChannels(replacement.target) : null;
    const replaceWith = replacement ? hexChannels(replacement.color) : null;
    const pixels = width * height;
    for (let p = 0; p < pixels; p += 1) {
      const i = p * 4;
      if (data[i + 3] <= 0) continue;
      let r = data[i] / 255;
      let g = data[i + 1] / 255;
      let b = data[i + 2] / 255;
      let a = data[i + 3] / 255;
      if (removal) {
        const keep = 1 - selection(r, g, b, removeTarget, removal.tolerance, removal.softness);
        if (keep <= 0.0001) {
          r = 0; g = 0; b = 0; a = 0;
        } else if (keep < 0.9999) {
          r = clamp((r - removeTarget[0] * (1 - keep)) / keep, 0, 1);
          g = clamp((g - removeTarget[1] * (1 - keep)) / keep, 0, 1);
          b = clamp((b - removeTarget[2] * (1 - keep)) / keep, 0, 1);
          a *= keep;
          if (lightTarget) {
            const max = Math.max(r, g, b);
            const min = Math.min(r, g, b);
            const saturation = max === 0 ? 0 : (max - min) / max;
            const boost = (1 - keep) * (1 - saturation) * 0.75;
            if (max > 0 && boost > 0.0001) {
              const f = (max + boost) / max;
              r = Math.min(1, r * f); g = Math.min(1, g * f); b = Math.min(1, b * f);
            }
          }
        }
      }
      if (replacement && a > 0) {
        const w = selection(r, g, b, replaceTarget, replacement.tolerance, replacement.softness);
        if (w > 0.0001) {
          r = clamp(r * (1 - w) + replaceWith[0] * w, 0, 1);
          g = clamp(g * (1 - w) + replaceWith[1] * w, 0, 1);
          b = clamp(b * (1 - w) + replaceWith[2] * w, 0, 1);
        }
      }
      if (hsl && a > 0) [r, g, b] = applyImageSelectiveHslPixel(r, g, b, hsl);
      if (noise > 0 && a > 0) {
        const n = imageDeterministicNoise(p) * (noise / 100) * 0.22;
        r = clamp(r + n, 0, 1); g = clamp(g + n, 0, 1); b = clamp(b + n, 0, 1);
      }
      data[i] = Math.round(r * 255);
      data[i + 1] = Math.round(g * 255);
      data[i + 2] = Math.round(b * 255);
      data[i + 3] = Math.round(a * 255);
    }
  }
  if (removal) defringeImageAlphaEdges(data, width, height, 2);
  const block = Math.max(2, Math.round(num(config.block, 0)));
  if ((config.mode === 'mosaic' || config.mode === 'pixelate') && num(config.block, 0) >= 2) {
    blockEffect(data, width, height, config.mode, block);
  }
  return data;
}
