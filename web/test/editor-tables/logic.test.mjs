// The table editor's arithmetic: range labels, rows and columns with merges, merge and split,
// pasting and copying tab-separated text, border presets and the track drags.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { normalizeTableContent, tableArrowVisibleCell } from '../../lib/model/tables.js';
import {
  applyTableBorderBrush, applyTableBorderPreset, canMergeTableCells, canSplitTableCells, deleteTableColumns, deleteTableRows,
  distributeTableColumns, dragInnerTableBoundary, dragTerminalTableBoundary, insertTableColumn, insertTableRow,
  mergeTableCells, pasteTableText, splitTableCells, tableBoundsLabel, tableCellRange, tableColumnLabel, tableCopyText,
  tableResizeShift, tableSelectionBounds, toggledTableFormat,
} from '../../lib/editor/tables/logic.js';

const table = (rows, columns, extra = {}) => normalizeTableContent({
  rows, columns, cells: Array.from({ length: rows }, (_, r) => Array.from({ length: columns }, (_, c) => `${r}${c}`)), ...extra,
});
const bounds = (r0, c0, r1 = r0, c1 = c0) => tableSelectionBounds({ anchorRow: r0, anchorColumn: c0, endRow: r1, endColumn: c1 });

describe('cell ranges', () => {
  test('labels, column letters and clamping', () => {
    assert.equal(tableBoundsLabel(tableSelectionBounds({ anchorRow: 1, anchorColumn: 2, endRow: 0, endColumn: 0 })), 'A1:C2');
    assert.equal(tableBoundsLabel(bounds(2, 1)), 'B3');
    assert.deepEqual([0, 25, 26, 27, 51, 52, 701, 702].map(tableColumnLabel), ['A', 'Z', 'AA', 'AB', 'AZ', 'BA', 'ZZ', 'AAA']);
    const object = { id: 't', content: table(3, 2) };
    const b = tableSelectionBounds({ anchorRow: -4, anchorColumn: 0, endRow: 9, endColumn: 9 }, object);
    assert.deepEqual([b.rowStart, b.rowEnd, b.columnStart, b.columnEnd, b.rowCount, b.columnCount], [0, 2, 0, 1, 3, 2]);
    assert.equal(tableSelectionBounds({ row: 50, column: 50 }).rowEnd, 29, 'without a table the range stays in 30 × 12');
  });

  test('anchor and end are the anchor cells of their merges', () => {
    const object = { id: 't', content: table(4, 4, { mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }] }) };
    const range = tableCellRange(object, 1, 1, 3, 3);
    assert.deepEqual(range, { objectId: 't', row: 3, column: 3, anchorRow: 0, anchorColumn: 0, endRow: 3, endColumn: 3 });
    // Shift+Right from the merged A1 extends to the first column after the merge.
    const next = tableArrowVisibleCell(object.content, 0, 0, 'ArrowRight');
    const extended = tableCellRange(object, 0, 0, next.row, next.column);
    assert.equal(tableBoundsLabel(tableSelectionBounds(extended, object)), 'A1:C1');
  });
});

describe('rows and columns', () => {
  test('a row below row 2 halves its height; merges shift or grow', () => {
    const c = table(4, 2, { mergedCells: [{ row: 0, column: 0, rowSpan: 3, columnSpan: 1 }, { row: 2, column: 1, rowSpan: 2, columnSpan: 1 }] });
    assert.deepEqual(insertTableRow(c, 1, 'below'), { row: 2 });
    assert.deepEqual(c.rowHeights, [25, 12.5, 12.5, 25, 25]);
    assert.deepEqual(c.cells[2], ['', '']);
    assert.deepEqual(c.mergedCells, [{ row: 0, column: 0, rowSpan: 4, columnSpan: 1 }, { row: 3, column: 1, rowSpan: 2, columnSpan: 1 }]);
    assert.deepEqual(insertTableRow(c, 0, 'above'), { row: 0 });
    assert.deepEqual(c.mergedCells[0], { row: 1, column: 0, rowSpan: 4, columnSpan: 1 });
  });

  test('columns insert left and right with widths split in halves', () => {
    const c = table(2, 2);
    assert.deepEqual(insertTableColumn(c, 0, 'left'), { column: 0 });
    assert.deepEqual(c.columnWidths, [25, 25, 50]);
    assert.deepEqual(c.cells[1], ['', '10', '11']);
    assert.deepEqual(insertTableColumn(c, undefined, 'right'), { column: 3 });
    assert.equal(c.columns, 4);
  });

  test('limits and the last row or column are refused without a change', () => {
    const tall = table(30, 12);
    assert.deepEqual(insertTableRow(tall, 0), { error: 'tableMaxRows' });
    assert.deepEqual(insertTableColumn(tall, 0), { error: 'tableMaxColumns' });
    assert.equal(tall.rows, 30);
    const small = table(3, 2);
    assert.deepEqual(deleteTableRows(small, 0, 2), { error: 'tableKeepOneRow' });
    assert.deepEqual(deleteTableColumns(small, 0, 1), { error: 'tableKeepOneColumn' });
    assert.equal(small.rows, 3);
    assert.equal(small.columns, 2);
  });

  test('deleting the anchor row of a merge keeps the rest of the merge with its text', () => {
    const c = table(4, 2, { mergedCells: [{ row: 0, column: 0, rowSpan: 3, columnSpan: 1 }] });
    c.cellStyles[0][0] = { color: '#ff0000' };
    deleteTableRows(c, 0);
    assert.deepEqual(c.mergedCells, [{ row: 0, column: 0, rowSpan: 2, columnSpan: 1 }]);
    assert.equal(c.cells[0][0], '00');
    assert.deepEqual(c.cellStyles[0][0], { color: '#ff0000' });
    assert.deepEqual(c.rowHeights, [50, 25, 25]);
  });

  test('deleted ranges move, shrink or drop the merges around them', () => {
    const c = table(6, 3, {
      mergedCells: [
        { row: 0, column: 0, rowSpan: 2, columnSpan: 1 }, // before: kept
        { row: 1, column: 1, rowSpan: 3, columnSpan: 1 }, // across: shrinks to one cell, dropped
        { row: 2, column: 2, rowSpan: 3, columnSpan: 1 }, // starts inside, reaches below: shrinks and starts at the range
        { row: 4, column: 0, rowSpan: 2, columnSpan: 2 }, // after: moves up
      ],
    });
    assert.deepEqual(deleteTableRows(c, 2, 3), { row: 2 });
    assert.deepEqual(c.mergedCells, [
      { row: 0, column: 0, rowSpan: 2, columnSpan: 1 },
      { row: 2, column: 0, rowSpan: 2, columnSpan: 2 },
    ]);
    assert.equal(c.cells[2][2], '22', 'the merge anchor text moved to the first row after the range');
    const last = table(3, 3);
    deleteTableColumns(last, 2);
    assert.deepEqual(last.columnWidths, [33.3333, 66.6666]);
  });

  test('distributing gives the selected tracks their mean', () => {
    const c = table(2, 3, { columnWidths: [10, 30, 60] });
    assert.equal(distributeTableColumns(c, bounds(0, 0)), false);
    assert.equal(distributeTableColumns(c, bounds(0, 0, 0, 1)), true);
    assert.deepEqual(c.columnWidths, [20, 20, 60]);
  });
});

describe('merging and splitting', () => {
  test('merge joins the non-empty texts into the top-left cell', () => {
    const c = normalizeTableContent({ rows: 3, columns: 3, cells: [['a', '', ''], ['b', ' ', ''], ['', '', '']] });
    c.cellStyles[1][1] = { color: '#ff0000' };
    assert.equal(canMergeTableCells(c, bounds(0, 0)), false);
    assert.deepEqual(mergeTableCells(c, bounds(0, 0, 1, 1)), { row: 0, column: 0 });
    assert.equal(c.cells[0][0], 'a\nb');
    assert.equal(c.cells[1][0], '');
    assert.deepEqual(c.cellStyles[1][1], {});
    assert.deepEqual(c.mergedCells, [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }]);
  });

  test('the merge area grows over crossing merges; split removes touching merges', () => {
    const c = table(4, 4, { mergedCells: [{ row: 1, column: 1, rowSpan: 2, columnSpan: 2 }] });
    mergeTableCells(c, bounds(0, 0, 1, 1));
    assert.deepEqual(c.mergedCells, [{ row: 0, column: 0, rowSpan: 3, columnSpan: 3 }]);
    assert.equal(canSplitTableCells(c, bounds(3, 3)), false);
    assert.equal(splitTableCells(c, bounds(3, 3)), false);
    assert.equal(splitTableCells(c, bounds(2, 2)), true);
    assert.deepEqual(c.mergedCells, []);
  });
});

describe('pasting and copying text', () => {
  test('a block fills from the start cell; a trailing line feed is ignored', () => {
    const c = normalizeTableContent({ rows: 4, columns: 4 });
    assert.deepEqual(pasteTableText(c, 1, 1, '1\t2\r\n3\t4\n'), { row: 1, column: 1 });
    assert.deepEqual(c.cells.map((row) => row.join(',')), [',,,', ',1,2,', ',3,4,', ',,,']);
  });

  test('the table grows to fit, at most 12 columns; the rest is dropped', () => {
    const c = normalizeTableContent({ rows: 1, columns: 10, columnWidths: [10, 10, 10, 10, 10, 10, 10, 10, 10, 10] });
    pasteTableText(c, 0, 9, 'a\tb\tc\td\te');
    assert.equal(c.columns, 12);
    assert.deepEqual(c.cells[0].slice(9), ['a', 'b', 'c']);
    assert.equal(c.columnWidths.length, 12);
    pasteTableText(c, 0, 0, Array.from({ length: 40 }, (_, i) => String(i)).join('\n'));
    assert.equal(c.rows, 30);
    assert.equal(c.cells[29][0], '29');
  });

  test('merges in the way are removed; copy joins rows by line feeds and cells by tabs', () => {
    const c = table(3, 3, { mergedCells: [{ row: 1, column: 1, rowSpan: 2, columnSpan: 2 }] });
    pasteTableText(c, 0, 0, 'x\ty');
    assert.equal(c.mergedCells.length, 1);
    pasteTableText(c, 2, 2, 'z');
    assert.deepEqual(c.mergedCells, []);
    assert.equal(tableCopyText(c, bounds(0, 0, 1, 2)), 'x\ty\t02\n10\t11\t12');
  });
});

describe('cell formats and borders', () => {
  const object = () => ({ id: 't', style: { borderColor: '#111111', borderWidth: 2 }, content: table(2, 2) });

  test('bold toggles by the common weight (the header row is bold already)', () => {
    const o = object();
    assert.deepEqual(toggledTableFormat(o, 'bold', bounds(0, 0, 0, 1)), ['fontWeight', '400']);
    assert.deepEqual(toggledTableFormat(o, 'bold', bounds(0, 0, 1, 1)), ['fontWeight', '700']);
    assert.deepEqual(toggledTableFormat(o, 'italic', bounds(1, 0)), ['fontStyle', 'italic']);
  });

  test('the top preset draws the top border of every selected cell; outer and inner split the edges', () => {
    const o = object();
    applyTableBorderPreset(o, bounds(0, 0, 1, 1), 'top', { width: 3 });
    for (const row of o.content.cellStyles) {
      for (const s of row) {
        assert.equal(s.borderTopWidth, 3);
        assert.equal(s.borderTopStyle, 'solid');
        assert.equal(s.borderBottomWidth, 0);
        assert.equal(s.borderBottomStyle, 'none');
        assert.equal(s.borderLeftColor, '#111111');
      }
    }
    applyTableBorderPreset(o, bounds(0, 0, 1, 1), 'outer', {});
    assert.deepEqual([o.content.cellStyles[0][0].borderTopWidth, o.content.cellStyles[0][0].borderRightWidth], [2, 0]);
    applyTableBorderPreset(o, bounds(0, 0, 1, 1), 'inner', {});
    assert.deepEqual([o.content.cellStyles[1][1].borderTopWidth, o.content.cellStyles[1][1].borderBottomWidth], [2, 0]);
  });

  test('the brush falls back to the common border and a zero width means no border', () => {
    const o = object();
    applyTableBorderBrush(o, bounds(1, 1), { width: 0 });
    const s = o.content.cellStyles[1][1];
    assert.deepEqual([s.borderLeftWidth, s.borderLeftStyle, s.borderLeftColor], [0, 'none', '#111111']);
    applyTableBorderBrush(o, bounds(1, 1), { color: '#00ff00', style: 'dashed', width: 40 });
    const t = o.content.cellStyles[1][1];
    assert.deepEqual([t.borderTopWidth, t.borderTopStyle, t.borderTopColor], [12, 'dashed', '#00ff00'], 'the width is clamped to 12');
  });
});

describe('track drags', () => {
  test('an inner boundary shares two tracks and keeps a minimum', () => {
    assert.deepEqual(dragInnerTableBoundary([50, 50], 0, 30, 300, 'column'), [60, 40]);
    const [first, second] = dragInnerTableBoundary([50, 50], 0, 1000, 300, 'column');
    assert.equal(first + second, 100);
    assert.ok(second >= (20 / 300) * 100 - 0.001);
  });

  test('the last column boundary resizes the table and keeps its left edge', () => {
    const result = dragTerminalTableBoundary([50, 50], 50, 300, 'column');
    assert.equal(result.size, 350);
    assert.deepEqual(result.values, [42.8571, 57.1429]);
    assert.deepEqual(tableResizeShift(50, 0, 'column'), { dx: 0, dy: 0 });
    const rotated = tableResizeShift(50, 90, 'column');
    assert.ok(Math.abs(rotated.dx + 25) < 1e-9 && Math.abs(rotated.dy - 25) < 1e-9);
    assert.equal(dragTerminalTableBoundary([50, 50], -500, 100, 'row').size, 68);
  });
});
