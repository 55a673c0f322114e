// The rich-text HTML subset of text frames and its sanitiser, plus the text helpers built on it.
import {
  ELEMENT, TEXT, COMMENT, createElement, parseFragment, serializeChildren, textContent,
  getAttribute, removeAttribute, setAttribute,
} from './html.js';

export const RICH_TEXT_TAGS = Object.freeze([
  'DIV', 'P', 'BR', 'SPAN', 'STRONG', 'B', 'EM', 'I', 'U', 'S', 'STRIKE', 'SUB', 'SUP', 'UL', 'OL', 'LI', 'A', 'FONT',
]);
export const RICH_TEXT_STYLE_ATTRS = Object.freeze(['data-veska-paragraph-style', 'data-veska-character-style']);
export const RICH_TEXT_STYLES = Object.freeze([
  'font-family', 'font-size', 'color', 'background-color', 'font-weight', 'font-style', 'text-decoration',
  'text-align', 'vertical-align', 'line-height', 'letter-spacing', 'text-transform', 'margin-top', 'margin-bottom',
  'text-indent', 'padding-left', 'padding-right',
]);
export const RICH_TEXT_INLINE_GHOST_TAGS = Object.freeze([
  'SPAN', 'FONT', 'STRONG', 'B', 'EM', 'I', 'U', 'S', 'STRIKE', 'SUB', 'SUP', 'A',
]);
export const RICH_TEXT_ZERO_WIDTH_RE = /[\u200B\u200C\u200D\u2060\uFEFF]/g;

const TAGS = new Set(RICH_TEXT_TAGS.map((t) => t.toLowerCase()));
const GHOSTS = new Set(RICH_TEXT_INLINE_GHOST_TAGS.map((t) => t.toLowerCase()));
const STYLES = new Set(RICH_TEXT_STYLES);
const COMMON_ATTRS = new Set(['style', ...RICH_TEXT_STYLE_ATTRS]);
const TAG_ATTRS = { a: new Set(['href', 'target', 'rel']), font: new Set(['color', 'face', 'size']) };
const SAFE_HREF = /^(https?:|mailto:|#)/i;
const ZERO_WIDTH_ONLY = /^[\u200B\u200C\u200D\u2060\uFEFF]*$/;

// Keeps the allowed declarations of an inline style, written as name:value joined by ";".
export function sanitizeInlineStyle(value) {
  const kept = [];
  for (const part of String(value).split(';')) {
    const colon = part.indexOf(':');
    if (colon < 1) continue;
    const name = part.slice(0, colon).trim().toLowerCase();
    const declared = part.slice(colon + 1).trim();
    if (!STYLES.has(name) || !declared || /[<>]/.test(declared)) continue;
    kept.push(`${name}:${declared}`);
  }
  return kept.join(';');
}

function cleanAttributes(element) {
  const allowed = TAG_ATTRS[element.name];
  element.attrs = element.attrs.filter(([name]) => COMMON_ATTRS.has(name) || (allowed && allowed.has(name)));
  if (element.name === 'a') {
    const href = getAttribute(element, 'href');
    if (href !== null) {
      const trimmedHref = href.trim();
      if (trimmedHref && !SAFE_HREF.test(trimmedHref)) removeAttribute(element, 'href');
    }
    const target = getAttribute(element, 'target');
    if (target === '_blank') setAttribute(element, 'rel', 'noopener noreferrer');
    else if (target !== null) removeAttribute(element, 'target');
  }
  const style = getAttribute(element, 'style');
  if (style !== null) {
    const cleaned = sanitizeInlineStyle(style);
    if (cleaned) setAttribute(element, 'style', cleaned);
    else removeAttribute(element, 'style');
  }
}

function sanitizeChildren(node) {
  const out = [];
  const pending = node.children.slice().reverse();
  while (pending.length) {
    const child = pending.pop();
    if (child.type === COMMENT) continue;
    if (child.type === TEXT) {
      // Adjacent text left by unwrapping is merged, as a browser's parser would read it back.
      const last = out[out.length - 1];
      if (last && last.type === TEXT) last.value += child.value;
      else out.push(child);
    } else if (child.type === ELEMENT) {
      if (child.ns !== 'html' || !TAGS.has(child.name)) {
        // Replaced by its children, which are cleaned in turn.
        for (let k = child.children.length - 1; k >= 0; k -= 1) pending.push(child.children[k]);
        continue;
      }
      cleanAttributes(child);
      sanitizeChildren(child);
      out.push(child);
    }
  }
  node.children = out;
}

// Removes the empty inline shells that editing leaves behind. Answers {text, brs} of the node.
function cleanupNode(node, isRoot) {
  let hasText = false;
  let brs = 0;
  const out = [];
  for (const child of node.children) {
    if (child.type === TEXT) {
      if (!isRoot && ZERO_WIDTH_ONLY.test(child.value)) continue;
      if (!hasText && child.value.replace(RICH_TEXT_ZERO_WIDTH_RE, '') !== '') hasText = true;
      out.push(child);
    } else if (child.type === ELEMENT) {
      if (child.name === 'br') {
        brs += 1;
        out.push(child);
        continue;
      }
      const inner = cleanupNode(child, false);
      if (!inner.text && GHOSTS.has(child.name)) {
        for (let k = 0; k < inner.brs; k += 1) out.push(createElement('br'));
      } else {
        out.push(child);
      }
      hasText = hasText || inner.text;
      brs += inner.brs;
    } else {
      out.push(child);
    }
  }
  node.children = out;
  return { text: hasText, brs };
}

export function cleanupEmptyRichTextFormatting(root) {
  cleanupNode(root, true);
  return root;
}

// Sanitises into a parsed tree (for callers that keep working on it).
export function sanitizeRichTextTree(value) {
  const root = parseFragment(typeof value === 'string' ? value : htmlInputText(value));
  sanitizeChildren(root);
  cleanupEmptyRichTextFormatting(root);
  return root;
}

export function sanitizeRichTextHtml(value) {
  return serializeChildren(sanitizeRichTextTree(value));
}

function htmlInputText(value) {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

const PLAIN_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function plainTextToRichHtml(value) {
  return htmlInputText(value).replace(/[&<>"']/g, (c) => PLAIN_ESCAPES[c]).replace(/\r?\n/g, '<br>');
}

export function richTextPlainText(html) {
  return textContent(sanitizeRichTextTree(html));
}

// {html, text} of a text content: the stored HTML when the key is present, else the plain text.
export function normalizeRichTextContent(content) {
  const source = content !== null && typeof content === 'object' ? content : {};
  const root = Object.prototype.hasOwnProperty.call(source, 'html')
    ? sanitizeRichTextTree(htmlInputText(source.html))
    : sanitizeRichTextTree(plainTextToRichHtml(source.text));
  return { html: serializeChildren(root), text: textContent(root) };
}

// The sanitised HTML, or '' when it holds no characters.
export function normalizeEditableRichHtml(value) {
  const root = sanitizeRichTextTree(value);
  return textContent(root) === '' ? '' : serializeChildren(root);
}

function stripProperty(value, property, spare, fontAttribute) {
  const root = sanitizeRichTextTree(value);
  const visit = (node) => {
    for (const child of node.children) {
      if (child.type !== ELEMENT) continue;
      if (fontAttribute && child.name === 'font') removeAttribute(child, fontAttribute);
      const style = getAttribute(child, 'style');
      if (style !== null && !spare(child)) {
        const kept = style.split(';').filter((part) => part.slice(0, part.indexOf(':')).trim().toLowerCase() !== property);
        const rest = kept.join(';');
        if (rest.trim()) setAttribute(child, 'style', rest);
        else removeAttribute(child, 'style');
      }
      visit(child);
    }
  };
  visit(root);
  return sanitizeRichTextHtml(serializeChildren(root));
}

const hasParagraphStyle = (el) => getAttribute(el, 'data-veska-paragraph-style') !== null;
const hasAnyStyleReference = (el) => RICH_TEXT_STYLE_ATTRS.some((name) => getAttribute(el, name) !== null);

export function stripRichTextInlineLineHeight(value) {
  return stripProperty(value, 'line-height', hasParagraphStyle, null);
}

export function stripRichTextInlineFontSize(value) {
  return stripProperty(value, 'font-size', hasAnyStyleReference, 'size');
}

export function stripRichTextInlineFontFamily(value) {
  return stripProperty(value, 'font-family', hasAnyStyleReference, 'face');
}
