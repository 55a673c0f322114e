// The arithmetic of the table editor, without the page: cell ranges and their labels, rows and
// columns inserted, deleted and distributed (with the merges that cross them), merging and
// splitting, pasting and copying tab-separated text, cell formats, borders and track drags.
// Every operation changes the given table content in place and answers what the caller needs to
// select next, or an error key.
import {
  TABLE_MAX_COLUMNS, TABLE_MAX_ROWS, expandTableBoundsForMerges, normalizeTableCellStyle, normalizeTableContent,
  normalizeTableMergedCells, resizeTableContent, tableCellAnchorPosition, tableCellIsCovered, tableMergeIntersectsBounds,
  tableResolvedCellStyle,
} from '../../model/tables.js';
import { clamp, finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { tableColumnLabel } from '../canvas/table.js';

export { tableColumnLabel };

export const SIDES = Object.freeze(['Top', 'Right', 'Bottom', 'Left']);
export const BORDER_PRESETS = Object.freeze(['all', 'outer', 'inner', 'top', 'right', 'bottom', 'left', 'none']);
export const BORDER_STYLES = Object.freeze(['solid', 'dashed', 'dotted']);
export const DEFAULT_BORDER_COLOR = '#cfd8d3';
const MIN_COLUMN_PX = 20;
const MIN_ROW_PX = 18;
const MIN_TABLE_WIDTH = 40;
const MIN_TABLE_HEIGHT = 30;

const int = (value, fallback) => {
  const n = finiteNumber(value);
  return n === undefined ? fallback : Math.round(n);
};
const record = (value) => (isPlainObject(value) ? value : {});

// The content of a table object, normalised (created when missing).
export function tableContentOf(object) {
  if (!isPlainObject(object.content)) object.content = {};
  return normalizeTableContent(object.content);
}

function sizeOf(object) {
  const c = record(object && object.content);
  return {
    rows: clamp(int(c.rows, TABLE_MAX_ROWS), 1, TABLE_MAX_ROWS),
    columns: clamp(int(c.columns, TABLE_MAX_COLUMNS), 1, TABLE_MAX_COLUMNS),
  };
}

// ----- ranges and labels -----

// The rectangle of a cell selection, clamped into the table (into 30 × 12 without a table).
export function tableSelectionBounds(selection, object = null) {
  const s = record(selection);
  const { rows, columns } = object ? sizeOf(object) : { rows: TABLE_MAX_ROWS, columns: TABLE_MAX_COLUMNS };
  const r = (value) => clamp(value, 0, rows - 1);
  const c = (value) => clamp(value, 0, columns - 1);
  const row = int(s.row, 0);
  const column = int(s.column, 0);
  const anchorRow = r(int(s.anchorRow, row));
  const anchorColumn = c(int(s.anchorColumn, column));
  const endRow = r(int(s.endRow, row));
  const endColumn = c(int(s.endColumn, column));
  const rowStart = Math.min(anchorRow, endRow);
  const rowEnd = Math.max(anchorRow, endRow);
  const columnStart = Math.min(anchorColumn, endColumn);
  const columnEnd = Math.max(anchorColumn, endColumn);
  return {
    anchorRow, anchorColumn, endRow, endColumn, rowStart, rowEnd, columnStart, columnEnd,
    rowCount: rowEnd - rowStart + 1, columnCount: columnEnd - columnStart + 1,
  };
}

export const tableCellName = (row, column) => `${tableColumnLabel(column)}${row + 1}`;

// "A1" for one cell, "A1:C3" for a range.
export function tableBoundsLabel(bounds) {
  const first = tableCellName(bounds.rowStart, bounds.columnStart);
  if (bounds.rowCount === 1 && bounds.columnCount === 1) return first;
  return `${first}:${tableCellName(bounds.rowEnd, bounds.columnEnd)}`;
}

export const boundsContain = (bounds, row, column) => row >= bounds.rowStart && row <= bounds.rowEnd
  && column >= bounds.columnStart && column <= bounds.columnEnd;

// A selection of one table whose anchor and end are the anchor cells of the merges they fall in.
export function tableCellRange(object, anchorRow, anchorColumn, endRow, endColumn) {
  const content = record(object.content);
  const { rows, columns } = sizeOf(object);
  const anchor = tableCellAnchorPosition(content, clamp(int(anchorRow, 0), 0, rows - 1), clamp(int(anchorColumn, 0), 0, columns - 1));
  const end = tableCellAnchorPosition(content, clamp(int(endRow, 0), 0, rows - 1), clamp(int(endColumn, 0), 0, columns - 1));
  return {
    objectId: object.id, row: end.row, column: end.column,
    anchorRow: anchor.row, anchorColumn: anchor.column, endRow: end.row, endColumn: end.column,
  };
}

function eachCell(bounds, fn) {
  for (let row = bounds.rowStart; row <= bounds.rowEnd; row += 1) {
    for (let column = bounds.columnStart; column <= bounds.columnEnd; column += 1) fn(row, column);
  }
}

// ----- tracks -----

// Splits the reference track into two equal halves; the new half stands at `at`.
export function splitTableTrack(values, reference, at) {
  const list = [...values];
  const half = (finiteNumber(list[reference]) ?? 0) / 2;
  list[reference] = half;
  list.splice(at, 0, half);
  return list;
}

// Removes the tracks start..end; their combined size goes to the track that now stands at start
// (the last one when the range was at the end).
export function removeTableTrackRange(values, start, end) {
  const list = [...values];
  const removed = list.splice(start, end - start + 1);
  if (!list.length) return list;
  const target = Math.min(start, list.length - 1);
  list[target] += removed.reduce((sum, v) => sum + (finiteNumber(v) ?? 0), 0);
  return list;
}

export const removeTableTrack = (values, index) => removeTableTrackRange(values, index, index);

// Gives each track of start..end the mean of their sizes.
export function distributeTableTrackRange(values, start, end) {
  const list = [...values];
  const part = list.slice(start, end + 1);
  const mean = part.reduce((sum, v) => sum + (finiteNumber(v) ?? 0), 0) / Math.max(1, part.length);
  for (let i = start; i <= end; i += 1) list[i] = mean;
  return list;
}

// ----- merges around structural changes -----

const AXES = {
  row: { start: 'row', span: 'rowSpan', other: 'columnSpan' },
  column: { start: 'column', span: 'columnSpan', other: 'rowSpan' },
};

// Merges starting at or after the inserted track move by one; merges across it grow by one.
export function shiftTableMergesForInsert(merges, axis, at) {
  const { start, span } = AXES[axis];
  return merges.map((merge) => {
    const m = { ...merge };
    if (m[start] >= at) m[start] += 1;
    else if (m[start] + m[span] > at) m[span] += 1;
    return m;
  });
}

// A merge whose anchor track is deleted but which reaches past the deleted range hands its anchor
// text and style override to the cell in the first track after the range.
export function preserveTableMergeAnchorsForDeletion(content, axis, first, last) {
  const { start, span } = AXES[axis];
  for (const merge of content.mergedCells || []) {
    if (merge[start] < first || merge[start] > last || merge[start] + merge[span] - 1 <= last) continue;
    const from = { row: merge.row, column: merge.column };
    const to = axis === 'row' ? { row: last + 1, column: merge.column } : { row: merge.row, column: last + 1 };
    content.cells[to.row][to.column] = content.cells[from.row][from.column];
    content.cellStyles[to.row][to.column] = { ...record(content.cellStyles[from.row][from.column]) };
  }
}

// The merges after deleting the tracks first..last: those before stay, those after move back,
// overlapping ones shrink (starting at the range start when they began inside it) and are dropped
// when nothing or a single cell remains.
export function pruneTableMergesForDeletedRange(merges, axis, first, last) {
  const { start, span, other } = AXES[axis];
  const count = last - first + 1;
  const out = [];
  for (const merge of merges) {
    const m = { ...merge };
    const end = m[start] + m[span] - 1;
    if (end < first) out.push(m);
    else if (m[start] > last) {
      m[start] -= count;
      out.push(m);
    } else {
      const overlap = Math.min(end, last) - Math.max(m[start], first) + 1;
      m[span] -= overlap;
      if (m[start] > first) m[start] = first;
      if (m[span] < 1 || (m[span] === 1 && m[other] === 1)) continue;
      out.push(m);
    }
  }
  return out;
}

// ----- rows and columns -----

const emptyCells = (count) => Array.from({ length: count }, () => '');
const emptyStyles = (count) => Array.from({ length: count }, () => ({}));

// Inserts a row above or below the reference row (default the last). Answers {row} of the new row,
// or {error}.
export function insertTableRow(content, index, position = 'below') {
  normalizeTableContent(content);
  if (content.rows >= TABLE_MAX_ROWS) return { error: 'tableMaxRows' };
  const reference = clamp(int(index, content.rows - 1), 0, content.rows - 1);
  const at = position === 'above' ? reference : reference + 1;
  content.mergedCells = shiftTableMergesForInsert(content.mergedCells, 'row', at);
  content.cells.splice(at, 0, emptyCells(content.columns));
  content.cellStyles.splice(at, 0, emptyStyles(content.columns));
  content.rowHeights = splitTableTrack(content.rowHeights, reference, at);
  content.rows += 1;
  normalizeTableContent(content);
  return { row: at };
}

// Inserts a column left or right of the reference column (default the last).
export function insertTableColumn(content, index, position = 'right') {
  normalizeTableContent(content);
  if (content.columns >= TABLE_MAX_COLUMNS) return { error: 'tableMaxColumns' };
  const reference = clamp(int(index, content.columns - 1), 0, content.columns - 1);
  const at = position === 'left' ? reference : reference + 1;
  content.mergedCells = shiftTableMergesForInsert(content.mergedCells, 'column', at);
  for (let row = 0; row < content.rows; row += 1) {
    content.cells[row].splice(at, 0, '');
    content.cellStyles[row].splice(at, 0, {});
  }
  content.columnWidths = splitTableTrack(content.columnWidths, reference, at);
  content.columns += 1;
  normalizeTableContent(content);
  return { column: at };
}

// Deletes the rows first..last. Answers {row} of the row now at the range start, or {error}.
export function deleteTableRows(content, first, last = first) {
  normalizeTableContent(content);
  const a = clamp(int(Math.min(first, last), 0), 0, content.rows - 1);
  const b = clamp(int(Math.max(first, last), 0), 0, content.rows - 1);
  if (content.rows - (b - a + 1) < 1) return { error: 'tableKeepOneRow' };
  preserveTableMergeAnchorsForDeletion(content, 'row', a, b);
  content.mergedCells = pruneTableMergesForDeletedRange(content.mergedCells, 'row', a, b);
  content.cells.splice(a, b - a + 1);
  content.cellStyles.splice(a, b - a + 1);
  content.rowHeights = removeTableTrackRange(content.rowHeights, a, b);
  content.rows -= b - a + 1;
  normalizeTableContent(content);
  return { row: Math.min(a, content.rows - 1) };
}

export function deleteTableColumns(content, first, last = first) {
  normalizeTableContent(content);
  const a = clamp(int(Math.min(first, last), 0), 0, content.columns - 1);
  const b = clamp(int(Math.max(first, last), 0), 0, content.columns - 1);
  if (content.columns - (b - a + 1) < 1) return { error: 'tableKeepOneColumn' };
  preserveTableMergeAnchorsForDeletion(content, 'column', a, b);
  content.mergedCells = pruneTableMergesForDeletedRange(content.mergedCells, 'column', a, b);
  for (let row = 0; row < content.rows; row += 1) {
    content.cells[row].splice(a, b - a + 1);
    content.cellStyles[row].splice(a, b - a + 1);
  }
  content.columnWidths = removeTableTrackRange(content.columnWidths, a, b);
  content.columns -= b - a + 1;
  normalizeTableContent(content);
  return { column: Math.min(a, content.columns - 1) };
}

export function distributeTableRows(content, bounds) {
  if (bounds.rowCount < 2) return false;
  content.rowHeights = distributeTableTrackRange(content.rowHeights, bounds.rowStart, bounds.rowEnd);
  normalizeTableContent(content);
  return true;
}

export function distributeTableColumns(content, bounds) {
  if (bounds.columnCount < 2) return false;
  content.columnWidths = distributeTableTrackRange(content.columnWidths, bounds.columnStart, bounds.columnEnd);
  normalizeTableContent(content);
  return true;
}

// ----- merging and splitting -----

export const tableMergeArea = (content, bounds) => expandTableBoundsForMerges(content, bounds);

export function canMergeTableCells(content, bounds) {
  const area = tableMergeArea(content, bounds);
  return area.rowCount * area.columnCount > 1;
}

export function canSplitTableCells(content, bounds) {
  return (content.mergedCells || []).some((merge) => tableMergeIntersectsBounds(merge, bounds));
}

// Merges the area into one cell holding the non-empty texts of its visible cells, line by line.
// Answers {row, column} of the merged cell, or null when the area is a single cell.
export function mergeTableCells(content, bounds) {
  normalizeTableContent(content);
  const area = tableMergeArea(content, bounds);
  if (area.rowCount * area.columnCount <= 1) return null;
  const texts = [];
  eachCell(area, (row, column) => {
    if (tableCellIsCovered(content, row, column)) return;
    const value = String(content.cells[row][column] ?? '').trim();
    if (value) texts.push(value);
  });
  content.mergedCells = content.mergedCells.filter((merge) => !tableMergeIntersectsBounds(merge, area));
  content.mergedCells.push({ row: area.rowStart, column: area.columnStart, rowSpan: area.rowCount, columnSpan: area.columnCount });
  eachCell(area, (row, column) => {
    if (row === area.rowStart && column === area.columnStart) return;
    content.cells[row][column] = '';
    content.cellStyles[row][column] = {};
  });
  content.cells[area.rowStart][area.columnStart] = texts.join('\n');
  normalizeTableMergedCells(content, content.rows, content.columns);
  return { row: area.rowStart, column: area.columnStart };
}

// Removes every merge that touches the bounds; answers whether anything was split.
export function splitTableCells(content, bounds) {
  const before = (content.mergedCells || []).length;
  content.mergedCells = (content.mergedCells || []).filter((merge) => !tableMergeIntersectsBounds(merge, bounds));
  return content.mergedCells.length !== before;
}

// ----- text -----

export function clearTableCells(content, bounds) {
  eachCell(bounds, (row, column) => { content.cells[row][column] = ''; });
}

// Tab-separated text of the bounds (covered cells included).
export function tableCopyText(content, bounds) {
  const lines = [];
  for (let row = bounds.rowStart; row <= bounds.rowEnd; row += 1) {
    const cells = [];
    for (let column = bounds.columnStart; column <= bounds.columnEnd; column += 1) cells.push(String(content.cells[row]?.[column] ?? ''));
    lines.push(cells.join('\t'));
  }
  return lines.join('\n');
}

// Tab-separated text into the cells from (row, column): merges in the way are removed, the table
// grows to fit (at most 30 × 12, keeping its relative track sizes), values still outside are dropped.
export function pasteTableText(content, row, column, text) {
  normalizeTableContent(content);
  const lines = String(text ?? '').replace(/\r/g, '').split('\n');
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
  const values = lines.map((line) => line.split('\t'));
  const height = values.length;
  const width = Math.max(1, ...values.map((cells) => cells.length));
  const r0 = clamp(int(row, 0), 0, content.rows - 1);
  const c0 = clamp(int(column, 0), 0, content.columns - 1);
  const area = { rowStart: r0, rowEnd: r0 + height - 1, columnStart: c0, columnEnd: c0 + width - 1 };
  content.mergedCells = content.mergedCells.filter((merge) => !tableMergeIntersectsBounds(merge, area));
  const rows = Math.min(TABLE_MAX_ROWS, Math.max(content.rows, r0 + height));
  const columns = Math.min(TABLE_MAX_COLUMNS, Math.max(content.columns, c0 + width));
  if (rows !== content.rows || columns !== content.columns) resizeTableContent(content, rows, columns);
  values.forEach((cells, i) => {
    cells.forEach((value, j) => {
      if (r0 + i < content.rows && c0 + j < content.columns) content.cells[r0 + i][c0 + j] = value;
    });
  });
  return { row: r0, column: c0 };
}

// ----- cell formats -----

export function setTableCellsStyleKey(content, bounds, key, value) {
  eachCell(bounds, (row, column) => {
    const next = { ...record(content.cellStyles[row][column]), [key]: value };
    if (value === undefined || value === null || value === '') delete next[key];
    content.cellStyles[row][column] = normalizeTableCellStyle(next);
  });
}

// Whether a cell of the bounds has a format of its own (something for Remove formatting to clear).
export function tableCellsHaveStyle(content, bounds) {
  let found = false;
  eachCell(bounds, (row, column) => {
    const own = content.cellStyles?.[row]?.[column];
    if (own && typeof own === 'object' && Object.keys(own).length) found = true;
  });
  return found;
}

export function clearTableCellsStyle(content, bounds) {
  eachCell(bounds, (row, column) => { content.cellStyles[row][column] = {}; });
}

// The resolved value that every visible cell of the bounds shares, else undefined.
export function tableCommonCellValue(object, key, bounds) {
  const content = record(object.content);
  let value;
  let first = true;
  let mixed = false;
  eachCell(bounds, (row, column) => {
    if (mixed || tableCellIsCovered(content, row, column)) return;
    const v = tableResolvedCellStyle(object, row, column)[key];
    if (first) { value = v; first = false; } else if (String(v) !== String(value)) mixed = true;
  });
  return mixed || first ? undefined : value;
}

// The toggled value of a format button for the bounds.
export function toggledTableFormat(object, format, bounds) {
  if (format === 'bold') return (Number(tableCommonCellValue(object, 'fontWeight', bounds)) || 400) >= 600 ? ['fontWeight', '400'] : ['fontWeight', '700'];
  if (format === 'italic') return ['fontStyle', tableCommonCellValue(object, 'fontStyle', bounds) === 'italic' ? 'normal' : 'italic'];
  if (format === 'underline') return ['textDecoration', tableCommonCellValue(object, 'textDecoration', bounds) === 'underline' ? 'none' : 'underline'];
  return null;
}

export const clampPadding = (value) => range(value, 0, 80, 10);

// Every side of every cell of the bounds gets the brush (colour, width, style), each falling back
// to the selection's common top border, then the table's border, then the defaults.
export function applyTableBorderBrush(object, bounds, brush = {}) {
  const content = record(object.content);
  const style = record(object.style);
  const b = record(brush);
  const color = (typeof b.color === 'string' && b.color) || tableCommonCellValue(object, 'borderTopColor', bounds)
    || style.borderColor || DEFAULT_BORDER_COLOR;
  const widthSource = finiteNumber(b.width) ?? finiteNumber(tableCommonCellValue(object, 'borderTopWidth', bounds))
    ?? finiteNumber(style.borderWidth) ?? 1;
  const width = clamp(widthSource, 0, 12);
  const common = tableCommonCellValue(object, 'borderTopStyle', bounds);
  const lineStyle = BORDER_STYLES.includes(b.style) ? b.style : (BORDER_STYLES.includes(common) ? common : 'solid');
  eachCell(bounds, (row, column) => {
    const next = { ...record(content.cellStyles[row][column]) };
    for (const side of SIDES) {
      next[`border${side}Color`] = color;
      next[`border${side}Width`] = width;
      next[`border${side}Style`] = width === 0 ? 'none' : lineStyle;
    }
    content.cellStyles[row][column] = normalizeTableCellStyle(next);
  });
}

function presetSideOn(preset, side, row, column, bounds, merge) {
  const lastRow = merge ? merge.row + merge.rowSpan - 1 : row;
  const lastColumn = merge ? merge.column + merge.columnSpan - 1 : column;
  const outer = (side === 'Top' && row <= bounds.rowStart) || (side === 'Bottom' && lastRow >= bounds.rowEnd)
    || (side === 'Left' && column <= bounds.columnStart) || (side === 'Right' && lastColumn >= bounds.columnEnd);
  switch (preset) {
    case 'all': return true;
    case 'outer': return outer;
    case 'inner': return !outer;
    case 'top': case 'right': case 'bottom': case 'left': return side.toLowerCase() === preset;
    default: return false;
  }
}

// A border preset over the bounds: the sides it names are drawn with the brush, the others cleared.
export function applyTableBorderPreset(object, bounds, preset, brush = {}) {
  if (!BORDER_PRESETS.includes(preset)) return false;
  const content = record(object.content);
  const style = record(object.style);
  const b = record(brush);
  const width = clamp(finiteNumber(b.width) ?? finiteNumber(style.borderWidth) ?? 1, 0, 12);
  const lineStyle = BORDER_STYLES.includes(b.style) ? b.style : 'solid';
  const color = (typeof b.color === 'string' && b.color) || style.borderColor || DEFAULT_BORDER_COLOR;
  eachCell(bounds, (row, column) => {
    const merge = tableCellAnchorPosition(content, row, column).merge;
    const next = { ...record(content.cellStyles[row][column]) };
    for (const side of SIDES) {
      const on = presetSideOn(preset, side, row, column, bounds, merge && merge.row === row && merge.column === column ? merge : null);
      next[`border${side}Width`] = on ? width : 0;
      next[`border${side}Style`] = on ? lineStyle : 'none';
      next[`border${side}Color`] = color;
    }
    content.cellStyles[row][column] = normalizeTableCellStyle(next);
  });
  return true;
}

// ----- track drags -----

// The offset of a drag along the table's own axis (its frame is rotated by `rotation` degrees).
export function offsetAlongTable(dx, dy, rotation, axis) {
  const angle = ((finiteNumber(rotation) ?? 0) * Math.PI) / 180;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return axis === 'column' ? dx * cos + dy * sin : dy * cos - dx * sin;
}

// An inner boundary (after track `index`) dragged by `offset` px of a table `size` px long: the two
// tracks beside it share their total.
export function dragInnerTableBoundary(values, index, offset, size, axis) {
  const list = [...values];
  const total = list[index] + list[index + 1];
  const minPx = axis === 'column' ? MIN_COLUMN_PX : MIN_ROW_PX;
  const floor = Math.min(total / 2 - 0.05, Math.max(0.75, (minPx / Math.max(1, size)) * 100));
  const first = clamp(list[index] + (offset / Math.max(1, size)) * 100, floor, total - floor);
  list[index] = roundTo(first, 4);
  list[index + 1] = roundTo(total - first, 4);
  return list;
}

// The last boundary dragged by `offset` px: the last track grows or shrinks and the table with it.
// Answers the new track percentages and the new table size.
export function dragTerminalTableBoundary(values, offset, size, axis) {
  const minTrack = axis === 'column' ? MIN_COLUMN_PX : MIN_ROW_PX;
  const minTable = axis === 'column' ? MIN_TABLE_WIDTH : MIN_TABLE_HEIGHT;
  const px = values.map((v) => (v * size) / 100);
  const last = Math.max(minTrack, px[px.length - 1] + offset);
  const others = px.slice(0, -1).reduce((sum, v) => sum + v, 0);
  const newSize = Math.max(minTable, others + last);
  px[px.length - 1] = newSize - others;
  return { values: px.map((v) => roundTo((v * 100) / newSize, 4)), size: newSize };
}

// Where the table's top-left goes when it changes size along its axis by `delta` so that its
// opposite edge stays in place in its rotated frame.
export function tableResizeShift(delta, rotation, axis) {
  const angle = ((finiteNumber(rotation) ?? 0) * Math.PI) / 180;
  const half = delta / 2;
  if (axis === 'column') return { dx: half * Math.cos(angle) - half, dy: half * Math.sin(angle) };
  return { dx: -half * Math.sin(angle), dy: half * Math.cos(angle) - half };
}
