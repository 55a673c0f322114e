// Keys on the selected table (Enter or F2 edit the active cell, arrows move and extend, Tab moves,
// Delete clears, a printable key starts typing) and the document's copy and paste of cells as
// tab-separated text.
import { tableArrowVisibleCell } from '../../model/tables.js';
import { isPlainObject } from '../../model/util.js';
import { isPresentationProtected } from '../canvas/pipeline.js';
import { commitHistory } from '../history.js';
import { bridge, logWarning, platform } from '../host.js';
import { notePresentationPaste } from '../project-flows.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import { refusedWhenProtected } from '../wiring/shortcuts.js';
import {
  beginTableCellEdit, beginTableCellTyping, clearSelectedTableCells, currentBounds, pasteTableText, selectTableCell,
  selectedEditableTable, tableById, tableContentOf, tableSelectedCellFor, tableTabCell,
} from './cells.js';
import { tableCopyText } from './logic.js';
import { ttx } from './texts.js';
import { isFieldElement } from '../interaction/keys.js';
import { modalOpen } from '../overlays.js';

const ARROWS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);
const isTab = (event) => event.key === 'Tab' || event.code === 'Tab' || event.keyCode === 9;


// The table whose cells take the keys: the only selected, unlocked table with a cell selection,
// no cell being edited, and the focus outside fields.
export function keyTable(event) {
  const doc = event?.target?.ownerDocument || globalThis.document;
  if (!state.project || state.tableCellEdit || !doc) return null;
  if (isFieldElement(doc.activeElement) || isFieldElement(event.target) || modalOpen(doc)) return null;
  const object = selectedEditableTable();
  if (!object) return null;
  const selection = state.tableCellSelection;
  if (isPlainObject(selection) && selection.objectId === object.id) return object;
  // A table selected as a whole (just inserted) takes typing, Tab and Enter at its first cell; other
  // keys (Delete among them) stay the table object's.
  if (!startsInFirstCell(event)) return null;
  selectTableCell(object.id, 0, 0, { render: false });
  return object;
}

function startsInFirstCell(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return false;
  const key = event.key;
  return isTab(event) || key === 'Enter' || key === 'F2' || (typeof key === 'string' && [...key].length === 1);
}

// Answers true when the key was taken.
export function handleTableKeydown(event) {
  if (!event || event.defaultPrevented) return false;
  const object = keyTable(event);
  if (!object) return false;
  const mod = event.ctrlKey || event.metaKey;
  const key = event.key;
  const selection = state.tableCellSelection;
  const content = tableContentOf(object);
  const take = () => {
    event.preventDefault();
    event.stopPropagation();
    return true;
  };
  // A protected presentation refuses clearing, moving and pasting here as it does everywhere.
  if (isPresentationProtected() && refusedWhenProtected(event)) {
    showToast(ttx('presentationProtected'), 'error');
    return take();
  }
  // Copy and paste act on the cells, not on the table object: in the desktop program through the
  // platform's clipboard, in a browser through the document's copy and paste events.
  const letter = String(key).toLowerCase();
  if (mod && !event.altKey && !event.shiftKey && (letter === 'c' || letter === 'v')) {
    event.stopPropagation();
    const clipboard = bridge() ? platform()?.clipboard : null;
    if (letter === 'c' && typeof clipboard?.writeText === 'function') {
      event.preventDefault();
      Promise.resolve(clipboard.writeText(tableCopyText(content, currentBounds(object))))
        .catch((error) => logWarning('[Veska Orvane] table cells could not be copied:', error));
    } else if (letter === 'v' && typeof clipboard?.readText === 'function') {
      event.preventDefault();
      Promise.resolve(clipboard.readText())
        .then((text) => pasteIntoSelection(object, text))
        .catch((error) => logWarning('[Veska Orvane] clipboard text could not be read:', error));
    }
    return true;
  }
  if ((key === 'Enter' || key === 'F2') && !mod && !event.altKey) {
    const cell = tableSelectedCellFor(object);
    beginTableCellEdit(object.id, cell.row, cell.column);
    return take();
  }
  if (ARROWS.has(key) && !mod && !event.altKey) {
    const next = tableArrowVisibleCell(content, selection.endRow, selection.endColumn, key);
    selectTableCell(object.id, next.row, next.column, { extend: event.shiftKey });
    return take();
  }
  if (isTab(event) && !mod && !event.altKey) {
    const next = tableTabCell(object, selection.row, selection.column, event.shiftKey);
    selectTableCell(object.id, next.row, next.column, { render: false });
    renderAll();
    return take();
  }
  if ((key === 'Delete' || key === 'Backspace') && !mod) {
    clearSelectedTableCells(object, currentBounds(object));
    return take();
  }
  if (typeof key === 'string' && [...key].length === 1 && !mod && !event.altKey) {
    beginTableCellTyping(object, key);
    return take();
  }
  return false;
}

function clipboardTable(event) {
  if (event.defaultPrevented || state.tableCellEdit) return null;
  const doc = event.target?.ownerDocument || globalThis.document;
  const active = doc?.activeElement;
  if (isFieldElement(active) || active?.closest?.('[contenteditable="true"], [contenteditable="plaintext-only"]')) return null;
  const ids = state.selectedObjectIds instanceof Set ? state.selectedObjectIds : new Set();
  const selection = state.tableCellSelection;
  if (ids.size !== 1 || !isPlainObject(selection) || !ids.has(selection.objectId)) return null;
  return tableById(selection.objectId);
}

export function handleTableSelectionCopy(event) {
  const object = clipboardTable(event);
  if (!object || !event.clipboardData) return false;
  event.clipboardData.setData('text/plain', tableCopyText(tableContentOf(object), currentBounds(object)));
  event.preventDefault();
  return true;
}

export function handleTableSelectionPaste(event) {
  const object = clipboardTable(event);
  if (!object || object.locked) return false;
  event.preventDefault();
  if (isPresentationProtected()) {
    showToast(ttx('presentationProtected'), 'error');
    return true;
  }
  pasteIntoSelection(object, event.clipboardData?.getData?.('text/plain') || '');
  return true;
}

// Pasted text at the active cell: one undo entry, noted for the authorship journal.
export function pasteIntoSelection(object, text) {
  const value = text === undefined || text === null ? '' : String(text);
  if (!value || !object || object.locked) return false;
  const cell = tableSelectedCellFor(object);
  pasteTableText(object, cell.row, cell.column, value);
  if (!isPresentationProtected()) notePresentationPaste(value, object.id);
  commitHistory('');
  renderAll();
  return true;
}
