// Keys and double clicks of the canvas: nudging with the arrow keys, Escape (crop, inline text,
// menus, isolation, selection), deleting the selected guide, selecting all, and the double click
// that opens an object's direct editor.
import { isPlainObject } from '../../model/util.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { isPresentationProtected } from '../canvas/pipeline.js';
import { commitHistory } from '../history.js';
import { editBarcodeObject, editQrCodeObject, isBarcodeImage, isQrImage } from '../objects/codes.js';
import { openFormulaEditor } from '../objects/formula-editor.js';
import { beginFlowchartTextEdit, beginShapeTextEdit } from '../objects/labels.js';
import { isDrawingTool, isInkTool } from '../objects/tool-state.js';
import { modalOpen } from '../overlays.js';
import { renderAll } from '../render.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { beginInlineTextEdit, finishInlineTextEdit } from '../text/edit.js';
import { beginImageCropEdit, finishImageCropEdit } from './crop.js';
import { deleteProjectGuide } from './guides.js';
import { activeCanvasObjectNodeAtPoint, pointerToCanvas } from './pointer.js';
import {
  activeObjects, clearSelection, enterIsolationForObject, exitIsolation, objectInScope, renderSelectionState,
  selectAllObjects, selectedIdSet, selectedMovementObjects, setSelection,
} from './selection.js';
import { itx } from './texts.js';
import { noteObjectsWritten } from '../written.js';

export const NUDGE_STEP = 1;
export const NUDGE_SHIFT_STEP = 10;

// Moves every movable selected object by the step: one history entry, a full redraw, no snapping
// and no clamping.
export function nudgeSelection(dx, dy) {
  const objects = activeObjects();
  const movers = selectedMovementObjects(objects);
  if (!movers.length) return false;
  for (const object of noteObjectsWritten(movers)) {
    object.x = (Number(object.x) || 0) + dx;
    object.y = (Number(object.y) || 0) + dy;
  }
  commitHistory('');
  renderAll();
  return true;
}

export function isFieldElement(element) {
  if (!element || element.nodeType !== 1) return false;
  if (element.isContentEditable) return true;
  const tag = element.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
}

const visible = (element) => Boolean(element) && !element.hidden && !element.classList?.contains('hidden');

function tableTakesArrows() {
  const cells = state.tableCellSelection;
  const ids = selectedIdSet();
  return isPlainObject(cells) && ids.size === 1 && ids.has(cells.objectId) && !state.tableCellEdit;
}

function escapeOutsideField() {
  if (isDrawingTool() || isInkTool() || state.pathDraft || state.pathEditId || state.motionPathCanvasEdit) return false;
  if (visible(els.stackedObjectMenu)) {
    els.stackedObjectMenu.hidden = true;
    els.stackedObjectMenu.classList?.add('hidden');
    return true;
  }
  if (visible(els.objectContextMenu)) {
    els.objectContextMenu.hidden = true;
    els.objectContextMenu.classList?.add('hidden');
  }
  if (state.isolationContext) return exitIsolation();
  if (!selectedIdSet().size && !state.selectedGuideId) return false;
  clearSelection();
  renderSelectionState();
  return true;
}

const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

export function handleInteractionKeydown(event) {
  if (!event || event.defaultPrevented || !state.project) return;
  const doc = els.canvas?.ownerDocument || globalThis.document;
  if (!doc) return;
  const key = event.key;
  const mod = event.ctrlKey || event.metaKey;
  const inField = isFieldElement(doc.activeElement) || isFieldElement(event.target);
  // Cut, copy and paste (objects, and text in fields) are handled by the clipboard section.
  if (canvasHookValue('keys:clipboard', event, { inField, modal: modalOpen(doc) }) === true) return;
  if (key === 'Escape') {
    if (state.imageCropEditId) {
      event.preventDefault();
      finishImageCropEdit(false);
      return;
    }
    if (state.inlineTextEditId) {
      event.preventDefault();
      finishInlineTextEdit(true);
      return;
    }
    if (inField || modalOpen(doc)) return;
    if (escapeOutsideField()) event.preventDefault();
    return;
  }
  if (inField || modalOpen(doc)) return;
  if (ARROWS[key] && !mod && !event.altKey) {
    if (tableTakesArrows()) return;
    if (!selectedIdSet().size) return;
    event.preventDefault();
    if (isPresentationProtected()) {
      showToast(itx('presentationProtected'), 'error');
      return;
    }
    const step = event.shiftKey ? NUDGE_SHIFT_STEP : NUDGE_STEP;
    nudgeSelection(ARROWS[key][0] * step, ARROWS[key][1] * step);
    return;
  }
  if ((key === 'Delete' || key === 'Backspace') && !mod && state.selectedGuideId) {
    event.preventDefault();
    deleteProjectGuide(state.selectedGuideId);
    return;
  }
  if (mod && !event.altKey && !event.shiftKey && String(key).toLowerCase() === 'a') {
    event.preventDefault();
    selectAllObjects();
  }
}

// ----- double click -----

const closest = (target, selector) => (target && target.closest ? target.closest(selector) : null);

export function handleCanvasDoubleClick(event) {
  if (!event || !state.project) return;
  const stamp = Number(event.timeStamp);
  if (state.suppressDoubleClickUntil && Number.isFinite(stamp) && stamp <= state.suppressDoubleClickUntil) {
    state.suppressDoubleClickUntil = 0;
    return;
  }
  const point = pointerToCanvas(event);
  if (canvasHookValue('pointer:down', event, point, 'dblclick') === true) return;
  const target = event.target;
  if (closest(target, '[contenteditable="true"], [contenteditable="plaintext-only"], .inline-text-editing, .table-cell-editing')) return;
  const guide = closest(target, '.project-guide');
  if (guide) {
    event.preventDefault();
    deleteProjectGuide(guide.dataset.guideId);
    return;
  }
  const node = activeCanvasObjectNodeAtPoint(event, closest(target, '.canvas-object'));
  const object = node ? objectInScope(node.dataset.objectId) : null;
  if (!object) return;
  const client = { x: Number(event.clientX) || 0, y: Number(event.clientY) || 0 };
  switch (object.type) {
    case 'text':
      if (object.locked) break;
      beginInlineTextEdit(object.id, client);
      if (isPlainObject(object.content) && object.content.pageNumberField) showToast(itx('pageNumberEditHint'));
      return;
    case 'flowchart':
      if (!object.locked) beginFlowchartTextEdit(object.id);
      return;
    case 'table': {
      const cell = closest(target, '[data-table-row][data-table-column]');
      if (cell && !object.locked) {
        runCanvasHooks('table:beginCellEdit', object, Number(cell.dataset.tableRow), Number(cell.dataset.tableColumn));
        return;
      }
      break;
    }
    case 'formula':
      setSelection([object.id], object.id);
      renderSelectionState();
      openFormulaEditor(object);
      return;
    case 'chart':
      setSelection([object.id], object.id);
      renderSelectionState();
      runCanvasHooks('chart:openEditor', object);
      return;
    case 'image':
      if (isQrImage(object)) editQrCodeObject(object);
      else if (isBarcodeImage(object)) editBarcodeObject(object);
      else beginImageCropEdit(object.id);
      return;
    case 'shape':
      if (!object.locked) beginShapeTextEdit(object.id);
      return;
    case 'path':
      runCanvasHooks('path:beginEdit', object.id);
      return;
    default:
      break;
  }
  if (object.groupId && !state.isolationContext) enterIsolationForObject(object);
}

export { activeObjects };
