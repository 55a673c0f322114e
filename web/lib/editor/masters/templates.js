// The page-template library: slides saved outside the document, shared by every document opened
// in this web view. It lives behind the bridge's library members when the bridge has them, else in
// local storage; unreadable data starts an empty library. A failed save keeps the library for this
// session and is reported, never announced as saved.
import { currentCanvasSlide } from '../canvas/scene.js';
import { bridge, editorGlobal } from '../host.js';
import { cloneObjectsWithNewIds } from '../objects/clone.js';
import { commitAndRender, finishInPlaceEdits } from '../objects/scope.js';
import { objectServices } from '../objects/services.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import { followDefaultNames, pagePositions } from '../slides/names.js';
import { deepCopy, nowIso } from '../../model/util.js';
import {
  addTemplateToLibrary, buildSlideFromPageTemplate, normalizePageTemplate, PAGE_TEMPLATE_LIMIT, PAGE_TEMPLATE_STORAGE_KEY,
} from './logic.js';
import { mt, mtf } from './texts.js';

const cloneFor = (objects, list) => cloneObjectsWithNewIds(objects, 0, { scope: list });
const normalizeAll = (list) => (Array.isArray(list) ? list : []).slice(0, PAGE_TEMPLATE_LIMIT)
  .map((entry) => normalizePageTemplate(entry, { defaultName: mt('pageTemplates'), project: state.project }));

export async function loadPageTemplateLibrary() {
  let raw = [];
  try {
    const host = bridge();
    if (typeof host?.getPageTemplateLibrary === 'function') {
      raw = await host.getPageTemplateLibrary();
    } else {
      raw = JSON.parse(editorGlobal().localStorage?.getItem(PAGE_TEMPLATE_STORAGE_KEY) || '[]');
    }
  } catch {
    raw = [];
  }
  try {
    state.pageTemplates = normalizeAll(raw);
  } catch {
    state.pageTemplates = [];
  }
  refreshRibbon();
  return state.pageTemplates;
}

// Answers whether the library reached its storage.
export async function persistPageTemplateLibrary() {
  try {
    const host = bridge();
    if (typeof host?.savePageTemplateLibrary === 'function') {
      await host.savePageTemplateLibrary(state.pageTemplates);
      return true;
    }
    const storage = editorGlobal().localStorage;
    if (!storage) return false;
    storage.setItem(PAGE_TEMPLATE_STORAGE_KEY, JSON.stringify(state.pageTemplates));
    return true;
  } catch {
    return false;
  }
}

// Saves the library and shows the success notice, or the failure notice when it was not stored.
async function persistAndReport(successKey) {
  const saved = await persistPageTemplateLibrary();
  showToast(mt(saved ? successKey : 'pageTemplateSaveFailed'), saved ? '' : 'error');
  refreshRibbon();
  return saved;
}

function refreshRibbon() {
  try { editorGlobal().VeskaSlidesEditor?.refresh?.(); } catch { /* the ribbon refreshes on its next state */ }
}

// The library as the ribbon lists it.
export const pageTemplateList = () => (state.pageTemplates || []).map((template) => ({ id: template.id, name: template.name }));

const templateById = (id) => (state.pageTemplates || []).find((template) => template.id === id) || null;
const pageSize = () => ({ width: Number(state.project?.settings?.width) || 1280, height: Number(state.project?.settings?.height) || 720 });

export async function saveCurrentPageAsTemplate() {
  const slide = currentCanvasSlide(state.project);
  if (!slide) return false;
  finishInPlaceEdits();
  const fallback = slide.name || `${mt('slide')} ${(state.pageTemplates || []).length + 1}`;
  const answer = await objectServices.openTextInputDialog({
    title: mt('savePageAsTemplate'), label: mt('pageTemplateNamePrompt'), value: fallback, confirmLabel: mt('save'),
  });
  if (answer === null || answer === undefined) return false;
  const name = String(answer).trim() || fallback;
  const { width, height } = pageSize();
  const template = normalizePageTemplate({ name, width, height, savedAt: nowIso(), slide: deepCopy(slide) }, { project: state.project });
  state.pageTemplates = addTemplateToLibrary(state.pageTemplates, template);
  return persistAndReport('pageTemplateSaved');
}

export function insertPageTemplate(id) {
  const project = state.project;
  const template = templateById(id);
  if (!project || !template) return false;
  const current = currentCanvasSlide(project);
  const at = current ? project.slides.indexOf(current) + 1 : project.slides.length;
  const { width, height } = pageSize();
  const slide = buildSlideFromPageTemplate(template, width, height, at + 1, cloneFor);
  slide.masterPageId = current?.masterPageId || project.master?.id || '';
  const positions = pagePositions();
  project.slides.splice(at, 0, slide);
  followDefaultNames(positions);
  state.currentSlideId = slide.id;
  state.selectedSlideIds = new Set([slide.id]);
  state.pageSelectionAnchorId = slide.id;
  state.selectedObjectIds = new Set();
  state.selectedObjectId = '';
  commitAndRender();
  showToast(mt('pageTemplateInserted'));
  return true;
}

export async function renamePageTemplate(id) {
  const template = templateById(id);
  if (!template) return false;
  const answer = await objectServices.openTextInputDialog({
    title: mt('rename'), label: mt('pageTemplateNamePrompt'), value: template.name, confirmLabel: mt('save'),
  });
  const name = typeof answer === 'string' ? answer.trim() : '';
  if (!name || name === template.name) return false;
  template.name = name;
  return persistAndReport('pageTemplateRenamed');
}

export async function updatePageTemplateFromCurrentPage(id) {
  const template = templateById(id);
  const slide = currentCanvasSlide(state.project);
  if (!template || !slide) return false;
  const { width, height } = pageSize();
  Object.assign(template, { width, height, savedAt: nowIso(), slide: deepCopy(slide) });
  return persistAndReport('pageTemplateUpdated');
}

export async function deletePageTemplate(id) {
  const template = templateById(id);
  if (!template) return false;
  if (!editorGlobal().confirm?.(mtf('deletePageTemplateConfirm', { name: template.name }))) return false;
  state.pageTemplates = state.pageTemplates.filter((entry) => entry.id !== id);
  const saved = await persistPageTemplateLibrary();
  if (!saved) showToast(mt('pageTemplateSaveFailed'), 'error');
  refreshRibbon();
  return saved;
}
