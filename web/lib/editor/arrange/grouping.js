// Grouping: the selected objects share one new group id; ungrouping clears it from them.
import { makeId } from '../../model/util.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import { activeObjects, commitAndRender, selectedObjects } from '../objects/scope.js';
import { txt } from '../objects/texts.js';

export function groupSelected() {
  const selected = selectedObjects().filter((object) => !object.locked);
  if (selected.length < 2) return false;
  const groupId = makeId('group');
  for (const object of selected) object.groupId = groupId;
  commitAndRender();
  showToast(txt('groupedObjects'));
  return groupId;
}

export function ungroupSelected() {
  const objects = activeObjects();
  const selected = selectedObjects(objects).filter((object) => !object.locked);
  if (!selected.some((object) => object.groupId)) return false;
  for (const object of selected) object.groupId = '';
  const isolation = state.isolationContext;
  if (isolation && isolation.kind === 'group' && !objects.some((object) => object && object.groupId === isolation.id)) {
    state.isolationContext = null;
  }
  commitAndRender();
  showToast(txt('ungroupedObjects'));
  return true;
}
