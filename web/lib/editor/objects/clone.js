// Copies of objects with new identities: every reference among the copied objects (parents, groups,
// text-frame links, paths under text, connector ends) points to the copies; references to objects
// that were not copied are dropped.
import { normalizeConnectorAnchor } from '../../graphics/connectors.js';
import { absolutePosition } from '../../model/scene.js';
import { deepCopy, isPlainObject, makeId } from '../../model/util.js';
import { activeObjects, num, record } from './scope.js';

export const ID_MAP_PROPERTY = '__veskaIdMap';

// The old-to-new id map (a Map) that rides along with a clone result, or an empty Map.
export const cloneIdMap = (copies) => (copies && copies[ID_MAP_PROPERTY] instanceof Map ? copies[ID_MAP_PROPERTY] : new Map());

function offsetOf(offset) {
  if (isPlainObject(offset)) return { x: num(offset.x), y: num(offset.y) };
  const n = num(offset);
  return { x: n, y: n };
}

const TEXT_LINKS = ['prevFrameId', 'nextFrameId', 'textPathTargetId'];

// objects: the objects to copy, in order; offset: a number for both axes, or {x, y}; scope: the list
// the objects live in (for the absolute position of a copy whose parent stays behind).
export function cloneObjectsWithNewIds(objects, offset = 0, { scope = activeObjects() } = {}) {
  const sources = (Array.isArray(objects) ? objects : []).filter(isPlainObject);
  const ids = new Map(sources.map((object) => [object.id, makeId('object')]));
  const groups = new Map();
  const shift = offsetOf(offset);
  const lookup = scope && scope.length ? scope : sources;
  const mapped = (id) => (id && ids.has(id) ? ids.get(id) : '');

  const copies = sources.map((source) => {
    const copy = deepCopy(source);
    if (copy.parentId && !ids.has(copy.parentId)) {
      const position = absolutePosition(source, lookup);
      copy.parentId = '';
      copy.x = position.x;
      copy.y = position.y;
    }
    copy.id = ids.get(source.id);
    delete copy.states;
    delete copy.events;
    if (copy.groupId) {
      if (!groups.has(copy.groupId)) groups.set(copy.groupId, makeId('group'));
      copy.groupId = groups.get(copy.groupId);
    }
    if (!copy.parentId) {
      copy.x = num(copy.x) + shift.x;
      copy.y = num(copy.y) + shift.y;
    } else {
      copy.parentId = mapped(copy.parentId);
    }
    const content = record(copy.content);
    if (copy.type === 'text' && isPlainObject(copy.content)) {
      for (const key of TEXT_LINKS) if (key in content) content[key] = mapped(content[key]);
      content.storyRootId = mapped(content.storyRootId) || copy.id;
      if (!content.prevFrameId) content.storyRootId = copy.id;
      if (content.storyRootId === copy.id) delete content.linkedBackupHtml;
    }
    if (copy.type === 'connector' && isPlainObject(copy.content)) {
      content.fromId = mapped(content.fromId);
      content.toId = mapped(content.toId);
      content.fromAnchor = content.fromId ? normalizeConnectorAnchor(content.fromAnchor) : null;
      content.toAnchor = content.toId ? normalizeConnectorAnchor(content.toAnchor) : null;
    }
    return copy;
  });
  Object.defineProperty(copies, ID_MAP_PROPERTY, { value: ids, enumerable: false });
  return copies;
}
