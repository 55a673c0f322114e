// The catalogue texts of the table editor: the loaded catalogue first, then the English of these
// texts, then the editor's own lookup.
import { t } from '../i18n.js';
import { state } from '../state.js';

const ENGLISH = Object.freeze({
  tableCanvasEditHelp: 'Table cell formatting',
  tableMove: 'Move table',
  tableResizeColumn: 'Drag to resize column',
  tableResizeRow: 'Drag to resize row',
  tableMaxRows: 'A table can contain up to 30 rows.',
  tableMaxColumns: 'A table can contain up to 12 columns.',
  tableKeepOneRow: 'A table must contain at least one row.',
  tableKeepOneColumn: 'A table must contain at least one column.',
  tableBorders: 'Borders',
  tableBordersAll: 'All borders',
  tableBordersOuter: 'Outer borders',
  tableBordersInner: 'Inner borders',
  tableBorderTop: 'Top border',
  tableBorderRight: 'Right border',
  tableBorderBottom: 'Bottom border',
  tableBorderLeft: 'Left border',
  tableBordersNone: 'No borders',
  tableMergeCells: 'Merge cells',
  tableSplitCells: 'Split cells',
  clearFormatting: 'Clear formatting',
  tableInsertRowAbove: 'Insert row above',
  tableInsertRowBelow: 'Insert row below',
  tableDistributeRows: 'Distribute selected rows evenly',
  tableDeleteSelectedRows: 'Delete selected rows',
  tableInsertColumnLeft: 'Insert column left',
  tableInsertColumnRight: 'Insert column right',
  tableDistributeColumns: 'Distribute selected columns evenly',
  tableDeleteSelectedColumns: 'Delete selected columns',
  tableClearSelectedCells: 'Clear selected cells',
  deleteTable: 'Delete Table',
  tableCellBackground: 'Cell background',
  tableCellPadding: 'Cell padding',
  font: 'Font',
  fontSize: 'Font size',
  textColor: 'Text color',
  borderColor: 'Border color',
  borderWidth: 'Border width',
  borderStyle: 'Border style',
  bold: 'Bold',
  italic: 'Italic',
  underline: 'Underline',
  alignLeft: 'Align left',
  alignCenter: 'Center',
  alignRight: 'Align right',
  alignTop: 'Top',
  alignMiddle: 'Middle',
  alignBottom: 'Bottom',
  solid: 'Solid',
  dashed: 'Dashed',
  dotted: 'Dotted',
  presentationProtected: 'Presentation is protected.',
});

export function ttx(key) {
  const name = String(key);
  const catalog = state.translations;
  if (catalog && Object.hasOwn(catalog, name) && typeof catalog[name] === 'string') return catalog[name];
  if (Object.hasOwn(ENGLISH, name)) return ENGLISH[name];
  return t(name);
}
