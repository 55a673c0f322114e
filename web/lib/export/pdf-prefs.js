// The stored PDF export preferences (local storage, one JSON object). Reading keeps only allowed
// values, so a damaged or foreign entry leaves the dialog at its built-in defaults.

export const PDF_EXPORT_PREFS_KEY = 'veskaSlidesPdfExportPrefs';
export const MAX_RECENT_PROFILES = 8;

export const PDF_DEFAULTS = Object.freeze({
  colorMode: 'rgb',
  renderingIntent: 'relative',
  blackPointCompensation: true,
  pdfStandard: 'standard',
  minImagePpi: 300,
  includeBleed: true,
  cropMarks: true,
});

const COLOR_MODES = ['rgb', 'cmyk'];
const INTENTS = ['perceptual', 'relative', 'saturation', 'absolute'];
const STANDARDS = ['standard', 'pdfx4'];

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// Rounded and clamped to 72..600; 300 for anything that is not a finite number.
export function clampPpi(value) {
  const number = typeof value === 'string' && value.trim() === '' ? NaN : Number(value);
  if (!Number.isFinite(number)) return 300;
  return Math.min(600, Math.max(72, Math.round(number)));
}

export function cleanProfiles(list) {
  if (!Array.isArray(list)) return [];
  return list
    .filter((item) => isObject(item) && typeof item.path === 'string' && item.path)
    .map((item) => ({ path: item.path, name: typeof item.name === 'string' ? item.name : '' }))
    .slice(0, MAX_RECENT_PROFILES);
}

// The stored preferences as far as they are readable: `iccProfilePath` and `recentProfiles`
// always, every other key only when its value is allowed.
export function parsePdfExportPrefs(text) {
  let raw = {};
  try {
    const parsed = typeof text === 'string' && text ? JSON.parse(text) : {};
    raw = isObject(parsed) ? parsed : {};
  } catch {
    raw = {};
  }
  const prefs = {
    iccProfilePath: typeof raw.iccProfilePath === 'string' ? raw.iccProfilePath : '',
    recentProfiles: cleanProfiles(raw.recentProfiles),
  };
  if (COLOR_MODES.includes(raw.colorMode)) prefs.colorMode = raw.colorMode;
  if (INTENTS.includes(raw.renderingIntent)) prefs.renderingIntent = raw.renderingIntent;
  if (typeof raw.blackPointCompensation === 'boolean') prefs.blackPointCompensation = raw.blackPointCompensation;
  if (STANDARDS.includes(raw.pdfStandard)) prefs.pdfStandard = raw.pdfStandard;
  if (typeof raw.minImagePpi === 'number' && Number.isFinite(raw.minImagePpi)) prefs.minImagePpi = clampPpi(raw.minImagePpi);
  if (typeof raw.includeBleed === 'boolean') prefs.includeBleed = raw.includeBleed;
  if (typeof raw.cropMarks === 'boolean') prefs.cropMarks = raw.cropMarks;
  return prefs;
}

export function readPdfExportPrefs(storage) {
  let text = null;
  try {
    text = storage?.getItem?.(PDF_EXPORT_PREFS_KEY) ?? null;
  } catch {
    text = null;
  }
  return parsePdfExportPrefs(text);
}

// The record saved from the dialog's current values (`values` as read from the controls).
export function pdfExportPrefsRecord(values = {}) {
  return {
    iccProfilePath: typeof values.iccProfilePath === 'string' ? values.iccProfilePath : '',
    recentProfiles: cleanProfiles(values.recentProfiles),
    colorMode: COLOR_MODES.includes(values.colorMode) ? values.colorMode : PDF_DEFAULTS.colorMode,
    renderingIntent: INTENTS.includes(values.renderingIntent) ? values.renderingIntent : PDF_DEFAULTS.renderingIntent,
    blackPointCompensation: values.blackPointCompensation !== false,
    includeBleed: values.includeBleed !== false,
    cropMarks: values.cropMarks !== false,
    pdfStandard: STANDARDS.includes(values.pdfStandard) ? values.pdfStandard : PDF_DEFAULTS.pdfStandard,
    minImagePpi: clampPpi(values.minImagePpi),
  };
}

// Saves the record; a refused storage write is ignored.
export function writePdfExportPrefs(storage, values) {
  try {
    storage?.setItem?.(PDF_EXPORT_PREFS_KEY, JSON.stringify(pdfExportPrefsRecord(values)));
    return true;
  } catch {
    return false;
  }
}

// The recent list with `profile` first, without another entry of its path, at most 8.
export function rememberProfile(list, profile) {
  const rest = cleanProfiles(list).filter((item) => item.path !== profile.path);
  return cleanProfiles([{ path: profile.path, name: profile.name || '' }, ...rest]);
}
