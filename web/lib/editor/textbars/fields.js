// The number fields of the text toolbars and the panel's text section: their limits, the value a
// typed text stands for, and the wheel step.

export const FIELD_LIMITS = Object.freeze({
  fontSize: Object.freeze({ min: 8, max: 240, step: 1, bigStep: 5, decimals: 0 }),
  lineHeight: Object.freeze({ min: 0.6, max: 5, step: 0.05, bigStep: 0.1, decimals: 2 }),
  letterSpacing: Object.freeze({ min: -20, max: 100, step: 0.5, bigStep: 0.5, decimals: 1 }),
});

const round = (value, decimals) => {
  const factor = 10 ** decimals;
  return Math.round(value * factor) / factor;
};

// The clamped value of a field's text; null for an empty or unreadable field (which is ignored).
export function clampFieldValue(kind, raw) {
  const limits = FIELD_LIMITS[kind];
  if (!limits) return null;
  const text = String(raw ?? '').trim().replace(',', '.');
  if (!text) return null;
  const value = Number(text);
  if (!Number.isFinite(value)) return null;
  return round(Math.min(limits.max, Math.max(limits.min, value)), Math.max(limits.decimals, 2));
}

// The value after one wheel notch: upwards (negative deltaY) increases; Shift takes the big step.
export function wheelFieldValue(kind, current, deltaY, shift = false) {
  const limits = FIELD_LIMITS[kind];
  if (!limits || !deltaY) return null;
  const base = Number.isFinite(Number(current)) && String(current ?? '').trim() !== '' ? Number(current) : limits.min;
  const step = shift ? limits.bigStep : limits.step;
  const next = base + (deltaY < 0 ? step : -step);
  return round(Math.min(limits.max, Math.max(limits.min, next)), Math.max(limits.decimals, 2));
}
