// Numeric helpers the editor and the player compute alike.

// The value as a number when it converts to a finite one (an empty text converts to 0), else the fallback.
export function num(value, fallback = 0) {
  if (typeof value === 'symbol' || typeof value === 'bigint') return fallback;
  const n = Number(value);
  return Number.isFinite(n) ? n : fallback;
}

export function clamp(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

export function round(value, precision = 2) {
  const p = clamp(Math.round(num(precision, 2)), 0, 12);
  const f = 10 ** p;
  const r = Math.round(num(value, 0) * f) / f;
  return Object.is(r, -0) ? 0 : r;
}

export function clone(value) {
  if (typeof globalThis.structuredClone === 'function') {
    try { return globalThis.structuredClone(value); } catch { /* fall back to JSON below */ }
  }
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}
