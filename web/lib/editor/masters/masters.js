// Master pages in the editor: which master is edited and in which layer, creating, duplicating,
// renaming and deleting master pages, assigning them to slides, the slide-number field, and the
// page-level overrides of master objects.
import { assignedMasterPage, defaultMasterPage, masterPageById, masterPages } from '../../model/scene.js';
import { isPlainObject } from '../../model/util.js';
import { currentCanvasSlide, editingMasterScope } from '../canvas/scene.js';
import { pageSelectionIds } from '../canvas/pipeline.js';
import { editorGlobal } from '../host.js';
import { cloneObjectsWithNewIds } from '../objects/clone.js';
import { defaultObject } from '../objects/defaults.js';
import { clearSelection, commitAndRender, finishInPlaceEdits, setSelection } from '../objects/scope.js';
import { objectServices } from '../objects/services.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import {
  newMasterPage, nextMasterPageName, overrideMasterObject, releaseOverride, removeMasterPage,
} from './logic.js';
import { mt, slideNumberFieldName } from './texts.js';

const num = (value, fallback = 0) => (Number.isFinite(Number(value)) ? Number(value) : fallback);

// The master page being edited: the active one, else the current slide's, else the default.
export function editedMasterPage(project = state.project) {
  if (!project) return null;
  return masterPageById(state.activeMasterPageId, project)
    || assignedMasterPage(currentCanvasSlide(project), project)
    || defaultMasterPage(project);
}

function leaveDirectEditing() {
  finishInPlaceEdits();
  state.isolationContext = null;
  clearSelection();
}

export function setEditingScope(scope) {
  leaveDirectEditing();
  state.activeScope = scope === 'master' || scope === 'masterTop' ? scope : 'slide';
  renderAll();
  notifyRibbonState();
}

// Edits the edited master page in the given layer; false without any master page.
export function editSelectedMasterPage(scope = 'master') {
  const master = editedMasterPage();
  if (!master) return false;
  state.activeMasterPageId = master.id;
  state.layoutCanvasEditMode = false;
  setEditingScope(scope === 'masterTop' ? 'masterTop' : 'master');
  return true;
}

// The current slide's master becomes the active one (a master scope keeps the master it edits).
export function activateCurrentSlideMaster() {
  const project = state.project;
  if (!project) return null;
  if (editingMasterScope() && masterPageById(state.activeMasterPageId, project)) return masterPageById(state.activeMasterPageId, project);
  const master = assignedMasterPage(currentCanvasSlide(project), project);
  if (master) state.activeMasterPageId = master.id;
  return master;
}

export async function createMasterPage() {
  const project = state.project;
  if (!project) return false;
  const name = await objectServices.openTextInputDialog({
    title: mt('masterPageName'), label: mt('masterPageName'), value: nextMasterPageName(project), confirmLabel: mt('save'),
  });
  const trimmed = typeof name === 'string' ? name.trim() : '';
  if (!trimmed) return false;
  if (!Array.isArray(project.masterPages)) project.masterPages = [];
  const page = newMasterPage(trimmed);
  project.masterPages.push(page);
  state.activeMasterPageId = page.id;
  leaveDirectEditing();
  state.activeScope = 'master';
  commitAndRender();
  return true;
}

export function duplicateMasterPage() {
  const project = state.project;
  const source = editedMasterPage(project);
  if (!source) return false;
  const page = newMasterPage(`${source.name || mt('master')} copy`);
  const objects = Array.isArray(source.objects) ? source.objects : [];
  const top = Array.isArray(source.topObjects) ? source.topObjects : [];
  page.objects = cloneObjectsWithNewIds(objects, 0, { scope: objects });
  page.topObjects = cloneObjectsWithNewIds(top, 0, { scope: top });
  if (!Array.isArray(project.masterPages)) project.masterPages = [];
  project.masterPages.push(page);
  state.activeMasterPageId = page.id;
  leaveDirectEditing();
  state.activeScope = 'master';
  commitAndRender();
  return true;
}

export async function renameMasterPage() {
  const master = editedMasterPage();
  if (!master) return false;
  const name = await objectServices.openTextInputDialog({
    title: mt('rename'), label: mt('masterPageName'), value: master.name || '', confirmLabel: mt('save'),
  });
  const trimmed = typeof name === 'string' ? name.trim() : '';
  if (!trimmed || trimmed === master.name) return false;
  master.name = trimmed;
  commitAndRender();
  return true;
}

export function deleteMasterPage() {
  const project = state.project;
  const master = editedMasterPage(project);
  const fallback = defaultMasterPage(project);
  if (!master || !fallback || master.id === fallback.id) return false;
  const question = `Delete master page “${master.name}”? Pages using it will switch to ${fallback.name}.`;
  if (!editorGlobal().confirm?.(question)) return false;
  removeMasterPage(project, master.id);
  leaveDirectEditing();
  state.activeScope = 'slide';
  state.activeMasterPageId = fallback.id;
  commitAndRender();
  return true;
}

function selectedSlides(project = state.project) {
  const ids = new Set(pageSelectionIds(project));
  return (project?.slides || []).filter((slide) => isPlainObject(slide) && ids.has(slide.id));
}

export function assignMasterPageToSelection(masterId = '') {
  const project = state.project;
  const master = masterId ? masterPageById(masterId, project) : editedMasterPage(project);
  if (!master) return false;
  for (const slide of selectedSlides(project)) slide.masterPageId = master.id;
  state.activeMasterPageId = master.id;
  commitAndRender();
  return true;
}

export function clearMasterPageFromSelection() {
  const project = state.project;
  if (!project) return false;
  for (const slide of selectedSlides(project)) slide.masterPageId = 'none';
  commitAndRender();
  return true;
}

// `slide-master-select`: "none" clears the master of the current slide, an id assigns it.
export function selectMasterForCurrentSlide(value) {
  const project = state.project;
  const slide = currentCanvasSlide(project);
  if (!slide) return false;
  if (value === 'none' || !value) {
    slide.masterPageId = 'none';
  } else {
    const master = masterPageById(value, project);
    if (!master) return false;
    slide.masterPageId = master.id;
    state.activeMasterPageId = master.id;
  }
  commitAndRender();
  return true;
}

export function addPageNumberToMaster() {
  const project = state.project;
  const master = editedMasterPage(project);
  if (!master) return null;
  const width = num(project.settings?.width, 1280);
  const height = num(project.settings?.height, 720);
  const slide = currentCanvasSlide(project);
  const margins = isPlainObject(slide?.margins) ? slide.margins : (isPlainObject(project.settings?.margins) ? project.settings.margins : {});
  if (!Array.isArray(master.topObjects)) master.topObjects = [];
  const object = defaultObject('text', { project, objects: master.topObjects });
  const w = Math.min(160, Math.max(80, 0.18 * width));
  const h = 40;
  Object.assign(object, {
    name: slideNumberFieldName(),
    x: (width - w) / 2,
    y: Math.max(0, height - Math.max(12, num(margins.bottom)) - h),
    width: w,
    height: h,
    z: Math.max(1, master.topObjects.reduce((max, o) => Math.max(max, num(o?.z)), 0) + 1),
  });
  object.content = { ...(isPlainObject(object.content) ? object.content : {}), text: '1', html: '<p>1</p>', pageNumberField: true };
  object.style = { ...(isPlainObject(object.style) ? object.style : {}), fontSize: 16, textAlign: 'center', verticalAlign: 'middle' };
  master.topObjects.push(object);
  state.activeMasterPageId = master.id;
  leaveDirectEditing();
  state.activeScope = 'masterTop';
  setSelection([object.id], object.id);
  commitAndRender();
  return object;
}

// ----- overrides -----

export function overrideMasterObjectOnPage(objectId, scope) {
  const project = state.project;
  if (!project || (state.activeScope || 'slide') !== 'slide') return null;
  const slide = currentCanvasSlide(project);
  if (!slide) return null;
  const answer = overrideMasterObject(project, slide, objectId, scope,
    (objects, list) => cloneObjectsWithNewIds(objects, 0, { scope: list }));
  if (!answer) return null;
  finishInPlaceEdits();
  setSelection([answer.root.id], answer.root.id);
  if (answer.created) {
    commitAndRender();
    showToast(mt('masterOverrideCreated'));
  } else {
    renderAll();
  }
  return answer.root;
}

export function releaseMasterOverride(object) {
  const project = state.project;
  const slide = currentCanvasSlide(project);
  const target = isPlainObject(object) ? object
    : (slide?.objects || []).find((o) => isPlainObject(o) && o.id === (object || state.selectedObjectId));
  if (!slide || !target || !target.masterOverrideOf) return false;
  if (!releaseOverride(slide, target)) return false;
  clearSelection();
  commitAndRender();
  showToast(mt('masterOverrideReleased'));
  return true;
}

export { masterPages };
