// Stacking order of the active scope: forward, backward, to the front or back, and renumbering.
import { applyZ, arrangeZ, zValue } from '../../graphics/arrange.js';
import { sortedByZ } from '../canvas/thumbnails.js';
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

// Which way the chosen objects can move in the stacking order drawn on the canvas: `back` (and
// backward) while some other object lies below the topmost chosen one, `front` (and forward) while
// some other object lies above the backmost chosen one.
export function stackingMoves(objects, chosen) {
  const ids = new Set((Array.isArray(chosen) ? chosen : []).map((object) => object?.id));
  const positions = sortedByZ(objects).map((object) => ids.has(object?.id));
  const first = positions.indexOf(true);
  const last = positions.lastIndexOf(true);
  return {
    back: first >= 0 && positions.slice(0, last).includes(false),
    front: first >= 0 && positions.slice(first + 1).includes(false),
  };
}

const TOWARDS = Object.freeze({ front: 'front', forward: 'front', back: 'back', backward: 'back' });

// A move that would leave the order as it is changes nothing and records no undo step.
function arrange(command) {
  const objects = activeObjects();
  const movable = selectedObjects(objects).filter((object) => !object.locked);
  if (!stackingMoves(objects, movable)[TOWARDS[command]]) return false;
  const ids = movable.map((object) => object.id);
  arrangeZ(objects, ids, command);
  enforceTextPathLayerOrder(objects);
  commitAndRender();
  return true;
}

// direction 1: one step forward; -1: one step backward.
export const moveLayer = (direction) => arrange(Number(direction) > 0 ? 'forward' : 'backward');
export const moveLayerExtreme = (front) => arrange(front ? 'front' : 'back');
