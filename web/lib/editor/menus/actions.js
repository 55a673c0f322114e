// The object context menu's and quick toolbar's actions, carried out by the operations of their
// sections. A section may take an action first through the provider hook `objectMenu:action`
// (action, object) answering true.
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { execute } from '../commands.js';
import { commitHistory } from '../history.js';
import { enterIsolationForObject, selectedObjects } from '../interaction/selection.js';
import { beginImageCropEdit } from '../interaction/crop.js';
import { deleteSelectedObject, selectSameType } from '../objects/delete.js';
import { duplicateSelectedInPlace, duplicateSelectedObject } from '../objects/duplicate.js';
import { beginShapeTextEdit } from '../objects/labels.js';
import { objectServices } from '../objects/services.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { t } from '../i18n.js';

const LAYER = { front: 'front', forward: 'forward', backward: 'backward', back: 'back' };
const BOOLEAN = { pathBooleanUnion: 'union', pathBooleanSubtract: 'subtract', pathBooleanIntersect: 'intersect', pathBooleanExclude: 'exclude' };

export function toggleSelectionFlag(flag, objects = selectedObjects()) {
  if (!objects.length) return false;
  if (flag === 'locked') {
    const all = objects.every((o) => o.locked === true);
    for (const o of objects) o.locked = !all;
  } else {
    const allHidden = objects.every((o) => o.visible === false);
    for (const o of objects) o.visible = allHidden;
  }
  commitHistory('');
  renderAll();
  notifyRibbonState();
  return true;
}

async function rename(object) {
  const label = t('rename');
  const value = await objectServices.openTextInputDialog({ title: label === 'rename' ? 'Rename' : label, value: object.name || '', label: t('name') });
  if (typeof value !== 'string') return false;
  const name = value.trim();
  if (!name || name === object.name) return false;
  object.name = name.slice(0, 200);
  commitHistory('');
  renderAll();
  return true;
}

// Runs one action of the object menu on the current selection; `object` is the object it was
// opened on. `more` is handled by the caller (it opens the menu).
export async function handleObjectContextAction(action, object, extra = {}) {
  const taken = canvasHookValue('objectMenu:action', action, object);
  if (taken === true) return true;
  switch (action) {
    case 'cut': case 'copy': case 'paste': case 'pasteInPlace':
      runCanvasHooks('objectMenu:clipboard', action);
      return true;
    case 'duplicate': duplicateSelectedObject(); return true;
    case 'duplicateInPlace': duplicateSelectedInPlace(); return true;
    case 'rename': return object ? rename(object) : false;
    case 'selectSameType': selectSameType(); return true;
    case 'selectBehind': extra.showStacked?.(); return true;
    case 'isolate': return enterIsolationForObject(object);
    case 'copyStyle': return execute('copy-style');
    case 'pasteStyle': return execute('paste-style');
    case 'replaceMedia': return execute('media-replace-selected');
    case 'cropImage': if (object) beginImageCropEdit(object.id); return true;
    case 'imageAdjustments': runCanvasHooks('imageAdjustments:open', object); return true;
    case 'editShapeText': case 'editText':
      if (object?.type === 'shape') beginShapeTextEdit(object.id);
      else if (object) runCanvasHooks('text:beginEdit', object.id);
      return true;
    case 'editPathNodes': case 'editPath': if (object) runCanvasHooks('path:beginEdit', object.id); return true;
    case 'editChart': if (object) runCanvasHooks('chart:openEditor', object); return true;
    case 'deleteTable': case 'delete': deleteSelectedObject(); return true;
    case 'flipHorizontal': return execute('flip', { axis: 'x' });
    case 'flipVertical': return execute('flip', { axis: 'y' });
    case 'group': return execute('group');
    case 'ungroup': return execute('ungroup');
    case 'lock': return toggleSelectionFlag('locked');
    case 'visibility': return toggleSelectionFlag('visible');
    case 'resetTransform': case 'releaseMasterOverride': case 'convertTextToCurves':
      runCanvasHooks(`objectMenu:${action}`, object);
      return true;
    default:
      if (LAYER[action]) return execute('layer', { action: LAYER[action] });
      if (BOOLEAN[action]) {
        runCanvasHooks('path:boolean', BOOLEAN[action]);
        return true;
      }
      return false;
  }
}
