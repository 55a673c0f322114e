// In-place cropping of a picture: the frame gets four edge handles, dragging an edge trims or widens
// the frame while the picture stays put, a small toolbar resets or finishes the crop. The history
// entry is made when the crop edit ends with a commit.
import { absolutePosition, setAbsolutePosition } from '../../model/scene.js';
import { deepCopy, finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { ensureManualImageCropGeometry, resetManualImageCrop } from '../canvas/image-geometry.js';
import { pageSizeOf } from '../canvas/page-geometry.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { renderAll, renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import { cropEdgeDrag } from './geometry.js';
import { afterLiveStep, rebuildObjectElement } from './live.js';
import { activeObjects, objectInScope, setSelection } from './selection.js';
import { itx } from './texts.js';

const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;
const px = (value) => `${roundTo(value, 3)}px`;

// Ends an open inline text edit first (set by the text editing section).
let finishTextEdit = () => {};
export function setCropTextEditFinisher(fn) {
  finishTextEdit = typeof fn === 'function' ? fn : () => {};
}

export const croppedImage = () => (state.imageCropEditId ? objectInScope(state.imageCropEditId) : null);

export function beginImageCropEdit(objectId) {
  const objects = activeObjects();
  const object = objectInScope(objectId, objects);
  if (!object || object.type !== 'image' || object.locked) return false;
  finishTextEdit();
  if (state.imageCropEditId && state.imageCropEditId !== object.id) finishImageCropEdit(true);
  if (state.imageCropEditId === object.id) return true;
  setSelection([object.id], object.id);
  if (!isPlainObject(object.style)) object.style = {};
  state.imageCropOriginal = {
    objectId: object.id,
    x: object.x, y: object.y, width: object.width, height: object.height,
    style: deepCopy(object.style),
  };
  ensureManualImageCropGeometry(object);
  state.imageCropEditId = object.id;
  renderCanvas();
  return true;
}

function restoreOriginal(object) {
  const original = state.imageCropOriginal;
  if (!object || !original || original.objectId !== object.id) return false;
  Object.assign(object, { x: original.x, y: original.y, width: original.width, height: original.height });
  object.style = deepCopy(original.style);
  return true;
}

export function finishImageCropEdit(commit = true, { rerender = true } = {}) {
  const id = state.imageCropEditId;
  if (!id) return false;
  const object = objectInScope(id);
  if (object) {
    if (!commit) {
      restoreOriginal(object);
    } else {
      if (!isPlainObject(object.content)) object.content = {};
      object.content.aspectRatio = Math.max(0.01, num(object.width, 1) / Math.max(1, num(object.height, 1)));
    }
  }
  state.imageCropEditId = '';
  state.imageCropOriginal = null;
  state.imageCropInteractionController = null;
  if (commit && object) commitHistory('');
  if (rerender) renderAll();
  return true;
}

// The remembered geometry and look come back; the edit goes on.
export function resetImageCrop() {
  const object = croppedImage();
  if (!object || !restoreOriginal(object)) return false;
  ensureManualImageCropGeometry(object);
  renderCanvas();
  return true;
}

// The panel's Reset Crop: the picture goes back to its automatic placement (an open crop edit of
// it ends first); one undo entry.
export function resetImageCropToAuto(object) {
  if (!object || object.type !== 'image' || object.locked) return false;
  if (state.imageCropEditId === object.id) finishImageCropEdit(false, { rerender: false });
  resetManualImageCrop(object);
  commitHistory('');
  renderAll();
  return true;
}

export function updateImageCropVisual(object) {
  if (!object) return;
  rebuildObjectElement(object);
}

// The interaction of a crop-edge handle of the picture being cropped.
export function beginCropEdgeInteraction(object, edge, point, pointerId) {
  const objects = activeObjects();
  const position = absolutePosition(object, objects);
  const style = isPlainObject(object.style) ? object.style : {};
  return {
    mode: 'image-crop-edge',
    pointerId,
    start: point,
    objectId: object.id,
    edge,
    moved: false,
    initial: {
      x: position.x, y: position.y, width: num(object.width, 1), height: num(object.height, 1), rotation: num(object.rotation),
      cropImageX: num(style.cropImageX), cropImageY: num(style.cropImageY),
    },
  };
}

export function updateCropEdgeInteraction(interaction, point) {
  const objects = activeObjects();
  const object = objectInScope(interaction.objectId, objects);
  if (!object) return;
  const next = cropEdgeDrag(interaction.initial, interaction.edge, point.x - interaction.start.x, point.y - interaction.start.y);
  if (Math.abs(next.step) >= 0.5) interaction.moved = true;
  if (!isPlainObject(object.style)) object.style = {};
  setAbsolutePosition(object, next.x, next.y, objects);
  object.width = next.width;
  object.height = next.height;
  Object.assign(object.style, { cropManual: true, cropImageX: next.cropImageX, cropImageY: next.cropImageY });
  if (!state.dirty) setDirty(true);
  updateImageCropVisual(object);
  positionImageCropToolbar(object);
  afterLiveStep(objects);
}

// ----- toolbar -----

function toolbarButton(doc, className, key, onClick) {
  const button = doc.createElement('button');
  button.type = 'button';
  button.className = `image-crop-toolbar-button ${className}`;
  button.textContent = itx(key);
  button.addEventListener('click', (event) => {
    event.preventDefault();
    event.stopPropagation();
    onClick();
  });
  return button;
}

// The crop toolbar this module put on the canvas (looking for it among the canvas's children walked
// every object's element at every render).
let cropToolbar = null;
const shownCropToolbar = (canvas = els.canvas) => (cropToolbar && canvas && cropToolbar.parentNode === canvas ? cropToolbar : null);

export function positionImageCropToolbar(object, toolbar = shownCropToolbar()) {
  if (!toolbar || !object) return;
  const zoom = Math.max(0.01, num(state.zoom, 1));
  const page = pageSizeOf(state.project);
  const position = absolutePosition(object, activeObjects());
  const minX = 4 / zoom;
  const maxX = Math.max(minX, page.width - 250 / zoom);
  Object.assign(toolbar.style, {
    left: px(Math.min(maxX, Math.max(minX, position.x))),
    top: px(Math.max(4 / zoom, position.y - 48 / zoom)),
    transform: `scale(${roundTo(1 / zoom, 6)})`,
    transformOrigin: '0 0',
  });
}

export function renderImageCropToolbar(canvas = els.canvas) {
  if (!canvas) return;
  shownCropToolbar(canvas)?.remove();
  cropToolbar = null;
  const object = croppedImage();
  if (!object) return;
  const doc = canvas.ownerDocument;
  const toolbar = doc.createElement('div');
  toolbar.className = 'image-crop-toolbar';
  toolbar.setAttribute('role', 'toolbar');
  const title = doc.createElement('span');
  title.className = 'image-crop-toolbar-title';
  const icon = doc.createElement('i');
  icon.setAttribute('data-lucide', 'crop');
  icon.setAttribute('aria-hidden', 'true');
  try { editorGlobal().VeskaIcons?.hydrate?.(icon); } catch { /* the empty host stays */ }
  const label = doc.createElement('span');
  label.textContent = itx('cropImage');
  title.append(icon, label);
  toolbar.append(
    title,
    toolbarButton(doc, 'crop-reset', 'cropReset', () => resetImageCrop()),
    toolbarButton(doc, 'crop-done primary', 'cropDone', () => finishImageCropEdit(true)),
  );
  canvas.appendChild(toolbar);
  cropToolbar = toolbar;
  positionImageCropToolbar(object, toolbar);
}
