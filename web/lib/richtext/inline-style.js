// Setting and removing single CSS properties in the style attribute of a parsed element, or of a live
// DOM element through its CSSOM.
import { getAttribute, removeAttribute, setAttribute } from './html.js';

function declarations(style) {
  const out = [];
  for (const part of String(style || '').split(';')) {
    const colon = part.indexOf(':');
    if (colon < 1) continue;
    out.push([part.slice(0, colon).trim().toLowerCase(), part.slice(colon + 1).trim()]);
  }
  return out;
}

function write(element, list) {
  if (list.length) setAttribute(element, 'style', list.map(([n, v]) => `${n}:${v}`).join(';'));
  else removeAttribute(element, 'style');
}

function isDomElement(element) {
  return !!element && typeof element === 'object' && element.style && typeof element.style.setProperty === 'function';
}

export function setStyleProperty(element, property, value) {
  if (isDomElement(element)) {
    element.style.setProperty(property, String(value));
    return;
  }
  const list = declarations(getAttribute(element, 'style'));
  const found = list.find(([name]) => name === property);
  if (found) found[1] = String(value);
  else list.push([property, String(value)]);
  write(element, list);
}

export function removeStyleProperty(element, property) {
  if (isDomElement(element)) {
    element.style.removeProperty(property);
    return;
  }
  const style = getAttribute(element, 'style');
  if (style === null) return;
  write(element, declarations(style).filter(([name]) => name !== property));
}

export function removeEmptyStyleAttribute(element) {
  if (isDomElement(element)) {
    if (!(element.getAttribute('style') || '').trim()) element.removeAttribute('style');
    return;
  }
  const style = getAttribute(element, 'style');
  if (style !== null && !style.trim()) removeAttribute(element, 'style');
}
