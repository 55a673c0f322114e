// The canvas harness page with the object operations wired to the canvas's pointer events, the
// page's code generator and the English catalogue, for the browser tests of this folder.
import '../fixtures/canvas-harness.js';
import { createCodeGenerator } from '../../lib/codegen/index.js';
import { commitHistory } from '../../lib/editor/history.js';
import { registerObjectCommands } from '../../lib/editor/objects/commands.js';
import { createBarcodeObject } from '../../lib/editor/objects/codes.js';
import { createObject } from '../../lib/editor/objects/create.js';
import {
  finishPrimitiveDrawInteraction, handlePrimitiveDrawPointerDown, isDrawInteraction, updatePrimitiveDrawInteraction,
} from '../../lib/editor/objects/draw.js';
import { activateInkTool, eraseInkStroke } from '../../lib/editor/objects/ink.js';
import { beginShapeTextEdit } from '../../lib/editor/objects/labels.js';
import { activatePrimitiveDrawingTool } from '../../lib/editor/objects/tool-state.js';
import { createComment } from '../../lib/editor/objects/web-comment.js';
import { state } from '../../lib/editor/state.js';

globalThis.VeskaCodeGenerator = createCodeGenerator();
registerObjectCommands();

const canvas = () => document.getElementById('canvas');
document.addEventListener('pointerdown', (event) => {
  if (!canvas() || !canvas().contains(event.target)) return;
  if (state.activeTool === 'ink-eraser') eraseInkStroke(event);
  else handlePrimitiveDrawPointerDown(event);
});
document.addEventListener('pointermove', (event) => {
  if (isDrawInteraction()) updatePrimitiveDrawInteraction(event);
});
document.addEventListener('pointerup', () => {
  if (isDrawInteraction()) finishPrimitiveDrawInteraction();
});

const scopeObjects = () => state.project.slides.find((s) => s.id === state.currentSlideId).objects;

window.opsHarness = {
  state,
  scopeObjects,
  commitHistory,
  activatePrimitiveDrawingTool,
  activateInkTool,
  beginShapeTextEdit,
  createObject,
  createBarcodeObject,
  createComment,
};
