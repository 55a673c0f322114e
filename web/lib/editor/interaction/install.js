// Installs canvas interaction and in-place text editing once the page's elements are known: the
// pointer, double-click and click handling of the canvas, guides from the rulers, the object keys,
// the guide list and scope switch, the hooks into the render pipeline, and the text section.
import { addCanvasHook } from '../canvas/hooks.js';
import { registerCommand } from '../commands.js';
import { editorGlobal } from '../host.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { collectElements, els, state } from '../state.js';
import { finishInlineTextEdit } from '../text/edit.js';
import { installTextEditing } from '../text/install.js';
import {
  beginImageCropEdit, finishImageCropEdit, renderImageCropToolbar, resetImageCropToAuto, setCropTextEditFinisher,
} from './crop.js';
import { finishDirectObjectEditBeforeSelection } from './edits.js';
import {
  addProjectGuide, bindGuidesList, finishGuideFromRuler, moveGuideFromRuler, renderGuidesList, renderProjectGuides,
  startGuideFromRuler,
} from './guides.js';
import { handleCanvasDoubleClick, handleInteractionKeydown } from './keys.js';
import { emptySmartGuides, renderSmartGuides } from './overlay.js';
import {
  handleCanvasClickCapture, handleCanvasPointerDown, handleCanvasPointerMove, handleCanvasPointerUp,
} from './pointer.js';
import { clearSelection, ensureIsolationValid, switchScope } from './selection.js';
import { installInteractionStyles } from './styles.js';

const EXTRA_STATE = {
  selectedGuideId: '',
  interaction: null,
  smartGuides: null,
  isolationContext: null,
  suppressNextCanvasClick: false,
  suppressDoubleClickUntil: 0,
  imageCropEditId: '',
  imageCropInteractionController: null,
  imageCropOriginal: null,
  lastTextPointerDown: null,
  lastFlowchartPointerDown: null,
  lastObjectEditorPointerDown: null,
  lastTableCellPointerDown: null,
  lastPathPointerDown: null,
  tableCellSelection: null,
  inlineTextEditId: '',
  shapeTextEditId: '',
  flowchartTextEditId: '',
  inlineTextSelectionRange: null,
  inlineTextSelectionBookmark: null,
  inlineTextSelectionRefreshFrame: 0,
  inlineTextSelectionCaptureSuspended: 0,
  inlineTextStoryContext: null,
  inlineTextStoryGlobalBookmark: null,
  inlineTextStoryReflowFrame: 0,
  inlineTextStoryCanonicalEditPending: false,
};

// The state variables of this section that the shared state may not declare yet.
export function ensureInteractionState() {
  for (const [key, value] of Object.entries(EXTRA_STATE)) {
    if (!Object.hasOwn(state, key) || state[key] === undefined) state[key] = value;
  }
  if (!state.smartGuides || Array.isArray(state.smartGuides)) state.smartGuides = emptySmartGuides();
}

function bindCanvas(canvas) {
  if (!canvas || canvas.dataset.interactionBound === '1') return;
  canvas.dataset.interactionBound = '1';
  canvas.addEventListener('pointerdown', handleCanvasPointerDown);
  canvas.addEventListener('pointermove', handleCanvasPointerMove);
  canvas.addEventListener('pointerup', handleCanvasPointerUp);
  canvas.addEventListener('pointercancel', handleCanvasPointerUp);
  canvas.addEventListener('dblclick', handleCanvasDoubleClick);
  canvas.addEventListener('click', handleCanvasClickCapture, true);
  canvas.addEventListener('dragstart', (event) => {
    if (!event.target?.closest?.('[contenteditable="true"]')) event.preventDefault();
  });
}

function bindRuler(ruler, axis) {
  if (!ruler || ruler.dataset.interactionBound === '1') return;
  ruler.dataset.interactionBound = '1';
  ruler.addEventListener('pointerdown', (event) => {
    if (state.interaction || !state.project) return;
    startGuideFromRuler(axis, event);
  });
  ruler.addEventListener('pointermove', (event) => moveGuideFromRuler(event));
  ruler.addEventListener('pointerup', (event) => finishGuideFromRuler(event));
  ruler.addEventListener('pointercancel', (event) => finishGuideFromRuler(event));
}

function bindControls() {
  bindGuidesList(els.guidesList);
  els.addVerticalGuideButton?.addEventListener('click', () => addProjectGuide('x'));
  els.addHorizontalGuideButton?.addEventListener('click', () => addProjectGuide('y'));
  els.scopeSwitch?.addEventListener('click', (event) => {
    const button = event.target?.closest?.('[data-scope]');
    if (button) switchScope(button.dataset.scope);
  });
}

function registerInteractionHooks() {
  addCanvasHook('canvas:overlay', (canvas) => {
    renderProjectGuides(canvas);
    renderSmartGuides(canvas);
    renderImageCropToolbar(canvas);
  });
  addCanvasHook('renderAll:start', () => ensureIsolationValid());
  addCanvasHook('selection:clear', () => {
    clearSelection();
    return true;
  });
  addCanvasHook('edit:finish', () => {
    if (state.imageCropEditId) finishImageCropEdit(true, { rerender: false });
  });
  addCanvasHook('projectProperties:render', () => renderGuidesList());
  // The property panel's Crop Image and Reset Crop buttons.
  addCanvasHook('image:crop', (object) => (object ? beginImageCropEdit(object.id) : false));
  addCanvasHook('image:cropReset', (object) => resetImageCropToAuto(object));
}

function registerInteractionCommands() {
  registerCommand('slide-edit-slide', () => {
    finishDirectObjectEditBeforeSelection('');
    state.layoutCanvasEditMode = false;
    state.activeScope = 'slide';
    state.isolationContext = null;
    clearSelection();
    renderAll();
    notifyRibbonState();
    return true;
  });
}

let installed = false;

// Called once by the start-up after the page's elements are collected.
export function installCanvasInteraction(global = editorGlobal()) {
  if (installed) return;
  const doc = global.document;
  if (!doc) return;
  installed = true;
  if (!els.canvas) collectElements(doc);
  ensureInteractionState();
  setCropTextEditFinisher(() => finishInlineTextEdit(true, false));
  installInteractionStyles(doc);
  registerInteractionHooks();
  registerInteractionCommands();
  installTextEditing(doc);
  bindCanvas(els.canvas);
  bindRuler(els.horizontalRuler, 'x');
  bindRuler(els.verticalRuler, 'y');
  bindControls();
  doc.addEventListener('keydown', handleInteractionKeydown);
}
