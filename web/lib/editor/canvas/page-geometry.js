// Page geometry of the document settings: facing-page spreads, margins, bleed and columns. Pure
// functions over the document.
import { finiteNumber, isPlainObject } from '../../model/util.js';

const record = (value) => (isPlainObject(value) ? value : {});
const settingsOf = (project) => record(record(project).settings);
const nonNegative = (value) => Math.max(0, finiteNumber(value) ?? 0);

export function pageSizeOf(project) {
  const s = settingsOf(project);
  return { width: Math.max(1, finiteNumber(s.width) ?? 1280), height: Math.max(1, finiteNumber(s.height) ?? 720) };
}

export function pageLayoutSettings(project) {
  const layout = record(settingsOf(project).pageLayout);
  return { facingPages: layout.facingPages === true, firstPageSide: layout.firstPageSide === 'left' ? 'left' : 'right' };
}

export function facingPagesEnabled(project) {
  return pageLayoutSettings(project).facingPages;
}

// `single` without facing pages; with the first page on the right, page 0 stands alone on the right
// and then odd indexes are left pages; with the first page on the left, even indexes are left.
export function pageSideForIndex(index, project) {
  const layout = pageLayoutSettings(project);
  if (!layout.facingPages) return 'single';
  const i = Math.max(0, Math.round(finiteNumber(index) ?? 0));
  if (layout.firstPageSide === 'left') return i % 2 === 0 ? 'left' : 'right';
  return i % 2 === 1 ? 'left' : 'right';
}

export function pageSpreadInfo(index, project) {
  const count = Array.isArray(record(project).slides) ? project.slides.length : 0;
  const i = Math.max(0, Math.round(finiteNumber(index) ?? 0));
  const side = pageSideForIndex(i, project);
  if (side === 'single') return { side, leftIndex: -1, rightIndex: -1, companionIndex: -1 };
  const exists = (n) => n >= 0 && n < count;
  let leftIndex = -1;
  let rightIndex = -1;
  if (side === 'left') {
    leftIndex = i;
    rightIndex = exists(i + 1) ? i + 1 : -1;
  } else {
    rightIndex = i;
    leftIndex = exists(i - 1) && pageSideForIndex(i - 1, project) === 'left' ? i - 1 : -1;
  }
  return { side, leftIndex, rightIndex, companionIndex: side === 'left' ? rightIndex : leftIndex };
}

// Top and bottom as stored; left and right, on facing pages, from the inside and outside margins.
export function effectivePageMargins(index, project) {
  const m = record(settingsOf(project).margins);
  const out = { top: nonNegative(m.top), bottom: nonNegative(m.bottom), left: nonNegative(m.left), right: nonNegative(m.right) };
  const side = pageSideForIndex(index, project);
  if (side !== 'single') {
    const inside = finiteNumber(m.inside) !== undefined ? nonNegative(m.inside) : out.left;
    const outside = finiteNumber(m.outside) !== undefined ? nonNegative(m.outside) : out.right;
    if (side === 'left') Object.assign(out, { left: outside, right: inside });
    else Object.assign(out, { left: inside, right: outside });
  }
  return out;
}

export function spreadDisplayExtent(project) {
  const page = pageSizeOf(project);
  return { width: page.width * (facingPagesEnabled(project) ? 2 : 1), height: page.height };
}

export function documentBleed(project) {
  const b = record(settingsOf(project).bleed);
  return { top: nonNegative(b.top), right: nonNegative(b.right), bottom: nonNegative(b.bottom), left: nonNegative(b.left) };
}

export function hasDocumentBleed(project) {
  const b = documentBleed(project);
  return b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0;
}

export function documentBleedBounds(project) {
  const b = documentBleed(project);
  const page = pageSizeOf(project);
  const left = 0 - b.left;
  const top = 0 - b.top;
  const right = page.width + b.right;
  const bottom = page.height + b.bottom;
  return { left, top, right, bottom, width: right - left, height: bottom - top };
}

export function hasPageMargins(margins) {
  return ['top', 'right', 'bottom', 'left'].some((key) => (margins[key] || 0) > 0);
}

// Column count (1..12), the inner width between the side margins (clamped to the page), the gutter
// (default 24, at most what the columns leave) and the column width.
export function documentColumnLayout(project, index = 0) {
  const layout = record(settingsOf(project).layout);
  const page = pageSizeOf(project);
  const margins = effectivePageMargins(index, project);
  const count = Math.min(12, Math.max(1, Math.round(finiteNumber(layout.columns) ?? 1)));
  const left = Math.min(page.width, margins.left);
  const right = Math.min(page.width - left, margins.right);
  const innerWidth = page.width - left - right;
  const gutter = count > 1 ? Math.min(innerWidth / (count - 1), Math.max(0, finiteNumber(layout.gutter) ?? 24)) : 0;
  const columnWidth = (innerWidth - gutter * (count - 1)) / count;
  return { count, gutter, columnWidth, innerWidth, left, right, margins };
}

export function columnFrameGeometry(project, index = 0) {
  const page = pageSizeOf(project);
  const layout = documentColumnLayout(project, index);
  const top = Math.min(page.height, layout.margins.top);
  const height = Math.max(0, page.height - top - Math.min(page.height - top, layout.margins.bottom));
  const frames = [];
  for (let column = 0; column < layout.count; column += 1) {
    frames.push({ x: layout.left + column * (layout.columnWidth + layout.gutter), y: top, width: layout.columnWidth, height });
  }
  return frames;
}
