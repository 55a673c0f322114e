// Building blocks of the chart scenes: value mapping, axes, category bands and label texts.
import { formatNumber, tickValues } from './axes.js';
import { clamp, finiteOrNull, isRecord } from './util.js';

// Maps a value onto the plot: upwards from the plot bottom, or rightwards from its left edge.
export function valueMapper(bounds, plot, orientation = 'vertical') {
  const min = Number(bounds.min);
  const max = Number(bounds.max);
  const span = max - min || 1;
  const map = orientation === 'horizontal'
    ? (v) => plot.x + ((clamp(v, min, max) - min) / span) * plot.w
    : (v) => plot.y + plot.h - ((clamp(v, min, max) - min) / span) * plot.h;
  map.zero = map(clamp(0, min, max));
  map.min = min;
  map.max = max;
  return map;
}

function tickLine(orientation, side, plot, pos, length) {
  if (!length) return null;
  const cross = length === 3;
  if (orientation === 'horizontal') {
    const base = plot.y + plot.h;
    return cross ? { x1: pos, y1: base - 3, x2: pos, y2: base + 3 } : { x1: pos, y1: base, x2: pos, y2: base + length };
  }
  if (side === 'right') {
    const edge = plot.x + plot.w;
    return cross ? { x1: edge - 3, y1: pos, x2: edge + 3, y2: pos } : { x1: edge, y1: pos, x2: edge + length, y2: pos };
  }
  return cross ? { x1: plot.x - 3, y1: pos, x2: plot.x + 3, y2: pos } : { x1: plot.x - length, y1: pos, x2: plot.x, y2: pos };
}

// Major ticks with grid line, tick mark and label; minor ticks with a half-length mark only.
export function axisScene(bounds, plot, options = {}) {
  const o = isRecord(options) ? options : {};
  const orientation = o.orientation === 'horizontal' ? 'horizontal' : 'vertical';
  const side = orientation === 'horizontal' ? 'bottom' : (o.side === 'right' ? 'right' : 'left');
  const map = valueMapper(bounds, plot, orientation);
  const length = finiteOrNull(o.tickLength) ?? 4;
  const format = typeof o.formatLabel === 'function' ? o.formatLabel : (v) => formatNumber(v, 'en-US');
  const majorValues = tickValues(bounds, o.majorUnit);
  const major = majorValues.map((value) => {
    const pos = map(value);
    let gridLine = null;
    if (o.showGrid) {
      gridLine = orientation === 'horizontal'
        ? { x1: pos, y1: plot.y, x2: pos, y2: plot.y + plot.h }
        : { x1: plot.x, y1: pos, x2: plot.x + plot.w, y2: pos };
    }
    let labelPoint;
    if (orientation === 'horizontal') labelPoint = { x: pos, y: plot.y + plot.h + 16, anchor: 'middle' };
    else if (side === 'right') labelPoint = { x: plot.x + plot.w + 7, y: pos + 3, anchor: 'start' };
    else labelPoint = { x: plot.x - 7, y: pos + 3, anchor: 'end' };
    return { value, position: pos, gridLine, tickLine: tickLine(orientation, side, plot, pos, length), label: format(value), labelPoint };
  });
  const minor = [];
  const minorUnit = finiteOrNull(o.minorUnit, true);
  if (minorUnit !== null) {
    const majorSet = majorValues.map((v) => Number(v));
    const unitScale = Math.abs(majorValues[1] - majorValues[0]) || Math.abs(bounds.span) || 1;
    for (const value of tickValues({ ...bounds, autoMajorUnit: null }, minorUnit)) {
      if (majorSet.some((m) => Math.abs(m - value) <= 1e-9 * unitScale)) continue;
      const half = length === 3 ? 3 : length / 2;
      const line = tickLine(orientation, side, plot, map(value), half);
      if (line) minor.push({ value, tickLine: line });
    }
  }
  return { orientation, side, bounds, major, minor, map };
}

// Category bands: across the plot's width, or its height for horizontal bars.
export function categoryScene(chart, plot, orientation = 'vertical') {
  const categories = Array.isArray(chart.categories) ? chart.categories : [];
  const n = Math.max(1, categories.length);
  const horizontal = orientation === 'horizontal';
  const group = (horizontal ? plot.h : plot.w) / n;
  const every = Math.ceil(categories.length / 8) || 1;
  return categories.map((label, index) => {
    const center = (horizontal ? plot.y : plot.x) + group * (index + 0.5);
    const visible = index % every === 0;
    return horizontal
      ? { index, label: String(label), center, group, x: plot.x - 15, y: center + 4, anchor: 'end', visible }
      : { index, label: String(label), center, group, x: center, y: plot.y + plot.h + 15, anchor: 'middle', visible };
  });
}

export function plainValueText(value) {
  return String(value);
}

export function dataLabelText(mode, value, category, total) {
  if (mode === 'category') return String(category ?? '');
  if (mode === 'percentage') return `${total > 0 ? Math.round((value / total) * 100) : 0}%`;
  if (mode === 'value') return plainValueText(value);
  return '';
}

// The percentage of a value in its own series' total of positive values (scatter, combo, worksheet).
export function seriesShareText(value, seriesTotal) {
  return `${seriesTotal > 0 ? Math.round((value / seriesTotal) * 100) : 0}%`;
}

export function positiveTotal(values) {
  let sum = 0;
  for (const v of values) if (Number.isFinite(v) && v > 0) sum += v;
  return sum;
}
