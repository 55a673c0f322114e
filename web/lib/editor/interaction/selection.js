// The object selection of the canvas: which objects of the active scope are selected and which one
// is primary, group selection and the isolation of one group, the three scopes (page, master,
// master's keep-on-top layer), and the redraw that follows a selection change.
//
// Hooks of the canvas hook registry run here for the sections that own the state touched:
//   imageAdjustments:close ()        close the image adjustments popover
//   path:finishEdit        ()        end path-node editing
//   edit:finish            ()        end every in-place edit (text, labels, cells, crop)
//   renderAll:panels       ()        object properties, layers and layout state
import { isPlainObject } from '../../model/util.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { scopeObjectList } from '../canvas/scene.js';
import { t, tf } from '../i18n.js';
import { renderAll, renderCanvas } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';

export const SCOPES = Object.freeze(['slide', 'master', 'masterTop']);
const PARENT_CHAIN_LIMIT = 50;
const ROOT_LABEL_KEYS = { slide: 'slide', master: 'master', masterTop: 'keepAboveSlideContent' };
const ROOT_LABELS = { slide: 'Slide', master: 'Master', masterTop: 'Keep on top', group: 'Group' };

function text(key) {
  const value = state.translations?.[key];
  if (typeof value === 'string' && value) return value;
  return ROOT_LABELS[key] ?? t(key);
}

export function selectedIdSet() {
  const ids = state.selectedObjectIds;
  if (ids instanceof Set) return ids;
  return new Set(Array.isArray(ids) ? ids : []);
}

// The object list of a scope (default: the active one).
export const scopeObjects = (scope = state.activeScope) => scopeObjectList(scope);
export const activeObjects = () => scopeObjectList(state.activeScope);

export function objectInScope(id, objects = activeObjects()) {
  if (!id) return null;
  return objects.find((object) => isPlainObject(object) && object.id === id) || null;
}

// Selected objects of the active scope in list order.
export function selectedObjects(objects = activeObjects()) {
  const ids = selectedIdSet();
  return objects.filter((object) => isPlainObject(object) && ids.has(object.id));
}

// The primary when selected, else the first selected object in list order.
export function selectedObject(objects = activeObjects()) {
  const selected = selectedObjects(objects);
  return selected.find((object) => object.id === state.selectedObjectId) || selected[0] || null;
}

function hasSelectedAncestor(object, objects, ids) {
  let node = object;
  const seen = new Set([object]);
  for (let step = 0; step < PARENT_CHAIN_LIMIT && node && node.parentId; step += 1) {
    if (ids.has(node.parentId)) return true;
    const parent = objectInScope(node.parentId, objects);
    if (!parent || seen.has(parent)) return false;
    seen.add(parent);
    node = parent;
  }
  return false;
}

// The selected, unlocked objects none of whose ancestors is selected (the ones a drag moves).
export function selectedMovementObjects(objects = activeObjects()) {
  const ids = selectedIdSet();
  return selectedObjects(objects).filter((object) => !object.locked && !hasSelectedAncestor(object, objects, ids));
}

// ----- isolation -----

export function isolationAllowsObject(object) {
  const isolation = state.isolationContext;
  if (!isPlainObject(isolation) || isolation.kind !== 'group' || !isolation.id) return true;
  return Boolean(object) && object.groupId === isolation.id;
}

export const isolationSelectableObjects = (objects) => (objects || []).filter((object) => isPlainObject(object) && isolationAllowsObject(object));

export function groupMemberObjects(groupId, objects = activeObjects()) {
  if (!groupId) return [];
  return objects.filter((object) => isPlainObject(object) && object.groupId === groupId);
}

// The ids a press on the object selects: the members of its group that the isolation allows, or the
// object alone (ungrouped, or inside its isolated group).
export function getObjectGroupIds(object, objects = activeObjects()) {
  if (!object) return [];
  const isolation = state.isolationContext;
  if (isPlainObject(isolation) && isolation.id && object.groupId === isolation.id) return [object.id];
  if (!object.groupId) return [object.id];
  const members = groupMemberObjects(object.groupId, objects).filter(isolationAllowsObject).map((o) => o.id);
  return members.length ? members : [object.id];
}

export const canIsolateObject = (object) => Boolean(object && object.groupId);

// The group's number: its position among the distinct group ids in list order, from 1.
export function groupDisplayLabel(groupId, objects = activeObjects()) {
  const ids = [];
  for (const object of objects) if (isPlainObject(object) && object.groupId && !ids.includes(object.groupId)) ids.push(object.groupId);
  const index = ids.indexOf(groupId);
  return `${text('group')} ${index >= 0 ? index + 1 : ids.length + 1}`;
}

export function isolationBreadcrumbItems() {
  const scope = SCOPES.includes(state.activeScope) ? state.activeScope : 'slide';
  const items = [{ kind: 'root', id: scope, label: text(ROOT_LABEL_KEYS[scope]) }];
  const isolation = state.isolationContext;
  if (isPlainObject(isolation) && isolation.kind === 'group' && isolation.id) {
    items.push({ kind: 'group', id: isolation.id, label: groupDisplayLabel(isolation.id) });
  }
  return items;
}

// ----- selection -----

// Only ids of the active scope are kept; the primary is the given id when kept, else the first.
export function setSelection(ids, primary = '') {
  const objects = activeObjects();
  const present = new Set(objects.filter(isPlainObject).map((object) => object.id));
  const kept = [...new Set([...(ids || [])])].filter((id) => present.has(id));
  const previousPrimary = state.selectedObjectId;
  state.selectedObjectIds = new Set(kept);
  state.selectedObjectId = kept.includes(primary) ? primary : kept[0] || '';
  const only = kept.length === 1 ? objectInScope(kept[0], objects) : null;
  if (!(only && only.type === 'image' && !only.locked)) runCanvasHooks('imageAdjustments:close');
  const cells = state.tableCellSelection;
  if (isPlainObject(cells) && !(kept.length === 1 && kept[0] === cells.objectId)) state.tableCellSelection = null;
  if (state.selectedObjectId !== previousPrimary) state.lastTableCellPointerDown = null;
  notifyRibbonState();
}

export function clearSelection() {
  runCanvasHooks('imageAdjustments:close');
  state.selectedObjectId = '';
  state.selectedObjectIds = new Set();
  state.selectedGuideId = '';
  state.tableCellSelection = null;
  state.lastTableCellPointerDown = null;
  runCanvasHooks('path:finishEdit');
  notifyRibbonState();
}

// The canvas, the panels that show the selection and the ribbon after a selection change.
export function renderSelectionState() {
  renderCanvas();
  runCanvasHooks('renderAll:panels');
  runCanvasHooks('selection:changed');
  notifyRibbonState();
}

// A press on an object: with Alt the object alone, else its group; additive toggles them.
export function selectObject(objectId, additive = false, altSingle = false) {
  const objects = activeObjects();
  const object = objectInScope(objectId, objects);
  if (!object) return false;
  const ids = altSingle ? [object.id] : getObjectGroupIds(object, objects);
  const current = selectedIdSet();
  let next;
  if (additive) {
    next = new Set(current);
    if (ids.every((id) => current.has(id))) for (const id of ids) next.delete(id);
    else for (const id of ids) next.add(id);
  } else {
    next = new Set(ids);
  }
  setSelection([...next], object.id);
  renderSelectionState();
  return true;
}

// Every selectable object of the scope, or of the isolated group.
export function selectAllObjects() {
  const ids = isolationSelectableObjects(activeObjects()).map((object) => object.id);
  setSelection(ids, state.selectedObjectId);
  renderSelectionState();
  return ids.length;
}

export function enterIsolationForObject(object) {
  if (!canIsolateObject(object)) return false;
  runCanvasHooks('edit:finish');
  state.isolationContext = { kind: 'group', id: object.groupId };
  setSelection([object.id], object.id);
  renderAll();
  return true;
}

export function exitIsolation() {
  const isolation = state.isolationContext;
  if (!isPlainObject(isolation)) return false;
  state.isolationContext = null;
  const member = selectedObject();
  if (member) setSelection(getObjectGroupIds(member), member.id);
  renderAll();
  return true;
}

export function setIsolationFromBreadcrumb(kind, id) {
  if (kind === 'group' && id) {
    const first = groupMemberObjects(id)[0];
    if (!first) return false;
    state.isolationContext = { kind: 'group', id };
    setSelection([first.id], first.id);
  } else {
    state.isolationContext = null;
    clearSelection();
  }
  renderAll();
  return true;
}

// Ends an isolation whose group is gone and drops selected objects it no longer allows.
export function ensureIsolationValid() {
  const isolation = state.isolationContext;
  if (!isPlainObject(isolation)) return;
  if (!groupMemberObjects(isolation.id).length) {
    state.isolationContext = null;
    return;
  }
  const ids = selectedObjects().filter(isolationAllowsObject).map((object) => object.id);
  if (ids.length !== selectedIdSet().size) setSelection(ids, state.selectedObjectId);
}

export function switchScope(scope) {
  if (!SCOPES.includes(scope) || scope === state.activeScope) return false;
  runCanvasHooks('edit:finish');
  state.isolationContext = null;
  clearSelection();
  state.smartGuides = { x: [], y: [], labels: [] };
  state.activeScope = scope;
  renderAll();
  return true;
}

export { tf };
