// The table model: content normalisation, track sizes, merges, cell moves and cell styles.
import { normalizeFontFamilyName } from '../fonts/names.js';
import { finiteNumber, intRange, isPlainObject, oneOf, range, roundTo, text } from './util.js';

export const TABLE_MAX_ROWS = 30;
export const TABLE_MAX_COLUMNS = 12;
const SIDES = ['Top', 'Right', 'Bottom', 'Left'];
const TRACK_SUM_TOLERANCE = 0.01;

function trackPass(values) {
  const list = values.map((v) => Math.max(0.1, v));
  const sum = list.reduce((a, b) => a + b, 0);
  const scaled = Math.abs(sum - 100) > TRACK_SUM_TOLERANCE ? list.map((v) => (v * 100) / sum) : list;
  return scaled.map((v) => roundTo(v, 4));
}

// Track sizes in percent of the table: at least 0.1 each, cut to count, missing tracks at the mean of the
// kept ones (1 when none), scaled to sum to 100. The result is a fixed point, so normalising it again
// changes nothing.
export function normalizeTableTrackSizes(values, count) {
  const n = Math.max(0, Math.round(finiteNumber(count) ?? 0));
  if (!n) return [];
  const stored = (Array.isArray(values) ? values : []).slice(0, n).map((v) => finiteNumber(v));
  const kept = stored.filter((v) => v !== undefined).map((v) => Math.max(0.1, v));
  const mean = kept.length ? kept.reduce((a, b) => a + b, 0) / kept.length : 1;
  let list = [];
  for (let i = 0; i < n; i += 1) list.push(stored[i] === undefined ? mean : Math.max(0.1, stored[i]));
  for (let pass = 0; pass < 20; pass += 1) {
    const next = trackPass(list);
    if (next.every((v, i) => v === list[i])) return next;
    list = next;
  }
  return trackPass(new Array(n).fill(100 / n));
}

// A cell style override keeps only the keys that are present and valid.
export function normalizeTableCellStyle(style) {
  const s = isPlainObject(style) ? style : {};
  const out = {};
  const put = (key, value) => { if (value !== undefined) out[key] = value; };
  if (typeof s.fontFamily === 'string' && s.fontFamily.trim()) out.fontFamily = normalizeFontFamilyName(s.fontFamily);
  put('fontSize', range(s.fontSize, 8, 240, undefined));
  if (typeof s.color === 'string') out.color = s.color;
  if (typeof s.background === 'string') out.background = s.background;
  if (typeof s.fontWeight === 'string' || typeof s.fontWeight === 'number') out.fontWeight = text(s.fontWeight);
  put('fontStyle', oneOf(s.fontStyle, ['normal', 'italic'], undefined));
  put('textDecoration', oneOf(s.textDecoration, ['none', 'underline', 'line-through'], undefined));
  put('textAlign', oneOf(s.textAlign, ['left', 'center', 'right'], undefined));
  put('verticalAlign', oneOf(s.verticalAlign, ['top', 'middle', 'bottom'], undefined));
  for (const side of SIDES) {
    put(`padding${side}`, range(s[`padding${side}`], 0, 80, undefined));
    put(`border${side}Width`, range(s[`border${side}Width`], 0, 12, undefined));
    if (typeof s[`border${side}Color`] === 'string') out[`border${side}Color`] = s[`border${side}Color`];
    put(`border${side}Style`, oneOf(s[`border${side}Style`], ['solid', 'dashed', 'dotted', 'none'], undefined));
  }
  return out;
}

function overlaps(a, b) {
  return a.row < b.row + b.rowSpan && b.row < a.row + a.rowSpan
    && a.column < b.column + b.columnSpan && b.column < a.column + a.columnSpan;
}

// Keeps the merges that lie inside the table, span more than one cell and overlap no earlier kept merge;
// sorted by row, then column; written back into content.mergedCells.
export function normalizeTableMergedCells(content, rows, columns) {
  const c = isPlainObject(content) ? content : {};
  const rowCount = intRange(rows ?? c.rows, 1, TABLE_MAX_ROWS, 1);
  const columnCount = intRange(columns ?? c.columns, 1, TABLE_MAX_COLUMNS, 1);
  const kept = [];
  for (const raw of Array.isArray(c.mergedCells) ? c.mergedCells : []) {
    if (!isPlainObject(raw)) continue;
    const row = intRange(raw.row, 0, rowCount - 1, 0);
    const column = intRange(raw.column, 0, columnCount - 1, 0);
    const merge = {
      row,
      column,
      rowSpan: intRange(raw.rowSpan, 1, rowCount - row, 1),
      columnSpan: intRange(raw.columnSpan, 1, columnCount - column, 1),
    };
    if (merge.rowSpan === 1 && merge.columnSpan === 1) continue;
    if (kept.some((other) => overlaps(other, merge))) continue;
    kept.push(merge);
  }
  kept.sort((a, b) => a.row - b.row || a.column - b.column);
  if (isPlainObject(content)) content.mergedCells = kept;
  return kept;
}

function grid(stored, rows, columns, cell) {
  const source = Array.isArray(stored) ? stored : [];
  const out = [];
  for (let r = 0; r < rows; r += 1) {
    const row = Array.isArray(source[r]) ? source[r] : [];
    const cells = [];
    for (let col = 0; col < columns; col += 1) cells.push(cell(row[col]));
    out.push(cells);
  }
  return out;
}

// Normalises a table's content in place and returns it.
export function normalizeTableContent(content) {
  const c = isPlainObject(content) ? content : {};
  const rows = intRange(c.rows, 1, TABLE_MAX_ROWS, 4);
  const columns = intRange(c.columns, 1, TABLE_MAX_COLUMNS, 4);
  c.rows = rows;
  c.columns = columns;
  c.cells = grid(c.cells, rows, columns, (value) => text(value));
  c.cellStyles = grid(c.cellStyles, rows, columns, (value) => normalizeTableCellStyle(value));
  c.headerRow = c.headerRow !== false;
  c.columnWidths = normalizeTableTrackSizes(c.columnWidths, columns);
  c.rowHeights = normalizeTableTrackSizes(c.rowHeights, rows);
  normalizeTableMergedCells(c, rows, columns);
  return c;
}

function resizedTracks(values, oldCount, newCount) {
  const kept = (Array.isArray(values) ? values : []).slice(0, Math.min(oldCount, newCount));
  const numbers = kept.map((v) => finiteNumber(v)).filter((v) => v !== undefined);
  const mean = numbers.length ? numbers.reduce((a, b) => a + b, 0) / numbers.length : 1;
  while (kept.length < newCount) kept.push(mean);
  return kept;
}

// Changes the number of rows and columns, keeping the relative track sizes of the tracks that stay.
export function resizeTableContent(content, rows, columns) {
  const c = normalizeTableContent(content);
  const newRows = intRange(rows, 1, TABLE_MAX_ROWS, c.rows);
  const newColumns = intRange(columns, 1, TABLE_MAX_COLUMNS, c.columns);
  c.rowHeights = resizedTracks(c.rowHeights, c.rows, newRows);
  c.columnWidths = resizedTracks(c.columnWidths, c.columns, newColumns);
  c.rows = newRows;
  c.columns = newColumns;
  return normalizeTableContent(c);
}

function mergesOf(content) {
  return isPlainObject(content) && Array.isArray(content.mergedCells) ? content.mergedCells.filter(isPlainObject) : [];
}

export function tableMergeContaining(content, row, column) {
  return mergesOf(content).find((m) => row >= m.row && row < m.row + m.rowSpan
    && column >= m.column && column < m.column + m.columnSpan) || null;
}

export function tableCellAnchorPosition(content, row, column) {
  const merge = tableMergeContaining(content, row, column);
  return merge ? { row: merge.row, column: merge.column, merge } : { row, column, merge: null };
}

export function tableCellIsCovered(content, row, column) {
  const merge = tableMergeContaining(content, row, column);
  return !!merge && (merge.row !== row || merge.column !== column);
}

export function tableMergeIntersectsBounds(merge, bounds) {
  if (!merge || !bounds) return false;
  return merge.row <= bounds.rowEnd && merge.row + merge.rowSpan - 1 >= bounds.rowStart
    && merge.column <= bounds.columnEnd && merge.column + merge.columnSpan - 1 >= bounds.columnStart;
}

// Grows a cell rectangle until no merge crosses its edge.
export function expandTableBoundsForMerges(content, bounds) {
  const b = {
    rowStart: Math.min(bounds.rowStart, bounds.rowEnd),
    rowEnd: Math.max(bounds.rowStart, bounds.rowEnd),
    columnStart: Math.min(bounds.columnStart, bounds.columnEnd),
    columnEnd: Math.max(bounds.columnStart, bounds.columnEnd),
  };
  let changed = true;
  while (changed) {
    changed = false;
    for (const m of mergesOf(content)) {
      if (!tableMergeIntersectsBounds(m, b)) continue;
      const rowEnd = m.row + m.rowSpan - 1;
      const columnEnd = m.column + m.columnSpan - 1;
      if (m.row < b.rowStart) { b.rowStart = m.row; changed = true; }
      if (rowEnd > b.rowEnd) { b.rowEnd = rowEnd; changed = true; }
      if (m.column < b.columnStart) { b.columnStart = m.column; changed = true; }
      if (columnEnd > b.columnEnd) { b.columnEnd = columnEnd; changed = true; }
    }
  }
  return { ...b, rowCount: b.rowEnd - b.rowStart + 1, columnCount: b.columnEnd - b.columnStart + 1 };
}

function dimensions(content) {
  const c = isPlainObject(content) ? content : {};
  return { rows: intRange(c.rows, 1, TABLE_MAX_ROWS, 1), columns: intRange(c.columns, 1, TABLE_MAX_COLUMNS, 1) };
}

export function tableVisibleCellPositions(content) {
  const { rows, columns } = dimensions(content);
  const out = [];
  for (let row = 0; row < rows; row += 1) {
    for (let column = 0; column < columns; column += 1) {
      if (!tableCellIsCovered(content, row, column)) out.push({ row, column });
    }
  }
  return out;
}

export function tableNextVisibleCell(content, row, column, delta) {
  const cells = tableVisibleCellPositions(content);
  if (!cells.length) return { row: 0, column: 0 };
  const anchor = tableCellAnchorPosition(content, row, column);
  const found = cells.findIndex((cell) => cell.row === anchor.row && cell.column === anchor.column);
  const index = found < 0 ? 0 : found;
  const step = Math.round(finiteNumber(delta) ?? 0);
  const next = (((index + step) % cells.length) + cells.length) % cells.length;
  return { ...cells[next] };
}

export function tableArrowVisibleCell(content, row, column, key) {
  const { rows, columns } = dimensions(content);
  const anchor = tableCellAnchorPosition(content, row, column);
  const m = anchor.merge;
  let r = anchor.row;
  let col = anchor.column;
  if (key === 'ArrowRight') col = m ? m.column + m.columnSpan : col + 1;
  else if (key === 'ArrowLeft') col -= 1;
  else if (key === 'ArrowDown') r = m ? m.row + m.rowSpan : r + 1;
  else if (key === 'ArrowUp') r -= 1;
  r = ((r % rows) + rows) % rows;
  col = ((col % columns) + columns) % columns;
  const reached = tableCellAnchorPosition(content, r, col);
  return { row: reached.row, column: reached.column };
}

// The look of a cell from the table object's own style (the header row uses the header colours).
// eslint-disable-next-line no-unused-vars
export function tableCellBaseStyle(object, row, column) {
  const style = isPlainObject(object && object.style) ? object.style : {};
  const content = isPlainObject(object && object.content) ? object.content : {};
  const header = content.headerRow !== false && row === 0;
  const color = text(style.color) || '#17202a';
  const padding = range(style.cellPadding, 0, 80, 10);
  const borderWidth = range(style.borderWidth, 0, 12, 1);
  const borderColor = text(style.borderColor) || '#cfd8d3';
  const base = {
    fontFamily: normalizeFontFamilyName(style.fontFamily),
    fontSize: range(style.fontSize, 8, 240, 18),
    color: header ? (text(style.headerColor) || color) : color,
    background: header ? (text(style.headerBackground) || '#eef4f1') : (text(style.background) || '#ffffff'),
    fontWeight: header ? '700' : (text(style.fontWeight) || '400'),
    fontStyle: 'normal',
    textDecoration: 'none',
    textAlign: oneOf(style.textAlign, ['left', 'center', 'right'], 'left'),
    verticalAlign: 'middle',
  };
  for (const side of SIDES) {
    base[`padding${side}`] = padding;
    base[`border${side}Width`] = borderWidth;
    base[`border${side}Color`] = borderColor;
    base[`border${side}Style`] = 'solid';
  }
  return base;
}

export function tableResolvedCellStyle(object, row, column) {
  const content = isPlainObject(object && object.content) ? object.content : {};
  const rowStyles = Array.isArray(content.cellStyles) ? content.cellStyles[row] : null;
  const override = Array.isArray(rowStyles) ? rowStyles[column] : null;
  return { ...tableCellBaseStyle(object, row, column), ...normalizeTableCellStyle(override) };
}

// Writes padding and borders of a resolved cell style to a cell element.
export function applyResolvedTableCellBoxStyle(cell, cellStyle) {
  if (!cell || !cell.style) return;
  const s = isPlainObject(cellStyle) ? cellStyle : {};
  for (const side of SIDES) {
    cell.style[`padding${side}`] = `${range(s[`padding${side}`], 0, 80, 0)}px`;
    const width = range(s[`border${side}Width`], 0, 12, 0);
    cell.style[`border${side}Width`] = `${width}px`;
    cell.style[`border${side}Style`] = width > 0 ? (s[`border${side}Style`] || 'solid') : 'none';
    cell.style[`border${side}Color`] = s[`border${side}Color`] || '#cfd8d3';
  }
}

