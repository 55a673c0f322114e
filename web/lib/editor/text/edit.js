// In-place editing of a text frame: the frame's element becomes editable, every change is written
// into the document at once (the frame's content, or its segment of a linked story), typing makes
// coalesced undo steps, a plain frame grows with its text, and the edit ends with Escape, another
// edit or a selection elsewhere.
//
// Linked stories hand over through canvas hooks of their own section:
//   text:linkedLayer   provider: the linked-story edit layer, when one is shown
//   text:storyContext  provider (object): {rootId, start, end, segmentStart, segmentEnd, frameIds}
//   text:refreshLayout ()  refresh the linked-text layout before an edit
//   text:syncLinked    provider ({allowTextChange}): true when the linked layer was synchronised
// A frame on a path hands over through the hooks of text on a path:
//   textPath:refresh      (objectId) redraw the path drawing (or its caret) after the proxy changed
//   textPath:caretOffset  provider (surface, x, y): the proxy offset under a client point
import { richTextPlainText, normalizeEditableRichHtml, sanitizeRichTextTree } from '../../richtext/sanitize.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';
import { treeToFragment } from '../canvas/dom.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { isPresentationProtected } from '../canvas/pipeline.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { syncBlendSelectionOverlayLive } from '../canvas/selection.js';
import { formatMeasurement } from '../canvas/units.js';
import { setDirty } from '../dirty.js';
import {
  commitHistory, commitInlineTextMutation, setHistoryRestoreHooks, stampInlineHistoryBase,
} from '../history.js';
import { keepKeyboardOnCanvas } from '../overlays.js';
import { notePresentationPaste } from '../project-flows.js';
import { renderAll, renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import { activeObjects, objectInScope, setSelection } from '../interaction/selection.js';
import { finishImageCropEdit } from '../interaction/crop.js';
import { normalizedPasteRichHtml } from './model.js';
import {
  activeInlineTextElement, caretRangeAtPoint, clearInlineTextSavedHighlight, normalizeTripleClickParagraphSelection,
  rangeFromSelectionBookmark, replaceSelectionWithText, restoreInlineTextSelection, saveInlineTextSelection, textPositionForOffset,
} from './selection.js';
import { nextFrame, scheduleInlineTextFormatUi, updateInlineTextFormatUi } from './ui.js';

export const GROW_LIMIT = 30000;
const FLOW_KEYS = ['textPathTargetId', 'flowNextId', 'flowPreviousId', 'flowFromId', 'flowToId'];
const EXCLUSIONS = '.text-wrap-exclusion, [data-veska-dtp-exclusion]';

const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;
const record = (value) => (isPlainObject(value) ? value : {});

export const editedTextObject = () => (state.inlineTextEditId ? objectInScope(state.inlineTextEditId) : null);

// The edit's record in the undo history: the frame and its selection.
export function inlineHistoryRecord() {
  if (!state.inlineTextEditId) return null;
  const bookmark = state.inlineTextSelectionBookmark;
  return { objectId: state.inlineTextEditId, bookmark: bookmark ? { ...bookmark } : null };
}

export function stampEditBase() {
  const recordNow = inlineHistoryRecord();
  if (recordNow) stampInlineHistoryBase(recordNow);
}

// ----- synchronising -----

function flowFlow() {
  return globalThis.VeskaDtpTextFlow || null;
}

export function syncInlineRichTextObject({ allowTextChange = false } = {}) {
  if (canvasHookValue('text:syncLinked', { allowTextChange }) === true) return true;
  const surface = activeInlineTextElement();
  const object = editedTextObject();
  if (!surface || !object) return false;
  const clone = surface.cloneNode(true);
  for (const node of clone.querySelectorAll(EXCLUSIONS)) node.remove();
  const html = normalizeEditableRichHtml(clone.innerHTML);
  const text = richTextPlainText(html);
  const context = state.inlineTextStoryContext;
  const flow = flowFlow();
  let changed = false;
  if (context && Number.isFinite(Number(context.start)) && context.rootId && flow && typeof flow.replaceHtmlRange === 'function') {
    const root = objectInScope(context.rootId) || object;
    root.content = record(root.content);
    const story = flow.replaceHtmlRange(String(root.content.html || ''), Number(context.start), Number(context.end), html);
    const storyHtml = normalizeEditableRichHtml(String(story ?? ''));
    changed = storyHtml !== root.content.html;
    root.content.html = storyHtml;
    root.content.text = richTextPlainText(storyHtml);
    context.end = Number(context.start) + text.length;
  } else {
    object.content = record(object.content);
    changed = object.content.html !== html || object.content.text !== text;
    object.content.html = html;
    object.content.text = text;
  }
  if (changed && !state.dirty) setDirty(true);
  if (surface.classList.contains('dtp-text-path-edit-proxy')) runCanvasHooks('textPath:refresh', object.id);
  return changed;
}

// A plain frame edited on its own surface grows with its text (never shrinks here).
export function growPlainTextFrame(object, surface = activeInlineTextElement()) {
  if (!object || object.type !== 'text' || !surface) return false;
  if (surface.classList.contains('dtp-text-path-edit-proxy') || canvasHookValue('text:linkedLayer')) return false;
  const content = record(object.content);
  if (FLOW_KEYS.some((key) => content[key])) return false;
  const overflow = Math.ceil(num(surface.scrollHeight) - num(surface.clientHeight));
  if (overflow <= 1) return false;
  const height = Math.min(GROW_LIMIT, Math.max(10, num(object.height, 10)) + overflow + 4);
  if (height <= num(object.height)) return false;
  object.height = height;
  const node = canvasObjectNode(object.id, state.activeScope || 'slide', els.canvas);
  if (node) node.style.height = `${height}px`;
  syncBlendSelectionOverlayLive(object, els.canvas);
  if (state.selectedObjectId === object.id && els.objectHeightInput) {
    els.objectHeightInput.value = formatMeasurement(Math.max(1, height));
  }
  if (!state.dirty) setDirty(true);
  return true;
}

// ----- the editable surface -----

function onBeforeInput() {
  saveInlineTextSelection();
  stampEditBase();
}

function onInput(event) {
  const object = editedTextObject();
  syncInlineRichTextObject({ allowTextChange: true });
  growPlainTextFrame(object);
  saveInlineTextSelection();
  commitInlineTextMutation(event?.inputType || 'edit', { inlineText: inlineHistoryRecord() });
  scheduleInlineTextFormatUi();
}

function placeCaretAtEnd(surface) {
  const d = surface.ownerDocument;
  const end = textPositionForOffset(surface, Number.MAX_SAFE_INTEGER);
  const range = d.createRange();
  range.setStart(end.node, end.offset);
  range.collapse(true);
  const selection = d.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
}

function onPaste(event) {
  const surface = event.currentTarget;
  const object = editedTextObject();
  if (!surface || !object) return;
  event.preventDefault();
  const data = event.clipboardData;
  const html = data ? data.getData('text/html') : '';
  const text = data ? data.getData('text/plain') : '';
  const result = normalizedPasteRichHtml(html, text);
  const before = surface.innerHTML;
  const d = surface.ownerDocument;
  stampEditBase();
  if (!surface.textContent) {
    surface.replaceChildren(treeToFragment(d, sanitizeRichTextTree(result)));
    placeCaretAtEnd(surface);
    syncInlineRichTextObject({ allowTextChange: true });
    growPlainTextFrame(object, surface);
    saveInlineTextSelection();
    commitInlineTextMutation('insertFromPaste', { inlineText: inlineHistoryRecord() });
  } else {
    let done = false;
    try { done = d.execCommand('insertHTML', false, result); } catch { done = false; }
    if (!done) {
      try { d.execCommand('insertText', false, text); } catch { /* nothing pasted */ }
    }
  }
  if (surface.innerHTML !== before && !isPresentationProtected() && text) notePresentationPaste(text, object.id);
}

function onMouseUp(event) {
  const surface = event.currentTarget;
  if (event.detail >= 3) {
    nextFrame(() => {
      if (!normalizeTripleClickParagraphSelection(surface)) saveInlineTextSelection();
    });
  } else {
    saveInlineTextSelection();
  }
}

function onKeyUpOrFocus() {
  saveInlineTextSelection();
  const surface = activeInlineTextElement();
  if (surface && surface.classList.contains('dtp-text-path-edit-proxy')) runCanvasHooks('textPath:refresh', state.inlineTextEditId);
}

// The symbol picker inserts into the text that had the focus last: this surface now, not a field
// of the panel focused before.
function onSurfaceFocus() {
  state.lastSymbolTextTarget = null;
  onKeyUpOrFocus();
}

function onKeyDown(event) {
  if (event.key !== 'Escape') return;
  event.preventDefault();
  event.stopPropagation();
  finishInlineTextEdit(true);
  keepKeyboardOnCanvas();
}

// Makes the element of the frame being edited its editable surface (hook object:element).
export function attachInlineTextSurface(node, inner, object, ctx = {}) {
  if (!object || object.type !== 'text' || object.id !== state.inlineTextEditId) return;
  if (ctx.thumbnail || ctx.scope === 'thumbnail' || (ctx.scope && ctx.scope !== (state.activeScope || 'slide'))) return;
  const surface = inner.querySelector('.dtp-text-path-edit-proxy') || inner;
  surface.contentEditable = 'true';
  surface.spellcheck = true;
  surface.classList.add('inline-text-editing');
  node.classList.add('inline-text-edit-frame');
  surface.addEventListener('beforeinput', onBeforeInput);
  surface.addEventListener('input', onInput);
  surface.addEventListener('paste', onPaste);
  surface.addEventListener('mouseup', onMouseUp);
  surface.addEventListener('keyup', onKeyUpOrFocus);
  surface.addEventListener('focus', onSurfaceFocus);
  surface.addEventListener('keydown', onKeyDown);
}

// A symbol of the symbol picker at the saved selection of the surface being edited, as an undo
// step of its own.
export function insertSymbolAtInlineSelection(symbol) {
  const text = String(symbol ?? '');
  const surface = activeInlineTextElement();
  const object = editedTextObject();
  if (!text || !surface || !object) return false;
  restoreInlineTextSelection();
  const d = surface.ownerDocument;
  let selection = d.getSelection();
  if (!selection || !selection.rangeCount || !surface.contains(selection.anchorNode)) {
    placeCaretAtEnd(surface);
    selection = d.getSelection();
  }
  stampEditBase();
  replaceSelectionWithText(d, selection, text);
  syncInlineRichTextObject({ allowTextChange: true });
  growPlainTextFrame(object, surface);
  saveInlineTextSelection();
  commitHistory('', { inlineText: inlineHistoryRecord() });
  updateInlineTextFormatUi();
  return true;
}

// ----- beginning and finishing -----

function focusSurface(surface) {
  try { surface.focus({ preventScroll: true }); } catch { surface.focus?.(); }
}

function placeCaret(object, clickPoint) {
  const surface = activeInlineTextElement();
  if (!surface) return;
  focusSurface(surface);
  const d = surface.ownerDocument;
  let range = null;
  if (clickPoint) {
    const pathLib = globalThis.VeskaDtpTextPath;
    if (surface.classList.contains('dtp-text-path-edit-proxy') && pathLib && typeof pathLib.caretOffsetFromClientPoint === 'function') {
      try {
        const length = surface.textContent.length;
        const found = canvasHookValue('textPath:caretOffset', surface, clickPoint.x, clickPoint.y)
          ?? pathLib.caretOffsetFromClientPoint(surface.parentElement, clickPoint.x, clickPoint.y);
        const offset = Math.min(length, Math.max(0, Number(found) || 0));
        range = rangeFromSelectionBookmark(surface, { start: offset, end: offset, collapsed: true });
      } catch {
        range = null;
      }
    } else {
      range = caretRangeAtPoint(surface, clickPoint.x, clickPoint.y);
    }
  }
  try {
    const selection = d.getSelection();
    selection.removeAllRanges();
    if (range) selection.addRange(range);
    else placeCaretAtEnd(surface);
  } catch {
    placeCaretAtEnd(surface);
  }
  saveInlineTextSelection();
  if (surface.classList.contains('dtp-text-path-edit-proxy')) runCanvasHooks('textPath:refresh', object.id);
  updateInlineTextFormatUi();
}

export function beginInlineTextEdit(objectId, clickPoint = null, { bookmark = null } = {}) {
  const objects = activeObjects();
  const object = objectInScope(objectId, objects);
  if (!object || object.type !== 'text' || object.locked) return false;
  if (state.imageCropEditId) finishImageCropEdit(true);
  if (state.inlineTextEditId && state.inlineTextEditId !== object.id) finishInlineTextEdit(true, false);
  if (state.inlineTextEditId === object.id) {
    const surface = activeInlineTextElement();
    if (surface) focusSurface(surface);
    return true;
  }
  clearInlineTextSavedHighlight();
  runCanvasHooks('text:refreshLayout');
  const context = canvasHookValue('text:storyContext', object);
  state.inlineTextStoryContext = isPlainObject(context) ? { ...context, frameIds: Array.isArray(context.frameIds) ? context.frameIds : [object.id] } : null;
  state.inlineTextStoryGlobalBookmark = null;
  state.inlineTextSelectionBookmark = null;
  state.inlineTextSelectionRange = null;
  state.inlineTextEditId = object.id;
  setSelection([object.id], object.id);
  renderCanvas();
  // The surface takes the focus and the caret at once, so keys typed right after the press land in
  // the text, however long the rest of this render takes the page.
  const place = () => {
    if (bookmark) {
      state.inlineTextSelectionBookmark = { ...bookmark };
      restoreInlineTextSelection();
      saveInlineTextSelection();
      updateInlineTextFormatUi();
    } else {
      placeCaret(object, clickPoint);
    }
  };
  const surface = activeInlineTextElement();
  if (surface) place();
  runCanvasHooks('renderAll:panels');
  nextFrame(() => {
    if (state.inlineTextEditId !== object.id) return;
    const now = activeInlineTextElement();
    if (!surface || now !== surface) place();
    else if (now.ownerDocument.activeElement !== now) focusSurface(now);
  });
  return true;
}

export function finishInlineTextEdit(commit = true, rerender = true) {
  const id = state.inlineTextEditId;
  if (!id) return false;
  const surface = activeInlineTextElement();
  const object = editedTextObject();
  if (!canvasHookValue('text:linkedLayer')) {
    syncInlineRichTextObject({ allowTextChange: true });
    growPlainTextFrame(object, surface);
  }
  if (surface) {
    surface.contentEditable = 'false';
    surface.classList.remove('inline-text-editing');
    try { surface.blur(); } catch { /* not focused */ }
  }
  if (state.inlineTextStoryReflowFrame) {
    try { globalThis.clearTimeout(state.inlineTextStoryReflowFrame); } catch { /* gone */ }
    state.inlineTextStoryReflowFrame = 0;
  }
  state.inlineTextStoryCanonicalEditPending = false;
  clearInlineTextSavedHighlight();
  state.inlineTextEditId = '';
  state.inlineTextStoryContext = null;
  state.inlineTextStoryGlobalBookmark = null;
  state.inlineTextSelectionRange = null;
  state.inlineTextSelectionBookmark = null;
  const d = els.canvas?.ownerDocument;
  for (const toolbar of d?.querySelectorAll?.('.inline-text-toolbar') || []) toolbar.remove();
  runCanvasHooks('text:editFinished', id);
  if (commit) commitHistory('');
  if (rerender) renderAll();
  return true;
}

// Undo and redo end an open edit first and reopen the edit of an inline step afterwards.
export function installInlineHistoryHooks() {
  setHistoryRestoreHooks({
    beforeRestore: () => {
      const id = state.inlineTextEditId;
      if (id) finishInlineTextEdit(false, false);
      return id ? { objectId: id } : null;
    },
    afterRestore: (context, meta) => {
      const inline = meta && isPlainObject(meta.inlineText) ? meta.inlineText : null;
      if (inline && inline.objectId && objectInScope(inline.objectId)) {
        beginInlineTextEdit(inline.objectId, null, { bookmark: inline.bookmark || null });
      }
    },
  });
}
