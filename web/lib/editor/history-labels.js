// The label of an undo-history entry, inferred by comparing the previous snapshot with the new
// document: what was added, deleted or changed, in the order of the rules below.

const TRANSFORM_KEYS = Object.freeze(['x', 'y', 'width', 'height', 'rotation', 'opacity', 'parentId', 'groupId', 'z']);
// The fields of one changed object that name its entry, in order of precedence.
const FIELD_LABELS = Object.freeze([
  ['events', 'historyActionsObject'],
  ['states', 'historyStatesObject'],
  ['animation', 'historyAnimationObject'],
  ['style', 'historyAppearanceObject'],
  ['content', 'historyContentObject'],
]);

const list = (value) => (Array.isArray(value) ? value : []);

// Every object of the document by id: the main master's and each further master's two lists,
// then every slide.
export function objectsById(doc) {
  const found = new Map();
  const add = (objects) => {
    for (const object of list(objects)) {
      if (object && typeof object === 'object' && object.id !== undefined && !found.has(object.id)) found.set(object.id, object);
    }
  };
  const masters = [doc?.master, ...list(doc?.masterPages)];
  for (const master of masters) {
    if (!master || typeof master !== 'object') continue;
    add(master.objects);
    add(master.topObjects);
  }
  for (const slide of list(doc?.slides)) add(slide?.objects);
  return found;
}

function slideWithoutObjects(slide) {
  if (!slide || typeof slide !== 'object') return slide;
  const { objects, ...rest } = slide;
  return rest;
}

// The make-up of a document as labelling compares it: every object's JSON by id, each page's JSON
// without its objects, and the JSON of the document's other members.
export function documentShape(doc, json = JSON.stringify) {
  const objects = new Map();
  for (const [id, object] of objectsById(doc)) objects.set(id, json(object));
  const pages = list(doc?.slides).map((slide) => ({ list: 'slides', id: slide?.id, rest: json(slideWithoutObjects(slide)) }));
  const members = new Map();
  for (const key of Object.keys(doc && typeof doc === 'object' ? doc : {})) members.set(key, json(doc[key]));
  return { objects, pages, members };
}

// The label of the step from the document of shape `before` to that of `after`. objectOf(text)
// reads one object's JSON text back (only for the one object a label names).
export function labelFromShapes(before, after, { text, textf, objectOf = JSON.parse, json = JSON.stringify }) {
  if (!before || !after) return text('historyProjectEdit');
  const read = (value) => {
    try { return typeof value === 'string' ? objectOf(value) : null; } catch { return null; }
  };
  const nameOf = (object) => (typeof object?.name === 'string' && object.name.trim() ? object.name : text('object'));

  const added = [...after.objects.keys()].filter((id) => !before.objects.has(id));
  if (added.length === 1) return textf('historyAddedObject', { name: nameOf(read(after.objects.get(added[0]))) });
  if (added.length > 1) return textf('historyAddedObjects', { n: added.length });

  const removed = [...before.objects.keys()].filter((id) => !after.objects.has(id));
  if (removed.length === 1) return textf('historyDeletedObject', { name: nameOf(read(before.objects.get(removed[0]))) });
  if (removed.length > 1) return textf('historyDeletedObjects', { n: removed.length });

  const changed = [...after.objects.keys()].filter((id) => before.objects.get(id) !== after.objects.get(id));
  if (changed.length === 1) {
    const old = read(before.objects.get(changed[0]));
    const object = read(after.objects.get(changed[0]));
    const name = nameOf(object);
    if (old?.name !== object?.name) return textf('historyRenamedObject', { name });
    for (const [field, key] of FIELD_LABELS) {
      if (json(old?.[field]) !== json(object?.[field])) return textf(key, { name });
    }
    if (TRANSFORM_KEYS.some((key) => json(old?.[key]) !== json(object?.[key]))) return textf('historyTransformObject', { name });
    return textf('historyObjectSettings', { name });
  }
  if (changed.length > 1) return textf('historyEditedObjects', { n: changed.length });

  const slidesBefore = before.pages.filter((page) => page.list === 'slides');
  const slidesAfter = after.pages.filter((page) => page.list === 'slides');
  if (slidesBefore.length !== slidesAfter.length || slidesBefore.some((page, index) => page.id !== slidesAfter[index].id)) {
    return text('historyPageStructure');
  }
  if (slidesAfter.some((page, index) => page.rest !== slidesBefore[index].rest)) return text('historyPageEdit');

  const differs = (key) => before.members.get(key) !== after.members.get(key);
  if (differs('paragraphStyles') || differs('characterStyles')) return text('historyTextStyles');
  if (differs('stylePresets')) return text('historyStylePresets');
  if (differs('settings') || differs('editor') || differs('metadata')) return text('historyProjectSettings');
  return text('historyProjectEdit');
}

// previous: the previous document (or null when its snapshot could not be read); next: the new one.
// text(key) and textf(key, values) give catalogue texts; json(value) gives comparable JSON text.
export function inferHistoryLabel(previous, next, { text, textf, json = JSON.stringify }) {
  if (!previous || typeof previous !== 'object') return text('historyProjectEdit');
  return labelFromShapes(documentShape(previous, json), documentShape(next, json), { text, textf, json, objectOf: JSON.parse });
}
