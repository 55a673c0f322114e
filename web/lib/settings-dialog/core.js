// Pure parts of the settings module: defaults, resolving stored values and the dialog's save rules.

export const VERSION = '1.2.0';
export const INTERFACE_SCALES = Object.freeze([100, 125, 150, 175, 200]);
const LANGUAGES = ['en', 'hr', 'sl'];

const freezeDeep = (value) => {
  if (value && typeof value === 'object') {
    for (const v of Object.values(value)) freezeDeep(v);
    Object.freeze(value);
  }
  return value;
};

export const DEFAULTS = freezeDeep({
  ui: { language: 'system', appearance: 'system', scale: 100 },
  user: { name: '', initials: '', organization: '', email: '' },
  fonts: { disabled: [] },
  files: { autosaveRecovery: true, autosaveIntervalSeconds: 30 },
  recent: { limit: 30 },
});

const text = (value) => String(value ?? '').trim();

export function normalizeProfile(profile) {
  const p = profile && typeof profile === 'object' ? profile : {};
  const name = text(p.name);
  let initials = text(p.initials);
  if (!initials) {
    initials = name.split(/\s+/).filter(Boolean).slice(0, 3)
      .map((word) => Array.from(word)[0].toLocaleUpperCase()).join('');
  }
  return Object.freeze({
    name,
    initials: Array.from(initials).slice(0, 12).join(''),
    organization: text(p.organization),
    email: text(p.email),
  });
}

export function metadataFromProfile(profile, fallbackCreator) {
  const p = normalizeProfile(profile);
  const creator = p.name || text(fallbackCreator) || 'Veska Pembrix';
  return Object.freeze({
    creator, lastModifiedBy: creator, initialCreator: creator,
    initials: p.initials, organization: p.organization, email: p.email,
  });
}

export function normalizeFontPrefs(prefs) {
  const list = prefs && typeof prefs === 'object' && Array.isArray(prefs.disabled) ? prefs.disabled : [];
  const seen = new Set();
  const disabled = [];
  for (const entry of list) {
    const name = text(entry);
    const key = name.toLowerCase();
    if (!name || seen.has(key)) continue;
    seen.add(key);
    disabled.push(name);
  }
  return Object.freeze({ disabled: Object.freeze(disabled) });
}

const familyOf = (entry) => text(entry && typeof entry === 'object' ? entry.family : entry);

export function fontIsActive(family, prefs) {
  const name = familyOf(family).toLowerCase();
  if (!name) return false;
  return !normalizeFontPrefs(prefs).disabled.some((d) => d.toLowerCase() === name);
}

export function filterFontCatalog(catalog, prefs, documentFonts = []) {
  const used = new Set((Array.isArray(documentFonts) ? documentFonts : []).map((f) => familyOf(f).toLowerCase()));
  return (Array.isArray(catalog) ? catalog : []).filter((entry) => {
    const name = familyOf(entry);
    return name && (fontIsActive(name, prefs) || used.has(name.toLowerCase()));
  });
}

function browserLanguage(nav = globalThis.navigator) {
  return String((nav && (nav.language || (nav.languages && nav.languages[0]))) || '');
}

export function resolveLanguage(value, nav) {
  if (LANGUAGES.includes(value)) return value;
  const code = browserLanguage(nav).slice(0, 2).toLowerCase();
  return LANGUAGES.includes(code) ? code : 'en';
}

export function resolveAppearance(value, win = globalThis) {
  if (value === 'light' || value === 'dark') return value;
  try {
    return win.matchMedia && win.matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
  } catch {
    return 'light';
  }
}

export function resolveInterfaceScale(value) {
  const n = Number(value);
  return INTERFACE_SCALES.includes(n) && value !== '' && value !== null ? n : 100;
}

// A whole number within the range; empty, not a number or 0 give the fallback.
export function clampSetting(value, min, max, fallback) {
  const n = Math.round(Number(value));
  if (value === '' || value === null || value === undefined || !Number.isFinite(n) || n === 0) return fallback;
  return Math.min(max, Math.max(min, n));
}

// The values the dialog stores, in the order they are written.
export function buildSaveValues(form, catalogFamilies = []) {
  const f = form || {};
  const spelling = new Map();
  for (const family of catalogFamilies) {
    const key = text(family).toLowerCase();
    if (key && !spelling.has(key)) spelling.set(key, text(family));
  }
  const disabled = [];
  for (const name of Array.isArray(f.disabled) ? f.disabled : []) {
    const key = text(name).toLowerCase();
    if (!key) continue;
    const family = spelling.get(key) || key;
    if (!disabled.includes(family)) disabled.push(family);
  }
  const profile = normalizeProfile({
    name: f.name, initials: f.initials, organization: f.organization, email: f.email,
  });
  return [
    ['ui.language', text(f.language) || 'system'],
    ['ui.appearance', text(f.appearance) || 'system'],
    ['ui.scale', resolveInterfaceScale(f.scale)],
    ['user.name', profile.name],
    ['user.initials', profile.initials],
    ['user.organization', profile.organization],
    ['user.email', profile.email],
    ['fonts.disabled', disabled],
    ['recent.limit', clampSetting(f.recentLimit, 1, 100, 30)],
    ['files.autosaveRecovery', Boolean(f.autosaveRecovery)],
    ['files.autosaveIntervalSeconds', clampSetting(f.autosaveIntervalSeconds, 15, 300, 30)],
  ];
}

// Font list of the dialog: rows matching the search, grouped by category in a fixed order.
export const FONT_GROUP_ORDER = Object.freeze(['sans-serif', 'serif', 'display', 'handwriting', 'monospace', 'other']);
const collator = typeof Intl !== 'undefined' ? new Intl.Collator('en', { sensitivity: 'base' }) : null;
export const compareFamilies = (a, b) => (collator ? collator.compare(a, b) : a.localeCompare(b));

export function groupFontRows(rows, search = '') {
  const needle = text(search).toLowerCase();
  const groups = new Map(FONT_GROUP_ORDER.map((k) => [k, []]));
  for (const row of Array.isArray(rows) ? rows : []) {
    if (needle && !String(row.family).toLowerCase().includes(needle)) continue;
    const key = FONT_GROUP_ORDER.includes(row.category) ? row.category : 'other';
    groups.get(key).push(row);
  }
  return FONT_GROUP_ORDER.filter((k) => groups.get(k).length).map((category) => ({
    category,
    rows: groups.get(category).sort((a, b) => compareFamilies(a.family, b.family)),
  }));
}
