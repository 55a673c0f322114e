// Named paragraph and character styles: records, built-in styles, inheritance, CSS and the refresh of
// the style references inside rich text.
import { cssFontFamilyValue, normalizeFontFamilyName } from '../fonts/names.js';
import { ELEMENT, getAttribute, removeAttribute, serializeChildren, textContent } from '../richtext/html.js';
import { removeEmptyStyleAttribute, removeStyleProperty, setStyleProperty } from '../richtext/inline-style.js';
import { sanitizeRichTextHtml, sanitizeRichTextTree } from '../richtext/sanitize.js';
import { normalizeHexColor } from './colors.js';
import { currentProject } from './state.js';
import { finiteNumber, intRange, isPlainObject, makeId, oneOf, range, text, trimmed } from './util.js';

export const PARAGRAPH_STYLE_KEYS = Object.freeze([
  'fontFamily', 'fontSize', 'fontWeight', 'color', 'lineHeight', 'textAlign', 'fontStyle', 'textDecoration',
  'letterSpacing', 'textTransform', 'spaceBefore', 'spaceAfter', 'firstLineIndent', 'leftIndent', 'rightIndent',
]);
export const CHARACTER_STYLE_KEYS = Object.freeze([
  'fontFamily', 'fontSize', 'fontWeight', 'color', 'backgroundColor', 'fontStyle', 'textDecoration', 'letterSpacing',
  'textTransform',
]);
export const TEXT_STYLE_CSS = Object.freeze({
  fontFamily: 'font-family', fontSize: 'font-size', fontWeight: 'font-weight', color: 'color',
  backgroundColor: 'background-color', lineHeight: 'line-height', textAlign: 'text-align', fontStyle: 'font-style',
  textDecoration: 'text-decoration', letterSpacing: 'letter-spacing', textTransform: 'text-transform',
  spaceBefore: 'margin-top', spaceAfter: 'margin-bottom', firstLineIndent: 'text-indent', leftIndent: 'padding-left',
  rightIndent: 'padding-right',
});
const PX_KEYS = new Set(['fontSize', 'letterSpacing', 'spaceBefore', 'spaceAfter', 'firstLineIndent', 'leftIndent', 'rightIndent']);
const RETIRED_BUILTIN_IDS = new Set(['header', 'footer', 'caption']);
export const STYLE_LIST_LIMIT = 100;
export const PARAGRAPH_STYLE_ATTR = 'data-veska-paragraph-style';
export const CHARACTER_STYLE_ATTR = 'data-veska-character-style';

function builtin(id, name, fontSize, fontWeight, color, lineHeight, spaceBefore, spaceAfter) {
  return Object.freeze({
    id, name, builtin: true, basedOn: '', _explicit: PARAGRAPH_STYLE_KEYS,
    style: Object.freeze({
      fontFamily: 'Inter', fontSize, fontWeight, color, lineHeight, textAlign: 'left', fontStyle: 'normal',
      textDecoration: 'none', letterSpacing: 0, textTransform: 'none', spaceBefore, spaceAfter, firstLineIndent: 0,
      leftIndent: 0, rightIndent: 0,
    }),
  });
}

export const ORVANE_BUILTIN_PARAGRAPH_STYLES = Object.freeze([
  builtin('normal', 'Normal', 14, '400', '#000000', 1.2, 0, 0),
  builtin('title', 'Title', 38, '700', '#17202a', 1.08, 0, 10),
  builtin('heading1', 'Heading 1', 32, '700', '#17202a', 1.12, 8, 8),
  builtin('heading2', 'Heading 2', 27, '700', '#17202a', 1.15, 6, 6),
  builtin('heading3', 'Heading 3', 22, '700', '#17202a', 1.18, 5, 5),
]);

export function styleKeysOf(kind) {
  return kind === 'character' ? CHARACTER_STYLE_KEYS : PARAGRAPH_STYLE_KEYS;
}

function characterBackground(value) {
  if (value === undefined || value === null || value === '') return 'transparent';
  if (typeof value === 'string' && value.trim().toLowerCase() === 'transparent') return 'transparent';
  return normalizeHexColor(value, '#ffffff');
}

function styleValue(kind, key, value) {
  switch (key) {
    case 'fontFamily': return normalizeFontFamilyName(value);
    case 'fontSize': return range(value, 8, 240, 14);
    case 'fontWeight': return String(intRange(value, 100, 900, 400));
    case 'color': return normalizeHexColor(value, '#000000');
    case 'backgroundColor': return characterBackground(value);
    case 'lineHeight': return range(value, 0.6, 5, 1.2);
    case 'textAlign': return oneOf(value, ['left', 'center', 'right', 'justify'], 'left');
    case 'fontStyle': return value === 'italic' ? 'italic' : 'normal';
    case 'textDecoration': return oneOf(value, ['none', 'underline', 'line-through'], 'none');
    case 'letterSpacing': return range(value, -20, 100, 0);
    case 'textTransform': return oneOf(value, ['none', 'uppercase', 'lowercase', 'capitalize'], 'none');
    case 'spaceBefore':
    case 'spaceAfter': return range(value, 0, 500, 0);
    case 'firstLineIndent': return range(value, -500, 500, 0);
    case 'leftIndent':
    case 'rightIndent': return range(value, 0, 500, 0);
    default: return value;
  }
}

function normalizeTextStyle(kind, raw, index) {
  const source = isPlainObject(raw) ? raw : {};
  const keys = styleKeysOf(kind);
  const stored = isPlainObject(source.style) ? source.style : {};
  const explicit = Array.isArray(source._explicit)
    ? [...new Set(source._explicit.filter((key) => keys.includes(key)))]
    : keys.filter((key) => stored[key] !== undefined);
  const style = {};
  for (const key of keys) style[key] = styleValue(kind, key, stored[key]);
  const prefix = kind === 'character' ? 'character-style' : 'paragraph-style';
  const label = kind === 'character' ? 'Character Style' : 'Paragraph Style';
  return {
    id: trimmed(source.id) || makeId(prefix),
    name: trimmed(source.name) || `${label} ${index + 1}`,
    builtin: source.builtin === true,
    basedOn: text(source.basedOn),
    _explicit: explicit,
    style,
  };
}

export function normalizeParagraphStyle(raw, index = 0) {
  return normalizeTextStyle('paragraph', raw, index);
}

export function normalizeCharacterStyle(raw, index = 0) {
  return normalizeTextStyle('character', raw, index);
}

export function normalizeCharacterStyles(list) {
  return (Array.isArray(list) ? list.filter(isPlainObject) : [])
    .slice(0, STYLE_LIST_LIMIT)
    .map((style, index) => normalizeCharacterStyle(style, index));
}

// The document's paragraph styles: the five built-ins first (a stored style with a built-in's id, or
// else its name, becomes that built-in with its stored values), then every other stored style.
export function ensureOrvaneBuiltinParagraphStyles(list) {
  const stored = (Array.isArray(list) ? list : []).filter((style) => isPlainObject(style)
    && !(style.builtin === true && RETIRED_BUILTIN_IDS.has(trimmed(style.id).toLowerCase())));
  const used = new Set();
  const out = [];
  for (const def of ORVANE_BUILTIN_PARAGRAPH_STYLES) {
    let match = stored.find((style) => !used.has(style) && trimmed(style.id) === def.id);
    if (!match) {
      match = stored.find((style) => !used.has(style) && trimmed(style.name).toLowerCase() === def.name.toLowerCase());
    }
    if (match) {
      used.add(match);
      out.push(normalizeParagraphStyle({ ...match, id: def.id, name: def.name, builtin: true }, out.length));
    } else {
      out.push(normalizeParagraphStyle(def, out.length));
    }
  }
  for (const style of stored) {
    if (out.length >= STYLE_LIST_LIMIT) break;
    if (!used.has(style)) out.push(normalizeParagraphStyle(style, out.length));
  }
  return out.slice(0, STYLE_LIST_LIMIT);
}

export function textStyleList(kind, source = currentProject()) {
  const doc = isPlainObject(source) ? source : {};
  const list = kind === 'character' ? doc.characterStyles : doc.paragraphStyles;
  return Array.isArray(list) ? list : [];
}

export function textStyleById(kind, id, source = currentProject()) {
  if (id === undefined || id === null || id === '') return null;
  return textStyleList(kind, source).find((style) => isPlainObject(style) && style.id === id) || null;
}

function ownValues(style) {
  return isPlainObject(style.style) ? { ...style.style } : {};
}

// The effective values of a style after inheritance through basedOn (null for an unknown id).
export function resolvedTextStyle(kind, id, source = currentProject()) {
  const list = textStyleList(kind, source);
  const byId = new Map();
  for (const style of list) if (isPlainObject(style) && !byId.has(style.id)) byId.set(style.id, style);
  const start = byId.get(id);
  if (!start) return null;
  const chain = [];
  const visited = new Set();
  let node = start;
  let base = {};
  while (node) {
    if (visited.has(node)) {
      base = ownValues(node);
      break;
    }
    visited.add(node);
    chain.push(node);
    node = node.basedOn ? byId.get(node.basedOn) : undefined;
  }
  const keys = styleKeysOf(kind);
  let result = base;
  for (let i = chain.length - 1; i >= 0; i -= 1) {
    const style = chain[i];
    const own = ownValues(style);
    const explicit = Array.isArray(style._explicit) ? style._explicit : Object.keys(own);
    const next = { ...result };
    for (const key of explicit) if (own[key] !== undefined) next[key] = own[key];
    for (const key of keys) if (next[key] === undefined && own[key] !== undefined) next[key] = own[key];
    result = next;
  }
  return result;
}

export function textStyleCssValue(key, value) {
  if (PX_KEYS.has(key)) return `${value}px`;
  if (key === 'lineHeight') return String(finiteNumber(value) ?? 1.2);
  if (key === 'fontFamily') return cssFontFamilyValue(value === '' || value == null ? 'Inter' : value);
  return String(value);
}

export function applyTextStyleDefinitionToElement(element, kind, style) {
  if (!element) return;
  const values = isPlainObject(style) ? style : {};
  for (const key of styleKeysOf(kind)) {
    const property = TEXT_STYLE_CSS[key];
    if (!property) continue;
    const value = values[key];
    if (value === undefined || value === null || value === '') removeStyleProperty(element, property);
    else setStyleProperty(element, property, textStyleCssValue(key, value));
  }
}

export function clearTextStyleDefinitionFromElement(element, kind) {
  if (!element) return;
  for (const key of styleKeysOf(kind)) {
    if (TEXT_STYLE_CSS[key]) removeStyleProperty(element, TEXT_STYLE_CSS[key]);
  }
  removeEmptyStyleAttribute(element);
}

function refreshElements(node, source) {
  for (const child of node.children) {
    if (child.type !== ELEMENT) continue;
    for (const [kind, attr] of [['paragraph', PARAGRAPH_STYLE_ATTR], ['character', CHARACTER_STYLE_ATTR]]) {
      const id = getAttribute(child, attr);
      if (id === null) continue;
      const style = textStyleById(kind, id, source);
      if (style) applyTextStyleDefinitionToElement(child, kind, resolvedTextStyle(kind, id, source) || style.style);
      else removeAttribute(child, attr);
    }
    refreshElements(child, source);
  }
}

export function refreshTextStyleReferencesInHtml(html, source = currentProject()) {
  const root = sanitizeRichTextTree(html);
  refreshElements(root, source);
  return sanitizeRichTextHtml(serializeChildren(root));
}

export function removeTextStyleReferenceFromHtml(html, kind, id) {
  const attr = kind === 'character' ? CHARACTER_STYLE_ATTR : PARAGRAPH_STYLE_ATTR;
  const root = sanitizeRichTextTree(html);
  const visit = (node) => {
    for (const child of node.children) {
      if (child.type !== ELEMENT) continue;
      if (getAttribute(child, attr) === id) removeAttribute(child, attr);
      visit(child);
    }
  };
  visit(root);
  return serializeChildren(root);
}

// The object lists of a document: the main master's two, every further master's two, every slide's.
export function projectObjectLists(source) {
  const doc = isPlainObject(source) ? source : {};
  const lists = [];
  const addMaster = (master) => {
    if (!isPlainObject(master)) return;
    lists.push(master.objects, master.topObjects);
  };
  addMaster(doc.master);
  if (Array.isArray(doc.masterPages)) doc.masterPages.forEach(addMaster);
  if (Array.isArray(doc.slides)) for (const slide of doc.slides) if (isPlainObject(slide)) lists.push(slide.objects);
  return lists.filter(Array.isArray);
}

// Calls back for every text object of the main master's two lists, every further master's two lists
// and every slide, in that order.
export function eachProjectTextObject(source, callback) {
  for (const list of projectObjectLists(source)) {
    for (const object of list) {
      if (isPlainObject(object) && object.type === 'text') callback(object);
    }
  }
}

function storyRoot(object, byId) {
  let node = object;
  const seen = new Set([node]);
  for (;;) {
    const prevId = isPlainObject(node.content) ? node.content.prevFrameId : '';
    const prev = prevId ? byId.get(prevId) : undefined;
    if (!prev || seen.has(prev)) return node;
    seen.add(prev);
    node = prev;
  }
}

function setRichText(object, html) {
  if (!isPlainObject(object.content)) object.content = {};
  object.content.html = html;
  object.content.text = textContent(sanitizeRichTextTree(html));
}

// Re-applies the style definitions to every story (each linked story once, at its first frame).
export function refreshAllTextStyleReferences(source = currentProject(), options = {}) {
  const texts = [];
  eachProjectTextObject(source, (object) => texts.push(object));
  const byId = new Map();
  for (const object of texts) if (!byId.has(object.id)) byId.set(object.id, object);
  const done = new Set();
  for (const object of texts) {
    const root = storyRoot(object, byId);
    if (done.has(root)) continue;
    done.add(root);
    const html = isPlainObject(root.content) ? text(root.content.html) : '';
    // HTML without style references is already in its refreshed form once it has been sanitised.
    if (options.assumeSanitized && !html.includes('data-veska-')) continue;
    setRichText(root, refreshTextStyleReferencesInHtml(html, source));
  }
}

export function removeTextStyleReferenceEverywhere(kind, id, source = currentProject()) {
  eachProjectTextObject(source, (object) => {
    const html = isPlainObject(object.content) ? text(object.content.html) : '';
    setRichText(object, removeTextStyleReferenceFromHtml(html, kind, id));
  });
}
