// Small text helpers of the panel builders.
import { t } from '../i18n.js';
import { state } from '../state.js';

export function escapeHtml(value) {
  return String(value ?? '').replace(/[&<>"']/g, (c) => ({
    '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;',
  })[c]);
}

// The catalogue text of the key, else the English fallback.
export function label(key, fallback) {
  const catalog = state.translations;
  if (catalog && typeof catalog[key] === 'string' && catalog[key]) return catalog[key];
  return fallback ?? t(key);
}

// "color-dodge" → "Color dodge"
export function readable(key) {
  const text = String(key).replace(/[-_]+/g, ' ').replace(/([a-z])([A-Z])/g, '$1 $2').toLowerCase();
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// As label, with {name} placeholders filled in.
export function labelf(key, fallback, values = {}) {
  return label(key, fallback).replace(/\{(\w+)\}/g, (whole, name) => (Object.hasOwn(values, name) ? String(values[name]) : whole));
}
