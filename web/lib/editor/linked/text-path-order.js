// A text frame on a path and its path stay together: one group, and the path stacked directly below
// the frame. Plain list operations (no page, no editor state), shared by putting a frame on a path,
// the canvas render and every layer move.
import { applyZ, zValue } from '../../graphics/arrange.js';
import { isPlainObject, makeId } from '../../model/util.js';

const record = (value) => (isPlainObject(value) ? value : {});
const parentOf = (object) => record(object).parentId || '';

const byZ = (objects) => objects
  .map((object, index) => ({ object, index }))
  .sort((a, b) => (zValue(a.object) - zValue(b.object)) || (a.index - b.index))
  .map((entry) => entry.object);

// Moves the target directly below the text when both share a parent and the target is not below the
// text yet; the siblings are then numbered 1, 2, … in their order. Answers whether anything moved.
export function ensureTextPathLayerOrder(text, target, objects) {
  if (!isPlainObject(text) || !isPlainObject(target) || text === target || !Array.isArray(objects)) return false;
  if (parentOf(text) !== parentOf(target)) return false;
  const siblings = byZ(objects.filter((object) => isPlainObject(object) && parentOf(object) === parentOf(text)));
  const textIndex = siblings.indexOf(text);
  const targetIndex = siblings.indexOf(target);
  if (textIndex < 0 || targetIndex < 0 || targetIndex < textIndex) return false;
  siblings.splice(targetIndex, 1);
  siblings.splice(siblings.indexOf(text), 0, target);
  siblings.forEach((object, index) => applyZ(object, index + 1));
  return true;
}

// Every frame on a path of the list keeps its path below it (after any layer move).
export function enforceTextPathLayerOrder(objects) {
  if (!Array.isArray(objects)) return objects;
  const frames = byZ(objects.filter((object) => isPlainObject(object) && object.type === 'text' && record(object.content).textPathTargetId));
  for (const text of frames) {
    const targetId = record(text.content).textPathTargetId;
    const target = objects.find((object) => isPlainObject(object) && object.id === targetId);
    if (target) ensureTextPathLayerOrder(text, target, objects);
  }
  return objects;
}

// The frame joins its path's group: the target's group, else the frame's, else a new one.
export function ensureTextPathGroup(text, target) {
  if (!isPlainObject(text) || !isPlainObject(target)) return '';
  const groupId = target.groupId || text.groupId || makeId('group');
  target.groupId = groupId;
  text.groupId = groupId;
  return groupId;
}
