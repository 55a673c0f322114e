// Languages of the suite's pages: the shared catalogue, the lookup helpers, the page loader and
// the editor's own lookup.
export { CATALOG } from './catalog.js';
export { DEFAULT_LOCALE, format, has, normalizeLocale, readableKey, t, tf } from './text.js';
export { LOCALE_CHANGED_EVENT, createLoader } from './loader.js';
export {
  EDITOR_FALLBACK_TEXTS, LOCALE_LOAD_WARNING, createEditorText, loadEditorLocale, startupLanguage,
} from './editor.js';
