// Duplicating the selected objects: copies stacked above everything and selected, offset by 18 px,
// or by the step the user set by moving the previous copies before duplicating them again.
import { roundTo } from '../../model/util.js';
import { state } from '../state.js';
import { cloneObjectsWithNewIds } from './clone.js';
import {
  activeObjects, commitAndRender, highestZ, num, positionIn, selectedIds, selectedObjects, setSelection,
} from './scope.js';

export const DUPLICATE_OFFSET = Object.freeze({ x: 18, y: 18 });

const sameOrder = (a, b) => a.length === b.length && a.every((value, index) => value === b[index]);

// The step of a repeated duplication: how far the first of the previous copies was moved since it
// was made, else the previous step; null when the selection is not exactly the previous copies.
function repeatDelta(objects) {
  const memory = state.duplicateRepeatState;
  if (!memory || !Array.isArray(memory.ids) || !sameOrder([...selectedIds()], memory.ids)) return null;
  const first = objects.find((object) => object.id === memory.ids[0]);
  const baseline = memory.baseline && memory.baseline[0];
  if (!first || !baseline) return null;
  const now = positionIn(objects)(first);
  const moved = { x: roundTo(now.x - baseline.x, 2), y: roundTo(now.y - baseline.y, 2) };
  if (Math.abs(moved.x) > 0.01 || Math.abs(moved.y) > 0.01) return moved;
  return { ...memory.delta };
}

function duplicate(delta) {
  const objects = activeObjects();
  const sources = selectedObjects(objects);
  if (!sources.length) return [];
  const copies = cloneObjectsWithNewIds(sources, delta, { scope: objects });
  // Above everything, in the stacking order of the objects they copy.
  const top = highestZ(objects);
  const byZ = copies.map((copy, index) => ({ copy, z: num(sources[index].z), index }))
    .sort((a, b) => (a.z - b.z) || (a.index - b.index));
  byZ.forEach((entry, rank) => { entry.copy.z = top + rank + 1; });
  objects.push(...copies);
  setSelection(copies.map((copy) => copy.id), copies[0].id);
  return copies;
}

export function duplicateSelectedObject() {
  const objects = activeObjects();
  const delta = repeatDelta(objects) || { ...DUPLICATE_OFFSET };
  const copies = duplicate(delta);
  if (!copies.length) return [];
  const position = positionIn(activeObjects());
  state.duplicateRepeatState = {
    ids: copies.map((copy) => copy.id),
    delta,
    baseline: copies.map((copy) => position(copy)),
  };
  commitAndRender();
  return copies;
}

export function duplicateSelectedInPlace() {
  const copies = duplicate({ x: 0, y: 0 });
  state.duplicateRepeatState = null;
  if (copies.length) commitAndRender();
  return copies;
}
