// Small value helpers shared by the player modules: reading numbers, texts and records the way the
// player's normalisation and builders do, HTML escaping and the font-family rule.
import { clamp, num, round } from '../core/numbers.js';

export { clamp, num, round };

export function isRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function record(value) {
  return isRecord(value) ? value : {};
}

// The value as a string when it is truthy, else the fallback.
export function text(value, fallback = '') {
  return value ? String(value) : fallback;
}

export function oneOf(value, list, fallback) {
  return list.includes(value) ? value : fallback;
}

// Rounded to a number of decimals without a negative zero.
export function fixed(value, places) {
  return round(value, places);
}

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function esc(value) {
  return String(value ?? '').replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

// An object id made safe for SVG definition ids: every other character becomes "-".
export function cleanId(value) {
  return String(value ?? '').replace(/[^A-Za-z0-9_-]/g, '-');
}

// The first family of a font-family value, quoted, with Inter as the fallback family.
export function cssFontFamily(value) {
  const first = String(value || 'Inter').split(',')[0].trim();
  let family = first.replace(/^["']/, '').replace(/["']$/, '').replace(/"/g, '').trim();
  if (!family) family = 'Inter';
  return family.toLowerCase() === 'inter' ? `"${family}"` : `"${family}", "Inter"`;
}
