// Colour functions of the kit: those of the page's colour module when it is loaded, else the shared copies.
import * as shared from '../colors/colors.js';
import { FALLBACK_STANDARD_COLORS } from './constants.js';

function pageColors() {
  const c = globalThis.VeskaColors;
  return c && typeof c === 'object' ? c : null;
}

function pick(name) {
  const c = pageColors();
  return c && typeof c[name] === 'function' ? c[name] : shared[name];
}

export const normalizeHex = (value, fallback = null) => pick('normalizeHex')(value, fallback);
export const mix = (a, b, t) => pick('mix')(a, b, t);
export const hexToHsv01 = (value, fallback) => pick('hexToHsv01')(value, fallback);
export const hsv01ToHex = (h, s, v) => pick('hsv01ToHex')(h, s, v);

export function standardColors() {
  const c = pageColors();
  return Object.freeze((c && Array.isArray(c.STANDARD) ? c.STANDARD : FALLBACK_STANDARD_COLORS).slice());
}

export function hestralThemeColorColumns(accent = '#f59e0b') {
  const c = pageColors();
  if (c && typeof c.themeColumns === 'function') return c.themeColumns(accent);
  return shared.themeColumns(accent);
}

// Stored colour lists (recent and user colours): valid colours only, without repeats, newest first.
export function readColorList(storage, key, limit) {
  if (!key) return [];
  try {
    const raw = storage && storage.getItem(key);
    const list = raw ? JSON.parse(raw) : [];
    return cleanColorList(list, limit);
  } catch {
    return [];
  }
}

export function cleanColorList(list, limit) {
  const out = [];
  for (const entry of Array.isArray(list) ? list : []) {
    const hex = normalizeHex(entry);
    if (hex && !out.includes(hex)) out.push(hex);
  }
  return out.slice(0, Math.max(0, limit));
}

export function rememberColor(storage, key, color, limit) {
  const hex = normalizeHex(color);
  const list = readColorList(storage, key, limit);
  if (!hex) return list;
  const next = [hex, ...list.filter((c) => c !== hex)].slice(0, Math.max(0, limit));
  try {
    if (key && storage) storage.setItem(key, JSON.stringify(next));
  } catch { /* storage full or blocked: the list is only a convenience */ }
  return next;
}
