// Tables of the player: merged-cell cleaning, merge lookup and the style of one cell. Pure functions;
// the table element itself is built in objects.js.
import { clamp, num, isRecord, record } from './util.js';

// Replaces content.mergedCells by the accepted merges (inside the table, larger than one cell, not
// overlapping an earlier one) and answers that list.
export function normalizeRuntimeTableMerges(content, rows, columns) {
  const c = record(content);
  const rowCount = Math.max(1, Math.round(num(rows, 1)));
  const columnCount = Math.max(1, Math.round(num(columns, 1)));
  const taken = new Set();
  const accepted = [];
  for (const raw of Array.isArray(c.mergedCells) ? c.mergedCells : []) {
    if (!isRecord(raw)) continue;
    const row = clamp(Math.round(num(raw.row, 0)), 0, rowCount - 1);
    const column = clamp(Math.round(num(raw.column, 0)), 0, columnCount - 1);
    const rowSpan = clamp(Math.round(num(raw.rowSpan, 1)), 1, rowCount - row);
    const columnSpan = clamp(Math.round(num(raw.columnSpan, 1)), 1, columnCount - column);
    if (rowSpan === 1 && columnSpan === 1) continue;
    const cells = [];
    for (let r = row; r < row + rowSpan; r += 1) for (let k = column; k < column + columnSpan; k += 1) cells.push(`${r}:${k}`);
    if (cells.some((cell) => taken.has(cell))) continue;
    for (const cell of cells) taken.add(cell);
    accepted.push({ row, column, rowSpan, columnSpan });
  }
  if (isRecord(content)) content.mergedCells = accepted;
  return accepted;
}

export function runtimeTableMerge(content, row, column) {
  const merges = Array.isArray(record(content).mergedCells) ? content.mergedCells : [];
  return merges.find((m) => isRecord(m) && row >= m.row && row < m.row + m.rowSpan
    && column >= m.column && column < m.column + m.columnSpan) || null;
}

export function runtimeTableCovered(content, row, column) {
  const merge = runtimeTableMerge(content, row, column);
  return Boolean(merge) && !(merge.row === row && merge.column === column);
}

function cellEntry(list, row, column) {
  const line = Array.isArray(list) ? list[row] : null;
  return Array.isArray(line) ? line[column] : undefined;
}

export function runtimeTableCellText(content, row, column) {
  const value = cellEntry(record(content).cells, row, column);
  return value === undefined || value === null ? '' : String(value);
}

const SIDES = ['Top', 'Right', 'Bottom', 'Left'];

// The style record of one cell: the table's defaults with that cell's own style laid over them.
export function runtimeTableCellStyle(object, row, column, header, table) {
  const style = record(object && object.style);
  const content = record(object && object.content);
  const padding = num(style.cellPadding, 10);
  const borderWidth = Math.max(0, num(style.borderWidth, 1));
  const out = {
    background: header ? (style.headerBackground || '#eef4f1') : (style.background || '#ffffff'),
    color: header ? (style.headerColor || style.color || '#17202a') : (style.color || '#17202a'),
    fontWeight: header ? '700' : String(style.fontWeight || '400'),
    fontFamily: table.fontFamily,
    fontSize: table.fontSize,
    fontStyle: 'normal',
    textDecoration: 'none',
    textAlign: style.textAlign || 'left',
    verticalAlign: 'middle',
  };
  for (const side of SIDES) {
    out[`padding${side}`] = padding;
    out[`border${side}Width`] = borderWidth;
    out[`border${side}Style`] = 'solid';
    out[`border${side}Color`] = style.borderColor || '#cfd8d3';
  }
  const own = cellEntry(content.cellStyles, row, column);
  if (isRecord(own)) {
    for (const key of Object.keys(out)) if (own[key] !== undefined && own[key] !== null && own[key] !== '') out[key] = own[key];
  }
  for (const side of SIDES) {
    out[`border${side}Width`] = Math.max(0, num(out[`border${side}Width`], 0));
    if (out[`border${side}Width`] === 0) out[`border${side}Style`] = 'none';
  }
  return out;
}
