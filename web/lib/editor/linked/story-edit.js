// Editing one story across the linked frames on the canvas: an editable layer with one box per
// frame, each showing the frame's slice. Typing, deleting, line breaks and pastes are written into
// the canonical story (the first frame's HTML) by story offsets, the chain is relaid and the boxes
// refilled, so a selection may cross frame boundaries and survive every relayout. Typed text goes
// into the box at once and the chain is relaid once the keys pause.
import { absolutePosition } from '../../model/scene.js';
import { richTextPlainText, sanitizeRichTextHtml } from '../../richtext/sanitize.js';
import { childrenMatching } from '../canvas/dom.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { setDirty } from '../dirty.js';
import { commitInlineTextMutation, stampInlineHistoryBase } from '../history.js';
import { logWarning } from '../host.js';
import { renderAll } from '../render.js';
import { els, state } from '../state.js';
import { activeObjects, objectInScope } from '../interaction/selection.js';
import { normalizedPasteRichHtml } from '../text/model.js';
import { selectionBookmarkFromRange } from '../text/selection.js';
import {
  record, flowLib, wrapLib, linkedChain, dtpTextInfo, refreshDtpStoryLayout, dtpEffectiveTextStyle,
} from './layout.js';

const num = (v, d) => (Number.isFinite(Number(v)) && v !== '' && v !== null && v !== undefined ? Number(v) : d);
const TOKEN = 'veska-story-offset-token';
const EXCLUSION = '.text-wrap-exclusion, [data-veska-dtp-exclusion]';

export function linkedStoryEditLayer() {
  if (!state.inlineTextEditId) return null;
  const root = els.canvas || globalThis.document;
  return root ? root.querySelector('.dtp-story-edit-layer') : null;
}

const escapeHtml = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// ----- content of a box -----

export function applyLinkedStoryFrameMetrics(content, object) {
  const s = dtpEffectiveTextStyle(object);
  const own = record(object.style);
  const family = String(s.fontFamily || 'Inter');
  Object.assign(content.style, {
    fontFamily: /[,"']/.test(family) ? family : `"${family}"`,
    fontSize: `${Math.max(1, num(s.fontSize, 18))}px`, fontWeight: String(s.fontWeight || '400'), color: String(s.color || '#17202a'),
    textAlign: String(s.textAlign || 'left'), lineHeight: String(num(s.lineHeight, 1.2)), fontStyle: String(s.fontStyle || 'normal'),
    textDecoration: String(s.textDecoration || 'none'), letterSpacing: `${num(s.letterSpacing, 0)}px`, textTransform: String(s.textTransform || 'none'),
    display: 'block', boxSizing: 'border-box', width: '100%', height: '100%', overflow: 'hidden',
    padding: ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'].map((k) => `${Math.max(0, num(own[k], 0))}px`).join(' '),
    alignContent: s.verticalAlign === 'center' ? 'center' : (s.verticalAlign === 'flex-end' ? 'end' : 'start'),
  });
  const columns = Math.min(8, Math.max(1, Math.round(num(own.columns, 1))));
  if (columns > 1) Object.assign(content.style, { columnCount: String(columns), columnGap: `${Math.min(200, Math.max(0, num(own.columnGap, 24)))}px`, columnFill: 'auto' });
  else Object.assign(content.style, { columnCount: '', columnGap: '', columnFill: '' });
}

// Story separators ("\n" between blocks and after line breaks) become invisible, unselectable tokens.
export function linkedStoryPrepareEditableContent(content) {
  const d = content.ownerDocument;
  const walker = d.createTreeWalker(content, 4);
  const hits = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const parent = n.parentNode;
    if (parent && parent.classList && parent.classList.contains(TOKEN)) continue;
    if (n.data === '\n' && (parent === content || /^(UL|OL)$/.test(parent.tagName))) hits.push([n, false]);
    else if (n.data.startsWith('\n') && n.previousSibling && n.previousSibling.nodeName === 'BR') hits.push([n, true]);
  }
  for (const [n, split] of hits) {
    const target = split && n.data.length > 1 ? (n.splitText(1), n) : n;
    const token = d.createElement('span');
    token.className = TOKEN;
    token.setAttribute('data-veska-story-offset-token', '1');
    token.setAttribute('contenteditable', 'false');
    token.setAttribute('aria-hidden', 'true');
    token.style.display = 'none';
    target.replaceWith(token);
    token.appendChild(target);
  }
}

function applyWrap(content, object) {
  for (const old of content.querySelectorAll(EXCLUSION)) old.remove();
  const lib = wrapLib();
  if (!lib) return;
  let profile = null;
  try { profile = lib.computeProfile(object, activeObjects()); } catch { profile = null; }
  if (!profile) return;
  for (const side of ['right', 'left']) {
    const shape = lib.cssShape(profile, side);
    if (!shape) continue;
    const el = content.ownerDocument.createElement('div');
    el.className = `text-wrap-exclusion text-wrap-${side}`;
    el.setAttribute('contenteditable', 'false');
    Object.assign(el.style, { float: side, width: `${shape.width}px`, height: `${profile.innerH}px`, shapeOutside: shape.shape, pointerEvents: 'none', userSelect: 'none', visibility: 'hidden' });
    content.insertBefore(el, content.firstChild);
  }
}

// Paragraph margins the boxes show but the story does not store: marked so reading back drops them.
const DISPLAY_MARGIN = 'data-veska-story-display-margin';
const KEY = 'data-veska-flow-paragraph-key';
const START = 'data-veska-flow-continuation-start';
const END = 'data-veska-flow-continuation-end';
const MARGIN_TOP = 'data-veska-flow-original-margin-top';
const MARGIN_BOTTOM = 'data-veska-flow-original-margin-bottom';

function fillBox(box, object) {
  const content = box.querySelector('.dtp-story-edit-frame-content');
  const info = dtpTextInfo(object) || { html: '', start: 0, end: 0 };
  box.dataset.storyStart = String(info.start);
  box.dataset.storyEnd = String(info.end);
  content.innerHTML = info.html || '';
  linkedStoryStoreFrameBoundaryMeta(box, info.html || '');
  const flow = flowLib();
  for (const p of content.querySelectorAll('p')) {
    let shown = '';
    if (!p.style.marginTop) { p.style.marginTop = p.hasAttribute(START) ? '0px' : '0.25em'; shown += 't'; }
    if (!p.style.marginBottom) { p.style.marginBottom = p.hasAttribute(END) ? '0px' : '0.25em'; shown += 'b'; }
    if (shown) p.setAttribute(DISPLAY_MARGIN, shown);
  }
  linkedStoryPrepareEditableContent(content);
  applyLinkedStoryFrameMetrics(content, object);
  if (flow) { try { flow.applyContinuationPresentation(content, dtpEffectiveTextStyle(object).textAlign); } catch { /* cosmetic */ } }
  applyWrap(content, object);
}

// ----- where a frame's slice begins and ends inside a paragraph -----

// The leaf blocks (p, li, or a div without nested blocks) in document order: the paragraph keys of
// the slices count these.
function linkedStoryLeafBlocks(root) {
  return [...root.querySelectorAll('p, li, div')].filter((el) => !el.querySelector('p, li, div'));
}

// The leaf blocks at the two ends of a fragment.
export function linkedStoryBoundaryBlocks(root) {
  const leaves = root ? linkedStoryLeafBlocks(root).filter((el) => !el.matches(EXCLUSION)) : [];
  return { first: leaves[0] || null, last: leaves[leaves.length - 1] || null };
}

function parseFragment(html) {
  const d = globalThis.document;
  if (!d) return null;
  const el = d.implementation.createHTMLDocument('').createElement('div');
  el.innerHTML = String(html || '');
  return el;
}

// {start, end}: for each end of the slice that lies inside a paragraph, its key and saved margin.
export function linkedStoryFrameBoundaryMeta(html) {
  const root = parseFragment(html);
  const meta = { start: null, end: null };
  if (!root) return meta;
  const { first, last } = linkedStoryBoundaryBlocks(root);
  if (first && first.hasAttribute(START)) meta.start = { key: first.getAttribute(KEY) || '', margin: first.getAttribute(MARGIN_TOP) || '' };
  if (last && last.hasAttribute(END)) meta.end = { key: last.getAttribute(KEY) || '', margin: last.getAttribute(MARGIN_BOTTOM) || '' };
  return meta;
}

export function linkedStoryStoreFrameBoundaryMeta(box, html) {
  const meta = linkedStoryFrameBoundaryMeta(html);
  const set = (side, value) => {
    const name = `storyContinuation${side}`;
    if (value) {
      box.dataset[name] = '1';
      box.dataset[`${name}Key`] = value.key;
      box.dataset[`${name}Margin`] = value.margin;
    } else {
      delete box.dataset[name];
      delete box.dataset[`${name}Key`];
      delete box.dataset[`${name}Margin`];
    }
  };
  set('Start', meta.start);
  set('End', meta.end);
  return meta;
}

// Puts the box's boundary flags back on a copy of its content, whatever the web view's editing left
// of them, so that the fragments rejoin a paragraph split across frames.
export function linkedStoryRestoreFrameBoundaryMeta(copy, box) {
  const { first, last } = linkedStoryBoundaryBlocks(copy);
  const restore = (block, side, flag, marginAttr, marginProp) => {
    const name = `storyContinuation${side}`;
    if (!block || box.dataset[name] !== '1') return;
    block.setAttribute(flag, '1');
    if (box.dataset[`${name}Key`]) block.setAttribute(KEY, box.dataset[`${name}Key`]);
    if (box.dataset[`${name}Margin`]) block.setAttribute(marginAttr, box.dataset[`${name}Margin`]);
    else block.removeAttribute(marginAttr);
    block.style[marginProp] = '0px';
  };
  restore(first, 'Start', START, MARGIN_TOP, 'marginTop');
  restore(last, 'End', END, MARGIN_BOTTOM, 'marginBottom');
  return copy;
}

// ----- offsets -----

function contentOf(box) {
  return box ? box.querySelector('.dtp-story-edit-frame-content') : null;
}

export function linkedStoryTextOffset(content, node, offset) {
  const range = content.ownerDocument.createRange();
  range.selectNodeContents(content);
  range.setEnd(node, offset);
  let count = 0;
  const walker = content.ownerDocument.createTreeWalker(content, 4);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (!range.intersectsNode(n)) break;
    if (n === node) { count += offset; break; }
    if (range.comparePoint(n, n.data.length) <= 0) count += n.data.length;
    else { count += Math.max(0, range.endOffset); break; }
  }
  return count;
}

export function linkedStoryTextPositionForOffset(content, offset) {
  const walker = content.ownerDocument.createTreeWalker(content, 4);
  let total = 0;
  let lastVisible = null;
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const token = n.parentNode && n.parentNode.classList && n.parentNode.classList.contains(TOKEN) ? n.parentNode : null;
    const end = total + n.data.length;
    if (token) {
      if (offset === total) return { node: token.parentNode, offset: [...token.parentNode.childNodes].indexOf(token) };
      if (offset < end) {
        let next = walker.nextNode();
        while (next && next.parentNode.classList && next.parentNode.classList.contains(TOKEN)) next = walker.nextNode();
        if (next) return { node: next, offset: 0 };
        return { node: token.parentNode, offset: [...token.parentNode.childNodes].indexOf(token) + 1 };
      }
    } else {
      lastVisible = n;
      if (offset <= end) return { node: n, offset: offset - total };
    }
    total = end;
  }
  if (lastVisible) return { node: lastVisible, offset: lastVisible.data.length };
  return { node: content, offset: content.childNodes.length };
}

export function linkedStoryGlobalPoint(layer, node, offset) {
  let box = null;
  if (node === layer) {
    const boxes = [...layer.querySelectorAll('.dtp-story-edit-frame')];
    box = boxes[Math.max(0, Math.min(boxes.length - 1, offset))] || null;
    if (!box) return null;
    return { offset: num(box.dataset.storyStart, 0), frameId: box.dataset.storyFrameId };
  }
  const el = node.nodeType === 1 ? node : node.parentElement;
  box = el && el.closest ? el.closest('[data-story-frame-id]') : null;
  const content = contentOf(box);
  if (!box || !content || !layer.contains(box)) return null;
  if (!content.contains(node) && node !== content) return { offset: num(box.dataset.storyStart, 0), frameId: box.dataset.storyFrameId };
  return { offset: num(box.dataset.storyStart, 0) + linkedStoryTextOffset(content, node, offset), frameId: box.dataset.storyFrameId };
}

export function linkedStoryDomPoint(layer, offset, affinity) {
  const boxes = [...layer.querySelectorAll('.dtp-story-edit-frame')];
  if (!boxes.length) return null;
  const span = (b) => [num(b.dataset.storyStart, 0), num(b.dataset.storyEnd, 0)];
  let box = boxes.find((b) => b.dataset.storyFrameId === affinity && span(b)[0] <= offset && offset <= span(b)[1]);
  if (!box) {
    box = boxes.find((b, i) => {
      const [s, e] = span(b);
      const next = boxes[i + 1];
      return s <= offset && (offset < e || (offset === e && (next ? offset < span(next)[0] : true)) || (!next && offset <= e));
    }) || boxes.find((b) => span(b)[1] >= offset) || boxes[boxes.length - 1];
  }
  const content = contentOf(box);
  const local = Math.max(0, Math.min(content.textContent.length, offset - span(box)[0]));
  return linkedStoryTextPositionForOffset(content, local);
}

export function linkedStoryRangeFromGlobalBookmark(layer, bookmark) {
  if (!layer || !bookmark) return null;
  try {
    const a = linkedStoryDomPoint(layer, bookmark.start, bookmark.startFrameId);
    const b = bookmark.collapsed ? a : linkedStoryDomPoint(layer, bookmark.end, bookmark.endFrameId);
    if (!a || !b) return null;
    const range = layer.ownerDocument.createRange();
    range.setStart(a.node, a.offset);
    range.setEnd(b.node, b.offset);
    return range;
  } catch {
    return null;
  }
}

function bookmarkFromRange(layer, range) {
  const a = linkedStoryGlobalPoint(layer, range.startContainer, range.startOffset);
  const b = linkedStoryGlobalPoint(layer, range.endContainer, range.endOffset);
  if (!a || !b) return null;
  const rootId = record(state.inlineTextStoryContext).rootId || layer.dataset.storyRootId;
  const start = Math.min(a.offset, b.offset);
  const end = Math.max(a.offset, b.offset);
  return { rootId, start, end, collapsed: start === end, startFrameId: a.frameId, endFrameId: b.frameId };
}

export function linkedStoryBookmarkFromSelection(layer = linkedStoryEditLayer(), event = null) {
  if (!layer) return null;
  try {
    const ranges = event && typeof event.getTargetRanges === 'function' ? event.getTargetRanges() : [];
    if (ranges && ranges.length) {
      const r = layer.ownerDocument.createRange();
      r.setStart(ranges[0].startContainer, ranges[0].startOffset);
      r.setEnd(ranges[0].endContainer, ranges[0].endOffset);
      const bm = bookmarkFromRange(layer, r);
      if (bm) return bm;
    }
  } catch { /* the window selection below */ }
  const selection = layer.ownerDocument.getSelection();
  if (selection && selection.rangeCount && layer.contains(selection.anchorNode)) {
    const bm = bookmarkFromRange(layer, selection.getRangeAt(0));
    if (bm) return bm;
  }
  const story = state.inlineTextStoryGlobalBookmark;
  if (story && story.rootId === layer.dataset.storyRootId) return { ...story };
  return null;
}

export function linkedStoryEditBookmark(layer, event) {
  const story = state.inlineTextStoryGlobalBookmark;
  if (state.inlineTextStoryCanonicalEditPending && story && story.rootId === layer.dataset.storyRootId) return { ...story };
  return linkedStoryBookmarkFromSelection(layer, event);
}

// ----- changing the story -----

export function linkedStoryCanonicalEditRange(bookmark, inputType, storyHtml) {
  let start = Math.max(0, num(bookmark.start, 0));
  let end = Math.max(start, num(bookmark.end, start));
  const type = String(inputType || '');
  if (end > start || !type.startsWith('delete')) return { start, end };
  const flow = flowLib();
  const holder = flow ? flow.normalizeStoryHtml(storyHtml) : storyHtml;
  const d = globalThis.document;
  let text = '';
  if (d) { const el = d.implementation.createHTMLDocument('').createElement('div'); el.innerHTML = holder; text = el.textContent; }
  if (type.includes('Backward')) {
    start = Math.max(0, start - 1);
    const c = text.charCodeAt(start);
    if (start > 0 && c >= 0xdc00 && c <= 0xdfff) {
      const h = text.charCodeAt(start - 1);
      if (h >= 0xd800 && h <= 0xdbff) start -= 1;
    }
  } else if (type.includes('Forward')) {
    const c = text.charCodeAt(end);
    end = Math.min(text.length, end + 1);
    if (c >= 0xd800 && c <= 0xdbff) {
      const l = text.charCodeAt(end);
      if (l >= 0xdc00 && l <= 0xdfff) end += 1;
    }
  }
  return { start, end };
}

function rootObject() {
  const ctx = state.inlineTextStoryContext;
  const flow = flowLib();
  if (!ctx || !flow || !state.project) return null;
  const entry = flow.byId(state.project).get(ctx.rootId);
  return entry ? entry.object : null;
}

function storyLength(html) {
  const d = globalThis.document;
  if (!d) return 0;
  const el = d.implementation.createHTMLDocument('').createElement('div');
  el.innerHTML = html;
  return el.textContent.length;
}

const OPTIMISTIC = new Set(['insertText', 'insertReplacementText', 'insertLineBreak', 'insertParagraph']);

// Inserts the replacement straight into the box under a collapsed bookmark and shifts the offsets of
// the boxes after it; false (nothing changed) when the insertion cannot mirror the story exactly.
export function applyLinkedStoryOptimisticInsert(layer, bookmark, html, nextBookmark) {
  if (!layer || !bookmark || !nextBookmark || bookmark.start !== bookmark.end) return false;
  const d = layer.ownerDocument;
  state.inlineTextSelectionCaptureSuspended = (state.inlineTextSelectionCaptureSuspended || 0) + 1;
  try {
    const range = linkedStoryRangeFromGlobalBookmark(layer, bookmark);
    if (!range || !range.collapsed) return false;
    const box = (range.startContainer.nodeType === 1 ? range.startContainer : range.startContainer.parentElement)?.closest('[data-story-frame-id]');
    const content = contentOf(box);
    if (!content || !layer.contains(box) || !content.contains(range.startContainer)) return false;
    // Text typed between blocks would land outside any paragraph: the relayout places it.
    const at = range.startContainer;
    const holder = at.nodeType === 3 ? at.parentNode : at;
    if (holder === content || /^(UL|OL)$/.test(holder.nodeName) || holder.closest(`.${TOKEN}`)) return false;
    const delta = Math.max(0, num(nextBookmark.start, 0) - num(bookmark.start, 0));
    const template = d.createElement('template');
    template.innerHTML = html;
    const fragment = template.content;
    if (fragment.textContent.length !== delta || !delta) return false;
    let caretNode;
    let caretOffset;
    if (at.nodeType === 3 && fragment.childNodes.length === 1 && fragment.firstChild.nodeType === 3) {
      at.insertData(range.startOffset, fragment.firstChild.data);
      caretNode = at;
      caretOffset = range.startOffset + fragment.firstChild.data.length;
    } else {
      const last = fragment.lastChild;
      range.insertNode(fragment);
      linkedStoryPrepareEditableContent(content);
      const tail = last.parentNode && last.parentNode.classList && last.parentNode.classList.contains(TOKEN) ? last.parentNode : last;
      caretNode = tail.parentNode;
      caretOffset = [...caretNode.childNodes].indexOf(tail) + 1;
    }
    const boxes = [...layer.querySelectorAll('.dtp-story-edit-frame')];
    const index = boxes.indexOf(box);
    boxes.forEach((b, i) => {
      if (i < index) return;
      if (i > index) b.dataset.storyStart = String(num(b.dataset.storyStart, 0) + delta);
      b.dataset.storyEnd = String(num(b.dataset.storyEnd, 0) + delta);
    });
    layer.dataset.segmentEnd = String(num(layer.dataset.segmentEnd, 0) + delta);
    if (state.inlineTextStoryContext) state.inlineTextStoryContext.segmentEnd = num(state.inlineTextStoryContext.segmentEnd, 0) + delta;
    const caret = d.createRange();
    caret.setStart(caretNode, caretOffset);
    caret.collapse(true);
    if (d.activeElement !== layer) { try { layer.focus({ preventScroll: true }); } catch { layer.focus(); } }
    const selection = d.getSelection();
    selection.removeAllRanges();
    selection.addRange(caret);
    state.inlineTextStoryGlobalBookmark = { ...nextBookmark, startFrameId: box.dataset.storyFrameId, endFrameId: box.dataset.storyFrameId };
    state.inlineTextSelectionRange = caret.cloneRange();
    state.inlineTextSelectionBookmark = selectionBookmarkFromRange(layer, caret);
    state.inlineTextStoryCanonicalEditPending = true;
    return true;
  } catch {
    return false;
  } finally {
    state.inlineTextSelectionCaptureSuspended = Math.max(0, (state.inlineTextSelectionCaptureSuspended || 0) - 1);
  }
}

export function replaceLinkedStorySelection(replacementHtml, inputType, bookmark) {
  const layer = linkedStoryEditLayer();
  const flow = flowLib();
  const root = rootObject();
  const bm = bookmark || (layer ? linkedStoryEditBookmark(layer, null) : null);
  if (!layer || !flow || !root || !bm) return false;
  const story = flow.normalizeStoryHtml(String(record(root.content).html || ''));
  const { start, end } = linkedStoryCanonicalEditRange(bm, inputType, story);
  const replacement = replacementHtml ? sanitizeRichTextHtml(replacementHtml) : '';
  const oldLength = storyLength(story);
  if (start === end && !replacement) return false;
  stampInlineHistoryBase({ objectId: state.inlineTextEditId, rootId: root.id, bookmark: { ...bm }, linked: true });
  const next = flow.normalizeStoryHtml(flow.replaceHtmlRange(story, start, end, replacement));
  root.content = { ...record(root.content), html: next, text: richTextPlainText(next) };
  const inserted = Math.max(0, storyLength(next) - (oldLength - (end - start)));
  const caret = start + inserted;
  const frameId = bm.endFrameId || bm.startFrameId || '';
  state.inlineTextStoryGlobalBookmark = { rootId: root.id, start: caret, end: caret, collapsed: true, startFrameId: frameId, endFrameId: frameId };
  state.inlineTextSelectionBookmark = null;
  state.inlineTextSelectionRange = null;
  if (!state.dirty) setDirty(true);
  state.inlineTextStoryCanonicalEditPending = true;
  // Typing shows at once in the box; the chain is relaid once the keys pause.
  if (bm.collapsed !== false && bm.start === bm.end && OPTIMISTIC.has(inputType)
    && applyLinkedStoryOptimisticInsert(layer, bm, replacement, state.inlineTextStoryGlobalBookmark)) {
    commitInlineTextMutation(inputType, { rootId: root.id });
    scheduleLinkedStoryLiveReflow();
    return true;
  }
  state.inlineTextStoryCanonicalEditPending = false;
  refreshLinkedStoryEditView(state.inlineTextStoryGlobalBookmark, { restoreNative: true });
  runCanvasHooks('text:formatUi');
  commitInlineTextMutation(inputType || 'edit', { rootId: root.id });
  return true;
}

export function refreshLinkedStoryEditView(bookmark, { restoreNative = false } = {}) {
  const layer = linkedStoryEditLayer();
  if (!layer) return false;
  state.inlineTextSelectionCaptureSuspended = (state.inlineTextSelectionCaptureSuspended || 0) + 1;
  const d = layer.ownerDocument;
  const focused = layer.contains(d.activeElement) || d.activeElement === layer;
  try {
    refreshDtpStoryLayout(layer.dataset.storyRootId);
    const boxes = [...layer.querySelectorAll('.dtp-story-edit-frame')];
    for (const box of boxes) {
      const object = objectInScope(box.dataset.storyFrameId, activeObjects());
      if (object) fillBox(box, object);
    }
    if (boxes.length) {
      layer.dataset.segmentStart = boxes[0].dataset.storyStart;
      layer.dataset.segmentEnd = boxes[boxes.length - 1].dataset.storyEnd;
      if (state.inlineTextStoryContext) {
        state.inlineTextStoryContext.segmentStart = num(layer.dataset.segmentStart, 0);
        state.inlineTextStoryContext.segmentEnd = num(layer.dataset.segmentEnd, 0);
      }
    }
    if (bookmark) {
      state.inlineTextStoryGlobalBookmark = { ...bookmark };
      const range = linkedStoryRangeFromGlobalBookmark(layer, bookmark);
      if (range) {
        state.inlineTextSelectionRange = range.cloneRange();
        if (restoreNative || focused) {
          try { layer.focus({ preventScroll: true }); } catch { layer.focus(); }
          const sel = d.getSelection();
          sel.removeAllRanges();
          sel.addRange(range);
        }
      }
    }
  } finally {
    state.inlineTextSelectionCaptureSuspended = Math.max(0, (state.inlineTextSelectionCaptureSuspended || 0) - 1);
  }
  return true;
}

// One box's part of the story rebuilt from its content (after input the web view applied itself).
export function linkedStoryCanonicalEditableHtml(content, box = content && content.closest ? content.closest('[data-story-frame-id]') : null) {
  const copy = content.cloneNode(true);
  for (const n of copy.querySelectorAll(EXCLUSION)) n.remove();
  for (const token of copy.querySelectorAll(`.${TOKEN}`)) token.replaceWith(copy.ownerDocument.createTextNode('\n'));
  for (const p of copy.querySelectorAll(`[${DISPLAY_MARGIN}]`)) {
    const shown = p.getAttribute(DISPLAY_MARGIN);
    p.removeAttribute(DISPLAY_MARGIN);
    if (shown.includes('t') && !p.hasAttribute(START)) p.style.removeProperty('margin-top');
    if (shown.includes('b') && !p.hasAttribute(END)) p.style.removeProperty('margin-bottom');
    if (!(p.getAttribute('style') || '').trim()) p.removeAttribute('style');
  }
  if (box) linkedStoryRestoreFrameBoundaryMeta(copy, box);
  return copy.innerHTML;
}

export function syncLinkedStoryFromBoxes() {
  const layer = linkedStoryEditLayer();
  const flow = flowLib();
  const root = rootObject();
  if (!layer || !flow || !root) return false;
  const frames = linkedChain(root);
  const boxes = new Map([...layer.querySelectorAll('.dtp-story-edit-frame')].map((b) => [b.dataset.storyFrameId, b]));
  const story = flow.normalizeStoryHtml(String(record(root.content).html || ''));
  const fragments = [];
  // Where the shown text ends in the stored story. The layout cache may be older than the boxes
  // (typing shows in a box at once and the chain relays after a pause), so a box's own end counts,
  // and a frame after it is moved by what the boxes grew.
  let lastEnd = 0;
  let shift = 0;
  for (const entry of frames) {
    const box = boxes.get(entry.object.id);
    const info = dtpTextInfo(entry.object);
    const boxEnd = box ? Number(box.dataset.storyEnd) : NaN;
    if (box) fragments.push(linkedStoryCanonicalEditableHtml(contentOf(box), box));
    else if (info) fragments.push(info.html);
    if (Number.isFinite(boxEnd)) {
      if (info) shift = boxEnd - info.end;
      lastEnd = boxEnd;
    } else if (info) {
      lastEnd = info.end + shift;
    }
  }
  const total = storyLength(story);
  if (lastEnd < total) fragments.push(flow.sliceHtml(story, lastEnd, total));
  const next = flow.normalizeStoryHtml(flow.combineFragments(fragments));
  if (next === root.content.html) return true;
  root.content = { ...record(root.content), html: next, text: richTextPlainText(next) };
  if (!state.dirty) setDirty(true);
  return true;
}

export function scheduleLinkedStoryLiveReflow() {
  if (state.inlineTextStoryReflowFrame) globalThis.clearTimeout(state.inlineTextStoryReflowFrame);
  state.inlineTextStoryReflowFrame = globalThis.setTimeout(() => {
    state.inlineTextStoryReflowFrame = 0;
    if (state.inlineTextEditId && linkedStoryEditLayer()) {
      refreshLinkedStoryEditView(state.inlineTextStoryGlobalBookmark, { restoreNative: true });
      runCanvasHooks('text:formatUi');
    }
    state.inlineTextStoryCanonicalEditPending = false;
  }, 72);
}

// ----- the layer -----

function onBeforeInput(event) {
  const layer = event.currentTarget;
  const type = event.inputType || '';
  let html = null;
  if ((type === 'insertText' || type === 'insertReplacementText') && !event.isComposing) html = escapeHtml(event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : ''));
  else if (type.startsWith('delete')) html = '';
  else if (type === 'insertLineBreak' || type === 'insertParagraph') html = '<br>\n';
  else if (type === 'insertFromPaste') return; // the paste handler takes it
  if (html === null) return;
  const bookmark = linkedStoryEditBookmark(layer, event);
  if (!bookmark) return;
  event.preventDefault();
  event.stopPropagation();
  replaceLinkedStorySelection(html, type, bookmark);
}

function onInput(event) {
  const type = event.inputType || '';
  if (type === 'insertFromPaste') return;
  syncLinkedStoryFromBoxes();
  scheduleLinkedStoryLiveReflow();
  commitInlineTextMutation(type || 'edit', { rootId: record(state.inlineTextStoryContext).rootId });
}

function onPaste(event) {
  const layer = event.currentTarget;
  const bookmark = linkedStoryEditBookmark(layer, null);
  event.preventDefault();
  event.stopPropagation();
  const data = event.clipboardData;
  const html = data ? data.getData('text/html') : '';
  const text = data ? data.getData('text/plain') : '';
  const clean = normalizedPasteRichHtml(html, text);
  if (clean && replaceLinkedStorySelection(clean, 'insertFromPaste', bookmark)) {
    runCanvasHooks('text:pasted', record(state.inlineTextStoryContext).rootId, text);
  }
}

function saveSelection(layer) {
  const bm = linkedStoryBookmarkFromSelection(layer, null);
  if (bm) state.inlineTextStoryGlobalBookmark = bm;
}

// A triple press selects the whole paragraph under the pointer, in every frame it runs through.
export function selectLinkedStoryParagraph(layer, point = null) {
  if (!layer || !layer.isConnected) return false;
  const d = layer.ownerDocument;
  const blockOf = (node) => {
    const el = node && (node.nodeType === 1 ? node : node.parentElement);
    const block = el && el.closest ? el.closest(`[${KEY}], p, li`) : null;
    return block && layer.contains(block) && contentOf(block.closest('[data-story-frame-id]'))?.contains(block) ? block : null;
  };
  let block = null;
  if (point && typeof d.caretRangeFromPoint === 'function') {
    const hit = d.caretRangeFromPoint(point.x, point.y);
    if (hit) block = blockOf(hit.startContainer);
  }
  if (!block) {
    const selection = d.getSelection();
    if (selection && selection.rangeCount && layer.contains(selection.anchorNode)) block = blockOf(selection.getRangeAt(0).startContainer);
  }
  if (!block) return false;
  const key = block.getAttribute(KEY);
  const blocks = key ? [...layer.querySelectorAll(`.dtp-story-edit-frame-content [${KEY}="${key}"]`)] : [block];
  const range = d.createRange();
  range.setStart(blocks[0], 0);
  range.setEnd(blocks[blocks.length - 1], blocks[blocks.length - 1].childNodes.length);
  const bookmark = bookmarkFromRange(layer, range);
  if (!bookmark) return false;
  state.inlineTextSelectionCaptureSuspended = (state.inlineTextSelectionCaptureSuspended || 0) + 1;
  try {
    const selection = d.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  } finally {
    state.inlineTextSelectionCaptureSuspended = Math.max(0, (state.inlineTextSelectionCaptureSuspended || 0) - 1);
  }
  state.inlineTextStoryGlobalBookmark = bookmark;
  state.inlineTextSelectionRange = range.cloneRange();
  state.inlineTextSelectionBookmark = selectionBookmarkFromRange(layer, range);
  runCanvasHooks('text:formatUi');
  return true;
}

// Alignment or line spacing set on a paragraph that a frame boundary splits: every part of it in the
// boxes takes the property, and the story stores it once on the whole paragraph.
export function propagateLinkedContinuationBlockStyle(property, value) {
  const layer = linkedStoryEditLayer();
  const flow = flowLib();
  if (!layer || !property) return false;
  const css = String(property).replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);
  const blockOf = (node) => {
    const el = node && (node.nodeType === 1 ? node : node.parentElement);
    const block = el && el.closest ? el.closest(`[${KEY}], p, li`) : null;
    return block && layer.contains(block) ? block : null;
  };
  let range = null;
  const story = state.inlineTextStoryGlobalBookmark;
  if (story && story.rootId === layer.dataset.storyRootId) range = linkedStoryRangeFromGlobalBookmark(layer, story);
  const saved = state.inlineTextSelectionRange;
  if (!range && saved && layer.contains(saved.startContainer)) range = saved;
  if (!range) return false;
  const blocks = new Set();
  if (range.collapsed) {
    const b = blockOf(range.startContainer);
    if (b) blocks.add(b);
  } else {
    const walker = layer.ownerDocument.createTreeWalker(layer, 4);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (!range.intersectsNode(n) || n.parentElement?.closest(`.${TOKEN}`)) continue;
      const b = blockOf(n);
      if (b) blocks.add(b);
    }
  }
  if (!blocks.size) for (const n of [range.startContainer, range.endContainer]) { const b = blockOf(n); if (b) blocks.add(b); }
  const keys = new Set([...blocks].map((b) => b.getAttribute(KEY)).filter(Boolean));
  for (const b of layer.querySelectorAll(`[${KEY}]`)) if (keys.has(b.getAttribute(KEY))) blocks.add(b);
  let changed = false;
  const apply = (block) => {
    const before = block.getAttribute('style') || '';
    block.style.setProperty(css, String(value));
    if (property === 'lineHeight') for (const inner of block.querySelectorAll('[style]')) inner.style.removeProperty('line-height');
    if ((block.getAttribute('style') || '') !== before) changed = true;
  };
  for (const block of blocks) apply(block);
  const root = rootObject();
  if (root && flow && keys.size) {
    const holder = parseFragment(flow.normalizeStoryHtml(String(record(root.content).html || '')));
    if (holder) {
      const leaves = linkedStoryLeafBlocks(holder);
      const before = holder.innerHTML;
      for (const key of keys) {
        const leaf = leaves[Number(key.slice(1))];
        if (leaf) leaf.style.setProperty(css, String(value));
        if (leaf && property === 'lineHeight') for (const inner of leaf.querySelectorAll('[style]')) inner.style.removeProperty('line-height');
      }
      if (holder.innerHTML !== before) {
        const html = flow.normalizeStoryHtml(sanitizeRichTextHtml(holder.innerHTML));
        if (html !== root.content.html) {
          root.content = { ...record(root.content), html, text: richTextPlainText(html) };
          if (!state.dirty) setDirty(true);
          changed = true;
        }
      }
    }
  }
  if (flow) {
    for (const box of layer.querySelectorAll('.dtp-story-edit-frame')) {
      const object = objectInScope(box.dataset.storyFrameId, activeObjects());
      try { flow.applyContinuationPresentation(contentOf(box), object ? dtpEffectiveTextStyle(object).textAlign : ''); } catch { /* cosmetic */ }
    }
  }
  return changed;
}

function onKeyDown(event) {
  const layer = event.currentTarget;
  if (event.key === 'Escape') {
    event.preventDefault();
    runCanvasHooks('edit:finish');
    renderAll();
    return;
  }
  if (event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === 'Enter') {
    const bm = linkedStoryEditBookmark(layer, null);
    if (!bm) return;
    event.preventDefault();
    replaceLinkedStorySelection('<br>\n', event.shiftKey ? 'insertLineBreak' : 'insertParagraph', bm);
  } else if (event.key === ' ') {
    const bm = linkedStoryEditBookmark(layer, null);
    if (!bm) return;
    event.preventDefault();
    replaceLinkedStorySelection(' ', 'insertText', bm);
  }
}

export function renderLinkedStoryEditOverlay(canvas) {
  for (const old of childrenMatching(canvas, '.dtp-story-edit-layer')) old.remove();
  if (!state.inlineTextEditId) return null;
  const object = objectInScope(state.inlineTextEditId, activeObjects());
  if (!object || object.type !== 'text' || record(object.content).textPathTargetId) return null;
  const frames = linkedChain(object);
  if (frames.length < 2) return null;
  const objects = activeObjects();
  const visible = frames.filter((e) => objectInScope(e.object.id, objects));
  if (!visible.some((e) => e.object.id === object.id)) return null;
  try { refreshDtpStoryLayout(object); } catch (error) { logWarning('Veska Orvane: fresh linked-story edit layout failed', error); }
  const d = canvas.ownerDocument;
  const layer = d.createElement('div');
  layer.className = 'dtp-story-edit-layer linked-story-edit-layer';
  layer.contentEditable = 'true';
  layer.spellcheck = true;
  layer.dataset.storyRootId = frames[0].object.id;
  Object.assign(layer.style, { position: 'absolute', left: '0', top: '0', right: '0', bottom: '0', pointerEvents: 'none', zIndex: '900000', outline: 'none' });
  for (const entry of visible) {
    const o = entry.object;
    const node = canvasObjectNode(o.id, state.activeScope || 'slide', canvas);
    if (!node) continue;
    const box = d.createElement('div');
    box.className = 'dtp-story-edit-frame';
    box.dataset.storyFrameId = o.id;
    const pos = absolutePosition(o, objects) || { x: num(o.x, 0), y: num(o.y, 0) };
    Object.assign(box.style, {
      position: 'absolute', left: `${num(pos.x, 0)}px`, top: `${num(pos.y, 0)}px`, width: `${Math.max(1, num(o.width, 1))}px`,
      height: `${Math.max(1, num(o.height, 1))}px`, pointerEvents: 'auto', cursor: 'text',
      transform: `rotate(${num(o.rotation, 0)}deg) scaleX(${o.style?.flipX === true ? -1 : 1}) scaleY(${o.style?.flipY === true ? -1 : 1})`,
    });
    const content = d.createElement('div');
    content.className = 'dtp-story-edit-frame-content object-content';
    box.appendChild(content);
    layer.appendChild(box);
    fillBox(box, o);
    const inner = node.querySelector('.object-content') || node;
    inner.contentEditable = 'false';
    inner.classList.remove('inline-text-editing');
    inner.style.visibility = 'hidden';
    box.addEventListener('pointerdown', (event) => event.stopPropagation());
  }
  const boxes = [...layer.querySelectorAll('.dtp-story-edit-frame')];
  if (!boxes.length) return null;
  layer.dataset.segmentStart = boxes[0].dataset.storyStart;
  layer.dataset.segmentEnd = boxes[boxes.length - 1].dataset.storyEnd;
  layer.addEventListener('beforeinput', onBeforeInput);
  layer.addEventListener('input', onInput);
  layer.addEventListener('paste', onPaste);
  layer.addEventListener('mouseup', (event) => {
    state.inlineTextStoryCanonicalEditPending = false;
    if (event.detail >= 3) {
      const point = { x: event.clientX, y: event.clientY };
      globalThis.requestAnimationFrame(() => { if (!selectLinkedStoryParagraph(layer, point)) saveSelection(layer); });
    } else {
      saveSelection(layer);
    }
  });
  layer.addEventListener('keyup', (event) => {
    if (/^(Arrow|Home|End|Page)/.test(event.key) || event.shiftKey) { state.inlineTextStoryCanonicalEditPending = false; saveSelection(layer); }
  });
  layer.addEventListener('keydown', onKeyDown);
  canvas.appendChild(layer);
  const ctx = state.inlineTextStoryContext || {};
  state.inlineTextStoryContext = {
    ...ctx, rootId: frames[0].object.id, segmentStart: num(layer.dataset.segmentStart, 0), segmentEnd: num(layer.dataset.segmentEnd, 0),
    frameIds: boxes.map((b) => b.dataset.storyFrameId),
  };
  const bm = state.inlineTextStoryGlobalBookmark;
  if (bm && bm.rootId === frames[0].object.id) {
    const range = linkedStoryRangeFromGlobalBookmark(layer, bm);
    if (range) state.inlineTextSelectionRange = range.cloneRange();
  }
  return layer;
}

export { canvasHookValue };
