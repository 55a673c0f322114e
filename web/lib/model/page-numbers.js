// Page-number fields: the number of a page and the HTML of a page-number text frame.
import { ELEMENT, TEXT, createText, serializeChildren } from '../richtext/html.js';
import { sanitizeRichTextTree } from '../richtext/sanitize.js';
import { finiteNumber } from './util.js';

export function pageNumberForIndex(index) {
  return String(Math.max(0, Math.round(finiteNumber(index) ?? 0)) + 1);
}

function textNodes(node, out = []) {
  for (const child of node.children) {
    if (child.type === TEXT) out.push(child);
    else if (child.type === ELEMENT) textNodes(child, out);
  }
  return out;
}

function firstContainer(node) {
  for (const child of node.children) {
    if (child.type !== ELEMENT) continue;
    if (child.name === 'p' || child.name === 'div' || child.name === 'span') return child;
    const inner = firstContainer(child);
    if (inner) return inner;
  }
  return null;
}

// The template (default "<p></p>") with its first non-blank text replaced by the page number and every
// other non-blank text emptied.
export function pageNumberHtml(index, templateHtml = '<p></p>') {
  const number = pageNumberForIndex(index);
  const root = sanitizeRichTextTree(typeof templateHtml === 'string' ? templateHtml : '<p></p>');
  const texts = textNodes(root).filter((node) => node.value.trim() !== '');
  if (texts.length) {
    texts[0].value = number;
    for (const node of texts.slice(1)) node.value = '';
  } else {
    (firstContainer(root) || root).children.push(createText(number));
  }
  const html = serializeChildren(root);
  return html.trim() ? html : `<p>${number}</p>`;
}
