// The path section of the editor: pen, freehand and ink drawing, node editing, Boolean operations
// and text to curves, wired into the canvas hooks, the command set, the ribbon state and the keys.
import { addCanvasHook } from '../canvas/hooks.js';
import { registerCommand } from '../commands.js';
import { editorGlobal } from '../host.js';
import { isFieldElement } from '../interaction/keys.js';
import { selectedObjects } from '../interaction/selection.js';
import { selectTool } from '../objects/tool-state.js';
import { modalOpen } from '../overlays.js';
import { addRibbonStateFields } from '../ribbon-state.js';
import { state } from '../state.js';
import { applyBooleanPathOperation, canBooleanPathSelection } from './boolean.js';
import {
  cancelPathDraft, finalizePathDraft, finishPathDraftInteraction, handlePathToolPointerDown, isPathTool,
  removeLastDraftNode, renderPathDraftOverlay, updatePathDraftInteraction,
} from './draft.js';
import {
  beginPathEdit, deleteSelectedPathNode, editedPathObject, finishPathEdit, finishPathNodeInteraction,
  handlePathControlPointerDown, renderPathNodeEditor, renderPathNodeMarquee, toggleNodeAtEvent, updatePathNodeInteraction,
} from './nodes.js';
import { convertSelectedTextToCurves } from './text-curves.js';

const DRAFT_MODES = new Set(['path-pen-handle', 'path-freehand']);
const NODE_MODES = new Set(['path-node', 'path-handle', 'path-node-marquee']);
const BOOLEAN_ACTIONS = Object.freeze({
  pathBooleanUnion: 'union', pathBooleanSubtract: 'subtract', pathBooleanIntersect: 'intersect', pathBooleanExclude: 'exclude',
});

let installed = false;

function initState() {
  if (!Object.hasOwn(state, 'pathDraft')) state.pathDraft = null;
  if (!Object.hasOwn(state, 'pathEditId')) state.pathEditId = '';
  if (!state.pathSelectedNode) state.pathSelectedNode = { subpath: 0, index: -1 };
  if (!(state.pathSelectedNodes instanceof Set)) state.pathSelectedNodes = new Set();
  if (!Object.hasOwn(state, 'lastPathPointerDown')) state.lastPathPointerDown = null;
}

function handlePointerDown(event, point, stage) {
  if (stage === 'path') {
    if (isPathTool()) return handlePathToolPointerDown(event, point);
    if (state.pathDraft) cancelPathDraft();
    if (state.pathEditId) return handlePathControlPointerDown(event, point);
    return undefined;
  }
  if (stage === 'dblclick') {
    if (state.activeTool === 'pen' && state.pathDraft?.mode === 'bezier' && state.pathDraft.nodes.length >= 2) {
      finalizePathDraft();
      return true;
    }
    if (state.pathEditId) {
      if (toggleNodeAtEvent(event)) return true;
      const object = editedPathObject();
      const owner = event.target?.closest?.('.canvas-object');
      if (object && owner?.dataset.objectId === object.id) return true;
    }
  }
  return undefined;
}

// Escape, Enter, Delete and Backspace while drawing a path or editing its nodes.
function handleKeydown(event) {
  if (event.defaultPrevented || (!state.pathDraft && !state.pathEditId)) return;
  const doc = event.target?.ownerDocument || editorGlobal().document;
  if (isFieldElement(doc.activeElement) || isFieldElement(event.target) || modalOpen(doc)) return;
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  const key = event.key;
  let handled = false;
  if (state.pathDraft) {
    if (key === 'Escape') {
      cancelPathDraft();
      selectTool();
      handled = true;
    } else if (key === 'Enter') {
      if (state.pathDraft.nodes.length >= 2) finalizePathDraft();
      handled = true;
    } else if (key === 'Delete' || key === 'Backspace') {
      handled = removeLastDraftNode();
    }
  } else if (state.pathEditId) {
    if (key === 'Escape') handled = finishPathEdit();
    else if (key === 'Delete' || key === 'Backspace') {
      deleteSelectedPathNode();
      handled = true;
    }
  }
  if (handled) {
    event.preventDefault();
    event.stopImmediatePropagation();
  }
}

export function installPaths() {
  initState();
  if (installed) return;
  installed = true;
  addCanvasHook('pointer:down', handlePointerDown);
  addCanvasHook('pointer:move', (interaction, event, point) => {
    if (DRAFT_MODES.has(interaction?.mode)) updatePathDraftInteraction(interaction, event, point);
    else if (NODE_MODES.has(interaction?.mode)) updatePathNodeInteraction(interaction, event, point);
  });
  addCanvasHook('pointer:up', (interaction, event, point) => {
    if (DRAFT_MODES.has(interaction?.mode)) finishPathDraftInteraction(interaction, event, point);
    else if (NODE_MODES.has(interaction?.mode)) finishPathNodeInteraction(interaction, event, point);
  });
  addCanvasHook('canvas:overlay', (canvas) => {
    renderPathDraftOverlay(canvas);
    renderPathNodeMarquee(canvas);
  });
  addCanvasHook('object:element', (node, inner, object, ctx) => {
    if (!ctx?.thumbnail && state.pathEditId && object?.id === state.pathEditId && ctx?.scope === (state.activeScope || 'slide')) {
      renderPathNodeEditor(node, object);
    }
  });
  addCanvasHook('path:beginEdit', (id) => { beginPathEdit(id); });
  addCanvasHook('path:finishEdit', () => { finishPathEdit(); });
  addCanvasHook('path:cancelDraft', () => { cancelPathDraft(); });
  addCanvasHook('path:boolean', (operation) => { applyBooleanPathOperation(operation); });
  addCanvasHook('path:editNodes', (object) => {
    if (!object) return;
    if (state.pathEditId === object.id) finishPathEdit();
    else beginPathEdit(object.id);
  });
  addCanvasHook('text:convertToCurves', (object) => { convertSelectedTextToCurves(object); });
  addCanvasHook('objectMenu:action', (action, object) => {
    if (action === 'convertTextToCurves') {
      convertSelectedTextToCurves(object);
      return true;
    }
    if (Object.hasOwn(BOOLEAN_ACTIONS, action)) {
      applyBooleanPathOperation(BOOLEAN_ACTIONS[action]);
      return true;
    }
    return undefined;
  });
  registerCommand('boolean', ({ operation }) => {
    applyBooleanPathOperation(String(operation || ''));
  });
  addRibbonStateFields(() => ({ canBoolean: canBooleanPathSelection(selectedObjects()) }));
  const doc = editorGlobal().document;
  doc?.addEventListener?.('keydown', handleKeydown, true);
}

export {
  applyBooleanPathOperation, beginPathEdit, cancelPathDraft, deleteSelectedPathNode, finalizePathDraft, finishPathEdit,
};
