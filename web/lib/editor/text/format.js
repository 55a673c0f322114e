// Formatting the frame being edited: character formatting of the selected characters (spans with
// one CSS property), block line height, the frame's base text style when nothing is selected, the
// web view's own editing commands, lists (with toggling a list off) and removing formatting.
//
// Linked stories hand over through provider hooks of their own section (answer true when done):
//   text:styleLinkedRange (property, value), text:lineHeightLinkedRange (value),
//   text:clearLinkedRange (), text:setSharedStyle (object, key, value), text:storyRoot (object)
// and text:reflow () schedules their live reflow.
import { cssFontFamilyValue, normalizeFontFamilyName } from '../../fonts/names.js';
import { isPlainObject } from '../../model/util.js';
import {
  PARAGRAPH_STYLE_ATTR, CHARACTER_STYLE_ATTR, PARAGRAPH_STYLE_KEYS, TEXT_STYLE_CSS,
} from '../../model/text-styles.js';
import {
  stripRichTextInlineFontFamily, stripRichTextInlineFontSize, stripRichTextInlineLineHeight,
} from '../../richtext/sanitize.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { setDirty } from '../dirty.js';
import { commitInlineTextMutation } from '../history.js';
import { els, state } from '../state.js';
import { editedTextObject, inlineHistoryRecord, stampEditBase, syncInlineRichTextObject } from './edit.js';
import {
  activeInlineTextElement, currentInlineRange, inlineTextHasRangeSelection, rangeFromSelectionBookmark,
  restoreInlineTextSelection, saveInlineTextSelection, selectionBookmarkFromRange, showInlineTextSavedHighlight,
  textNodesOf,
} from './selection.js';
import { updateInlineTextFormatUi } from './ui.js';

const BLOCK_TAGS = new Set(['P', 'LI', 'DIV']);
const CLIMB_STOP = new Set(['P', 'LI', 'DIV', 'TD', 'TH']);
const record = (value) => (isPlainObject(value) ? value : {});

function doc() {
  return els.canvas?.ownerDocument || globalThis.document;
}

// Text nodes of the surface overlapping [start, end) with their local ranges.
function overlappingTextNodes(inner, start, end) {
  const out = [];
  let offset = 0;
  for (const node of textNodesOf(inner)) {
    const length = node.data.length;
    const nodeStart = offset;
    offset += length;
    if (offset <= start || nodeStart >= end) continue;
    out.push({ node, localStart: Math.max(0, start - nodeStart), localEnd: Math.min(length, end - nodeStart) });
  }
  return out;
}

function isolate(entry) {
  const { node, localStart, localEnd } = entry;
  if (localEnd < node.data.length) node.splitText(localEnd);
  return localStart > 0 ? node.splitText(localStart) : node;
}

const validBookmark = (bookmark) => Boolean(bookmark) && !bookmark.collapsed && bookmark.end > bookmark.start;

// Sets one CSS property (script form, e.g. fontSize) on every selected character.
export function applyInlineStyleToSavedSelection(property, value) {
  if (state.inlineTextStoryGlobalBookmark && canvasHookValue('text:styleLinkedRange', property, value) === true) return true;
  const inner = activeInlineTextElement();
  const bookmark = state.inlineTextSelectionBookmark;
  if (!inner || !validBookmark(bookmark)) return false;
  const entries = overlappingTextNodes(inner, bookmark.start, bookmark.end);
  for (let i = entries.length - 1; i >= 0; i -= 1) {
    if (entries[i].localEnd <= entries[i].localStart) continue;
    const piece = isolate(entries[i]);
    const parent = piece.parentNode;
    if (parent && parent !== inner && parent.tagName === 'SPAN' && parent.childNodes.length === 1) {
      parent.style[property] = value;
    } else {
      const span = inner.ownerDocument.createElement('span');
      span.style[property] = value;
      parent.insertBefore(span, piece);
      span.appendChild(piece);
    }
  }
  state.inlineTextSelectionRange = null;
  syncInlineRichTextObject({ allowTextChange: false });
  showInlineTextSavedHighlight();
  return true;
}

// The closest p, li or div of a node inside the surface; loose content directly in the surface is
// first wrapped into a div of its own so that the block style is kept with the text.
function blockOf(inner, node) {
  let element = node.nodeType === 1 ? node : node.parentElement;
  while (element && element !== inner) {
    if (BLOCK_TAGS.has(element.tagName)) return element;
    element = element.parentElement;
  }
  let top = node;
  while (top && top.parentNode !== inner) top = top.parentNode;
  if (!top) return null;
  const loose = (n) => n && (n.nodeType === 3 || (n.nodeType === 1 && !BLOCK_TAGS.has(n.tagName) && n.tagName !== 'UL' && n.tagName !== 'OL'));
  let first = top;
  let last = top;
  while (loose(first.previousSibling)) first = first.previousSibling;
  while (loose(last.nextSibling)) last = last.nextSibling;
  const block = inner.ownerDocument.createElement('div');
  inner.insertBefore(block, first);
  let current = first;
  for (;;) {
    const next = current.nextSibling;
    block.appendChild(current);
    if (current === last) break;
    current = next;
  }
  return block;
}

function removeDescendantProperty(root, property, { spare = () => false } = {}) {
  for (const element of root.querySelectorAll('[style]')) {
    if (spare(element)) continue;
    element.style.removeProperty(property);
    if (!(element.getAttribute('style') || '').trim()) element.removeAttribute('style');
  }
}

export function applyInlineLineHeightToSavedSelection(value, bookmark = state.inlineTextSelectionBookmark) {
  if (state.inlineTextStoryGlobalBookmark && canvasHookValue('text:lineHeightLinkedRange', value) === true) return true;
  const inner = activeInlineTextElement();
  if (!inner || !validBookmark(bookmark)) return false;
  const blocks = [];
  const add = (block) => { if (block && !blocks.includes(block)) blocks.push(block); };
  for (const entry of overlappingTextNodes(inner, bookmark.start, bookmark.end)) add(blockOf(inner, entry.node));
  if (!blocks.length) {
    const range = rangeFromSelectionBookmark(inner, bookmark);
    if (range) {
      add(blockOf(inner, range.startContainer));
      add(blockOf(inner, range.endContainer));
    }
  }
  for (const block of blocks) {
    block.style.lineHeight = String(value);
    removeDescendantProperty(block, 'line-height');
  }
  runCanvasHooks('text:continuationBlockStyle', 'lineHeight', value);
  syncInlineRichTextObject({ allowTextChange: false });
  runCanvasHooks('text:continuationBlockStyle', 'lineHeight', value);
  runCanvasHooks('text:reflow');
  return blocks.length > 0;
}

const hasStyleReference = (element) => element.hasAttribute(PARAGRAPH_STYLE_ATTR) || element.hasAttribute(CHARACTER_STYLE_ATTR);
const STRIPPERS = { fontSize: stripRichTextInlineFontSize, lineHeight: stripRichTextInlineLineHeight, fontFamily: stripRichTextInlineFontFamily };

function surfaceCss(surface, key, value) {
  const style = surface.style;
  if (key === 'fontFamily') style.fontFamily = cssFontFamilyValue(value);
  else if (key === 'fontSize') style.fontSize = `${Number(value) || 0}px`;
  else if (key === 'letterSpacing') style.letterSpacing = `${Number(value) || 0}px`;
  else if (key === 'verticalAlign') style.alignContent = value === 'center' ? 'center' : (value === 'flex-end' ? 'end' : 'start');
  else if (key === 'lineHeight') style.lineHeight = String(value);
  else style[key] = String(value);
}

// The frame's own text style (or the whole chain's shared style); size, line height and family
// also leave the story's inline formatting.
export function setInlineBaseTextStyle(object, key, value) {
  if (!object) return false;
  if (canvasHookValue('text:setSharedStyle', object, key, value) !== true) {
    object.style = record(object.style);
    object.style[key] = value;
  }
  const surface = state.inlineTextEditId === object.id ? activeInlineTextElement() : null;
  if (surface && canvasHookValue('text:linkedLayer')) {
    runCanvasHooks('text:rebuildLinkedLayer');
  } else if (surface) {
    surfaceCss(surface, key, value);
    if (key === 'fontSize') removeDescendantProperty(surface, 'font-size', { spare: hasStyleReference });
    if (key === 'lineHeight') removeDescendantProperty(surface, 'line-height', { spare: (el) => el.hasAttribute(PARAGRAPH_STYLE_ATTR) });
    if (key === 'fontFamily') {
      removeDescendantProperty(surface, 'font-family', { spare: hasStyleReference });
      for (const font of surface.querySelectorAll('font[face]')) font.removeAttribute('face');
    }
    syncInlineRichTextObject({ allowTextChange: false });
  } else {
    stripStoryInlineStyle(object, key);
  }
  setDirty(true);
  return true;
}

// A new base size, line height or family shows on the whole story: the story's HTML (held by the
// first frame of a linked chain) loses that property from its inline formatting.
export function stripStoryInlineStyle(object, key) {
  if (!STRIPPERS[key] || !isPlainObject(object)) return false;
  const root = canvasHookValue('text:storyRoot', object) || object;
  root.content = record(root.content);
  if (typeof root.content.html !== 'string') return false;
  const html = STRIPPERS[key](root.content.html);
  if (html === root.content.html) return false;
  root.content.html = html;
  return true;
}

export function applyInlineFontSize(size) {
  const value = Number(size);
  if (!Number.isFinite(value)) return false;
  if (inlineTextHasRangeSelection()) return applyInlineStyleToSavedSelection('fontSize', `${value}px`);
  return setInlineBaseTextStyle(editedTextObject(), 'fontSize', value);
}

export function applyInlineFontColor(value) {
  if (inlineTextHasRangeSelection()) return applyInlineStyleToSavedSelection('color', String(value));
  return setInlineBaseTextStyle(editedTextObject(), 'color', String(value));
}

export function applyInlineFontFamily(value) {
  const name = normalizeFontFamilyName(String(value ?? '')) || 'Inter';
  if (inlineTextHasRangeSelection()) return applyInlineStyleToSavedSelection('fontFamily', cssFontFamilyValue(name));
  return setInlineBaseTextStyle(editedTextObject(), 'fontFamily', name);
}

const JUSTIFY = { justifyLeft: 'left', justifyCenter: 'center', justifyRight: 'right', justifyFull: 'justify' };

// One of the web view's editing commands on the restored selection.
// Remove link at a caret (the web view's own command needs the link's characters selected): the
// link around the caret gives way to its text; answers whether there was one.
function unlinkAtCaret(inner) {
  const range = currentInlineRange(inner);
  const link = range?.collapsed ? closestIn(inner, range.startContainer, 'a') : null;
  if (!link) return false;
  while (link.firstChild) link.parentNode.insertBefore(link.firstChild, link);
  link.remove();
  return true;
}

export function runRichTextCommand(command, value = null) {
  if (!restoreInlineTextSelection()) return false;
  const d = doc();
  const bookmark = state.inlineTextSelectionBookmark ? { ...state.inlineTextSelectionBookmark } : null;
  if (command === 'unlink' && unlinkAtCaret(activeInlineTextElement())) {
    state.inlineTextSelectionBookmark = bookmark;
    restoreInlineTextSelection();
  } else {
    try { d.execCommand(command, false, value); } catch { /* the web view refused the command */ }
  }
  saveInlineTextSelection();
  if (JUSTIFY[command]) runCanvasHooks('text:continuationBlockStyle', 'textAlign', JUSTIFY[command]);
  syncInlineRichTextObject({ allowTextChange: true });
  if (JUSTIFY[command]) {
    runCanvasHooks('text:continuationBlockStyle', 'textAlign', JUSTIFY[command]);
    runCanvasHooks('text:reflow');
  }
  saveInlineTextSelection();
  return true;
}

// ----- lists -----

function closestIn(inner, node, selector) {
  const element = node && (node.nodeType === 1 ? node : node.parentElement);
  const found = element && element.closest ? element.closest(selector) : null;
  return found && inner.contains(found) && found !== inner ? found : null;
}

// Whether the web view's editing command is on at the caret (it also counts a format chosen for the
// next typed characters).
export function editingCommandOn(name) {
  try {
    return Boolean(doc()?.queryCommandState?.(name));
  } catch {
    return false;
  }
}

export function inlineTextSelectionInList() {
  const inner = activeInlineTextElement();
  const range = currentInlineRange(inner);
  if (!inner || !range) return false;
  if (closestIn(inner, range.startContainer, 'li') || closestIn(inner, range.endContainer, 'li')) return true;
  if (range.collapsed) return false;
  return [...inner.querySelectorAll('li')].some((li) => range.intersectsNode(li));
}

// The computed style at the selection start (for list markers).
export function inlineTextSelectionStyle() {
  const inner = activeInlineTextElement();
  const range = currentInlineRange(inner);
  if (!inner || !range) return null;
  let element = range.startContainer;
  if (element.nodeType !== 1) element = element.parentElement;
  if (!element || !inner.contains(element)) element = inner;
  const computed = inner.ownerDocument.defaultView.getComputedStyle(element);
  return {
    fontFamily: computed.fontFamily,
    fontSize: computed.fontSize,
    color: computed.color,
    fontWeight: computed.fontWeight,
    fontStyle: computed.fontStyle,
    textDecoration: computed.textDecorationLine || computed.textDecoration,
    lineHeight: computed.lineHeight,
  };
}

function touchedLists(inner, range, tag) {
  const lists = [];
  const add = (list) => { if (list && (!tag || list.tagName === tag) && !lists.includes(list)) lists.push(list); };
  add(closestIn(inner, range.startContainer, 'ul, ol'));
  add(closestIn(inner, range.endContainer, 'ul, ol'));
  if (!range.collapsed) for (const list of inner.querySelectorAll(tag ? tag.toLowerCase() : 'ul, ol')) if (range.intersectsNode(list)) add(list);
  return lists;
}

// Every item of the list becomes a div with the item's attributes (except value); other children
// move out unchanged.
function unwrapList(list) {
  const d = list.ownerDocument;
  const parent = list.parentNode;
  for (const child of [...list.childNodes]) {
    if (child.nodeType === 1 && child.tagName === 'LI') {
      const div = d.createElement('div');
      for (const attribute of [...child.attributes]) if (attribute.name !== 'value') div.setAttribute(attribute.name, attribute.value);
      while (child.firstChild) div.appendChild(child.firstChild);
      if (!div.firstChild) div.appendChild(d.createElement('br'));
      parent.insertBefore(div, list);
    } else {
      parent.insertBefore(child, list);
    }
  }
  list.remove();
}

const LIST_KINDS = { insertOrderedList: 'OL', insertUnorderedList: 'UL' };

// Blocks that hold only phrasing content: the stored HTML is parsed again, where a list inside one
// of them would close it and leave an empty paragraph before and after the list.
const PHRASING_BLOCKS = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6']);
const emptyPiece = (node) => !node.textContent.replace(/[\s\u200b\ufeff]/g, '') && !node.querySelector('img, svg, math, iframe');

// A web view's list command may put the new list inside the paragraph it came from: the list takes
// the paragraph's place (with its attributes, the list's own winning), and text before or after the
// list stays in a paragraph of its own.
function liftListsOutOfParagraphs(inner) {
  for (const list of [...inner.querySelectorAll('ul, ol')]) {
    const block = list.parentElement;
    if (!block || block === inner || !inner.contains(block) || !PHRASING_BLOCKS.has(block.tagName)) continue;
    const before = block.cloneNode(false);
    const after = block.cloneNode(false);
    while (block.firstChild && block.firstChild !== list) before.appendChild(block.firstChild);
    while (list.nextSibling) after.appendChild(list.nextSibling);
    while (before.lastChild?.nodeName === 'BR') before.lastChild.remove();
    for (const attribute of [...block.attributes]) {
      if (attribute.name === 'style') list.setAttribute('style', `${attribute.value};${list.getAttribute('style') || ''}`.replace(/^;+|;+$/g, ''));
      else if (!list.hasAttribute(attribute.name)) list.setAttribute(attribute.name, attribute.value);
    }
    const parent = block.parentNode;
    if (!emptyPiece(before)) parent.insertBefore(before, block);
    parent.insertBefore(list, block);
    if (!emptyPiece(after)) parent.insertBefore(after, block);
    block.remove();
  }
}

export function runRichTextListCommand(command) {
  if (!restoreInlineTextSelection()) return false;
  const inner = activeInlineTextElement();
  if ((command === 'indent' || command === 'outdent') && !inlineTextSelectionInList()) return false;
  const kept = inlineTextSelectionStyle();
  const bookmark = state.inlineTextSelectionBookmark ? { ...state.inlineTextSelectionBookmark } : null;
  const kind = LIST_KINDS[command];
  const range = currentInlineRange(inner);
  if (kind && range) {
    const lists = touchedLists(inner, range, kind);
    if (lists.length) {
      for (const list of lists) unwrapList(list);
      state.inlineTextSelectionBookmark = bookmark;
      syncInlineRichTextObject({ allowTextChange: true });
      runCanvasHooks('text:reflow');
      restoreInlineTextSelection();
      saveInlineTextSelection();
      return true;
    }
  }
  try { doc().execCommand(command, false, null); } catch { /* the web view refused the command */ }
  liftListsOutOfParagraphs(inner);
  state.inlineTextSelectionBookmark = bookmark;
  const after = rangeFromSelectionBookmark(inner, bookmark) || currentInlineRange(inner);
  if (after && kept) {
    for (const list of touchedLists(inner, after, '')) {
      const targets = [list, ...[...list.querySelectorAll('li')].filter((li) => after.collapsed ? li.contains(after.startContainer) || list.contains(after.startContainer) : after.intersectsNode(li))];
      for (const element of targets) {
        for (const [key, value] of Object.entries(kept)) if (value) element.style[key] = value;
      }
    }
  }
  syncInlineRichTextObject({ allowTextChange: true });
  runCanvasHooks('text:reflow');
  restoreInlineTextSelection();
  saveInlineTextSelection();
  return true;
}

// ----- removing formatting -----

const PARAGRAPH_CSS = PARAGRAPH_STYLE_KEYS.map((key) => TEXT_STYLE_CSS[key]).filter(Boolean);

function climbOut(inner, piece) {
  let current = piece;
  for (let guard = 0; guard < 64; guard += 1) {
    const parent = current.parentNode;
    if (!parent || parent === inner || (parent.nodeType === 1 && CLIMB_STOP.has(parent.tagName))) return;
    const before = parent.cloneNode(false);
    const after = parent.cloneNode(false);
    while (parent.firstChild && parent.firstChild !== current) before.appendChild(parent.firstChild);
    while (current.nextSibling) after.appendChild(current.nextSibling);
    const grand = parent.parentNode;
    if (before.firstChild) grand.insertBefore(before, parent);
    if (after.firstChild) grand.insertBefore(after, parent.nextSibling);
    if (parent.tagName === 'A') {
      parent.removeAttribute('style');
      parent.removeAttribute(CHARACTER_STYLE_ATTR);
      current = parent;
    } else {
      grand.insertBefore(current, parent);
      parent.remove();
    }
  }
}

function textBounds(inner, element) {
  const range = inner.ownerDocument.createRange();
  range.selectNodeContents(element);
  const bookmark = selectionBookmarkFromRange(inner, range);
  const text = element.textContent || '';
  const first = text.search(/\S/);
  if (first < 0) return null;
  const last = text.length - (text.length - text.trimEnd().length);
  return { start: bookmark.start + first, end: bookmark.start + last };
}

export function clearInlineTextFormatting() {
  if (!inlineTextHasRangeSelection()) return false;
  if (state.inlineTextStoryGlobalBookmark && canvasHookValue('text:clearLinkedRange') === true) {
    updateInlineTextFormatUi();
    return true;
  }
  const inner = activeInlineTextElement();
  const bookmark = state.inlineTextSelectionBookmark ? { ...state.inlineTextSelectionBookmark } : null;
  if (!inner || !validBookmark(bookmark)) return false;
  stampEditBase();
  const entries = overlappingTextNodes(inner, bookmark.start, bookmark.end);
  const pieces = [];
  for (let i = entries.length - 1; i >= 0; i -= 1) {
    if (entries[i].localEnd <= entries[i].localStart) continue;
    pieces.unshift(isolate(entries[i]));
  }
  for (const piece of pieces) if (piece.data.length) climbOut(inner, piece);
  const blocks = [...inner.querySelectorAll('p, li, div')].filter((el) => el.tagName !== 'DIV' || !el.querySelector('p, li, div'));
  for (const block of blocks) {
    const bounds = textBounds(inner, block);
    if (!bounds || bounds.start < bookmark.start || bounds.end > bookmark.end) continue;
    block.removeAttribute(PARAGRAPH_STYLE_ATTR);
    for (const property of PARAGRAPH_CSS) block.style.removeProperty(property);
    if (!(block.getAttribute('style') || '').trim()) block.removeAttribute('style');
  }
  inner.normalize();
  state.inlineTextSelectionBookmark = bookmark;
  syncInlineRichTextObject({ allowTextChange: false });
  restoreInlineTextSelection();
  saveInlineTextSelection();
  commitInlineTextMutation('removeFormat', { inlineText: inlineHistoryRecord() });
  updateInlineTextFormatUi();
  return true;
}
