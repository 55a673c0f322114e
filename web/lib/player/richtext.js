// Text content of the player: the rich-text sanitiser (the suite's shared one, over a DOM-free parser
// so it behaves alike in Node and the web view), text-node interpolation, dynamic page numbers and
// the formula MathML sanitiser.
import {
  ELEMENT, TEXT, createText, parseFragment, serializeChildren,
} from '../richtext/html.js';
import { plainTextToRichHtml, sanitizeRichTextHtml, sanitizeRichTextTree } from '../richtext/sanitize.js';
import { sanitizeFormulaMathml as sanitizeMathml } from '../formula/mathml.js';
import { esc } from './util.js';

export { plainTextToRichHtml, sanitizeRichTextHtml };

export const escapeHtml = esc;

function textNodes(node, out = []) {
  for (const child of node.children) {
    if (child.type === TEXT) out.push(child);
    else if (child.type === ELEMENT) textNodes(child, out);
  }
  return out;
}

// Sanitises the HTML and passes the text of every text node through the function.
export function interpolateRichText(html, interpolate) {
  const root = sanitizeRichTextTree(typeof html === 'string' ? html : '');
  if (typeof interpolate === 'function') {
    for (const node of textNodes(root)) node.value = String(interpolate(node.value) ?? '');
  }
  return serializeChildren(root);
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

// The template with its first non-blank text run (else its first text node) replaced by the number;
// every other non-blank run is emptied so the number keeps the first run's formatting.
export function dynamicPageNumberRichHtml(templateHtml, value) {
  const number = String(value);
  const root = sanitizeRichTextTree(typeof templateHtml === 'string' && templateHtml ? templateHtml : '<p></p>');
  const nodes = textNodes(root);
  const target = nodes.find((node) => node.value.trim() !== '') || nodes[0];
  if (target) {
    target.value = number;
    for (const node of nodes) if (node !== target && node.value.trim() !== '') node.value = '';
  } else {
    (firstContainer(root) || root).children.push(createText(number));
  }
  return serializeChildren(root) || esc(number);
}

function firstMath(node) {
  for (const child of node.children) {
    if (child.type !== ELEMENT) continue;
    if (child.name === 'math') return child;
    const inner = firstMath(child);
    if (inner) return inner;
  }
  return null;
}

// The first math element of stored MathML, cleaned of anything that can load or run; '' when none.
export function sanitizeFormulaMathml(value) {
  const cleaned = sanitizeMathml(typeof value === 'string' ? value : '');
  if (!cleaned) return '';
  const math = firstMath(parseFragment(cleaned));
  return math ? serializeChildren({ children: [math] }) : '';
}
