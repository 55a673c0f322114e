// Picture geometry: the first size of an inserted picture from its natural size, the aspect ratio,
// and the manual crop rectangle that matches the automatic placement. Pure functions; the page size
// comes from the document.
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';

const record = (value) => (isPlainObject(value) ? value : {});

function pageSize(project) {
  const settings = record(record(project).settings);
  return { width: finiteNumber(settings.width) ?? 1280, height: finiteNumber(settings.height) ?? 720 };
}

// Scaled into at most min(480, 55 % of the page width) by min(360, 55 % of the page height), never
// enlarged except so that the smaller side reaches 20 px.
export function fitImageInitialSize(width, height, project) {
  const w = Math.max(1, finiteNumber(width) ?? 1);
  const h = Math.max(1, finiteNumber(height) ?? 1);
  const page = pageSize(project);
  const maxWidth = Math.min(480, 0.55 * page.width);
  const maxHeight = Math.min(360, 0.55 * page.height);
  let scale = Math.min(1, maxWidth / w, maxHeight / h);
  if (Math.min(w, h) * scale < 20) scale = 20 / Math.min(w, h);
  return { width: roundTo(w * scale, 3), height: roundTo(h * scale, 3), scale };
}

export function imageAspectRatio(object) {
  const content = record(object && object.content);
  const stored = finiteNumber(content.aspectRatio);
  if (stored && stored > 0) return Math.max(0.01, stored);
  const nw = finiteNumber(content.naturalWidth);
  const nh = finiteNumber(content.naturalHeight);
  if (nw > 0 && nh > 0) return Math.max(0.01, nw / nh);
  const w = finiteNumber(object && object.width) ?? 1;
  const h = finiteNumber(object && object.height) ?? 1;
  return Math.max(0.01, w / Math.max(1, h));
}

// Stores the natural size and ratio; the box keeps its width (height following, at least 20 px each
// way) or takes the fitted first size centred on the page.
export function applyImageIntrinsicGeometry(object, intrinsic, { keepWidth = false } = {}, project) {
  if (!isPlainObject(object)) return object;
  const nw = finiteNumber(intrinsic && intrinsic.width);
  const nh = finiteNumber(intrinsic && intrinsic.height);
  if (!(nw > 0) || !(nh > 0)) return object;
  if (!isPlainObject(object.content)) object.content = {};
  const ratio = nw / nh;
  Object.assign(object.content, { naturalWidth: nw, naturalHeight: nh, aspectRatio: ratio });
  if (keepWidth) {
    let width = Math.max(20, finiteNumber(object.width) ?? nw);
    let height = width / ratio;
    if (height < 20) {
      height = 20;
      width = Math.max(20, height * ratio);
    }
    object.width = width;
    object.height = height;
    return object;
  }
  const page = pageSize(project);
  const fitted = fitImageInitialSize(nw, nh, project);
  object.width = Math.round(fitted.width);
  object.height = Math.round(fitted.height);
  object.x = Math.round((page.width - object.width) / 2);
  object.y = Math.round((page.height - object.height) / 2);
  return object;
}

export function hasManualCrop(style) {
  const s = record(style);
  return s.cropManual === true && (finiteNumber(s.cropImageWidth) ?? 0) > 0 && (finiteNumber(s.cropImageHeight) ?? 0) > 0;
}

// The rectangle (frame pixels) that the automatic placement shows: fit, focus point, zoom.
export function imageManualGeometryFromCurrent(object, natural = {}) {
  const s = record(object && object.style);
  const content = record(object && object.content);
  const fw = Math.max(1, finiteNumber(object && object.width) ?? 1);
  const fh = Math.max(1, finiteNumber(object && object.height) ?? 1);
  const nw = finiteNumber(natural.naturalWidth) || finiteNumber(content.naturalWidth) || fw;
  const nh = finiteNumber(natural.naturalHeight) || finiteNumber(content.naturalHeight) || fh;
  let width = fw;
  let height = fh;
  if (s.objectFit !== 'fill') {
    const scale = s.objectFit === 'contain' ? Math.min(fw / nw, fh / nh) : Math.max(fw / nw, fh / nh);
    width = nw * scale;
    height = nh * scale;
  }
  let x = (fw - width) * (range(s.cropX, 0, 100, 50) / 100);
  let y = (fh - height) * (range(s.cropY, 0, 100, 50) / 100);
  const zoom = range(s.cropZoom, 10, 500, 100) / 100;
  const cx = fw / 2;
  const cy = fh / 2;
  x = cx + (x - cx) * zoom;
  y = cy + (y - cy) * zoom;
  width = Math.max(1, width * zoom);
  height = Math.max(1, height * zoom);
  return { x: roundTo(x, 2), y: roundTo(y, 2), width: roundTo(width, 2), height: roundTo(height, 2) };
}

// Turns the automatic placement into a manual crop (nothing changes when one is set already).
export function ensureManualImageCropGeometry(object, natural) {
  if (!isPlainObject(object)) return false;
  if (!isPlainObject(object.style)) object.style = {};
  if (hasManualCrop(object.style)) return false;
  const g = imageManualGeometryFromCurrent(object, natural);
  Object.assign(object.style, {
    cropManual: true, cropImageX: g.x, cropImageY: g.y, cropImageWidth: g.width, cropImageHeight: g.height,
  });
  return true;
}

// Back to the automatic placement: no manual crop rectangle, centred focus, no zoom, no inset crop.
export function resetManualImageCrop(object) {
  if (!isPlainObject(object)) return false;
  if (!isPlainObject(object.style)) object.style = {};
  Object.assign(object.style, {
    cropManual: false, cropImageX: 0, cropImageY: 0, cropImageWidth: 0, cropImageHeight: 0, cropZoom: 100, cropX: 50, cropY: 50,
  });
  if (isPlainObject(object.content)) delete object.content.crop;
  return true;
}
