// Slide layouts: the eight standard layouts and the normalisation of stored ones.
import { modelText } from './i18n.js';
import { atLeast, deepCopy, finiteNumber, isPlainObject, roundTo, text, trimmed } from './util.js';

export const STANDARD_PAGE_MM = Object.freeze({ width: 338.6667, height: 190.5 });
export const LAYOUT_LIMIT = 100;
export const PLACEHOLDER_LIMIT = 32;

const STANDARD = [
  ['title-slide', 'titleSlide', [['title', 7, 22, 86, 18], ['subtitle', 14, 45, 72, 13]]],
  ['title-content', 'titleAndContent', [['title', 5, 5, 90, 14], ['object', 6, 25, 88, 68]]],
  ['section-header', 'sectionHeader', [['title', 8, 28, 84, 20], ['subtitle', 14, 53, 72, 13]]],
  ['two-content', 'twoContent', [['title', 5, 5, 90, 14], ['object', 5, 25, 43, 68], ['object', 52, 25, 43, 68]]],
  ['comparison', 'comparison', [
    ['title', 5, 5, 90, 14], ['text', 5, 23, 43, 10], ['text', 52, 23, 43, 10], ['object', 5, 36, 43, 57],
    ['object', 52, 36, 43, 57],
  ]],
  ['title-only', 'titleOnly', [['title', 5, 5, 90, 14]]],
  ['blank', 'blank', []],
  ['picture-caption', 'pictureWithCaption', [['image', 6, 8, 88, 69], ['text', 10, 81, 80, 11]]],
];

export const STANDARD_PRESENTATION_LAYOUT_NAMES = Object.freeze(STANDARD.map(([name]) => name));

function standardPlaceholder([object, x, y, w, h]) {
  const mm = (pct, size) => roundTo((size * pct) / 100, 4);
  return {
    object,
    xMm: mm(x, STANDARD_PAGE_MM.width),
    yMm: mm(y, STANDARD_PAGE_MM.height),
    widthMm: mm(w, STANDARD_PAGE_MM.width),
    heightMm: mm(h, STANDARD_PAGE_MM.height),
    xPct: x,
    yPct: y,
    wPct: w,
    hPct: h,
    textStyle: {},
  };
}

// A fresh array of the standard layouts, display names in the interface language.
export function standardPresentationLayouts() {
  return STANDARD.map(([name, key, placeholders]) => ({
    name,
    displayName: modelText(key),
    placeholders: placeholders.map(standardPlaceholder),
    objects: [],
    masterPageId: '',
  }));
}

export function normalizeLayoutPlaceholder(raw) {
  const r = isPlainObject(raw) ? raw : {};
  const out = {
    object: trimmed(r.object) || 'object',
    xMm: atLeast(r.xMm, 0, 0),
    yMm: atLeast(r.yMm, 0, 0),
    widthMm: atLeast(r.widthMm, 0, 0),
    heightMm: atLeast(r.heightMm, 0, 0),
  };
  for (const key of ['xPct', 'yPct', 'wPct', 'hPct', 'placeholderIndex']) {
    const value = finiteNumber(r[key]);
    if (value !== undefined) out[key] = value;
  }
  out.textStyle = isPlainObject(r.textStyle) ? deepCopy(r.textStyle) : {};
  return out;
}

// A stored layout rebuilt with exactly its fields, or null when it has no name. normalizeObjects
// normalises the layout's own objects.
export function normalizePresentationLayout(raw, normalizeObjects) {
  if (!isPlainObject(raw)) return null;
  const name = trimmed(raw.name);
  if (!name) return null;
  return {
    name,
    displayName: trimmed(raw.displayName) || name,
    placeholders: (Array.isArray(raw.placeholders) ? raw.placeholders : [])
      .filter(isPlainObject).slice(0, PLACEHOLDER_LIMIT).map(normalizeLayoutPlaceholder),
    objects: normalizeObjects(raw.objects),
    masterPageId: text(raw.masterPageId),
  };
}
