// The document's object types and the stacking helpers shared by the editor and the player.
import { num } from './numbers.js';

export const OBJECT_TYPES = Object.freeze([
  'text', 'formula', 'chart', 'image', 'shape', 'path', 'line', 'flowchart', 'connector', 'table', 'video', 'audio', 'web', 'comment',
]);
export const OBJECT_TYPE_SET = new Set(OBJECT_TYPES);

export function isPresentationObjectType(type) {
  return OBJECT_TYPE_SET.has(String(type));
}

export function objectStackZ(object, zBase = 0) {
  return num(zBase, 0) + num(object && object.z, 0);
}

export function rootObjects(list) {
  const items = (Array.isArray(list) ? list : []).filter(Boolean);
  const ids = new Set(items.map((o) => o.id));
  return items.filter((o) => !o.parentId || !ids.has(o.parentId));
}
