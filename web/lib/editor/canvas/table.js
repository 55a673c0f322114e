// The table element of a table object: column widths and row heights in percent, merged cells,
// header row, the resolved look of every cell, and the column and row selector buttons of a
// selected table.
import { tableMergeContaining, tableCellIsCovered, tableResolvedCellStyle, applyResolvedTableCellBoxStyle } from '../../model/tables.js';
import { cssFontFamilyValue } from '../../fonts/names.js';
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { htmlNode } from './dom.js';

const record = (value) => (isPlainObject(value) ? value : {});
const LINE_STYLES = ['solid', 'dashed', 'dotted'];

export function tableColumnLabel(index) {
  let n = index;
  let label = '';
  do {
    label = String.fromCharCode(65 + (n % 26)) + label;
    n = Math.floor(n / 26) - 1;
  } while (n >= 0);
  return label;
}

function cellInRange(selection, row, column) {
  const num = (value, fallback) => finiteNumber(value) ?? fallback;
  const anchorRow = num(selection.anchorRow, num(selection.row, 0));
  const anchorColumn = num(selection.anchorColumn, num(selection.column, 0));
  const endRow = num(selection.endRow, num(selection.row, 0));
  const endColumn = num(selection.endColumn, num(selection.column, 0));
  return row >= Math.min(anchorRow, endRow) && row <= Math.max(anchorRow, endRow)
    && column >= Math.min(anchorColumn, endColumn) && column <= Math.max(anchorColumn, endColumn);
}

// Builds the table into the inner element; `selection` is the table cell selection of this table
// (`tableCellSelection`: active cell, anchor and end), or null.
export function buildTableElement(inner, object, selection = null) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  const c = record(object.content);
  const rows = Math.max(1, Math.round(finiteNumber(c.rows) ?? 1));
  const columns = Math.max(1, Math.round(finiteNumber(c.columns) ?? 1));
  inner.classList.add('editor-table-wrap');
  Object.assign(inner.style, { borderRadius: `${Math.max(0, finiteNumber(s.radius) ?? 6)}px`, overflow: 'hidden' });
  const table = htmlNode(doc, 'table', 'editor-table');
  Object.assign(table.style, {
    width: '100%', height: '100%', tableLayout: 'fixed', borderCollapse: 'collapse',
    borderColor: s.borderColor || '#cfd8d3',
    borderWidth: `${Math.max(0, finiteNumber(s.borderWidth) ?? 1)}px`,
    borderStyle: LINE_STYLES.includes(s.lineStyle) ? s.lineStyle : 'solid',
    fontFamily: cssFontFamilyValue(s.fontFamily),
    fontSize: `${finiteNumber(s.fontSize) ?? 18}px`,
    color: s.color || '#17202a',
  });
  const widths = Array.isArray(c.columnWidths) ? c.columnWidths : [];
  const heights = Array.isArray(c.rowHeights) ? c.rowHeights : [];
  const colgroup = htmlNode(doc, 'colgroup');
  for (let column = 0; column < columns; column += 1) {
    const col = htmlNode(doc, 'col');
    col.style.width = `${roundTo(finiteNumber(widths[column]) ?? 100 / columns, 4)}%`;
    colgroup.appendChild(col);
  }
  table.appendChild(colgroup);
  const body = htmlNode(doc, 'tbody');
  const cells = Array.isArray(c.cells) ? c.cells : [];
  for (let row = 0; row < rows; row += 1) {
    const tr = htmlNode(doc, 'tr');
    tr.style.height = `${roundTo(finiteNumber(heights[row]) ?? 100 / rows, 4)}%`;
    for (let column = 0; column < columns; column += 1) {
      if (tableCellIsCovered(c, row, column)) continue;
      const cell = htmlNode(doc, row === 0 && c.headerRow !== false ? 'th' : 'td', 'editor-table-cell');
      const merge = tableMergeContaining(c, row, column);
      if (merge && merge.row === row && merge.column === column) {
        cell.rowSpan = merge.rowSpan;
        cell.colSpan = merge.columnSpan;
        cell.dataset.tableMerged = '1';
      }
      cell.dataset.tableRow = String(row);
      cell.dataset.tableColumn = String(column);
      const value = Array.isArray(cells[row]) ? cells[row][column] : '';
      cell.textContent = value === undefined || value === null ? '' : String(value);
      const look = tableResolvedCellStyle(object, row, column);
      Object.assign(cell.style, {
        background: look.background, color: look.color, fontFamily: cssFontFamilyValue(look.fontFamily),
        fontSize: `${look.fontSize}px`, fontWeight: String(look.fontWeight), fontStyle: look.fontStyle,
        textDecoration: look.textDecoration, textAlign: look.textAlign, verticalAlign: look.verticalAlign,
      });
      applyResolvedTableCellBoxStyle(cell, look);
      if (selection && cellInRange(selection, row, column)) cell.classList.add('table-cell-range-selected');
      if (selection && selection.row === row && selection.column === column) cell.classList.add('table-cell-selected');
      tr.appendChild(cell);
    }
    body.appendChild(tr);
  }
  table.appendChild(body);
  inner.appendChild(table);
  return table;
}

// The column and row selector buttons on the outer element of a selected, unlocked table.
export function appendTableSelectors(node, object) {
  const doc = node.ownerDocument;
  const c = record(object.content);
  const columns = Math.max(1, Math.round(finiteNumber(c.columns) ?? 1));
  const rows = Math.max(1, Math.round(finiteNumber(c.rows) ?? 1));
  const widths = Array.isArray(c.columnWidths) ? c.columnWidths : [];
  const heights = Array.isArray(c.rowHeights) ? c.rowHeights : [];
  let left = 0;
  for (let column = 0; column < columns; column += 1) {
    const width = finiteNumber(widths[column]) ?? 100 / columns;
    const label = tableColumnLabel(column);
    const button = htmlNode(doc, 'button', 'table-column-selector', label);
    button.type = 'button';
    button.dataset.tableSelectColumn = String(column);
    button.title = `Select column ${label}`;
    Object.assign(button.style, { left: `${roundTo(left, 4)}%`, width: `${roundTo(width, 4)}%` });
    node.appendChild(button);
    left += width;
  }
  let top = 0;
  for (let row = 0; row < rows; row += 1) {
    const height = finiteNumber(heights[row]) ?? 100 / rows;
    const button = htmlNode(doc, 'button', 'table-row-selector', String(row + 1));
    button.type = 'button';
    button.dataset.tableSelectRow = String(row);
    button.title = `Select row ${row + 1}`;
    Object.assign(button.style, { top: `${roundTo(top, 4)}%`, height: `${roundTo(height, 4)}%` });
    node.appendChild(button);
    top += height;
  }
}
