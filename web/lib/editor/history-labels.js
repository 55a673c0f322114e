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

// previous: the previous document (or null when its snapshot could not be read); next: the new one.
// text(key) and textf(key, values) give catalogue texts; json(value) gives comparable JSON text.
export function inferHistoryLabel(previous, next, { text, textf, json = JSON.stringify }) {
  if (!previous || typeof previous !== 'object') return text('historyProjectEdit');
  const before = objectsById(previous);
  const after = objectsById(next);
  const nameOf = (object) => (typeof object?.name === 'string' && object.name.trim() ? object.name : text('object'));

  const added = [...after.keys()].filter((id) => !before.has(id));
  if (added.length === 1) return textf('historyAddedObject', { name: nameOf(after.get(added[0])) });
  if (added.length > 1) return textf('historyAddedObjects', { n: added.length });

  const removed = [...before.keys()].filter((id) => !after.has(id));
  if (removed.length === 1) return textf('historyDeletedObject', { name: nameOf(before.get(removed[0])) });
  if (removed.length > 1) return textf('historyDeletedObjects', { n: removed.length });

  const changed = [...after.keys()].filter((id) => json(before.get(id)) !== json(after.get(id)));
  if (changed.length === 1) {
    const old = before.get(changed[0]);
    const object = after.get(changed[0]);
    const name = nameOf(object);
    if (old?.name !== object?.name) return textf('historyRenamedObject', { name });
    for (const [field, key] of FIELD_LABELS) {
      if (json(old?.[field]) !== json(object?.[field])) return textf(key, { name });
    }
    if (TRANSFORM_KEYS.some((key) => json(old?.[key]) !== json(object?.[key]))) return textf('historyTransformObject', { name });
    return textf('historyObjectSettings', { name });
  }
  if (changed.length > 1) return textf('historyEditedObjects', { n: changed.length });

  const slidesBefore = list(previous.slides);
  const slidesAfter = list(next?.slides);
  if (slidesBefore.length !== slidesAfter.length
    || slidesBefore.some((slide, index) => slide?.id !== slidesAfter[index]?.id)) {
    return text('historyPageStructure');
  }
  if (slidesAfter.some((slide, index) => json(slideWithoutObjects(slidesBefore[index])) !== json(slideWithoutObjects(slide)))) {
    return text('historyPageEdit');
  }

  const differs = (key) => json(previous[key]) !== json(next?.[key]);
  if (differs('paragraphStyles') || differs('characterStyles')) return text('historyTextStyles');
  if (differs('stylePresets')) return text('historyStylePresets');
  if (differs('settings') || differs('editor') || differs('metadata')) return text('historyProjectSettings');
  return text('historyProjectEdit');
}
