// What the object, page and arrange operations share: the objects of the active scope, the
// selection as plain state, the page size, the protection flag, ending in-place edits, and the one
// way every operation ends (one history entry and a full redraw).
//
// Hooks of the canvas hook registry that these operations run (other sections register them):
//   edit:finish              ()        end every in-place edit (text, labels, cells, crop)
//   path:cancelDraft         ()        drop a path being drawn with the pen or freehand tool
//   path:finishEdit          ()        end path-node editing
//   selection:clear          ()        provider: clears the selection the interaction way (answers true)
//   text:beginEdit           (id)      start inline text editing of a new text frame
//   shapeText:toolbar        (id)      show the inline text toolbar of a shape label being edited
//   chart:openEditor         (object)  open the chart editor for a new chart
//   dialog:textInput         (options) provider: the one-line text dialog (a promise of text or null)
//   projectProperties:render ()        redraw the project properties
// and provide: object:defaults (type) and, for labels being edited, object:element and edit:finish.
import { absolutePosition } from '../../model/scene.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { isPresentationProtected } from '../canvas/pipeline.js';
import { currentCanvasSlide, scopeObjectList } from '../canvas/scene.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';

export const record = (value) => (isPlainObject(value) ? value : {});
export const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;

export { isPresentationProtected, currentCanvasSlide };

// The object list of the active scope (the current page, or the edited master's layer).
export const activeObjects = () => scopeObjectList();

export function pageSize(project = state.project) {
  const settings = record(record(project).settings);
  return { width: num(settings.width, 1280), height: num(settings.height, 720) };
}

export function selectedIds() {
  const ids = state.selectedObjectIds;
  if (ids instanceof Set) return ids;
  return new Set(Array.isArray(ids) ? ids : []);
}

// Selected objects of the active scope, in list order.
export function selectedObjects(objects = activeObjects()) {
  const ids = selectedIds();
  return objects.filter((object) => isPlainObject(object) && ids.has(object.id));
}

// The primary selected object, else the first selected one in list order.
export function primaryObject(objects = activeObjects()) {
  const selected = selectedObjects(objects);
  return selected.find((object) => object.id === state.selectedObjectId) || selected[0] || null;
}

// Only ids of the active scope are kept; the primary is the given id when kept, else the first.
export function setSelection(ids, primary = '') {
  const present = new Set(activeObjects().map((object) => object && object.id));
  const kept = [...ids].filter((id) => present.has(id));
  state.selectedObjectIds = new Set(kept);
  state.selectedObjectId = kept.includes(primary) ? primary : kept[0] || '';
  notifyRibbonState();
}

export function clearSelection() {
  if (canvasHookValue('selection:clear') === true) return;
  state.selectedObjectIds = new Set();
  state.selectedObjectId = '';
  state.selectedGuideId = '';
}

export function finishInPlaceEdits() {
  runCanvasHooks('edit:finish');
}

export function cancelPathDraft() {
  runCanvasHooks('path:cancelDraft');
}

export function finishPathEdit() {
  runCanvasHooks('path:finishEdit');
}

// One history entry for the operation, then the whole editor redrawn.
export function commitAndRender(label = '') {
  commitHistory(label);
  renderAll();
  notifyRibbonState();
}

export function nextFrame(fn) {
  const global = editorGlobal();
  if (typeof global.requestAnimationFrame === 'function') return global.requestAnimationFrame(fn);
  return global.setTimeout ? global.setTimeout(fn, 16) : fn();
}

// The highest z of a list, at least 0.
export function highestZ(objects) {
  return objects.reduce((max, object) => Math.max(max, num(object && object.z)), 0);
}

export const positionIn = (objects) => (object) => absolutePosition(object, objects);

export function objectById(id, objects = activeObjects()) {
  if (!id) return null;
  return objects.find((object) => isPlainObject(object) && object.id === id) || null;
}
