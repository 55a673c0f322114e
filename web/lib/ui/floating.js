// Floating surfaces: anchored placement, context menus, popovers and their dismissal.
import { floatingRect, popoverPoint, clampIntoBounds } from './placement.js';
import { cssZoom, dispatch, isVisible } from './dom.js';

const records = new WeakMap();

export function positionFloating(node, anchor, { gap = 5, margin = 8 } = {}) {
  const a = anchor && typeof anchor.getBoundingClientRect === 'function' ? anchor.getBoundingClientRect() : anchor;
  const rect = floatingRect({
    width: node.offsetWidth, height: node.offsetHeight, anchor: a,
    viewWidth: window.innerWidth, viewHeight: window.innerHeight, gap, margin,
  });
  node.style.position = 'fixed';
  node.style.left = `${rect.left}px`;
  node.style.top = `${rect.top}px`;
  node.style.maxWidth = `${Math.max(120, window.innerWidth - margin * 2)}px`;
  node.style.maxHeight = `${Math.max(80, window.innerHeight - margin * 2)}px`;
  return rect;
}

function visibleBounds(margin) {
  const vv = window.visualViewport;
  const left = vv ? vv.offsetLeft : 0;
  const top = vv ? vv.offsetTop : 0;
  const width = vv ? vv.width : window.innerWidth;
  const height = vv ? vv.height : window.innerHeight;
  return { left: left + margin, top: top + margin, right: left + width - margin, bottom: top + height - margin };
}

// Shows the node hidden at the origin, measures it and places its top-left corner as near the point as fits.
function placeAt(node, point, margin) {
  node.hidden = false;
  node.style.position = 'fixed';
  node.style.visibility = 'hidden';
  node.style.left = '0px';
  node.style.top = '0px';
  const box = node.getBoundingClientRect();
  const bounds = visibleBounds(margin);
  const pos = clampIntoBounds({ x: point.x, y: point.y, width: box.width, height: box.height, bounds });
  const zoom = cssZoom(node);
  node.style.left = `${pos.left / zoom}px`;
  node.style.top = `${pos.top / zoom}px`;
  node.style.visibility = '';
  return { left: pos.left, top: pos.top, width: box.width, height: box.height };
}

function remember(node, options, anchor) {
  const active = document.activeElement;
  records.set(node, {
    anchor: anchor || null,
    returnFocus: options.returnFocus !== undefined ? options.returnFocus : (active !== document.body ? active : null),
    removeOnClose: Boolean(options.removeOnClose),
    dispatched: false,
  });
}

function focusFirstItem(node) {
  const first = node.querySelector('[role="menuitem"]:not([disabled]), [role="option"], button:not([disabled]), input, [tabindex="0"]');
  if (first) first.focus({ preventScroll: true });
}

export function openContextMenu(menu, options = {}) {
  if (!menu) return null;
  bindContextMenu(menu);
  menu.classList.add('veska-ui-floating');
  remember(menu, options, null);
  if (!menu.isConnected) document.body.append(menu);
  const point = { x: (Number(options.x) || 0) + (Number(options.offsetX) || 0), y: (Number(options.y) || 0) + (Number(options.offsetY) || 0) };
  const position = placeAt(menu, point, options.margin ?? 8);
  if (options.focusFirst) focusFirstItem(menu);
  return position;
}

export function openPopover(node, options = {}) {
  if (!node) return null;
  const { anchor, placement = 'bottom-start', gap = 5, margin = 8 } = options;
  node.classList.add('veska-ui-floating');
  remember(node, options, anchor);
  if (!node.isConnected) document.body.append(node);
  let point;
  if (anchor && typeof anchor.getBoundingClientRect === 'function') {
    node.hidden = false;
    node.style.visibility = 'hidden';
    node.style.position = 'fixed';
    node.style.left = '0px';
    node.style.top = '0px';
    const box = node.getBoundingClientRect();
    point = popoverPoint({ width: box.width, height: box.height, anchor: anchor.getBoundingClientRect(), placement, gap });
    anchor.setAttribute('aria-expanded', 'true');
  } else {
    point = { x: Number.isFinite(options.x) ? options.x : margin, y: Number.isFinite(options.y) ? options.y : margin };
  }
  const position = placeAt(node, point, margin);
  if (options.focusFirst) focusFirstItem(node);
  return position;
}

export function closeFloating(node, { remove, restoreFocus = true, dispatch: send = true } = {}) {
  if (!node) return false;
  const record = records.get(node) || { anchor: null, returnFocus: null, removeOnClose: false, dispatched: false };
  const wasOpen = node.isConnected && !node.hidden;
  if (record.anchor) record.anchor.setAttribute('aria-expanded', 'false');
  if (send && !record.dispatched && node.isConnected) {
    record.dispatched = true;
    dispatch(node, 'veska-ui-floating-dismiss', undefined, { cancelable: false });
  }
  if (remove || record.removeOnClose) node.remove();
  else node.hidden = true;
  records.delete(node);
  const target = record.returnFocus;
  if (restoreFocus && target && typeof target.focus === 'function') {
    queueMicrotask(() => {
      if (target.isConnected) target.focus({ preventScroll: true });
    });
  }
  return wasOpen;
}

export const closePopover = closeFloating;

export function bindContextMenu(menu) {
  if (!menu || menu.dataset.veskaUiMenuBound === '1') return menu;
  menu.dataset.veskaUiMenuBound = '1';
  menu.setAttribute('role', 'menu');
  menu.classList.add('veska-ui-context-menu');
  const items = () => Array.from(menu.querySelectorAll('button, [role="menuitem"]'))
    .filter((el) => !el.closest('[role="menu"]') || el.closest('[role="menu"]') === menu);
  const sync = () => {
    let stop = false;
    for (const item of items()) {
      if (!item.getAttribute('role')) item.setAttribute('role', 'menuitem');
      const enabled = !item.disabled && item.getAttribute('aria-disabled') !== 'true';
      item.tabIndex = enabled && !stop ? 0 : -1;
      if (enabled) stop = true;
    }
  };
  sync();
  menu.addEventListener('keydown', (event) => {
    const list = items().filter((el) => !el.disabled && isVisible(el));
    const index = list.indexOf(document.activeElement);
    let next = -1;
    if (event.key === 'ArrowDown') next = index + 1 >= list.length ? 0 : index + 1;
    else if (event.key === 'ArrowUp') next = index <= 0 ? list.length - 1 : index - 1;
    else if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = list.length - 1;
    else if ((event.key === 'Enter' || event.key === ' ') && index >= 0) {
      event.preventDefault();
      list[index].click();
      return;
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      dispatch(menu, 'veska-ui-menu-dismiss', undefined, { cancelable: false });
      closeFloating(menu, { restoreFocus: true });
      return;
    }
    if (next < 0 || !list.length) return;
    event.preventDefault();
    for (const el of list) el.tabIndex = -1;
    list[next].tabIndex = 0;
    list[next].focus();
  });
  new MutationObserver(sync).observe(menu, { childList: true, subtree: true, attributes: true, attributeFilter: ['disabled'] });
  return menu;
}
