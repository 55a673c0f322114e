// Deleting the selected objects, and repairing everything that pointed to them: linked text stories,
// text on paths, children, connector ends and the page's animation steps.
import { absolutePosition, isDescendantOf } from '../../model/scene.js';
import { normalizeSlideAnimationSequence } from '../../model/animation.js';
import { richTextPlainText } from '../../richtext/sanitize.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import {
  activeObjects, clearSelection, commitAndRender, currentCanvasSlide, objectById, record, selectedObjects, setSelection,
} from './scope.js';

const STORY_LIMIT = 200;

// The deleted frame leaves its story: a root hands its story to the next frame, any other frame
// joins its neighbours to each other.
function unlinkTextFrame(frame, objects) {
  const content = record(frame.content);
  const previous = objectById(content.prevFrameId, objects);
  const next = objectById(content.nextFrameId, objects);
  const isRoot = !previous || content.storyRootId === frame.id;
  if (isRoot) {
    if (!next) return;
    const html = typeof content.html === 'string' ? content.html : '';
    next.content.html = html;
    next.content.text = richTextPlainText(html);
    next.content.prevFrameId = '';
    next.content.storyRootId = next.id;
    delete next.content.linkedBackupHtml;
    let later = objectById(next.content.nextFrameId, objects);
    for (let step = 0; later && step < STORY_LIMIT; step += 1) {
      later.content.storyRootId = next.id;
      later = objectById(record(later.content).nextFrameId, objects);
    }
    return;
  }
  previous.content.nextFrameId = next ? next.id : '';
  if (next) next.content.prevFrameId = previous.id;
}

// Removes the given objects from a scope list after repairing the references to them.
export function removeObjectsWithRepair(targets, objects = activeObjects(), slide = state.activeScope === 'slide' ? currentCanvasSlide() : null) {
  const doomed = new Set(targets.map((object) => object.id));
  if (!doomed.size) return 0;
  for (const object of targets) {
    if (object.type === 'text' && record(object.content)) unlinkTextFrame(object, objects);
    // A later frame of the same story must not point back to this one.
    for (const other of objects) {
      const c = record(other && other.content);
      if (c.prevFrameId === object.id) c.prevFrameId = '';
      if (c.nextFrameId === object.id) c.nextFrameId = '';
    }
  }
  for (const object of objects) {
    if (!object || doomed.has(object.id)) continue;
    const content = record(object.content);
    if (content.textPathTargetId && doomed.has(content.textPathTargetId)) content.textPathTargetId = '';
    if (object.parentId && [...doomed].some((id) => isDescendantOf(object, id, objects))) {
      const position = absolutePosition(object, objects);
      object.parentId = '';
      object.x = position.x;
      object.y = position.y;
    }
    if (object.type === 'connector') {
      if (doomed.has(content.fromId)) { content.fromId = ''; content.fromAnchor = null; }
      if (doomed.has(content.toId)) { content.toId = ''; content.toAnchor = null; }
    }
  }
  for (let i = objects.length - 1; i >= 0; i -= 1) if (objects[i] && doomed.has(objects[i].id)) objects.splice(i, 1);
  if (slide) slide.animationSequence = normalizeSlideAnimationSequence(slide.animationSequence, objects);
  return doomed.size;
}

// Only unlocked selected objects are deleted; with none, nothing happens.
export function deleteSelectedObject() {
  const objects = activeObjects();
  const targets = selectedObjects(objects).filter((object) => !object.locked);
  if (!targets.length) return false;
  removeObjectsWithRepair(targets, objects);
  clearSelection();
  commitAndRender();
  return true;
}

// The primary selected object and every object of its type in the scope.
function sameType() {
  const objects = activeObjects();
  const primary = objectById(state.selectedObjectId, objects) || selectedObjects(objects)[0];
  if (!primary) return null;
  return { primary, ids: objects.filter((object) => object && object.type === primary.type).map((object) => object.id) };
}

// Select Same Type would add an object to the selection.
export function canSelectSameType() {
  const found = sameType();
  const selected = new Set(selectedObjects().map((object) => object.id));
  return Boolean(found && found.ids.some((id) => !selected.has(id)));
}

export function selectSameType() {
  const found = sameType();
  if (!found) return false;
  const { primary, ids } = found;
  setSelection(ids, primary.id);
  renderAll();
  return true;
}
