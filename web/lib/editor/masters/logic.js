// The document rules behind master pages, master overrides, layer order and page templates, as
// plain functions of the document (no editor state, no page), so they are tested on their own.
import { createSlide, normalizeObject } from '../../model/index.js';
import { assignedMasterPage, masterPages } from '../../model/scene.js';
import { deepCopy, finiteNumber, isPlainObject, makeId, nowIso } from '../../model/util.js';

export const PAGE_TEMPLATE_LIMIT = 200;
export const PAGE_TEMPLATE_STORAGE_KEY = 'veskaSlidesPageTemplates';

const num = (value, fallback = 0) => finiteNumber(value) ?? fallback;

// ----- master pages -----

// "A-Master" … "Z-Master", the first free one (case-insensitive); else "Master N+1".
export function nextMasterPageName(project) {
  const pages = masterPages(project);
  const used = new Set(pages.map((page) => String(page.name || '').trim().toLowerCase()));
  for (let code = 65; code <= 90; code += 1) {
    const name = `${String.fromCharCode(code)}-Master`;
    if (!used.has(name.toLowerCase())) return name;
  }
  return `Master ${pages.length + 1}`;
}

export function newMasterPage(name) {
  return { id: makeId('master-page'), name, objects: [], topObjects: [] };
}

// The object and, repeatedly, every object of the list whose parent is already in the subtree.
export function masterSubtree(list, rootId) {
  const objects = (Array.isArray(list) ? list : []).filter(isPlainObject);
  const ids = new Set(objects.some((object) => object.id === rootId) ? [rootId] : []);
  let grew = ids.size > 0;
  while (grew) {
    grew = false;
    for (const object of objects) {
      if (!ids.has(object.id) && object.parentId && ids.has(object.parentId)) {
        ids.add(object.id);
        grew = true;
      }
    }
  }
  return objects.filter((object) => ids.has(object.id));
}

// Removes a master page: its slides fall back to the default master and lose the override copies
// of its objects. The default master is never removed (answers false).
export function removeMasterPage(project, masterId) {
  if (!isPlainObject(project) || !masterId || project.master?.id === masterId) return false;
  const pages = Array.isArray(project.masterPages) ? project.masterPages : [];
  const index = pages.findIndex((page) => isPlainObject(page) && page.id === masterId);
  if (index < 0) return false;
  pages.splice(index, 1);
  const fallback = project.master?.id || '';
  for (const slide of Array.isArray(project.slides) ? project.slides : []) {
    if (!isPlainObject(slide)) continue;
    if (slide.masterPageId === masterId) slide.masterPageId = fallback;
    if (Array.isArray(slide.objects)) {
      slide.objects = slide.objects.filter((object) => !(isPlainObject(object) && object.masterOverrideMasterPageId === masterId));
    }
  }
  return true;
}

// The master object of the slide's assigned master with that id in that layer, or null.
export function masterObjectOnSlide(project, slide, objectId, scope) {
  const master = assignedMasterPage(slide, project);
  if (!master) return null;
  const list = scope === 'masterTop' ? master.topObjects : master.objects;
  const object = (Array.isArray(list) ? list : []).find((o) => isPlainObject(o) && o.id === objectId);
  return object ? { master, list, object } : null;
}

export function existingOverride(slide, masterId, objectId) {
  return (Array.isArray(slide?.objects) ? slide.objects : [])
    .find((o) => isPlainObject(o) && o.masterOverrideMasterPageId === masterId && o.masterOverrideOf === objectId) || null;
}

// Copies the master object's subtree onto the slide (clone: the editor's copy-with-new-ids, which
// keeps parent links inside the copied set). Answers { root, created } or null.
export function overrideMasterObject(project, slide, objectId, scope, clone) {
  const found = masterObjectOnSlide(project, slide, objectId, scope);
  if (!found) return null;
  const present = existingOverride(slide, found.master.id, objectId);
  if (present) return { root: present, created: false };
  const sources = masterSubtree(found.list, objectId);
  const copies = clone(sources, found.list);
  copies.forEach((copy, index) => {
    copy.masterOverrideOf = sources[index].id;
    copy.masterOverrideRootId = objectId;
    copy.masterOverrideMasterPageId = found.master.id;
    copy.masterOverrideScope = scope === 'masterTop' ? 'masterTop' : 'master';
  });
  if (!Array.isArray(slide.objects)) slide.objects = [];
  slide.objects.push(...copies);
  const root = copies[sources.findIndex((source) => source.id === objectId)] || copies[0];
  return { root, created: true };
}

// Removes every copy of the slide that shares the object's master page and root; answers the count.
export function releaseOverride(slide, object) {
  if (!isPlainObject(slide) || !Array.isArray(slide.objects) || !isPlainObject(object) || !object.masterOverrideOf) return 0;
  const masterId = object.masterOverrideMasterPageId;
  const rootId = object.masterOverrideRootId || object.masterOverrideOf;
  const before = slide.objects.length;
  slide.objects = slide.objects.filter((o) => !(isPlainObject(o) && o.masterOverrideMasterPageId === masterId
    && (o.masterOverrideRootId || o.masterOverrideOf) === rootId));
  return before - slide.objects.length;
}

// ----- layer order -----

// Moves the dragged ids next to the target: "before" puts them just above it (rows list the highest
// first), "after" just below. Every object then gets z 1..n and no parent. Answers false when the
// target is itself dragged or missing.
export function reorderByDrop(objects, draggedIds, targetId, mode) {
  const list = (Array.isArray(objects) ? objects : []).filter(isPlainObject);
  const dragged = new Set(draggedIds);
  if (dragged.has(targetId) || !list.some((o) => o.id === targetId)) return false;
  const byZ = (a, b) => num(a.z) - num(b.z);
  const moving = list.filter((o) => dragged.has(o.id)).sort(byZ);
  if (!moving.length) return false;
  const rest = list.filter((o) => !dragged.has(o.id)).sort(byZ);
  const at = rest.findIndex((o) => o.id === targetId);
  rest.splice(mode === 'before' ? at + 1 : at, 0, ...moving);
  rest.forEach((object, index) => {
    object.z = index + 1;
    object.parentId = '';
  });
  return true;
}

// ----- page templates -----

export function normalizePageTemplate(raw, { defaultName = 'Slide templates', project } = {}) {
  const r = isPlainObject(raw) ? raw : {};
  const slide = isPlainObject(r.slide) ? deepCopy(r.slide) : createSlide(1);
  if (!slide.id) slide.id = makeId('slide');
  slide.objects = (Array.isArray(slide.objects) ? slide.objects : [])
    .filter(isPlainObject).map((object, index) => normalizeObject(object, index + 1, project));
  const name = typeof r.name === 'string' && r.name.trim() ? r.name.trim() : defaultName;
  return {
    id: typeof r.id === 'string' && r.id ? r.id : makeId('page-template'),
    name,
    width: Math.max(1, num(r.width, 1280)),
    height: Math.max(1, num(r.height, 720)),
    savedAt: typeof r.savedAt === 'string' && r.savedAt ? r.savedAt : nowIso(),
    slide,
  };
}

// The library with the template in front, cut to the limit.
export function addTemplateToLibrary(library, template) {
  return [template, ...(Array.isArray(library) ? library : [])].slice(0, PAGE_TEMPLATE_LIMIT);
}

const SCALED_STYLE_LENGTHS = ['fontSize', 'borderWidth', 'lineWidth', 'radius', 'radiusTL', 'radiusTR', 'radiusBR', 'radiusBL', 'maskRadius'];

// A new slide from a template at the given page size (clone: copy with new ids, no offset).
export function buildSlideFromPageTemplate(template, width, height, index, clone) {
  const source = isPlainObject(template?.slide) ? template.slide : {};
  const slide = createSlide(index);
  slide.name = (typeof source.name === 'string' && source.name) || template?.name || slide.name;
  if (isPlainObject(source.background)) slide.background = deepCopy(source.background);
  if (isPlainObject(source.transition)) slide.transition = deepCopy(source.transition);
  slide.autoAdvance = num(source.autoAdvance, 0);
  const sx = num(width, 1280) / Math.max(1, num(template?.width, 1280));
  const sy = num(height, 720) / Math.max(1, num(template?.height, 720));
  const sm = Math.min(sx, sy);
  const objects = Array.isArray(source.objects) ? source.objects.filter(isPlainObject) : [];
  slide.objects = clone(objects, objects).map((object) => {
    object.x = num(object.x) * sx;
    object.width = num(object.width) * sx;
    object.y = num(object.y) * sy;
    object.height = num(object.height) * sy;
    if (isPlainObject(object.style)) {
      for (const key of SCALED_STYLE_LENGTHS) {
        const value = finiteNumber(object.style[key]);
        if (value !== undefined) object.style[key] = Math.max(0, value * sm);
      }
    }
    return object;
  });
  return slide;
}
