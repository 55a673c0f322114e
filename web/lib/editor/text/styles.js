// Named paragraph and character styles on text frames: applying one to the selection (or the whole
// story when the frame is not being edited), and reading which style applies for the style selects.
import { isPlainObject } from '../../model/util.js';
import { CHARACTER_STYLE_ATTR, PARAGRAPH_STYLE_ATTR } from '../../model/text-styles.js';
import { getAttribute } from '../../richtext/html.js';
import { richTextPlainText, sanitizeRichTextTree } from '../../richtext/sanitize.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { setDirty } from '../dirty.js';
import { commitInlineFormatMutation, commitHistory } from '../history.js';
import { renderAll, renderCanvas } from '../render.js';
import { showToast } from '../toast.js';
import { state } from '../state.js';
import { itx } from '../interaction/texts.js';
import { activeObjects, objectInScope, selectedObjects } from '../interaction/selection.js';
import { editedTextObject, inlineHistoryRecord, stampEditBase } from './edit.js';
import {
  applyCharacterStyleRangeToHtml, applyParagraphStyleRangeToHtml, indexTextNodes, textRangeNodes,
} from './model.js';
import {
  activeInlineTextElement, currentInlineRange, restoreInlineTextSelection, saveInlineTextSelection,
} from './selection.js';
import { nextFrame, updateInlineTextFormatUi } from './ui.js';

const record = (value) => (isPlainObject(value) ? value : {});

// The first frame of a chain of linked frames (the frame itself outside any chain).
function rootFrame(object) {
  const flow = globalThis.VeskaDtpTextFlow;
  if (flow && typeof flow.rootEntry === 'function' && state.project) {
    try {
      const entry = flow.rootEntry(state.project, object);
      const root = entry && (entry.object || entry);
      if (root && root.id) return objectInScope(root.id) || root;
    } catch { /* the frame itself */ }
  }
  return object;
}

// The object whose HTML a style change rewrites, with the range: the edited selection, else the
// whole story.
export function canonicalTextRange(object) {
  if (!object) return null;
  const story = state.inlineTextStoryGlobalBookmark;
  if (state.inlineTextEditId && story && story.rootId) {
    const root = objectInScope(story.rootId) || rootFrame(object);
    return { object: root, start: story.start, end: story.end, editing: true };
  }
  if (state.inlineTextEditId === object.id) {
    const bookmark = state.inlineTextSelectionBookmark || { start: 0, end: 0 };
    return { object, start: bookmark.start, end: bookmark.end, editing: true };
  }
  const root = rootFrame(object);
  const text = richTextPlainText(String(record(root.content).html ?? ''));
  return { object: root, start: 0, end: text.length, editing: false };
}

// kind paragraph or character; styleId '' is None. Answers whether the text changed.
export function applyNamedTextStyle(kind, styleId) {
  const selected = selectedObjects(activeObjects());
  if (selected.length !== 1 || selected[0].type !== 'text') return false;
  const object = selected[0];
  const editing = state.inlineTextEditId === object.id;
  if (editing && !state.inlineTextSelectionBookmark) {
    saveInlineTextSelection();
    stampEditBase();
  } else if (editing) {
    stampEditBase();
  }
  const range = canonicalTextRange(object);
  if (!range) return false;
  const id = typeof styleId === 'string' ? styleId : '';
  if (kind === 'character' && (!range.editing || range.end <= range.start)) {
    showToast(itx('selectTextForCharacterStyle'), 'error');
    runCanvasHooks('renderAll:panels');
    return false;
  }
  const target = range.object;
  target.content = record(target.content);
  const html = String(target.content.html ?? '');
  const next = kind === 'character'
    ? applyCharacterStyleRangeToHtml(html, range.start, range.end, id, state.project)
    : applyParagraphStyleRangeToHtml(html, range.start, range.end, id, state.project);
  if (next === html) return false;
  target.content.html = next;
  target.content.text = richTextPlainText(next);
  setDirty(true);
  if (range.editing) commitInlineFormatMutation(`named-${kind}`, false, { inlineText: inlineHistoryRecord() });
  else commitHistory('');
  runCanvasHooks('text:refreshLayout');
  if (range.editing && canvasHookValue('text:linkedLayer')) {
    runCanvasHooks('text:rebuildLinkedLayer');
  } else if (range.editing) {
    renderCanvas();
    nextFrame(() => {
      restoreInlineTextSelection();
      updateInlineTextFormatUi();
    });
  } else {
    renderAll();
  }
  return true;
}

// ----- which style applies -----

const LIVE_BLOCK = 'p, li, [data-veska-flow-paragraph-key]';

function liveBlock(inner, node) {
  let element = node && (node.nodeType === 1 ? node : node.parentElement);
  while (element && element !== inner) {
    if (element.matches(LIVE_BLOCK)) return element;
    if (element.tagName === 'DIV' && !element.classList.contains('dtp-linked-story-layer') && !element.hasAttribute('data-veska-story-frame')) return element;
    element = element.parentElement;
  }
  return null;
}

function commonId(elements, attr) {
  if (!elements.length) return null;
  const ids = new Set(elements.map((element) => element.getAttribute(attr) || ''));
  return ids.size === 1 ? [...ids][0] : '';
}

// The paragraph style of the live selection's blocks: the common id, '' when they differ or carry
// none, null without a range or block.
export function liveAppliedParagraphStyleId() {
  const inner = activeInlineTextElement();
  const range = currentInlineRange(inner);
  if (!inner || !range) return null;
  const blocks = [];
  const add = (block) => { if (block && !blocks.includes(block)) blocks.push(block); };
  if (range.collapsed) {
    add(liveBlock(inner, range.startContainer));
  } else {
    const walker = inner.ownerDocument.createTreeWalker(inner, 4);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.data.trim() && range.intersectsNode(node)) add(liveBlock(inner, node));
    }
    if (!blocks.length) {
      add(liveBlock(inner, range.startContainer));
      add(liveBlock(inner, range.endContainer));
    }
  }
  return commonId(blocks, PARAGRAPH_STYLE_ATTR);
}

function treeCarrier(entry, attr) {
  for (let i = entry.ancestors.length - 1; i >= 0; i -= 1) {
    if (getAttribute(entry.ancestors[i], attr) !== null) return getAttribute(entry.ancestors[i], attr);
  }
  return '';
}

// kind paragraph or character: the id in use at the selection, '' for none or mixed.
export function currentAppliedTextStyleId(kind, object = editedTextObject() || selectedObjects(activeObjects())[0]) {
  if (!object || object.type !== 'text') return '';
  if (kind !== 'character' && state.inlineTextEditId === object.id) {
    const live = liveAppliedParagraphStyleId();
    if (live !== null) return live;
  }
  const range = canonicalTextRange(object);
  if (!range) return '';
  const root = sanitizeRichTextTree(String(record(range.object.content).html ?? ''));
  const collapsed = range.end <= range.start;
  if (kind === 'character') {
    let entries = textRangeNodes(root, range.start, range.end, { collapsed });
    if (!collapsed) entries = entries.filter((entry) => entry.node.value.slice(entry.localStart, entry.localEnd).trim());
    if (!entries.length) return '';
    const ids = new Set(entries.map((entry) => treeCarrier(entry, CHARACTER_STYLE_ATTR)));
    return ids.size === 1 ? [...ids][0] : '';
  }
  const blocks = textRangeNodes(root, range.start, range.end, { paragraph: true, collapsed });
  if (!blocks.length) return '';
  const ids = new Set(blocks.map((block) => getAttribute(block, PARAGRAPH_STYLE_ATTR) || ''));
  return ids.size === 1 ? [...ids][0] : '';
}

export { indexTextNodes };
