// Small text helpers shared by the accessibility checks.

export const isRecord = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value);
export const record = (value) => (isRecord(value) ? value : {});
export const trimmed = (value) => (typeof value === 'string' ? value.trim() : '');

// Fills `{name}` placeholders from `vars`; a placeholder without a value stays as written.
export function fillPlaceholders(text, vars = {}) {
  return String(text ?? '').replace(/\{([A-Za-z0-9_]+)\}/g, (whole, key) => (
    vars && Object.hasOwn(vars, key) && vars[key] !== undefined && vars[key] !== null ? String(vars[key]) : whole
  ));
}

// Sizes by 1024: one decimal below 10, none from 10 on or for bytes (512 B, 1.5 MB, 12 MB).
export function humanBytes(bytes) {
  let value = Math.max(0, Number(bytes) || 0);
  const units = ['B', 'KB', 'MB', 'GB'];
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  if (unit === 0) return `${Math.round(value)} B`;
  const shown = value < 10 ? Math.round(value * 10) / 10 : Math.round(value);
  return `${shown} ${units[unit]}`;
}

// The plain text of rich-text HTML without a DOM: tags dropped, the common entities decoded.
export function stripTags(html) {
  return String(html ?? '')
    .replace(/<(script|style)[^>]*>[\s\S]*?<\/\1>/gi, '')
    .replace(/<[^>]*>/g, ' ')
    .replace(/&nbsp;/g, ' ')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, '&');
}

export const LANGUAGE_TAG = /^[A-Za-z]{2,3}(?:-[A-Za-z0-9]{2,8})*$/;
