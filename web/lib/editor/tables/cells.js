// The cell selection of the selected table and editing a cell in place: selecting ranges (redrawn
// in place when the table stays the only selection), typing into the active cell, the editing
// surface of the cell being edited, and the operations on the selection that make one undo entry
// each (rows, columns, merges, text, formats, borders).
import { normalizeTableContent, tableCellAnchorPosition, tableNextVisibleCell, tableResolvedCellStyle } from '../../model/tables.js';
import { isPlainObject } from '../../model/util.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { isPresentationProtected } from '../canvas/pipeline.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { objectInScope, renderSelectionState, selectedIdSet, setSelection } from '../interaction/selection.js';
import { keepKeyboardOnCanvas } from '../overlays.js';
import { notePresentationPaste } from '../project-flows.js';
import { renderAll, renderCanvas, renderSlides } from '../render.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import {
  applyTableBorderBrush, applyTableBorderPreset, boundsContain, canMergeTableCells, canSplitTableCells, clampPadding,
  clearTableCells, clearTableCellsStyle, deleteTableColumns, deleteTableRows, distributeTableColumns, distributeTableRows,
  insertTableColumn as insertColumnInto, insertTableRow as insertRowInto, mergeTableCells, pasteTableText as pasteIntoContent, setTableCellsStyleKey,
  splitTableCells, tableBoundsLabel, tableCellRange, tableCellsHaveStyle, tableColumnLabel, tableCommonCellValue, tableContentOf,
  tableSelectionBounds as boundsOf, toggledTableFormat, SIDES,
} from './logic.js';
import { ttx } from './texts.js';

export { tableColumnLabel, tableContentOf };

// The toolbar section registers itself here (it imports this module, not the other way round).
const toolbar = { ensure: () => null, refresh: () => {}, position: () => {}, layoutHandles: () => {} };
export function setTableToolbarHooks(hooks) { Object.assign(toolbar, hooks); }

const doc = () => editorGlobal().document;
const scope = () => state.activeScope || 'slide';

export function nextFrame(fn) {
  const global = editorGlobal();
  if (typeof global.requestAnimationFrame === 'function') return global.requestAnimationFrame(fn);
  return global.setTimeout ? global.setTimeout(fn, 16) : fn();
}

export const tableById = (id) => {
  const object = objectInScope(id);
  return object && object.type === 'table' ? object : null;
};

export const onlySelected = (id) => selectedIdSet().size === 1 && selectedIdSet().has(id);

// The one selected, unlocked table, or null.
export function selectedEditableTable() {
  const ids = selectedIdSet();
  if (ids.size !== 1) return null;
  const object = tableById([...ids][0]);
  return object && !object.locked ? object : null;
}

export function tableNode(objectId) {
  return canvasObjectNode(objectId, scope(), doc());
}

export function tableCellElement(objectId, row, column) {
  return tableNode(objectId)?.querySelector(`[data-table-row="${row}"][data-table-column="${column}"]`) || null;
}

// ----- selection -----

export function tableSelectionBounds(selection, object) {
  return boundsOf(selection, object);
}

function selectionOf(object) {
  const selection = state.tableCellSelection;
  return isPlainObject(selection) && object && selection.objectId === object.id ? selection : null;
}

export function tableSelectedCellFor(object) {
  const selection = selectionOf(object);
  if (!selection) return { row: 0, column: 0 };
  const anchor = tableCellAnchorPosition(object.content || {}, selection.row, selection.column);
  return { row: anchor.row, column: anchor.column };
}

export function currentBounds(object) {
  const selection = selectionOf(object) || { row: 0, column: 0 };
  return boundsOf(selection, object);
}

export function tableCellInSelection(object, row, column) {
  const selection = selectionOf(object);
  return Boolean(selection) && boundsContain(boundsOf(selection, object), row, column);
}

export function tableSelectionLabel(object) {
  return tableBoundsLabel(currentBounds(object));
}

export function setTableCellRange(objectId, anchorRow, anchorColumn, endRow, endColumn, { render = true } = {}) {
  const object = tableById(objectId);
  if (!object) return false;
  const wasOnly = onlySelected(object.id);
  if (!wasOnly) setSelection([object.id], object.id);
  state.tableCellSelection = tableCellRange(object, anchorRow, anchorColumn, endRow, endColumn);
  if (render) {
    const selection = state.tableCellSelection;
    if (!(wasOnly && updateTableCellSelectionDom(object.id, selection.row, selection.column))) renderSelectionState();
    runCanvasHooks('quickToolbar:render');
  }
  return true;
}

export function selectTableCell(objectId, row, column, { render = true, extend = false } = {}) {
  const object = tableById(objectId);
  if (!object) return false;
  const selection = selectionOf(object);
  if (extend && selection) return setTableCellRange(objectId, selection.anchorRow, selection.anchorColumn, row, column, { render });
  return setTableCellRange(objectId, row, column, row, column, { render });
}

// Marks the selected cells of the drawn table; answers whether the active cell is drawn.
export function updateTableCellSelectionDom(objectId, row, column) {
  const object = tableById(objectId);
  const node = tableNode(objectId);
  if (!object || !node) return false;
  const bounds = currentBounds(object);
  let active = null;
  for (const cell of node.querySelectorAll('[data-table-row][data-table-column]')) {
    const r = Number(cell.dataset.tableRow);
    const c = Number(cell.dataset.tableColumn);
    cell.classList.remove('table-cell-selected', 'table-cell-range-selected');
    if (boundsContain(bounds, r, c)) cell.classList.add('table-cell-range-selected');
    if (r === row && c === column) {
      cell.classList.add('table-cell-selected');
      active = cell;
    }
  }
  const bar = toolbar.ensure(object);
  if (bar) {
    toolbar.refresh(bar, object);
    toolbar.position(bar, object);
  }
  return Boolean(active);
}

// ----- editing a cell -----

const cellText = (cell) => {
  const value = typeof cell.innerText === 'string' ? cell.innerText : cell.textContent || '';
  return value.replace(/\n$/, '');
};

// selectContents: the cell's text is selected (Tab into a cell), so that typing replaces it.
export function beginTableCellEdit(objectId, row, column, { caretText = null, selectContents = false } = {}) {
  const object = tableById(objectId);
  if (!object || object.locked) return false;
  const content = tableContentOf(object);
  const anchor = tableCellAnchorPosition(content, row, column);
  const current = state.tableCellEdit;
  if (current && (current.objectId !== object.id || current.row !== anchor.row || current.column !== anchor.column)) {
    finishTableCellEdit(true, false);
  }
  runCanvasHooks('edit:finish');
  setTableCellRange(object.id, anchor.row, anchor.column, anchor.row, anchor.column, { render: false });
  state.tableCellEdit = { objectId: object.id, row: anchor.row, column: anchor.column };
  const edit = state.tableCellEdit;
  renderAll();
  // The cell takes the focus and the caret at once, so that keys typed right after the press or
  // the Tab that opened it reach the cell; the toolbar is placed once the page is laid out.
  const cell = tableCellElement(object.id, anchor.row, anchor.column);
  if (cell) {
    if (caretText !== null && cellText(cell) !== caretText) cell.textContent = caretText;
    cell.focus?.({ preventScroll: true });
    const selection = cell.ownerDocument.defaultView?.getSelection?.();
    if (selection && typeof cell.ownerDocument.createRange === 'function') {
      const range = cell.ownerDocument.createRange();
      range.selectNodeContents(cell);
      if (!selectContents) range.collapse(false);
      selection.removeAllRanges();
      selection.addRange(range);
    }
  }
  nextFrame(() => {
    if (state.tableCellEdit === edit) runCanvasHooks('table:toolbar');
  });
  return true;
}

// Stores the edited text, keeps the cell selected and ends the edit.
export function finishTableCellEdit(commit = true, rerender = true, { select = true } = {}) {
  const edit = state.tableCellEdit;
  if (!edit) return false;
  const object = tableById(edit.objectId);
  const cell = tableCellElement(edit.objectId, edit.row, edit.column);
  state.tableCellEdit = null;
  if (object && cell) {
    const content = tableContentOf(object);
    if (content.cells[edit.row]) content.cells[edit.row][edit.column] = cellText(cell);
  }
  if (cell) {
    cell.contentEditable = 'false';
    cell.classList.remove('table-cell-editing');
  }
  if (object && select) setTableCellRange(object.id, edit.row, edit.column, edit.row, edit.column, { render: false });
  if (commit) commitHistory('');
  if (rerender) renderAll();
  return true;
}

// The cell that Tab (Shift+Tab) goes to from a cell, the same whether the cell is selected or being
// edited: the next (previous) visible cell in reading order; Tab in the last cell adds a row below
// and goes to its first cell (one undo step); Shift+Tab in the first cell stays there.
export function tableTabCell(object, row, column, backward = false) {
  const content = tableContentOf(object);
  const from = tableCellAnchorPosition(content, row, column);
  const next = tableNextVisibleCell(content, from.row, from.column, backward ? -1 : 1);
  const before = next.row < from.row || (next.row === from.row && next.column < from.column);
  const wrapped = backward ? !before : !(next.row > from.row || (next.row === from.row && next.column > from.column));
  if (!wrapped) return next;
  if (backward || object.locked) return { row: from.row, column: from.column };
  const added = insertRowInto(content, content.rows - 1, 'below');
  if (added.error) {
    showToast(ttx(added.error), 'error');
    return { row: from.row, column: from.column };
  }
  commitHistory('');
  return { row: added.row, column: 0 };
}

// A printable key on the selected table: the active cell's text becomes the key, and editing
// begins with the caret after it.
export function beginTableCellTyping(object, key) {
  if (!object || object.locked) return false;
  const content = tableContentOf(object);
  const cell = tableSelectedCellFor(object);
  content.cells[cell.row][cell.column] = key;
  setDirty(true);
  return beginTableCellEdit(object.id, cell.row, cell.column, { caretText: key });
}

// Makes the drawn cell that is being edited an editing surface.
export function attachTableCellEditing(node, object) {
  const edit = state.tableCellEdit;
  if (!edit || edit.objectId !== object.id) return;
  const cell = node.querySelector(`[data-table-row="${edit.row}"][data-table-column="${edit.column}"]`);
  if (!cell) return;
  cell.contentEditable = 'plaintext-only';
  cell.spellcheck = true;
  cell.classList.add('table-cell-editing');
  cell.classList.remove('table-cell-range-selected');
  cell.addEventListener('input', () => {
    if (state.tableCellEdit !== edit) return;
    const content = tableContentOf(object);
    content.cells[edit.row][edit.column] = cellText(cell);
    setDirty(true);
  });
  cell.addEventListener('paste', (event) => {
    const text = event.clipboardData?.getData?.('text/plain') || '';
    if (!/[\t\r\n]/.test(text)) return;
    event.preventDefault();
    event.stopPropagation();
    pasteTableText(object, edit.row, edit.column, text);
    state.tableCellEdit = null;
    if (!isPresentationProtected()) notePresentationPaste(text, object.id);
    commitHistory('');
    renderAll();
  });
  cell.addEventListener('keydown', (event) => {
    event.stopPropagation();
    if (event.key === 'Escape') {
      event.preventDefault();
      finishTableCellEdit(true, true);
      keepKeyboardOnCanvas();
      return;
    }
    if (event.key === 'Tab' || event.code === 'Tab' || event.keyCode === 9) {
      event.preventDefault();
      finishTableCellEdit(true, false);
      const next = tableTabCell(object, edit.row, edit.column, event.shiftKey);
      beginTableCellEdit(object.id, next.row, next.column, { selectContents: true });
    }
  });
  for (const name of ['pointerdown', 'click', 'dblclick']) cell.addEventListener(name, (event) => event.stopPropagation());
  cell.addEventListener('blur', () => {
    editorGlobal().setTimeout(() => {
      if (state.tableCellEdit === edit && cell.isConnected && cell.ownerDocument.activeElement !== cell) finishTableCellEdit(true, true);
    }, 0);
  });
}

// ----- text of the selection -----

export function clearSelectedTableCells(object, bounds = currentBounds(object)) {
  if (!object || object.locked) return false;
  clearTableCells(tableContentOf(object), bounds);
  commitHistory('');
  renderCanvas();
  renderSlides();
  return true;
}

// Text put after the active cell's text of the selected table (the symbol picker); one undo entry.
// A cell being edited keeps its typed text first.
export function appendToSelectedTableCell(text) {
  const value = String(text ?? '');
  const object = selectedEditableTable();
  if (!value || !object || !selectionOf(object)) return false;
  if (state.tableCellEdit) finishTableCellEdit(false, false);
  const cell = tableSelectedCellFor(object);
  const content = tableContentOf(object);
  if (!content.cells[cell.row]) return false;
  content.cells[cell.row][cell.column] = String(content.cells[cell.row][cell.column] ?? '') + value;
  commitHistory('');
  renderCanvas();
  renderSlides();
  return true;
}

// Tab-separated text into the table from (row, column); the start cell becomes the selection.
export function pasteTableText(object, row, column, text) {
  const start = pasteIntoContent(tableContentOf(object), row, column, text);
  state.tableCellSelection = tableCellRange(object, start.row, start.column, start.row, start.column);
  setDirty(true);
  return start;
}

// ----- rows and columns -----

function structural(object, result, select) {
  if (result.error) {
    showToast(ttx(result.error), 'error');
    return false;
  }
  const cell = select(result);
  setTableCellRange(object.id, cell.row, cell.column, cell.row, cell.column, { render: false });
  commitHistory('');
  renderAll();
  return true;
}

const activeColumn = (object) => tableSelectedCellFor(object).column;
const activeRow = (object) => tableSelectedCellFor(object).row;

export function insertTableRow(object, index, position = 'below') {
  if (!object || object.locked) return false;
  const column = activeColumn(object);
  return structural(object, insertRowInto(tableContentOf(object), index, position), (r) => ({ row: r.row, column }));
}

export function insertTableColumn(object, index, position = 'right') {
  if (!object || object.locked) return false;
  const row = activeRow(object);
  return structural(object, insertColumnInto(tableContentOf(object), index, position), (r) => ({ row, column: r.column }));
}

export function deleteSelectedTableRows(object, bounds = currentBounds(object)) {
  if (!object || object.locked) return false;
  const selection = selectionOf(object);
  const column = selection ? selection.column : bounds.columnStart;
  return structural(object, deleteTableRows(tableContentOf(object), bounds.rowStart, bounds.rowEnd), (r) => ({ row: r.row, column }));
}

export const deleteTableRow = (object, index) => deleteSelectedTableRows(object, { ...currentBounds(object), rowStart: index, rowEnd: index });

export function deleteSelectedTableColumns(object, bounds = currentBounds(object)) {
  if (!object || object.locked) return false;
  const selection = selectionOf(object);
  const row = selection ? selection.row : bounds.rowStart;
  return structural(object, deleteTableColumns(tableContentOf(object), bounds.columnStart, bounds.columnEnd), (r) => ({ row, column: r.column }));
}

export const deleteTableColumn = (object, index) => deleteSelectedTableColumns(object, { ...currentBounds(object), columnStart: index, columnEnd: index });

export function distributeSelectedTableRows(object, bounds = currentBounds(object)) {
  if (!object || object.locked || !distributeTableRows(tableContentOf(object), bounds)) return false;
  commitHistory('');
  renderAll();
  return true;
}

export function distributeSelectedTableColumns(object, bounds = currentBounds(object)) {
  if (!object || object.locked || !distributeTableColumns(tableContentOf(object), bounds)) return false;
  commitHistory('');
  renderAll();
  return true;
}

// ----- merging and splitting -----

export const canMergeSelectedTableCells = (object, bounds = currentBounds(object)) => Boolean(object) && canMergeTableCells(tableContentOf(object), bounds);
export const canSplitSelectedTableCells = (object, bounds = currentBounds(object)) => Boolean(object) && canSplitTableCells(tableContentOf(object), bounds);

export function mergeSelectedTableCells(object, bounds = currentBounds(object)) {
  if (!object || object.locked) return false;
  const cell = mergeTableCells(tableContentOf(object), bounds);
  if (!cell) return false;
  setTableCellRange(object.id, cell.row, cell.column, cell.row, cell.column, { render: false });
  commitHistory('');
  renderAll();
  return true;
}

export function splitSelectedTableCells(object, bounds = currentBounds(object)) {
  if (!object || object.locked) return false;
  const content = tableContentOf(object);
  if (!splitTableCells(content, bounds)) return false;
  const anchor = tableCellAnchorPosition(content, bounds.rowStart, bounds.columnStart);
  setTableCellRange(object.id, anchor.row, anchor.column, anchor.row, anchor.column, { render: false });
  commitHistory('');
  renderAll();
  return true;
}

// ----- formats -----

export const tableSelectionCommonCellValue = (object, key, bounds = currentBounds(object)) => tableCommonCellValue(object, key, bounds);

export function tableToolbarValue(object, key) {
  const common = tableCommonCellValue(object, key, currentBounds(object));
  if (common !== undefined) return common;
  const cell = tableSelectedCellFor(object);
  return tableResolvedCellStyle(object, cell.row, cell.column)[key];
}

// Restyles the cells of the bounds in place (live changes while a field is dragged or typed in).
export function refreshSelectedTableCellDom(object, bounds = currentBounds(object)) {
  const node = tableNode(object.id);
  if (!node) return;
  for (const cell of node.querySelectorAll('[data-table-row][data-table-column]')) {
    const row = Number(cell.dataset.tableRow);
    const column = Number(cell.dataset.tableColumn);
    if (!boundsContain(bounds, row, column)) continue;
    const look = tableResolvedCellStyle(object, row, column);
    Object.assign(cell.style, {
      background: look.background, color: look.color, fontSize: `${look.fontSize}px`, fontWeight: String(look.fontWeight),
      fontStyle: look.fontStyle, textDecoration: look.textDecoration, textAlign: look.textAlign, verticalAlign: look.verticalAlign,
    });
    for (const side of SIDES) {
      cell.style[`padding${side}`] = `${look[`padding${side}`]}px`;
      const width = look[`border${side}Width`];
      cell.style[`border${side}Width`] = `${width}px`;
      cell.style[`border${side}Style`] = width > 0 ? look[`border${side}Style`] : 'none';
      cell.style[`border${side}Color`] = look[`border${side}Color`];
    }
  }
}

// Ends a format change: live changes restyle in place, committed ones make one undo entry, and
// changes that are not live redraw the canvas and the properties.
export function finishTableCellStyleMutation(object, bounds, { commit = true, live = false } = {}) {
  setDirty(true);
  if (live) {
    refreshSelectedTableCellDom(object, bounds);
    toolbar.layoutHandles(tableNode(object.id));
    const bar = doc()?.querySelector('[data-floating-table-toolbar="1"]');
    if (bar) toolbar.position(bar, object);
    renderSlides();
  }
  if (commit) commitHistory('');
  if (!live) {
    renderCanvas();
    runCanvasHooks('renderAll:panels');
  }
  return true;
}

export function setSelectedTableCellFormat(object, key, value, bounds = currentBounds(object), options = {}) {
  if (!object || object.locked) return false;
  setTableCellsStyleKey(tableContentOf(object), bounds, key, value);
  return finishTableCellStyleMutation(object, bounds, options);
}

export function toggleSelectedTableCellFormat(object, format, bounds = currentBounds(object)) {
  const change = object ? toggledTableFormat(object, format, bounds) : null;
  return change ? setSelectedTableCellFormat(object, change[0], change[1], bounds) : false;
}

// Whether a selected cell has a format of its own to remove.
export const canClearSelectedTableCellFormat = (object, bounds = currentBounds(object)) => Boolean(object)
  && tableCellsHaveStyle(tableContentOf(object), bounds);

export function clearSelectedTableCellFormat(object, bounds = currentBounds(object)) {
  if (!object || object.locked || !canClearSelectedTableCellFormat(object, bounds)) return false;
  clearTableCellsStyle(tableContentOf(object), bounds);
  return finishTableCellStyleMutation(object, bounds);
}

export function setSelectedTableCellPadding(object, value, bounds = currentBounds(object), options = {}) {
  if (!object || object.locked) return false;
  const padding = clampPadding(value);
  const content = tableContentOf(object);
  for (const side of SIDES) setTableCellsStyleKey(content, bounds, `padding${side}`, padding);
  return finishTableCellStyleMutation(object, bounds, options);
}

export function setSelectedTableCellBorderBrush(object, brush, bounds = currentBounds(object), options = {}) {
  if (!object || object.locked) return false;
  tableContentOf(object);
  applyTableBorderBrush(object, bounds, brush);
  return finishTableCellStyleMutation(object, bounds, options);
}

export function setSelectedTableCellBorderPreset(object, preset, bounds = currentBounds(object), brush = {}) {
  if (!object || object.locked) return false;
  tableContentOf(object);
  if (!applyTableBorderPreset(object, bounds, preset, brush)) return false;
  commitHistory('');
  renderCanvas();
  runCanvasHooks('renderAll:panels');
  return true;
}

// Content normalised after outside changes (used by the track drags).
export const normalizeTable = (object) => normalizeTableContent(tableContentOf(object));
