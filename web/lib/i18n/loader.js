// The page's language loader: fetches the application catalogues of one language, lays the shared
// catalogue over them, fills the page's elements that carry catalogue keys and announces the change.
import { CATALOG } from './catalog.js';
import { format, normalizeLocale, t as sharedT } from './text.js';

export const LOCALE_CHANGED_EVENT = 'veska:locale-changed';

// Element attributes holding catalogue keys, and what each one fills.
const ATTRIBUTE_TARGETS = Object.freeze([
  ['data-i18n-title', 'title'],
  ['data-i18n-aria-label', 'aria-label'],
  ['data-i18n-placeholder', 'placeholder'],
]);

// One frozen lookup table (no prototype, so keys such as "constructor" are plain misses) made of
// the layers in order, later layers winning; only text values are taken.
function mergeLayers(...layers) {
  const out = Object.create(null);
  for (const layer of layers) {
    if (!layer) continue;
    for (const [key, value] of Object.entries(layer)) {
      if (typeof value === 'string') out[key] = value;
    }
  }
  return Object.freeze(out);
}

function catalogueUrl(baseUrl, locale) {
  const file = `${locale}.json`;
  try {
    return new URL(file, baseUrl).href;
  } catch {
    return file;
  }
}

// A catalogue file as an object; any failure (network, status, body) counts as an empty catalogue.
async function fetchCatalogue(fetchImpl, url) {
  try {
    const response = await fetchImpl(url, { cache: 'no-cache' });
    if (!response || !response.ok) return null;
    const body = await response.json();
    return body && typeof body === 'object' && !Array.isArray(body) ? body : null;
  } catch {
    return null;
  }
}

function elementsWith(root, attribute) {
  const found = [];
  if (root.nodeType === 1 && root.hasAttribute(attribute)) found.push(root);
  found.push(...root.querySelectorAll(`[${attribute}]`));
  return found;
}

// options: `baseUrl` (the folder the catalogues are fetched from, as any URL inside it),
// `fetchImpl` (default the page's fetch); for tests and other hosts also `window` (where the
// change is announced) and `document` (what `localizeDocument` fills by default); `prefetch`, the
// languages whose catalogues are asked for at once (a page's start: the answer is on its way while
// the page's scripts are parsed), each taken by the first load that needs it.
export function createLoader(options = {}) {
  const baseUrl = options.baseUrl ?? globalThis.location?.href;
  const fetchImpl = options.fetchImpl || ((...args) => globalThis.fetch(...args));
  const win = options.window ?? globalThis.window;
  const doc = options.document ?? globalThis.document;
  const early = new Map(
    (options.prefetch || []).map((name) => catalogueUrl(baseUrl, name)).map((url) => [url, fetchCatalogue(fetchImpl, url)]),
  );
  const catalogueAt = (url) => {
    const asked = early.get(url);
    early.delete(url);
    return asked || fetchCatalogue(fetchImpl, url);
  };

  let locale = 'en';
  let english = mergeLayers(CATALOG.en);
  let catalog = english;
  let generation = 0;

  function t(key, fallback) {
    const name = String(key);
    if (name in catalog) return catalog[name];
    if (name in english) return english[name];
    return sharedT(name, locale, fallback);
  }

  function tf(key, vars, fallback) {
    return format(t(key, fallback), vars);
  }

  function localizeDocument(root = doc) {
    if (!root || typeof root.querySelectorAll !== 'function') return;
    for (const element of elementsWith(root, 'data-i18n')) {
      const key = element.getAttribute('data-i18n');
      if (key) element.textContent = t(key);
    }
    for (const [attribute, target] of ATTRIBUTE_TARGETS) {
      for (const element of elementsWith(root, attribute)) {
        const key = element.getAttribute(attribute);
        if (key) element.setAttribute(target, t(key));
      }
    }
    const page = root.nodeType === 9 ? root : root.ownerDocument;
    if (page && page.documentElement) page.documentElement.setAttribute('lang', locale);
  }

  function announce() {
    if (!win || typeof win.dispatchEvent !== 'function') return;
    const EventType = win.CustomEvent || globalThis.CustomEvent;
    if (typeof EventType !== 'function') return;
    win.dispatchEvent(new EventType(LOCALE_CHANGED_EVENT, { detail: { locale } }));
  }

  // The load under way (a promise of its answer), or null.
  let loading = null;

  // `requested` may be a promise of the language (one still being read from the settings): the
  // load is under way (`loading`) from this call on.
  function load(requested = 'en') {
    const current = typeof requested?.then === 'function' ? Promise.resolve(requested).then(loadLanguage) : loadLanguage(requested);
    loading = current;
    const settle = () => { if (loading === current) loading = null; };
    current.then(settle, settle);
    return current;
  }

  async function loadLanguage(requested) {
    const wanted = normalizeLocale(requested);
    const ticket = ++generation;
    const [appEnglish, appLanguage] = await Promise.all([
      catalogueAt(catalogueUrl(baseUrl, 'en')),
      wanted === 'en' ? null : catalogueAt(catalogueUrl(baseUrl, wanted)),
    ]);
    const nextEnglish = mergeLayers(appEnglish, CATALOG.en);
    const nextCatalog = wanted === 'en'
      ? nextEnglish
      : mergeLayers(nextEnglish, appLanguage, CATALOG[wanted]);
    // A load that a later call overtook while fetching must not put its language back.
    if (ticket === generation) {
      locale = wanted;
      english = nextEnglish;
      catalog = nextCatalog;
      localizeDocument();
      announce();
    }
    return { locale: wanted, catalog: nextCatalog, english: nextEnglish };
  }

  return Object.freeze({
    load,
    t,
    tf,
    localizeDocument,
    get loading() { return loading; },
    get locale() { return locale; },
    get catalog() { return catalog; },
    get english() { return english; },
  });
}
