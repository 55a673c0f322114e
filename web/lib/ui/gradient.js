// Gradient style helpers: stops, CSS previews and the style fields that fills and text colours share.
import { mix as mixHex, normalizeHex as hex } from './color-source.js';

const MAX_STOPS = 10;
const ALL_TYPES = ['linear', 'radial', 'diamond'];

const num = (value, fallback) => {
  const n = Number(value);
  return Number.isFinite(n) ? n : fallback;
};
const clampTo = (value, min, max) => Math.min(max, Math.max(min, value));
const round1 = (value) => Math.round(value * 10) / 10;

export function normalizeHex(value, fallback = null) {
  if (typeof value === 'string' && value.trim().toLowerCase() === 'transparent') return 'transparent';
  return hex(value, fallback);
}

export function mixColor(a, b, t = 0.5) {
  if (a === 'transparent' || b === 'transparent') return Number(t) < 0.5 ? a : b;
  return mixHex(a, b, t);
}

export function normalizeStops(stops, first = '#ffffff', last = '#000000') {
  const f = normalizeHex(first, '#ffffff');
  const l = normalizeHex(last, '#000000');
  const list = (Array.isArray(stops) ? stops : []).map((stop, i) => {
    const s = stop && typeof stop === 'object' ? stop : {};
    const color = normalizeHex(s.color, i === 0 ? f : l);
    const offset = clampTo(num(s.offset, i === 0 ? 0 : 100), 0, 100);
    return { color, offset };
  });
  list.sort((a, b) => a.offset - b.offset);
  if (list.length < 2) return [{ color: f, offset: 0 }, { color: l, offset: 100 }];
  const kept = list.length > MAX_STOPS ? [...list.slice(0, MAX_STOPS - 1), list[list.length - 1]] : list;
  kept[0].offset = 0;
  kept[kept.length - 1].offset = 100;
  for (let i = 1; i < kept.length - 1; i += 1) {
    kept[i].offset = clampTo(kept[i].offset, kept[i - 1].offset + 0.1, 99.9);
  }
  return kept;
}

export function stopsCss(stops) {
  return (stops || []).map((s) => `${s.color} ${num(s.offset, 0).toFixed(1)}%`).join(', ');
}

export function colorAt(stops, offset) {
  const list = normalizeStops(stops);
  const o = num(offset, 0);
  if (o <= list[0].offset) return list[0].color;
  const lastStop = list[list.length - 1];
  if (o >= lastStop.offset) return lastStop.color;
  for (let i = 1; i < list.length; i += 1) {
    const a = list[i - 1];
    const b = list[i];
    if (o <= b.offset) {
      const span = b.offset - a.offset || 1;
      return mixColor(a.color, b.color, (o - a.offset) / span);
    }
  }
  return lastStop.color;
}

export function type(value, allowed = ['linear', 'radial']) {
  const list = (Array.isArray(allowed) && allowed.length ? allowed : ['linear', 'radial'])
    .filter((t) => ALL_TYPES.includes(t));
  return list.includes(value) ? value : (list[0] || 'linear');
}

export function ensureStyle(style, fallback = '#ffffff', { types } = {}) {
  const s = style && typeof style === 'object' ? style : {};
  const fb = normalizeHex(fallback, '#ffffff');
  const firstColor = normalizeHex(s.fillColor1, null) || normalizeHex(s.gradientColor1, null)
    || normalizeHex(s.fill, null) || normalizeHex(s.color, null) || fb;
  const lastColor = normalizeHex(s.fillColor2, null) || normalizeHex(s.gradientColor2, null) || firstColor;
  const gradientType = type(s.gradientType, types);
  const radiusX = clampTo(num(s.gradientRadiusX, 70), 2, 300);
  const stops = normalizeStops(
    Array.isArray(s.gradientStops) && s.gradientStops.length ? s.gradientStops : [
      { color: firstColor, offset: 0 }, { color: lastColor, offset: 100 }],
    firstColor, lastColor,
  );
  const out = {
    ...s,
    fillType: 'gradient',
    gradientType,
    gradientShape: s.gradientShape === 'ellipse' ? 'ellipse' : 'circle',
    gradientAngle: num(s.gradientAngle, gradientType === 'linear' ? 90 : 0),
    gradientCenterX: clampTo(num(s.gradientCenterX, 50), 0, 100),
    gradientCenterY: clampTo(num(s.gradientCenterY, 50), 0, 100),
    gradientRadiusX: radiusX,
    gradientRadiusY: clampTo(num(s.gradientRadiusY, radiusX), 2, 300),
    gradientStops: stops,
  };
  out.gradientColor1 = stops[0].color;
  out.gradientColor2 = stops[stops.length - 1].color;
  out.fillColor1 = out.gradientColor1;
  out.fillColor2 = out.gradientColor2;
  return out;
}

export function previewCss(style) {
  const s = ensureStyle(style, '#ffffff', { types: ALL_TYPES });
  const stops = stopsCss(s.gradientStops);
  const at = `at ${s.gradientCenterX}% ${s.gradientCenterY}%`;
  if (s.gradientType === 'radial') {
    const shape = s.gradientShape === 'ellipse'
      ? `ellipse ${s.gradientRadiusX}% ${s.gradientRadiusY}%`
      : `circle ${s.gradientRadiusX}%`;
    // A circle's radius cannot be a percentage in CSS; it is taken against the box's shorter side.
    const circle = s.gradientShape === 'ellipse' ? shape : `ellipse ${s.gradientRadiusX}% ${s.gradientRadiusX}%`;
    return `radial-gradient(${circle} ${at}, ${stops})`;
  }
  if (s.gradientType === 'diamond') {
    return `conic-gradient(from ${s.gradientAngle}deg ${at}, ${stops}, ${s.gradientStops[0].color} 100%)`;
  }
  return `linear-gradient(${s.gradientAngle}deg, ${stops})`;
}

export function reverseStops(stops) {
  return (stops || []).map((s) => ({ ...s, offset: round1(100 - num(s.offset, 0)) })).reverse();
}

export function addStop(stops, offset, { fallback1 = '#ffffff', fallback2 = '#000000', maxStops = MAX_STOPS, color } = {}) {
  const list = normalizeStops(stops, fallback1, fallback2);
  const at = clampTo(round1(num(offset, 50)), 1, 99);
  if (list.length >= maxStops) return { stops: list, selectedIndex: -1, added: false };
  const near = list.findIndex((s) => Math.abs(s.offset - at) <= 0.5);
  if (near >= 0) return { stops: list, selectedIndex: near, added: false };
  const stop = { color: normalizeHex(color, null) || colorAt(list, at), offset: at };
  const index = list.findIndex((s) => s.offset > at);
  const insertAt = index < 0 ? list.length : index;
  list.splice(insertAt, 0, stop);
  return { stops: list, selectedIndex: insertAt, added: true };
}

export function removeStop(stops, index) {
  const list = (stops || []).map((s) => ({ ...s }));
  if (list.length <= 2 || index <= 0 || index >= list.length - 1) {
    return { stops: list, selectedIndex: index, removed: false };
  }
  list.splice(index, 1);
  return { stops: list, selectedIndex: index - 1, removed: true };
}

export function moveStop(stops, index, offset) {
  const list = (stops || []).map((s) => ({ ...s }));
  if (index <= 0 || index >= list.length - 1) return { stops: list, selectedIndex: index, moved: false };
  const min = list[index - 1].offset + 1;
  const max = list[index + 1].offset - 1;
  const next = round1(clampTo(num(offset, list[index].offset), min, Math.max(min, max)));
  const moved = next !== list[index].offset;
  list[index].offset = next;
  return { stops: list, selectedIndex: index, moved };
}

export function bestGap(stops) {
  const list = (stops || []).slice().sort((a, b) => a.offset - b.offset);
  let best = null;
  for (let i = 1; i < list.length; i += 1) {
    const gap = list[i].offset - list[i - 1].offset;
    if (!best || gap > best.gap) best = { gap, mid: list[i - 1].offset + gap / 2 };
  }
  return best && best.gap > 0 ? round1(best.mid) : 50;
}

export const gradient = Object.freeze({
  normalizeHex, mixColor, normalizeStops, stopsCss, colorAt, type, ensureStyle, previewCss,
  reverseStops, addStop, removeStop, moveStop, bestGap,
});
