// The selection chrome: the box of the one selected object with its resize, rotation, crop,
// end-point and gradient handles, and the box over several selected objects. The boxes live above
// every object, so handles are never blended, filtered or clipped with the object.
import { visualObjectBounds, unionBounds, rect } from '../../graphics/bounds.js';
import { renderSelectionHandles } from '../../graphics/handles.js';
import { RESIZE_HANDLES } from '../../graphics/vocab.js';
import { absolutePosition } from '../../model/scene.js';
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { t } from '../i18n.js';
import { els, state } from '../state.js';
import { appendLineLikeEndpointHandles } from './connectors.js';
import { childrenMatching, htmlNode } from './dom.js';
import { appendGradientCanvasHandles, gradientCanvasEditable } from './gradient-handles.js';
import { createEditorObject, SCOPE_BASES, selectedIdSet } from './objects.js';
import { canvasObjectNode, scopeObjectList, selectedCanvasObjects } from './scene.js';

export const SELECTION_BOX_Z = 900000;
export const MULTI_SELECTION_BOX_Z = 900010;
const CROP_EDGES = ['top', 'right', 'bottom', 'left'];

const px = (value) => `${roundTo(value, 3)}px`;

function zoom() {
  return Math.max(0.01, finiteNumber(state.zoom) ?? 1);
}

// Below the object when its visual bounds start less than 42 / zoom px from the page top.
export function rotationHandleAtBottom(object, objects = scopeObjectList()) {
  const bounds = visualObjectBounds(object, (o) => absolutePosition(o, objects));
  return Boolean(bounds) && bounds.top < 42 / zoom();
}

export function clearDirectSelectionHandles(node) {
  if (!node) return;
  for (const old of node.querySelectorAll(
    ':scope > .resize-handle, :scope > .rotation-handle, :scope > .line-endpoint-handle, :scope > .crop-edge-handle, :scope > .gradient-edit-overlay, :scope > [data-veska-graphics-handle]',
  )) old.remove();
}

function cropHandles(host) {
  for (const edge of CROP_EDGES) {
    const handle = htmlNode(host.ownerDocument, 'span', `crop-edge-handle crop-${edge}`);
    handle.dataset.cropEdge = edge;
    handle.title = `Crop ${edge}`;
    host.appendChild(handle);
  }
}

// The handles of one object on a host (the selection box, or the element itself).
export function appendDirectSelectionHandles(node, object, { onElement = false } = {}) {
  clearDirectSelectionHandles(node);
  if (!object || object.locked) return node;
  if (state.imageCropEditId && state.imageCropEditId === object.id && object.type === 'image') {
    cropHandles(node);
  } else if (object.type === 'line' || object.type === 'connector') {
    appendLineLikeEndpointHandles(node, object);
  } else {
    renderSelectionHandles(node, {
      rotation: true,
      rotateTitle: t('rotate'),
      rotationAtBottom: rotationHandleAtBottom(object),
      selectionBox: false,
      clearSelector: onElement ? '[data-veska-graphics-handle]' : ':scope > [data-veska-graphics-handle]',
    });
    if (gradientCanvasEditable(object, { selectedIds: selectedIdSet() })) appendGradientCanvasHandles(node, object);
  }
  if (onElement) {
    for (const handle of node.querySelectorAll(':scope > .rotation-handle')) {
      handle.classList.add('veska-graphics-rotation-handle');
      handle.dataset.veskaGraphicsHandle = 'rotate';
      handle.dataset.rotateHandle = '1';
    }
  }
  return node;
}

function placeSelectionBox(box, object, objects) {
  const position = absolutePosition(object, objects);
  Object.assign(box.style, {
    left: px(position.x),
    top: px(position.y),
    width: px(Math.max(1, finiteNumber(object.width) ?? 1)),
    height: px(Math.max(1, finiteNumber(object.height) ?? 1)),
    transform: `rotate(${roundTo(finiteNumber(object.rotation) ?? 0, 4)}deg)`,
    zIndex: String(SELECTION_BOX_Z),
  });
}

// The single-selection box; nothing while several objects are selected or path nodes are edited.
export function renderBlendSelectionOverlay(canvas = els.canvas) {
  if (!canvas) return null;
  for (const old of childrenMatching(canvas, '.blend-selection-box')) old.remove();
  const selected = selectedCanvasObjects();
  if (selected.length !== 1) return null;
  const object = selected[0];
  if (state.pathEditId && state.pathEditId === object.id) return null;
  const doc = canvas.ownerDocument;
  const cropping = state.imageCropEditId === object.id && object.type === 'image';
  const box = htmlNode(doc, 'div', cropping ? 'blend-selection-box image-crop-selection-box' : 'blend-selection-box');
  box.dataset.objectId = object.id;
  box.dataset.scope = state.activeScope || 'slide';
  if (object.locked) box.classList.add('locked');
  placeSelectionBox(box, object, scopeObjectList());
  appendDirectSelectionHandles(box, object);
  canvas.appendChild(box);
  return box;
}

// Moves the selection box with the object during a drag.
export function syncBlendSelectionOverlayLive(object, canvas = els.canvas) {
  if (!canvas || !object) return;
  for (const box of childrenMatching(canvas, '.blend-selection-box')) {
    if (box.dataset.objectId === object.id) placeSelectionBox(box, object, scopeObjectList());
  }
}

// The box over several selected objects (unrotated boxes at their page positions); its handles
// only when none of them is locked.
export function renderMultiSelectionBox(canvas = els.canvas) {
  if (!canvas) return null;
  for (const old of childrenMatching(canvas, '.multi-selection-box')) old.remove();
  const selected = selectedCanvasObjects();
  if (selected.length < 2) return null;
  const objects = scopeObjectList();
  const bounds = unionBounds(selected.map((object) => {
    const position = absolutePosition(object, objects);
    return rect(position.x, position.y, finiteNumber(object.width) ?? 0, finiteNumber(object.height) ?? 0);
  }));
  const box = htmlNode(canvas.ownerDocument, 'div', 'multi-selection-box');
  Object.assign(box.style, {
    left: px(bounds.left), top: px(bounds.top), width: px(bounds.width), height: px(bounds.height), zIndex: String(MULTI_SELECTION_BOX_Z),
  });
  if (!selected.some((object) => object.locked)) {
    for (const handle of RESIZE_HANDLES) {
      const node = htmlNode(canvas.ownerDocument, 'span', `resize-handle multi-resize-handle ${handle}`);
      node.dataset.multiHandle = handle;
      node.setAttribute('aria-hidden', 'true');
      box.appendChild(node);
    }
  } else {
    box.classList.add('locked');
  }
  canvas.appendChild(box);
  return box;
}

// Applies a changed blend mode to the existing element; the handles of the only selected object stay
// on the selection box.
export function applyBlendModeLive(object, canvas = els.canvas) {
  if (!canvas || !isPlainObject(object)) return;
  const node = canvasObjectNode(object.id, state.activeScope || 'slide', canvas);
  if (!node) return;
  node.style.mixBlendMode = isPlainObject(object.style) && object.style.blendMode ? object.style.blendMode : 'normal';
  const ids = selectedIdSet();
  if (ids.size === 1 && ids.has(object.id)) {
    node.classList.add('blend-ui-external');
    clearDirectSelectionHandles(node);
    renderBlendSelectionOverlay(canvas);
  } else if (ids.has(object.id)) {
    node.classList.remove('blend-ui-external');
    appendDirectSelectionHandles(node, object, { onElement: true });
  }
}

// Redraws only one object's fill and its gradient handles during a gradient drag.
export function refreshGradientCanvasVisual(object, canvas = els.canvas) {
  if (!canvas || !isPlainObject(object)) return;
  const scope = state.activeScope || 'slide';
  const node = canvasObjectNode(object.id, scope, canvas);
  if (node) {
    const fresh = createEditorObject(object, scope, SCOPE_BASES[scope] ?? 10000, scopeObjectList(scope));
    const oldInner = node.querySelector(':scope > .object-content');
    const newInner = fresh.querySelector(':scope > .object-content');
    if (oldInner && newInner) oldInner.replaceWith(newInner);
  }
  for (const box of childrenMatching(canvas, '.blend-selection-box')) {
    if (box.dataset.objectId === object.id && gradientCanvasEditable(object, { selectedIds: selectedIdSet() })) {
      appendGradientCanvasHandles(box, object);
    }
  }
}
