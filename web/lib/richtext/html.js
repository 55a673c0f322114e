// A small, tolerant HTML fragment parser and serialiser that needs no DOM, so the sanitisers behave the
// same in Node and in the web view. It follows the browser's tokenizer closely enough for sanitising
// (tags, attributes, character references, comments, raw-text elements, void elements, foreign
// self-closing tags) and a few tree-building rules (implied paragraph and list-item ends); anything it
// keeps is serialised with full escaping, so the browser re-reads exactly the tree kept here.
import { decodeCharacterReferences } from './entities.js';

export const ELEMENT = 1;
export const TEXT = 3;
export const COMMENT = 8;
export const FRAGMENT = 11;

const VOID = new Set([
  'area', 'base', 'basefont', 'bgsound', 'br', 'col', 'embed', 'frame', 'hr', 'img', 'input', 'keygen', 'link',
  'meta', 'param', 'source', 'track', 'wbr',
]);
const RAW_TEXT = new Set(['script', 'style', 'xmp', 'iframe', 'noembed', 'noframes']);
const ESCAPABLE_RAW_TEXT = new Set(['textarea', 'title']);
const CLOSES_PARAGRAPH = new Set([
  'address', 'article', 'aside', 'blockquote', 'center', 'details', 'dialog', 'dir', 'div', 'dl', 'fieldset',
  'figcaption', 'figure', 'footer', 'form', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'header', 'hgroup', 'hr', 'main',
  'menu', 'nav', 'ol', 'p', 'pre', 'section', 'summary', 'table', 'ul', 'li', 'dd', 'dt', 'listing', 'plaintext',
]);
const SCOPE_BOUNDARY = new Set(['table', 'td', 'th', 'caption', 'button', 'template', 'object', 'applet', 'marquee']);
const LIST_BOUNDARY = new Set(['ul', 'ol', 'table', 'td', 'th', 'caption', 'button', 'template', 'object']);
const MATH_TEXT_POINTS = new Set(['mi', 'mo', 'mn', 'ms', 'mtext']);
const SVG_HTML_POINTS = new Set(['foreignobject', 'desc', 'title']);

// Deeper nesting is flattened (as browsers do past their own limit), so every walk stays shallow.
export const MAX_DEPTH = 256;

export function createElement(name, attrs = [], ns = 'html') {
  return { type: ELEMENT, name, attrs, children: [], ns };
}

export function createText(value) {
  return { type: TEXT, value };
}

function isNameStart(c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

function isSpace(c) {
  return c === ' ' || c === '\n' || c === '\t' || c === '\f';
}

// Reads a tag starting after "<" (or "</"); answers {name, attrs, selfClosing, end} or null at EOF.
function readTag(src, start) {
  let i = start;
  const n = src.length;
  while (i < n && !isSpace(src[i]) && src[i] !== '/' && src[i] !== '>') i += 1;
  const name = src.slice(start, i).toLowerCase().replace(/\u0000/g, '\ufffd');
  const attrs = [];
  const seen = new Set();
  let selfClosing = false;
  for (;;) {
    while (i < n && (isSpace(src[i]) || src[i] === '/')) {
      selfClosing = src[i] === '/';
      i += 1;
    }
    if (i >= n) return null;
    if (src[i] === '>') return { name, attrs, selfClosing, end: i + 1 };
    selfClosing = false;
    const nameStart = i;
    i += 1; // the first character may be "="
    while (i < n && !isSpace(src[i]) && src[i] !== '/' && src[i] !== '>' && src[i] !== '=') i += 1;
    const attrName = src.slice(nameStart, i).toLowerCase().replace(/\u0000/g, '\ufffd');
    while (i < n && isSpace(src[i])) i += 1;
    let value = '';
    if (src[i] === '=') {
      i += 1;
      while (i < n && isSpace(src[i])) i += 1;
      const quote = src[i];
      if (quote === '"' || quote === "'") {
        const close = src.indexOf(quote, i + 1);
        if (close < 0) return null;
        value = src.slice(i + 1, close);
        i = close + 1;
      } else {
        const valueStart = i;
        while (i < n && !isSpace(src[i]) && src[i] !== '>') i += 1;
        value = src.slice(valueStart, i);
      }
      value = decodeCharacterReferences(value, true).replace(/\u0000/g, '\ufffd');
    }
    if (!seen.has(attrName)) {
      seen.add(attrName);
      attrs.push([attrName, value]);
    }
  }
}

const rawTextEnds = new Map();

function findRawTextEnd(src, from, name) {
  let re = rawTextEnds.get(name);
  if (!re) {
    re = new RegExp(`</${name}(?=[\\s/>]|$)`, 'gi');
    rawTextEnds.set(name, re);
  }
  re.lastIndex = from;
  const match = re.exec(src);
  if (!match) return { textEnd: src.length, next: src.length };
  const close = src.indexOf('>', match.index);
  return { textEnd: match.index, next: close < 0 ? src.length : close + 1 };
}

class TreeBuilder {
  constructor() {
    this.root = { type: FRAGMENT, children: [] };
    this.stack = [this.root];
  }

  get current() {
    return this.stack[this.stack.length - 1];
  }

  namespaceFor(name) {
    const parent = this.current;
    if (name === 'math') return 'math';
    if (name === 'svg') return 'svg';
    const ns = parent.type === ELEMENT ? parent.ns : 'html';
    if (ns === 'math' && MATH_TEXT_POINTS.has(parent.name) && name !== 'mglyph' && name !== 'malignmark') return 'html';
    if (ns === 'svg' && SVG_HTML_POINTS.has(parent.name)) return 'html';
    return ns;
  }

  text(value) {
    if (!value) return;
    const children = this.current.children;
    const last = children[children.length - 1];
    if (last && last.type === TEXT) last.value += value;
    else children.push(createText(value));
  }

  comment(value) {
    this.current.children.push({ type: COMMENT, value });
  }

  // Index in the stack of the nearest open element named `name` before a boundary, or -1.
  openIndex(name, boundaries) {
    for (let i = this.stack.length - 1; i > 0; i -= 1) {
      const node = this.stack[i];
      if (node.name === name && node.ns === 'html') return i;
      if (boundaries.has(node.name) || node.ns !== 'html') return -1;
    }
    return -1;
  }

  popTo(index) {
    this.stack.length = index;
  }

  start(tag) {
    const ns = this.namespaceFor(tag.name);
    if (ns === 'html') {
      if (CLOSES_PARAGRAPH.has(tag.name)) {
        const p = this.openIndex('p', SCOPE_BOUNDARY);
        if (p > 0) this.popTo(p);
      }
      if (tag.name === 'li') {
        const li = this.openIndex('li', LIST_BOUNDARY);
        if (li > 0) this.popTo(li);
      }
    }
    const element = createElement(tag.name, tag.attrs, ns);
    this.current.children.push(element);
    const isVoid = ns === 'html' ? VOID.has(tag.name) : tag.selfClosing;
    if (!isVoid && this.stack.length <= MAX_DEPTH) this.stack.push(element);
    return element;
  }

  end(name) {
    if (name === 'br') {
      this.start({ name: 'br', attrs: [], selfClosing: false });
      return;
    }
    for (let i = this.stack.length - 1; i > 0; i -= 1) {
      if (this.stack[i].name === name) {
        this.popTo(i);
        return;
      }
    }
    if (name === 'p') this.current.children.push(createElement('p'));
  }
}

// Parses an HTML fragment into a tree of plain nodes (element names in lower case).
export function parseFragment(input) {
  const src = (typeof input === 'string' ? input : String(input ?? '')).replace(/\r\n?/g, '\n');
  const builder = new TreeBuilder();
  const n = src.length;
  let i = 0;
  while (i < n) {
    const lt = src.indexOf('<', i);
    const textEnd = lt < 0 ? n : lt;
    if (textEnd > i) builder.text(decodeCharacterReferences(src.slice(i, textEnd)).replace(/\u0000/g, ''));
    if (lt < 0) break;
    i = lt;
    const next = src[i + 1];
    if (src.startsWith('<!--', i)) {
      let close = src.indexOf('-->', i + 4);
      if (src.startsWith('<!-->', i)) close = i + 2;
      else if (src.startsWith('<!--->', i)) close = i + 3;
      builder.comment(close < 0 ? src.slice(i + 4) : src.slice(i + 4, close));
      i = close < 0 ? n : close + 3;
    } else if (next === '!' || next === '?') {
      const close = src.indexOf('>', i + 2);
      builder.comment(close < 0 ? src.slice(i + 2) : src.slice(i + 2, close));
      i = close < 0 ? n : close + 1;
    } else if (next === '/') {
      const c = src[i + 2];
      if (c === '>') {
        i += 3;
      } else if (c !== undefined && isNameStart(c)) {
        const tag = readTag(src, i + 2);
        if (!tag) break;
        builder.end(tag.name);
        i = tag.end;
      } else if (c === undefined) {
        builder.text('</');
        break;
      } else {
        const close = src.indexOf('>', i + 2);
        builder.comment(close < 0 ? src.slice(i + 2) : src.slice(i + 2, close));
        i = close < 0 ? n : close + 1;
      }
    } else if (next !== undefined && isNameStart(next)) {
      const tag = readTag(src, i + 1);
      if (!tag) break; // a tag cut off by the end of the input is dropped, as browsers do
      const element = builder.start(tag);
      i = tag.end;
      if (element.ns === 'html' && (RAW_TEXT.has(tag.name) || ESCAPABLE_RAW_TEXT.has(tag.name))) {
        const { textEnd: rawEnd, next: after } = findRawTextEnd(src, i, tag.name);
        let raw = src.slice(i, rawEnd);
        if (ESCAPABLE_RAW_TEXT.has(tag.name)) raw = decodeCharacterReferences(raw);
        if (raw) element.children.push(createText(raw.replace(/\u0000/g, '\ufffd')));
        if (builder.current === element) builder.stack.pop();
        i = after;
      } else if (element.ns === 'html' && tag.name === 'plaintext') {
        builder.text(src.slice(i));
        break;
      }
    } else {
      builder.text('<');
      i += 1;
    }
  }
  return builder.root;
}

function escapeText(value) {
  return value.replace(/[&<>\u00a0]/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&nbsp;'));
}

export function escapeAttribute(value) {
  return value.replace(/[&"<>\u00a0]/g, (c) => (
    c === '&' ? '&amp;' : c === '"' ? '&quot;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&nbsp;'));
}

function serializeInto(node, out) {
  for (const child of node.children) {
    if (child.type === TEXT) {
      out.push(escapeText(child.value));
    } else if (child.type === COMMENT) {
      out.push(`<!--${child.value.replace(/--!?>/g, '')}-->`);
    } else if (child.type === ELEMENT) {
      out.push('<', child.name);
      for (const [name, value] of child.attrs) out.push(' ', name, '="', escapeAttribute(value), '"');
      out.push('>');
      if (child.ns === 'html' && VOID.has(child.name)) continue;
      serializeInto(child, out);
      out.push('</', child.name, '>');
    }
  }
}

// The children of a node as HTML text.
export function serializeChildren(node) {
  const out = [];
  serializeInto(node, out);
  return out.join('');
}

export function textContent(node) {
  if (node.type === TEXT) return node.value;
  if (!node.children) return '';
  let out = '';
  for (const child of node.children) {
    if (child.type === TEXT) out += child.value;
    else if (child.type === ELEMENT) out += textContent(child);
  }
  return out;
}

export function getAttribute(element, name) {
  const found = element.attrs.find((a) => a[0] === name);
  return found ? found[1] : null;
}

export function hasAttribute(element, name) {
  return element.attrs.some((a) => a[0] === name);
}

export function setAttribute(element, name, value) {
  const found = element.attrs.find((a) => a[0] === name);
  if (found) found[1] = String(value);
  else element.attrs.push([name, String(value)]);
}

export function removeAttribute(element, name) {
  const index = element.attrs.findIndex((a) => a[0] === name);
  if (index >= 0) element.attrs.splice(index, 1);
}

// Calls fn(element, parent) for every element in document order.
export function forEachElement(node, fn) {
  for (const child of node.children) {
    if (child.type !== ELEMENT) continue;
    fn(child, node);
    forEachElement(child, fn);
  }
}

// Elements in document order.
export function elementsOf(node) {
  const out = [];
  forEachElement(node, (element) => out.push(element));
  return out;
}
