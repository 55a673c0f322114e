// Sections of the font picker: used fonts first, then the others grouped by category.

const CATEGORY_ORDER = ['sans-serif', 'serif', 'display', 'handwriting', 'monospace', 'other'];
const collator = new Intl.Collator('en', { sensitivity: 'base' });

export function cleanFamily(value) {
  const first = String(value ?? '').split(',')[0];
  const name = first.replace(/["']/g, '').replace(/\s+/g, ' ').trim();
  return name || 'Inter';
}

export function buildFontMenuSections(catalog, used = [], selected = 'Inter') {
  const chosen = cleanFamily(selected);
  const byKey = new Map();
  for (const entry of Array.isArray(catalog) ? catalog : []) {
    const raw = entry && typeof entry === 'object' ? entry.family : entry;
    if (!String(raw ?? '').trim()) continue;
    const family = cleanFamily(raw);
    const category = (entry && typeof entry === 'object' && String(entry.category || '').trim()) || 'other';
    if (!byKey.has(family.toLowerCase())) byKey.set(family.toLowerCase(), { family, category });
  }
  if (!byKey.has(chosen.toLowerCase())) byKey.set(chosen.toLowerCase(), { family: chosen, category: 'other' });
  const fonts = [...byKey.values()].sort((a, b) => collator.compare(a.family, b.family));
  const usedKeys = new Set((Array.isArray(used) ? used : []).map((f) => cleanFamily(f && typeof f === 'object' ? f.family : f).toLowerCase()));
  const usedFonts = fonts.filter((f) => usedKeys.has(f.family.toLowerCase())).map((f) => f.family);
  const others = fonts.filter((f) => !usedKeys.has(f.family.toLowerCase()));
  const categories = [...new Set(others.map((f) => f.category))].sort((a, b) => {
    const ia = CATEGORY_ORDER.indexOf(a);
    const ib = CATEGORY_ORDER.indexOf(b);
    if (ia >= 0 || ib >= 0) return (ia < 0 ? 99 : ia) - (ib < 0 ? 99 : ib);
    return collator.compare(a, b);
  });
  return {
    selected: chosen,
    used: usedFonts,
    all: others.map((f) => f.family),
    groups: categories.map((category) => ({ family: category, fonts: others.filter((f) => f.category === category).map((f) => f.family) })),
  };
}
