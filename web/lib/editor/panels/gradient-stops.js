// The gradient stops of a fill as the panel edits them: add at an offset, add in the widest gap,
// remove, reverse, move. Each works on the object's style and keeps the simple two-colour fields in
// step. Answers describe what happened so the caller can report and select.
import { gradientColorAt, gradientStops, syncGradientStops } from '../../model/gradient.js';

export const MAX_GRADIENT_STOPS = 10;
const FALLBACK = '#f5840b';

const styleOf = (object) => {
  if (!object.style || typeof object.style !== 'object') object.style = {};
  return object.style;
};
const fillFallback = (style) => (typeof style.fill === 'string' && style.fill !== 'transparent' ? style.fill : FALLBACK);

export const stopsOf = (object) => gradientStops(styleOf(object), fillFallback(styleOf(object)));

function write(object, stops) {
  const style = styleOf(object);
  style.gradientStops = stops.map((stop) => ({ color: stop.color, offset: stop.offset }));
  return syncGradientStops(style, fillFallback(style));
}

// { added: index } | { selected: index } | { full: true }
export function addGradientStopAt(object, offset) {
  const stops = stopsOf(object);
  if (stops.length >= MAX_GRADIENT_STOPS) return { full: true };
  const at = Math.min(99, Math.max(1, Math.round(Number(offset) || 0)));
  const near = stops.findIndex((stop) => Math.abs(stop.offset - Number(offset)) <= 0.5 || Math.abs(stop.offset - at) <= 0.5);
  if (near >= 0) return { selected: near };
  let color = gradientColorAt(stops, at);
  if (!/^#[0-9a-f]{6}$/i.test(String(color || ''))) {
    const nearest = [...stops].sort((a, b) => Math.abs(a.offset - at) - Math.abs(b.offset - at)).find((s) => /^#[0-9a-f]{6}$/i.test(s.color));
    const before = [...stops].reverse().find((s) => s.offset < at);
    color = nearest?.color || before?.color || FALLBACK;
  }
  const next = [...stops, { color, offset: at }].sort((a, b) => a.offset - b.offset);
  const written = write(object, next);
  return { added: written.findIndex((stop) => stop.offset === at && stop.color === color) };
}

// A new stop in the middle of the widest gap.
export function addGradientStop(object) {
  const stops = stopsOf(object);
  let best = 0;
  for (let i = 1; i < stops.length - 1; i += 1) {
    if (stops[i + 1].offset - stops[i].offset > stops[best + 1].offset - stops[best].offset) best = i;
  }
  return addGradientStopAt(object, (stops[best].offset + stops[best + 1].offset) / 2);
}

// Removes an inner stop (never with two stops or fewer); answers the index to select, or -1.
export function removeGradientStop(object, index) {
  const stops = stopsOf(object);
  if (stops.length <= 2 || index <= 0 || index >= stops.length - 1) return -1;
  write(object, stops.filter((_, i) => i !== index));
  return index - 1;
}

// Mirrors the offsets; answers the new index of the stop that was selected.
export function reverseGradientStops(object, selected = 0) {
  const stops = stopsOf(object);
  write(object, stops.map((stop) => ({ color: stop.color, offset: 100 - stop.offset })).reverse());
  return stops.length - 1 - selected;
}

// Moves an inner stop between its neighbours (+1 / −1); answers the stored offset or null.
export function moveGradientStop(object, index, offset) {
  const stops = stopsOf(object);
  if (index <= 0 || index >= stops.length - 1) return null;
  const min = stops[index - 1].offset + 1;
  const max = stops[index + 1].offset - 1;
  const value = Math.round(Math.min(max, Math.max(min, Number(offset) || 0)));
  stops[index] = { ...stops[index], offset: value };
  write(object, stops);
  return value;
}

export function setGradientStopColor(object, index, color) {
  const stops = stopsOf(object);
  if (!stops[index]) return false;
  stops[index] = { ...stops[index], color };
  write(object, stops);
  return true;
}

export function gradientStopOffsetFromTrack(track, clientX) {
  const rect = track.getBoundingClientRect();
  if (!rect.width) return 0;
  return Math.min(100, Math.max(0, ((clientX - rect.left) / rect.width) * 100));
}
