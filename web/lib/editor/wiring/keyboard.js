// The page's main key handler. Each key press that no other handler has consumed goes through the
// rules in order and the first that matches takes it: popovers closed by Escape, the motion-path
// edit, direct edits and armed tools, open dialogs (they keep their keys), the protected
// presentation, the table cell keys, then the shortcut table. Escape outside fields, the arrow keys
// and Mod+A are left to the canvas key handler, which runs after this one.
import {
  deleteSelectedMotionPathWaypoint, finishMotionPathCanvasEdit,
} from '../canvas/motion-path.js';
import { isPresentationProtected } from '../canvas/pipeline.js';
import { fitCanvasToWindow, zoomActualSize, zoomIn, zoomOut } from '../canvas/viewport.js';
import { execute } from '../commands.js';
import { hideHistoryPopover } from '../history-controls.js';
import { logError } from '../host.js';
import { deleteProjectGuide } from '../interaction/guides.js';
import { selectedIdSet } from '../interaction/selection.js';
import { itx } from '../interaction/texts.js';
import { renameSelectedObject } from '../aids/ops.js';
import { deleteSelectedObject } from '../objects/delete.js';
import { duplicateSelectedInPlace } from '../objects/duplicate.js';
import { isDrawingTool, isInkTool, selectTool } from '../objects/tool-state.js';
import { modalOpen } from '../overlays.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { focusContext, keyName, refusedWhenProtected, shortcutFor } from './shortcuts.js';

export { modalOpen };

// Delete and Backspace on a control of a side panel (a chart style tile, a gradient stop) belong to
// the panel, never to the selected object behind it.
const ownedBySidePanel = (event, key) => (key === 'Delete' || key === 'Backspace')
  && Boolean(event.target?.closest?.('.veska-ui-side-panel'));

const shown = (element) => Boolean(element) && !element.hidden && !element.classList?.contains('hidden');

function hide(element) {
  element.hidden = true;
  element.classList?.add('hidden');
}

export function runCommand(command, payload = {}) {
  return Promise.resolve(execute(command, payload))
    .catch((error) => logError('[Veska Orvane] command failed:', error));
}

function zoomed(fn) {
  fn();
  notifyRibbonState();
}

// The actions of the shortcut table that are not editor commands.
const ACTIONS = Object.freeze({
  'zoom-in': () => zoomed(zoomIn),
  'zoom-out': () => zoomed(zoomOut),
  'zoom-actual': () => zoomed(zoomActualSize),
  'zoom-fit': () => zoomed(fitCanvasToWindow),
  rename: () => {
    if (!selectedIdSet().size) return false;
    Promise.resolve(renameSelectedObject()).catch((error) => logError('[Veska Orvane] rename failed:', error));
    return true;
  },
  delete: () => {
    if (state.selectedGuideId) return deleteProjectGuide(state.selectedGuideId);
    return deleteSelectedObject();
  },
  'duplicate-in-place': () => duplicateSelectedInPlace().length > 0,
});

// Escape closes an open popover or menu of its own first.
function closeByEscape() {
  if (shown(els.historyPopover)) {
    hideHistoryPopover();
    return true;
  }
  for (const menu of [els.stylePresetPopover, els.tableCellContextMenu]) {
    if (shown(menu)) {
      hide(menu);
      return true;
    }
  }
  return false;
}

function motionPathKey(key) {
  if (!state.motionPathCanvasEdit) return false;
  if (key === 'Escape') finishMotionPathCanvasEdit(false);
  else if (key === 'Enter') finishMotionPathCanvasEdit(true);
  else if (key === 'Delete' || key === 'Backspace') deleteSelectedMotionPathWaypoint();
  else return false;
  return true;
}

const directEditActive = () => Boolean(state.imageCropEditId || state.inlineTextEditId
  || state.shapeTextEditId || state.flowchartTextEditId);

function take(event) {
  event.preventDefault();
}

export function handleEditorKeydown(event) {
  if (!event || event.defaultPrevented || !state.project) return;
  const doc = els.canvas?.ownerDocument || globalThis.document;
  const key = keyName(event);
  const context = focusContext(doc?.activeElement || event.target);
  if (event.target && event.target !== doc?.activeElement) {
    const own = focusContext(event.target);
    if (own.inField) Object.assign(context, own);
  }
  const modal = modalOpen(doc);

  if (key === 'Escape' && closeByEscape()) return take(event);
  if (!modal && !context.inField && motionPathKey(key)) return take(event);
  // Inline text, a shape's text and the image crop end themselves on Escape.
  if (key === 'Escape' && directEditActive()) return undefined;
  if (key === 'Escape' && !modal && isDrawingTool() && !state.interaction) {
    selectTool();
    notifyRibbonState();
    return take(event);
  }
  // An open dialog keeps every key (its own handlers close it or confirm it).
  if (modal || ownedBySidePanel(event, key)) return undefined;
  if (isPresentationProtected() && refusedWhenProtected(event, context)) {
    take(event);
    showToast(itx('presentationProtected'), 'error');
    return undefined;
  }
  if (key === 'Escape' && isInkTool()) {
    runCommand('ink-tool', { value: 'select' });
    return take(event);
  }
  const shortcut = shortcutFor(event, context);
  if (!shortcut) return undefined;
  // Mod+A and the arrows are the canvas key handler's.
  if (shortcut.action === 'select-all') return undefined;
  take(event);
  if (shortcut.command) runCommand(shortcut.command, shortcut.payload || {});
  else ACTIONS[shortcut.action]?.();
  return undefined;
}

let bound = false;

export function bindEditorKeys(doc) {
  if (bound || !doc) return;
  bound = true;
  doc.addEventListener('keydown', handleEditorKeydown);
}
