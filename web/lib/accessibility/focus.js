// Keyboard and focus binders for dialogs, toolbars, tab lists, grids and pop-ups, and the live region.
const FOCUSABLE = 'button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), '
  + 'textarea:not([disabled]), a[href], [tabindex]:not([tabindex="-1"]), [contenteditable="true"], [contenteditable=""]';

const randomId = () => Math.random().toString(36).slice(2, 10);
const isTab = (event) => event.key === 'Tab' || event.code === 'Tab' || event.keyCode === 9;

function shown(element) {
  if (!element || element.hidden || element.closest?.('[hidden]')) return false;
  if (element.closest?.('[aria-hidden="true"]')) return false;
  if (typeof element.getClientRects === 'function' && element.getClientRects().length === 0) return false;
  return true;
}

function focusWithoutScroll(element) {
  if (!element || typeof element.focus !== 'function') return;
  try { element.focus({ preventScroll: true }); } catch { element.focus(); }
}

const frame = (fn) => (typeof requestAnimationFrame === 'function' ? requestAnimationFrame(fn) : setTimeout(fn, 16));
const cancelFrame = (id) => (typeof cancelAnimationFrame === 'function' ? cancelAnimationFrame(id) : clearTimeout(id));

export function focusableElements(container) {
  if (!container?.querySelectorAll) return [];
  return Array.from(container.querySelectorAll(FOCUSABLE)).filter(shown);
}

export function bindDialogFocus(container, { initialFocus, restoreFocus = true } = {}) {
  if (!container) return null;
  const doc = container.ownerDocument;
  const previous = doc.activeElement;
  if (!container.hasAttribute('tabindex')) container.setAttribute('tabindex', '-1');
  const onKey = (event) => {
    if (!isTab(event)) return;
    const items = focusableElements(container);
    if (!items.length) {
      event.preventDefault();
      focusWithoutScroll(container);
      return;
    }
    const first = items[0];
    const last = items[items.length - 1];
    const active = doc.activeElement;
    if (event.shiftKey && (active === first || active === container || !container.contains(active))) {
      event.preventDefault();
      focusWithoutScroll(last);
    } else if (!event.shiftKey && (active === last || !container.contains(active))) {
      event.preventDefault();
      focusWithoutScroll(first);
    }
  };
  container.addEventListener('keydown', onKey);
  const focus = () => {
    const wanted = typeof initialFocus === 'function' ? initialFocus() : initialFocus;
    focusWithoutScroll(wanted || focusableElements(container)[0] || container);
  };
  const pending = frame(focus);
  return {
    focus,
    destroy() {
      cancelFrame(pending);
      container.removeEventListener('keydown', onKey);
      if (restoreFocus && previous && previous.isConnected && typeof previous.focus === 'function') focusWithoutScroll(previous);
    },
  };
}

const FORWARD = { horizontal: ['ArrowRight'], vertical: ['ArrowDown'], both: ['ArrowRight', 'ArrowDown'] };
const BACKWARD = { horizontal: ['ArrowLeft'], vertical: ['ArrowUp'], both: ['ArrowLeft', 'ArrowUp'] };

export function bindRovingTabindex(container, {
  selector = 'button, [role="tab"], [role="menuitem"]', orientation = 'horizontal', loop = true, onActivate,
} = {}) {
  if (!container) return null;
  const items = () => Array.from(container.querySelectorAll(selector)).filter((item) => !item.disabled
    && item.getAttribute('aria-disabled') !== 'true' && item.getAttribute('aria-hidden') !== 'true');
  const sync = (active) => {
    const list = items();
    const current = active && list.includes(active) ? active : list.find((item) => item.tabIndex === 0) || list[0];
    for (const item of list) item.tabIndex = item === current ? 0 : -1;
    return current || null;
  };
  const move = (list, index) => {
    const target = list[index];
    if (!target) return;
    sync(target);
    focusWithoutScroll(target);
  };
  const onKey = (event) => {
    const list = items();
    const index = list.indexOf(event.target.closest?.(selector));
    if (index < 0) return;
    const forward = (FORWARD[orientation] || FORWARD.horizontal).includes(event.key);
    const backward = (BACKWARD[orientation] || BACKWARD.horizontal).includes(event.key);
    if (forward || backward) {
      event.preventDefault();
      let next = index + (forward ? 1 : -1);
      if (next >= list.length) next = loop ? 0 : list.length - 1;
      if (next < 0) next = loop ? list.length - 1 : 0;
      move(list, next);
    } else if (event.key === 'Home' || event.key === 'End') {
      event.preventDefault();
      move(list, event.key === 'Home' ? 0 : list.length - 1);
    } else if (event.key === 'Enter' || event.key === ' ') {
      if (typeof onActivate === 'function') {
        event.preventDefault();
        onActivate(list[index], event);
      }
    }
  };
  const onFocus = (event) => {
    const item = event.target.closest?.(selector);
    if (item && items().includes(item)) sync(item);
  };
  container.addEventListener('keydown', onKey);
  container.addEventListener('focusin', onFocus);
  sync();
  return {
    sync: () => sync(),
    destroy() {
      container.removeEventListener('keydown', onKey);
      container.removeEventListener('focusin', onFocus);
    },
  };
}

export function bindToolbarNavigation(container, options = {}) {
  if (!container) return null;
  if (container.__veskaA11yToolbar) return container.__veskaA11yToolbar;
  if (!container.getAttribute('role')) container.setAttribute('role', 'toolbar');
  const binding = bindRovingTabindex(container, { ...options, onActivate: (item) => item.click() });
  container.setAttribute('data-veska-a11y-toolbar-bound', 'true');
  container.__veskaA11yToolbar = binding;
  return binding;
}

export function bindTablistNavigation(container, {
  selector = '[role="tab"]', orientation = 'horizontal', loop = true, activate = true, onActivate,
} = {}) {
  if (!container) return null;
  if (container.__veskaA11yTablist) return container.__veskaA11yTablist;
  container.setAttribute('role', 'tablist');
  const binding = bindRovingTabindex(container, {
    selector,
    orientation,
    loop,
    onActivate: (tab, event) => {
      if (activate) tab.click();
      if (typeof onActivate === 'function') onActivate(tab, event);
    },
  });
  container.setAttribute('data-veska-a11y-tablist-bound', 'true');
  container.__veskaA11yTablist = binding;
  return binding;
}

export function bindGridNavigation(container, {
  selector = '[role="gridcell"], button', columns = 1, loop = true, onActivate, onEscape,
} = {}) {
  if (!container) return null;
  if (container.__veskaA11yGrid) return container.__veskaA11yGrid;
  if (!container.getAttribute('role')) container.setAttribute('role', 'grid');
  const cols = Math.max(1, Math.round(Number(columns) || 1));
  const items = () => Array.from(container.querySelectorAll(selector)).filter((item) => !item.disabled
    && item.getAttribute('aria-hidden') !== 'true');
  const position = (item, index) => {
    const row = Number(item.getAttribute('data-veska-grid-row'));
    const col = Number(item.getAttribute('data-veska-grid-col'));
    const given = item.hasAttribute('data-veska-grid-row') && item.hasAttribute('data-veska-grid-col')
      && Number.isInteger(row) && Number.isInteger(col);
    return given ? { row, col } : { row: Math.floor(index / cols), col: index % cols };
  };
  const sync = (active) => {
    const list = items();
    const current = active && list.includes(active) ? active : list.find((item) => item.tabIndex === 0) || list[0];
    for (const item of list) {
      if (!item.getAttribute('role')) item.setAttribute('role', 'gridcell');
      item.tabIndex = item === current ? 0 : -1;
    }
    return current || null;
  };
  const go = (target) => {
    if (!target) return;
    sync(target);
    focusWithoutScroll(target);
  };
  const onKey = (event) => {
    const list = items();
    const index = list.indexOf(event.target.closest?.(selector));
    if (index < 0) return;
    const cells = list.map((item, i) => ({ item, ...position(item, i) }));
    const here = cells[index];
    const step = { ArrowRight: [0, 1], ArrowLeft: [0, -1], ArrowDown: [1, 0], ArrowUp: [-1, 0] }[event.key];
    if (step) {
      event.preventDefault();
      const [dr, dc] = step;
      const line = cells.filter((cell) => (dr ? cell.col === here.col : cell.row === here.row));
      const key = (cell) => (dr ? cell.row : cell.col);
      const ahead = line.filter((cell) => (dr + dc > 0 ? key(cell) > key(here) : key(cell) < key(here)))
        .sort((a, b) => (dr + dc > 0 ? key(a) - key(b) : key(b) - key(a)));
      if (ahead.length) go(ahead[0].item);
      else if (loop) {
        const wrap = line.slice().sort((a, b) => (dr + dc > 0 ? key(a) - key(b) : key(b) - key(a)));
        if (wrap[0] && wrap[0] !== here) go(wrap[0].item);
      }
    } else if (event.key === 'Home' || event.key === 'End') {
      event.preventDefault();
      go(event.key === 'Home' ? list[0] : list[list.length - 1]);
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      if (typeof onActivate === 'function') onActivate(here.item, event);
      else here.item.click();
    } else if (event.key === 'Escape' && typeof onEscape === 'function') {
      onEscape(event);
    }
  };
  const onFocus = (event) => {
    const item = event.target.closest?.(selector);
    if (item && items().includes(item)) sync(item);
  };
  container.addEventListener('keydown', onKey);
  container.addEventListener('focusin', onFocus);
  sync();
  const binding = {
    sync: () => sync(),
    items,
    destroy() {
      container.removeEventListener('keydown', onKey);
      container.removeEventListener('focusin', onFocus);
      delete container.__veskaA11yGrid;
      container.removeAttribute('data-veska-a11y-grid-bound');
    },
  };
  container.setAttribute('data-veska-a11y-grid-bound', 'true');
  container.__veskaA11yGrid = binding;
  return binding;
}

export function bindPopupTrigger(trigger, popup, { popupRole = 'listbox', expanded = true } = {}) {
  if (!trigger || !popup) return null;
  if (!popup.id) popup.id = `veska-popup-${randomId()}`;
  if (popupRole && !popup.getAttribute('role')) popup.setAttribute('role', popupRole);
  trigger.setAttribute('aria-haspopup', popupRole || 'true');
  trigger.setAttribute('aria-controls', popup.id);
  trigger.setAttribute('aria-expanded', expanded ? 'true' : 'false');
  return {
    id: popup.id,
    open() { trigger.setAttribute('aria-expanded', 'true'); },
    close() {
      trigger.setAttribute('aria-expanded', 'false');
      trigger.removeAttribute('aria-activedescendant');
      popup.removeAttribute('aria-activedescendant');
    },
    destroy() {
      for (const name of ['aria-haspopup', 'aria-controls', 'aria-expanded', 'aria-activedescendant']) trigger.removeAttribute(name);
    },
  };
}

export function ensureLiveRegion(doc = globalThis.document, { id = 'veska-a11y-live-region', politeness = 'polite' } = {}) {
  if (!doc?.createElement) return null;
  let region = doc.getElementById(id);
  if (region) return region;
  region = doc.createElement('div');
  region.id = id;
  region.setAttribute('role', 'status');
  region.setAttribute('aria-live', politeness);
  region.setAttribute('aria-atomic', 'true');
  Object.assign(region.style, {
    position: 'fixed', left: '-10000px', top: '-10000px', width: '1px', height: '1px', overflow: 'hidden',
    clip: 'rect(0 0 0 0)', clipPath: 'inset(50%)', whiteSpace: 'nowrap',
  });
  (doc.body || doc.documentElement).append(region);
  return region;
}

export function bindVirtualGridAccessibility(container, options = {}) {
  if (!container) return null;
  const doc = container.ownerDocument;
  const config = { announce: true, editable: true, ...options };
  const proxy = doc.createElement('div');
  proxy.id = `${container.id || `veska-grid-${randomId()}`}-active-cell`;
  proxy.setAttribute('role', 'gridcell');
  proxy.hidden = true;
  container.append(proxy);
  container.setAttribute('role', 'grid');
  container.setAttribute('aria-activedescendant', proxy.id);
  const current = { row: 0, col: 0, label: '', selection: '', lastAnnouncement: '' };
  let pending = 0;
  const region = () => config.liveRegion || ensureLiveRegion(doc);
  const announce = (message) => {
    const value = String(message ?? '');
    if (!value || value === current.lastAnnouncement) return;
    current.lastAnnouncement = value;
    const live = region();
    if (!live) return;
    live.textContent = '';
    cancelFrame(pending);
    pending = frame(() => { live.textContent = value; });
  };
  const setDimensions = (rows, cols) => {
    container.setAttribute('aria-rowcount', String(Math.max(1, Math.round(Number(rows) || 1))));
    container.setAttribute('aria-colcount', String(Math.max(1, Math.round(Number(cols) || 1))));
  };
  const setEditable = (value) => container.setAttribute('aria-readonly', value === false ? 'true' : 'false');
  const setDescription = (text) => {
    for (const element of [container, proxy]) {
      if (text) element.setAttribute('aria-description', String(text));
      else element.removeAttribute('aria-description');
    }
  };
  setDimensions(config.rowCount, config.colCount);
  setEditable(config.editable);
  if (config.description) setDescription(config.description);
  const update = ({ row = current.row, col = current.col, label, selection, editable, description } = {}) => {
    current.row = Math.max(0, Number(row) || 0);
    current.col = Math.max(0, Number(col) || 0);
    current.label = label ?? (typeof config.getCellLabel === 'function' ? config.getCellLabel(current.row, current.col) : '');
    current.selection = selection ?? (typeof config.getSelectionLabel === 'function' ? config.getSelectionLabel() : '');
    proxy.setAttribute('aria-rowindex', String(current.row + 1));
    proxy.setAttribute('aria-colindex', String(current.col + 1));
    proxy.setAttribute('aria-label', String(current.label || ''));
    if (editable !== undefined) setEditable(editable);
    if (description !== undefined) setDescription(description);
    if (config.announce && doc.activeElement === container) announce(current.selection || current.label);
  };
  return {
    update,
    setDimensions,
    setEditable,
    setDescription,
    announce,
    focus: () => focusWithoutScroll(container),
    state: () => ({ row: current.row, col: current.col, label: current.label, selection: current.selection }),
    destroy() {
      cancelFrame(pending);
      proxy.remove();
      container.removeAttribute('aria-activedescendant');
    },
  };
}
