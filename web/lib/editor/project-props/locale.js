// The editor's answer to a language change: the loader's new catalogue, the page's language
// attribute, and with a document loaded a full redraw and a ribbon refresh.
import { editorGlobal, logWarning } from '../host.js';
import { setEditorCatalog } from '../i18n.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';

export const LOCALE_REFRESH_FAILED = '[Veska Orvane] locale refresh failed.';

export function refreshEditorLocale(detail = {}) {
  const global = editorGlobal();
  try {
    const loader = global.VeskaI18n;
    if (loader && loader.catalog && typeof loader.catalog === 'object') setEditorCatalog(loader.catalog);
    const locale = String(detail?.locale || loader?.locale || 'en');
    global.document?.documentElement?.setAttribute('lang', locale || 'en');
    if (state.project) {
      renderAll();
      notifyRibbonState();
    }
    return true;
  } catch (error) {
    logWarning(LOCALE_REFRESH_FAILED, error);
    return false;
  }
}

let bound = false;
export function bindLocaleChanges() {
  const global = editorGlobal();
  if (bound || typeof global.addEventListener !== 'function') return;
  bound = true;
  global.addEventListener('veska:locale-changed', (event) => refreshEditorLocale(event?.detail));
}
