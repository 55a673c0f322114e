// Chart style palettes: 48 styles, six variants of every rotation of a base palette.
import { mix } from '../colors/colors.js';
import { DEFAULT_PALETTE, FALLBACK_COLOR } from './constants.js';
import { finiteOrNull, isRecord, strictHex } from './util.js';

function basePalette(palette) {
  const list = Array.isArray(palette) && palette.length ? palette : DEFAULT_PALETTE;
  return list.map((c) => strictHex(c) || FALLBACK_COLOR);
}

export function normalizeStyleId(styleId, fallback = 10) {
  const n = finiteOrNull(styleId);
  return n === null ? fallback : Math.min(48, Math.max(1, Math.round(n)));
}

export function chartStylePalette(styleId = 10, palette = DEFAULT_PALETTE) {
  const base = basePalette(palette);
  const n = base.length;
  const id = normalizeStyleId(styleId);
  const r = (id - 1) % n;
  const variant = Math.floor((id - 1) / n) % 6;
  const rotated = [...base.slice(r), ...base.slice(0, r)];
  switch (variant) {
    case 1: return rotated.map((c) => mix(c, '#ffffff', 0.2));
    case 2: return rotated.map((c) => mix(c, '#000000', 0.18));
    case 3: return rotated.map((_, i) => mix(rotated[0], '#ffffff', Math.min(0.72, 0.11 * i)));
    case 4: return rotated.map((c, i) => (i % 2 ? mix(c, '#ffffff', 0.14) : mix(c, '#000000', 0.08)));
    case 5: return rotated.slice().reverse();
    default: return rotated;
  }
}

export function normalizedSeriesColors(chart, count, palette = DEFAULT_PALETTE) {
  const c = isRecord(chart) ? chart : {};
  const style = chartStylePalette(c.chartStyleId, palette);
  const own = Array.isArray(c.seriesColors) ? c.seriesColors : [];
  const total = Math.max(0, Math.floor(Number(count) || 0));
  return Array.from({ length: total }, (_, i) => strictHex(own[i]) || style[i % style.length] || FALLBACK_COLOR);
}
