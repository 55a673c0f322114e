// Pictures rendered anew: compression (downscaled to twice their shown size and re-encoded) and
// applying the crop and every adjustment permanently into a new PNG.
import { imageRasterEffectActive, imageSvgFilterPrimitives, imageSvgFilterStyle } from '../../player/image-adjust.js';
import {
  createImageRasterEffectTask, imageFrameEffectValues, imageRasterEffectCache, imageRasterEffectConfig, renderStyleOf,
} from '../canvas/images.js';
import { applyImageAdjustmentBypassToStyle } from '../../core/image-adjustments.js';
import { compressionPlan, dataUrlMime, imageFlattenOutputScale, keepCompressedPicture } from './model.js';

const SVG_NS = 'http://www.w3.org/2000/svg';
const num = (value, fallback = 0) => (Number.isFinite(Number(value)) ? Number(value) : fallback);
const r5 = (v, d = 5) => Math.round(v * 10 ** d) / 10 ** d;

export function loadPicture(src) {
  return new Promise((resolve, reject) => {
    if (!src) {
      reject(new Error('The picture has no source.'));
      return;
    }
    const image = new Image();
    if (/^https?:/i.test(src)) image.crossOrigin = 'anonymous';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('The picture could not be loaded.'));
    image.src = src;
  });
}

// A data URL of a PNG, JPEG or WebP picture, at most maxWidth × maxHeight; the input unchanged
// when it is something else or cannot be decoded or drawn.
export async function compressPictureSource(src, maxWidth = 1920, maxHeight = 1080) {
  const mime = dataUrlMime(src);
  if (!mime) return src;
  try {
    const image = await loadPicture(src);
    const plan = compressionPlan(mime, image.naturalWidth, image.naturalHeight, maxWidth, maxHeight);
    if (!plan) return src;
    const canvas = globalThis.document.createElement('canvas');
    canvas.width = plan.width;
    canvas.height = plan.height;
    const context = canvas.getContext('2d', { alpha: true });
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(image, 0, 0, plan.width, plan.height);
    const out = plan.type === 'image/png' ? canvas.toDataURL('image/png') : canvas.toDataURL(plan.type, plan.quality);
    return keepCompressedPicture(src, out, { ...plan, naturalWidth: image.naturalWidth, naturalHeight: image.naturalHeight }) ? out : src;
  } catch {
    return src;
  }
}

// The picture's rectangle in frame pixels: the manual crop, else what fit, focus and zoom give.
export function flattenPlacement(object, natural) {
  const s = object.style || {};
  const w = Math.max(1, num(object.width, 1));
  const h = Math.max(1, num(object.height, 1));
  if (s.cropManual === true && num(s.cropImageWidth) > 0 && num(s.cropImageHeight) > 0) {
    return { x: num(s.cropImageX), y: num(s.cropImageY), width: Math.max(1, num(s.cropImageWidth)), height: Math.max(1, num(s.cropImageHeight)) };
  }
  const nw = Math.max(1, natural.width);
  const nh = Math.max(1, natural.height);
  let width = w;
  let height = h;
  if (s.objectFit !== 'fill') {
    const scale = s.objectFit === 'contain' ? Math.min(w / nw, h / nh) : Math.max(w / nw, h / nh);
    width = nw * scale;
    height = nh * scale;
  }
  const fx = Math.min(100, Math.max(0, num(s.cropX, 50))) / 100;
  const fy = Math.min(100, Math.max(0, num(s.cropY, 50))) / 100;
  let x = (w - width) * fx;
  let y = (h - height) * fy;
  const zoom = Math.min(500, Math.max(10, num(s.cropZoom, 100))) / 100;
  if (Math.abs(zoom - 1) > 1e-9) {
    x = w / 2 + (x - w / 2) * zoom;
    y = h / 2 + (y - h / 2) * zoom;
    width *= zoom;
    height *= zoom;
  }
  return { x, y, width, height };
}

// The basic chain as SVG filter primitive descriptions, from the bypassed style.
export function basicFilterPrimitives(style) {
  const s = applyImageAdjustmentBypassToStyle({ ...(style || {}) });
  const out = [];
  const el = (tag, attrs, children = []) => ({ tag, attrs, children });
  const funcs = (attrs) => ['feFuncR', 'feFuncG', 'feFuncB'].map((tag) => el(tag, attrs));
  const differs = (value, neutral) => Math.abs(value - neutral) > 0.0001;
  const b = num(s.imageBrightness, 100) / 100;
  if (differs(b, 1)) out.push(el('feComponentTransfer', {}, funcs({ type: 'linear', slope: r5(b) })));
  const c = num(s.imageContrast, 100) / 100;
  if (differs(c, 1)) out.push(el('feComponentTransfer', {}, funcs({ type: 'linear', slope: r5(c), intercept: r5(0.5 - 0.5 * c) })));
  const sat = num(s.imageSaturation, 100) / 100;
  if (differs(sat, 1)) out.push(el('feColorMatrix', { type: 'saturate', values: r5(sat) }));
  const hue = num(s.imageHue, 0);
  if (differs(hue, 0)) out.push(el('feColorMatrix', { type: 'hueRotate', values: r5(hue, 4) }));
  const g = num(s.imageGrayscale, 0) / 100;
  if (differs(g, 0)) out.push(el('feColorMatrix', { type: 'saturate', values: r5(1 - g) }));
  const a = num(s.imageSepia, 0) / 100;
  if (differs(a, 0)) {
    const i = 1 - a;
    const m = [i + 0.393 * a, 0.769 * a, 0.189 * a, 0, 0, 0.349 * a, i + 0.686 * a, 0.168 * a, 0, 0, 0.272 * a, 0.534 * a, i + 0.131 * a, 0, 0, 0, 0, 0, 1, 0];
    out.push(el('feColorMatrix', { type: 'matrix', values: m.map((v) => r5(v)).join(' ') }));
  }
  const v = num(s.imageInvert, 0) / 100;
  if (differs(v, 0)) out.push(el('feComponentTransfer', {}, funcs({ type: 'linear', slope: r5(1 - 2 * v), intercept: r5(v) })));
  if (num(s.imageThreshold, 0) > 0) {
    out.push(el('feColorMatrix', { type: 'saturate', values: 0 }));
    out.push(el('feComponentTransfer', {}, funcs({ type: 'discrete', tableValues: '0 1' })));
  }
  return out;
}

function build(doc, description) {
  const node = doc.createElementNS(SVG_NS, description.tag);
  for (const [k, v] of Object.entries(description.attrs || {})) node.setAttribute(k, String(v));
  for (const child of description.children || []) node.appendChild(build(doc, child));
  return node;
}

function svgNode(doc, tag, attrs = {}) {
  const node = doc.createElementNS(SVG_NS, tag);
  for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, String(v));
  return node;
}

// The picture with its crop and adjustments rendered: {dataUrl, width, height}.
export async function rasterizeImageAdjustmentsForFlatten(object) {
  const doc = globalThis.document;
  const src = object?.content?.src;
  const source = await loadPicture(src);
  const config = imageRasterEffectConfig(object.style, false, 'flatten');
  const processed = imageRasterEffectActive(config) ? await loadPicture(await createImageRasterEffectTask(src, object.style, config)) : source;
  const w = Math.max(1, num(object.width, 1));
  const h = Math.max(1, num(object.height, 1));
  const natural = { width: source.naturalWidth || 1, height: source.naturalHeight || 1 };
  const { scale, width, height } = imageFlattenOutputScale({ width: w, height: h }, natural);
  const placement = flattenPlacement(object, natural);
  const base = doc.createElement('canvas');
  base.width = width;
  base.height = height;
  const context = base.getContext('2d');
  context.imageSmoothingEnabled = config.mode !== 'pixelate';
  if (config.mode !== 'pixelate') context.imageSmoothingQuality = 'high';
  context.drawImage(processed, placement.x * scale, placement.y * scale, placement.width * scale, placement.height * scale);
  const png = base.toDataURL('image/png');

  const style = object.style || {};
  const renderStyle = renderStyleOf(style);
  const primitives = [...basicFilterPrimitives(style), ...imageSvgFilterPrimitives(imageSvgFilterStyle(renderStyle))];
  const frame = imageFrameEffectValues(renderStyle);
  const svg = svgNode(doc, 'svg', { xmlns: SVG_NS, width, height, viewBox: `0 0 ${w} ${h}`, preserveAspectRatio: 'none' });
  const defs = svgNode(doc, 'defs');
  svg.appendChild(defs);
  const group = svgNode(doc, 'g');
  svg.appendChild(group);
  const image = svgNode(doc, 'image', { x: 0, y: 0, width: w, height: h, preserveAspectRatio: 'none', href: png });
  if (primitives.length) {
    const filter = svgNode(doc, 'filter', { id: 'adjust', x: '-20%', y: '-20%', width: '140%', height: '140%', 'color-interpolation-filters': 'sRGB' });
    for (const p of primitives) filter.appendChild(build(doc, p));
    defs.appendChild(filter);
    image.setAttribute('filter', 'url(#adjust)');
  }
  group.appendChild(image);
  const amount = num(frame?.vignetteAmount, 0);
  if (amount > 0) {
    const mid = Math.min(90, Math.max(10, num(frame.vignetteMidpoint, 55)));
    const feather = Math.min(100, Math.max(5, num(frame.vignetteFeather, 55)));
    const alpha = Math.min(1, Math.max(0, (amount / 100) * 0.82));
    const start = Math.min(92, Math.max(0, mid - 0.35 * feather));
    const end = Math.min(100, Math.max(start + 2, mid + 0.55 * feather));
    const gradient = svgNode(doc, 'radialGradient', { id: 'vignette', cx: '50%', cy: '50%', r: '71%' });
    gradient.append(
      svgNode(doc, 'stop', { offset: `${start}%`, 'stop-color': '#000', 'stop-opacity': 0 }),
      svgNode(doc, 'stop', { offset: `${end}%`, 'stop-color': '#000', 'stop-opacity': r5(0.45 * alpha) }),
      svgNode(doc, 'stop', { offset: '100%', 'stop-color': '#000', 'stop-opacity': r5(alpha) }),
    );
    defs.appendChild(gradient);
    group.appendChild(svgNode(doc, 'rect', { x: 0, y: 0, width: w, height: h, fill: 'url(#vignette)' }));
  }
  const featherEdges = num(frame?.featherEdges, 0);
  if (featherEdges > 0) {
    const stop = Math.min(99, Math.max(20, 100 - 0.72 * featherEdges));
    const gradient = svgNode(doc, 'radialGradient', { id: 'feather', cx: '50%', cy: '50%', r: '71%' });
    gradient.append(svgNode(doc, 'stop', { offset: `${stop}%`, 'stop-color': '#fff' }), svgNode(doc, 'stop', { offset: '100%', 'stop-color': '#000' }));
    const mask = svgNode(doc, 'mask', { id: 'featherMask', maskUnits: 'userSpaceOnUse', x: 0, y: 0, width: w, height: h });
    mask.appendChild(svgNode(doc, 'rect', { x: 0, y: 0, width: w, height: h, fill: 'url(#feather)' }));
    defs.append(gradient, mask);
    group.setAttribute('mask', 'url(#featherMask)');
  }
  const blur = Math.min(40, num(applyImageAdjustmentBypassToStyle({ ...style }).blur, 0));
  if (blur > 0) {
    const filter = svgNode(doc, 'filter', { id: 'blur', x: '-20%', y: '-20%', width: '140%', height: '140%', 'color-interpolation-filters': 'sRGB' });
    filter.appendChild(svgNode(doc, 'feGaussianBlur', { stdDeviation: blur }));
    defs.appendChild(filter);
    const outer = svgNode(doc, 'g', { filter: 'url(#blur)' });
    svg.replaceChild(outer, group);
    outer.appendChild(group);
  }
  const text = new XMLSerializer().serializeToString(svg);
  const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
  try {
    const rendered = await loadPicture(url);
    const out = doc.createElement('canvas');
    out.width = width;
    out.height = height;
    out.getContext('2d').drawImage(rendered, 0, 0, width, height);
    return { dataUrl: out.toDataURL('image/png'), width, height };
  } finally {
    URL.revokeObjectURL(url);
  }
}

export function clearRasterEffectCache() {
  imageRasterEffectCache?.clear?.();
}

