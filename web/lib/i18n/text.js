// Language codes, placeholders and the lookup in the suite's shared catalogue.
import { CATALOG } from './catalog.js';

export const DEFAULT_LOCALE = 'en';

// A supported language code for any value: "sl-SI" gives "sl", "HR" gives "hr", "en_US" gives
// "en"; anything the shared catalogue has no language for gives "en".
export function normalizeLocale(value) {
  const text = value == null ? '' : String(value).toLowerCase();
  if (!text) return DEFAULT_LOCALE;
  const language = text.replace('_', '-').split('-')[0];
  return Object.hasOwn(CATALOG, language) ? language : DEFAULT_LOCALE;
}

// Fills every {name} placeholder whose name has a value; placeholders without one stay as they are.
export function format(value, vars) {
  const text = value == null ? '' : String(value);
  if (vars == null || typeof vars !== 'object') return text;
  return text.replace(/\{(\w+)\}/g, (whole, name) => (
    Object.hasOwn(vars, name) && vars[name] != null ? String(vars[name]) : whole
  ));
}

// A key as words for the user when no catalogue has it: "exportPdfTitle" reads "Export Pdf Title".
// With `digits`, a digit followed by a capital is split too ("ui1280720Px" reads "Ui1280720 Px").
export function readableKey(key, { digits = false } = {}) {
  let text = key == null ? '' : String(key);
  text = text.replace(/([a-z])([A-Z])/g, '$1 $2');
  if (digits) text = text.replace(/([0-9])([A-Z])/g, '$1 $2');
  text = text.replace(/[_-]+/g, ' ');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// Whether the shared English catalogue holds the key.
export function has(key) {
  return Object.hasOwn(CATALOG.en, String(key));
}

// The shared catalogue's text in the language, else in English, else the fallback, else the key
// made readable.
export function t(key, locale = DEFAULT_LOCALE, fallback = '') {
  const name = String(key);
  const table = CATALOG[normalizeLocale(locale)];
  if (Object.hasOwn(table, name)) return table[name];
  if (Object.hasOwn(CATALOG.en, name)) return CATALOG.en[name];
  if (fallback != null && fallback !== '') return String(fallback);
  return readableKey(name);
}

export function tf(key, vars, locale = DEFAULT_LOCALE, fallback = '') {
  return format(t(key, locale, fallback), vars);
}
