// The table-cell context menu: rows and columns inserted, distributed and deleted, merge, split,
// clearing the selected cells and deleting the table, for the bounds under the pointer when the
// menu opened.
import { TABLE_MAX_COLUMNS, TABLE_MAX_ROWS } from '../../model/tables.js';
import { editorGlobal } from '../host.js';
import { renderSelectionState, setSelection } from '../interaction/selection.js';
import { cleanupContextMenuSeparators, closeMenu, hideObjectContextMenu, openMenuAt } from '../menus/index.js';
import { deleteSelectedObject } from '../objects/delete.js';
import { els, state } from '../state.js';
import {
  canMergeSelectedTableCells, canSplitSelectedTableCells, clearSelectedTableCells, currentBounds, deleteSelectedTableColumns,
  deleteSelectedTableRows, distributeSelectedTableColumns, distributeSelectedTableRows, finishTableCellEdit, insertTableColumn,
  insertTableRow, mergeSelectedTableCells, setTableCellRange, splitSelectedTableCells, tableById, tableCellInSelection,
} from './cells.js';
import { ttx } from './texts.js';

export const TABLE_CELL_MENU_GROUPS = Object.freeze([
  [['insert-row-above', 'tableInsertRowAbove'], ['insert-row-below', 'tableInsertRowBelow'], ['distribute-rows', 'tableDistributeRows'], ['delete-row', 'tableDeleteSelectedRows']],
  [['insert-column-left', 'tableInsertColumnLeft'], ['insert-column-right', 'tableInsertColumnRight'], ['distribute-columns', 'tableDistributeColumns'], ['delete-column', 'tableDeleteSelectedColumns']],
  [['merge-cells', 'tableMergeCells'], ['split-cells', 'tableSplitCells']],
  [['clear-cells', 'tableClearSelectedCells']],
  [['delete-table', 'deleteTable']],
]);

const doc = () => editorGlobal().document;
const isShown = (node) => Boolean(node) && !node.hidden && !node.classList.contains('hidden');

function menuElement() {
  const menu = els.tableCellContextMenu || doc()?.getElementById('tableCellContextMenu');
  if (!menu) return null;
  if (!menu.querySelector('[data-table-cell-action]')) {
    const d = doc();
    TABLE_CELL_MENU_GROUPS.forEach((group, index) => {
      if (index > 0) {
        const sep = d.createElement('div');
        sep.className = 'context-menu-separator veska-ui-menu-separator';
        sep.setAttribute('role', 'separator');
        menu.append(sep);
      }
      for (const [action, key] of group) {
        const item = d.createElement('button');
        item.type = 'button';
        item.setAttribute('role', 'menuitem');
        item.dataset.tableCellAction = action;
        const span = d.createElement('span');
        span.dataset.i18n = key;
        span.textContent = ttx(key);
        item.append(span);
        menu.append(item);
      }
    });
    menu.addEventListener('click', (event) => {
      const item = event.target.closest?.('[data-table-cell-action]');
      if (!item || item.disabled) return;
      const action = item.dataset.tableCellAction;
      hideTableCellContextMenu();
      handleTableCellContextAction(action);
    });
  }
  return menu;
}

// Which items are disabled for a table and bounds.
export function tableCellMenuDisabled(object, bounds) {
  const content = object.content || {};
  const rows = Number(content.rows) || 1;
  const columns = Number(content.columns) || 1;
  return {
    'insert-row-above': rows >= TABLE_MAX_ROWS,
    'insert-row-below': rows >= TABLE_MAX_ROWS,
    'insert-column-left': columns >= TABLE_MAX_COLUMNS,
    'insert-column-right': columns >= TABLE_MAX_COLUMNS,
    'delete-row': rows <= 1 || bounds.rowCount >= rows,
    'delete-column': columns <= 1 || bounds.columnCount >= columns,
    'distribute-rows': bounds.rowCount < 2,
    'distribute-columns': bounds.columnCount < 2,
    'merge-cells': !canMergeSelectedTableCells(object, bounds),
    'split-cells': !canSplitSelectedTableCells(object, bounds),
  };
}

export function hideTableCellContextMenu() {
  closeMenu(els.tableCellContextMenu || doc()?.getElementById('tableCellContextMenu'));
}

export function showTableCellContextMenu(event, object, row, column) {
  const menu = menuElement();
  if (!menu || !object) return false;
  event?.preventDefault?.();
  hideObjectContextMenu();
  if (state.tableCellEdit) finishTableCellEdit(true, false);
  if (!tableCellInSelection(object, row, column)) {
    setTableCellRange(object.id, row, column, row, column, { render: false });
    renderSelectionState();
  } else if (state.selectedObjectIds?.size !== 1) {
    setSelection([object.id], object.id);
    renderSelectionState();
  }
  const bounds = currentBounds(object);
  state.tableCellContext = { objectId: object.id, row, column, bounds };
  const disabled = tableCellMenuDisabled(object, bounds);
  for (const item of menu.querySelectorAll('[data-table-cell-action]')) {
    item.disabled = Boolean(disabled[item.dataset.tableCellAction]) || Boolean(object.locked);
    item.hidden = false;
  }
  cleanupContextMenuSeparators(menu);
  openMenuAt(menu, Number(event?.clientX) || 0, Number(event?.clientY) || 0);
  return true;
}

export function handleTableCellContextAction(action) {
  const context = state.tableCellContext;
  const object = context ? tableById(context.objectId) : null;
  if (!object || object.locked) return false;
  const b = context.bounds;
  switch (action) {
    case 'insert-row-above': return insertTableRow(object, b.rowStart, 'above');
    case 'insert-row-below': return insertTableRow(object, b.rowEnd, 'below');
    case 'insert-column-left': return insertTableColumn(object, b.columnStart, 'left');
    case 'insert-column-right': return insertTableColumn(object, b.columnEnd, 'right');
    case 'distribute-rows': return distributeSelectedTableRows(object, b);
    case 'distribute-columns': return distributeSelectedTableColumns(object, b);
    case 'delete-row': return deleteSelectedTableRows(object, b);
    case 'delete-column': return deleteSelectedTableColumns(object, b);
    case 'merge-cells': return mergeSelectedTableCells(object, b);
    case 'split-cells': return splitSelectedTableCells(object, b);
    case 'clear-cells': return clearSelectedTableCells(object, b);
    case 'delete-table':
      setSelection([object.id], object.id);
      deleteSelectedObject();
      return true;
    default: return false;
  }
}

export const tableCellMenuShown = () => isShown(els.tableCellContextMenu || doc()?.getElementById('tableCellContextMenu'));
