// Font lists of the settings dialog: the built-in families, the system's fonts and the catalogue rows.
import { FONT_CATALOG } from './catalog-data.js';

export const VERSION = '1.7.0';
export const BUNDLED = FONT_CATALOG;

const bundledByKey = new Map(BUNDLED.map((f) => [f.family.toLowerCase(), f]));

function cleanName(value) {
  const raw = value && typeof value === 'object' ? value.family : value;
  let name = String(raw ?? '').trim();
  if (name.startsWith('"') || name.startsWith("'")) name = name.slice(1);
  if (name.endsWith('"') || name.endsWith("'")) name = name.slice(0, -1);
  return name.trim();
}

export function unique(values) {
  const seen = new Set();
  const out = [];
  for (const value of Array.isArray(values) ? values : []) {
    const name = cleanName(value);
    const key = name.toLowerCase();
    if (!name || seen.has(key)) continue;
    seen.add(key);
    out.push(name);
  }
  return out;
}

function defaultHost() {
  const platform = globalThis.VeskaPlatform;
  return platform && platform.fonts ? platform.fonts : null;
}

export async function enumerateSystemFonts(host = defaultHost()) {
  try {
    if (host && typeof host.listSystemFonts === 'function') return unique(await host.listSystemFonts());
    if (typeof globalThis.queryLocalFonts === 'function') {
      const fonts = await globalThis.queryLocalFonts();
      return unique(Array.from(fonts || [], (f) => f && f.family));
    }
  } catch { /* unsupported or refused: only the built-in families are offered */ }
  return [];
}

export function buildCatalog({ documentFonts = [], systemFonts = [], missingFonts = [] } = {}) {
  const system = new Set(unique(systemFonts).map((f) => f.toLowerCase()));
  const inDocument = new Set(unique(documentFonts).map((f) => f.toLowerCase()));
  const families = unique([...BUNDLED.map((f) => f.family), ...unique(documentFonts), ...system.size ? unique(systemFonts) : [], ...unique(missingFonts)]);
  return Object.freeze(families.map((family) => {
    const key = family.toLowerCase();
    const bundled = bundledByKey.get(key);
    return Object.freeze({
      family,
      category: bundled ? bundled.category : undefined,
      bundled: Boolean(bundled),
      system: system.has(key),
      document: inDocument.has(key),
      missing: !bundled && !system.has(key),
    });
  }));
}

export function preserveFamily(value, fallback = 'Inter') {
  return cleanName(value) || fallback;
}
