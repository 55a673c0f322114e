// Ending the in-place edits of other objects before the selection moves on: inline text, flowchart
// and shape labels, table cells, picture cropping and path nodes, in that order.
import { runCanvasHooks } from '../canvas/hooks.js';
import { finishFlowchartTextEdit, finishShapeTextEdit } from '../objects/labels.js';
import { state } from '../state.js';
import { finishInlineTextEdit } from '../text/edit.js';
import { finishImageCropEdit } from './crop.js';

export function finishDirectObjectEditBeforeSelection(nextObjectId = '') {
  const other = (id) => Boolean(id) && id !== nextObjectId;
  if (other(state.inlineTextEditId)) finishInlineTextEdit(true, false);
  if (other(state.flowchartTextEditId)) finishFlowchartTextEdit(true, false);
  if (other(state.shapeTextEditId)) finishShapeTextEdit(true, false);
  const cell = state.tableCellEdit;
  if (cell && typeof cell === 'object' && other(cell.objectId)) runCanvasHooks('table:finishCellEdit', nextObjectId);
  if (other(state.imageCropEditId)) finishImageCropEdit(true);
  if (other(state.pathEditId)) runCanvasHooks('path:finishEdit');
}
