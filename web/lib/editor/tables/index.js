// The table editor on the canvas, installed once at start-up: it answers the canvas hooks of tables
// (presses, double clicks, drawn elements, the floating toolbar, ending a cell edit, the cell menu)
// and listens for the table keys, copy and paste, scrolling and resizing.
import { addCanvasHook } from '../canvas/hooks.js';
import { scrollViewport } from '../canvas/viewport.js';
import { editorGlobal } from '../host.js';
import { selectedIdSet } from '../interaction/selection.js';
import { els, state } from '../state.js';
import { appendToSelectedTableCell, attachTableCellEditing, beginTableCellEdit, finishTableCellEdit, tableById } from './cells.js';
import { handleTableKeydown, handleTableSelectionCopy, handleTableSelectionPaste } from './keys.js';
import { hideTableCellContextMenu, showTableCellContextMenu, tableCellMenuShown } from './menu.js';
import { handleTablePointerDown, handleTablePointerMove, handleTablePointerUp } from './pointer.js';
import {
  appendTableCanvasControls, layoutTableTrackHandles, removeFloatingTableToolbar, renderTableCellToolbar, repositionTableToolbar,
} from './toolbar.js';

const STATE = { tableCellEdit: null, tableCellSelection: null, tableCellContext: null, lastTableCellPointerDown: null };

const closest = (target, selector) => (target && target.closest ? target.closest(selector) : null);

export function ensureTableState() {
  for (const [key, value] of Object.entries(STATE)) {
    if (!Object.hasOwn(state, key) || state[key] === undefined) state[key] = value;
  }
}

// The table and cell of a right click on a table of the active scope, or null.
function contextCell(event) {
  const cell = closest(event.target, '[data-table-row][data-table-column]');
  const node = closest(cell, '.canvas-object.object-table');
  if (!cell || !node || !els.canvas?.contains(node) || node.dataset.scope !== (state.activeScope || 'slide')) return null;
  if (node.classList.contains('isolation-dimmed')) return null;
  const object = tableById(node.dataset.objectId);
  return object ? { object, row: Number(cell.dataset.tableRow), column: Number(cell.dataset.tableColumn) } : null;
}

function openCellMenu(event) {
  if (event.tableCellMenuHandled) return true;
  const hit = contextCell(event);
  if (!hit) return false;
  event.tableCellMenuHandled = true;
  const content = hit.object.content || {};
  const merge = (content.mergedCells || []).find((m) => hit.row >= m.row && hit.row < m.row + m.rowSpan
    && hit.column >= m.column && hit.column < m.column + m.columnSpan);
  const row = merge ? merge.row : hit.row;
  const column = merge ? merge.column : hit.column;
  showTableCellContextMenu(event, hit.object, row, column);
  return true;
}

function registerHooks() {
  addCanvasHook('pointer:down', (event, point, stage) => {
    if (stage === 'table') return handleTablePointerDown(event, point) ? true : undefined;
    return undefined;
  });
  addCanvasHook('pointer:move', (interaction, event, point) => handleTablePointerMove(interaction, event, point));
  addCanvasHook('pointer:up', (interaction) => handleTablePointerUp(interaction));
  addCanvasHook('object:element', (node, inner, object, ctx) => {
    if (!object || object.type !== 'table' || !ctx || ctx.thumbnail || ctx.scope === 'thumbnail') return;
    if (ctx.scope !== (state.activeScope || 'slide')) return;
    attachTableCellEditing(node, object);
    const ids = selectedIdSet();
    if (!object.locked && ids.size === 1 && ids.has(object.id)) appendTableCanvasControls(node, object);
  });
  addCanvasHook('canvas:start', () => removeFloatingTableToolbar());
  addCanvasHook('canvas:overlay', () => renderTableCellToolbar());
  addCanvasHook('canvas:afterFrame', () => {
    const bar = renderTableCellToolbar();
    if (bar) layoutTableTrackHandles(els.canvas?.querySelector(`.canvas-object[data-object-id="${CSS.escape(bar.dataset.objectId)}"]`));
  });
  addCanvasHook('table:toolbar', () => renderTableCellToolbar());
  addCanvasHook('table:beginCellEdit', (object, row, column) => {
    if (object && !object.locked) beginTableCellEdit(object.id, row, column);
  });
  addCanvasHook('table:finishCellEdit', (nextObjectId) => {
    const edit = state.tableCellEdit;
    finishTableCellEdit(true, false, { select: Boolean(edit) && edit.objectId === nextObjectId });
  });
  addCanvasHook('edit:finish', () => finishTableCellEdit(true, false));
  // The symbol picker without a text field: the symbol goes after the active cell's text.
  addCanvasHook('table:insertSymbol', (symbol) => appendToSelectedTableCell(symbol) || undefined);
  addCanvasHook('tableCell:contextMenu', (event, taken) => {
    if (openCellMenu(event)) taken?.();
  });
  addCanvasHook('tableCellMenu:hide', () => hideTableCellContextMenu());
}

let installed = false;

export function installTables(global = editorGlobal()) {
  if (installed) return;
  const doc = global.document;
  if (!doc) return;
  installed = true;
  ensureTableState();
  registerHooks();
  // Header cells are `th`: the cell menu is opened here for every cell before the object menu.
  els.canvas?.addEventListener('contextmenu', (event) => {
    if (openCellMenu(event)) event.stopPropagation();
  }, true);
  doc.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && tableCellMenuShown()) {
      hideTableCellContextMenu();
      event.stopPropagation();
      event.preventDefault();
      return;
    }
    handleTableKeydown(event);
  }, true);
  doc.addEventListener('click', (event) => {
    const menu = els.tableCellContextMenu || doc.getElementById('tableCellContextMenu');
    if (menu && tableCellMenuShown() && !menu.contains(event.target)) hideTableCellContextMenu();
  });
  doc.addEventListener('copy', (event) => handleTableSelectionCopy(event));
  doc.addEventListener('paste', (event) => handleTableSelectionPaste(event));
  scrollViewport()?.addEventListener('scroll', () => repositionTableToolbar(), { passive: true });
  global.addEventListener('resize', () => repositionTableToolbar());
  // The toolbar follows a table being moved.
  doc.addEventListener('pointermove', () => {
    const interaction = state.interaction;
    if (interaction && interaction.mode === 'move') repositionTableToolbar();
  }, { passive: true });
}
