// The page's language loader `VeskaI18n`, built on the shared language module. The catalogues are
// fetched from the folder that holds this script.
const shared = globalThis.VeskaHestralI18n;
if (!shared || typeof shared.createLoader !== 'function') {
  throw new Error('Veska shared i18n runtime failed to load.');
}

const script = typeof document !== 'undefined' ? document.currentScript : null;
const baseUrl = (script && script.src) || globalThis.location?.href;

// English is the base of every language: its catalogue is asked for now, while the page loads.
globalThis.VeskaI18n = shared.createLoader({ baseUrl, prefetch: ['en'] });
