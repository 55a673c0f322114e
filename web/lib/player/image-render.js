// Image adjustments applied in the page: the filter host with one SVG filter per image object, the
// CSS filter of the img, the frame effects on the inner box, and the raster pass whose PNG results are
// cached for the whole page (shared by every player on it).
import {
  createInsertionCache, imageCssFilterTerms, imageFilterId, imageFrameEffectValues, imageFrameMaskLayers,
  imageRasterEffectActive, imageRasterEffectCacheKey, imageRasterEffectConfig, imageRasterPixelProcessing,
  imageSvgFilterNeeded, imageSvgFilterPrimitives, imageSvgFilterStyle, vignetteBackground,
  applyImageRasterPixelEffects,
} from './image-adjust.js';
import { imageAdjustmentStyleForRender } from '../core/image-adjustments.js';
import { svgElement } from './svg.js';

export const FILTER_HOST_ID = 'veska-runtime-image-adjustment-filter-host';
export const RASTER_CACHE_LIMIT = 16;

const rasterCache = createInsertionCache(RASTER_CACHE_LIMIT);

function filterDefs(doc) {
  if (!doc || !doc.body) return null;
  let host = doc.getElementById(FILTER_HOST_ID);
  if (!host) {
    host = svgElement(doc, 'svg', { id: FILTER_HOST_ID, width: 0, height: 0, 'aria-hidden': 'true', focusable: 'false' });
    Object.assign(host.style, {
      position: 'fixed', left: '-9999px', top: '-9999px', width: '0', height: '0', overflow: 'hidden', pointerEvents: 'none',
    });
    host.appendChild(svgElement(doc, 'defs'));
    doc.body.appendChild(host);
  }
  let defs = host.querySelector('defs');
  if (!defs) defs = host.appendChild(svgElement(doc, 'defs'));
  return defs;
}

function buildPrimitive(doc, description) {
  const node = svgElement(doc, description.tag, description.attrs);
  for (const child of description.children) node.appendChild(buildPrimitive(doc, child));
  return node;
}

// Builds (or reuses) the object's SVG filter; answers its id, or '' when none is needed.
export function ensureImageAdvancedSvgFilter(doc, filterStyle, objectId) {
  if (!imageSvgFilterNeeded(filterStyle)) return '';
  const defs = filterDefs(doc);
  if (!defs) return '';
  const id = imageFilterId(objectId);
  const signature = JSON.stringify(filterStyle);
  let filter = null;
  for (const candidate of defs.children) if (candidate.id === id) { filter = candidate; break; }
  if (filter && filter.getAttribute('data-veska-signature') === signature) return id;
  if (!filter) {
    filter = svgElement(doc, 'filter', {
      id, x: '-20%', y: '-20%', width: '140%', height: '140%', 'color-interpolation-filters': 'sRGB',
    });
    defs.appendChild(filter);
  }
  filter.replaceChildren(...imageSvgFilterPrimitives(filterStyle).map((p) => buildPrimitive(doc, p)));
  filter.setAttribute('data-veska-signature', signature);
  return id;
}

// The CSS filter of the img: the basic functions, then the object's SVG filter when it needs one.
export function imageAdjustmentFilterCss(style, objectId, doc = globalThis.document) {
  const terms = imageCssFilterTerms(style);
  const id = ensureImageAdvancedSvgFilter(doc, imageSvgFilterStyle(imageAdjustmentStyleForRender({ ...style })), objectId);
  if (id) terms.push(`url(#${id})`);
  return terms.length ? terms.join(' ') : 'none';
}

const MASK_PROPS = ['maskImage', 'webkitMaskImage', 'maskSize', 'webkitMaskSize', 'maskRepeat', 'webkitMaskRepeat',
  'maskComposite', 'webkitMaskComposite'];

// Vignette overlay and edge masks (heart outline, feathered edge) on the image's inner box.
export function applyImageFrameEffects(inner, style) {
  for (const old of inner.querySelectorAll(':scope > .image-vignette-overlay')) old.remove();
  for (const prop of MASK_PROPS) inner.style[prop] = '';
  const values = imageFrameEffectValues(style);
  const layers = imageFrameMaskLayers(style, values);
  if (layers.length) {
    const list = layers.join(', ');
    Object.assign(inner.style, {
      maskImage: list, webkitMaskImage: list, maskSize: '100% 100%', webkitMaskSize: '100% 100%', maskRepeat: 'no-repeat', webkitMaskRepeat: 'no-repeat',
    });
    if (layers.length > 1) {
      inner.style.maskComposite = 'intersect';
      inner.style.webkitMaskComposite = 'source-in';
    }
  }
  if (values.vignetteAmount > 0) {
    const overlay = inner.ownerDocument.createElement('span');
    overlay.className = 'image-vignette-overlay';
    overlay.setAttribute('aria-hidden', 'true');
    overlay.style.background = vignetteBackground(values);
    overlay.style.zIndex = '1';
    inner.appendChild(overlay);
  }
  return values;
}

function loadImage(src) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    if (/^https?:/i.test(src)) image.crossOrigin = 'anonymous';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('image could not be loaded'));
    image.src = src;
  });
}

// Renders the processed PNG of a source for a raster configuration.
export async function createImageRasterEffectTask(src, config) {
  const image = await loadImage(src);
  const naturalWidth = image.naturalWidth || image.width || 1;
  const naturalHeight = image.naturalHeight || image.height || 1;
  const canvas = document.createElement('canvas');
  if (!imageRasterPixelProcessing(config)) {
    const block = Math.max(2, config.block);
    canvas.width = Math.max(1, Math.ceil(naturalWidth / block));
    canvas.height = Math.max(1, Math.ceil(naturalHeight / block));
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('canvas 2D context unavailable');
    const mosaic = config.mode === 'mosaic';
    ctx.imageSmoothingEnabled = mosaic;
    ctx.imageSmoothingQuality = mosaic ? 'high' : 'low';
    ctx.drawImage(image, 0, 0, canvas.width, canvas.height);
    return canvas.toDataURL('image/png');
  }
  const scale = Math.min(1, 1600 / Math.max(naturalWidth, naturalHeight, 1));
  canvas.width = Math.max(1, Math.round(naturalWidth * scale));
  canvas.height = Math.max(1, Math.round(naturalHeight * scale));
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx) throw new Error('canvas 2D context unavailable');
  ctx.drawImage(image, 0, 0, canvas.width, canvas.height);
  const pixels = ctx.getImageData(0, 0, canvas.width, canvas.height);
  const block = config.block ? Math.max(2, Math.round(config.block * scale)) : 0;
  applyImageRasterPixelEffects(pixels.data, canvas.width, canvas.height, { ...config, block });
  ctx.putImageData(pixels, 0, 0);
  return canvas.toDataURL('image/png');
}

// Starts or reuses the raster pass of an img; results reach the img only while it still waits for them.
export function applyImageRasterEffectSource(img, renderStyle) {
  const source = img.getAttribute('data-veska-original-src') || img.getAttribute('src');
  if (!source) return null;
  img.setAttribute('data-veska-original-src', source);
  const config = imageRasterEffectConfig(renderStyle);
  if (!imageRasterEffectActive(config)) {
    img.setAttribute('data-veska-raster-fx-key', '');
    if (img.getAttribute('src') !== source) img.setAttribute('src', source);
    img.style.imageRendering = '';
    return null;
  }
  const key = imageRasterEffectCacheKey(source, config);
  img.setAttribute('data-veska-raster-fx-key', key);
  img.style.imageRendering = config.mode === 'pixelate' ? 'pixelated' : '';
  const show = (url) => {
    if (url && img.getAttribute('data-veska-raster-fx-key') === key && img.getAttribute('src') !== url) img.setAttribute('src', url);
  };
  const entry = rasterCache.get(key);
  if (typeof entry === 'string') {
    show(entry);
    return key;
  }
  if (entry && typeof entry.then === 'function') {
    entry.then(show, () => {});
    return key;
  }
  const task = createImageRasterEffectTask(source, config);
  rasterCache.set(key, task);
  rasterCache.trim();
  task.then((url) => {
    rasterCache.set(key, url);
    show(url);
  }, () => {
    if (rasterCache.get(key) === task) rasterCache.delete(key);
  });
  return key;
}
