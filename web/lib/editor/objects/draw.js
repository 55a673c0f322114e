// Drawing tools: a text frame, shape, line, flowchart symbol or connector drawn by dragging on the
// canvas. The canvas interaction drives a pointer session in document coordinates:
//
//   beginPrimitiveDraw(point, { button, zoom })   a press with an armed drawing tool (true when taken)
//   updatePrimitiveDraw(point, { shiftKey })      every pointer move
//   finishPrimitiveDraw(point?, { shiftKey })     release: the created object, or null for a click
//   cancelPrimitiveDraw()                         drops the provisional object
//
// or the same through the page's pointer events with handlePrimitiveDrawPointerDown (event),
// updatePrimitiveDrawInteraction (event, point) and finishPrimitiveDrawInteraction ().
// While the pointer moves the provisional object lives in the scope (dirty, no history entry); the
// history entry is made on release.
import { visualObjectBounds } from '../../graphics/bounds.js';
import { attachConnectorEndpoint } from '../../graphics/connectors.js';
import {
  lineGeometryFromPoints, primitiveDrawPreviewMarkup, shapeDrawBounds, snappedEndpoint, updatePrimitiveDrawPreview,
} from '../../graphics/draw.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { setConnectorAbsoluteEndpoints } from '../canvas/connectors.js';
import { setDirty } from '../dirty.js';
import { editorGlobal } from '../host.js';
import { renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { txt } from './texts.js';
import { addCreatedObject, finishCreation, objectWithOptions } from './create.js';
import { defaultObject } from './defaults.js';
import {
  activeObjects, clearSelection, nextFrame, num, objectById, positionIn, record, setSelection,
} from './scope.js';
import { isDrawingTool, shapeToolController } from './tool-state.js';

export const PREVIEW_CLASS = 'veska-graphics-draw-preview';
const DRAW_MODES = ['draw-object', 'draw-shape-shared'];

// How far the pointer must travel (document px) before a drag counts: 3 screen px, at least 2.
export const drawThreshold = (zoom = state.zoom) => Math.max(2, 3 / Math.max(0.25, num(zoom, 1)));

const point = (p) => ({ x: num(p && p.x), y: num(p && p.y) });
const distance = (a, b) => Math.hypot(b.x - a.x, b.y - a.y);

export const isDrawInteraction = (interaction = state.interaction) => Boolean(interaction && DRAW_MODES.includes(interaction.mode));

// A line's box from its two ends: its length by its line width, centred between them and rotated
// (Shift snaps the angle to multiples of 45 degrees).
export function lineDrawGeometry(object, start, end, event = {}) {
  const style = record(object && object.style);
  const geometry = lineGeometryFromPoints(point(start), point(end), {
    snap: Boolean(event && event.shiftKey), lineWidth: num(style.lineWidth, 3),
  });
  if (object) {
    object.x = geometry.left;
    object.y = geometry.top;
    object.width = geometry.length;
    object.height = geometry.height;
    object.rotation = geometry.rotation;
  }
  return geometry;
}

let renderPending = false;
function scheduleCanvasRender() {
  if (renderPending) return;
  renderPending = true;
  nextFrame(() => {
    if (!renderPending) return;
    renderPending = false;
    renderCanvas();
  });
}

function canvasElement() {
  return els.canvas || editorGlobal().document?.getElementById?.('canvas') || null;
}

function placePreview(interaction) {
  const canvas = canvasElement();
  if (!canvas || !canvas.ownerDocument) return null;
  const node = canvas.ownerDocument.createElement('div');
  node.className = PREVIEW_CLASS;
  node.dataset.veskaShapeDrawPreview = '1';
  node.setAttribute('aria-hidden', 'true');
  node.innerHTML = primitiveDrawPreviewMarkup('shape', { shapeType: interaction.shapeType });
  node.style.position = 'absolute';
  node.style.zIndex = '900020';
  node.style.pointerEvents = 'none';
  canvas.appendChild(node);
  updatePrimitiveDrawPreview(node, interaction.session);
  return node;
}

function provisionalObject(tool, start) {
  if (tool === 'flowchart') {
    const object = objectWithOptions('flowchart', { flowType: state.activeFlowchartType || 'process' });
    Object.assign(object, { x: start.x, y: start.y, width: 1, height: 1 });
    return object;
  }
  const object = defaultObject(tool);
  if (tool === 'text') Object.assign(object, { x: start.x, y: start.y, width: 1, height: 1 });
  else if (tool === 'line') lineDrawGeometry(object, start, start);
  else if (tool === 'connector') setConnectorAbsoluteEndpoints(object, start, start);
  return object;
}

export function beginPrimitiveDraw(at, { button = 0, zoom = state.zoom } = {}) {
  const tool = state.activeTool;
  if (!isDrawingTool(tool) || button !== 0) return false;
  const start = point(at);
  const threshold = drawThreshold(zoom);
  if (tool === 'shape') {
    if (shapeToolController.tool.type !== 'shape') shapeToolController.activate('shape', { shapeType: state.activeShapeType });
    const session = shapeToolController.beginDraw(start, { minDrag: threshold, shapeType: state.activeShapeType });
    const interaction = {
      mode: 'draw-shape-shared', tool, start, current: start, moved: false, threshold, session,
      shapeType: session ? session.kind : state.activeShapeType, preview: null,
    };
    state.interaction = interaction;
    interaction.preview = placePreview(interaction);
    return true;
  }
  const object = provisionalObject(tool, start);
  activeObjects().push(object);
  setSelection([object.id], object.id);
  state.interaction = { mode: 'draw-object', tool, start, current: start, end: start, moved: false, threshold, objectId: object.id };
  setDirty(true);
  renderCanvas();
  return true;
}

export function updatePrimitiveDraw(at, { shiftKey = false } = {}) {
  const interaction = state.interaction;
  if (!isDrawInteraction(interaction)) return false;
  const current = point(at);
  interaction.current = current;
  interaction.moved = interaction.moved || distance(interaction.start, current) > interaction.threshold;
  const { start, tool } = interaction;
  if (interaction.mode === 'draw-shape-shared') {
    shapeToolController.updateDraw(current, { lockAspect: shiftKey });
    if (interaction.preview) updatePrimitiveDrawPreview(interaction.preview, interaction.session);
    return true;
  }
  const object = objectById(interaction.objectId);
  if (!object) return false;
  if (tool === 'line') {
    lineDrawGeometry(object, start, current, { shiftKey });
  } else if (tool === 'connector') {
    interaction.end = snappedEndpoint(start, current, shiftKey, 45);
    setConnectorAbsoluteEndpoints(object, start, interaction.end);
  } else {
    const box = shapeDrawBounds(start, current, { lockAspect: shiftKey && tool !== 'text' });
    Object.assign(object, { x: box.left, y: box.top, width: box.width, height: box.height });
  }
  setDirty(true);
  scheduleCanvasRender();
  return true;
}

function removeProvisional(interaction) {
  if (interaction.preview) interaction.preview.remove();
  if (interaction.mode !== 'draw-object') return;
  const objects = activeObjects();
  const index = objects.findIndex((object) => object && object.id === interaction.objectId);
  if (index >= 0) objects.splice(index, 1);
}

export function cancelPrimitiveDraw() {
  const interaction = state.interaction;
  if (!isDrawInteraction(interaction)) return false;
  state.interaction = null;
  stopHoldingKeys();
  removeProvisional(interaction);
  if (interaction.mode === 'draw-shape-shared') shapeToolController.cancel({ resetTool: false });
  clearSelection();
  renderCanvas();
  return true;
}

// Each end of a new connector that lies on another object is attached there, at the anchor nearest
// the pointer (never both ends to the same object).
function attachConnectorEnds(object, start, end, zoom) {
  const objects = activeObjects();
  const options = { zoom, tolerance: 14, getBounds: (target) => visualObjectBounds(target, positionIn(objects)) };
  const first = attachConnectorEndpoint(object, 'start', start, objects, options);
  const second = attachConnectorEndpoint(object, 'end', end, objects, options);
  setConnectorAbsoluteEndpoints(object, first.point, second.point);
}

export function finishPrimitiveDraw(at, { shiftKey = false, zoom = state.zoom } = {}) {
  const interaction = state.interaction;
  if (!isDrawInteraction(interaction)) return null;
  if (at) updatePrimitiveDraw(at, { shiftKey });
  state.interaction = null;
  // The release draws the canvas itself: no drawing of the drag waits for a frame after it.
  renderPending = false;
  const held = stopHoldingKeys();
  if (!interaction.moved) {
    removeProvisional(interaction);
    if (interaction.mode === 'draw-shape-shared') shapeToolController.cancel({ resetTool: false });
    clearSelection();
    renderCanvas();
    // A click makes no frame; the tool stays armed and says how one is made.
    if (interaction.tool === 'text') showToast(txt('drawTextHint'));
    return null;
  }
  let object;
  if (interaction.mode === 'draw-shape-shared') {
    if (interaction.preview) interaction.preview.remove();
    const result = shapeToolController.finishDraw(null);
    const box = result && result.session ? result.session.bounds : shapeDrawBounds(interaction.start, interaction.current);
    object = defaultObject('shape');
    object.content.shapeType = interaction.shapeType;
    Object.assign(object, { x: box.left, y: box.top, width: box.width, height: box.height });
    addCreatedObject(object);
  } else {
    object = objectById(interaction.objectId);
    if (!object) return null;
    if (interaction.tool === 'connector') attachConnectorEnds(object, interaction.start, interaction.end, zoom);
    finishCreation(object);
  }
  // The new frame is open for typing before this press's task ends: keys typed at once land in it,
  // after those typed before the release.
  if (object.type === 'text') {
    runCanvasHooks('text:beginEdit', object.id);
    typeHeldKeys(object, held);
  }
  return object;
}

// --- The page's pointer events ---------------------------------------------------------------

export function pointerToDocument(event) {
  const canvas = canvasElement();
  const zoom = Math.max(0.01, num(state.zoom, 1));
  const rect = canvas && typeof canvas.getBoundingClientRect === 'function' ? canvas.getBoundingClientRect() : { left: 0, top: 0 };
  return { x: (num(event && event.clientX) - rect.left) / zoom, y: (num(event && event.clientY) - rect.top) / zoom };
}

// Characters typed while a text frame is being drawn (the release can reach the page after keys
// typed just after it) are held, and typed into the frame once it opens.
let heldKeys = null;

function holdKey(event) {
  if (!heldKeys || event.isComposing || event.ctrlKey || event.metaKey || event.altKey || [...event.key].length !== 1) return;
  heldKeys.text += event.key;
  event.preventDefault();
  event.stopImmediatePropagation();
}

function startHoldingKeys() {
  const d = canvasElement()?.ownerDocument;
  if (!d) return;
  stopHoldingKeys();
  heldKeys = { text: '', d };
  d.addEventListener('keydown', holdKey, true);
}

// Ends the holding; answers the characters held.
function stopHoldingKeys() {
  if (!heldKeys) return '';
  const { text, d } = heldKeys;
  d.removeEventListener('keydown', holdKey, true);
  heldKeys = null;
  return text;
}

function typeHeldKeys(object, text) {
  if (!text || state.inlineTextEditId !== object.id) return;
  const d = canvasElement()?.ownerDocument;
  const surface = d?.activeElement;
  if (!surface?.classList?.contains('inline-text-editing')) return;
  d.execCommand('insertText', false, text);
}

export function handlePrimitiveDrawPointerDown(event) {
  if (!event || !isDrawingTool()) return false;
  if (!beginPrimitiveDraw(pointerToDocument(event), { button: event.button ?? 0 })) return false;
  if (state.interaction.tool === 'text') startHoldingKeys();
  state.interaction.pointerId = event.pointerId;
  state.interaction.shiftKey = Boolean(event.shiftKey);
  event.preventDefault?.();
  try {
    event.target?.setPointerCapture?.(event.pointerId);
  } catch {
    // A pointer that cannot be captured still draws while it stays over the canvas.
  }
  return true;
}

export function updatePrimitiveDrawInteraction(event, at) {
  const interaction = state.interaction;
  if (!isDrawInteraction(interaction)) return false;
  if (event && interaction.pointerId !== undefined && event.pointerId !== undefined && event.pointerId !== interaction.pointerId) return false;
  interaction.shiftKey = Boolean(event && event.shiftKey);
  return updatePrimitiveDraw(at || pointerToDocument(event), { shiftKey: interaction.shiftKey });
}

export function finishPrimitiveDrawInteraction() {
  const interaction = state.interaction;
  if (!isDrawInteraction(interaction)) return null;
  return finishPrimitiveDraw(null, { shiftKey: Boolean(interaction.shiftKey) });
}
