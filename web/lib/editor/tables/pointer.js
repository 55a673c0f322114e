// Presses on a table of the active scope: cells (select, extend, drag a range, edit the active
// cell), the row and column selectors, and the track boundaries (dragged in the table's rotated
// frame; the last boundary resizes the table). The history entry of a drag is made on release.
import { normalizeTableTrackSizes, tableCellAnchorPosition } from '../../model/tables.js';
import { finiteNumber } from '../../model/util.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { finishDirectObjectEditBeforeSelection } from '../interaction/edits.js';
import { renderAll, renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import {
  finishTableCellEdit, beginTableCellEdit, onlySelected, setTableCellRange, tableById, tableContentOf,
} from './cells.js';
import {
  dragInnerTableBoundary, dragTerminalTableBoundary, offsetAlongTable, tableResizeShift,
} from './logic.js';

const closest = (target, selector) => (target && target.closest ? target.closest(selector) : null);
const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;

function activeTableNode(target) {
  const node = closest(target, '.canvas-object.object-table');
  if (!node || !els.canvas?.contains(node)) return null;
  if (node.dataset.scope !== (state.activeScope || 'slide')) return null;
  if (node.classList.contains('isolation-dimmed') || node.classList.contains('isolation-context-parent')) return null;
  return node;
}

function capture(event) {
  try { els.canvas?.setPointerCapture?.(event.pointerId); } catch { /* dragging still follows the canvas */ }
}

function startTrackDrag(event, point, object, handle) {
  const axis = handle.hasAttribute('data-table-column-boundary') ? 'column' : 'row';
  const index = Number(handle.dataset[axis === 'column' ? 'tableColumnBoundary' : 'tableRowBoundary']);
  const content = tableContentOf(object);
  state.interaction = {
    mode: 'table-track-resize',
    pointerId: event.pointerId,
    objectId: object.id,
    axis,
    index,
    terminal: handle.dataset.tableTerminal === '1',
    start: point,
    startValues: [...(axis === 'column' ? content.columnWidths : content.rowHeights)],
    startX: num(object.x),
    startY: num(object.y),
    startWidth: Math.max(1, num(object.width, 1)),
    startHeight: Math.max(1, num(object.height, 1)),
    rotation: num(object.rotation),
    moved: false,
  };
  capture(event);
}

// The `table` stage of the canvas press: answers true when the press was taken.
export function handleTablePointerDown(event, point) {
  const target = event.target;
  const primary = (event.button ?? 0) === 0;
  if (!primary) return false;
  const node = activeTableNode(target);
  if (!node) return false;
  const object = tableById(node.dataset.objectId);
  if (!object || object.locked) return false;

  const handle = closest(target, '[data-table-column-boundary], [data-table-row-boundary]');
  if (handle) {
    event.preventDefault();
    if (state.tableCellEdit) finishTableCellEdit(true, false);
    startTrackDrag(event, point, object, handle);
    return true;
  }

  const content = tableContentOf(object);
  const selector = closest(target, '[data-table-select-row], [data-table-select-column]');
  if (selector) {
    event.preventDefault();
    if (state.tableCellEdit) finishTableCellEdit(true, false);
    if (selector.dataset.tableSelectRow !== undefined) {
      const row = Number(selector.dataset.tableSelectRow);
      setTableCellRange(object.id, row, 0, row, content.columns - 1, { render: false });
    } else {
      const column = Number(selector.dataset.tableSelectColumn);
      setTableCellRange(object.id, 0, column, content.rows - 1, column, { render: false });
    }
    renderAll();
    return true;
  }

  const cell = closest(target, '[data-table-row][data-table-column]');
  if (!cell || !node.contains(cell)) return false;
  const edit = state.tableCellEdit;
  if (cell.classList.contains('table-cell-editing')) return false;
  finishDirectObjectEditBeforeSelection(object.id);
  const anchor = tableCellAnchorPosition(content, Number(cell.dataset.tableRow), Number(cell.dataset.tableColumn));
  const selection = state.tableCellSelection && state.tableCellSelection.objectId === object.id ? state.tableCellSelection : null;
  const extend = Boolean(event.shiftKey || event.ctrlKey || event.metaKey) && selection;
  state.lastTableCellPointerDown = { objectId: object.id, row: anchor.row, column: anchor.column, time: Number(event.timeStamp) || Date.now() };
  event.preventDefault();
  if (!extend && selection && onlySelected(object.id) && !edit
    && selection.endRow === anchor.row && selection.endColumn === anchor.column) {
    beginTableCellEdit(object.id, anchor.row, anchor.column);
    return true;
  }
  const hadEdit = Boolean(edit);
  if (hadEdit) finishTableCellEdit(true, false);
  if (extend) setTableCellRange(object.id, selection.anchorRow, selection.anchorColumn, anchor.row, anchor.column, { render: !hadEdit });
  else setTableCellRange(object.id, anchor.row, anchor.column, anchor.row, anchor.column, { render: !hadEdit });
  if (hadEdit) renderAll();
  state.interaction = { mode: 'table-cell-select', pointerId: event.pointerId, objectId: object.id, start: point, moved: false };
  capture(event);
  return true;
}

function cellAtPoint(event, objectId) {
  const d = els.canvas?.ownerDocument;
  if (!d?.elementsFromPoint) return null;
  for (const element of d.elementsFromPoint(num(event.clientX), num(event.clientY))) {
    const cell = closest(element, '[data-table-row][data-table-column]');
    const node = closest(cell, '.canvas-object');
    if (cell && node && node.dataset.objectId === objectId) return cell;
  }
  return null;
}

function followCells(interaction, event) {
  const object = tableById(interaction.objectId);
  const selection = state.tableCellSelection;
  const cell = object && selection && selection.objectId === object.id ? cellAtPoint(event, object.id) : null;
  if (!cell) return;
  const anchor = tableCellAnchorPosition(object.content, Number(cell.dataset.tableRow), Number(cell.dataset.tableColumn));
  if (anchor.row === selection.endRow && anchor.column === selection.endColumn) return;
  interaction.moved = true;
  setTableCellRange(object.id, selection.anchorRow, selection.anchorColumn, anchor.row, anchor.column, { render: true });
}

function followTrack(interaction, point) {
  const object = tableById(interaction.objectId);
  if (!object || !point) return;
  const content = tableContentOf(object);
  const { axis } = interaction;
  const offset = offsetAlongTable(point.x - interaction.start.x, point.y - interaction.start.y, interaction.rotation, axis);
  const size = axis === 'column' ? interaction.startWidth : interaction.startHeight;
  const key = axis === 'column' ? 'columnWidths' : 'rowHeights';
  const count = interaction.startValues.length;
  if (interaction.terminal || interaction.index >= count - 1) {
    const result = dragTerminalTableBoundary(interaction.startValues, offset, size, axis);
    const shift = tableResizeShift(result.size - size, interaction.rotation, axis);
    if (axis === 'column') object.width = result.size;
    else object.height = result.size;
    object.x = interaction.startX + shift.dx;
    object.y = interaction.startY + shift.dy;
    content[key] = normalizeTableTrackSizes(result.values, count);
  } else {
    content[key] = normalizeTableTrackSizes(dragInnerTableBoundary(interaction.startValues, interaction.index, offset, size, axis), count);
  }
  if (!interaction.moved) {
    interaction.moved = true;
    setDirty(true);
  }
  renderCanvas();
}

export function handleTablePointerMove(interaction, event, point) {
  if (interaction.mode === 'table-cell-select') followCells(interaction, event);
  else if (interaction.mode === 'table-track-resize') followTrack(interaction, point);
}

export function handleTablePointerUp(interaction) {
  if (interaction.mode === 'table-cell-select') {
    state.interaction = null;
    runCanvasHooks('quickToolbar:render');
  } else if (interaction.mode === 'table-track-resize') {
    state.interaction = null;
    if (interaction.moved) {
      commitHistory('');
      state.suppressNextCanvasClick = true;
    }
    renderAll();
  }
}
