// Scene accessors: the slides, masters and objects of the current document as the editor sees them.
import { activeScope, currentProject, currentSlideId, activeMasterId, setActiveMasterId } from './state.js';
import { finiteNumber, isPlainObject } from './util.js';

const PARENT_CHAIN_LIMIT = 50;

function doc(source) {
  return isPlainObject(source) ? source : null;
}

export function currentSlide(source = currentProject(), slideId = currentSlideId()) {
  const d = doc(source);
  if (!d || !Array.isArray(d.slides) || !d.slides.length) return null;
  return d.slides.find((slide) => isPlainObject(slide) && slide.id === slideId) || d.slides[0] || null;
}

export function masterPages(source = currentProject()) {
  const d = doc(source);
  if (!d) return [];
  return [d.master, ...(Array.isArray(d.masterPages) ? d.masterPages : [])].filter(isPlainObject);
}

export function masterPageById(id, source = currentProject()) {
  return masterPages(source).find((page) => page.id === id) || null;
}

export function defaultMasterPage(source = currentProject()) {
  const d = doc(source);
  return d && isPlainObject(d.master) ? d.master : null;
}

export function assignedMasterPage(slide, source = currentProject()) {
  if (!isPlainObject(slide) || slide.masterPageId === 'none') return null;
  return masterPageById(slide.masterPageId, source) || defaultMasterPage(source);
}

export function masterOverrideObjects(slide, masterPage) {
  if (!isPlainObject(slide) || !isPlainObject(masterPage) || !Array.isArray(slide.objects)) return [];
  return slide.objects.filter((o) => isPlainObject(o) && o.masterOverrideMasterPageId === masterPage.id && o.masterOverrideOf);
}

export function masterOverrideSourceIds(slide, masterPage) {
  return new Set(masterOverrideObjects(slide, masterPage).map((o) => o.masterOverrideOf));
}

export function visibleMasterObjectsForSlide(masterPage, slide, scope = 'master') {
  if (!isPlainObject(masterPage)) return [];
  const list = scope === 'masterTop' ? masterPage.topObjects : masterPage.objects;
  if (!Array.isArray(list)) return [];
  const overridden = masterOverrideSourceIds(slide, masterPage);
  return list.filter((o) => isPlainObject(o) && !overridden.has(o.id));
}

export function slideObjectsForRender(slide, bucket = 'page', source = currentProject()) {
  if (!isPlainObject(slide) || !Array.isArray(slide.objects)) return [];
  if (bucket === 'master' || bucket === 'masterTop') {
    const master = assignedMasterPage(slide, source);
    if (!master) return [];
    return masterOverrideObjects(slide, master).filter((o) => o.masterOverrideScope === bucket);
  }
  return slide.objects.filter((o) => isPlainObject(o) && o.masterOverrideScope !== 'master' && o.masterOverrideScope !== 'masterTop');
}

export function editingMasterPage(source = currentProject()) {
  return masterPageById(activeMasterId(), source) || assignedMasterPage(currentSlide(source), source) || defaultMasterPage(source);
}

export function ensureActiveMasterPage(source = currentProject()) {
  const page = editingMasterPage(source);
  if (page) setActiveMasterId(page.id);
  return page;
}

export function allMasterObjectEntries(source = currentProject()) {
  const out = [];
  for (const masterPage of masterPages(source)) {
    for (const [scope, key] of [['master', 'objects'], ['masterTop', 'topObjects']]) {
      const objects = Array.isArray(masterPage[key]) ? masterPage[key] : [];
      for (const object of objects) if (isPlainObject(object)) out.push({ object, scope, objects, masterPage });
    }
  }
  return out;
}

export function canvasMasterPage(source = currentProject()) {
  return activeScope() === 'slide' ? assignedMasterPage(currentSlide(source), source) : editingMasterPage(source);
}

export function objectByIdInScope(id, objects) {
  if (!id || !Array.isArray(objects)) return null;
  return objects.find((o) => isPlainObject(o) && o.id === id) || null;
}

function scopeObjects(objects) {
  if (Array.isArray(objects)) return objects;
  const slide = currentSlide();
  return slide && Array.isArray(slide.objects) ? slide.objects : [];
}

// The object's page position: its own plus those of its parent chain (at most 50 steps).
export function absolutePosition(object, objects) {
  const list = scopeObjects(objects);
  let x = finiteNumber(object && object.x) ?? 0;
  let y = finiteNumber(object && object.y) ?? 0;
  let node = object;
  const seen = new Set([object]);
  for (let step = 0; step < PARENT_CHAIN_LIMIT && node && node.parentId; step += 1) {
    const parent = objectByIdInScope(node.parentId, list);
    if (!parent || seen.has(parent)) break;
    seen.add(parent);
    x += finiteNumber(parent.x) ?? 0;
    y += finiteNumber(parent.y) ?? 0;
    node = parent;
  }
  return { x, y };
}

export function setAbsolutePosition(object, x, y, objects) {
  if (!isPlainObject(object)) return;
  const own = absolutePosition(object, objects);
  object.x = (finiteNumber(object.x) ?? 0) + (x - own.x);
  object.y = (finiteNumber(object.y) ?? 0) + (y - own.y);
}

export function isDescendantOf(object, ancestorId, objects) {
  const list = scopeObjects(objects);
  let node = object;
  const seen = new Set();
  for (let step = 0; step < PARENT_CHAIN_LIMIT && node && node.parentId; step += 1) {
    if (node.parentId === ancestorId) return true;
    if (seen.has(node)) return false;
    seen.add(node);
    node = objectByIdInScope(node.parentId, list);
  }
  return false;
}

export function normalizeParentLinks(objects) {
  if (!Array.isArray(objects)) return objects;
  for (const object of objects) if (isPlainObject(object)) object.parentId = '';
  return objects;
}
