// DOM helpers of the kit. Nothing here touches the page at import time.
import { randomBase36 } from './text.js';

export const hasDom = () => typeof document !== 'undefined' && typeof window !== 'undefined';

export function h(tag, attrs = {}, children = []) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attrs || {})) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = value;
    else if (key === 'style' && typeof value === 'object') Object.assign(node.style, value);
    else if (key.startsWith('on') && typeof value === 'function') node.addEventListener(key.slice(2), value);
    else if (value === true) node.setAttribute(key, '');
    else node.setAttribute(key, String(value));
  }
  for (const child of [].concat(children)) {
    if (child === null || child === undefined || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

export const uid = (prefix) => `${prefix}${randomBase36(8)}`;

export function iconNode(name, className = '') {
  const span = document.createElement('span');
  span.className = `veska-ui-icon ${className}`.trim();
  span.setAttribute('aria-hidden', 'true');
  span.setAttribute('data-lucide', name);
  const icons = globalThis.VeskaIcons;
  if (icons && typeof icons.svg === 'function') {
    try {
      span.innerHTML = icons.svg(name);
      span.classList.add('lucide-host');
    } catch { /* drawn later by hydrate */ }
  }
  return span;
}

export function hydrateIcons(root) {
  const icons = globalThis.VeskaIcons;
  if (icons && typeof icons.hydrate === 'function') {
    try { icons.hydrate(root || document); } catch { /* icons are decoration */ }
  }
}

// Tab and Shift+Tab. Under GTK, Shift+Tab arrives as ISO_Left_Tab, which WebKitGTK reports with
// the key "Unidentified" but the Tab key code, so the key name alone misses it.
export const isTabKey = (event) => !!event && (event.key === 'Tab' || event.code === 'Tab' || event.keyCode === 9);

export function a11y() {
  const a = globalThis.VeskaAccessibility;
  return a && typeof a === 'object' ? a : null;
}

export function isVisible(el) {
  if (!el || el.hidden || el.closest('[hidden]') || el.getAttribute('aria-hidden') === 'true') return false;
  if (typeof el.getClientRects === 'function' && el.getClientRects().length === 0) return false;
  return true;
}

const FOCUSABLE = 'button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), '
  + 'textarea:not([disabled]), a[href], [tabindex]:not([tabindex="-1"]), [contenteditable="true"], [contenteditable=""]';

export function focusableElements(container) {
  const a = a11y();
  if (a && typeof a.focusableElements === 'function') return a.focusableElements(container);
  return Array.from(container.querySelectorAll(FOCUSABLE)).filter(isVisible);
}

// Keeps Tab inside the container and returns the focus to the element focused before.
export function trapFocus(container, { initialFocus, restoreFocus = true } = {}) {
  const a = a11y();
  if (a && typeof a.bindDialogFocus === 'function') {
    const bound = a.bindDialogFocus(container, { initialFocus, restoreFocus });
    if (bound) return bound;
  }
  const previous = document.activeElement;
  if (!container.hasAttribute('tabindex')) container.setAttribute('tabindex', '-1');
  const onKey = (event) => {
    if (!isTabKey(event)) return;
    const items = focusableElements(container);
    if (!items.length) { event.preventDefault(); container.focus(); return; }
    const first = items[0];
    const last = items[items.length - 1];
    const active = document.activeElement;
    if (event.shiftKey && (active === first || !container.contains(active))) {
      event.preventDefault(); last.focus();
    } else if (!event.shiftKey && (active === last || !container.contains(active))) {
      event.preventDefault(); first.focus();
    }
  };
  container.addEventListener('keydown', onKey);
  const focus = () => {
    const target = (typeof initialFocus === 'function' ? initialFocus() : initialFocus)
      || focusableElements(container)[0] || container;
    try { target.focus({ preventScroll: true }); } catch { target.focus(); }
  };
  const frame = requestAnimationFrame(focus);
  return {
    focus,
    destroy() {
      cancelAnimationFrame(frame);
      container.removeEventListener('keydown', onKey);
      if (restoreFocus && previous && previous.isConnected && typeof previous.focus === 'function') {
        try { previous.focus({ preventScroll: true }); } catch { /* element went away */ }
      }
    },
  };
}

// One tab stop among the items; arrows, Home and End move it.
export function bindRoving(container, { selector = 'button', orientation = 'horizontal', loop = true, onActivate } = {}) {
  const items = () => Array.from(container.querySelectorAll(selector))
    .filter((el) => !el.disabled && el.getAttribute('aria-disabled') !== 'true' && isVisible(el));
  const sync = () => {
    const list = items();
    const current = list.find((el) => el.tabIndex === 0) || list[0];
    for (const el of list) el.tabIndex = el === current ? 0 : -1;
  };
  const onKey = (event) => {
    const list = items();
    const index = list.indexOf(event.target.closest(selector));
    if (index < 0) return;
    const fwd = orientation === 'vertical' ? 'ArrowDown' : 'ArrowRight';
    const back = orientation === 'vertical' ? 'ArrowUp' : 'ArrowLeft';
    let next = -1;
    if (event.key === fwd) next = index + 1 >= list.length ? (loop ? 0 : index) : index + 1;
    else if (event.key === back) next = index - 1 < 0 ? (loop ? list.length - 1 : index) : index - 1;
    else if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = list.length - 1;
    else if ((event.key === 'Enter' || event.key === ' ') && onActivate) {
      event.preventDefault(); onActivate(list[index], event); return;
    }
    if (next < 0) return;
    event.preventDefault();
    for (const el of list) el.tabIndex = -1;
    list[next].tabIndex = 0;
    list[next].focus();
  };
  container.addEventListener('keydown', onKey);
  sync();
  return { sync, destroy: () => container.removeEventListener('keydown', onKey) };
}

export function bindToolbar(container) {
  const a = a11y();
  if (a && typeof a.bindToolbarNavigation === 'function') {
    return a.bindToolbarNavigation(container, { selector: 'button' });
  }
  if (container.__veskaUiToolbar) return container.__veskaUiToolbar;
  if (!container.getAttribute('role')) container.setAttribute('role', 'toolbar');
  container.__veskaUiToolbar = bindRoving(container, { selector: 'button', orientation: 'horizontal' });
  return container.__veskaUiToolbar;
}

export function cssZoom(el) {
  try {
    const z = parseFloat(getComputedStyle(el).zoom);
    return Number.isFinite(z) && z > 0 ? z : 1;
  } catch {
    return 1;
  }
}

export function dispatch(target, type, detail, init = {}) {
  const event = detail === undefined
    ? new Event(type, { bubbles: true, cancelable: true, ...init })
    : new CustomEvent(type, { bubbles: true, cancelable: true, detail, ...init });
  target.dispatchEvent(event);
  return event;
}

export function fireInputChange(input) {
  input.dispatchEvent(new Event('input', { bubbles: true }));
  input.dispatchEvent(new Event('change', { bubbles: true }));
}

export function insideDialog(el) {
  return Boolean(el && el.closest('[role="dialog"], [role="alertdialog"], .veska-ui-dialog-layer, .modal, dialog'));
}
