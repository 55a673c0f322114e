// Page sizes of the new-project dialog: the presets by category, the measurement units, the draft
// built from the stored preferences, and the size-preset values of the project dialogs.

export const NEW_PROJECT_MEASUREMENT_UNITS = Object.freeze({
  px: Object.freeze({ abbreviation: 'px', pixelsPerUnit: 1, decimals: 2, step: 'any' }),
  mm: Object.freeze({ abbreviation: 'mm', pixelsPerUnit: 96 / 25.4, decimals: 2, step: '0.1' }),
  inch: Object.freeze({ abbreviation: 'in', pixelsPerUnit: 96, decimals: 3, step: '0.01' }),
});

const preset = (id, label, width, height, unit) => Object.freeze({ id, label, width, height, unit });

export const NEW_PROJECT_PRESETS = Object.freeze({
  screen: Object.freeze([
    preset('hd', 'HD', 1280, 720, 'px'),
    preset('full-hd', 'Full HD', 1920, 1080, 'px'),
    preset('4-3', '4:3', 1024, 768, 'px'),
    preset('square', 'Square', 1080, 1080, 'px'),
    preset('portrait-hd', 'Portrait', 1080, 1920, 'px'),
    preset('4k', '4K', 3840, 2160, 'px'),
  ]),
  print: Object.freeze([
    preset('a3', 'A3', 297, 420, 'mm'),
    preset('a4', 'A4', 210, 297, 'mm'),
    preset('a5', 'A5', 148, 210, 'mm'),
    preset('a6', 'A6', 105, 148, 'mm'),
    preset('b3', 'B3', 353, 500, 'mm'),
    preset('b4', 'B4', 250, 353, 'mm'),
    preset('b5', 'B5', 176, 250, 'mm'),
    preset('b6', 'B6', 125, 176, 'mm'),
    preset('business-card-eu', 'Business Card', 85, 55, 'mm'),
    preset('business-card-us', 'US Business Card', 3.5, 2, 'inch'),
    preset('dl', 'DL', 99, 210, 'mm'),
    preset('letter', 'Letter', 8.5, 11, 'inch'),
    preset('legal', 'Legal', 8.5, 14, 'inch'),
    preset('tabloid', 'Tabloid', 11, 17, 'inch'),
  ]),
  custom: Object.freeze([]),
});

export const NEW_PROJECT_CATEGORIES = Object.freeze(['screen', 'print', 'custom']);
export const PAGE_SIZE_MIN = 72;
export const PAGE_SIZE_MAX = 7680;
export const PAGES_MAX = 999;
export const PRESET_TOLERANCE_PX = 0.08;

const unitOf = (unit) => NEW_PROJECT_MEASUREMENT_UNITS[unit] || NEW_PROJECT_MEASUREMENT_UNITS.px;
const clamp = (value, min, max) => Math.min(max, Math.max(min, value));

function numberIn(value, min, max, fallback) {
  const number = Number(value);
  return Number.isFinite(number) ? clamp(number, min, max) : fallback;
}

function integerIn(value, min, max, fallback) {
  const number = Number(value);
  return Number.isFinite(number) ? clamp(Math.round(number), min, max) : fallback;
}

export const newProjectToPx = (value, unit = 'px') => Number(value) * unitOf(unit).pixelsPerUnit;
export const newProjectFromPx = (pixels, unit = 'px') => Number(pixels) / unitOf(unit).pixelsPerUnit;

// Pixels shown in a unit: rounded to the unit's decimals, trailing zeros and point removed.
export function formatNewProjectMeasurement(pixels, unit = 'px') {
  const text = newProjectFromPx(pixels, unit).toFixed(unitOf(unit).decimals);
  return text.includes('.') ? text.replace(/0+$/, '').replace(/\.$/, '') : text;
}

export function presetPixelSize(entry) {
  return { width: newProjectToPx(entry.width, entry.unit), height: newProjectToPx(entry.height, entry.unit) };
}

export function sameSize(a, b) {
  return Math.abs(a.width - b.width) <= PRESET_TOLERANCE_PX && Math.abs(a.height - b.height) <= PRESET_TOLERANCE_PX;
}

export function greatestCommonDivisor(a, b) {
  let x = Math.abs(Math.round(Number(a) || 0));
  let y = Math.abs(Math.round(Number(b) || 0));
  while (y) [x, y] = [y, x % y];
  return x;
}

// "16:9 · Landscape": the reduced ratio when both terms are at most 32, else width/height with
// two decimals and ":1". text(key) gives the orientation word.
export function newProjectAspectText(width, height, text = (key) => key) {
  const w = Math.round(Number(width) || 0);
  const h = Math.round(Number(height) || 0);
  const divisor = greatestCommonDivisor(w, h) || 1;
  const a = w / divisor;
  const b = h / divisor;
  const ratio = a <= 32 && b <= 32 ? `${a}:${b}` : `${(h ? w / h : 0).toFixed(2)}:1`;
  let orientation = 'squareOrientation';
  if (w > h) orientation = 'landscapeOrientation';
  else if (h > w) orientation = 'portraitOrientation';
  return `${ratio} · ${text(orientation)}`;
}

// The small page outline of a preset button: the ratio clamped to 0.15..6 and fitted into
// 31 × 22 pixels, each side at least 7.
export function presetOutline(width, height) {
  const ratio = clamp((Number(width) || 1) / (Number(height) || 1), 0.15, 6);
  let w = 31;
  let h = 31 / ratio;
  if (h > 22) {
    h = 22;
    w = 22 * ratio;
  }
  return { width: Math.max(7, Math.round(w)), height: Math.max(7, Math.round(h)) };
}

function sides(value, keys) {
  const source = value && typeof value === 'object' ? value : {};
  const out = {};
  for (const key of keys) out[key] = numberIn(source[key], 0, PAGE_SIZE_MAX, 0);
  return out;
}

export function newProjectMargins(value) {
  const source = value && typeof value === 'object' ? value : {};
  const margins = sides(source, ['top', 'right', 'bottom', 'left']);
  margins.inside = numberIn(source.inside, 0, PAGE_SIZE_MAX, margins.left);
  margins.outside = numberIn(source.outside, 0, PAGE_SIZE_MAX, margins.right);
  return margins;
}

export const newProjectBleed = (value) => sides(value, ['top', 'right', 'bottom', 'left']);

export function newProjectLayout(value) {
  const source = value && typeof value === 'object' ? value : {};
  return { columns: integerIn(source.columns, 1, 12, 1), gutter: Math.max(0, numberIn(source.gutter, 0, Infinity, 24)) };
}

export function newProjectPageLayout(value) {
  const source = value && typeof value === 'object' ? value : {};
  return { facingPages: source.facingPages === true, firstPageSide: source.firstPageSide === 'left' ? 'left' : 'right' };
}

// The stored preferences: unreadable or non-object content counts as empty.
export function readNewProjectPrefs(storage, key) {
  try {
    const parsed = JSON.parse(storage?.getItem?.(key) ?? 'null');
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? parsed : {};
  } catch {
    return {};
  }
}

export function newProjectDraftFrom(prefs = {}) {
  const source = prefs && typeof prefs === 'object' ? prefs : {};
  return {
    width: numberIn(source.width, PAGE_SIZE_MIN, PAGE_SIZE_MAX, 1280),
    height: numberIn(source.height, PAGE_SIZE_MIN, PAGE_SIZE_MAX, 720),
    pages: integerIn(source.pages, 1, PAGES_MAX, 1),
    pageLayout: newProjectPageLayout(source.pageLayout),
    margins: newProjectMargins(source.margins),
    bleed: newProjectBleed(source.bleed),
    layout: newProjectLayout(source.layout),
    workspace: source.workspace === 'full' ? 'full' : 'present',
  };
}

// The draft after choosing a preset: its size, no margins or bleed, one column, the present workspace.
export function draftWithPreset(draft, entry) {
  const size = presetPixelSize(entry);
  return {
    ...draft,
    width: size.width,
    height: size.height,
    margins: newProjectMargins({}),
    bleed: newProjectBleed({}),
    layout: { columns: 1, gutter: 24 },
    workspace: 'present',
  };
}

// A typed width or height in pixels, or null when it is not a positive number.
export function typedPageSize(value, unit = 'px') {
  const number = Number(String(value ?? '').trim().replace(',', '.'));
  if (!Number.isFinite(number) || number <= 0) return null;
  return clamp(newProjectToPx(number, unit), PAGE_SIZE_MIN, PAGE_SIZE_MAX);
}

export function projectSettingsPresetEntries() {
  const out = [];
  for (const category of ['screen', 'print']) {
    for (const entry of NEW_PROJECT_PRESETS[category]) out.push({ category, preset: entry });
  }
  return out;
}

export const projectSettingsPresetValue = (category, entry) => `preset:${category}:${entry.id}`;

export function projectSettingsPresetFromValue(value) {
  const match = /^preset:([^:]+):(.+)$/.exec(String(value ?? ''));
  if (!match) return null;
  const entry = (NEW_PROJECT_PRESETS[match[1]] || []).find((item) => item.id === match[2]);
  return entry ? { category: match[1], preset: entry } : null;
}

// The value of the first preset whose pixel size equals the page's, else "custom".
export function currentProjectSizePresetValue(width, height) {
  for (const { category, preset: entry } of projectSettingsPresetEntries()) {
    if (sameSize(presetPixelSize(entry), { width: Number(width), height: Number(height) })) {
      return projectSettingsPresetValue(category, entry);
    }
  }
  return 'custom';
}
