// Element helpers of the canvas: HTML and SVG nodes in the editor's page, DOM trees from the
// sanitisers' parsed trees (so stored rich text and MathML never pass through innerHTML), and the
// page-wide serial number that keeps SVG definition ids unique.
import { editorGlobal } from '../host.js';

export const SVG_NS = 'http://www.w3.org/2000/svg';
export const MATHML_NS = 'http://www.w3.org/1998/Math/MathML';

export const pageDoc = () => editorGlobal().document;

export function htmlNode(doc, tag, className = '', text) {
  const node = doc.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

// Sets a node's text (and title) only when it differs: the same text written again still replaces
// the node's text and lays its row out anew.
export function setNodeText(node, text, title) {
  if (!node) return;
  if (node.textContent !== text) node.textContent = text;
  if (title !== undefined && node.title !== title) node.title = title;
}

// Makes the element on the page look like a freshly built one without taking it out of the page:
// its attributes become the fresh element's, and the fresh element's children move into it unless
// they equal the ones it has. In the web view a positioned element taken out of the page and put
// back (or replaced by a new one) has its whole stacking context painted again; changed attributes
// and children repaint only the element. Editing surfaces carry listeners bound to the fresh build,
// so a fresh element with one always gives its children. Answers the element on the page.
export function adoptElement(target, fresh) {
  if (!target || !fresh || target === fresh) return fresh;
  const kids = target.childNodes;
  const keepChildren = kids.length === fresh.childNodes.length && !fresh.querySelector('[contenteditable]')
    && [...fresh.childNodes].every((child, i) => child.isEqualNode(kids[i]));
  for (const { name } of [...target.attributes]) if (!fresh.hasAttribute(name)) target.removeAttribute(name);
  for (const { name, value } of [...fresh.attributes]) if (target.getAttribute(name) !== value) target.setAttribute(name, value);
  if (!keepChildren) target.replaceChildren(...fresh.childNodes);
  return target;
}

// An SVG element with its attributes (undefined, null and false leave an attribute out).
export function svgNode(doc, name, attrs = {}) {
  const node = doc.createElementNS(SVG_NS, name);
  for (const [key, value] of Object.entries(attrs)) {
    if (value !== undefined && value !== null && value !== false) node.setAttribute(key, String(value));
  }
  return node;
}

// DOM nodes for a tree of richtext/html.js (element names, attributes and namespaces as parsed and
// sanitised there). Only call it with the output of a sanitiser.
export function treeToFragment(doc, tree) {
  const fragment = doc.createDocumentFragment();
  const build = (node, parent) => {
    for (const child of node.children || []) {
      if (child.type === 3) {
        parent.appendChild(doc.createTextNode(child.value));
      } else if (child.type === 1) {
        let element;
        if (child.ns === 'math') element = doc.createElementNS(MATHML_NS, child.name);
        else if (child.ns === 'svg') element = doc.createElementNS(SVG_NS, child.name);
        else element = doc.createElement(child.name);
        for (const [name, value] of child.attrs || []) {
          try { element.setAttribute(name, value); } catch { /* a name the DOM refuses is left out */ }
        }
        build(child, element);
        parent.appendChild(element);
      }
    }
  };
  build(tree, fragment);
  return fragment;
}

let serial = 0;

// The next number of the page-wide serial used in SVG definition ids.
export function nextPaintSerial() {
  serial += 1;
  return serial;
}

// A key reduced to letters, digits, "_" and "-" (every other character becomes "-").
export function safeIdPart(value) {
  return String(value ?? '').replace(/[^A-Za-z0-9_-]/g, '-');
}

export function setStyles(node, styles) {
  for (const [key, value] of Object.entries(styles)) {
    if (value === undefined || value === null) continue;
    if (key.startsWith('--')) node.style.setProperty(key, String(value));
    else node.style[key] = String(value);
  }
  return node;
}

// The children of `parent` that match `selector` (a selector of one element, without combinators),
// in order. A walk over the children only: `querySelectorAll(':scope > …')` visits every element
// under the parent, on a crowded page every element of every object, with every render.
//
// A parent may say where a run of its children stands that holds no such element (the canvas's
// object elements, `skipChildRun`): the walk then leaps over it. On a page of 500 objects each walk
// over them cost about half a millisecond in the web view, and a render makes a dozen.
export function childrenMatching(parent, selector) {
  const out = [];
  const run = parent ? runs.get(parent)?.() : null;
  for (let child = parent?.firstElementChild; child; child = child.nextElementSibling) {
    if (child === run?.first) child = run.last;
    else if (child.matches(selector)) out.push(child);
  }
  return out;
}

const runs = new WeakMap();

// `find()` answers the first and last child of a run of children of `parent` that holds no element
// `childrenMatching` looks for, or null when it cannot say.
export function skipChildRun(parent, find) {
  runs.set(parent, find);
}
