// What the canvas shows: the current page, the master page in play, the object lists of each scope
// and the selected objects, read from the editor's state.
import { assignedMasterPage, defaultMasterPage, masterPageById } from '../../model/scene.js';
import { isPlainObject } from '../../model/util.js';
import { state } from '../state.js';
import { selectedIdSet } from './objects.js';

export function currentCanvasSlide(project = state.project) {
  const slides = isPlainObject(project) && Array.isArray(project.slides) ? project.slides : [];
  return slides.find((slide) => slide && slide.id === state.currentSlideId) || slides[0] || null;
}

export function currentSlideIndex(project = state.project) {
  const slide = currentCanvasSlide(project);
  return slide ? project.slides.indexOf(slide) : -1;
}

export function editingMasterScope() {
  return state.activeScope === 'master' || state.activeScope === 'masterTop';
}

// The master being edited in the master scopes, else the current page's assigned master.
export function canvasMasterPageFor(project = state.project, slide = currentCanvasSlide(project)) {
  if (!project) return null;
  if (editingMasterScope()) {
    return masterPageById(state.activeMasterPageId, project) || assignedMasterPage(slide, project) || defaultMasterPage(project);
  }
  return assignedMasterPage(slide, project);
}

export function scopeObjectList(scope = state.activeScope, project = state.project) {
  if (scope === 'master' || scope === 'masterTop') {
    const master = canvasMasterPageFor(project);
    if (!master) return [];
    const list = scope === 'masterTop' ? master.topObjects : master.objects;
    return Array.isArray(list) ? list : [];
  }
  const slide = currentCanvasSlide(project);
  return slide && Array.isArray(slide.objects) ? slide.objects : [];
}

export function selectedCanvasObjects() {
  const ids = selectedIdSet();
  if (!ids.size) return [];
  return scopeObjectList().filter((object) => isPlainObject(object) && ids.has(object.id));
}

export function canvasObjectNode(id, scope = state.activeScope, root = globalThis.document) {
  if (!root || !id) return null;
  for (const node of root.querySelectorAll('.canvas-object[data-object-id]')) {
    if (node.dataset.objectId === id && (!scope || node.dataset.scope === scope)) return node;
  }
  return null;
}
