// Worksheet mode: reading a cell range into a dataset, checks, and conversion to the embedded record.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createChartsApi } from '../../lib/charts/index.js';

const C = createChartsApi();
const SHEET = [
  ['', 'North', 'South'],
  ['Q1', 12, '8'],
  ['Q2', '', 'x'],
  ['Q3', 14, 18],
];
const cell = (r, c) => (SHEET[r] ? SHEET[r][c] : undefined);
const RANGE = { startRow: 0, startCol: 0, endRow: 3, endCol: 2 };

test('datasets from a range by columns, by rows and for scatter', () => {
  assert.deepEqual(C.datasetFromRange(RANGE, cell), {
    categories: ['Q1', 'Q2', 'Q3'],
    series: [{ name: 'North', values: [12, null, 14] }, { name: 'South', values: [8, null, 18] }],
  });
  const rows = C.datasetFromRange({ startRow: 0, startCol: 0, endRow: 1, endCol: 2 }, cell, { dataOrientation: 'rows' });
  assert.deepEqual(rows.categories, ['North', 'South']);
  assert.deepEqual(rows.series, [{ name: 'Q1', values: [12, 8] }]);
  const bare = C.datasetFromRange({ startRow: 1, startCol: 1, endRow: 3, endCol: 1 }, cell, { firstRowHeaders: false, firstColLabels: false });
  assert.deepEqual(bare, { categories: ['1', '2', '3'], series: [{ name: 'Series 1', values: [12, null, 14] }] });
  const xy = C.scatterDatasetFromRange({ startRow: 0, startCol: 1, endRow: 3, endCol: 2 }, cell);
  assert.deepEqual(xy.series, [{ name: 'South', values: [8, null, 18], xValues: [12, null, 14] }]);
  const adapter = C.createRangeDataSourceAdapter(cell);
  assert.equal(adapter.cellCount(RANGE), 12);
  assert.deepEqual(adapter.dataset(RANGE, { type: 'column' }).categories, ['Q1', 'Q2', 'Q3']);
});

test('validation issues', () => {
  const codes = (chart, range) => C.validateWorksheetChart(chart, range).map((i) => i.code);
  assert.deepEqual(codes({ type: 'column' }, { startRow: 0, startCol: 0, endRow: 1000, endCol: 50 }), ['source-too-large']);
  assert.deepEqual(codes({ type: 'column' }, { startRow: 2, startCol: 2 }), ['source-too-small']);
  assert.deepEqual(codes({ type: 'scatter' }, { startRow: 0, startCol: 0, endRow: 5, endCol: 0 }), ['scatter-needs-xy']);
  assert.deepEqual(codes({ type: 'radar', categories: ['a', 'b'] }), ['radar-needs-three-categories']);
  assert.deepEqual(codes({ type: 'combo', series: [{}, {}], secondaryAxisSeries: [0, 1] }), ['combo-all-secondary']);
  assert.deepEqual(codes({ xAxisMinimum: 5, xAxisMaximum: 5, yAxisMinimum: 1, yAxisMaximum: 2, secondaryAxisMinimum: 3, secondaryAxisMaximum: 0 }),
    ['x-axis-order', 'secondary-axis-order']);
});

test('worksheet charts normalise and convert to the embedded record', () => {
  const ws = C.normalizeWorksheetChart({ type: 'line', width: 5000, seriesColors: ['#FF0000', 'bad'], seriesLineWidths: [9], showDataLabels: true, firstColLabels: false });
  assert.deepEqual([ws.type, ws.legendPosition, ws.width, ws.height, ws.seriesColors, ws.seriesLineWidths, ws.dataLabelMode, ws.firstColLabels],
    ['line', 'right', 1200, 280, ['#ff0000', null], [6], 'value', false]);
  assert.equal(C.normalizeWorksheetChart({ type: 'scatter', firstColLabels: false }).firstColLabels, true);
  const embedded = C.canonicalEmbeddedFromWorksheet(ws, C.datasetFromRange(RANGE, cell));
  assert.equal(embedded.chartType, 'line');
  assert.deepEqual(embedded.categories, ['Q1', 'Q2', 'Q3']);
  assert.deepEqual(embedded.series.map((s) => [s.name, s.values, s.color, s.lineWidth]), [['North', [12, 0, 14], '#ff0000', 6], ['South', [8, 0, 18], embedded.series[1].color, 2]]);
  assert.equal(embedded.dataLabelMode, 'value');
  const scene = C.lineAreaScene(ws, C.datasetFromRange(RANGE, cell));
  assert.deepEqual([scene.width, scene.height, scene.series.length], [1200, 280, 2]);
  assert.equal(C.worksheetDataLabelText('percentage', 5, [5, 15, -3]), '25%');
  assert.equal(C.worksheetDataLabelText('value', NaN, []), '');
  assert.equal(C.worksheetDataLabelMode({ showDataLabels: false }), 'none');
  assert.equal(C.worksheetOptionalNumber(''), null);
  assert.deepEqual(C.chartSeriesEditorState({ series: [{ name: 'a', color: '#000000' }, { name: 'b' }], secondaryAxisSeries: [1] }).map((s) => [s.type, s.secondary]),
    [['column', false], ['line', true]]);
  assert.equal(C.chartSeriesStyleState({ series: [] }, 0), null);
  assert.equal(C.chartEditorCapabilities('pie').hasAxes, false);
});
