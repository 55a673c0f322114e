// Number reading of the graphics module: a value that is missing or not a finite number takes the
// operation's default; "clamped to a..b" turns a non-number into a before limiting it.

export function num(value, fallback = 0) {
  if (value === null || value === undefined || value === '') return fallback;
  const n = Number(value);
  return Number.isFinite(n) ? n : fallback;
}

export function clampTo(value, min, max) {
  const n = num(value, min);
  return Math.min(max, Math.max(min, n));
}

// Clamp with a default for a missing value (the default itself is used unclamped only when valid).
export function clampOr(value, min, max, fallback) {
  const n = num(value, NaN);
  if (!Number.isFinite(n)) return fallback;
  return Math.min(max, Math.max(min, n));
}

export function round(value, places = 2) {
  const f = 10 ** places;
  const r = Math.round(value * f) / f;
  return Object.is(r, -0) ? 0 : r;
}

export function text(value, fallback = '') {
  if (value === null || value === undefined) return fallback;
  return String(value);
}

export function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
export function escapeAttr(value) {
  return String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
}
