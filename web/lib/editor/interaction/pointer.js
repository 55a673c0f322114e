// The pointer on the canvas: every press is routed, in a fixed order, to the mode that owns it
// (motion paths, drawing tools, crop edges, guides, tables, gradient handles, the multi-selection
// box, objects, the marquee); one interaction runs at a time and follows only its own pointer; the
// document changes in place while dragging and the undo entry is made once on release.
//
// Other sections take presses through the provider hook `pointer:down` (event, point, stage)
// (stages: flow-port, path, table, master-override, dblclick), answering true when they took it,
// and follow their own interaction modes through `pointer:move` and `pointer:up`
// (interaction, event, point).
import { multiResizeBounds, snapshotBounds, visualObjectBounds } from '../../graphics/bounds.js';
import { attachConnectorEndpoint } from '../../graphics/connectors.js';
import { gradientStops, gradientTypeValue, syncGradientStops } from '../../model/gradient.js';
import { absolutePosition, setAbsolutePosition } from '../../model/scene.js';
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { applySelectionTransformSnapshot, selectionTransformSnapshot } from '../arrange/bounds.js';
import { connectorAbsoluteEndpoints, setConnectorAbsoluteEndpoints } from '../canvas/connectors.js';
import { gradientCanvasEditable, linearGradientCanvasPoints, radialGradientCanvasGeometry } from '../canvas/gradient-handles.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import {
  addMotionPathWaypointAt, insertMotionPathWaypointOnSegment, moveMotionPathWaypoint, renderMotionPathEditOverlay,
} from '../canvas/motion-path.js';
import { documentBleed, hasDocumentBleed, pageSizeOf } from '../canvas/page-geometry.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { refreshGradientCanvasVisual } from '../canvas/selection.js';
import { formatMeasurement } from '../canvas/units.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { isBarcodeImage, isQrImage, editBarcodeObject, editQrCodeObject } from '../objects/codes.js';
import {
  finishPrimitiveDrawInteraction, handlePrimitiveDrawPointerDown, isDrawInteraction, updatePrimitiveDrawInteraction,
} from '../objects/draw.js';
import { openFormulaEditor } from '../objects/formula-editor.js';
import { eraseInkStroke } from '../objects/ink.js';
import { beginFlowchartTextEdit } from '../objects/labels.js';
import { isDrawingTool } from '../objects/tool-state.js';
import { editWebObject, openCommentEditor } from '../objects/web-comment.js';
import { renderAll, renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import { beginInlineTextEdit } from '../text/edit.js';
import {
  beginCropEdgeInteraction, finishImageCropEdit, updateCropEdgeInteraction,
} from './crop.js';
import { finishDirectObjectEditBeforeSelection } from './edits.js';
import {
  aspectLockedResize, formulaResize, lineBoxFromEndpoints, lineEndpoints, plainResize, roundBoxToGrid,
  rotationFromDrag, shapeResize, snapResizeEdgesToGuides, gradientHandlePatch, gradientStopOffset, pointInObjectFrame,
} from './geometry.js';
import { deleteProjectGuide, finishGuideFromRuler, guideById, moveGuideFromRuler } from './guides.js';
import { afterLiveStep, placeObjectElement, rebuildObjectElement } from './live.js';
import { emptySmartGuides, renderSelectionMarquee, renderSmartGuides } from './overlay.js';
import {
  activeObjects, clearSelection, getObjectGroupIds, isolationAllowsObject, objectInScope, renderSelectionState,
  selectedIdSet, selectedMovementObjects, selectedObjects, selectObject, setSelection,
} from './selection.js';
import {
  clampMovedPosition, computeSnappedMove, guideTolerance, shiftAxisConstraint, snapSwitches,
} from './snapping.js';
import { itx } from './texts.js';
import { noteObjectsWritten } from '../written.js';
import { childrenMatching } from '../canvas/dom.js';

export const MOVE_THRESHOLD = 2;
export const MARQUEE_THRESHOLD = 3;
export const DOUBLE_PRESS_DISTANCE = 10;
export const TEXT_DOUBLE_PRESS_MS = 500;
export const EDITOR_DOUBLE_PRESS_MS = 520;

const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;
const record = (value) => (isPlainObject(value) ? value : {});
const EDITABLE_SELECTOR = '[contenteditable="true"], [contenteditable="plaintext-only"], .inline-text-editing, .inline-shape-editing, .inline-flowchart-editing, .table-cell-editing';

// ----- coordinates and hit testing -----

export function pointerToCanvas(event) {
  const canvas = els.canvas;
  const zoom = Math.max(0.01, num(state.zoom, 1));
  const rect = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0 };
  return { x: (num(event && event.clientX) - rect.left) / zoom, y: (num(event && event.clientY) - rect.top) / zoom };
}

function acceptableNode(node) {
  if (!node || !node.classList || !node.classList.contains('canvas-object')) return false;
  if (node.dataset.scope !== (state.activeScope || 'slide')) return false;
  if (node.classList.contains('isolation-dimmed') || node.classList.contains('isolation-context-parent')) return false;
  if (els.canvas && !els.canvas.contains(node)) return false;
  const object = objectInScope(node.dataset.objectId);
  return Boolean(object) && isolationAllowsObject(object);
}

// The object element a press means: the preferred node when it qualifies, else the topmost element
// of the active scope under the pointer.
export function activeCanvasObjectNodeAtPoint(event, preferredNode) {
  if (acceptableNode(preferredNode)) return preferredNode;
  const doc = els.canvas?.ownerDocument;
  if (!doc || typeof doc.elementsFromPoint !== 'function') return null;
  for (const element of doc.elementsFromPoint(num(event.clientX), num(event.clientY))) {
    const node = element.closest ? element.closest('.canvas-object') : null;
    if (acceptableNode(node)) return node;
  }
  return null;
}

// A page point in the object's own frame, in percent of its size.
export function canvasPointToObjectNorm(object, point) {
  const p = pointInObjectFrame(point, absolutePosition(object, activeObjects()), object);
  return { x: p.px, y: p.py };
}

const inCanvas = (target) => Boolean(target && els.canvas && els.canvas.contains(target));
const closest = (target, selector) => (target && target.closest ? target.closest(selector) : null);

// ----- snapping -----

export const snappingActive = () => snapSwitches(record(state.project?.editor)).enabled;

function otherVisualBounds(objects, movingIds) {
  const position = (object) => absolutePosition(object, objects);
  return objects
    .filter((object) => isPlainObject(object) && object.visible !== false && !movingIds.has(object.id))
    .map((object) => visualObjectBounds(object, position));
}

export function snappedMove(dx, dy, event, interaction = state.interaction) {
  const objects = activeObjects();
  const movingIds = new Set((interaction?.items || []).map((item) => item.id));
  for (const id of selectedIdSet()) movingIds.add(id);
  const result = computeSnappedMove(dx, dy, {
    bounds: interaction?.snapBounds,
    others: otherVisualBounds(objects, movingIds),
    switches: snapSwitches(record(state.project?.editor)),
    zoom: state.zoom,
    shiftKey: Boolean(event?.shiftKey),
    altKey: Boolean(event?.altKey),
    texts: itx,
    format: (gap) => formatMeasurement(gap, { suffix: true }),
  });
  state.smartGuides = result.guides;
  return result;
}

// ----- double presses -----

const MEMORY_KEYS = { text: 'lastTextPointerDown', flowchart: 'lastFlowchartPointerDown', editor: 'lastObjectEditorPointerDown', path: 'lastPathPointerDown' };

function doublePressKind(object) {
  if (object.type === 'text') return 'text';
  if (object.type === 'flowchart') return 'flowchart';
  if (['formula', 'chart', 'web'].includes(object.type) || isQrImage(object) || isBarcodeImage(object)) return 'editor';
  if (object.type === 'path' && state.pathEditId !== object.id) return 'path';
  return '';
}

function eventTime(event) {
  const stamp = Number(event && event.timeStamp);
  return Number.isFinite(stamp) && stamp > 0 ? stamp : Date.now();
}

export function forgetDoublePress(objectId) {
  for (const key of Object.values(MEMORY_KEYS)) {
    const memory = state[key];
    if (memory && (!objectId || memory.objectId === objectId)) state[key] = null;
  }
}

// Answers true when this press completes a double press on the object (and opens its editor).
function handleDoublePress(object, event) {
  const kind = doublePressKind(object);
  if (!kind) return false;
  const key = MEMORY_KEYS[kind];
  const now = eventTime(event);
  const memory = state[key];
  const limit = kind === 'text' || kind === 'flowchart' ? TEXT_DOUBLE_PRESS_MS : EDITOR_DOUBLE_PRESS_MS;
  const near = memory && Math.abs(num(event.clientX) - memory.x) <= DOUBLE_PRESS_DISTANCE
    && Math.abs(num(event.clientY) - memory.y) <= DOUBLE_PRESS_DISTANCE;
  if (memory && memory.objectId === object.id && now - memory.time >= 0 && now - memory.time <= limit && near) {
    state[key] = null;
    state.suppressDoubleClickUntil = now + 700;
    openDirectEditor(object, kind, event);
    return true;
  }
  state[key] = { objectId: object.id, kind, time: now, x: num(event.clientX), y: num(event.clientY) };
  return false;
}

function openDirectEditor(object, kind, event) {
  if (kind === 'text') {
    beginInlineTextEdit(object.id, { x: num(event.clientX), y: num(event.clientY) });
  } else if (kind === 'flowchart') {
    beginFlowchartTextEdit(object.id);
  } else if (kind === 'path') {
    runCanvasHooks('path:beginEdit', object.id);
  } else if (object.type === 'formula') {
    setSelection([object.id], object.id);
    renderSelectionState();
    openFormulaEditor(object);
  } else if (object.type === 'chart') {
    setSelection([object.id], object.id);
    renderSelectionState();
    runCanvasHooks('chart:openEditor', object);
  } else if (object.type === 'web') {
    editWebObject(object);
  } else if (isQrImage(object)) {
    editQrCodeObject(object);
  } else if (isBarcodeImage(object)) {
    editBarcodeObject(object);
  }
}

// ----- starting interactions -----

function capture(event) {
  try { els.canvas?.setPointerCapture?.(event.pointerId); } catch { /* a pointer that cannot be captured still drags over the canvas */ }
}

function releaseCapture(interaction) {
  try {
    if (els.canvas?.hasPointerCapture?.(interaction.pointerId)) els.canvas.releasePointerCapture(interaction.pointerId);
  } catch { /* released already */ }
}

function itemOf(object, objects) {
  const position = absolutePosition(object, objects);
  const style = record(object.style);
  return {
    id: object.id,
    absX: position.x,
    absY: position.y,
    x: num(object.x),
    y: num(object.y),
    width: num(object.width, 1),
    height: num(object.height, 1),
    rotation: num(object.rotation),
    crop: style.cropManual === true
      ? { cropImageX: num(style.cropImageX), cropImageY: num(style.cropImageY), cropImageWidth: num(style.cropImageWidth), cropImageHeight: num(style.cropImageHeight) }
      : null,
    fontSize: object.type === 'formula' ? num(style.fontSize, 40) : undefined,
    natural: object.type === 'formula'
      ? { width: num(record(object.content).formulaNaturalWidth), height: num(record(object.content).formulaNaturalHeight) }
      : undefined,
  };
}

function boundsOf(items, objects, visual) {
  const boxes = items.map((item) => {
    const object = objectInScope(item.id, objects);
    return visual ? visualObjectBounds(object, (o) => absolutePosition(o, objects))
      : { left: item.absX, top: item.absY, width: item.width, height: item.height, right: item.absX + item.width, bottom: item.absY + item.height };
  }).filter(Boolean);
  if (!boxes.length) return null;
  const left = Math.min(...boxes.map((b) => b.left));
  const top = Math.min(...boxes.map((b) => b.top));
  const right = Math.max(...boxes.map((b) => b.right));
  const bottom = Math.max(...boxes.map((b) => b.bottom));
  return { left, top, width: right - left, height: bottom - top, right, bottom };
}

function startObjectInteraction(mode, object, event, point, extra = {}) {
  const objects = activeObjects();
  const movers = mode === 'move' ? (extra.only ? [object] : selectedMovementObjects(objects)) : [object];
  const items = movers.map((o) => itemOf(o, objects));
  const interaction = {
    mode,
    pointerId: event.pointerId,
    start: point,
    startClient: { x: num(event.clientX), y: num(event.clientY) },
    objectId: object.id,
    moved: false,
    items,
    initialBounds: boundsOf(items, objects, false),
    snapBounds: boundsOf(items, objects, true),
    ...extra,
  };
  if (mode === 'rotate') {
    const item = items[0];
    interaction.center = { x: item.absX + item.width / 2, y: item.absY + item.height / 2 };
  }
  if (mode === 'line-endpoint') {
    const position = absolutePosition(object, objects);
    interaction.lineEnds = object.type === 'connector' ? connectorAbsoluteEndpoints({ ...object, ...position }) : lineEndpoints(position, object);
  }
  state.interaction = interaction;
  runCanvasHooks('quickToolbar:remove');
  capture(event);
  return interaction;
}

function pressAdditive(event, object) {
  if (event.ctrlKey || event.metaKey) return true;
  return Boolean(event.shiftKey) && !(object && selectedIdSet().has(object.id));
}

function provided(stage, event, point) {
  return canvasHookValue('pointer:down', event, point, stage) === true;
}

// ----- pointer down -----

export function handleCanvasPointerDown(event) {
  if (!event || !state.project || !els.canvas) return;
  if (state.interaction) {
    // A second pointer never disturbs a drag; the same pointer pressing again lost its release.
    if (state.interaction.pointerId === undefined || event.pointerId !== state.interaction.pointerId) return;
    handleCanvasPointerUp({ type: 'pointercancel', pointerId: event.pointerId });
  }
  state.suppressNextCanvasClick = false;
  const primary = (event.button ?? 0) === 0;
  const point = pointerToCanvas(event);
  let target = event.target;

  // 1. Motion path editing.
  if (state.motionPathCanvasEdit && primary) {
    event.preventDefault();
    const curve = closest(target, '[data-motion-curve-segment]');
    const waypoint = closest(target, '[data-motion-waypoint]');
    let index = -1;
    if (curve) index = insertMotionPathWaypointOnSegment(Number(curve.dataset.motionCurveSegment));
    else if (waypoint) {
      index = Number(waypoint.dataset.motionWaypoint);
      state.motionPathSelectedWaypoint = index;
      renderMotionPathEditOverlay();
    } else {
      addMotionPathWaypointAt(point);
      return;
    }
    if (index >= 0) {
      state.interaction = { mode: 'motion-waypoint', pointerId: event.pointerId, start: point, index, moved: false };
      capture(event);
    }
    return;
  }

  // 2. Text-flow ports.
  if (provided('flow-port', event, point)) return;

  // 3. Presses inside a linked story or a shape label being edited stay with the caret.
  if ((state.shapeTextEditId || state.inlineTextStoryContext) && closest(target, '.inline-shape-editing, .linked-story-edit-layer')) {
    event.stopPropagation();
    return;
  }

  // 4. Drawing tools, the ink eraser, path tools and path nodes.
  if (isDrawingTool()) {
    if (handlePrimitiveDrawPointerDown(event)) capture(event);
    return;
  }
  if (state.activeTool === 'ink-eraser') {
    eraseInkStroke(event);
    return;
  }
  if (provided('path', event, point)) return;

  // 5. Cropping.
  if (state.imageCropEditId) {
    if (closest(target, '.image-crop-toolbar')) return;
    const edge = closest(target, '[data-crop-edge]');
    const box = closest(target, '.blend-selection-box');
    const node = closest(target, '.canvas-object');
    const cropObject = objectInScope(state.imageCropEditId);
    if (edge && cropObject && (!box || box.dataset.objectId === cropObject.id)) {
      if (primary) {
        event.preventDefault();
        state.interaction = beginCropEdgeInteraction(cropObject, edge.dataset.cropEdge, point, event.pointerId);
        capture(event);
      }
      return;
    }
    if ((box && box.dataset.objectId === state.imageCropEditId) || (node && node.dataset.objectId === state.imageCropEditId)) return;
    if (!primary) return;
    finishImageCropEdit(true);
    if (!inCanvas(target)) target = null;
  }

  // 6. Project guides.
  const guideDelete = closest(target, '.guide-canvas-delete');
  if (guideDelete) {
    event.preventDefault();
    event.stopPropagation();
    deleteProjectGuide(closest(guideDelete, '.project-guide')?.dataset.guideId);
    return;
  }
  const guideNode = closest(target, '.project-guide');
  if (guideNode && primary) {
    const guide = guideById(guideNode.dataset.guideId);
    if (guide) {
      event.preventDefault();
      clearSelection();
      state.selectedGuideId = guide.id;
      state.interaction = { mode: 'guide', pointerId: event.pointerId, guideId: guide.id, axis: guide.axis, moved: false, start: point };
      renderCanvas();
      capture(event);
      return;
    }
  }

  // 7. Table controls.
  const grip = closest(target, '[data-table-move-grip]');
  if (grip && primary) {
    const table = objectInScope(closest(grip, '[data-object-id]')?.dataset.objectId);
    if (table && !table.locked) {
      event.preventDefault();
      startObjectInteraction('move', table, event, point, { only: true });
      return;
    }
  }
  if (provided('table', event, point)) return;

  // 8. Gradient handles.
  const gradientHandle = closest(target, '.gradient-handle');
  if (gradientHandle && primary) {
    const overlay = closest(gradientHandle, '[data-gradient-object]');
    const object = objectInScope(overlay?.dataset.gradientObject);
    if (object && gradientCanvasEditable(object, { selectedIds: selectedIdSet() })) {
      event.preventDefault();
      const stopIndex = gradientHandle.dataset.gradientStopIndex;
      state.interaction = {
        mode: stopIndex !== undefined ? 'gradient-stop' : 'gradient',
        pointerId: event.pointerId,
        start: point,
        objectId: object.id,
        handle: gradientHandle.dataset.gradientHandle || '',
        stopIndex: stopIndex !== undefined ? Number(stopIndex) : -1,
        moved: false,
      };
      capture(event);
      return;
    }
  }

  // 9. The multi-selection box's handles.
  const multiHandle = closest(target, '[data-multi-handle]');
  if (multiHandle && primary) {
    const objects = activeObjects();
    const selected = selectedObjects(objects);
    if (selected.length >= 2 && !selected.some((object) => object.locked)) {
      event.preventDefault();
      const snapshot = selectionTransformSnapshot(selected, objects);
      state.interaction = {
        mode: 'multi-resize', pointerId: event.pointerId, start: point, handle: multiHandle.dataset.multiHandle,
        snapshot, source: snapshotBounds(snapshot), moved: false,
      };
      runCanvasHooks('quickToolbar:remove');
      capture(event);
      return;
    }
  }

  // 10. A page copy of a master object (Ctrl/Cmd and Shift on a master object).
  if ((event.ctrlKey || event.metaKey) && event.shiftKey && provided('master-override', event, point)) return;

  // 11. Hit test.
  let node = null;
  const box = closest(target, '.blend-selection-box');
  if (box && selectedIdSet().size === 1 && selectedIdSet().has(box.dataset.objectId)) {
    node = canvasObjectNode(box.dataset.objectId, state.activeScope || 'slide', els.canvas);
  }
  if (!node) node = activeCanvasObjectNodeAtPoint(event, inCanvas(target) ? closest(target, '.canvas-object') : null);
  const objects = activeObjects();
  const object = node ? objectInScope(node.dataset.objectId, objects) : null;

  // 12. Empty canvas: the marquee.
  if (!object) {
    if (!primary) return;
    finishDirectObjectEditBeforeSelection('');
    runCanvasHooks('imageAdjustments:close');
    const additive = Boolean(event.ctrlKey || event.metaKey || event.shiftKey);
    const previous = additive ? [...selectedIdSet()] : [];
    if (!additive && (selectedIdSet().size || state.selectedGuideId)) {
      clearSelection();
      renderSelectionState();
    }
    state.interaction = {
      mode: 'marquee', pointerId: event.pointerId, start: point, current: point, additive, previous, moved: false,
    };
    capture(event);
    return;
  }

  // 13. On an object: other edits end; double presses open the direct editors.
  finishDirectObjectEditBeforeSelection(object.id);
  if (object.type !== 'image') runCanvasHooks('imageAdjustments:close');
  if (inCanvas(target) && closest(target, EDITABLE_SELECTOR)) return;
  const additive = pressAdditive(event, object);
  if (primary && !additive && !event.altKey && !object.locked && handleDoublePress(object, event)) {
    event.preventDefault();
    return;
  }

  // 14. Selection.
  if (!selectedIdSet().has(object.id) || additive || event.altKey) selectObject(object.id, additive, Boolean(event.altKey));
  if (primary && object.type === 'comment' && !object.locked) {
    openCommentEditor(object);
    return;
  }
  if (object.locked || !primary || !selectedIdSet().has(object.id)) return;

  // 15. The interaction.
  const single = selectedIdSet().size === 1;
  const rotateHandle = closest(target, '[data-rotate-handle], .rotation-handle');
  const endpointHandle = closest(target, '[data-line-endpoint]');
  const resizeHandle = closest(target, '[data-handle]');
  if (single && rotateHandle) startObjectInteraction('rotate', object, event, point);
  else if (single && endpointHandle && (object.type === 'line' || object.type === 'connector')) {
    startObjectInteraction('line-endpoint', object, event, point, { endpoint: endpointHandle.dataset.lineEndpoint === 'start' ? 'start' : 'end' });
  } else if (single && resizeHandle) {
    startObjectInteraction('resize', object, event, point, { handle: resizeHandle.dataset.handle });
  } else {
    startObjectInteraction('move', object, event, point);
  }
}

// ----- pointer move -----

function markMoved(interaction) {
  if (interaction.moved) return;
  interaction.moved = true;
  forgetDoublePress(interaction.objectId);
  setDirty(true);
}

function updateMove(interaction, event, point) {
  const dx0 = point.x - interaction.start.x;
  const dy0 = point.y - interaction.start.y;
  if (!interaction.moved) {
    if (Math.abs(dx0) <= MOVE_THRESHOLD && Math.abs(dy0) <= MOVE_THRESHOLD) return;
    markMoved(interaction);
  }
  const { dx, dy } = snappedMove(dx0, dy0, event, interaction);
  const objects = activeObjects();
  const page = pageSizeOf(state.project);
  const bleed = hasDocumentBleed(state.project) ? documentBleed(state.project) : null;
  for (const item of interaction.items) {
    const object = objectInScope(item.id, objects);
    if (!object) continue;
    const next = clampMovedPosition(item.absX + dx, item.absY + dy, item.width, item.height, page, bleed);
    object.x = item.x + (next.x - item.absX);
    object.y = item.y + (next.y - item.absY);
    placeObjectElement(object, objects);
  }
  renderSmartGuides();
  afterLiveStep(objects);
}

function gridAndGuides(event) {
  const switches = snapSwitches(record(state.project?.editor));
  const active = switches.enabled && !event.altKey;
  return { grid: active && switches.grid ? switches.gridSize : 0, guides: active && switches.guides ? switches.guideItems : [] };
}

function updateResize(interaction, event, point) {
  const dx = point.x - interaction.start.x;
  const dy = point.y - interaction.start.y;
  if (!interaction.moved) {
    if (Math.abs(dx) <= MOVE_THRESHOLD && Math.abs(dy) <= MOVE_THRESHOLD) return;
    markMoved(interaction);
  }
  const objects = activeObjects();
  const object = objectInScope(interaction.objectId, objects);
  const item = interaction.items[0];
  if (!object || !item) return;
  const handle = interaction.handle || 'se';
  const initial = { x: item.absX, y: item.absY, width: item.width, height: item.height, rotation: item.rotation, fontSize: item.fontSize };
  const snap = gridAndGuides(event);
  const corner = handle.length === 2;
  let box;
  if (object.type === 'formula') {
    box = formulaResize(initial, handle, dx, dy);
  } else if (object.type === 'shape') {
    box = shapeResize(initial, handle, dx, dy, { lockAspect: object.lockAspectRatio === true || Boolean(event.shiftKey) });
    if (snap.grid) box = roundBoxToGrid(box, snap.grid);
  } else if (corner && (object.lockAspectRatio === true || event.shiftKey)) {
    box = aspectLockedResize(initial, handle, dx, dy);
  } else {
    box = plainResize(initial, handle, dx, dy);
    if (snap.grid) box = roundBoxToGrid(box, snap.grid);
    if (snap.guides.length) box = snapResizeEdgesToGuides(box, handle, snap.guides, guideTolerance(state.zoom));
  }
  setAbsolutePosition(object, box.x, box.y, objects);
  object.width = box.width;
  object.height = box.height;
  if (object.type === 'formula') {
    if (!isPlainObject(object.style)) object.style = {};
    object.style.fontSize = roundTo(box.fontSize, 2);
    if (!isPlainObject(object.content)) object.content = {};
    if (item.natural && item.natural.width) {
      object.content.formulaNaturalWidth = roundTo(item.natural.width * box.factor, 2);
      object.content.formulaNaturalHeight = roundTo(item.natural.height * box.factor, 2);
    }
    object.content.formulaNaturalFontSize = object.style.fontSize;
  }
  if (item.crop && object.type === 'image') {
    const sx = box.width / item.width;
    const sy = box.height / item.height;
    Object.assign(object.style, {
      cropImageX: item.crop.cropImageX * sx,
      cropImageY: item.crop.cropImageY * sy,
      cropImageWidth: item.crop.cropImageWidth * sx,
      cropImageHeight: item.crop.cropImageHeight * sy,
    });
  }
  rebuildObjectElement(object, objects);
  afterLiveStep(objects);
}

function updateRotate(interaction, event, point) {
  if (!interaction.moved) {
    if (Math.abs(point.x - interaction.start.x) <= MOVE_THRESHOLD && Math.abs(point.y - interaction.start.y) <= MOVE_THRESHOLD) return;
    markMoved(interaction);
  }
  const objects = activeObjects();
  const object = objectInScope(interaction.objectId, objects);
  if (!object) return;
  object.rotation = rotationFromDrag(interaction.center, interaction.start, point, interaction.items[0].rotation, event.shiftKey);
  placeObjectElement(object, objects);
  afterLiveStep(objects);
}

function updateLineEndpoint(interaction, event, point) {
  const raw = shiftAxisConstraint(point.x - interaction.start.x, point.y - interaction.start.y, event);
  if (!interaction.moved) {
    if (Math.abs(raw.dx) <= MOVE_THRESHOLD && Math.abs(raw.dy) <= MOVE_THRESHOLD) return;
    markMoved(interaction);
  }
  const objects = activeObjects();
  const object = objectInScope(interaction.objectId, objects);
  if (!object) return;
  const ends = interaction.lineEnds;
  const dragged = { x: ends[interaction.endpoint].x + raw.dx, y: ends[interaction.endpoint].y + raw.dy };
  let start = interaction.endpoint === 'start' ? dragged : ends.start;
  let end = interaction.endpoint === 'end' ? dragged : ends.end;
  if (object.type === 'connector') {
    const attached = attachConnectorEndpoint(object, interaction.endpoint, dragged, objects, {
      zoom: state.zoom, tolerance: 14, disableSnap: Boolean(event.shiftKey),
      getBounds: (target) => visualObjectBounds(target, (o) => absolutePosition(o, objects)),
    });
    if (attached) {
      if (interaction.endpoint === 'start') start = attached.point;
      else end = attached.point;
    }
    setConnectorAbsoluteEndpoints(object, start, end);
  } else {
    const box = lineBoxFromEndpoints(start, end, interaction.items[0].height);
    setAbsolutePosition(object, box.x, box.y, objects);
    Object.assign(object, { width: box.width, height: box.height, rotation: box.rotation });
  }
  rebuildObjectElement(object, objects);
  afterLiveStep(objects);
}

function updateMultiResize(interaction, event, point) {
  const dx = point.x - interaction.start.x;
  const dy = point.y - interaction.start.y;
  if (!interaction.moved) {
    if (Math.abs(dx) <= MOVE_THRESHOLD && Math.abs(dy) <= MOVE_THRESHOLD) return;
    interaction.moved = true;
    setDirty(true);
  }
  const snap = gridAndGuides(event);
  const tolerance = guideTolerance(state.zoom);
  const snapAxis = (axis) => (value) => {
    let v = value;
    if (snap.grid) v = Math.round(v / snap.grid) * snap.grid;
    const lines = snap.guides.filter((g) => g.axis === axis).map((g) => num(g.position));
    let best = null;
    for (const line of lines) if (Math.abs(line - v) <= tolerance && (best === null || Math.abs(line - v) < Math.abs(best - v))) best = line;
    return best === null ? v : best;
  };
  const handle = interaction.handle || 'se';
  const target = multiResizeBounds(handle, interaction.source, dx, dy, {
    minWidth: 20, minHeight: 20, lockAspect: Boolean(event.shiftKey) && handle.length === 2,
    snapX: snap.grid || snap.guides.length ? snapAxis('x') : null,
    snapY: snap.grid || snap.guides.length ? snapAxis('y') : null,
  });
  const objects = activeObjects();
  applySelectionTransformSnapshot(interaction.snapshot, interaction.source, target, objects);
  for (const entry of interaction.snapshot) rebuildObjectElement(entry.object, objects);
  afterLiveStep(objects);
}

function updateGradient(interaction, event, point) {
  const objects = activeObjects();
  const object = objectInScope(interaction.objectId, objects);
  if (!object) return;
  if (!isPlainObject(object.style)) object.style = {};
  const type = gradientTypeValue(object.style.gradientType);
  const position = absolutePosition(object, objects);
  if (interaction.mode === 'gradient') {
    const patch = gradientHandlePatch(object, interaction.handle, point, position, type);
    Object.assign(object.style, patch);
  } else {
    const stops = gradientStops(object.style, typeof object.style.fill === 'string' && object.style.fill ? object.style.fill : '#f5840b');
    const index = interaction.stopIndex;
    if (index <= 0 || index >= stops.length - 1) return;
    const local = pointInObjectFrame(point, position, object);
    const geometry = type === 'radial' ? radialGradientCanvasGeometry(object) : linearGradientCanvasPoints(object);
    stops[index] = { ...stops[index], offset: gradientStopOffset(local, type === 'radial' ? 'radial' : 'linear', geometry, stops[index - 1].offset, stops[index + 1].offset) };
    object.style.gradientStops = stops;
    syncGradientStops(object.style);
  }
  if (!interaction.moved) {
    interaction.moved = true;
    setDirty(true);
  }
  refreshGradientCanvasVisual(object, els.canvas);
}

function updateMarquee(interaction, point) {
  interaction.current = point;
  if (Math.abs(point.x - interaction.start.x) > MARQUEE_THRESHOLD || Math.abs(point.y - interaction.start.y) > MARQUEE_THRESHOLD) {
    interaction.moved = true;
  }
  renderSelectionMarquee();
}

export function handleCanvasPointerMove(event) {
  const interaction = state.interaction;
  if (!interaction || !event) return;
  if (interaction.pointerId !== undefined && event.pointerId !== undefined && event.pointerId !== interaction.pointerId) return;
  const point = pointerToCanvas(event);
  switch (interaction.mode) {
    case 'move': updateMove(interaction, event, point); break;
    case 'resize': updateResize(interaction, event, point); break;
    case 'rotate': updateRotate(interaction, event, point); break;
    case 'line-endpoint': updateLineEndpoint(interaction, event, point); break;
    case 'multi-resize': updateMultiResize(interaction, event, point); break;
    case 'marquee': updateMarquee(interaction, point); break;
    case 'guide': case 'new-guide': moveGuideFromRuler(event); break;
    case 'gradient': case 'gradient-stop': updateGradient(interaction, event, point); break;
    case 'image-crop-edge': updateCropEdgeInteraction(interaction, point); break;
    case 'motion-waypoint':
      interaction.moved = true;
      moveMotionPathWaypoint(interaction.index, point);
      break;
    case 'draw-object': case 'draw-shape-shared': updatePrimitiveDrawInteraction(event, point); break;
    default: runCanvasHooks('pointer:move', interaction, event, point); break;
  }
}

// ----- pointer up -----

function finishMarquee(interaction) {
  state.interaction = null;
  for (const old of childrenMatching(els.canvas, '.selection-marquee')) old.remove();
  if (interaction.moved) {
    const objects = activeObjects();
    const left = Math.min(interaction.start.x, interaction.current.x);
    const right = Math.max(interaction.start.x, interaction.current.x);
    const top = Math.min(interaction.start.y, interaction.current.y);
    const bottom = Math.max(interaction.start.y, interaction.current.y);
    const ids = new Set(interaction.additive ? interaction.previous : []);
    for (const object of objects) {
      if (!isPlainObject(object) || !isolationAllowsObject(object)) continue;
      const position = absolutePosition(object, objects);
      const w = num(object.width);
      const h = num(object.height);
      if (position.x < right && position.x + w > left && position.y < bottom && position.y + h > top) {
        for (const id of getObjectGroupIds(object, objects)) ids.add(id);
      }
    }
    setSelection([...ids], state.selectedObjectId);
  } else if (interaction.additive) {
    setSelection(interaction.previous, state.selectedObjectId);
  }
  state.smartGuides = emptySmartGuides();
  renderAll();
}

function restoreItems(interaction) {
  const objects = activeObjects();
  for (const item of interaction.items || []) {
    const object = objectInScope(item.id, objects);
    if (object) { object.x = item.x; object.y = item.y; }
  }
}

export function handleCanvasPointerUp(event) {
  const interaction = state.interaction;
  if (!interaction) return;
  if (event && interaction.pointerId !== undefined && event.pointerId !== undefined && event.pointerId !== interaction.pointerId) return;
  releaseCapture(interaction);
  const cancelled = event?.type === 'pointercancel';
  switch (interaction.mode) {
    case 'marquee':
      finishMarquee(interaction);
      return;
    case 'guide': case 'new-guide':
      finishGuideFromRuler(event);
      return;
    case 'draw-object': case 'draw-shape-shared':
      if (isDrawInteraction(interaction)) finishPrimitiveDrawInteraction();
      return;
    case 'motion-waypoint':
      state.interaction = null;
      return;
    case 'image-crop-edge':
      state.interaction = null;
      if (interaction.moved) state.suppressNextCanvasClick = true;
      renderCanvas();
      return;
    case 'gradient': case 'gradient-stop':
      state.interaction = null;
      if (interaction.moved) {
        commitHistory('');
        state.suppressNextCanvasClick = true;
      }
      renderAll();
      return;
    case 'move': case 'resize': case 'rotate': case 'line-endpoint': case 'multi-resize':
      state.interaction = null;
      state.smartGuides = emptySmartGuides();
      if (!interaction.moved) {
        if (interaction.mode === 'move') restoreItems(interaction);
        renderSmartGuides();
        runCanvasHooks('quickToolbar:render');
        return;
      }
      // A move wrote the positions of the objects it carried (what follows them is compared when idle).
      if (interaction.mode === 'move') {
        const objects = activeObjects();
        noteObjectsWritten((interaction.items || []).map((item) => objectInScope(item.id, objects)));
      }
      commitHistory('');
      if (!cancelled) state.suppressNextCanvasClick = true;
      renderAll();
      return;
    default:
      runCanvasHooks('pointer:up', interaction, event, event ? pointerToCanvas(event) : null);
      if (state.interaction === interaction) state.interaction = null;
  }
}

// A click right after a drag is swallowed (capturing listener on the canvas).
export function handleCanvasClickCapture(event) {
  if (!state.suppressNextCanvasClick) return;
  state.suppressNextCanvasClick = false;
  event.stopPropagation();
  event.preventDefault();
}
