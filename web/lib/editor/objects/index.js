// Creating, copying and removing objects, the drawing and ink tools, labels edited in place and
// the special inserts, as one import for the editor's start-up and other sections.
export {
  OBJECT_TYPES, FLOWCHART_KINDS, DEFAULT_FORMULA_LATEX, defaultObject, applyFlowchartKind, centreOnPage, tableContent,
} from './defaults.js';
export { createObject, objectWithOptions, addCreatedObject, finishCreation, MEDIA_TYPES } from './create.js';
export {
  WORKSPACE_TOOLS, DRAWING_TOOLS, workspaceAllowsTool, updateToolUi, activatePrimitiveDrawingTool, activatePathTool,
  selectTool, isDrawingTool, isInkTool,
} from './tool-state.js';
export {
  drawThreshold, lineDrawGeometry, beginPrimitiveDraw, updatePrimitiveDraw, finishPrimitiveDraw, cancelPrimitiveDraw,
  handlePrimitiveDrawPointerDown, updatePrimitiveDrawInteraction, finishPrimitiveDrawInteraction, isDrawInteraction,
  pointerToDocument,
} from './draw.js';
export { activateInkTool, eraseInkStroke, eraseInkStrokeAt, setInkColor, INK_STROKE_WIDTHS } from './ink.js';
export {
  beginShapeTextEdit, finishShapeTextEdit, beginFlowchartTextEdit, finishFlowchartTextEdit, installLabelEditing,
} from './labels.js';
export {
  createQrCodeObject, editQrCodeObject, openBarcodeDialog, createBarcodeObject, editBarcodeObject, isQrImage,
  isBarcodeImage, BARCODE_FORMAT_CHOICES,
} from './codes.js';
export {
  createWebObject, editWebObject, createComment, openCommentEditor, closeCommentEditor,
} from './web-comment.js';
export { openFormulaEditor, closeFormulaEditor } from './formula-editor.js';
export { cloneObjectsWithNewIds, cloneIdMap, ID_MAP_PROPERTY } from './clone.js';
export { duplicateSelectedObject, duplicateSelectedInPlace } from './duplicate.js';
export { deleteSelectedObject, removeObjectsWithRepair, selectSameType } from './delete.js';
export { convertSelectedTextToCurves } from './curves.js';
export { objectServices, setObjectServices, resetObjectServices } from './services.js';
export { registerObjectCommands, runToolCommand } from './commands.js';
