// Ink tools: pen (4 px) and marker (20 px) strokes drawn by the path editor, the eraser that removes
// whole freehand strokes, and the ink colour. Ink tools stay armed until changed and are refused
// while the presentation is protected.
import { normalizeHexColor } from '../../model/colors.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { editorGlobal } from '../host.js';
import { renderCanvas } from '../render.js';
import { state } from '../state.js';
import {
  activeObjects, cancelPathDraft, clearSelection, commitAndRender, finishInPlaceEdits, finishPathEdit,
  isPresentationProtected, num, record,
} from './scope.js';
import { updateToolUi } from './tool-state.js';

export const INK_STROKE_WIDTHS = Object.freeze({ pen: 4, marker: 20 });
export const INK_TOOL_VALUES = Object.freeze(['select', 'pen', 'marker', 'eraser']);
const ERASER_REACH = 3;

export function activateInkTool(tool) {
  if (!INK_TOOL_VALUES.includes(tool)) return false;
  if (tool !== 'select' && isPresentationProtected()) return false;
  cancelPathDraft();
  finishInPlaceEdits();
  finishPathEdit();
  state.activeTool = tool === 'select' ? 'select' : `ink-${tool}`;
  if (tool !== 'select') clearSelection();
  renderCanvas();
  updateToolUi();
  return true;
}

// The ink colour, normalised as a hex colour; an invalid value keeps the current one.
export function setInkColor(value) {
  state.inkColor = normalizeHexColor(value, state.inkColor || '#2563eb');
  updateToolUi();
  return true;
}

const isFreehandStroke = (object) => object && object.type === 'path' && record(object.content).pathType === 'freehand'
  && object.visible !== false && object.locked !== true;

// Whether the drawn stroke of an object passes through a client point (the page's own hit test on
// the stroke's SVG geometry).
export function strokeHitTest(object, client) {
  const node = canvasObjectNode(object.id, state.activeScope || 'slide', editorGlobal().document);
  if (!node) return false;
  for (const path of node.querySelectorAll('path')) {
    if (typeof path.isPointInStroke !== 'function' || typeof path.getScreenCTM !== 'function') continue;
    const matrix = path.getScreenCTM();
    const svg = path.ownerSVGElement;
    if (!matrix || !svg || typeof svg.createSVGPoint !== 'function') continue;
    const p = svg.createSVGPoint();
    p.x = client.x;
    p.y = client.y;
    if (path.isPointInStroke(p.matrixTransform(matrix.inverse()))) return true;
  }
  return false;
}

// Removes the topmost visible, unlocked freehand stroke under the client point or 3 px beside it.
// Answers the removed object, or null.
export function eraseInkStrokeAt(client, hitTest = strokeHitTest) {
  if (isPresentationProtected()) return null;
  const objects = activeObjects();
  const probes = [[0, 0], [-ERASER_REACH, 0], [ERASER_REACH, 0], [0, -ERASER_REACH], [0, ERASER_REACH]]
    .map(([dx, dy]) => ({ x: num(client.x) + dx, y: num(client.y) + dy }));
  const candidates = objects.filter(isFreehandStroke).sort((a, b) => num(b.z) - num(a.z));
  const hit = candidates.find((object) => probes.some((probe) => hitTest(object, probe)));
  if (!hit) return null;
  objects.splice(objects.indexOf(hit), 1);
  commitAndRender();
  return hit;
}

export function eraseInkStroke(event) {
  if (!event || state.activeTool !== 'ink-eraser' || (event.button ?? 0) !== 0) return false;
  event.preventDefault?.();
  event.stopPropagation?.();
  eraseInkStrokeAt({ x: num(event.clientX), y: num(event.clientY) });
  return true;
}
