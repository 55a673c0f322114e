// Linked text frames: chains of frames that share one story, their shared text style, and the layout
// that fits the story frame by frame (measured by the page's own layout engine; estimated without
// one).
import {
  normalizeStoryHtml, sliceHtml, storyText, parseStory, normalizeStoryTree, applyContinuationPresentation,
  START_ATTR, END_ATTR,
} from './story.js';
import { computeProfile, applyWrap } from './wrap.js';

export const SHARED_TEXT_STYLE_KEYS = Object.freeze(['fontFamily', 'fontSize', 'fontWeight', 'color', 'lineHeight', 'textAlign',
  'fontStyle', 'textDecoration', 'letterSpacing', 'verticalAlign', 'textTransform']);
const MAX_CHAIN = 200;
const rec = (v) => (v && typeof v === 'object' && !Array.isArray(v) ? v : {});
const num = (v, d) => (Number.isFinite(Number(v)) && v !== '' && v !== null && v !== undefined ? Number(v) : d);
const clone = (v) => (v === undefined ? undefined : JSON.parse(JSON.stringify(v)));

// ----- chains -----

export function entries(project) {
  const p = rec(project);
  const out = [];
  const push = (list, kind, slideId) => {
    if (!Array.isArray(list)) return;
    for (const object of list) if (object && typeof object === 'object') out.push({ object, kind, slideId, list });
  };
  const master = rec(p.master);
  push(master.objects, 'master', '');
  for (const page of Array.isArray(p.masterPages) ? p.masterPages : []) push(rec(page).objects, 'master', '');
  for (const slide of Array.isArray(p.slides) ? p.slides : []) push(rec(slide).objects, 'slide', rec(slide).id || '');
  push(master.topObjects, 'masterTop', '');
  for (const page of Array.isArray(p.masterPages) ? p.masterPages : []) push(rec(page).topObjects, 'masterTop', '');
  return out;
}

export function byId(project, list = entries(project)) {
  const map = new Map();
  for (const entry of list) if (entry.object.id && !map.has(entry.object.id)) map.set(entry.object.id, entry);
  return map;
}

export function textEntry(project, id) {
  const entry = byId(project).get(id);
  return entry && entry.object.type === 'text' ? entry : null;
}

export function storyRootId(object) {
  const c = rec(rec(object).content);
  return c.storyRootId || rec(object).id || '';
}

// `map` (byId of the project) may be given when many chains are looked up at once.
export function rootEntry(project, object, map = byId(project)) {
  let current = map.get(rec(object).id);
  if (!current || current.object.type !== 'text') return null;
  const seen = new Set();
  for (let i = 0; i < MAX_CHAIN; i += 1) {
    seen.add(current.object.id);
    const prevId = rec(current.object.content).prevFrameId;
    const prev = prevId ? map.get(prevId) : null;
    if (!prev || prev.object.type !== 'text' || seen.has(prevId) || rec(prev.object.content).nextFrameId !== current.object.id) break;
    current = prev;
  }
  return current;
}

export function chain(project, objectOrRootId, map = byId(project)) {
  const id = typeof objectOrRootId === 'string' ? objectOrRootId : rec(objectOrRootId).id;
  const start = map.get(id);
  if (!start || start.object.type !== 'text') return [];
  const root = rootEntry(project, start.object, map) || start;
  const out = [];
  const seen = new Set();
  let current = root;
  while (current && current.object.type === 'text' && !seen.has(current.object.id) && out.length < MAX_CHAIN) {
    out.push(current);
    seen.add(current.object.id);
    const nextId = rec(current.object.content).nextFrameId;
    current = nextId ? map.get(nextId) : null;
  }
  return out;
}

const onPath = (object) => Boolean(rec(object.content).textPathTargetId);

export function storyFrames(project, all = entries(project), map = byId(project, all)) {
  const out = [];
  const done = new Set();
  for (const entry of all) {
    if (entry.object.type !== 'text' || onPath(entry.object) || done.has(entry.object.id)) continue;
    const frames = chain(project, entry.object, map).filter((e) => !onPath(e.object));
    for (const e of frames) done.add(e.object.id);
    done.add(entry.object.id);
    if (frames.length) out.push(frames);
  }
  return out;
}

export function rootObjects(objects) {
  return (Array.isArray(objects) ? objects : []).filter((o) => o && o.type === 'text' && !rec(o.content).prevFrameId);
}

function sharedStyleOf(object) {
  const s = rec(object.style);
  const out = {};
  for (const key of SHARED_TEXT_STYLE_KEYS) if (s[key] !== undefined) out[key] = clone(s[key]);
  return out;
}

export function effectiveTextStyle(project, object) {
  const own = { ...rec(rec(object).style) };
  // A frame no frame leads into is its story's first: its own style, without a look through the
  // whole document (this runs for every text frame drawn).
  if (!rec(rec(object).content).prevFrameId) return own;
  const root = rootEntry(project, object);
  if (!root || root.object === object) return own;
  const rs = rec(root.object.style);
  for (const key of SHARED_TEXT_STYLE_KEYS) if (rs[key] !== undefined) own[key] = clone(rs[key]);
  return own;
}

export function syncStoryStyles(project, object, frames = chain(project, object)) {
  if (frames.length < 2) return false;
  const rs = rec(frames[0].object.style);
  for (const entry of frames.slice(1)) {
    entry.object.style = rec(entry.object.style);
    for (const key of SHARED_TEXT_STYLE_KEYS) {
      if (rs[key] !== undefined) entry.object.style[key] = clone(rs[key]);
    }
  }
  return true;
}

export function setSharedStyle(project, objectOrId, key, value) {
  if (!SHARED_TEXT_STYLE_KEYS.includes(key)) return false;
  const frames = chain(project, objectOrId);
  if (frames.length < 2) return false;
  for (const entry of frames) {
    entry.object.style = rec(entry.object.style);
    entry.object.style[key] = clone(value);
  }
  return true;
}

function setContent(object, patch) {
  object.content = { ...rec(object.content), ...patch };
}

function plainText(html) {
  return storyText(html).replace(/\n/g, ' ').trim();
}

function reRoot(project, fromEntry) {
  let current = fromEntry;
  const map = byId(project);
  const seen = new Set();
  while (current && current.object.type === 'text' && !seen.has(current.object.id)) {
    seen.add(current.object.id);
    setContent(current.object, { storyRootId: fromEntry.object.id });
    const nextId = rec(current.object.content).nextFrameId;
    current = nextId ? map.get(nextId) : null;
  }
}

function restoreBackup(object) {
  const c = rec(object.content);
  if (typeof c.linkedBackupHtml === 'string') {
    setContent(object, { html: c.linkedBackupHtml, text: plainText(c.linkedBackupHtml) });
  }
  if (c.linkedBackupStyle && typeof c.linkedBackupStyle === 'object') {
    object.style = rec(object.style);
    for (const key of SHARED_TEXT_STYLE_KEYS) {
      if (c.linkedBackupStyle[key] !== undefined) object.style[key] = clone(c.linkedBackupStyle[key]);
      else delete object.style[key];
    }
  }
  const next = { ...rec(object.content) };
  delete next.linkedBackupHtml;
  delete next.linkedBackupStyle;
  object.content = next;
}

export function link(project, fromId, toId) {
  if (!fromId || !toId || fromId === toId) return false;
  const map = byId(project);
  const from = map.get(fromId);
  const to = map.get(toId);
  if (!from || !to || from.object.type !== 'text' || to.object.type !== 'text') return false;
  const frames = chain(project, from.object);
  if (frames.some((e) => e.object.id === toId)) return false;
  // The target must not lead back into the source's chain either.
  if (chain(project, to.object).some((e) => e.object.id === fromId)) return false;
  const root = frames[0];
  const html = normalizeStoryHtml(String(rec(root.object.content).html || ''));
  setContent(root.object, { html, text: plainText(html) });
  const oldNextId = rec(from.object.content).nextFrameId;
  if (oldNextId && map.get(oldNextId)) {
    const oldNext = map.get(oldNextId);
    setContent(oldNext.object, { prevFrameId: '' });
    reRoot(project, oldNext);
  }
  // A target in the middle of its own chain leaves it: its predecessor stops there.
  const toPrevId = rec(to.object.content).prevFrameId;
  if (toPrevId && map.get(toPrevId)) setContent(map.get(toPrevId).object, { nextFrameId: '' });
  const tc = rec(to.object.content);
  const patch = { prevFrameId: fromId };
  if (typeof tc.linkedBackupHtml !== 'string') patch.linkedBackupHtml = String(tc.html || '');
  if (!tc.linkedBackupStyle) patch.linkedBackupStyle = sharedStyleOf(to.object);
  setContent(to.object, patch);
  setContent(from.object, { nextFrameId: toId });
  reRoot(project, root);
  syncStoryStyles(project, root.object);
  return true;
}

export function unlinkNext(project, fromId) {
  const map = byId(project);
  const from = map.get(fromId);
  if (!from) return false;
  const nextId = rec(from.object.content).nextFrameId;
  const next = nextId ? map.get(nextId) : null;
  setContent(from.object, { nextFrameId: '' });
  if (!next) return false;
  setContent(next.object, { prevFrameId: '' });
  restoreBackup(next.object);
  reRoot(project, next);
  syncStoryStyles(project, next.object);
  return true;
}

export function breakBefore(project, toId, options = {}) {
  const map = byId(project);
  const to = map.get(toId);
  if (!to) return false;
  const prevId = rec(to.object.content).prevFrameId;
  const prev = prevId ? map.get(prevId) : null;
  if (!prev) return false;
  const frames = chain(project, to.object);
  const root = frames[0];
  const layout = layoutChain(project, frames, options);
  const info = layout.get(toId);
  const html = normalizeStoryHtml(String(rec(root.object.content).html || ''));
  const total = storyText(html).length;
  const cut = info ? Math.min(total, info.start) : total;
  const head = cut > 0 ? sliceHtml(html, 0, cut) : '';
  const tail = cut < total ? sliceHtml(html, cut, total) : '';
  const headHtml = normalizeStoryHtml(head);
  const tailHtml = normalizeStoryHtml(tail);
  setContent(root.object, { html: headHtml, text: plainText(headHtml) });
  setContent(prev.object, { nextFrameId: '' });
  const next = { ...rec(to.object.content), prevFrameId: '', html: tailHtml, text: plainText(tailHtml) };
  delete next.linkedBackupHtml;
  delete next.linkedBackupStyle;
  to.object.content = next;
  reRoot(project, to);
  syncStoryStyles(project, to.object);
  return true;
}

// ----- measuring -----

function typographyDefaults(project) {
  const p = rec(project);
  return rec(rec(p.settings).typography || p.typography);
}

export function estimatedFitEnd(html, start, entry, project, text) {
  const story = typeof text === 'string' ? text : storyText(html);
  const length = story.length;
  const s = Math.max(0, Math.min(length, num(start, 0)));
  if (s >= length) return length;
  const object = rec(rec(entry).object || entry);
  const style = effectiveTextStyle(project, object);
  const own = rec(object.style);
  const typo = typographyDefaults(project);
  const fontSize = Math.max(1, num(style.fontSize, num(typo.fontSize, 14)));
  const lineHeight = Math.max(0.5, num(style.lineHeight, 1.2));
  const innerW = Math.max(1, num(object.width, 1) - num(own.paddingLeft, 0) - num(own.paddingRight, 0));
  const innerH = Math.max(1, num(object.height, 1) - num(own.paddingTop, 0) - num(own.paddingBottom, 0));
  const columns = Math.min(8, Math.max(1, Math.round(num(own.columns, 1))));
  const gap = Math.max(0, num(own.columnGap, 24));
  const colW = Math.max(1, (innerW - gap * (columns - 1)) / columns);
  const perLine = Math.max(1, Math.floor(colW / Math.max(3, 0.52 * fontSize)));
  const lines = Math.max(1, Math.floor(innerH / Math.max(1, fontSize * lineHeight)));
  const end = Math.min(length, s + perLine * lines * columns);
  return wordBoundary(story, s, end);
}

// Words are not split: an end between two non-space characters moves back after the last space,
// line feed or tab before it, when that still lies after the start.
export function wordBoundary(text, start, end) {
  if (end <= start || end >= text.length) return end;
  const isSpace = (ch) => ch === ' ' || ch === '\n' || ch === '\t' || ch === '\u00a0';
  if (isSpace(text[end - 1]) || isSpace(text[end])) return end;
  for (let i = end - 1; i > start; i -= 1) if (isSpace(text[i - 1])) return i > start ? i : end;
  return end;
}

// Bisection over end offsets with a fits(end) predicate; then the word back-off.
export function searchFitEnd(text, start, fits) {
  const length = text.length;
  if (start >= length) return length;
  if (fits(length)) return length;
  let low = start;
  let high = length;
  while (low < high) {
    const mid = Math.ceil((low + high) / 2);
    if (fits(mid)) low = mid;
    else high = mid - 1;
  }
  return wordBoundary(text, start, low);
}

export function nodeFits(node) {
  return node.scrollHeight <= node.clientHeight + 2 && node.scrollWidth <= node.clientWidth + 4;
}

function cssFamily(value) {
  const v = String(value || 'Inter').trim();
  if (!v) return 'Inter';
  return /[,"']/.test(v) ? v : `"${v}"`;
}

export function applyBaseTextCss(node, object, style) {
  const own = rec(object.style);
  const s = rec(style);
  const pad = (k) => `${Math.max(0, num(own[k], 0))}px`;
  Object.assign(node.style, {
    width: `${Math.max(1, num(object.width, 1))}px`,
    height: `${Math.max(1, num(object.height, 1))}px`,
    boxSizing: 'border-box', overflow: 'hidden', whiteSpace: 'normal', overflowWrap: 'break-word', wordBreak: 'normal',
    fontFamily: cssFamily(s.fontFamily), fontSize: `${Math.max(1, num(s.fontSize, 18))}px`,
    fontWeight: String(s.fontWeight || '400'), fontStyle: String(s.fontStyle || 'normal'),
    textDecoration: String(s.textDecoration || 'none'), color: String(s.color || '#17202a'),
    textAlign: String(s.textAlign || 'left'), lineHeight: String(Math.max(0.5, num(s.lineHeight, 1.2))),
    letterSpacing: `${num(s.letterSpacing, 0)}px`, textTransform: String(s.textTransform || 'none'),
    paddingTop: pad('paddingTop'), paddingRight: pad('paddingRight'), paddingBottom: pad('paddingBottom'), paddingLeft: pad('paddingLeft'),
  });
  const columns = Math.min(8, Math.max(1, Math.round(num(own.columns, 1))));
  if (columns > 1) {
    Object.assign(node.style, { columnCount: String(columns), columnGap: `${Math.min(200, Math.max(0, num(own.columnGap, 24)))}px`, columnFill: 'auto', orphans: '1', widows: '1' });
  }
}

export function styleRichBlocks(node) {
  for (const p of node.querySelectorAll('p')) {
    const flagged = (a) => p.hasAttribute(a);
    if (!p.style.marginTop) p.style.marginTop = flagged(START_ATTR) ? '0px' : '0.25em';
    if (!p.style.marginBottom) p.style.marginBottom = flagged(END_ATTR) ? '0px' : '0.25em';
  }
  for (const list of node.querySelectorAll('ul, ol')) {
    if (!list.style.margin) list.style.margin = '0.3em 0';
    if (!list.style.paddingLeft) list.style.paddingLeft = '1.45em';
  }
  const blocks = [...node.children].filter((c) => /^(P|DIV|UL|OL)$/.test(c.tagName) && !c.hasAttribute('data-veska-dtp-exclusion'));
  const last = blocks[blocks.length - 1];
  if (last && !last.hasAttribute('data-veska-paragraph-style')) last.style.marginBottom = '0px';
}

function measurer(project, entry) {
  const d = globalThis.document;
  if (!d || !d.body || typeof d.createElement !== 'function') return null;
  const object = entry.object;
  const style = effectiveTextStyle(project, object);
  const node = d.createElement('div');
  node.setAttribute('aria-hidden', 'true');
  applyBaseTextCss(node, object, style);
  Object.assign(node.style, { position: 'fixed', left: '-100000px', top: '0px', visibility: 'hidden', pointerEvents: 'none', zIndex: '-2147483647', contain: 'layout' });
  d.body.appendChild(node);
  const objects = Array.isArray(entry.list) ? entry.list : [];
  let profile = null;
  try { profile = computeProfile(object, objects); } catch { profile = null; }
  return {
    fits(html) {
      node.innerHTML = html;
      styleRichBlocks(node);
      applyContinuationPresentation(node, style.textAlign);
      if (profile) applyWrap(node, profile, { attributes: { 'data-veska-dtp-exclusion': '1' } });
      return nodeFits(node);
    },
    remove() { node.remove(); },
  };
}

let warned = false;
export function fitEnd(html, start, entry, project, text) {
  const story = typeof text === 'string' ? text : storyText(html);
  if (start >= story.length) return story.length;
  let m = null;
  try {
    m = measurer(project, entry);
    if (!m) return estimatedFitEnd(html, start, entry, project, story);
    return searchFitEnd(story, start, (end) => m.fits(sliceHtml(html, start, end)));
  } catch (error) {
    if (!warned) {
      warned = true;
      try { console.warn('Veska DTP: DOM text-flow measurement failed; using deterministic fallback.', error); } catch { /* quiet */ }
    }
    return estimatedFitEnd(html, start, entry, project, story);
  } finally {
    if (m) m.remove();
  }
}

// ----- layout -----

function rootStoryHtml(root) {
  const source = rec(root.content).html;
  return normalizeStoryHtml(typeof source === 'string' && source ? source : escapeText(rec(root.content).text || ''));
}

// Whether a frame of its own (a chain of one) cannot show all of its text: the whole story is
// measured once in the frame. Without a page to measure in, the estimate decides.
export function frameOverflows(project, entry) {
  if (!entry || !entry.object) return false;
  const html = rootStoryHtml(entry.object);
  const text = storyText(html);
  if (!text.length) return false;
  let m = null;
  try {
    m = measurer(project, entry);
    if (!m) return estimatedFitEnd(html, 0, entry, project, text) < text.length;
    return !m.fits(html);
  } catch {
    return false;
  } finally {
    if (m) m.remove();
  }
}

export function layoutChain(project, frames, options = {}) {
  const out = new Map();
  const list = Array.isArray(frames) ? frames : chain(project, frames);
  if (!list.length) return out;
  syncStoryStyles(project, list[0].object, chain(project, list[0].object, options.map || undefined));
  const root = list[0].object;
  const html = rootStoryHtml(root);
  const text = storyText(html);
  const total = text.length;
  const fit = typeof options.fitEnd === 'function' ? options.fitEnd : fitEnd;
  let start = 0;
  list.forEach((entry, index) => {
    const last = index === list.length - 1;
    if (start >= total) {
      out.set(entry.object.id, { html: '', start: total, end: total, rootId: root.id, overset: false, total });
      return;
    }
    let end = list.length === 1 ? total : fit(html, start, entry, project, text);
    if (!(end > start) && !last) end = start;
    if (list.length === 1) end = total;
    const slice = end > start ? sliceHtml(html, start, end) : '';
    out.set(entry.object.id, { html: slice, start, end, rootId: root.id, overset: last && end < total, total });
    start = end;
  });
  return out;
}

function escapeText(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// What a story's layout depends on: its frames (geometry, style, the root's text) and, for a frame
// that wraps around other objects, the objects of its page; `extra` adds what lies outside the
// document (the fonts the page has loaded).
function storyLayoutKey(frames, extra) {
  const parts = [extra];
  for (const entry of frames) {
    parts.push(JSON.stringify(entry.object));
    if (rec(entry.object.style).wrapAroundObjects === true) parts.push(JSON.stringify(entry.list));
  }
  return parts.join('\n');
}

// Lays out every story of two or more frames. With `options.cache` (a Map kept by the caller
// between calls) a story whose frames and surroundings are unchanged keeps its earlier layout
// instead of being measured again; `options.cacheKey` names what else the layout depends on.
export function layoutAll(project, options = {}) {
  const out = new Map();
  const cache = options.cache instanceof Map ? options.cache : null;
  const all = entries(project);
  const seen = new Set();
  // A story of two or more frames has a frame that names the next one: without such a frame there
  // is nothing to lay out (the common case, checked without building the chains).
  const linked = all.some((entry) => entry.object.type === 'text' && rec(entry.object.content).nextFrameId);
  const map = linked ? byId(project, all) : null;
  for (const frames of linked ? storyFrames(project, all, map) : []) {
    if (frames.length < 2) continue;
    const rootId = frames[0].object.id;
    let result = null;
    if (cache) {
      syncStoryStyles(project, frames[0].object, chain(project, frames[0].object, map));
      const key = storyLayoutKey(frames, String(options.cacheKey ?? ''));
      const hit = cache.get(rootId);
      if (hit && hit.key === key) result = hit.result;
      else {
        result = layoutChain(project, frames, { ...options, map });
        cache.set(rootId, { key, result });
      }
      seen.add(rootId);
    } else {
      result = layoutChain(project, frames, { ...options, map });
    }
    for (const [id, info] of result) out.set(id, info);
  }
  if (cache) for (const id of [...cache.keys()]) if (!seen.has(id)) cache.delete(id);
  return out;
}

export { normalizeStoryTree, parseStory };
