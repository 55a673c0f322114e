// The menu state record: which Edit, Arrange, Image and Slide menu entries of a native menu bar
// apply now. It is handed to the host's `updateMenuState` (where the host offers one) on the
// next frame after a history, focus or selection change; the hosts of this build accept it and
// keep no menu bar of their own.
import { canBooleanPathSelection } from '../paths/geometry.js';
import { objectClipboard } from '../clipboard/objects.js';
import { activeObjects, num, selectedObjects } from '../objects/scope.js';
import { bridge, editorGlobal } from '../host.js';
import { stackingMoves } from '../arrange/stacking.js';
import { state } from '../state.js';

const EDITABLE = 'input, textarea, select, [contenteditable=""], [contenteditable="true"], [contenteditable="plaintext-only"]';

function focusedEditable(doc) {
  const active = doc?.activeElement;
  return active && typeof active.matches === 'function' && active.matches(EDITABLE) ? active : null;
}

function editableHasSelection(target, doc) {
  if (!target) return false;
  if (typeof target.selectionStart === 'number' && typeof target.selectionEnd === 'number') {
    return target.selectionEnd > target.selectionStart;
  }
  const selection = doc?.getSelection?.();
  return Boolean(selection && !selection.isCollapsed && target.contains?.(selection.anchorNode));
}

// Where the selection can move in the stacking order: only a selection without locked objects moves.
export function arrangeMoves(objects = activeObjects(), selected = selectedObjects(objects)) {
  const allUnlocked = selected.length > 0 && selected.every((object) => !object.locked);
  return allUnlocked ? stackingMoves(objects, selected) : { back: false, front: false };
}

export function menuStateRecord({ doc = editorGlobal().document } = {}) {
  const objects = activeObjects().filter((object) => object && typeof object === 'object');
  const selected = selectedObjects(objects);
  const unlocked = selected.filter((object) => !object.locked);
  const allUnlocked = selected.length > 0 && unlocked.length === selected.length;
  const editable = focusedEditable(doc);
  const textSelected = editableHasSelection(editable, doc);
  const moves = arrangeMoves(objects, selected);
  const image = unlocked.length === 1 && selected.length === 1 && unlocked[0].type === 'image' ? unlocked[0] : null;
  const effect = (key) => Boolean(image && num(image.style?.[key]) > 0);
  return {
    editUndo: state.historyIndex > 0,
    editRedo: state.historyIndex >= 0 && state.historyIndex < state.history.length - 1,
    editCut: allUnlocked || textSelected,
    editCopy: selected.length > 0 || textSelected,
    editPaste: objectClipboard().length > 0 || Boolean(editable),
    editSelectAll: Boolean(editable) || objects.some((object) => !object.locked && object.visible !== false),
    arrangeBack: moves.back,
    arrangeBackward: moves.back,
    arrangeForward: moves.front,
    arrangeFront: moves.front,
    align: selected.length >= 1 && unlocked.length >= 1,
    distribute: unlocked.length >= 3,
    group: selected.length >= 2 && allUnlocked,
    ungroup: allUnlocked && selected.some((object) => Boolean(object.groupId)),
    transform: unlocked.length === 1,
    boolean: canBooleanPathSelection(selected),
    image: Boolean(image),
    imageAdjustmentsCopied: Boolean(state.imageAdjustmentClipboard),
    imageMulti: unlocked.length > 0 && unlocked.every((object) => object.type === 'image'),
    imageGrayscale: effect('imageGrayscale'),
    imageSepia: effect('imageSepia'),
    imageInvert: effect('imageInvert'),
    imageThreshold: effect('imageThreshold'),
    pageDelete: (state.project?.slides?.length || 0) > 1,
  };
}

let pending = false;
// The text of the record the host has last been handed: the same record is not sent again.
let sent = '';

// One computation at most per frame, only when the host takes the record and a document exists;
// the host is called only when the record differs from the one it has.
export function scheduleNativeMenuStateSync() {
  const host = bridge();
  if (pending || typeof host?.updateMenuState !== 'function' || !state.project) return false;
  pending = true;
  const global = editorGlobal();
  const frame = typeof global.requestAnimationFrame === 'function' ? global.requestAnimationFrame.bind(global) : (fn) => global.setTimeout(fn, 16);
  frame(() => {
    pending = false;
    if (!state.project) return;
    try {
      const menuState = menuStateRecord();
      const text = JSON.stringify(menuState);
      if (text === sent) return;
      sent = text;
      Promise.resolve(bridge()?.updateMenuState?.(menuState)).catch(() => { if (sent === text) sent = ''; });
    } catch (error) {
      sent = '';
      global.console?.warn?.('[Veska Orvane] menu state could not be handed over:', error);
    }
  });
  return true;
}

// History and selection changes reach every listener as `veska:slides-state`; focus changes are
// the document's own.
export function installMenuStateSync(global = editorGlobal()) {
  global.addEventListener?.('veska:slides-state', () => scheduleNativeMenuStateSync());
  global.document?.addEventListener?.('focusin', () => scheduleNativeMenuStateSync());
  global.document?.addEventListener?.('focusout', () => scheduleNativeMenuStateSync());
}
