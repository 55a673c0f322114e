// Slide layouts as plain document rules: placeholder frames in slide pixels and millimetres, the
// binding of a slide's objects to its layout's placeholders, layout names, and the removal of a
// placeholder with the re-binding that follows.
import { deepCopy, finiteNumber, isPlainObject } from '../../model/util.js';

export const MIN_PLACEHOLDER_PX = 12;
export const DISPLAY_NAME_LIMIT = 120;
export const PLACEHOLDER_KINDS = Object.freeze([
  'title', 'subtitle', 'outline', 'header', 'footer', 'date-time', 'page-number', 'chart', 'table', 'image', 'graphic', 'object',
]);

const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;
const clamp = (value, min, max) => Math.min(Math.max(value, min), Math.max(min, max));

export function slideSizeOf(project) {
  const settings = isPlainObject(project?.settings) ? project.settings : {};
  return { width: Math.max(1, num(settings.width, 1280)), height: Math.max(1, num(settings.height, 720)) };
}

export function layoutByName(project, name) {
  if (!name || !Array.isArray(project?.presentationLayouts)) return null;
  return project.presentationLayouts.find((layout) => isPlainObject(layout) && layout.name === name) || null;
}

// The page in millimetres, scaled by the slide size over the reference size.
export function pageSizeMm(project) {
  const slide = slideSizeOf(project);
  const mm = isPlainObject(project?.pageSizeMm) ? project.pageSizeMm : {};
  const ref = isPlainObject(project?.pageReferencePx) ? project.pageReferencePx : {};
  const baseW = num(mm.width, (slide.width * 25.4) / 96) || (slide.width * 25.4) / 96;
  const baseH = num(mm.height, (slide.height * 25.4) / 96) || (slide.height * 25.4) / 96;
  const refW = num(ref.width, slide.width) || slide.width;
  const refH = num(ref.height, slide.height) || slide.height;
  return { width: (baseW * slide.width) / refW, height: (baseH * slide.height) / refH };
}

const hasPercentages = (p) => ['xPct', 'yPct', 'wPct', 'hPct'].every((key) => typeof p[key] === 'number' && Number.isFinite(p[key]));

// The placeholder's frame in slide pixels (percentages when all four are numbers, else millimetres).
export function placeholderRect(project, placeholder) {
  const p = isPlainObject(placeholder) ? placeholder : {};
  const { width: sw, height: sh } = slideSizeOf(project);
  let x;
  let y;
  let w;
  let h;
  if (hasPercentages(p)) {
    x = (p.xPct / 100) * sw;
    y = (p.yPct / 100) * sh;
    w = (p.wPct / 100) * sw;
    h = (p.hPct / 100) * sh;
  } else {
    const mm = pageSizeMm(project);
    x = (num(p.xMm) / mm.width) * sw;
    y = (num(p.yMm) / mm.height) * sh;
    w = (num(p.widthMm) / mm.width) * sw;
    h = (num(p.heightMm) / mm.height) * sh;
  }
  return {
    x: clamp(x, 0, sw),
    y: clamp(y, 0, sh),
    width: Math.max(MIN_PLACEHOLDER_PX, w),
    height: Math.max(MIN_PLACEHOLDER_PX, h),
  };
}

export function placeholderFromRect(project, rect) {
  const r = isPlainObject(rect) ? rect : {};
  const { width: sw, height: sh } = slideSizeOf(project);
  const mm = pageSizeMm(project);
  return {
    xMm: Math.max(0, (num(r.x) / sw) * mm.width),
    yMm: Math.max(0, (num(r.y) / sh) * mm.height),
    widthMm: Math.max(0.1, (num(r.width, MIN_PLACEHOLDER_PX) / sw) * mm.width),
    heightMm: Math.max(0.1, (num(r.height, MIN_PLACEHOLDER_PX) / sh) * mm.height),
  };
}

// Writes a frame back to the placeholder in millimetres (the percentages are dropped so that the
// millimetres decide).
export function writePlaceholderRect(project, placeholder, rect) {
  Object.assign(placeholder, placeholderFromRect(project, rect));
  for (const key of ['xPct', 'yPct', 'wPct', 'hPct']) delete placeholder[key];
}

export function objectTypeForKind(kind) {
  if (kind === 'chart') return 'chart';
  if (kind === 'table') return 'table';
  if (kind === 'image' || kind === 'graphic') return 'image';
  return 'text';
}

function matchesKind(object, kind) {
  const cls = object.presentation?.class;
  if (!cls) return false;
  if (kind !== 'object' && object.type !== objectTypeForKind(kind)) return false;
  if (cls === kind) return true;
  return object.type === 'image' && ((cls === 'image' && kind === 'graphic') || (cls === 'graphic' && kind === 'image'));
}

// Binds the slide's objects that carry a placeholder class to the layout's placeholders.
export function bindSlideObjectsToLayout(project, slide, layoutName, { reposition = false } = {}) {
  if (!isPlainObject(slide) || !Array.isArray(slide.objects)) return;
  const layout = layoutByName(project, layoutName);
  const placeholders = layout && Array.isArray(layout.placeholders) ? layout.placeholders : [];
  const used = new Set();
  for (const object of slide.objects) {
    if (!isPlainObject(object) || !isPlainObject(object.presentation) || !object.presentation.class) continue;
    const previous = object.presentation;
    let index = -1;
    const kept = Number.isInteger(previous.placeholderIndex) ? previous.placeholderIndex : -1;
    if (layout && previous.layoutName === layoutName && kept >= 0 && kept < placeholders.length && !used.has(kept)
      && matchesKind(object, placeholders[kept].object)) {
      index = kept;
    } else {
      index = placeholders.findIndex((p, i) => !used.has(i) && matchesKind(object, p.object));
    }
    if (index < 0) {
      object.presentation = { ...previous, layoutName: '', placeholderIndex: -1 };
      continue;
    }
    used.add(index);
    object.presentation = { class: placeholders[index].object, layoutName, placeholderIndex: index };
    if (reposition) Object.assign(object, placeholderRect(project, placeholders[index]));
  }
}

// Unbinds every object of the slide from its layout placeholder.
export function unbindSlideObjects(slide) {
  for (const object of Array.isArray(slide?.objects) ? slide.objects : []) {
    if (isPlainObject(object) && isPlainObject(object.presentation)) {
      object.presentation.layoutName = '';
      object.presentation.placeholderIndex = -1;
    }
  }
}

// The layout's internal name from a seed: other characters than letters, digits, "_", "." and "-"
// become "_", and "_2", "_3", … make it unique.
export function uniqueSlideLayoutName(project, seed) {
  const base = String(seed ?? '').replace(/[^A-Za-z0-9_.-]+/g, '_') || 'VeskaLayout';
  const taken = new Set((Array.isArray(project?.presentationLayouts) ? project.presentationLayouts : [])
    .filter(isPlainObject).map((layout) => layout.name));
  if (!taken.has(base)) return base;
  let n = 2;
  while (taken.has(`${base}_${n}`)) n += 1;
  return `${base}_${n}`;
}

export function layoutDisplayName(value, fallback) {
  const text = String(value ?? '').trim().slice(0, DISPLAY_NAME_LIMIT);
  return text || fallback;
}

export function duplicateLayoutRecord(project, layout) {
  const copy = deepCopy(layout);
  copy.name = uniqueSlideLayoutName(project, `${layout.name}_copy`);
  copy.displayName = layoutDisplayName(`${layout.displayName || layout.name} Copy`, copy.name);
  return copy;
}

// A new placeholder of the kind, min(42 % of the page, 100 mm) by min(22 %, 55 mm), centred.
export function centredPlaceholder(project, kind = 'object') {
  const mm = pageSizeMm(project);
  const widthMm = Math.min(0.42 * mm.width, 100);
  const heightMm = Math.min(0.22 * mm.height, 55);
  return {
    object: kind || 'object',
    xMm: (mm.width - widthMm) / 2,
    yMm: (mm.height - heightMm) / 2,
    widthMm,
    heightMm,
    textStyle: {},
  };
}

// Removes placeholder `index` of the layout: objects bound there are unbound, those bound above it
// move down by one, on every slide.
export function removePlaceholder(project, layout, index) {
  if (!layout || !Array.isArray(layout.placeholders) || index < 0 || index >= layout.placeholders.length) return false;
  layout.placeholders.splice(index, 1);
  for (const slide of Array.isArray(project?.slides) ? project.slides : []) {
    for (const object of Array.isArray(slide?.objects) ? slide.objects : []) {
      const p = isPlainObject(object) ? object.presentation : null;
      if (!isPlainObject(p) || p.layoutName !== layout.name) continue;
      if (p.placeholderIndex === index) {
        p.layoutName = '';
        p.placeholderIndex = -1;
      } else if (p.placeholderIndex > index) {
        p.placeholderIndex -= 1;
      }
    }
  }
  return true;
}

// Text sizes of a new object in a placeholder frame of that height.
export function placeholderFontSize(kind, frameHeight) {
  const h = num(frameHeight);
  if (kind === 'title') return clamp(Math.round(h * 0.45), 30, 64);
  if (kind === 'subtitle') return clamp(Math.round(h * 0.32), 20, 40);
  return clamp(Math.round(h * 0.18), 16, 30);
}
