// Stacking order of the active scope: forward, backward, to the front or back, and renumbering.
import { applyZ, arrangeZ, zValue } from '../../graphics/arrange.js';
import { enforceTextPathLayerOrder } from '../linked/text-path-order.js';
import { activeObjects, commitAndRender, selectedObjects } from '../objects/scope.js';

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
// to just below the text (when both share a parent) after every layer move.
export const enforceTextPathStacking = (objects = activeObjects()) => enforceTextPathLayerOrder(objects);

function arrange(command) {
  const objects = activeObjects();
  const ids = selectedObjects(objects).filter((object) => !object.locked).map((object) => object.id);
  if (!ids.length) return false;
  arrangeZ(objects, ids, command);
  enforceTextPathLayerOrder(objects);
  commitAndRender();
  return true;
}

// direction 1: one step forward; -1: one step backward.
export const moveLayer = (direction) => arrange(Number(direction) > 0 ? 'forward' : 'backward');
export const moveLayerExtreme = (front) => arrange(front ? 'front' : 'back');
