// Font-name normalisation against the editor's font list, and the CSS family value of a name.
import { EDITOR_FONT_FAMILIES } from './catalog.js';

const WEIGHT_WORDS = new Set([
  'thin', 'hairline', 'extralight', 'ultralight', 'light', 'book', 'regular', 'normal', 'medium', 'semibold',
  'demibold', 'bold', 'extrabold', 'ultrabold', 'black', 'heavy', 'italic', 'oblique',
]);
const SEPARATED_WORD = /[\s_-]+(thin|hairline|extra[\s-]?light|ultra[\s-]?light|light|book|regular|normal|medium|semi[\s-]?bold|demi[\s-]?bold|bold|extra[\s-]?bold|ultra[\s-]?bold|black|heavy|italic|oblique)$/i;
const CAMEL_WORDS = [/(?<=[a-z0-9])([A-Z][a-z]+[A-Z][a-z]+)$/, /(?<=[a-z0-9])([A-Z][a-z]+)$/];

const indexes = new WeakMap();

function alnumKey(name) {
  return name.toLowerCase().replace(/[^a-z0-9]/g, '');
}

function indexFor(families) {
  let index = indexes.get(families);
  if (!index) {
    index = { exact: new Map(), alnum: new Map() };
    for (const family of families) {
      if (typeof family !== 'string' || !family) continue;
      const lower = family.toLowerCase();
      if (!index.exact.has(lower)) index.exact.set(lower, family);
      const key = alnumKey(family);
      if (key && !index.alnum.has(key)) index.alnum.set(key, family);
    }
    indexes.set(families, index);
  }
  return index;
}

function lookup(name, index) {
  return index.exact.get(name.toLowerCase()) ?? index.alnum.get(alnumKey(name) || '\u0000');
}

function stripWeightWords(name) {
  let rest = name;
  for (let guard = 0; guard < 8; guard += 1) {
    const separated = SEPARATED_WORD.exec(rest);
    if (separated) {
      rest = rest.slice(0, separated.index);
      continue;
    }
    const camel = CAMEL_WORDS.map((re) => re.exec(rest)).find((m) => m && WEIGHT_WORDS.has(m[1].toLowerCase()));
    if (!camel) break;
    rest = rest.slice(0, camel.index);
  }
  return rest.trim();
}

// The first family of a CSS family list, cleaned; "Inter" when empty.
export function cleanFontFamilyName(value) {
  let name = typeof value === 'string' ? value : (typeof value === 'number' ? String(value) : '');
  const comma = name.indexOf(',');
  if (comma >= 0) name = name.slice(0, comma);
  name = name.trim();
  if (name.length >= 2 && (name[0] === '"' || name[0] === "'") && name[name.length - 1] === name[0]) {
    name = name.slice(1, -1);
  }
  name = name.replace(/\s+/g, ' ').trim();
  return name || 'Inter';
}

// Matches any font name to a family of the list (the catalogue's spelling); an unknown name comes back
// cleaned.
export function normalizeFontFamilyName(value, families = EDITOR_FONT_FAMILIES) {
  const name = cleanFontFamilyName(value);
  const index = indexFor(Array.isArray(families) ? families : EDITOR_FONT_FAMILIES);
  const direct = lookup(name, index);
  if (direct) return direct;
  const base = stripWeightWords(name);
  if (base && base !== name) {
    const found = lookup(base, index);
    if (found) return found;
  }
  return name;
}

export function isEditorFontFamily(name, families = EDITOR_FONT_FAMILIES) {
  return typeof name === 'string' && indexFor(families).exact.get(name.toLowerCase()) === name;
}

function cssString(name) {
  return `"${name.replace(/[\u0000-\u001f\u007f]/g, ' ').replace(/["\\]/g, '\\$&')}"`;
}

// The normalised family as a CSS string, followed by Inter as the fallback.
export function cssFontFamilyValue(value, families = EDITOR_FONT_FAMILIES) {
  const name = normalizeFontFamilyName(value, families);
  return name === 'Inter' ? cssString(name) : `${cssString(name)}, ${cssString('Inter')}`;
}
