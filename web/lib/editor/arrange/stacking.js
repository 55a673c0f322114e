// Stacking order of the active scope: forward, backward, to the front or back, and renumbering.
import { applyZ, arrangeZ, zValue } from '../../graphics/arrange.js';
import { activeObjects, commitAndRender, record, selectedObjects } from '../objects/scope.js';

const byZ = (objects) => objects.filter(Boolean)
  .map((object, index) => ({ object, index }))
  .sort((a, b) => (zValue(a.object) - zValue(b.object)) || (a.index - b.index))
  .map((entry) => entry.object);

const renumber = (order) => order.forEach((object, index) => applyZ(object, index + 1));

// Renumbers z 1, 2, 3, … in the current stacking order without moving anything.
export function normalizeZ(objects = activeObjects()) {
  renumber(byZ(objects));
  return objects;
}

// A text frame on a path keeps its path directly below it: a path stacked above its text is moved
// to just below the text (when both share a parent), and the list is renumbered.
export function enforceTextPathStacking(objects = activeObjects()) {
  let order = byZ(objects);
  for (const text of order.slice()) {
    const targetId = record(text.content).textPathTargetId;
    if (text.type !== 'text' || !targetId) continue;
    const target = order.find((object) => object.id === targetId);
    if (!target || (target.parentId || '') !== (text.parentId || '')) continue;
    if (order.indexOf(target) < order.indexOf(text)) continue;
    order = order.filter((object) => object !== target);
    order.splice(order.indexOf(text), 0, target);
  }
  renumber(order);
  return objects;
}

function arrange(command) {
  const objects = activeObjects();
  const ids = selectedObjects(objects).filter((object) => !object.locked).map((object) => object.id);
  if (!ids.length) return false;
  arrangeZ(objects, ids, command);
  enforceTextPathStacking(objects);
  commitAndRender();
  return true;
}

// direction 1: one step forward; -1: one step backward.
export const moveLayer = (direction) => arrange(Number(direction) > 0 ? 'forward' : 'backward');
export const moveLayerExtreme = (front) => arrange(front ? 'front' : 'back');
