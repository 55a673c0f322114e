// The Edit commands (`edit` with its `action`, `select-all`), the clipboard keys and the object
// context menu's clipboard actions.
import { addCanvasHook } from '../canvas/hooks.js';
import { isPresentationProtected } from '../canvas/pipeline.js';
import { registerCommand } from '../commands.js';
import { logWarning } from '../host.js';
import { itx } from '../interaction/texts.js';
import { addRibbonStateFields } from '../ribbon-state.js';
import { showToast } from '../toast.js';
import { editableClipboardTarget, handlePackagedEditableClipboard, selectAllEditableTarget } from './editable.js';
import {
  copySelectedObjects, cutSelectedObjects, objectClipboard, pasteObjects, pasteObjectsInPlace, selectAllObjects,
} from './objects.js';

function refuseWhenProtected() {
  if (!isPresentationProtected()) return false;
  showToast(itx('presentationProtected'), 'error');
  return true;
}

export async function handleEditMenuCommand(action, doc = globalThis.document) {
  const name = String(action ?? '').toLowerCase();
  const target = editableClipboardTarget(doc?.activeElement);
  if (target) {
    if (name === 'select-all') {
      selectAllEditableTarget(target);
      return true;
    }
    target.focus?.({ preventScroll: true });
    try {
      doc.execCommand(name);
    } catch { /* the browser refused its own editing command */ }
    return true;
  }
  switch (name) {
    case 'cut':
      if (refuseWhenProtected()) return false;
      return cutSelectedObjects();
    case 'copy':
      copySelectedObjects();
      return true;
    case 'paste':
      if (refuseWhenProtected()) return false;
      return pasteObjects();
    case 'select-all':
      selectAllObjects();
      return true;
    default:
      return false;
  }
}

// The object context menu's actions: cut, copy, paste, pasteInPlace.
export function runObjectClipboardAction(action) {
  switch (action) {
    case 'cut': return handleEditMenuCommand('cut', null);
    case 'copy': return handleEditMenuCommand('copy', null);
    case 'paste': return handleEditMenuCommand('paste', null);
    case 'pasteInPlace':
      if (refuseWhenProtected()) return false;
      return pasteObjectsInPlace();
    default: return false;
  }
}

const run = (promise) => Promise.resolve(promise).catch((error) => logWarning('[Veska Orvane] clipboard action failed:', error));

// The keys hook of the canvas key handler: every key is first offered to the editable text
// clipboard; outside fields and dialogs Cmd or Ctrl with X, C, V (Shift+V: in place) act on the
// selected objects. Answers true when it took the key.
export function handleClipboardKey(event, { inField = false, modal = false } = {}) {
  if (handlePackagedEditableClipboard(event)) return true;
  if (inField || modal || !(event.ctrlKey || event.metaKey) || event.altKey) return false;
  const key = String(event.key || '').toLowerCase();
  if (event.shiftKey && key !== 'v') return false;
  if (key !== 'x' && key !== 'c' && key !== 'v') return false;
  event.preventDefault();
  if (key === 'c') {
    copySelectedObjects();
    return true;
  }
  if (refuseWhenProtected()) return true;
  if (key === 'x') run(cutSelectedObjects());
  else run(event.shiftKey ? pasteObjectsInPlace() : pasteObjects());
  return true;
}

let registered = false;

export function registerClipboardCommands() {
  registerCommand('edit', ({ action }) => handleEditMenuCommand(action));
  registerCommand('select-all', () => handleEditMenuCommand('select-all'));
  if (registered) return;
  registered = true;
  addCanvasHook('keys:clipboard', (event, context) => (handleClipboardKey(event, context) ? true : undefined));
  addCanvasHook('objectMenu:clipboard', (action) => runObjectClipboardAction(action));
  addRibbonStateFields(() => ({ canPaste: objectClipboard().length > 0 }));
}
