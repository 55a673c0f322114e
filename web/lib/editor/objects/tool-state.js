// The active tool: which tools the workspace offers, arming a drawing tool, and the marks of the
// tool buttons and the canvas.
import { createObjectUxController } from '../../graphics/transform.js';
import { editorGlobal } from '../host.js';
import { renderCanvas } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { flowchartKind, isShapeType } from './defaults.js';
import { cancelPathDraft, clearSelection, finishInPlaceEdits, record } from './scope.js';

export const WORKSPACE_TOOLS = Object.freeze([
  'select', 'text', 'shape', 'line', 'flowchart', 'connector', 'pen', 'freehand', 'image', 'video', 'audio', 'table',
  'chart', 'formula',
]);
export const DRAWING_TOOLS = Object.freeze(['text', 'shape', 'line', 'flowchart', 'connector']);
export const PATH_TOOLS = Object.freeze(['pen', 'freehand']);
export const INK_TOOLS = Object.freeze(['ink-pen', 'ink-marker', 'ink-eraser']);

export const workspaceAllowsTool = (tool) => WORKSPACE_TOOLS.includes(tool);
export const isDrawingTool = (tool = state.activeTool) => DRAWING_TOOLS.includes(tool);
export const isInkTool = (tool = state.activeTool) => INK_TOOLS.includes(tool);

// The graphics library's one-shot tool controller; the shape tool primes it with the shape type.
export const shapeToolController = createObjectUxController({ oneShot: true });

function toggle(node, name, on) {
  node?.classList?.toggle?.(name, Boolean(on));
}

export function updateToolUi() {
  const doc = editorGlobal().document;
  const tool = state.activeTool;
  if (doc && typeof doc.querySelectorAll === 'function') {
    for (const button of doc.querySelectorAll('.tool[data-tool], .tool[data-tool-menu]')) {
      const menu = button.dataset.toolMenu === 'flowchart' && tool === 'flowchart';
      toggle(button, 'active', button.dataset.tool === tool || menu);
    }
    for (const button of doc.querySelectorAll('[data-shape-tool]')) {
      toggle(button, 'active', tool === 'shape' && button.dataset.shapeTool === state.activeShapeType);
    }
  }
  const canvas = els.canvas || doc?.getElementById?.('canvas');
  toggle(canvas, 'primitive-drawing-active', isDrawingTool(tool));
  toggle(canvas, 'orvane-ink-mode', isInkTool(tool));
  toggle(canvas, 'orvane-ink-eraser', tool === 'ink-eraser');
  notifyRibbonState();
}

// Arms text, shape, line, flowchart or connector drawing; shapes and flowcharts remember their kind.
export function activatePrimitiveDrawingTool(tool, options = {}) {
  if (!isDrawingTool(tool)) return false;
  const o = record(options);
  cancelPathDraft();
  finishInPlaceEdits();
  if (tool === 'shape') {
    let kind = 'rectangle';
    if (isShapeType(o.shapeType)) kind = o.shapeType;
    else if (isShapeType(state.activeShapeType)) kind = state.activeShapeType;
    state.activeShapeType = kind;
    shapeToolController.activate('shape', { shapeType: kind });
  } else if (tool === 'flowchart') {
    let kind = 'process';
    if (o.flowType !== undefined) kind = flowchartKind(o.flowType);
    else if (state.activeFlowchartType) kind = flowchartKind(state.activeFlowchartType);
    state.activeFlowchartType = kind;
  }
  clearSelection();
  state.activeTool = tool;
  renderCanvas();
  updateToolUi();
  return true;
}

// Back to the select tool (the drawing controller forgets any armed shape).
export function selectTool() {
  cancelPathDraft();
  shapeToolController.cancel();
  state.activeTool = 'select';
  updateToolUi();
  return true;
}

// Pen and freehand: the path tools of the path editor, which finishes each path itself.
export function activatePathTool(tool) {
  if (!PATH_TOOLS.includes(tool)) return false;
  cancelPathDraft();
  finishInPlaceEdits();
  clearSelection();
  state.activeTool = tool;
  renderCanvas();
  updateToolUi();
  return true;
}
