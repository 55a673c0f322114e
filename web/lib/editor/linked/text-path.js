// Text on a path in the editor: the "Text on path" panel subsection, putting a frame on the outline
// of a shape, path or line (and taking it off again), and editing such a frame in place.
//
// While a frame on a path is edited, the canvas shows its SVG drawing and keeps a hidden copy of the
// text (the proxy, `dtp-text-path-edit-proxy`) as the editable surface. Presses on the drawing place
// the caret in the proxy; every change of the proxy redraws the drawing, and the caret or selection
// is drawn over the characters of the path.
//
// Offsets: the selection bookmarks count the text-node characters of the proxy; the drawing counts
// its own characters (a space for each line break, one after each paragraph, one per run of white
// space). `textPathCharMap` relates the two.
import { sanitizeRichTextHtml, normalizeEditableRichHtml } from '../../richtext/sanitize.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { propHint, propInput, propSelect } from '../panels/controls.js';
import { escapeHtml, label } from '../panels/html.js';
import { els, state } from '../state.js';
import { activeObjects, objectInScope } from '../interaction/selection.js';
import { rangeFromSelectionBookmark, saveInlineTextSelection } from '../text/selection.js';
import { scheduleInlineTextFormatUi } from '../text/ui.js';
import { record, flowLib, pathLib, dtpEffectiveTextStyle } from './layout.js';
import { ensureTextPathGroup, ensureTextPathLayerOrder } from './text-path-order.js';

export { ensureTextPathGroup, ensureTextPathLayerOrder, enforceTextPathLayerOrder } from './text-path-order.js';

const num = (v, d) => (Number.isFinite(Number(v)) && v !== '' && v !== null && v !== undefined ? Number(v) : d);
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

// ----- targets -----

// The objects of the scope a frame may sit on: shapes, paths and lines beside it (same parent).
export function dtpTextPathCandidates(object, objects = activeObjects()) {
  const lib = pathLib();
  if (!lib || !object || object.type !== 'text' || !Array.isArray(objects)) return [];
  return objects.filter((o) => record(o).id && lib.eligibleTarget(object, o));
}

// The object the frame sits on, when it is still eligible; else null.
export function dtpTextPathTarget(object, objects = activeObjects()) {
  const lib = pathLib();
  const id = record(record(object).content).textPathTargetId;
  if (!lib || !id || !Array.isArray(objects)) return null;
  const target = objects.find((o) => record(o).id === id);
  return target && lib.eligibleTarget(object, target) ? target : null;
}

const typeName = (type) => label(type, { shape: 'Shape', path: 'Path', line: 'Line' }[type] || type);

// ----- panel -----

export function dtpTextPathPropertiesHtml(object, objects = activeObjects()) {
  if (!object || object.type !== 'text') return '';
  const c = record(object.content);
  const s = record(object.style);
  const current = String(c.textPathTargetId || '');
  const candidates = dtpTextPathCandidates(object, objects);
  const options = [['', label('none', 'None')], ...candidates.map((o) => [o.id, o.name || typeName(o.type)])];
  let html = `<div class="property-subsection dtp-text-path-subsection"><h4>${escapeHtml(label('textOnPath', 'Text on path'))}</h4>`
    + propSelect(label('pathObject', 'Path object'), 'content.textPathTargetId', current, options);
  if (current) {
    const align = ['start', 'middle', 'end'].includes(s.textPathAlign) ? s.textPathAlign : 'start';
    html += propInput(label('startOffset', 'Start offset'), 'style.textPathStartOffset', clamp(num(s.textPathStartOffset, 0), 0, 100), 'number', { min: 0, max: 100, step: 1 })
      + propInput(label('baselineOffset', 'Baseline offset'), 'style.textPathBaseline', clamp(num(s.textPathBaseline, 0), -300, 300), 'number', { min: -300, max: 300, step: 1 })
      + propSelect(label('pathAlignment', 'Path alignment'), 'style.textPathAlign', align,
        [['start', label('start', 'Start')], ['middle', label('center', 'Center')], ['end', label('end', 'End')]])
      + propHint(label('textOnPathHelp', 'Link the text frame to a path to run the text along it.'));
  }
  return `${html}</div>`;
}

// ----- putting a frame on a path -----

// Takes the frame out of its chain: the story stays with the frames before it (the frame gets back
// the text it had before it was linked) and the frame after it starts a chain of its own.
function leaveChain(object, project) {
  const flow = flowLib();
  const c = record(object.content);
  const map = flow && project ? flow.byId(project) : new Map();
  const prev = c.prevFrameId ? map.get(c.prevFrameId) : null;
  if (prev && record(prev.object.content).nextFrameId === object.id) flow.unlinkNext(project, prev.object.id);
  if (record(object.content).nextFrameId && map.get(record(object.content).nextFrameId)) flow.unlinkNext(project, object.id);
  object.content = { ...record(object.content), storyRootId: object.id, prevFrameId: '', nextFrameId: '' };
}

// The panel's "Path object": an id puts the frame on that object (when it may sit there), '' takes
// it off. Answers the id stored.
export function setDtpTextPathTarget(object, targetId, objects = activeObjects(), project = state.project) {
  if (!object || object.type !== 'text') return undefined;
  const id = String(targetId || '');
  if (!id) {
    object.content = { ...record(object.content), textPathTargetId: '' };
    return '';
  }
  leaveChain(object, project);
  object.style = { ...record(object.style), wrapAroundObjects: false, columns: 1 };
  const lib = pathLib();
  const target = Array.isArray(objects) ? objects.find((o) => record(o).id === id) : null;
  if (!lib || !target || !lib.eligibleTarget(object, target)) {
    object.content = { ...record(object.content), textPathTargetId: '' };
    return '';
  }
  object.content = { ...record(object.content), textPathTargetId: id };
  lib.syncGeometry(object, target);
  ensureTextPathGroup(object, target, objects);
  ensureTextPathLayerOrder(object, target, objects);
  return id;
}

// ----- offsets between the editable copy and the drawing -----

const RUN_BLOCKS = new Set(['P', 'DIV', 'LI']);

// One entry per character of the drawing: where it starts and ends in the proxy's text. Follows the
// runs of the drawing: a line break shows a space, a paragraph end a space unless the text already
// ends in white space, and a run of white space one space.
export function textPathCharMap(root) {
  const starts = [];
  const ends = [];
  let offset = 0;
  let seen = '';
  const add = (a, b) => { starts.push(a); ends.push(b); };
  const walk = (node) => {
    for (const child of node && node.childNodes ? node.childNodes : []) {
      if (child.nodeType === 3) {
        const data = String(child.data || '');
        if (!data) continue;
        if (/^\s+$/.test(data)) add(offset, offset + data.length);
        else for (const m of data.matchAll(/\s+|\S/g)) add(offset + m.index, offset + m.index + m[0].length);
        offset += data.length;
        seen += data;
        continue;
      }
      if (child.nodeType !== 1) continue;
      if (child.tagName === 'BR') { add(offset, offset); seen += ' '; continue; }
      walk(child);
      if (RUN_BLOCKS.has(child.tagName) && seen && !/\s$/.test(seen)) { add(offset, offset); seen += ' '; }
    }
  };
  walk(root);
  return { starts, ends, length: offset };
}

// The proxy offset of a caret before drawn character `index` (after the last: the text's end).
export function proxyOffsetForPathIndex(map, index) {
  const i = clamp(Math.round(num(index, 0)), 0, map.starts.length);
  return i < map.starts.length ? map.starts[i] : map.length;
}

// The drawn character a proxy offset comes before.
export function pathIndexForProxyOffset(map, offset) {
  const p = num(offset, 0);
  for (let i = 0; i < map.starts.length; i += 1) if (map.starts[i] >= p) return i;
  return map.starts.length;
}

// ----- editing -----

// The frame being edited when it sits on a path: its element, content box, drawing and proxy.
function pathEdit() {
  const id = state.inlineTextEditId;
  if (!id || !els.canvas) return null;
  const node = canvasObjectNode(id, state.activeScope || 'slide', els.canvas);
  const proxy = node ? node.querySelector('.dtp-text-path-edit-proxy') : null;
  const host = proxy ? proxy.parentElement : null;
  const object = objectInScope(id);
  if (!proxy || !host || !object) return null;
  return { object, node, host, proxy };
}

const renderedHtml = new WeakMap();
const proxyHtml = (proxy) => normalizeEditableRichHtml(proxy.innerHTML);

// The proxy offset under a client point, through the drawing's nearest character.
function proxyOffsetAt(host, proxy, x, y) {
  const lib = pathLib();
  if (!lib) return 0;
  let index = 0;
  try { index = lib.caretOffsetFromClientPoint(host, x, y); } catch { index = 0; }
  return clamp(proxyOffsetForPathIndex(textPathCharMap(proxy), index), 0, proxy.textContent.length);
}

export function refreshInlineTextPathEditOverlay() {
  const lib = pathLib();
  const edit = pathEdit();
  if (!lib || !edit) return false;
  const bm = record(state.inlineTextSelectionBookmark);
  const map = textPathCharMap(edit.proxy);
  const start = pathIndexForProxyOffset(map, num(bm.start, 0));
  const end = num(bm.end, 0) > num(bm.start, 0) ? pathIndexForProxyOffset(map, num(bm.end, 0)) : start;
  try { return lib.updateEditOverlay(edit.host, { start, end, collapsed: end <= start }); } catch { return false; }
}

// Selects a proxy offset range, keeps it as the edit's selection and redraws overlay and format UI.
export function setInlineTextPathProxySelection(proxy, start, end = start) {
  if (!proxy) return false;
  const length = proxy.textContent.length;
  const a = clamp(num(start, 0), 0, length);
  const b = clamp(num(end, a), a, length);
  const range = rangeFromSelectionBookmark(proxy, { start: a, end: b, collapsed: a === b });
  if (!range) return false;
  const selection = proxy.ownerDocument.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  if (!saveInlineTextSelection()) state.inlineTextSelectionBookmark = { start: a, end: b, collapsed: a === b };
  refreshInlineTextPathEditOverlay();
  scheduleInlineTextFormatUi();
  return true;
}

const PRESS_MS = 500;
const PRESS_DISTANCE = 6;
let lastPress = null;

function pressCount(event, objectId) {
  const now = Number(event.timeStamp) || Date.now();
  const near = lastPress && lastPress.objectId === objectId && now - lastPress.time <= PRESS_MS
    && Math.abs(event.clientX - lastPress.x) <= PRESS_DISTANCE && Math.abs(event.clientY - lastPress.y) <= PRESS_DISTANCE;
  const count = near ? Math.min(3, lastPress.count + 1) : 1;
  lastPress = { objectId, time: now, x: event.clientX, y: event.clientY, count };
  return Math.max(count, Math.min(3, Number(event.detail) || 0));
}

function wordAround(text, offset) {
  let start = offset;
  let end = offset;
  while (start > 0 && !/\s/.test(text[start - 1])) start -= 1;
  while (end < text.length && !/\s/.test(text[end])) end += 1;
  return [start, end];
}

// Makes the drawing the pointer target of the edit: press places the caret, Shift extends from the
// selection's start, a double press takes the word, a triple press everything, and dragging extends.
export function bindInlineTextPathPointer(host, proxy, object) {
  const svg = host ? host.querySelector('.dtp-text-path-svg') : null;
  if (!svg || !proxy || !object || svg.dataset.pathEditBound === '1') return false;
  svg.dataset.pathEditBound = '1';
  svg.classList.add('dtp-text-path-edit-hit');
  Object.assign(svg.style, { pointerEvents: 'auto', cursor: 'text' });
  let drag = null;
  const select = (a, b) => setInlineTextPathProxySelection(proxy, Math.min(a, b), Math.max(a, b));
  svg.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    try { proxy.focus({ preventScroll: true }); } catch { proxy.focus?.(); }
    const offset = proxyOffsetAt(host, proxy, event.clientX, event.clientY);
    const count = pressCount(event, object.id);
    const text = proxy.textContent;
    let anchor = offset;
    if (count >= 3) select(0, text.length);
    else if (count === 2) select(...wordAround(text, offset));
    else {
      const bm = state.inlineTextSelectionBookmark;
      if (event.shiftKey && bm) anchor = clamp(num(bm.start, 0), 0, text.length);
      select(anchor, offset);
    }
    drag = count === 1 ? { pointerId: event.pointerId, anchor } : null;
    if (drag) { try { svg.setPointerCapture(event.pointerId); } catch { /* capture is a convenience */ } }
  });
  svg.addEventListener('pointermove', (event) => {
    if (!drag || event.pointerId !== drag.pointerId || !(event.buttons & 1)) return;
    event.preventDefault();
    event.stopPropagation();
    select(drag.anchor, proxyOffsetAt(host, proxy, event.clientX, event.clientY));
  });
  const release = (event) => {
    if (!drag || event.pointerId !== drag.pointerId) return;
    drag = null;
    event.stopPropagation();
    try { svg.releasePointerCapture(event.pointerId); } catch { /* not captured */ }
    saveInlineTextSelection();
    refreshInlineTextPathEditOverlay();
  };
  svg.addEventListener('pointerup', release);
  svg.addEventListener('pointercancel', release);
  for (const name of ['click', 'dblclick', 'mousedown']) svg.addEventListener(name, (event) => event.stopPropagation());
  return true;
}

// Redraws the drawing from the proxy's text (after every change of the proxy).
export function refreshInlineTextPathEditVisual(object, surface) {
  const lib = pathLib();
  const host = surface ? surface.parentElement : null;
  if (!lib || !object || !host) return false;
  const target = dtpTextPathTarget(object, activeObjects());
  if (!target) return false;
  const html = proxyHtml(surface);
  const scratch = host.ownerDocument.createElement('div');
  if (lib.renderInto(scratch, object, target, sanitizeRichTextHtml(html), dtpEffectiveTextStyle(object)) === false) return false;
  const fresh = scratch.querySelector('.dtp-text-path-svg');
  if (!fresh) return false;
  const old = host.querySelector('.dtp-text-path-svg');
  if (old) old.replaceWith(fresh);
  else host.insertBefore(fresh, surface);
  renderedHtml.set(host, html);
  bindInlineTextPathPointer(host, surface, object);
  refreshInlineTextPathEditOverlay();
  return true;
}

// After a change of the proxy or its selection: a new drawing when the text changed, else the overlay.
function refreshPathEdit() {
  const edit = pathEdit();
  if (!edit) return;
  if (renderedHtml.get(edit.host) !== proxyHtml(edit.proxy)) refreshInlineTextPathEditVisual(edit.object, edit.proxy);
  else refreshInlineTextPathEditOverlay();
}

// ----- hooks -----

export function installTextPathHooks(addHook) {
  addHook('panel:textPath', (object, ctx = {}) => dtpTextPathPropertiesHtml(object, Array.isArray(ctx.objects) ? ctx.objects : activeObjects()));
  addHook('text:pathTarget', (object, targetId, objects) => setDtpTextPathTarget(object, targetId, objects || activeObjects()));
  addHook('textPath:refresh', () => refreshPathEdit());
  addHook('textPath:caretOffset', (surface, x, y) => (surface && surface.parentElement ? proxyOffsetAt(surface.parentElement, surface, x, y) : undefined));
  addHook('object:element', (node, inner, object, ctx = {}) => {
    if (!object || object.id !== state.inlineTextEditId || ctx.thumbnail) return;
    const proxy = inner.querySelector('.dtp-text-path-edit-proxy');
    if (!proxy) return;
    renderedHtml.set(inner, proxyHtml(proxy));
    node.classList.add('dtp-text-path-editing');
    bindInlineTextPathPointer(inner, proxy, object);
  });
  addHook('canvas:overlay', () => { if (pathEdit()) refreshInlineTextPathEditOverlay(); });
}
