// The Text Styles dialog's changes to the document's paragraph and character styles, without a
// page: inheritance checks, list summaries, new, duplicate, delete, reset and field updates.
import {
  ORVANE_BUILTIN_PARAGRAPH_STYLES, normalizeCharacterStyle, normalizeParagraphStyle, removeTextStyleReferenceEverywhere,
  resolvedTextStyle, styleKeysOf, textStyleById, textStyleList,
} from '../../model/text-styles.js';
import { typographyDefaults } from '../../model/settings.js';
import { isPlainObject, makeId } from '../../model/util.js';

export const TEXT_STYLE_KINDS = Object.freeze(['paragraph', 'character']);
const NUMBER_FIELDS = new Set(['fontSize', 'letterSpacing', 'lineHeight', 'spaceBefore', 'spaceAfter', 'leftIndent', 'rightIndent', 'firstLineIndent']);
const PARAGRAPH_SPACING = Object.freeze({ spaceBefore: 0, spaceAfter: 0, firstLineIndent: 0, leftIndent: 0, rightIndent: 0 });

export const kindOf = (kind) => (kind === 'character' ? 'character' : 'paragraph');
const normalizeOf = (kind) => (kind === 'character' ? normalizeCharacterStyle : normalizeParagraphStyle);

export function styleListOf(project, kind) {
  const key = kind === 'character' ? 'characterStyles' : 'paragraphStyles';
  if (!Array.isArray(project[key])) project[key] = [];
  return project[key];
}

// Whether the style `id` is based, directly or through others, on `ancestorId` (loops end the walk).
export function textStyleDependsOn(project, kind, id, ancestorId) {
  if (!id || !ancestorId) return false;
  const seen = new Set();
  let node = textStyleById(kind, id, project);
  while (node && node.basedOn && !seen.has(node.id)) {
    seen.add(node.id);
    if (node.basedOn === ancestorId) return true;
    node = textStyleById(kind, node.basedOn, project);
  }
  return false;
}

// Styles that may become the parent of `id`: every other style that does not depend on it.
export function basedOnCandidates(project, kind, id) {
  return textStyleList(kind, project).filter((style) => style.id !== id && !textStyleDependsOn(project, kind, style.id, id));
}

// "Inter · 32px · 1.2×" (the line height only for paragraph styles).
export function textStyleSummary(project, kind, style) {
  const resolved = resolvedTextStyle(kind, style?.id, project) || style?.style || {};
  const family = resolved.fontFamily || 'Inter';
  const size = Number.isFinite(Number(resolved.fontSize)) ? Number(resolved.fontSize) : 32;
  const parts = [family, `${size}px`];
  if (kind !== 'character') parts.push(`${Number.isFinite(Number(resolved.lineHeight)) ? Number(resolved.lineHeight) : 1.2}×`);
  return parts.join(' · ');
}

// The seed of a new style: the given formatting over the typography defaults; paragraph seeds
// start with zero spacing and indents.
export function textStyleSeed(project, kind, formatting = {}) {
  const typography = typographyDefaults(project);
  const base = {
    fontFamily: typography.fontFamily, fontSize: typography.fontSize, fontWeight: String(typography.fontWeight),
    color: typography.color, lineHeight: typography.lineHeight, textAlign: 'left', fontStyle: 'normal',
    textDecoration: 'none', letterSpacing: 0, textTransform: 'none', backgroundColor: 'transparent',
  };
  const seed = {};
  const given = isPlainObject(formatting) ? formatting : {};
  for (const key of styleKeysOf(kind)) {
    if (given[key] !== undefined && given[key] !== null && given[key] !== '') seed[key] = given[key];
    else if (base[key] !== undefined) seed[key] = base[key];
  }
  if (kind !== 'character') Object.assign(seed, PARAGRAPH_SPACING);
  return seed;
}

export function createTextStyle(project, kind, seed, name) {
  const list = styleListOf(project, kind);
  const prefix = kind === 'character' ? 'character-style' : 'paragraph-style';
  const style = normalizeOf(kind)({
    id: makeId(prefix), name: name || `${kind === 'character' ? 'Character' : 'Paragraph'} Style ${list.length + 1}`,
    builtin: false, basedOn: '', style: { ...seed }, _explicit: Object.keys(seed),
  }, list.length);
  list.push(style);
  return style;
}

export function duplicateTextStyle(project, kind, id, namePattern = (name) => `Copy of ${name}`) {
  const list = styleListOf(project, kind);
  const index = list.findIndex((style) => style.id === id);
  if (index < 0) return null;
  const source = JSON.parse(JSON.stringify(list[index]));
  const prefix = kind === 'character' ? 'character-style' : 'paragraph-style';
  const copy = normalizeOf(kind)({ ...source, id: makeId(prefix), name: namePattern(source.name), builtin: false }, list.length);
  list.push(copy);
  return copy;
}

// Removes a style that is not built-in and every reference to it; answers the id to select next.
export function deleteTextStyle(project, kind, id) {
  const list = styleListOf(project, kind);
  const index = list.findIndex((style) => style.id === id);
  if (index < 0 || list[index].builtin) return null;
  removeTextStyleReferenceEverywhere(kind, id, project);
  list.splice(index, 1);
  for (const style of list) if (style.basedOn === id) style.basedOn = '';
  const next = list[Math.min(index, list.length - 1)];
  return next ? next.id : '';
}

// Puts a built-in paragraph style back to its definition.
export function resetTextStyle(project, kind, id) {
  if (kind !== 'paragraph') return false;
  const list = styleListOf(project, kind);
  const index = list.findIndex((style) => style.id === id);
  const def = ORVANE_BUILTIN_PARAGRAPH_STYLES.find((style) => style.id === id);
  if (index < 0 || !def || !list[index].builtin) return false;
  list[index] = normalizeParagraphStyle(JSON.parse(JSON.stringify(def)), index);
  return true;
}

// Copies the resolved parent into the style and clears its explicit keys.
export function useParentFormatting(project, kind, id) {
  const list = styleListOf(project, kind);
  const index = list.findIndex((style) => style.id === id);
  if (index < 0 || !list[index].basedOn) return false;
  const parent = resolvedTextStyle(kind, list[index].basedOn, project);
  if (!parent) return false;
  list[index] = normalizeOf(kind)({ ...list[index], style: { ...list[index].style, ...parent }, _explicit: [] }, index);
  return true;
}

// Writes one field of the editor. Answers 'changed', 'ignored' (empty number, blank name) or
// 'refused' (a parent that would make a cycle).
export function updateTextStyleField(project, kind, id, field, raw) {
  const list = styleListOf(project, kind);
  const index = list.findIndex((style) => style.id === id);
  if (index < 0) return 'ignored';
  const style = list[index];
  if (field === 'name') {
    const name = String(raw ?? '').trim().slice(0, 80);
    if (!name) return 'ignored';
    style.name = name;
    return 'changed';
  }
  if (field === 'basedOn') {
    const parent = String(raw ?? '');
    if (parent && (parent === id || !textStyleById(kind, parent, project) || textStyleDependsOn(project, kind, parent, id))) return 'refused';
    style.basedOn = parent;
    return 'changed';
  }
  if (!styleKeysOf(kind).includes(field)) return 'ignored';
  let value = raw;
  if (NUMBER_FIELDS.has(field)) {
    const text = String(raw ?? '').trim().replace(',', '.');
    if (!text) return 'ignored';
    value = Number(text);
    if (!Number.isFinite(value)) return 'ignored';
  }
  const explicit = new Set(Array.isArray(style._explicit) ? style._explicit : []);
  explicit.add(field);
  list[index] = normalizeOf(kind)({ ...style, style: { ...style.style, [field]: value }, _explicit: [...explicit] }, index);
  return 'changed';
}

export const copyStyleLists = (project) => ({
  paragraph: JSON.parse(JSON.stringify(Array.isArray(project.paragraphStyles) ? project.paragraphStyles : [])),
  character: JSON.parse(JSON.stringify(Array.isArray(project.characterStyles) ? project.characterStyles : [])),
});
