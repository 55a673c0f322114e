// Text-frame model helpers that need no page: paste normalisation, link addresses, colours and
// family names as toolbars show them, the trailing-echo test of linked stories, and the range
// operations on a detached story (character offsets into the concatenated text nodes): the text
// nodes and paragraphs of a range, named paragraph and character styles, and the flattening that
// keeps character-style spans from nesting.
import { normalizeFontFamilyName } from '../../fonts/names.js';
import {
  ELEMENT, TEXT, createElement, createText, getAttribute, removeAttribute, serializeChildren, setAttribute, textContent,
} from '../../richtext/html.js';
import { plainTextToRichHtml, sanitizeRichTextHtml, sanitizeRichTextTree } from '../../richtext/sanitize.js';
import {
  CHARACTER_STYLE_ATTR, PARAGRAPH_STYLE_ATTR, applyTextStyleDefinitionToElement, clearTextStyleDefinitionFromElement,
  resolvedTextStyle, textStyleById,
} from '../../model/text-styles.js';

export const DETACHED_ATTR = 'data-veska-character-style-detached';
export const FLATTEN_PASS_LIMIT = 200;
export const ECHO_MAX_EXTRA = 96;
export const ECHO_MAX_UNIT = 24;

export { plainTextToRichHtml };

// ----- small helpers -----

const isElement = (node) => Boolean(node) && node.type === ELEMENT;
const isText = (node) => Boolean(node) && node.type === TEXT;
const PARAGRAPH_TAGS = new Set(['p', 'li', 'div']);

function shallowClone(element) {
  return createElement(element.name, element.attrs.map(([n, v]) => [n, v]), element.ns);
}

function deepClone(node) {
  if (isText(node)) return createText(node.value);
  if (!isElement(node)) return { ...node };
  const copy = shallowClone(node);
  copy.children = node.children.map(deepClone);
  return copy;
}

// Text nodes in document order with their parent, their ancestors (outermost first, without the
// root) and their offsets in the concatenated text.
export function indexTextNodes(root) {
  const out = [];
  let offset = 0;
  const walk = (node, ancestors) => {
    for (const child of node.children) {
      if (isText(child)) {
        out.push({ node: child, parent: node, ancestors, start: offset, end: offset + child.value.length });
        offset += child.value.length;
      } else if (isElement(child)) {
        walk(child, [...ancestors, child]);
      }
    }
  };
  walk(root, []);
  return out;
}

function clampOffsets(total, start, end) {
  const s = Math.min(total, Math.max(0, Math.round(Number(start) || 0)));
  const e = Math.min(total, Math.max(s, Math.round(Number(end) || 0)));
  return [s, e];
}

function closestBlock(entry) {
  for (let i = entry.ancestors.length - 1; i >= 0; i -= 1) {
    if (PARAGRAPH_TAGS.has(entry.ancestors[i].name)) return entry.ancestors[i];
  }
  return null;
}

// The text nodes overlapping [start, end) with their local start and end, or, for a collapsed range,
// the first node containing the offset (both ends inclusive). With `paragraph`, the distinct
// closest p, li or div blocks of those nodes instead.
export function textRangeNodes(root, start, end, { paragraph = false, collapsed = false } = {}) {
  const all = indexTextNodes(root);
  const total = all.length ? all[all.length - 1].end : 0;
  const [s, e] = clampOffsets(total, start, end);
  let nodes;
  if (collapsed || s === e) {
    const hit = all.find((entry) => entry.start <= s && entry.end >= s);
    nodes = hit ? [{ ...hit, localStart: s - hit.start, localEnd: s - hit.start }] : [];
  } else {
    nodes = all.filter((entry) => entry.end > s && entry.start < e)
      .map((entry) => ({ ...entry, localStart: Math.max(0, s - entry.start), localEnd: Math.min(entry.node.value.length, e - entry.start) }));
  }
  if (!paragraph) return nodes;
  const blocks = [];
  for (const entry of nodes) {
    const block = closestBlock(entry);
    if (block && !blocks.includes(block)) blocks.push(block);
  }
  return blocks;
}

// Splits the text node so that [localStart, localEnd) stands alone; answers that piece.
function isolatePiece(parent, node, localStart, localEnd) {
  const value = node.value;
  const index = parent.children.indexOf(node);
  const parts = [];
  if (localStart > 0) parts.push(createText(value.slice(0, localStart)));
  const piece = createText(value.slice(localStart, localEnd));
  parts.push(piece);
  if (localEnd < value.length) parts.push(createText(value.slice(localEnd)));
  parent.children.splice(index, 1, ...parts);
  return piece;
}

function wrapIn(parent, node, wrapper) {
  const index = parent.children.indexOf(node);
  wrapper.children = [node];
  parent.children.splice(index, 1, wrapper);
  return wrapper;
}

function normalisedTree(html) {
  return sanitizeRichTextTree(typeof html === 'string' ? html : '');
}

const finish = (root) => sanitizeRichTextHtml(serializeChildren(root));

// ----- paragraph styles -----

// Loose inline content at the story's top level, around the node, becomes one paragraph so that it
// can carry a paragraph style.
function wrapLooseRun(root, node) {
  const index = root.children.indexOf(node);
  if (index < 0) return null;
  const isLoose = (child) => isText(child) || (isElement(child) && !PARAGRAPH_TAGS.has(child.name) && child.name !== 'ul' && child.name !== 'ol');
  let first = index;
  let last = index;
  while (first > 0 && isLoose(root.children[first - 1])) first -= 1;
  while (last < root.children.length - 1 && isLoose(root.children[last + 1])) last += 1;
  const block = createElement('p');
  block.children = root.children.slice(first, last + 1);
  root.children.splice(first, last - first + 1, block);
  return block;
}

function paragraphBlocks(root, start, end) {
  const collapsed = start >= end;
  const nodes = textRangeNodes(root, start, end, { collapsed });
  const blocks = [];
  for (const entry of nodes) {
    let block = closestBlock(entry);
    if (!block) {
      const top = entry.ancestors.length ? entry.ancestors[0] : entry.node;
      block = wrapLooseRun(root, top);
    }
    if (block && !blocks.includes(block)) blocks.push(block);
  }
  return blocks;
}

// styleId '' (None) removes the paragraph style from the blocks of the range.
export function applyParagraphStyleRangeToHtml(html, start, end, styleId, project) {
  const root = normalisedTree(html);
  let blocks;
  if (!textContent(root)) {
    const p = createElement('p');
    p.children = [createElement('br')];
    root.children = [p];
    blocks = [p];
  } else {
    blocks = paragraphBlocks(root, start, end);
  }
  const style = styleId ? textStyleById('paragraph', styleId, project) : null;
  if (styleId && !style) return finish(root);
  for (const block of blocks) {
    if (style) {
      setAttribute(block, PARAGRAPH_STYLE_ATTR, styleId);
      applyTextStyleDefinitionToElement(block, 'paragraph', resolvedTextStyle('paragraph', styleId, project) || style.style);
    } else {
      removeAttribute(block, PARAGRAPH_STYLE_ATTR);
      clearTextStyleDefinitionFromElement(block, 'paragraph');
    }
  }
  return finish(root);
}

// ----- character styles -----

const LINE_FEEDS_ONLY = /^[\r\n]*$/;

function carrierOf(ancestors) {
  for (let i = ancestors.length - 1; i >= 0; i -= 1) {
    if (getAttribute(ancestors[i], CHARACTER_STYLE_ATTR) !== null) return ancestors[i];
  }
  return null;
}

export function applyCharacterStyleRangeToHtml(html, start, end, styleId, project) {
  const root = normalisedTree(html);
  const total = textContent(root).length;
  const [s, e] = clampOffsets(total, start, end);
  if (s >= e) return finish(root);
  const style = styleId ? textStyleById('character', styleId, project) : null;
  if (styleId && !style) return finish(root);
  const entries = textRangeNodes(root, s, e);
  const detached = [];
  for (let i = entries.length - 1; i >= 0; i -= 1) {
    const entry = entries[i];
    if (entry.parent === root || LINE_FEEDS_ONLY.test(entry.node.value)) continue;
    if (entry.localEnd <= entry.localStart) continue;
    const piece = isolatePiece(entry.parent, entry.node, entry.localStart, entry.localEnd);
    const carrier = carrierOf(entry.ancestors);
    const span = entry.parent.name === 'span' && entry.parent.children.length === 1
      ? entry.parent
      : wrapIn(entry.parent, piece, createElement('span'));
    if (style) {
      removeAttribute(span, DETACHED_ATTR);
      setAttribute(span, CHARACTER_STYLE_ATTR, styleId);
      applyTextStyleDefinitionToElement(span, 'character', resolvedTextStyle('character', styleId, project) || style.style);
    } else if (carrier && carrier !== span) {
      removeAttribute(span, CHARACTER_STYLE_ATTR);
      removeAttribute(span, 'style');
      setAttribute(span, DETACHED_ATTR, '1');
      detached.push(span);
    } else {
      removeAttribute(span, CHARACTER_STYLE_ATTR);
      clearTextStyleDefinitionFromElement(span, 'character');
    }
  }
  flattenNestedCharacterStyleSpans(root);
  const walk = (node) => {
    for (const child of node.children) {
      if (!isElement(child)) continue;
      if (getAttribute(child, DETACHED_ATTR) !== null) {
        removeAttribute(child, DETACHED_ATTR);
        clearTextStyleDefinitionFromElement(child, 'character');
      }
      walk(child);
    }
  };
  walk(root);
  return finish(root);
}

const carriesStyle = (element) => Array.isArray(element.attrs) && getAttribute(element, CHARACTER_STYLE_ATTR) !== null;
const carriesOrDetached = (element) => carriesStyle(element) || (Array.isArray(element.attrs) && getAttribute(element, DETACHED_ATTR) !== null);

// The first element with a character style (or the detached marker) inside another carrier, with
// the chain of elements from the root down to it.
function findNested(root) {
  let found = null;
  const walk = (node, chain) => {
    for (const child of node.children) {
      if (found) return;
      if (!isElement(child)) continue;
      const next = [...chain, child];
      if (carriesOrDetached(child) && chain.some(carriesStyle)) {
        found = next;
        return;
      }
      walk(child, next);
    }
  };
  walk(root, [root]);
  return found;
}

function hasContent(node) {
  if (isText(node)) return node.value.length > 0;
  if (!isElement(node)) return false;
  if (node.name === 'br') return true;
  return node.children.some(hasContent);
}

// The subtree of `node` before and after the path to `target`, each a shallow clone of `node`.
function splitAround(node, path, depth) {
  const child = path[depth];
  const index = node.children.indexOf(child);
  const before = shallowClone(node);
  const after = shallowClone(node);
  before.children = node.children.slice(0, index);
  after.children = node.children.slice(index + 1);
  if (depth < path.length - 1) {
    const inner = splitAround(child, path, depth + 1);
    if (hasContent(inner.before)) before.children.push(inner.before);
    if (hasContent(inner.after)) after.children.unshift(inner.after);
  }
  return { before, after };
}

// Splits every outer carrier around a nested styled element, so the inner element leaves the outer
// style: before part, the inner element wrapped in clones of the elements between, after part.
export function flattenNestedCharacterStyleSpans(root) {
  for (let pass = 0; pass < FLATTEN_PASS_LIMIT; pass += 1) {
    const chain = findNested(root);
    if (!chain) return root;
    const inner = chain[chain.length - 1];
    let carrierIndex = -1;
    for (let i = chain.length - 2; i >= 1; i -= 1) {
      if (carriesStyle(chain[i])) { carrierIndex = i; break; }
    }
    const carrier = chain[carrierIndex];
    const parent = chain[carrierIndex - 1];
    const between = chain.slice(carrierIndex + 1, chain.length - 1);
    const { before, after } = splitAround(carrier, chain.slice(carrierIndex + 1), 0);
    let middle = deepClone(inner);
    for (let i = between.length - 1; i >= 0; i -= 1) {
      const wrapper = shallowClone(between[i]);
      wrapper.children = [middle];
      middle = wrapper;
    }
    const parts = [];
    if (hasContent(before)) parts.push(before);
    parts.push(middle);
    if (hasContent(after)) parts.push(after);
    parent.children.splice(parent.children.indexOf(carrier), 1, ...parts);
  }
  return root;
}

// ----- paste -----

const BLANK = /^[\s\u00a0]*$/;

function removableEdge(node) {
  if (isText(node)) return BLANK.test(node.value);
  if (!isElement(node)) return false;
  if (node.name === 'br') return true;
  return (node.name === 'p' || node.name === 'div') && BLANK.test(textContent(node).replace(/\u00a0/g, ' '));
}

// Pasted HTML, sanitised, without the empty paragraphs and line breaks at its ends that the plain
// text does not have there; plain text alone becomes escaped HTML with <br> line breaks.
export function normalizedPasteRichHtml(html, text) {
  const plain = typeof text === 'string' ? text : '';
  if (typeof html !== 'string' || !html) return plainTextToRichHtml(plain);
  const root = sanitizeRichTextTree(html);
  if (!/^[\r\n]/.test(plain)) while (root.children.length && removableEdge(root.children[0])) root.children.shift();
  if (!/[\r\n]$/.test(plain)) while (root.children.length && removableEdge(root.children[root.children.length - 1])) root.children.pop();
  return finish(root);
}

// ----- linked stories -----

// Extra text that only repeats the story's last characters (a stale edit layer's echo).
export function linkedStoryTrailingEcho(oldText, candidate) {
  const previous = typeof oldText === 'string' ? oldText : '';
  const next = typeof candidate === 'string' ? candidate : '';
  if (!previous || next.length <= previous.length || !next.startsWith(previous)) return false;
  const extra = next.slice(previous.length);
  if (extra.length < 1 || extra.length > ECHO_MAX_EXTRA) return false;
  const limit = Math.min(ECHO_MAX_UNIT, previous.length, extra.length);
  for (let size = 1; size <= limit; size += 1) {
    if (extra.length % size !== 0) continue;
    const unit = previous.slice(previous.length - size);
    if (unit.repeat(extra.length / size) === extra) return true;
  }
  return false;
}

export function normalizeLinkedStoryRichHtml(value, flow = globalThis.VeskaDtpTextFlow) {
  const html = sanitizeRichTextHtml(typeof value === 'string' ? value : '');
  if (flow && typeof flow.normalizeStoryHtml === 'function') {
    try { return String(flow.normalizeStoryHtml(html)); } catch { /* the sanitised story */ }
  }
  return html;
}

export function linkedStoryLogicalTextLength(value, flow) {
  return textContent(sanitizeRichTextTree(normalizeLinkedStoryRichHtml(value, flow))).length;
}

// ----- toolbar values -----

const ALLOWED_LINK = /^(https?:\/\/|mailto:|#)/i;

// A typed link address: www. gets https:// in front; only http, https, mailto and # are kept.
export function normalizeInlineLinkUrl(value) {
  let url = String(value ?? '').trim();
  if (!url) return '';
  if (/^www\./i.test(url)) url = `https://${url}`;
  if (!ALLOWED_LINK.test(url)) return '';
  // A web address names a host ("https://" alone leads nowhere).
  if (/^https?:/i.test(url)) {
    try { if (!new URL(url).hostname) return ''; } catch { return ''; }
  }
  return url;
}

function hex2(n) {
  return Math.min(255, Math.max(0, Math.round(n))).toString(16).padStart(2, '0');
}

export function cssColorToHex(value, fallback = '#17202a') {
  const text = String(value ?? '').trim();
  if (/^#[0-9a-f]{6}$/i.test(text)) return text.toLowerCase();
  if (/^#[0-9a-f]{3}$/i.test(text)) return `#${text.slice(1).split('').map((c) => c + c).join('')}`.toLowerCase();
  const fn = /^rgba?\(([^)]*)\)$/i.exec(text);
  if (fn) {
    const numbers = fn[1].split(/[\s,/]+/).filter(Boolean).slice(0, 3).map(Number);
    if (numbers.length === 3 && numbers.every(Number.isFinite)) return `#${numbers.map(hex2).join('')}`;
  }
  if (fallback === '#17202a' || fallback === value) return '#17202a';
  return cssColorToHex(fallback, '#17202a');
}

// The first family of a computed font-family list, unquoted and normalised ("Inter" when empty).
export function computedFontFamilyName(value = 'Inter') {
  const first = String(value ?? '').split(',')[0].trim().replace(/^["']|["']$/g, '').trim();
  if (!first) return 'Inter';
  try {
    return normalizeFontFamilyName(first) || first;
  } catch {
    return first;
  }
}
