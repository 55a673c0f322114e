// The editor's font catalogue, loaded once at start: the page's published catalogue when it names
// at least one family, else the catalogue file beside the page's fonts; a failed load keeps the
// default (Inter) and says so in the log.
import { catalogEntries } from '../fonts/catalog.js';
import { state } from './state.js';

export const FONT_CATALOG_URL = 'assets/fonts/catalog.json';
export const FONT_CATALOG_FAILED = '[Veska Orvane] font catalog load failed; using Inter.';

export async function loadFontCatalog(global = globalThis) {
  try {
    const published = global.VeskaFontCatalog;
    let entries = catalogEntries(Array.isArray(published) ? published : published?.families);
    if (!entries.length) {
      const response = await global.fetch(FONT_CATALOG_URL, { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${FONT_CATALOG_URL}: ${response.status}`);
      entries = catalogEntries(await response.json());
    }
    if (!entries.length) throw new Error(`${FONT_CATALOG_URL} names no family`);
    state.fontCatalog = entries;
    return true;
  } catch (error) {
    global.console?.warn?.(FONT_CATALOG_FAILED, error);
    return false;
  }
}
