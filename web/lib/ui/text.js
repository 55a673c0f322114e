// Small value helpers shared by the kit.

export function escapeHtml(value) {
  return String(value ?? '')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

export function clamp(value, min, max) {
  const n = Number(value);
  const v = Number.isFinite(n) ? n : min;
  return Math.min(max, Math.max(min, v));
}

export function round(value, places = 1) {
  const p = Math.max(0, Math.floor(Number(places) || 0));
  const f = 10 ** p;
  return Math.round((Number(value) || 0) * f) / f;
}

export function randomBase36(length) {
  let out = '';
  while (out.length < length) out += Math.random().toString(36).slice(2);
  return out.slice(0, length);
}
