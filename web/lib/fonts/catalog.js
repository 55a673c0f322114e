// The editor's font list: the catalogue families offered for new text, sorted for menus.
import { FONT_CATALOG } from '../fonts-ui/catalog-data.js';

const collator = new Intl.Collator('en', { sensitivity: 'base' });

export function compareFamilies(a, b) {
  return collator.compare(a, b);
}

// {family, category} entries sorted by family (English collation, ignoring case and accents).
export const EDITOR_FONT_CATALOG = Object.freeze([...FONT_CATALOG].sort((a, b) => compareFamilies(a.family, b.family)));

export const EDITOR_FONT_FAMILIES = Object.freeze(EDITOR_FONT_CATALOG.map((entry) => entry.family));

// A catalogue as the editor keeps it: entries without a family dropped, family and category as
// text, sorted by family.
export function catalogEntries(list) {
  return (Array.isArray(list) ? list : [])
    .filter((entry) => entry && typeof entry === 'object' && String(entry.family ?? '').trim())
    .map((entry) => ({ family: String(entry.family).trim(), category: String(entry.category ?? '') }))
    .sort((a, b) => compareFamilies(a.family, b.family));
}
