// Option lists, grid galleries and the pop-up pickers (select, font, symbol, table size).
import { h, hasDom, a11y, isVisible, iconNode, hydrateIcons, insideDialog, uid } from './dom.js';
import { openPopover, closeFloating, positionFloating } from './floating.js';
import { buildFontMenuSections, cleanFamily } from './font-menu.js';
import { DEFAULT_SYMBOLS, Z } from './constants.js';

const OPTION_SELECTOR = '[role="option"], [role="gridcell"], button[data-veska-option]';

export function bindOptionList(list, { columns = 1, onEscape, onFocus } = {}) {
  if (!list) return null;
  if (list.__veskaOptionList) return list.__veskaOptionList;
  const cols = Math.max(1, Number(columns) || 1);
  let typed = '';
  let typedAt = 0;
  const items = () => Array.from(list.querySelectorAll(OPTION_SELECTOR))
    .filter((el) => !el.disabled && el.getAttribute('aria-disabled') !== 'true' && isVisible(el));
  const label = (el) => (el.getAttribute('aria-label') || el.textContent || '').trim().toLowerCase();
  const focusItem = (el) => {
    for (const item of items()) item.tabIndex = item === el ? 0 : -1;
    el.focus({ preventScroll: false });
    if (typeof onFocus === 'function') onFocus(el);
  };
  const sync = () => {
    const list2 = items();
    const holder = list2.find((el) => el.getAttribute('aria-selected') === 'true')
      || list2.find((el) => el.tabIndex === 0) || list2[0];
    for (const item of list2) item.tabIndex = item === holder ? 0 : -1;
    return holder;
  };
  list.addEventListener('keydown', (event) => {
    const all = items();
    if (!all.length) return;
    const index = Math.max(0, all.indexOf(document.activeElement));
    const wrap = (i) => ((i % all.length) + all.length) % all.length;
    let next = -1;
    switch (event.key) {
      case 'ArrowDown': next = wrap(index + cols); break;
      case 'ArrowUp': next = wrap(index - cols); break;
      case 'ArrowRight': next = wrap(index + 1); break;
      case 'ArrowLeft': next = wrap(index - 1); break;
      case 'Home': next = 0; break;
      case 'End': next = all.length - 1; break;
      case 'Enter': case ' ':
        event.preventDefault();
        all[index].click();
        return;
      case 'Escape':
        if (typeof onEscape === 'function') { event.preventDefault(); event.stopPropagation(); onEscape(event); }
        return;
      default:
        if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
          const now = Date.now();
          typed = now - typedAt <= 700 ? typed + event.key.toLowerCase() : event.key.toLowerCase();
          typedAt = now;
          const order = all.map((_, i) => all[wrap(index + 1 + i)]);
          const hit = order.find((el) => label(el).startsWith(typed))
            || order.find((el) => label(el).startsWith(event.key.toLowerCase()));
          if (hit) { event.preventDefault(); focusItem(hit); }
        }
        return;
    }
    event.preventDefault();
    focusItem(all[next]);
  });
  const api = { sync, items, focus: () => { const el = sync(); if (el) focusItem(el); } };
  list.__veskaOptionList = api;
  sync();
  return api;
}

export function bindGridGallery(grid, { selector = 'button', columns = 1, onEscape } = {}) {
  if (!grid) return null;
  const a = a11y();
  if (a && typeof a.bindGridNavigation === 'function') return a.bindGridNavigation(grid, { selector, columns, onEscape });
  if (grid.__veskaGridGallery) return grid.__veskaGridGallery;
  if (!grid.getAttribute('role')) grid.setAttribute('role', 'grid');
  const cells = Array.from(grid.querySelectorAll(selector));
  cells.forEach((cell, i) => {
    if (!cell.getAttribute('role')) cell.setAttribute('role', 'gridcell');
    cell.setAttribute('data-veska-grid-row', String(Math.floor(i / columns)));
    cell.setAttribute('data-veska-grid-col', String(i % columns));
    if (cell.tagName === 'BUTTON' && !cell.hasAttribute('data-veska-option')) cell.setAttribute('data-veska-option', '');
  });
  grid.__veskaGridGallery = bindOptionList(grid, { columns, onEscape });
  return grid.__veskaGridGallery;
}

function attachOutsideClose(node, close, extra = []) {
  const onDown = (event) => {
    if (node.contains(event.target) || extra.some((el) => el && el.contains(event.target))) return;
    close();
  };
  const onResize = () => close();
  document.addEventListener('pointerdown', onDown, true);
  window.addEventListener('resize', onResize);
  return () => {
    document.removeEventListener('pointerdown', onDown, true);
    window.removeEventListener('resize', onResize);
  };
}

export function openSelectPicker(select, options = {}) {
  if (!hasDom() || !select) return null;
  const {
    className = 'select-picker-popover', minWidth = 150, maxHeight = 320, placement = 'bottom-start',
    onSelect, iconCheck = 'check', returnFocus = select,
  } = options;
  const listId = uid('veska-select-picker-');
  const node = h('div', { class: `veska-ui-popover ${className}`.trim(), id: listId, role: 'listbox', tabindex: '-1' });
  if (select.getAttribute('aria-label') || select.id) node.setAttribute('aria-label', select.getAttribute('aria-label') || select.id);
  if (insideDialog(select)) node.classList.add('modal-owned-popover');
  let n = 0;
  for (const opt of Array.from(select.options)) {
    if (opt.disabled) continue;
    n += 1;
    const selected = opt.value === select.value;
    const item = h('button', {
      type: 'button', class: `veska-ui-option${selected ? ' selected' : ''}`, role: 'option', id: `${listId}-option-${n}`,
      'aria-selected': selected ? 'true' : 'false', 'data-value': opt.value, 'data-veska-option': '',
    }, [h('span', { class: 'veska-ui-option-label', text: opt.textContent })]);
    if (selected) item.append(iconNode(iconCheck, 'veska-ui-option-check'));
    node.append(item);
  }
  const width = Math.min(window.innerWidth - 12, Math.max(minWidth, select.getBoundingClientRect().width));
  node.style.width = `${width}px`;
  node.style.maxHeight = `${Math.max(120, Math.min(maxHeight, window.innerHeight - 24))}px`;
  let closed = false;
  let detach = () => {};
  const close = () => {
    if (closed) return;
    closed = true;
    detach();
    select.removeAttribute('aria-activedescendant');
    closeFloating(node, { remove: true, restoreFocus: false });
    if (returnFocus && returnFocus.isConnected) returnFocus.focus({ preventScroll: true });
  };
  node.addEventListener('click', (event) => {
    const item = event.target.closest('[role="option"]');
    if (!item) return;
    const value = item.getAttribute('data-value');
    select.value = value;
    if (typeof onSelect === 'function') onSelect(value, select);
    else select.dispatchEvent(new Event('change', { bubbles: true }));
    close();
  });
  const list = bindOptionList(node, { onEscape: close, onFocus: (el) => select.setAttribute('aria-activedescendant', el.id) });
  document.body.append(node);
  hydrateIcons(node);
  openPopover(node, { anchor: select, placement, gap: 3, margin: 8, returnFocus: null });
  detach = attachOutsideClose(node, close, [select]);
  const selected = node.querySelector('[aria-selected="true"]') || node.querySelector('[role="option"]');
  if (selected) {
    selected.scrollIntoView({ block: 'nearest' });
    list.focus();
  }
  return { node, close };
}

let openFont = null;

export function openFontPicker(select, options = {}) {
  if (!hasDom() || !select) return null;
  if (openFont) openFont.close();
  const labels = { fontFamily: 'Font family', used: 'Used fonts', missing: 'Missing', ...(options.labels || {}) };
  const catalog = options.catalog || Array.from(select.options).map((o) => o.value);
  const sections = buildFontMenuSections(catalog, options.used || [], options.selected || select.value || 'Inter');
  const missing = new Set((options.missing || []).map((f) => cleanFamily(f).toLowerCase()));
  const anchor = options.anchor || select;
  const node = h('div', { class: 'veska-ui-popover veska-font-picker', role: 'listbox', 'aria-label': labels.fontFamily, tabindex: '-1' });
  if (insideDialog(select) || select.closest('.chart-editor, .chart-editor-dialog')) node.style.zIndex = String(Z.modalPicker);
  const row = (family) => {
    const selected = family.toLowerCase() === sections.selected.toLowerCase();
    const item = h('button', {
      type: 'button', class: `veska-ui-option veska-font-option${selected ? ' selected' : ''}`, role: 'option',
      'aria-selected': selected ? 'true' : 'false', 'data-value': family, 'data-veska-option': '',
    }, [h('span', { class: 'veska-ui-option-label', text: family, style: { fontFamily: `"${family}", Inter, sans-serif` } })]);
    if (missing.has(family.toLowerCase())) item.append(h('span', { class: 'veska-ui-font-mark missing', text: labels.missing }));
    if (selected) item.append(iconNode('check', 'veska-ui-option-check'));
    return item;
  };
  if (sections.used.length) {
    node.append(h('div', { class: 'veska-ui-menu-caption', role: 'presentation', text: labels.used }));
    for (const f of sections.used) node.append(row(f));
    node.append(h('div', { class: 'veska-ui-menu-separator', role: 'separator' }));
  }
  const groupLabels = options.groupLabels || {};
  if (options.grouped !== false && sections.groups.length) {
    for (const g of sections.groups) {
      node.append(h('div', { class: 'veska-ui-menu-caption', role: 'presentation', text: groupLabels[g.family] || g.family }));
      for (const f of g.fonts) node.append(row(f));
    }
  } else {
    for (const f of sections.all) node.append(row(f));
  }
  node.style.minWidth = `${Math.max(230, anchor.getBoundingClientRect().width)}px`;
  node.style.maxHeight = `${Math.max(140, Math.min(440, window.innerHeight - 24))}px`;
  let closed = false;
  let detach = () => {};
  const onBlur = () => close();
  const close = () => {
    if (closed) return;
    closed = true;
    detach();
    window.removeEventListener('blur', onBlur);
    if (openFont && openFont.node === node) openFont = null;
    closeFloating(node, { remove: true, restoreFocus: false });
  };
  node.addEventListener('click', (event) => {
    const item = event.target.closest('[role="option"]');
    if (!item) return;
    const family = item.getAttribute('data-value');
    if (![...select.options].some((o) => o.value === family) && select.tagName === 'SELECT') {
      select.append(h('option', { value: family, text: family }));
    }
    select.value = family;
    select.style.fontFamily = `"${family}", Inter, sans-serif`;
    if (typeof options.onSelect === 'function') options.onSelect(family, select);
    else select.dispatchEvent(new Event('change', { bubbles: true }));
    close();
    select.focus({ preventScroll: true });
  });
  const list = bindOptionList(node, { onEscape: () => { close(); select.focus(); } });
  document.body.append(node);
  hydrateIcons(node);
  openPopover(node, { anchor, placement: 'bottom-start', gap: 3, margin: 8, returnFocus: null });
  detach = attachOutsideClose(node, close, [select, anchor]);
  window.addEventListener('blur', onBlur);
  const selected = node.querySelector('[aria-selected="true"]');
  if (selected) selected.scrollIntoView({ block: 'nearest' });
  list.focus();
  openFont = { node, anchor, close };
  return openFont;
}

export function openSymbolPicker(anchor, options = {}) {
  if (!hasDom()) return null;
  const {
    symbols = DEFAULT_SYMBOLS, title = 'Symbols', closeLabel = 'Close', insertLabel = 'Insert symbol', onSelect,
    iconClose = '×', columns = 8, returnFocus = anchor,
  } = options;
  const grid = h('div', { class: 'veska-symbol-grid', style: { gridTemplateColumns: `repeat(${columns}, 32px)` } });
  for (const symbol of symbols) {
    grid.append(h('button', { type: 'button', class: 'veska-symbol-button', title: `${insertLabel}: ${symbol}`, 'aria-label': `${insertLabel}: ${symbol}`, 'data-symbol': symbol, text: symbol }));
  }
  const closeButton = h('button', { type: 'button', class: 'veska-ui-dialog-close', 'aria-label': closeLabel, title: closeLabel, text: iconClose });
  const node = h('div', { class: 'veska-ui-popover veska-symbol-picker', role: 'dialog', 'aria-label': title }, [
    h('div', { class: 'veska-symbol-picker-header' }, [h('strong', { text: title }), closeButton]), grid,
  ]);
  let closed = false;
  let detach = () => {};
  const close = () => {
    if (closed) return;
    closed = true;
    detach();
    closeFloating(node, { remove: true, restoreFocus: false });
    if (returnFocus && returnFocus.isConnected) returnFocus.focus({ preventScroll: true });
  };
  closeButton.addEventListener('click', close);
  grid.addEventListener('click', (event) => {
    const b = event.target.closest('[data-symbol]');
    if (!b) return;
    if (typeof onSelect === 'function') onSelect(b.getAttribute('data-symbol'));
    close();
  });
  node.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') { event.preventDefault(); event.stopPropagation(); close(); }
  });
  bindGridGallery(grid, { selector: '.veska-symbol-button', columns, onEscape: close });
  document.body.append(node);
  openPopover(node, { anchor, placement: 'bottom-start', returnFocus: null });
  detach = attachOutsideClose(node, close, [anchor]);
  const first = grid.querySelector('button');
  if (first) first.focus({ preventScroll: true });
  return { node, close };
}

export function createTableSizePicker(options = {}) {
  if (!hasDom()) throw new Error('VeskaUI.createTableSizePicker requires DOM.');
  const { anchor, label = 'Table', onPick, onClose, appendTo } = options;
  if (!anchor) throw new Error('VeskaUI.createTableSizePicker requires anchor.');
  if (window.__veskaUiTableSizePicker) window.__veskaUiTableSizePicker.close();
  const rows = Math.min(20, Math.max(1, Math.round(Number(options.rows) || 8)));
  const columns = Math.min(20, Math.max(1, Math.round(Number(options.columns) || 10)));
  const grid = h('div', { class: 'veska-table-size-grid', role: 'grid', 'aria-label': label, style: { gridTemplateColumns: `repeat(${columns}, 18px)` } });
  const status = h('div', { class: 'veska-table-size-status', 'aria-live': 'polite' });
  const popup = h('div', { class: 'veska-ui-popover veska-table-size-picker', role: 'dialog', 'aria-label': label }, [grid, status]);
  const cells = [];
  for (let r = 1; r <= rows; r += 1) {
    for (let c = 1; c <= columns; c += 1) {
      const cell = h('button', { type: 'button', class: 'veska-table-size-cell', role: 'gridcell', tabindex: '-1', 'data-row': r, 'data-col': c, 'aria-label': `${r} × ${c}` });
      cells.push(cell);
      grid.append(cell);
    }
  }
  let active = { row: 1, col: 1 };
  let pressing = false;
  const cellAt = (r, c) => cells[(r - 1) * columns + (c - 1)];
  const setActive = (row, col, focus = false) => {
    active = { row: Math.min(rows, Math.max(1, row)), col: Math.min(columns, Math.max(1, col)) };
    for (const cell of cells) {
      const on = Number(cell.dataset.row) <= active.row && Number(cell.dataset.col) <= active.col;
      cell.classList.toggle('active', on);
      cell.tabIndex = -1;
    }
    const cur = cellAt(active.row, active.col);
    cur.tabIndex = 0;
    if (focus) cur.focus({ preventScroll: true });
    status.textContent = `${active.col} × ${active.row}`;
  };
  let closed = false;
  let detach = () => {};
  const close = (refocus = true) => {
    if (closed) return;
    closed = true;
    detach();
    popup.remove();
    anchor.setAttribute('aria-expanded', 'false');
    if (window.__veskaUiTableSizePicker === api) window.__veskaUiTableSizePicker = null;
    if (refocus && anchor.isConnected) anchor.focus({ preventScroll: true });
    if (typeof onClose === 'function') onClose();
  };
  const choose = (row = active.row, col = active.col) => {
    close(false);
    if (typeof onPick === 'function') onPick({ rows: row, columns: col });
  };
  grid.addEventListener('pointerover', (event) => {
    const cell = event.target.closest('.veska-table-size-cell');
    if (cell) setActive(Number(cell.dataset.row), Number(cell.dataset.col));
  });
  grid.addEventListener('pointerdown', (event) => {
    const cell = event.target.closest('.veska-table-size-cell');
    if (!cell) return;
    pressing = true;
    setActive(Number(cell.dataset.row), Number(cell.dataset.col));
  });
  grid.addEventListener('pointerup', (event) => {
    const cell = event.target.closest('.veska-table-size-cell');
    if (!pressing || !cell) return;
    pressing = false;
    event.preventDefault();
    choose(Number(cell.dataset.row), Number(cell.dataset.col));
  });
  grid.addEventListener('click', (event) => {
    const cell = event.target.closest('.veska-table-size-cell');
    if (cell && !closed) choose(Number(cell.dataset.row), Number(cell.dataset.col));
  });
  popup.addEventListener('keydown', (event) => {
    const moves = { ArrowRight: [0, 1], ArrowLeft: [0, -1], ArrowDown: [1, 0], ArrowUp: [-1, 0] };
    if (moves[event.key]) {
      event.preventDefault();
      setActive(active.row + moves[event.key][0], active.col + moves[event.key][1], true);
    } else if (event.key === 'Home') { event.preventDefault(); setActive(active.row, 1, true); }
    else if (event.key === 'End') { event.preventDefault(); setActive(active.row, columns, true); }
    else if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); choose(); }
    else if (event.key === 'Escape') { event.preventDefault(); event.stopPropagation(); close(true); }
  });
  (appendTo || document.body).append(popup);
  // The button says its picker is open (its title then shows no tooltip over the picker).
  anchor.setAttribute('aria-expanded', 'true');
  popup.style.zIndex = String(Z.tablePicker);
  positionFloating(popup, anchor, { gap: 4, margin: 8 });
  detach = attachOutsideClose(popup, () => close(true), [anchor]);
  setActive(1, 1, true);
  const api = { popup, grid, status, close: () => close(true), choose, setActive, rows, columns };
  window.__veskaUiTableSizePicker = api;
  return api;
}
