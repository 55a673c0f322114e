// The text selection of the frame being edited: character-offset bookmarks that survive re-renders
// of the canvas, saving and restoring the selection while the focus is in a toolbar, the saved
// highlight, the caret at a point and the paragraph selection of a triple click. Works in WebKit and
// Chromium alike: every web-view facility used here has a fallback (caret from point, custom
// highlights).
import { runCanvasHooks, canvasHookValue } from '../canvas/hooks.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { editorGlobal } from '../host.js';
import { els, state } from '../state.js';
import { scheduleInlineTextFormatUi } from './ui.js';

export const HIGHLIGHT_NAME = 'veska-rich-selection';

const doc = () => els.canvas?.ownerDocument || editorGlobal().document || null;

// The editable surface: the linked-story edit layer, else the path proxy, else the frame's own
// editing element.
export function activeInlineTextElement() {
  if (!state.inlineTextEditId) return null;
  const layer = canvasHookValue('text:linkedLayer');
  if (layer) return layer;
  const node = canvasObjectNode(state.inlineTextEditId, state.activeScope || 'slide', els.canvas || doc());
  if (!node) return null;
  return node.querySelector('.dtp-text-path-edit-proxy.inline-text-editing') || node.querySelector('.inline-text-editing');
}

export function textNodesOf(inner) {
  const out = [];
  if (!inner) return out;
  const d = inner.ownerDocument;
  const walker = d.createTreeWalker(inner, 4 /* NodeFilter.SHOW_TEXT */);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) out.push(node);
  return out;
}

// {start, end, collapsed}: characters before the selection start and after it, to its end.
export function selectionBookmarkFromRange(inner, range) {
  if (!inner || !range) return null;
  try {
    const before = inner.ownerDocument.createRange();
    before.selectNodeContents(inner);
    before.setEnd(range.startContainer, range.startOffset);
    const start = before.toString().length;
    const length = range.toString().length;
    return { start, end: start + length, collapsed: Boolean(range.collapsed) || length === 0 };
  } catch {
    return null;
  }
}

// The text node and offset of a character offset (past the end: the end of the last text node;
// without text: the surface at its child count).
export function textPositionForOffset(inner, offset) {
  const nodes = textNodesOf(inner);
  const target = Math.max(0, Math.round(Number(offset) || 0));
  let total = 0;
  for (const node of nodes) {
    const end = total + node.data.length;
    if (end >= target) return { node, offset: Math.min(node.data.length, Math.max(0, target - total)) };
    total = end;
  }
  if (nodes.length) {
    const last = nodes[nodes.length - 1];
    return { node: last, offset: last.data.length };
  }
  return { node: inner, offset: inner ? inner.childNodes.length : 0 };
}

export function rangeFromSelectionBookmark(inner, bookmark) {
  if (!inner || !bookmark) return null;
  try {
    const start = textPositionForOffset(inner, Math.max(0, Number(bookmark.start) || 0));
    const endOffset = Number.isFinite(Number(bookmark.end)) ? Number(bookmark.end) : Number(bookmark.start) || 0;
    const end = textPositionForOffset(inner, Math.max(Number(bookmark.start) || 0, endOffset));
    const range = inner.ownerDocument.createRange();
    range.setStart(start.node, start.offset);
    range.setEnd(end.node, end.offset);
    return range;
  } catch {
    return null;
  }
}

function liveRange(inner) {
  const d = inner?.ownerDocument;
  const selection = d?.getSelection ? d.getSelection() : null;
  if (!selection || !selection.rangeCount) return null;
  const range = selection.getRangeAt(0);
  if (!inner.contains(range.startContainer) || !inner.contains(range.endContainer)) return null;
  return range;
}

// ----- saved highlight -----

function highlightRegistry() {
  const css = editorGlobal().CSS;
  return css && css.highlights && typeof editorGlobal().Highlight === 'function' ? css.highlights : null;
}

export function clearInlineTextSavedHighlight() {
  try { highlightRegistry()?.delete(HIGHLIGHT_NAME); } catch { /* no custom highlights */ }
}

export function showInlineTextSavedHighlight() {
  const registry = highlightRegistry();
  if (!registry) return;
  try {
    const inner = activeInlineTextElement();
    const bookmark = state.inlineTextSelectionBookmark;
    if (!inner || !bookmark || bookmark.collapsed || bookmark.end <= bookmark.start) {
      registry.delete(HIGHLIGHT_NAME);
      return;
    }
    const range = rangeFromSelectionBookmark(inner, bookmark);
    if (!range) return;
    const HighlightType = editorGlobal().Highlight;
    registry.set(HIGHLIGHT_NAME, new HighlightType(range));
  } catch { /* the highlight is a convenience */ }
}

// ----- save and restore -----

export function saveInlineTextSelection() {
  if ((state.inlineTextSelectionCaptureSuspended || 0) > 0) return false;
  const inner = activeInlineTextElement();
  const range = liveRange(inner);
  if (!range) return false;
  state.inlineTextSelectionRange = range.cloneRange();
  state.inlineTextSelectionBookmark = selectionBookmarkFromRange(inner, range);
  runCanvasHooks('text:selectionSaved', inner, range);
  showInlineTextSavedHighlight();
  if (inner.classList.contains('dtp-text-path-edit-proxy')) runCanvasHooks('textPath:refresh', state.inlineTextEditId);
  return true;
}

function focusWithoutScroll(element) {
  try { element.focus({ preventScroll: true }); } catch { element.focus?.(); }
}

function caretAtEnd(inner) {
  const range = inner.ownerDocument.createRange();
  const end = textPositionForOffset(inner, Number.MAX_SAFE_INTEGER);
  range.setStart(end.node, end.offset);
  range.collapse(true);
  return range;
}

function selectRange(inner, range) {
  const selection = inner.ownerDocument.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
}

export function restoreInlineTextSelection({ focus = true } = {}) {
  const inner = activeInlineTextElement();
  if (!inner) return false;
  state.inlineTextSelectionCaptureSuspended = (state.inlineTextSelectionCaptureSuspended || 0) + 1;
  try {
    if (focus) focusWithoutScroll(inner);
    let range = canvasHookValue('text:storyRange', inner) || null;
    if (!range && state.inlineTextSelectionBookmark) range = rangeFromSelectionBookmark(inner, state.inlineTextSelectionBookmark);
    const saved = state.inlineTextSelectionRange;
    if (!range && saved && inner.contains(saved.startContainer) && inner.contains(saved.endContainer)) range = saved.cloneRange();
    if (!range) range = caretAtEnd(inner);
    try { selectRange(inner, range); } catch { selectRange(inner, caretAtEnd(inner)); }
    state.inlineTextSelectionRange = range.cloneRange();
    state.inlineTextSelectionBookmark = selectionBookmarkFromRange(inner, range);
  } catch { /* the selection stays as the web view has it */ } finally {
    clearInlineTextSavedHighlight();
    if (inner.classList.contains('dtp-text-path-edit-proxy')) runCanvasHooks('textPath:refresh', state.inlineTextEditId);
    state.inlineTextSelectionCaptureSuspended = Math.max(0, (state.inlineTextSelectionCaptureSuspended || 0) - 1);
  }
  return true;
}

export function inlineTextHasRangeSelection() {
  const inner = activeInlineTextElement();
  const range = liveRange(inner);
  if (range) return !range.collapsed && range.toString().length > 0;
  const bookmark = state.inlineTextSelectionBookmark;
  return Boolean(bookmark && !bookmark.collapsed && bookmark.end > bookmark.start);
}

// The range of the live selection inside the surface, else of the saved bookmark.
export function currentInlineRange(inner = activeInlineTextElement()) {
  if (!inner) return null;
  return liveRange(inner) || rangeFromSelectionBookmark(inner, state.inlineTextSelectionBookmark);
}

// A caret range at a client point (caretRangeFromPoint, else caretPositionFromPoint); null outside
// the surface or where the web view has neither.
export function caretRangeAtPoint(inner, x, y) {
  const d = inner?.ownerDocument;
  if (!d) return null;
  let range = null;
  try {
    if (typeof d.caretRangeFromPoint === 'function') {
      range = d.caretRangeFromPoint(x, y);
    } else if (typeof d.caretPositionFromPoint === 'function') {
      const position = d.caretPositionFromPoint(x, y);
      if (position && position.offsetNode) {
        range = d.createRange();
        range.setStart(position.offsetNode, position.offset);
        range.collapse(true);
      }
    }
  } catch {
    range = null;
  }
  if (!range || !inner.contains(range.startContainer)) return null;
  return range;
}

const BLOCK_SELECTOR = '[data-veska-flow-paragraph-key], p, li, div';

// Selects the whole paragraph of the selection start after a triple click.
export function normalizeTripleClickParagraphSelection(inner) {
  try {
    const range = liveRange(inner);
    if (!range) return false;
    let start = range.startContainer;
    if (start.nodeType !== 1) start = start.parentElement;
    const block = start?.closest ? start.closest(BLOCK_SELECTOR) : null;
    if (!block || block === inner || !inner.contains(block)) return false;
    let blocks = [block];
    const key = block.getAttribute('data-veska-flow-paragraph-key');
    if (key) blocks = [...inner.querySelectorAll('[data-veska-flow-paragraph-key]')].filter((b) => b.getAttribute('data-veska-flow-paragraph-key') === key);
    const next = inner.ownerDocument.createRange();
    next.setStart(blocks[0], 0);
    next.setEnd(blocks[blocks.length - 1], blocks[blocks.length - 1].childNodes.length);
    selectRange(inner, next);
    state.inlineTextSelectionRange = next.cloneRange();
    state.inlineTextSelectionBookmark = selectionBookmarkFromRange(inner, next);
    runCanvasHooks('text:selectionSaved', inner, next);
    showInlineTextSavedHighlight();
    scheduleInlineTextFormatUi();
    return true;
  } catch {
    return false;
  }
}

// Replaces the selection's first range with plain text and puts the caret after it.
export function replaceSelectionWithText(doc, selection, text) {
  const range = selection.getRangeAt(0);
  range.deleteContents();
  const node = doc.createTextNode(text);
  range.insertNode(node);
  range.setStartAfter(node);
  range.collapse(true);
  selection.removeAllRanges();
  selection.addRange(range);
}
