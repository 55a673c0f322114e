// Story HTML of linked text frames: the canonical form in which every paragraph end and line break
// counts as one character, slices of it for one frame, range replacement and styling, and joining
// the slices back into one story. Everything works on detached trees of an inert document; without a
// document (Node) the functions hand their input back unchanged.

export const ROOT_BLOCKS = new Set(['P', 'DIV', 'UL', 'OL']);
const INLINE_MERGE = new Set(['SPAN', 'FONT', 'B', 'STRONG', 'I', 'EM', 'U', 'S', 'STRIKE', 'SUB', 'SUP', 'A']);
const ZERO_WIDTH = /^[\u200B\u200C\u200D\u2060\uFEFF]+$/;
const UNSAFE = 'script, style, iframe, object, embed, link, meta, base, template, frame, frameset';
export const KEY_ATTR = 'data-veska-flow-paragraph-key';
export const START_ATTR = 'data-veska-flow-continuation-start';
export const END_ATTR = 'data-veska-flow-continuation-end';
const MARGIN_TOP_ATTR = 'data-veska-flow-original-margin-top';
const MARGIN_BOTTOM_ATTR = 'data-veska-flow-original-margin-bottom';

let inertDoc = null;
export function storyDocument() {
  if (inertDoc) return inertDoc;
  const d = globalThis.document;
  if (!d || !d.implementation || typeof d.implementation.createHTMLDocument !== 'function') return null;
  inertDoc = d.implementation.createHTMLDocument('');
  return inertDoc;
}

// A detached container holding the HTML; scripts, frames and event attributes never survive.
export function parseStory(html) {
  const d = storyDocument();
  if (!d) return null;
  const root = d.createElement('div');
  root.innerHTML = typeof html === 'string' ? html : '';
  for (const bad of root.querySelectorAll(UNSAFE)) bad.remove();
  for (const el of root.querySelectorAll('*')) {
    for (const attr of [...el.attributes]) if (/^on/i.test(attr.name)) el.removeAttribute(attr.name);
  }
  return root;
}

const isElement = (n) => n && n.nodeType === 1;
const isText = (n) => n && n.nodeType === 3;
const hasNestedBlock = (el) => Boolean(el.querySelector('p, div, ul, ol, li'));

// Leaf paragraphs in document order: p, li and div without nested blocks.
export function leafBlocks(root) {
  return [...root.querySelectorAll('p, li, div')].filter((el) => !el.querySelector('p, li, div'));
}

function setStyleProp(el, name, value) {
  if (value === null || value === undefined || value === '') el.style.removeProperty(name);
  else el.style.setProperty(name, value);
  if (!el.getAttribute('style')) el.removeAttribute('style');
}

export function clearContinuationFlags(root) {
  for (const el of root.querySelectorAll(`[${KEY_ATTR}]`)) el.removeAttribute(KEY_ATTR);
  for (const el of root.querySelectorAll(`[${START_ATTR}]`)) {
    el.removeAttribute(START_ATTR);
    setStyleProp(el, 'margin-top', el.getAttribute(MARGIN_TOP_ATTR));
    el.removeAttribute(MARGIN_TOP_ATTR);
  }
  for (const el of root.querySelectorAll(`[${END_ATTR}]`)) {
    el.removeAttribute(END_ATTR);
    setStyleProp(el, 'margin-bottom', el.getAttribute(MARGIN_BOTTOM_ATTR));
    el.removeAttribute(MARGIN_BOTTOM_ATTR);
    setStyleProp(el, 'text-align-last', '');
  }
  for (const el of root.querySelectorAll(`[${MARGIN_TOP_ATTR}], [${MARGIN_BOTTOM_ATTR}]`)) {
    el.removeAttribute(MARGIN_TOP_ATTR);
    el.removeAttribute(MARGIN_BOTTOM_ATTR);
  }
  for (const el of root.querySelectorAll('[style]')) if (!el.getAttribute('style').trim()) el.removeAttribute('style');
}

function fontSizeCss(size) {
  const m = /^\s*(\d+(?:\.\d+)?)(px|pt|em|rem|%)?\s*$/.exec(String(size || ''));
  return m ? `${m[1]}${m[2] || 'px'}` : '';
}

function liftBlocks(root) {
  for (let pass = 0; pass < 20; pass += 1) {
    let changed = false;
    for (const child of [...root.childNodes]) {
      if (!isElement(child) || ROOT_BLOCKS.has(child.tagName)) continue;
      if (![...child.children].some((c) => ROOT_BLOCKS.has(c.tagName))) continue;
      const wrapperStyle = child.getAttribute('style') || '';
      for (const inner of [...child.childNodes]) {
        if (isElement(inner) && !inner.getAttribute('style')) {
          if (wrapperStyle) inner.setAttribute('style', wrapperStyle);
          if (child.tagName === 'FONT') {
            if (child.getAttribute('color')) inner.style.color = child.getAttribute('color');
            if (child.getAttribute('face')) inner.style.fontFamily = child.getAttribute('face');
            const size = fontSizeCss(child.getAttribute('size'));
            if (size) inner.style.fontSize = size;
          }
        }
        root.insertBefore(inner, child);
      }
      child.remove();
      changed = true;
    }
    if (!changed) break;
  }
}

function divsToParagraphs(root) {
  const divs = [...root.querySelectorAll('div')].filter((d) => !d.querySelector('p, div, ul, ol, li')).reverse();
  for (const div of divs) {
    const p = div.ownerDocument.createElement('p');
    for (const attr of [...div.attributes]) p.setAttribute(attr.name, attr.value);
    while (div.firstChild) p.appendChild(div.firstChild);
    div.replaceWith(p);
  }
}

const meaningful = (n) => isElement(n) || (isText(n) && n.data.replace(/\u00a0/g, ' ').trim() !== '');

function gatherRootInline(root) {
  const d = root.ownerDocument;
  let pending = [];
  const flush = (before) => {
    const keep = pending.filter(meaningful).length ? pending.filter((n) => !(isText(n) && !n.data.trim())) : [];
    for (const n of pending) if (!keep.includes(n)) n.remove();
    if (keep.length) {
      if (before && before.tagName === 'P') {
        for (let i = keep.length - 1; i >= 0; i -= 1) before.insertBefore(keep[i], before.firstChild);
      } else {
        const p = d.createElement('p');
        for (const n of keep) p.appendChild(n);
        root.insertBefore(p, before || null);
      }
    }
    pending = [];
  };
  for (const child of [...root.childNodes]) {
    if (isElement(child) && ROOT_BLOCKS.has(child.tagName)) flush(child);
    else pending.push(child);
  }
  flush(null);
}

function removeBlankBlocks(root) {
  for (const el of [...root.querySelectorAll('p, div')]) {
    if (hasNestedBlock(el) || el.querySelector('br')) continue;
    if (el.textContent.replace(/\u00a0/g, ' ').trim() === '' && !el.querySelector('img, svg')) el.remove();
  }
}

function sameAttributes(a, b) {
  if (a.attributes.length !== b.attributes.length) return false;
  for (const attr of a.attributes) if (b.getAttribute(attr.name) !== attr.value) return false;
  return true;
}

function tidyInline(root) {
  const walker = root.ownerDocument.createTreeWalker(root, 4);
  const drop = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) if (n.parentNode !== root && ZERO_WIDTH.test(n.data)) drop.push(n);
  for (const n of drop) n.remove();
  for (const el of [root, ...root.querySelectorAll('*')]) {
    for (const child of [...el.childNodes]) {
      if (!isElement(child) || !INLINE_MERGE.has(child.tagName) || child.textContent.length) continue;
      const brs = [...child.querySelectorAll('br')].map(() => child.ownerDocument.createElement('br'));
      if (brs.length) child.replaceWith(...brs);
      else if (!child.querySelector('img, svg')) child.remove();
    }
    let prev = null;
    for (const child of [...el.childNodes]) {
      if (prev && isElement(child) && isElement(prev) && INLINE_MERGE.has(child.tagName) && child.tagName === prev.tagName && sameAttributes(prev, child)) {
        while (child.firstChild) prev.appendChild(child.firstChild);
        child.remove();
        continue;
      }
      prev = child;
    }
  }
  root.normalize();
}

function separateBreaks(root) {
  const d = root.ownerDocument;
  for (const br of root.querySelectorAll('br')) {
    const next = br.nextSibling;
    if (isText(next) && next.data.startsWith('\n')) continue;
    br.parentNode.insertBefore(d.createTextNode('\n'), next);
  }
}

function separateSiblings(parent, isBlock) {
  const d = parent.ownerDocument;
  const kids = [...parent.childNodes];
  for (let i = 0; i < kids.length; i += 1) {
    const node = kids[i];
    if (!isText(node)) continue;
    const prev = node.previousSibling;
    const next = node.nextSibling;
    if (prev && next && isBlock(prev) && isBlock(next) && /^[ \t\n\r]*$/.test(node.data)) node.data = '\n';
  }
  for (const node of [...parent.childNodes]) {
    if (isBlock(node) && isBlock(node.nextSibling)) parent.insertBefore(d.createTextNode('\n'), node.nextSibling);
  }
  // Whitespace-only text between blocks that is not directly flanked collapses away.
  for (const node of [...parent.childNodes]) {
    if (isText(node) && /^[ \t\n\r]*$/.test(node.data) && !(isBlock(node.previousSibling) && isBlock(node.nextSibling))) {
      if (!node.previousSibling || !node.nextSibling || isBlock(node.previousSibling) || isBlock(node.nextSibling)) node.remove();
    }
  }
}

export function normalizeStoryTree(root) {
  clearContinuationFlags(root);
  liftBlocks(root);
  divsToParagraphs(root);
  gatherRootInline(root);
  removeBlankBlocks(root);
  tidyInline(root);
  separateBreaks(root);
  separateSiblings(root, (n) => isElement(n) && ROOT_BLOCKS.has(n.tagName));
  for (const list of root.querySelectorAll('ul, ol')) separateSiblings(list, (n) => isElement(n) && n.tagName === 'LI');
  return root;
}

export function normalizeStoryHtml(html) {
  const root = parseStory(html);
  if (!root) return typeof html === 'string' ? html : '';
  return normalizeStoryTree(root).innerHTML;
}

export function textLengthFromNode(node) {
  return node ? String(node.textContent || '').length : 0;
}

// Plain text of the canonical story (its offsets are the story offsets).
export function storyText(html) {
  const root = parseStory(html);
  if (!root) return fallbackStoryText(html);
  return normalizeStoryTree(root).textContent;
}

// Without a document: tags stripped, one "\n" per paragraph end and line break.
export function fallbackStoryText(html) {
  return String(html || '')
    .replace(/<br\s*\/?>\n?/gi, '\n')
    .replace(/<\/(p|div|li)>\s*(?=<(p|div|li|ul|ol)[\s>])/gi, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&nbsp;/g, '\u00a0').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&')
    .replace(/^\n+|\n+$/g, '');
}

function keyParagraphs(root) {
  leafBlocks(root).forEach((el, i) => el.setAttribute(KEY_ATTR, `p${i}`));
}

function blockRanges(root) {
  const out = new Map();
  const d = root.ownerDocument;
  const walker = d.createTreeWalker(root, 4);
  let pos = 0;
  const starts = new Map();
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const block = n.parentElement && n.parentElement.closest(`[${KEY_ATTR}]`);
    if (block && root.contains(block)) {
      if (!starts.has(block)) starts.set(block, pos);
      out.set(block, [starts.get(block), pos + n.data.length]);
    }
    pos += n.data.length;
  }
  return out;
}

function flagStart(el) {
  el.setAttribute(START_ATTR, '1');
  el.setAttribute(MARGIN_TOP_ATTR, el.style.marginTop || '');
  if (!el.getAttribute(MARGIN_TOP_ATTR)) el.removeAttribute(MARGIN_TOP_ATTR);
  el.style.marginTop = '0px';
}

function flagEnd(el) {
  el.setAttribute(END_ATTR, '1');
  el.setAttribute(MARGIN_BOTTOM_ATTR, el.style.marginBottom || '');
  if (!el.getAttribute(MARGIN_BOTTOM_ATTR)) el.removeAttribute(MARGIN_BOTTOM_ATTR);
  el.style.marginBottom = '0px';
}

export function sliceHtml(html, start, end) {
  const root = parseStory(html);
  if (!root) return typeof html === 'string' ? html : '';
  normalizeStoryTree(root);
  keyParagraphs(root);
  const length = root.textContent.length;
  const s = Math.max(0, Math.min(length, Math.round(Number(start) || 0)));
  const e = end === undefined || end === null ? length : Math.max(s, Math.min(length, Math.round(Number(end) || 0)));
  if (s === 0 && e === length) return root.innerHTML;
  const ranges = blockRanges(root);
  let pos = 0;
  const copy = (node) => {
    if (isText(node)) {
      const from = pos;
      pos += node.data.length;
      const a = Math.max(s, from) - from;
      const b = Math.min(e, pos) - from;
      return b > a ? node.ownerDocument.createTextNode(node.data.slice(a, b)) : null;
    }
    if (!isElement(node)) return null;
    if ((node.tagName === 'BR' || node.tagName === 'WBR') && !node.childNodes.length) {
      return pos >= s && pos <= e ? node.cloneNode(false) : null;
    }
    const clone = node.cloneNode(false);
    let kept = false;
    for (const child of node.childNodes) {
      const c = copy(child);
      if (c) { clone.appendChild(c); kept = true; }
    }
    if (!kept) return null;
    if (node.hasAttribute(KEY_ATTR) && ranges.has(node)) {
      const [bs, be] = ranges.get(node);
      if (s > bs && s < be) flagStart(clone);
      if (e > bs && e < be) flagEnd(clone);
    }
    return clone;
  };
  const out = root.ownerDocument.createElement('div');
  for (const child of root.childNodes) {
    const c = copy(child);
    if (c) out.appendChild(c);
  }
  return out.innerHTML;
}

// The text node and offset of a story offset: the first text node whose end reaches it.
export function textPosition(root, offset) {
  const walker = root.ownerDocument.createTreeWalker(root, 4);
  let total = 0;
  let last = null;
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    last = n;
    if (total + n.data.length >= offset) return { node: n, offset: Math.max(0, offset - total) };
    total += n.data.length;
  }
  return last ? { node: last, offset: last.data.length } : null;
}

function textNodesWithOffsets(root) {
  const out = [];
  const walker = root.ownerDocument.createTreeWalker(root, 4);
  let pos = 0;
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    out.push({ node: n, start: pos });
    pos += n.data.length;
  }
  return out;
}

const SIBLING_BLOCK = new Set(['P', 'DIV', 'LI']);

function flattenBlocksToInline(fragment, d) {
  const holder = d.createElement('div');
  holder.appendChild(fragment);
  const blocks = [...holder.childNodes].filter((n) => isElement(n) && (ROOT_BLOCKS.has(n.tagName) || n.tagName === 'LI'));
  if (!blocks.length) return holder;
  const flat = d.createElement('div');
  let first = true;
  const pushBlock = (el) => {
    if (!first) { flat.appendChild(d.createElement('br')); }
    first = false;
    const inner = el.querySelectorAll ? el : null;
    if (inner && (el.tagName === 'UL' || el.tagName === 'OL')) {
      for (const li of el.querySelectorAll('li')) pushBlock(li);
      first = false;
      return;
    }
    while (el.firstChild) flat.appendChild(el.firstChild);
  };
  for (const n of [...holder.childNodes]) {
    if (isElement(n) && (ROOT_BLOCKS.has(n.tagName) || n.tagName === 'LI')) pushBlock(n);
    else if (!(isText(n) && !n.data.trim())) { flat.appendChild(n); first = false; }
  }
  return flat;
}

export function replaceHtmlRange(html, start, end, replacementHtml) {
  const root = parseStory(html);
  if (!root) return typeof html === 'string' ? html : '';
  try {
    normalizeStoryTree(root);
    const d = root.ownerDocument;
    const length = root.textContent.length;
    const s = Math.max(0, Math.min(length, Math.round(Number(start) || 0)));
    const e = Math.max(s, Math.min(length, Math.round(Number(end) || 0)));
    if (e > s) {
      const brs = [];
      const merges = [];
      for (const { node, start: from } of textNodesWithOffsets(root)) {
        for (let i = 0; i < node.data.length; i += 1) {
          const k = from + i;
          if (k < s || k >= e || node.data[i] !== '\n') continue;
          if (i === 0 && isElement(node.previousSibling) && node.previousSibling.tagName === 'BR') brs.push(node.previousSibling);
          else if (node.data === '\n' && isElement(node.previousSibling) && isElement(node.nextSibling)
            && SIBLING_BLOCK.has(node.previousSibling.tagName) && node.previousSibling.tagName === node.nextSibling.tagName) {
            merges.push([node.previousSibling, node.nextSibling]);
          }
        }
      }
      const a = textPosition(root, s);
      const b = textPosition(root, e);
      const range = d.createRange();
      range.setStart(a.node, a.offset);
      range.setEnd(b.node, b.offset);
      range.deleteContents();
      for (const br of brs) br.remove();
      const alias = new Map();
      const resolve = (el) => { let x = el; while (alias.has(x)) x = alias.get(x); return x; };
      for (const [l0, r] of merges) {
        const l = resolve(l0);
        if (!root.contains(r)) { alias.set(r, l); continue; }
        if (!root.contains(l)) continue;
        for (let n = l.nextSibling; n && n !== r;) { const next = n.nextSibling; if (isText(n) && /^[\n]*$/.test(n.data)) n.remove(); n = next; }
        while (r.firstChild) l.appendChild(r.firstChild);
        r.remove();
        alias.set(r, l);
      }
      root.normalize();
    }
    const replacement = typeof replacementHtml === 'string' ? replacementHtml : '';
    if (replacement) {
      const parsed = parseStory(replacement);
      const flat = flattenBlocksToInline(d.importNode ? (() => { const f = d.createDocumentFragment(); while (parsed.firstChild) f.appendChild(parsed.firstChild); return f; })() : parsed, d);
      const at = Math.min(s, root.textContent.length);
      const pos = textPosition(root, at);
      const frag = d.createDocumentFragment();
      while (flat.firstChild) frag.appendChild(flat.firstChild);
      if (!pos) {
        const p = d.createElement('p');
        p.appendChild(frag);
        root.appendChild(p);
      } else {
        let { node, offset } = pos;
        // A position right after a separator "\n" between two blocks belongs to the next block.
        if (offset === node.data.length && node.data === '\n' && node.parentNode && isElement(node.nextSibling)) {
          const nextBlock = node.nextSibling;
          nextBlock.insertBefore(frag, nextBlock.firstChild);
        } else if (node.parentNode === root || (node.data === '\n' && offset === node.data.length && node.parentNode.tagName === 'UL')) {
          const p = d.createElement('p');
          p.appendChild(frag);
          node.parentNode.insertBefore(p, node.nextSibling);
        } else {
          const tail = node.splitText(offset);
          tail.parentNode.insertBefore(frag, tail);
        }
      }
    }
    root.normalize();
    normalizeStoryTree(root);
    return root.textContent.length ? root.innerHTML : '';
  } catch {
    return typeof html === 'string' ? html : '';
  }
}

function splitRangeTextNodes(root, s, e) {
  const pieces = [];
  const nodes = textNodesWithOffsets(root).reverse();
  for (const { node, start: from } of nodes) {
    const to = from + node.data.length;
    if (to <= s || from >= e) continue;
    let target = node;
    const a = Math.max(s, from) - from;
    const b = Math.min(e, to) - from;
    if (b < target.data.length) target.splitText(b);
    if (a > 0) target = target.splitText(a);
    pieces.unshift(target);
  }
  return pieces;
}

// The parsed, normalised story and the character range [s, e) clamped to it; or, when there is
// nothing to change (no story, an empty range), the HTML to answer as it is.
function storyRange(html, start, end) {
  const root = parseStory(html);
  if (!root) return typeof html === 'string' ? html : '';
  normalizeStoryTree(root);
  const s = Math.max(0, Math.round(Number(start) || 0));
  const e = Math.min(root.textContent.length, Math.round(Number(end) || 0));
  if (e <= s) return root.innerHTML;
  return { root, s, e };
}

const cssName = (property) => String(property).replace(/[A-Z]/g, (m) => `-${m.toLowerCase()}`);

export function styleHtmlRange(html, start, end, property, value) {
  const range = storyRange(html, start, end);
  if (typeof range === 'string') return range;
  const { root, s, e } = range;
  const name = cssName(property);
  for (const piece of splitRangeTextNodes(root, s, e)) {
    if (piece.data === '\n' && !isElement(piece.parentNode.closest && piece.parentNode.closest('p, li'))) continue;
    const parent = piece.parentNode;
    let span;
    if (parent.tagName === 'SPAN' && parent.childNodes.length === 1) span = parent;
    else {
      span = root.ownerDocument.createElement('span');
      parent.insertBefore(span, piece);
      span.appendChild(piece);
    }
    setStyleProp(span, name, value === null || value === undefined ? '' : String(value));
  }
  return normalizeStoryTree(root).innerHTML;
}

export function styleBlockRange(html, start, end, property, value) {
  const range = storyRange(html, start, end);
  if (typeof range === 'string') return range;
  const { root, s, e } = range;
  const name = cssName(property);
  const blocks = new Set();
  for (const { node, start: from } of textNodesWithOffsets(root)) {
    if (from + node.data.length <= s || from >= e) continue;
    const block = node.parentElement && node.parentElement.closest('p, li, div');
    if (block && root.contains(block)) blocks.add(block);
  }
  for (const block of blocks) {
    setStyleProp(block, name, String(value ?? ''));
    if (name === 'line-height') for (const el of block.querySelectorAll('[style]')) setStyleProp(el, 'line-height', '');
  }
  return normalizeStoryTree(root).innerHTML;
}

export const PARAGRAPH_FORMAT_CSS = Object.freeze(['font-family', 'font-size', 'font-weight', 'color', 'line-height', 'text-align',
  'font-style', 'text-decoration', 'letter-spacing', 'text-transform', 'margin-top', 'margin-bottom', 'text-indent', 'padding-left', 'padding-right']);
const CLEAR_STOP = new Set(['P', 'LI', 'DIV', 'TD', 'TH']);

export function clearInlineFormattingRange(html, start, end) {
  const range = storyRange(html, start, end);
  if (typeof range === 'string') return range;
  const { root, s, e } = range;
  const d = root.ownerDocument;
  for (const piece of splitRangeTextNodes(root, s, e)) {
    if (piece.data === '\n') continue;
    let parent = piece.parentNode;
    while (parent && parent !== root && !CLEAR_STOP.has(parent.tagName)) {
      const up = parent.parentNode;
      if (parent.tagName === 'A') {
        parent.removeAttribute('style');
        parent.removeAttribute('data-veska-character-style');
        parent = up;
        continue;
      }
      // Split the inline element around the piece and lift the piece out of it.
      const before = parent.cloneNode(false);
      const after = parent.cloneNode(false);
      let node = parent.firstChild;
      let seen = false;
      let carrier = piece;
      while (carrier.parentNode !== parent) carrier = carrier.parentNode;
      while (node) {
        const next = node.nextSibling;
        if (node === carrier) seen = true;
        else if (!seen) before.appendChild(node);
        else after.appendChild(node);
        node = next;
      }
      if (before.childNodes.length) up.insertBefore(before, parent);
      up.insertBefore(carrier, parent);
      if (after.childNodes.length) up.insertBefore(after, parent);
      parent.remove();
      parent = up;
    }
  }
  for (const block of leafBlocks(root)) {
    const range = blockRanges((() => { keyParagraphs(root); return root; })()).get(block);
    if (!range) continue;
    const text = block.textContent.trim();
    if (text && range[0] >= s && range[1] <= e) {
      block.removeAttribute('data-veska-paragraph-style');
      for (const prop of PARAGRAPH_FORMAT_CSS) setStyleProp(block, prop, '');
    }
  }
  clearContinuationFlags(root);
  void d;
  return normalizeStoryTree(root).innerHTML;
}

function firstKeyed(root, attr) {
  return root.querySelector(attr ? `[${attr}]` : `[${KEY_ATTR}]`);
}

function lastKeyed(root, attr) {
  const all = root.querySelectorAll(attr ? `[${attr}]` : `[${KEY_ATTR}]`);
  return all.length ? all[all.length - 1] : null;
}

function mergeBlocks(left, right) {
  for (let i = 0; i < right.style.length; i += 1) {
    const name = right.style[i];
    if (/^margin|text-align-last/.test(name)) continue;
    if (!left.style.getPropertyValue(name)) left.style.setProperty(name, right.style.getPropertyValue(name));
  }
  while (right.firstChild) left.appendChild(right.firstChild);
  const keepEnd = right.hasAttribute(END_ATTR);
  if (!keepEnd) {
    left.removeAttribute(END_ATTR);
    setStyleProp(left, 'margin-bottom', left.getAttribute(MARGIN_BOTTOM_ATTR));
    left.removeAttribute(MARGIN_BOTTOM_ATTR);
  }
  let parent = right.parentNode;
  right.remove();
  while (parent && parent.parentNode && !parent.childNodes.length && parent.tagName !== 'DIV') {
    const up = parent.parentNode;
    parent.remove();
    parent = up;
  }
}

export function combineFragments(fragments) {
  const d = storyDocument();
  const list = Array.isArray(fragments) ? fragments : [];
  if (!d) return list.join('');
  const container = d.createElement('div');
  for (const fragment of list) {
    const part = parseStory(typeof fragment === 'string' ? fragment : '');
    if (!part || !part.childNodes.length) continue;
    let left = lastKeyed(container, END_ATTR);
    let right = firstKeyed(part, START_ATTR);
    if (!(left && right)) {
      const l = lastKeyed(container);
      const r = firstKeyed(part);
      left = null; right = null;
      if (l && r && l.getAttribute(KEY_ATTR) === r.getAttribute(KEY_ATTR)) { left = l; right = r; }
    }
    if (left && right && left.tagName === right.tagName) {
      const leftList = left.parentNode !== container && /^(UL|OL)$/.test(left.parentNode.tagName) ? left.parentNode : null;
      const rightList = right.parentNode !== part && /^(UL|OL)$/.test(right.parentNode.tagName) ? right.parentNode : null;
      mergeBlocks(left, right);
      if (leftList && rightList && leftList.tagName === rightList.tagName && rightList.parentNode === part) {
        while (rightList.firstChild) leftList.appendChild(rightList.firstChild);
        rightList.remove();
      }
    } else {
      const lastNode = container.lastChild;
      const firstNode = part.firstChild;
      if (isElement(lastNode) && isElement(firstNode) && /^(UL|OL)$/.test(lastNode.tagName) && lastNode.tagName === firstNode.tagName
        && lastNode.lastElementChild && lastNode.lastElementChild.getAttribute(KEY_ATTR)
        && lastNode.lastElementChild.getAttribute(KEY_ATTR) === (firstNode.firstElementChild && firstNode.firstElementChild.getAttribute(KEY_ATTR))) {
        while (firstNode.firstChild) lastNode.appendChild(firstNode.firstChild);
        firstNode.remove();
      }
    }
    while (part.firstChild) container.appendChild(part.firstChild);
  }
  return normalizeStoryTree(container).innerHTML;
}

export function applyContinuationPresentation(node, baseAlign) {
  if (!node || typeof node.querySelectorAll !== 'function') return node;
  const view = node.ownerDocument && node.ownerDocument.defaultView;
  for (const el of node.querySelectorAll(`[${END_ATTR}]`)) {
    let align = el.style.textAlign || baseAlign || '';
    if (!align && view && typeof view.getComputedStyle === 'function') {
      try { align = view.getComputedStyle(node).textAlign; } catch { align = ''; }
    }
    if (align === 'justify') el.style.textAlignLast = 'justify';
    else setStyleProp(el, 'text-align-last', '');
  }
  return node;
}
