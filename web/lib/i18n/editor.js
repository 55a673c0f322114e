// The editor's own text lookup: the loaded catalogue, then a small built-in English table, then
// the key made readable; and the choice of language at start-up.
import { format, readableKey } from './text.js';

export const EDITOR_FALLBACK_TEXTS = Object.freeze({
  ready: 'Ready.',
  newPresentation: 'New presentation',
  slideDefault: 'Slide {n}',
  objectDefault: '{type} {n}',
  invalidProject: 'The file is not a valid Veska Orvane project.',
  projectSaved: 'Project saved.',
  projectOpened: 'Project opened.',
  unsavedConfirm: 'The project has unsaved changes. Continue without saving?',
  selectedObjects: 'Selected objects: {n}',
  editingSlide: 'Editing: Slide',
  editingMaster: 'Editing: Master',
  editingMasterTop: 'Editing: Keep on top',
  facingPages: 'Facing pages',
  singlePages: 'Single pages',
  inside: 'Inside',
  outside: 'Outside',
  firstPage: 'First page',
  pageLayout: 'Page layout',
  dehazeHelp: 'Cuts atmospheric haze and gently restores local contrast.',
  showAdjustment: 'Show adjustment',
  hideAdjustment: 'Hide adjustment',
  toggleAdjustmentVisibility: 'Toggle adjustment visibility',
});

export const LOCALE_LOAD_WARNING = '[Veska Orvane] locale load failed; using built-in English fallbacks.';

const SETTING_LANGUAGES = new Set(['en', 'hr', 'sl']);

// `catalog` is the loaded language view (a loader's `catalog`); `setCatalog` replaces it after a
// change of language.
export function createEditorText(initial = null) {
  let catalog = initial;

  function t(key) {
    const name = String(key);
    if (catalog && Object.hasOwn(catalog, name) && typeof catalog[name] === 'string') return catalog[name];
    if (Object.hasOwn(EDITOR_FALLBACK_TEXTS, name)) return EDITOR_FALLBACK_TEXTS[name];
    return readableKey(name, { digits: true });
  }

  return Object.freeze({
    t,
    tf: (key, values) => format(t(key), values),
    setCatalog(next) { catalog = next || null; },
    get catalog() { return catalog; },
  });
}

// The language the editor starts in: the setting `ui.language` when it names one of the three
// languages, otherwise the browser's language ("en" when it gives none).
export async function startupLanguage({ readSetting, browserLanguage } = {}) {
  const browser = (typeof browserLanguage === 'string' && browserLanguage) || 'en';
  let stored;
  try {
    stored = readSetting ? await readSetting('ui.language') : undefined;
  } catch {
    return browser;
  }
  return SETTING_LANGUAGES.has(stored) ? stored : browser;
}

// Loads the start-up language with the page's loader and fills the page. Answers the catalogue the
// editor should use; a failing load is only logged and leaves the loader's current catalogue.
export async function loadEditorLocale({
  loader,
  readSetting,
  browserLanguage = globalThis.navigator?.language,
  document: doc = globalThis.document,
  warn = (...args) => console.warn(...args),
} = {}) {
  // The load is under way while the setting is read, so that the ribbon, built once the page is
  // parsed, waits for it instead of being built in the built-in texts and again in these.
  const language = startupLanguage({ readSetting, browserLanguage });
  const loaded = loader.load(language);
  await language;
  let catalog;
  try {
    catalog = (await loaded).catalog;
  } catch {
    warn(LOCALE_LOAD_WARNING);
    catalog = loader.catalog;
  }
  const locale = loader.locale || 'en';
  if (doc && doc.documentElement) doc.documentElement.setAttribute('lang', locale);
  loader.localizeDocument(doc);
  return { locale, catalog };
}
