// The document changes behind the Properties and Presentation Properties dialogs, without a page:
// page size, typography defaults and their preview, the project palette, and the protection record.
import { normalizeHexColor } from '../../model/colors.js';
import { cssFontFamilyValue, normalizeFontFamilyName } from '../../fonts/names.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';

export const PAGE_SIDE_MIN = 72;
export const PAGE_SIDE_MAX = 7680;
export const PALETTE_MAX = 24;
export const DEFAULT_PROJECT_COLOR = '#f5840b';
export const DEFAULT_TITLE = 'New presentation';
export const FONT_WEIGHT_CHOICES = Object.freeze([300, 400, 500, 600, 700, 800]);

const HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;
const clamp = (value, min, max) => Math.min(max, Math.max(min, value));
const settingsOf = (project) => {
  if (!isPlainObject(project.settings)) project.settings = {};
  return project.settings;
};

// A page side typed in pixels: rounded to 4 decimals and kept inside 72..7680; null when unreadable.
export function clampPageSide(px) {
  const n = finiteNumber(px);
  if (n === undefined) return null;
  return clamp(Math.round(n * 10000) / 10000, PAGE_SIDE_MIN, PAGE_SIDE_MAX);
}

export const projectTitleValue = (value) => String(value ?? '').trim() || DEFAULT_TITLE;

// Relative luminance of an sRGB colour (0 for black, 1 for white).
export function colorRelativeLuminance(color) {
  const hex = normalizeHexColor(color, '#000000').slice(1);
  const channel = (offset) => {
    const c = parseInt(hex.slice(offset, offset + 2), 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(0) + 0.7152 * channel(2) + 0.0722 * channel(4);
}

const numberIn = (value, min, max, fallback) => {
  const n = finiteNumber(typeof value === 'string' ? value.trim().replace(',', '.') : value);
  return n === undefined ? fallback : clamp(n, min, max);
};

// The five typography defaults from field values (each falls back to the current default).
export function typographyFromValues(values = {}, current = {}) {
  const base = isPlainObject(current) ? current : {};
  return {
    fontFamily: normalizeFontFamilyName(values.fontFamily ?? base.fontFamily),
    color: normalizeHexColor(values.color ?? base.color, '#000000'),
    fontSize: numberIn(values.fontSize, 8, 240, numberIn(base.fontSize, 8, 240, 14)),
    fontWeight: Math.round(numberIn(values.fontWeight, 100, 900, numberIn(base.fontWeight, 100, 900, 400))),
    lineHeight: numberIn(values.lineHeight, 0.7, 3, numberIn(base.lineHeight, 0.7, 3, 1.2)),
  };
}

// CSS of the sample text drawn in the typography defaults.
export function typographyPreviewStyle(typography) {
  const t = typographyFromValues({}, typography);
  return {
    fontFamily: cssFontFamilyValue(t.fontFamily),
    color: t.color,
    fontSize: `${Math.min(t.fontSize, 42)}px`,
    fontWeight: String(t.fontWeight),
    lineHeight: String(t.lineHeight),
    background: colorRelativeLuminance(t.color) > 0.82 ? '#344054' : '#ffffff',
  };
}

function palette(project) {
  const settings = settingsOf(project);
  if (!Array.isArray(settings.palette)) settings.palette = [];
  return settings.palette;
}

const paletteName = (index) => `Color ${index + 1}`;

// Appends a colour (false when the palette is full).
export function addPaletteColor(project, makeId = () => `palette-${Date.now().toString(36)}`) {
  const list = palette(project);
  if (list.length >= PALETTE_MAX) return false;
  const settings = settingsOf(project);
  list.push({ id: makeId(), name: paletteName(list.length), color: normalizeHexColor(settings.projectColor, DEFAULT_PROJECT_COLOR) });
  return true;
}

// field: name, color or hex. Answers whether the entry changed.
export function updatePaletteColor(project, index, field, value) {
  const list = palette(project);
  const entry = list[index];
  if (!isPlainObject(entry)) return false;
  const before = JSON.stringify(entry);
  if (field === 'name') {
    entry.name = String(value ?? '').trim() || paletteName(index);
  } else if (field === 'color' || field === 'hex') {
    const raw = String(value ?? '').trim();
    const text = field === 'hex' && raw && !raw.startsWith('#') ? `#${raw}` : raw;
    if (field === 'hex' && !HEX.test(text)) return false;
    entry.color = normalizeHexColor(text, entry.color || DEFAULT_PROJECT_COLOR);
    if (entry.id === 'palette-primary') settingsOf(project).projectColor = entry.color;
  } else {
    return false;
  }
  return JSON.stringify(entry) !== before;
}

export function deletePaletteColor(project, index) {
  const list = palette(project);
  if (!Number.isInteger(index) || index < 0 || index >= list.length) return false;
  list.splice(index, 1);
  return true;
}

// Date and time of an ISO text in the page's local format ('' when unreadable).
export function propertyTimestamp(value, locale) {
  if (!value) return '';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return '';
  try {
    return date.toLocaleString(locale);
  } catch {
    return date.toISOString();
  }
}

export function protectionRecord(project) {
  const settings = settingsOf(project);
  const current = isPlainObject(settings.protection) ? settings.protection : {};
  settings.protection = { enabled: false, passwordHash: '', ...current };
  return settings.protection;
}

// Applies the Presentation Properties values ({title, author, description, currentPassword,
// protect, newPassword, confirmPassword}). Answers { ok: true } or { ok: false, error } with the
// catalogue key of the refusal; nothing is changed on a refusal.
export async function applyPresentationValues(project, values, { hash, verify, now = () => new Date() }) {
  const protection = protectionRecord(project);
  const stored = String(protection.passwordHash || '');
  if (protection.enabled === true && stored) {
    if (!(await verify(String(values.currentPassword ?? ''), stored))) return { ok: false, error: 'incorrectPassword' };
  }
  const next = String(values.newPassword ?? '');
  if (next !== String(values.confirmPassword ?? '')) return { ok: false, error: 'passwordsDoNotMatch' };
  const enable = values.protect === true;
  if (enable && !stored && !next) return { ok: false, error: 'passwordRequired' };
  let passwordHash = '';
  if (enable) passwordHash = next ? await hash(next) : stored;
  if (enable && !passwordHash) return { ok: false, error: 'passwordRequired' };
  if (!isPlainObject(project.metadata)) project.metadata = {};
  project.metadata.title = projectTitleValue(values.title);
  project.metadata.author = String(values.author ?? '').trim();
  project.metadata.description = String(values.description ?? '').trim();
  project.metadata.updatedAt = now().toISOString();
  settingsOf(project).protection = { enabled: enable, passwordHash };
  return { ok: true };
}
