// What a drag changes on screen without a full redraw: the moved or reshaped object elements, the
// selection boxes, attached connectors, the geometry fields of the selection and the rulers.
import { unionBounds, rect } from '../../graphics/bounds.js';
import { absolutePosition } from '../../model/scene.js';
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { createEditorObject, SCOPE_BASES } from '../canvas/objects.js';
import { updateAttachedConnectorsLive } from '../canvas/pipeline.js';
import { scheduleRulerRender } from '../canvas/ruler-view.js';
import { canvasObjectNode, currentCanvasSlide, scopeObjectList } from '../canvas/scene.js';
import { renderMultiSelectionBox, syncBlendSelectionOverlayLive } from '../canvas/selection.js';
import { formatMeasurement } from '../canvas/units.js';
import { els, state } from '../state.js';

const px = (value) => `${roundTo(value, 3)}px`;
const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;

export function objectTransformCss(object) {
  const style = isPlainObject(object.style) ? object.style : {};
  return `rotate(${roundTo(num(object.rotation), 4)}deg) scale(${style.flipX === true ? -1 : 1}, ${style.flipY === true ? -1 : 1})`;
}

// Position, size and rotation of the object's element and of its selection box.
export function placeObjectElement(object, objects = scopeObjectList()) {
  const node = canvasObjectNode(object.id, state.activeScope || 'slide', els.canvas);
  if (node) {
    const position = absolutePosition(object, objects);
    node.style.left = px(position.x);
    node.style.top = px(position.y);
    node.style.width = px(Math.max(1, num(object.width, 1)));
    node.style.height = px(Math.max(1, num(object.height, 1)));
    node.style.transform = objectTransformCss(object);
  }
  syncBlendSelectionOverlayLive(object, els.canvas);
  return node;
}

// A fresh element for the object in place of the old one (content that depends on the size).
export function rebuildObjectElement(object, objects = scopeObjectList()) {
  const scope = state.activeScope || 'slide';
  const node = canvasObjectNode(object.id, scope, els.canvas);
  if (!node) return null;
  const z = num(node.style.zIndex, NaN);
  const base = Number.isFinite(z) ? z - num(object.z) : (SCOPE_BASES[scope] ?? 10000);
  const project = state.project;
  const slide = currentCanvasSlide(project);
  const fresh = createEditorObject(object, scope, base, objects, {
    project, slide, pageIndex: Math.max(0, project.slides.indexOf(slide)), doc: node.ownerDocument,
  });
  node.replaceWith(fresh);
  syncBlendSelectionOverlayLive(object, els.canvas);
  return fresh;
}

function setField(id, value, rotation = false) {
  const input = els[id];
  if (!input || input === input.ownerDocument?.activeElement) return;
  if (rotation) input.value = String(roundTo(value, 1));
  else input.value = formatMeasurement(value);
}

// The position and size fields of a single selection, or the box fields of a multi-selection.
export function updateGeometryFields(objects = scopeObjectList()) {
  const ids = state.selectedObjectIds instanceof Set ? state.selectedObjectIds : new Set();
  const selected = objects.filter((object) => isPlainObject(object) && ids.has(object.id));
  if (selected.length === 1) {
    const object = selected[0];
    const position = absolutePosition(object, objects);
    setField('objectXInput', position.x);
    setField('objectYInput', position.y);
    setField('objectWidthInput', num(object.width));
    setField('objectHeightInput', num(object.height));
    setField('objectRotationInput', num(object.rotation), true);
  } else if (selected.length > 1) {
    const box = unionBounds(selected.map((object) => {
      const position = absolutePosition(object, objects);
      return rect(position.x, position.y, num(object.width), num(object.height));
    }));
    if (!box) return;
    setField('multiXInput', box.left);
    setField('multiYInput', box.top);
    setField('multiWidthInput', box.width);
    setField('multiHeightInput', box.height);
  }
}

// Everything that follows a step of a move, resize or rotation.
export function afterLiveStep(objects = scopeObjectList()) {
  updateAttachedConnectorsLive(objects, els.canvas);
  if (els.canvas && (state.selectedObjectIds?.size || 0) > 1) renderMultiSelectionBox(els.canvas);
  runCanvasHooks('interaction:live', objects);
  updateGeometryFields(objects);
  scheduleRulerRender();
}
