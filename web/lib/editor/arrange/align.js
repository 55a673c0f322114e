// Alignment, distribution and size matching of the selected objects, by their visual bounds (the
// axis-aligned box of each rotated object at its page position).
import { rect } from '../../graphics/bounds.js';
import { state } from '../state.js';
import { activeObjects, commitAndRender, objectById, pageSize, selectedObjects } from '../objects/scope.js';
import { MIN_OBJECT_SIZE, moveObjectBy, objectVisualBounds, visualSelectionBounds } from './bounds.js';

export const ALIGN_MODES = Object.freeze(['left', 'center', 'right', 'top', 'middle', 'bottom']);

// The offset that brings a box's edge or centre onto the target's.
function alignOffset(mode, box, target) {
  switch (mode) {
    case 'left': return [target.left - box.left, 0];
    case 'center': return [target.cx - box.cx, 0];
    case 'right': return [target.right - box.right, 0];
    case 'top': return [0, target.top - box.top];
    case 'middle': return [0, target.cy - box.cy];
    default: return [0, target.bottom - box.bottom];
  }
}

// To the page with one selected object, else to the union of the selection (locked ones included);
// only unlocked objects move.
export function alignSelected(mode) {
  if (!ALIGN_MODES.includes(mode)) return false;
  const objects = activeObjects();
  const selected = selectedObjects(objects);
  const movable = selected.filter((object) => !object.locked);
  if (!movable.length) return false;
  const page = pageSize();
  const target = selected.length === 1 ? rect(0, 0, page.width, page.height) : visualSelectionBounds(selected, objects);
  const boxes = movable.map((object) => objectVisualBounds(object, objects));
  movable.forEach((object, index) => {
    const [dx, dy] = alignOffset(mode, boxes[index], target);
    moveObjectBy(object, dx, dy);
  });
  commitAndRender();
  return true;
}

// Three or more unlocked objects: the outer two stay, the inner ones get equal gaps between them.
export function distributeSelected(axis) {
  const objects = activeObjects();
  const movable = selectedObjects(objects).filter((object) => !object.locked);
  if (movable.length < 3) return false;
  const vertical = axis === 'vertical';
  const start = vertical ? 'top' : 'left';
  const end = vertical ? 'bottom' : 'right';
  const size = vertical ? 'height' : 'width';
  const entries = movable.map((object) => ({ object, box: objectVisualBounds(object, objects) }))
    .sort((a, b) => a.box[start] - b.box[start]);
  const first = entries[0].box;
  const last = entries[entries.length - 1].box;
  const total = entries.reduce((sum, entry) => sum + entry.box[size], 0);
  const gap = (last[end] - first[start] - total) / (entries.length - 1);
  let position = first[end] + gap;
  for (const { object, box } of entries.slice(1, -1)) {
    const delta = position - box[start];
    moveObjectBy(object, vertical ? 0 : delta, vertical ? delta : 0);
    position += box[size] + gap;
  }
  commitAndRender();
  return true;
}

// Two or more unlocked objects take the width, height or both of the reference (the primary when
// unlocked, else the first), never below 10 px.
export function matchSelectedSize(mode) {
  const objects = activeObjects();
  const movable = selectedObjects(objects).filter((object) => !object.locked);
  if (movable.length < 2) return false;
  const primary = objectById(state.selectedObjectId, objects);
  const reference = primary && movable.includes(primary) ? primary : movable[0];
  for (const object of movable) {
    if (object === reference) continue;
    if (mode === 'width' || mode === 'size') object.width = Math.max(MIN_OBJECT_SIZE, Number(reference.width) || 0);
    if (mode === 'height' || mode === 'size') object.height = Math.max(MIN_OBJECT_SIZE, Number(reference.height) || 0);
  }
  commitAndRender();
  return true;
}
