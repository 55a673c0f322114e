// An object's accessibility metadata, its accessible name, and their application to a drawn element.
import { record, trimmed } from './text.js';

// The first value of the chain that is not missing (an empty string stops the chain).
function firstPresent(...values) {
  for (const value of values) if (value !== undefined && value !== null) return value;
  return '';
}

export function normalizeObjectMetadata(object) {
  const source = record(object);
  const a11y = record(source.accessibility);
  const content = record(source.content);
  const decorative = a11y.decorative === true;
  const label = decorative ? '' : trimmed(String(firstPresent(a11y.label, source.title, source.accessibilityTitle, source.name)));
  const description = decorative ? '' : trimmed(String(firstPresent(
    a11y.description, source.altText, source.description, source.accessibilityDescription, content.alt,
  )));
  return Object.freeze({
    decorative,
    label,
    description,
    role: trimmed(a11y.role) || 'auto',
    transcript: trimmed(a11y.transcript),
    captionsVtt: trimmed(a11y.captionsVtt),
    captionsLanguage: trimmed(a11y.captionsLanguage),
    captionsLabel: trimmed(a11y.captionsLabel),
    captionsDefault: a11y.captionsDefault !== false,
  });
}

export function accessibleName(object) {
  const source = record(object);
  const content = record(source.content);
  const meta = normalizeObjectMetadata(source);
  const candidates = [meta.label, content.alt, content.text, content.label, content.question, content.title,
    source.tooltip, source.name, source.type];
  for (const candidate of candidates) {
    const value = trimmed(typeof candidate === 'string' ? candidate : '');
    if (value) return value;
  }
  return '';
}

export function applyToElement(element, object, options = {}) {
  if (!element || typeof element.setAttribute !== 'function') return null;
  const source = record(object);
  const meta = normalizeObjectMetadata(source);
  if (meta.decorative) {
    element.setAttribute('aria-hidden', 'true');
    for (const name of ['role', 'aria-label', 'aria-description', 'aria-level', 'tabindex']) element.removeAttribute(name);
    return meta;
  }
  element.removeAttribute('aria-hidden');
  const focusable = options.focusable ?? source.focusable === true;
  const tabOrder = Math.round(Number(options.tabOrder ?? source.tabOrder) || 0);
  const role = options.role || meta.role;
  const heading = /^heading([1-6])$/.exec(role);
  element.removeAttribute('aria-level');
  if (heading) {
    element.setAttribute('role', 'heading');
    element.setAttribute('aria-level', heading[1]);
  } else if (role === 'auto') {
    if (focusable) element.setAttribute('role', 'group');
    else element.removeAttribute('role');
  } else {
    element.setAttribute('role', role);
  }
  const name = accessibleName(source);
  if (name) element.setAttribute('aria-label', name);
  else element.removeAttribute('aria-label');
  if (meta.description) element.setAttribute('aria-description', meta.description);
  else element.removeAttribute('aria-description');
  if (focusable) element.setAttribute('tabindex', String(tabOrder > 0 ? tabOrder : 0));
  else element.removeAttribute('tabindex');
  return meta;
}
