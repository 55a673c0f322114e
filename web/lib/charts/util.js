// Small readers shared by the chart modules.
import { strictHex } from '../colors/colors.js';

export { strictHex };

export function isRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function present(value) {
  return value !== undefined && value !== null && value !== '';
}

// A number when the value converts to a finite one (empty text and null do not), else null.
export function finiteOrNull(value, positive = false) {
  if (!present(value) || typeof value === 'boolean') return null;
  if (typeof value === 'string' && value.trim() === '') return null;
  const n = Number(value);
  if (!Number.isFinite(n)) return null;
  if (positive && n <= 0) return null;
  return n;
}

export function rangeOr(value, min, max, fallback) {
  const n = finiteOrNull(value);
  return n === null ? fallback : Math.min(max, Math.max(min, n));
}

export function clamp(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

export function oneOf(value, allowed, fallback) {
  return allowed.includes(value) ? value : fallback;
}

export function textOf(value, max, fallback = '') {
  if (value === undefined || value === null) return fallback;
  return String(value).slice(0, max);
}

export function round(value, places = 2) {
  const f = 10 ** places;
  const r = Math.round(value * f) / f;
  return Object.is(r, -0) ? 0 : r;
}

// Estimated text width: each character counts as a fraction of the font size (data labels).
export function estimateLabelWidth(text, fontSize) {
  let units = 0;
  for (const ch of String(text)) {
    if ('MW@#%&'.includes(ch)) units += 0.85;
    else if ('il.,:;!| '.includes(ch)) units += 0.3;
    else if (ch >= '0' && ch <= '9') units += 0.58;
    else units += 0.62;
  }
  return units * fontSize + 2;
}
