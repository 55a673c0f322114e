// The floating cell-format toolbar above the selected table (fonts, colours, text formats,
// alignment, padding, borders, merge and split) and the track boundary handles on the table.
import { ALIGNMENT_GLYPHS } from '../../icons/glyphs.js';
import { finiteNumber, roundTo } from '../../model/util.js';
import { h, iconNode } from '../../ui/dom.js';
import { rulersShown } from '../canvas/ruler-view.js';
import { scrollViewport } from '../canvas/viewport.js';
import { editorGlobal } from '../host.js';
import { handleCanvasPointerDown } from '../interaction/pointer.js';
import { projectFontMenuNames } from '../panels/fonts.js';
import { state } from '../state.js';
import {
  canClearSelectedTableCellFormat, canMergeSelectedTableCells, canSplitSelectedTableCells, currentBounds, mergeSelectedTableCells, selectedEditableTable,
  setSelectedTableCellBorderBrush, setSelectedTableCellBorderPreset, setSelectedTableCellFormat, setSelectedTableCellPadding,
  setTableToolbarHooks, splitSelectedTableCells, clearSelectedTableCellFormat, tableById, tableNode, tableSelectionLabel,
  tableToolbarValue, toggleSelectedTableCellFormat,
} from './cells.js';
import { BORDER_STYLES } from './logic.js';
import { ttx } from './texts.js';
import { childrenMatching } from '../canvas/dom.js';

const TOOLBAR_SELECTOR = '[data-floating-table-toolbar="1"]';
const GAP = 12;
const EDGE = 8;
const RULER = 24;
const FORMATS = [['bold', 'bold'], ['italic', 'italic'], ['underline', 'underline']];
const ALIGNS = [['left', 'align-left', 'alignLeft'], ['center', 'align-center', 'alignCenter'], ['right', 'align-right', 'alignRight']];
const VALIGNS = [['top', 'align-v-top', 'alignTop'], ['middle', 'align-v-middle', 'alignMiddle'], ['bottom', 'align-v-bottom', 'alignBottom']];
const PRESETS = [
  ['all', 'tableBordersAll'], ['outer', 'tableBordersOuter'], ['inner', 'tableBordersInner'], ['top', 'tableBorderTop'],
  ['right', 'tableBorderRight'], ['bottom', 'tableBorderBottom'], ['left', 'tableBorderLeft'], ['none', 'tableBordersNone'],
];

const doc = () => editorGlobal().document;

// A colour as the colour field takes it (#rrggbb), else the fallback.
export function colorFieldValue(value, fallback = '#000000') {
  const text = String(value ?? '').trim().toLowerCase();
  if (/^#[0-9a-f]{6}$/.test(text)) return text;
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/.exec(text);
  if (short) return `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}`;
  const rgb = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)/.exec(text);
  if (rgb) return `#${rgb.slice(1, 4).map((v) => Math.min(255, Number(v)).toString(16).padStart(2, '0')).join('')}`;
  return fallback;
}

function glyph(svg) {
  const span = h('span', { class: 'table-toolbar-glyph', 'aria-hidden': 'true' });
  // The glyphs are the program's own constant markup.
  span.innerHTML = String(svg || '');
  return span;
}

const button = (attrs, label, content) => h('button', { type: 'button', class: 'table-toolbar-button', title: label, 'aria-label': label, ...attrs }, content);

function field(className, attrs, label) {
  return h('input', { class: `table-toolbar-field ${className}`, title: label, 'aria-label': label, ...attrs });
}

function selectField(className, label, options) {
  const select = h('select', { class: `table-toolbar-select ${className}`, title: label, 'aria-label': label });
  for (const [value, text, disabled] of options) select.append(h('option', { value, text, disabled: disabled || undefined }));
  return select;
}

function buildToolbar(object) {
  const fontValue = String(tableToolbarValue(object, 'fontFamily') || '');
  const fonts = projectFontMenuNames(fontValue);
  const row1 = h('div', { class: 'table-toolbar-row' }, [
    h('button', {
      type: 'button', class: 'table-move-grip', 'data-table-move': '', 'data-table-move-grip': '', title: ttx('tableMove'), 'aria-label': ttx('tableMove'), text: '⠿',
    }),
    h('span', { class: 'table-cell-indicator', 'aria-live': 'polite' }),
    selectField('table-cell-font font-family-select', ttx('font'), fonts.map((name) => [name, name])),
    field('table-cell-font-size', { type: 'number', min: '8', max: '240', step: '1' }, ttx('fontSize')),
    field('table-cell-text-color', { type: 'color' }, ttx('textColor')),
    field('table-cell-background-color', { type: 'color' }, ttx('tableCellBackground')),
    ...FORMATS.map(([format, icon]) => button({ 'data-table-format': format }, ttx(format), iconNode(icon))),
    ...ALIGNS.map(([align, icon, label]) => button({ 'data-table-align': align }, ttx(label), iconNode(icon))),
    ...VALIGNS.map(([align, name, label]) => button({ 'data-table-valign': align }, ttx(label), glyph(ALIGNMENT_GLYPHS[name]))),
  ]);
  const row2 = h('div', { class: 'table-toolbar-row' }, [
    field('table-cell-padding', { type: 'number', min: '0', max: '80', step: '1' }, ttx('tableCellPadding')),
    field('table-cell-border-color', { type: 'color' }, ttx('borderColor')),
    field('table-cell-border-width', { type: 'number', min: '0', max: '12', step: '0.5' }, ttx('borderWidth')),
    selectField('table-cell-border-style', ttx('borderStyle'), BORDER_STYLES.map((style) => [style, ttx(style)])),
    selectField('table-cell-border-preset', ttx('tableBorders'), [['', ttx('tableBorders')], ...PRESETS.map(([value, key]) => [value, ttx(key)])]),
    button({ 'data-table-merge': '' }, ttx('tableMergeCells'), h('span', { text: ttx('tableMergeCells') })),
    button({ 'data-table-split': '' }, ttx('tableSplitCells'), h('span', { text: ttx('tableSplitCells') })),
    button({ 'data-table-clear-format': '' }, ttx('clearFormatting'), iconNode('remove-formatting')),
  ]);
  const bar = h('div', {
    class: 'table-canvas-toolbar table-cell-format-toolbar', role: 'toolbar', 'aria-label': ttx('tableCanvasEditHelp'),
    'data-floating-table-toolbar': '1', 'data-object-id': object.id,
  }, [row1, row2]);
  Object.assign(bar.style, { position: 'fixed', zIndex: '2147483640', left: '0px', top: '0px' });
  bindToolbar(bar);
  return bar;
}

// ----- events -----

const barTable = (bar) => {
  const object = tableById(bar.dataset.objectId);
  return object && !object.locked ? object : null;
};

function brushFrom(bar) {
  return {
    color: bar.querySelector('.table-cell-border-color')?.value,
    width: finiteNumber(Number(bar.querySelector('.table-cell-border-width')?.value)),
    style: bar.querySelector('.table-cell-border-style')?.value,
  };
}

function applyField(bar, target, commit) {
  const object = barTable(bar);
  if (!object) return;
  const options = { commit, live: !commit };
  const list = target.classList;
  if (list.contains('table-cell-font-size')) {
    const size = finiteNumber(Number(target.value));
    if (size !== undefined) setSelectedTableCellFormat(object, 'fontSize', Math.min(240, Math.max(8, size)), currentBounds(object), options);
  } else if (list.contains('table-cell-text-color')) setSelectedTableCellFormat(object, 'color', target.value, currentBounds(object), options);
  else if (list.contains('table-cell-background-color')) setSelectedTableCellFormat(object, 'background', target.value, currentBounds(object), options);
  else if (list.contains('table-cell-padding')) setSelectedTableCellPadding(object, Number(target.value), currentBounds(object), options);
  else if (list.contains('table-cell-border-color') || list.contains('table-cell-border-width')) {
    setSelectedTableCellBorderBrush(object, brushFrom(bar), currentBounds(object), options);
  }
}

function bindToolbar(bar) {
  bar.addEventListener('pointerdown', (event) => {
    const grip = event.target.closest?.('[data-table-move]');
    if (grip && (event.button ?? 0) === 0 && barTable(bar)) {
      handleCanvasPointerDown(event);
      return;
    }
    event.stopPropagation();
  });
  bar.addEventListener('input', (event) => {
    if (event.target.tagName === 'INPUT') applyField(bar, event.target, false);
  });
  bar.addEventListener('change', (event) => {
    const target = event.target;
    const object = barTable(bar);
    if (!object) return;
    if (target.tagName === 'INPUT') {
      applyField(bar, target, true);
    } else if (target.classList.contains('table-cell-font')) {
      setSelectedTableCellFormat(object, 'fontFamily', target.value, currentBounds(object));
    } else if (target.classList.contains('table-cell-border-style')) {
      setSelectedTableCellBorderBrush(object, brushFrom(bar), currentBounds(object));
    } else if (target.classList.contains('table-cell-border-preset')) {
      const preset = target.value;
      target.value = '';
      if (preset) setSelectedTableCellBorderPreset(object, preset, currentBounds(object), brushFrom(bar));
    }
  });
  bar.addEventListener('click', (event) => {
    const control = event.target.closest?.('button');
    const object = barTable(bar);
    if (!control || !object || control.disabled) return;
    const d = control.dataset;
    if (d.tableFormat) toggleSelectedTableCellFormat(object, d.tableFormat);
    else if (d.tableAlign) setSelectedTableCellFormat(object, 'textAlign', d.tableAlign);
    else if (d.tableValign) setSelectedTableCellFormat(object, 'verticalAlign', d.tableValign);
    else if (control.hasAttribute('data-table-merge')) mergeSelectedTableCells(object);
    else if (control.hasAttribute('data-table-split')) splitSelectedTableCells(object);
    else if (control.hasAttribute('data-table-clear-format')) clearSelectedTableCellFormat(object);
  });
}

// ----- drawing -----

export function removeFloatingTableToolbar() {
  // The toolbar lives in the page's body (never under the canvas's many elements).
  for (const bar of childrenMatching(doc()?.body, TOOLBAR_SELECTOR)) bar.remove();
}

export function refreshTableCellToolbar(bar, object) {
  if (!bar || !object) return;
  const active = doc().activeElement;
  const value = (key) => tableToolbarValue(object, key);
  const set = (selector, v) => {
    const node = bar.querySelector(selector);
    if (node && node !== active) node.value = v;
  };
  const indicator = bar.querySelector('.table-cell-indicator');
  if (indicator) indicator.textContent = tableSelectionLabel(object);
  const font = bar.querySelector('.table-cell-font');
  if (font && font !== active) {
    const family = String(value('fontFamily') || '');
    if (family && ![...font.options].some((option) => option.value === family)) font.prepend(h('option', { value: family, text: family }));
    font.value = family;
  }
  set('.table-cell-font-size', String(roundTo(Number(value('fontSize')) || 18, 2)));
  set('.table-cell-text-color', colorFieldValue(value('color'), '#17202a'));
  set('.table-cell-background-color', colorFieldValue(value('background'), '#ffffff'));
  set('.table-cell-padding', String(Number(value('paddingTop')) || 0));
  set('.table-cell-border-color', colorFieldValue(value('borderTopColor'), '#cfd8d3'));
  set('.table-cell-border-width', String(Number(value('borderTopWidth')) || 0));
  const style = value('borderTopStyle');
  set('.table-cell-border-style', BORDER_STYLES.includes(style) ? style : 'solid');
  const states = {
    bold: (Number(value('fontWeight')) || 400) >= 600,
    italic: value('fontStyle') === 'italic',
    underline: value('textDecoration') === 'underline',
  };
  for (const node of bar.querySelectorAll('[data-table-format]')) node.classList.toggle('active', Boolean(states[node.dataset.tableFormat]));
  for (const node of bar.querySelectorAll('[data-table-align]')) node.classList.toggle('active', node.dataset.tableAlign === value('textAlign'));
  for (const node of bar.querySelectorAll('[data-table-valign]')) node.classList.toggle('active', node.dataset.tableValign === value('verticalAlign'));
  for (const node of bar.querySelectorAll('[data-table-format], [data-table-align], [data-table-valign]')) {
    node.setAttribute('aria-pressed', node.classList.contains('active') ? 'true' : 'false');
  }
  const merge = bar.querySelector('[data-table-merge]');
  if (merge) merge.disabled = !canMergeSelectedTableCells(object);
  const split = bar.querySelector('[data-table-split]');
  if (split) split.disabled = !canSplitSelectedTableCells(object);
  const clear = bar.querySelector('[data-table-clear-format]');
  if (clear) clear.disabled = !canClearSelectedTableCellFormat(object);
}

// The area of `a` that `b` covers (screen boxes).
function coveredArea(a, b) {
  const width = Math.min(a.right, b.right) - Math.max(a.left, b.left);
  const height = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

// Above the table's box on screen, inside the window, never over the rulers. Where the toolbar
// would lie over another object there (a slide's title above a table near the top), it goes below
// the table, or else to the bottom of the visible canvas: the first place inside the visible canvas
// that covers no other object, else the one that covers the least of them.
export function positionFloatingTableToolbar(bar, object) {
  const node = tableNode(object.id);
  if (!bar || !node) return;
  const win = editorGlobal();
  // The table's box with its column selectors, so that the toolbar leaves them free.
  const box = node.getBoundingClientRect();
  const selectorTop = Math.min(box.top, ...[...node.querySelectorAll('.table-column-selector')].map((item) => item.getBoundingClientRect().top));
  const size = bar.getBoundingClientRect();
  const viewport = scrollViewport()?.getBoundingClientRect?.();
  const minTop = (viewport ? viewport.top : 0) + (rulersShown() ? RULER : 0) + 6;
  const maxBottom = (viewport ? viewport.bottom : win.innerHeight) - 6;
  const left = Math.max(EDGE, Math.min(box.left, win.innerWidth - size.width - EDGE));
  const above = Math.max(minTop, selectorTop - size.height - GAP);
  const others = [...(node.ownerDocument.querySelectorAll('#canvas [data-object-id]') || [])]
    .filter((other) => other !== node && !other.contains(node) && !node.contains(other))
    .map((other) => other.getBoundingClientRect());
  const places = [above, box.bottom + GAP, maxBottom - size.height]
    .filter((top, index) => index === 0 || (top >= minTop && top + size.height <= maxBottom))
    .map((top) => {
      const rect = { left, right: left + size.width, top, bottom: top + size.height };
      return { top, covered: others.reduce((sum, other) => sum + coveredArea(rect, other), 0) };
    });
  const best = places.find((place) => place.covered === 0) || places.reduce((a, b) => (b.covered < a.covered ? b : a));
  bar.style.left = `${Math.round(left)}px`;
  bar.style.top = `${Math.round(best.top)}px`;
}

export function renderTableCellToolbar() {
  const object = selectedEditableTable();
  const existing = childrenMatching(doc()?.body, TOOLBAR_SELECTOR)[0] ?? null;
  if (!object || !tableNode(object.id)) {
    removeFloatingTableToolbar();
    return null;
  }
  if (existing && existing.dataset.objectId === object.id) {
    refreshTableCellToolbar(existing, object);
    positionFloatingTableToolbar(existing, object);
    return existing;
  }
  removeFloatingTableToolbar();
  const bar = buildToolbar(object);
  doc().body.append(bar);
  refreshTableCellToolbar(bar, object);
  positionFloatingTableToolbar(bar, object);
  return bar;
}

export function repositionTableToolbar() {
  const bar = childrenMatching(doc()?.body, TOOLBAR_SELECTOR)[0] ?? null;
  const object = bar ? tableById(bar.dataset.objectId) : null;
  if (bar && object) positionFloatingTableToolbar(bar, object);
}

// ----- track handles -----

// The drawn share of each track in percent (the stored shares when the table has merges).
export function renderedTableTrackPercentages(node, axis, fallback) {
  const table = node?.querySelector?.('table.editor-table');
  const object = tableById(node?.dataset?.objectId);
  if (!table || (object && (object.content?.mergedCells || []).length)) return fallback;
  const box = table.getBoundingClientRect();
  const total = axis === 'column' ? box.width : box.height;
  if (!(total > 0)) return fallback;
  const parts = axis === 'column'
    ? [...(table.rows[0]?.cells || [])].map((cell) => cell.getBoundingClientRect().width)
    : [...table.rows].map((row) => row.getBoundingClientRect().height);
  if (parts.length !== fallback.length) return fallback;
  return parts.map((part) => (part * 100) / total);
}

export function layoutTableTrackHandles(node) {
  if (!node) return;
  const object = tableById(node.dataset.objectId);
  if (!object) return;
  const content = object.content || {};
  for (const axis of ['column', 'row']) {
    const stored = axis === 'column' ? content.columnWidths || [] : content.rowHeights || [];
    const shares = renderedTableTrackPercentages(node, axis, stored);
    let sum = 0;
    shares.forEach((share, index) => {
      sum += Number(share) || 0;
      const handle = node.querySelector(`[data-table-${axis}-boundary="${index}"]`);
      if (handle) handle.style[axis === 'column' ? 'left' : 'top'] = `${roundTo(Math.min(100, sum), 4)}%`;
    });
  }
}

export function appendTableCanvasControls(node, object) {
  const content = object.content || {};
  const add = (axis, count) => {
    for (let index = 0; index < count; index += 1) {
      const handle = h('div', {
        class: `table-track-resize-handle table-${axis}-resize-handle`,
        [`data-table-${axis}-boundary`]: String(index),
        title: ttx(axis === 'column' ? 'tableResizeColumn' : 'tableResizeRow'),
      });
      if (index === count - 1) {
        handle.classList.add('table-terminal-track-handle');
        handle.dataset.tableTerminal = '1';
      }
      node.append(handle);
    }
  };
  add('column', Number(content.columns) || 0);
  add('row', Number(content.rows) || 0);
  layoutTableTrackHandles(node);
}

setTableToolbarHooks({
  ensure: (object) => {
    const bar = childrenMatching(doc()?.body, TOOLBAR_SELECTOR)[0] ?? null;
    return bar && bar.dataset.objectId === object.id ? bar : renderTableCellToolbar();
  },
  refresh: refreshTableCellToolbar,
  position: positionFloatingTableToolbar,
  layoutHandles: layoutTableTrackHandles,
});

export const tableToolbarOpen = () => Boolean(state.project) && Boolean(doc()?.querySelector?.(TOOLBAR_SELECTOR));
