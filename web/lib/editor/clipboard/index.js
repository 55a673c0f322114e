// Copy, cut and paste of the editor (objects and editable text).
export {
  PASTE_OFFSET, SOURCE_APP, SOURCE_VERSION, MIN_CHART, MIN_SHAPE, objectClipboard, slideClipboardItem,
  copySelectedObjects, cutSelectedObjects, pasteObjects, pasteObjectsInPlace, objectsFromHestralClipboard,
  commitPastedObjects,
} from './objects.js';
export {
  editableClipboardTarget, editableSelectionText, deleteEditableSelection, pasteIntoEditableTarget,
  selectAllEditableTarget, handlePackagedEditableClipboard,
} from './editable.js';
export { handleEditMenuCommand, handleClipboardKey, runObjectClipboardAction, registerClipboardCommands } from './commands.js';
