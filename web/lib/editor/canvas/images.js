// Pictures on the canvas: placement of the picture in its frame (fit, focus and zoom, or a manual
// crop), the frame's mask and border, the frame effects (feathered edges, vignette) and the three
// adjustment layers (CSS filter, the per-object SVG filter, raster effects with a small cache). The
// adjustment arithmetic is shared with the player (player/image-adjust.js), and so is the page's
// one SVG filter host (player/image-render.js), so a picture looks the same in both.
import {
  applyImageRasterPixelEffects, createInsertionCache, heartMaskCssUrl, imageCssFilterTerms, imageFrameMaskLayers,
  imageRasterEffectActive, imageRasterEffectCacheKey, imageRasterEffectConfig as baseRasterConfig,
  imageRasterPixelProcessing, imageSvgFilterStyle, vignetteBackground,
} from '../../player/image-adjust.js';
import { ensureImageAdvancedSvgFilter as ensurePageFilter } from '../../player/image-render.js';
import {
  applyImageAdjustmentBypassToStyle, imageAdjustmentSectionEnabled, imageAdjustmentStyleForRender, imageColorBalanceActive,
  imageCurvesActive,
} from '../../core/image-adjustments.js';
import { SHAPE_PATHS, SHAPE_POINTS } from '../../graphics/shapes.js';
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { htmlNode, svgNode } from './dom.js';
import { hasManualCrop } from './image-geometry.js';
import { cornerRadiusCss, effectFilterCss } from './paint.js';
import { shapeClipPath } from './vectors.js';

const record = (value) => (isPlainObject(value) ? value : {});

export {
  applyImageRasterPixelEffects, applyImageSelectiveHslPixel, defringeImageAlphaEdges, imageAdvancedAdjustmentValues,
  imageColorToolValues, imageColorToolsActive, imageDeterministicNoise, imageHslToRgb, imageHueDistance,
  imageRasterEffectCacheKey, imageRgbToHsl, imageSelectiveHslActive, imageSelectiveHslValues, imageSvgFilterStyle,
  imageToneTransferTable,
} from '../../player/image-adjust.js';

export const IMAGE_RASTER_CACHE_LIMIT = 16;
export const RASTER_MAX_SIDE = Object.freeze({ live: 360, full: 1600, flatten: 4096 });

// key → result data URL or the pending task; oldest entries go first beyond 16.
const rasterCache = createInsertionCache(IMAGE_RASTER_CACHE_LIMIT);
export const imageRasterEffectCache = rasterCache.map;

const bypassed = (style) => applyImageAdjustmentBypassToStyle({ ...record(style) });
export const renderStyleOf = (style) => imageAdjustmentStyleForRender({ ...record(style) });

// ----- adjustment filter -----

export function ensureImageAdvancedSvgFilter(style, objectId, doc = globalThis.document) {
  const id = ensurePageFilter(doc, imageSvgFilterStyle(renderStyleOf(style)), objectId);
  return id ? `url(#${id})` : '';
}

// Brightness, contrast, saturation, hue, grayscale, sepia, invert and threshold as CSS filter
// functions, then the object's SVG filter; "none" when nothing differs from neutral.
export function imageAdjustmentFilterCss(style, objectId, doc = globalThis.document) {
  const terms = imageCssFilterTerms(style);
  const url = ensureImageAdvancedSvgFilter(style, objectId, doc);
  if (url) terms.push(url);
  return terms.length ? terms.join(' ') : 'none';
}

export function isImageAdjustmentBypassed(style, key) {
  const map = record(record(style).imageAdjustmentBypass);
  return map[key] === true;
}

const NEUTRAL_CHECKS = [
  ['imageBrightness', 100], ['imageContrast', 100], ['imageSaturation', 100], ['imageHue', 0], ['imageGrayscale', 0],
  ['imageSepia', 0], ['imageInvert', 0], ['imageThreshold', 0], ['imageLevelsBlack', 0], ['imageLevelsMid', 1],
  ['imageLevelsWhite', 100], ['imageExposure', 0], ['imageGamma', 1], ['imageHighlights', 0], ['imageShadows', 0],
  ['imageClarity', 0], ['imageDehaze', 0], ['imageTemperature', 0], ['imageTint', 0], ['imageUnsharpAmount', 0],
  ['imageNoise', 0], ['imagePosterize', 0], ['imagePixelate', 0], ['imageMosaic', 0], ['imageVignetteAmount', 0],
  ['imageFeatherEdges', 0], ['blur', 0], ['imageHslMasterLightness', 0],
];

// True when any adjustment, blur, pixelate, mosaic, vignette or feathering differs from neutral.
export function imageAdjustmentsActive(style) {
  const s = record(style);
  if (NEUTRAL_CHECKS.some(([key, neutral]) => Math.abs((finiteNumber(s[key]) ?? neutral) - neutral) > 1e-9)) return true;
  if (imageCurvesActive(s) || imageColorBalanceActive(s)) return true;
  if (s.imageRemoveColorEnabled === true || s.imageReplaceColorEnabled === true) return true;
  return Object.keys(s).some((key) => /^imageHsl(Red|Yellow|Green|Cyan|Blue|Magenta)(Hue|Saturation|Lightness)$/.test(key)
    && (finiteNumber(s[key]) ?? 0) !== 0);
}

// ----- frame: mask, border and effects -----

export function imageMaskClipPath(style) {
  const mask = record(style).imageMask;
  return mask === 'hexagon' || mask === 'star' ? shapeClipPath(mask) : 'none';
}

export { heartMaskCssUrl };

function maskRadiusCss(style) {
  const s = record(style);
  switch (s.imageMask) {
    case 'ellipse': return '50%';
    case 'rounded': return cornerRadiusCss(s, finiteNumber(s.maskRadius) ?? 24);
    case 'hexagon': case 'star': case 'heart': return '0';
    default: return cornerRadiusCss({ ...s, radius: finiteNumber(s.radius) ?? 0 }, 0);
  }
}

export function imageFrameEffectValues(style) {
  const s = bypassed(style);
  return {
    vignetteAmount: imageAdjustmentSectionEnabled(s, 'vignette') ? range(s.imageVignetteAmount, 0, 100, 0) : 0,
    vignetteMidpoint: range(s.imageVignetteMidpoint, 10, 90, 55),
    vignetteFeather: range(s.imageVignetteFeather, 5, 100, 55),
    featherEdges: range(s.imageFeatherEdges, 0, 100, 0),
  };
}

const MASK_PROPERTIES = ['maskImage', 'webkitMaskImage', 'maskSize', 'webkitMaskSize', 'maskRepeat', 'webkitMaskRepeat',
  'maskComposite', 'webkitMaskComposite', 'maskPosition', 'webkitMaskPosition'];

// Feathered edges and the heart outline as mask layers of the frame, and the vignette overlay.
export function applyImageFrameEffects(inner, style, previewOriginal = false) {
  for (const old of inner.querySelectorAll(':scope > .image-vignette-overlay')) old.remove();
  for (const property of MASK_PROPERTIES) inner.style[property] = '';
  const values = imageFrameEffectValues(style);
  if (previewOriginal) Object.assign(values, { vignetteAmount: 0, featherEdges: 0 });
  const layers = imageFrameMaskLayers(record(style), values);
  if (layers.length) {
    const list = layers.join(', ');
    Object.assign(inner.style, {
      maskImage: list, webkitMaskImage: list, maskSize: '100% 100%', webkitMaskSize: '100% 100%',
      maskRepeat: 'no-repeat', webkitMaskRepeat: 'no-repeat',
    });
    if (layers.length > 1) {
      inner.style.maskComposite = 'intersect';
      inner.style.webkitMaskComposite = 'source-in';
    }
  }
  if (values.vignetteAmount > 0) {
    const overlay = htmlNode(inner.ownerDocument, 'span', 'image-vignette-overlay');
    overlay.setAttribute('aria-hidden', 'true');
    overlay.style.background = vignetteBackground(values);
    inner.appendChild(overlay);
  }
  return values;
}

// The border of the frame: a box border for the plain, rounded and oval masks, else the shape's
// outline drawn with a non-scaling stroke.
export function appendImageMaskBorder(inner, style) {
  const s = record(style);
  const width = range(s.borderWidth, 0, 40, 0);
  if (width <= 0) return null;
  const doc = inner.ownerDocument;
  const color = typeof s.borderColor === 'string' && s.borderColor ? s.borderColor : '#667085';
  const mask = s.imageMask;
  if (mask === 'hexagon' || mask === 'star' || mask === 'heart') {
    const svg = svgNode(doc, 'svg', {
      class: 'image-mask-border', viewBox: '0 0 100 100', preserveAspectRatio: 'none', 'aria-hidden': 'true', overflow: 'visible',
    });
    const outline = mask === 'heart'
      ? svgNode(doc, 'path', { d: SHAPE_PATHS.heart })
      : svgNode(doc, 'polygon', { points: SHAPE_POINTS[mask] });
    for (const [key, value] of Object.entries({
      fill: 'none', stroke: color, 'stroke-width': roundTo(width, 2), 'stroke-linejoin': 'round', 'stroke-linecap': 'round',
      'vector-effect': 'non-scaling-stroke',
    })) outline.setAttribute(key, String(value));
    svg.appendChild(outline);
    inner.appendChild(svg);
    return svg;
  }
  const box = htmlNode(doc, 'span', 'image-mask-border image-mask-border-box');
  box.setAttribute('aria-hidden', 'true');
  const lineStyle = ['solid', 'dashed', 'dotted'].includes(s.lineStyle) ? s.lineStyle : 'solid';
  box.style.border = `${roundTo(width, 2)}px ${lineStyle} ${color}`;
  box.style.borderRadius = maskRadiusCss(s);
  inner.appendChild(box);
  return box;
}

// ----- raster effects -----

export function imageRasterEffectConfig(style, previewOriginal = false, quality = 'full') {
  const base = baseRasterConfig(previewOriginal ? {} : renderStyleOf(style));
  return { ...base, quality: quality === 'live' || quality === 'flatten' ? quality : 'full' };
}

function loadImage(src) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    if (/^https?:/i.test(src)) image.crossOrigin = 'anonymous';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('The picture could not be loaded.'));
    image.src = src;
  });
}

// The picture drawn smaller by halves until one more halving would pass the target size. Some
// engines sample a single bilinear step however far it shrinks, which leaves a strong reduction
// speckled; halving averages every source pixel into the result in any engine.
function halvedToward(image, width, height, targetWidth, targetHeight) {
  let source = image;
  let w = width;
  let h = height;
  while (w / 2 >= targetWidth && h / 2 >= targetHeight && (w > 1 || h > 1)) {
    const next = globalThis.document.createElement('canvas');
    next.width = Math.max(1, Math.round(w / 2));
    next.height = Math.max(1, Math.round(h / 2));
    const context = next.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(source, 0, 0, next.width, next.height);
    source = next;
    w = next.width;
    h = next.height;
  }
  return source;
}

// The processed picture as a data URL: at most 360 px (live, WebP 0.72), 1600 px (full, PNG) or
// 4096 px (flatten, PNG) on its longer side; pixelate and mosaic alone only draw it smaller.
export async function createImageRasterEffectTask(source, style, config) {
  const image = await loadImage(source);
  const doc = globalThis.document;
  const maxSide = RASTER_MAX_SIDE[config.quality] || RASTER_MAX_SIDE.full;
  const naturalWidth = image.naturalWidth || image.width || 1;
  const naturalHeight = image.naturalHeight || image.height || 1;
  const canvas = doc.createElement('canvas');
  const encode = () => (config.quality === 'live' ? canvas.toDataURL('image/webp', 0.72) : canvas.toDataURL('image/png'));
  if (!imageRasterPixelProcessing(config)) {
    const block = Math.max(2, config.block);
    let width = Math.max(1, Math.ceil(naturalWidth / block));
    let height = Math.max(1, Math.ceil(naturalHeight / block));
    const fit = Math.min(1, maxSide / Math.max(width, height));
    width = Math.max(1, Math.round(width * fit));
    height = Math.max(1, Math.round(height * fit));
    Object.assign(canvas, { width, height });
    const context = canvas.getContext('2d');
    const mosaic = config.mode === 'mosaic';
    context.imageSmoothingEnabled = mosaic;
    if (mosaic) context.imageSmoothingQuality = 'high';
    context.drawImage(mosaic ? halvedToward(image, naturalWidth, naturalHeight, width, height) : image, 0, 0, width, height);
    return encode();
  }
  const scale = Math.min(1, maxSide / Math.max(naturalWidth, naturalHeight));
  canvas.width = Math.max(1, Math.round(naturalWidth * scale));
  canvas.height = Math.max(1, Math.round(naturalHeight * scale));
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height);
  const block = config.block ? Math.max(2, Math.round(config.block * scale)) : 0;
  applyImageRasterPixelEffects(pixels.data, canvas.width, canvas.height, { ...config, block });
  context.putImageData(pixels, 0, 0);
  return encode();
}

// Shows the picture's raster-effect result (cached, pending or newly computed); without raster
// effects the unprocessed source is shown again. A result reaches the element only while it still
// asks for that key.
export function applyImageRasterEffectSource(img, style, previewOriginal = false, quality = 'full') {
  const original = img.getAttribute('data-veska-original-src') || img.getAttribute('src') || '';
  if (!original) return '';
  img.setAttribute('data-veska-original-src', original);
  const config = imageRasterEffectConfig(style, previewOriginal, quality);
  if (!imageRasterEffectActive(config)) {
    img.removeAttribute('data-veska-raster-fx-key');
    img.style.imageRendering = '';
    if (img.getAttribute('src') !== original) img.setAttribute('src', original);
    return '';
  }
  const key = imageRasterEffectCacheKey(original, config);
  img.setAttribute('data-veska-raster-fx-key', key);
  img.style.imageRendering = config.mode === 'pixelate' ? 'pixelated' : '';
  const show = (url) => {
    if (typeof url === 'string' && url && img.getAttribute('data-veska-raster-fx-key') === key && img.getAttribute('src') !== url) {
      img.setAttribute('src', url);
    }
  };
  const cached = rasterCache.get(key);
  if (typeof cached === 'string') { show(cached); return key; }
  if (cached && typeof cached.then === 'function') { cached.then(show, () => {}); return key; }
  if (config.quality === 'full') {
    const live = rasterCache.get(imageRasterEffectCacheKey(original, { ...config, quality: 'live' }));
    if (typeof live === 'string') show(live);
  }
  const task = createImageRasterEffectTask(original, style, config);
  rasterCache.set(key, task);
  rasterCache.trim();
  task.then((url) => {
    if (rasterCache.get(key) === task) rasterCache.set(key, url);
    show(url);
  }, () => {
    if (rasterCache.get(key) === task) rasterCache.delete(key);
  });
  return key;
}

// ----- the picture -----

// Styles one picture element and its frame (the object's inner element).
export function applyImageVisualStyle(img, inner, style, objectId, { previewOriginal = false, quality = 'full' } = {}) {
  const s = record(style);
  const renderStyle = bypassed(s);
  const frameStyle = previewOriginal ? { ...renderStyle, blur: 0 } : renderStyle;
  inner.style.filter = effectFilterCss(frameStyle);
  img.style.filter = previewOriginal ? 'none' : imageAdjustmentFilterCss(s, objectId, inner.ownerDocument);
  applyImageRasterEffectSource(img, s, previewOriginal, quality);
  img.draggable = false;
  if (hasManualCrop(s)) {
    Object.assign(img.style, {
      position: 'absolute', left: `${roundTo(finiteNumber(s.cropImageX) ?? 0, 3)}px`, top: `${roundTo(finiteNumber(s.cropImageY) ?? 0, 3)}px`,
      width: `${roundTo(s.cropImageWidth, 3)}px`, height: `${roundTo(s.cropImageHeight, 3)}px`, maxWidth: 'none', maxHeight: 'none',
      objectFit: 'fill', objectPosition: '', transform: 'none',
    });
  } else {
    const zoom = range(s.cropZoom, 10, 500, 100) / 100;
    Object.assign(img.style, {
      position: 'absolute', left: '0', top: '0', width: '100%', height: '100%', maxWidth: '', maxHeight: '',
      objectFit: s.objectFit === 'fill' || s.objectFit === 'contain' ? s.objectFit : 'cover',
      objectPosition: `${range(s.cropX, 0, 100, 50)}% ${range(s.cropY, 0, 100, 50)}%`,
      transform: Math.abs(zoom - 1) > 1e-9 ? `scale(${roundTo(zoom, 4)})` : 'none',
      transformOrigin: '50% 50%',
    });
  }
  inner.style.overflow = 'hidden';
  inner.style.clipPath = imageMaskClipPath(s);
  inner.style.borderRadius = maskRadiusCss(s);
  applyImageFrameEffects(inner, s, previewOriginal);
  for (const old of inner.querySelectorAll(':scope > .image-mask-border')) old.remove();
  appendImageMaskBorder(inner, s);
}

// ----- keys of the Image Adjustments panel -----

const SLIDER_KEYS = [
  'imageBrightness', 'imageContrast', 'imageSaturation', 'imageHue', 'imageGrayscale', 'imageSepia', 'imageInvert',
  'imageThreshold', 'imageLevelsBlack', 'imageLevelsMid', 'imageLevelsWhite', 'imageExposure', 'imageGamma',
  'imageHighlights', 'imageShadows', 'imageClarity', 'imageDehaze', 'imageTemperature', 'imageTint', 'imageUnsharpAmount',
  'imageUnsharpRadius', 'imageUnsharpThreshold', 'imageNoise', 'imagePosterize', 'imagePixelate', 'imageMosaic',
  'imageVignetteAmount', 'imageVignetteMidpoint', 'imageVignetteFeather', 'imageFeatherEdges', 'imageHslMasterLightness',
  'imageRemoveColorTolerance', 'imageRemoveColorSoftness', 'imageReplaceColorTolerance', 'imageReplaceColorSoftness',
];

// Slider element id → style key; the colour-balance and selective-colour sliders name an axis or a
// part whose key depends on the tone or range chosen in the panel.
export const IMAGE_ADJUSTMENT_INPUT_PROP_MAP = Object.freeze({
  ...Object.fromEntries(SLIDER_KEYS.map((key) => [`${key}Range`, key])),
  imageBlurRange: 'blur',
  imageColorBalanceCyanRedRange: 'colorBalance:CyanRed',
  imageColorBalanceMagentaGreenRange: 'colorBalance:MagentaGreen',
  imageColorBalanceYellowBlueRange: 'colorBalance:YellowBlue',
  imageHslHueRange: 'hsl:Hue',
  imageHslSaturationRange: 'hsl:Saturation',
  imageHslLightnessRange: 'hsl:Lightness',
});

const capital = (value) => value.charAt(0).toUpperCase() + value.slice(1);

export function sliderTogglePropForInput(inputId, { tone = 'midtones', range: hslRange = 'red' } = {}) {
  const mapped = IMAGE_ADJUSTMENT_INPUT_PROP_MAP[String(inputId)];
  if (!mapped) return '';
  const [kind, part] = mapped.split(':');
  const tones = ['shadows', 'midtones', 'highlights'];
  const ranges = ['red', 'yellow', 'green', 'cyan', 'blue', 'magenta'];
  if (kind === 'colorBalance') return `imageColorBalance${capital(tones.includes(tone) ? tone : 'midtones')}${part}`;
  if (kind === 'hsl') return `imageHsl${capital(ranges.includes(hslRange) ? hslRange : 'red')}${part}`;
  return mapped;
}

// The points of the curve channel chosen in the curve editor (rgb when unknown), identity without any.
export function activeImageCurvePoints(style, channel = 'rgb') {
  const curves = record(record(style).imageCurves);
  const key = ['rgb', 'red', 'green', 'blue'].includes(channel) ? channel : 'rgb';
  const points = Array.isArray(curves[key]) ? curves[key] : null;
  return points && points.length >= 2 ? points.map((p) => [...p]) : [[0, 0], [1, 1]];
}
