// The chart editors' data rules: the series text, row/column swap, capabilities, and the Format
// Chart panel's changes (axis limits, secondary axis, custom labels, styles, resets).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { chartEditorCapabilities, parseEmbeddedSeriesText, transposeEmbeddedChartData } from '../../lib/charts/editor/index.js';
import { normalizeEmbeddedChart } from '../../lib/charts/normalize.js';
import { chartStylePalette } from '../../lib/charts/palette.js';
import { DEFAULT_PALETTE } from '../../lib/charts/constants.js';
import { AXIS_LIMIT_ERROR, applyFormatChange, resetChartSection } from '../../lib/editor/chart-format/changes.js';
import { panelFontNames } from '../../lib/editor/chart-format/panel.js';

describe('series text', () => {
  test('names, non-numbers dropped, cut and filled to the categories', () => {
    assert.deepEqual(parseEmbeddedSeriesText('Sales: 1, two; 3', 3), [{ name: 'Sales', values: [1, 3, 0] }]);
    assert.deepEqual(parseEmbeddedSeriesText('\nA: 1\t2\t3\t4\n\n5, 6', 2), [
      { name: 'A', values: [1, 2] }, { name: 'Series 2', values: [5, 6] },
    ]);
    assert.deepEqual(parseEmbeddedSeriesText('   ', 2), [{ name: 'Series 1', values: [0, 0] }]);
    assert.equal(parseEmbeddedSeriesText(Array.from({ length: 40 }, (_, i) => `S${i}: 1`).join('\n'), 1).length, 32);
  });

  test('transpose swaps rows and columns and fills empties', () => {
    const out = transposeEmbeddedChartData({
      categories: ['A', '', 'C', 'D'],
      series: [{ name: 'One', values: [1, 2, 3, 4] }, { name: '', values: [5, 'x', 7] }],
    });
    assert.deepEqual(out.categories, ['One', 'Series 2']);
    assert.deepEqual(out.series.map((s) => [s.name, s.values]), [['A', [1, 5]], ['Category 2', [2, 0]], ['C', [3, 7]], ['D', [4, 0]]]);
    const empty = transposeEmbeddedChartData({ categories: [], series: [] });
    assert.deepEqual([empty.categories, empty.series], [['Series 1'], [{ name: 'Category 1', values: [0] }]]);
  });

  test('capabilities by type', () => {
    const table = [
      ['pie', { showAxes: false, showGridlines: false, stackable: false, canSwitchRowsColumns: true }],
      ['radar', { showAxes: false, showGridlines: true, showTickPosition: false, showYMinor: false, lineAppearance: true }],
      ['bar', { numericX: true, numericY: false, stackable: true, showXMinor: true, showTickPosition: true }],
      ['combo', { showSecondaryAxis: true, trendEligible: true, stackable: false }],
      ['scatter', { canSwapXY: true, canSwitchRowsColumns: false, numericX: true, numericY: true }],
    ];
    for (const [type, expected] of table) {
      const caps = chartEditorCapabilities(type);
      for (const [key, value] of Object.entries(expected)) assert.equal(caps[key], value, `${type}.${key}`);
    }
    assert.equal(chartEditorCapabilities('column', 'worksheet').stackable, false);
  });
});

describe('Format Chart changes', () => {
  const base = () => normalizeEmbeddedChart({ chartType: 'column' });

  test('axis limits: bad units and inverted limits are refused; the value axis is mirrored', () => {
    assert.deepEqual(applyFormatChange(base(), 'yAxisMajorUnit', 0), { error: AXIS_LIMIT_ERROR });
    const withMax = applyFormatChange(base(), 'yAxisMaximum', 10).chart;
    assert.deepEqual(applyFormatChange(withMax, 'yAxisMinimum', 10), { error: AXIS_LIMIT_ERROR });
    const ok = applyFormatChange(base(), 'yAxisMinimum', 5).chart;
    assert.equal(ok.yAxisMinimum, 5);
    assert.equal(ok.valueAxisMin, 5);
    const bar = applyFormatChange(normalizeEmbeddedChart({ chartType: 'bar' }), 'xAxisMaximum', 50).chart;
    assert.equal(bar.valueAxisMax, 50);
    assert.equal(applyFormatChange(base(), 'xAxisMaximum', 50).chart.valueAxisMax, null);
  });

  test('secondary axis keeps at least one series on the primary', () => {
    const chart = normalizeEmbeddedChart({
      chartType: 'combo', categories: ['a'], secondaryAxisSeries: [0, 1],
      series: [{ name: 'A', values: [1] }, { name: 'B', values: [2] }, { name: 'C', values: [3] }],
    });
    assert.deepEqual(applyFormatChange(chart, 'seriesSecondary', true, { series: 2 }).chart.secondaryAxisSeries, [0, 1]);
    assert.deepEqual(applyFormatChange(chart, 'seriesSecondary', false, { series: 0 }).chart.secondaryAxisSeries, [1]);
  });

  test('a custom label turns labels on; an empty one removes it', () => {
    const labelled = applyFormatChange(base(), 'pointLabel', '  Peak ', { series: 1, category: 2 }).chart;
    assert.equal(labelled.pointLabelOverrides['1:2'], 'Peak');
    assert.equal(labelled.dataLabelMode, 'value');
    assert.equal(applyFormatChange(labelled, 'pointLabel', '', { series: 1, category: 2 }).chart.pointLabelOverrides['1:2'], undefined);
  });

  test('styles recolour the series; style 41 is the reversed default palette', () => {
    const chart = normalizeEmbeddedChart({ series: [{ name: 'A', values: [1], color: '#123456' }, { name: 'B', values: [2] }], categories: ['x'] });
    const styled = applyFormatChange(chart, 'chartStyleId', 41).chart;
    const reversed = [...DEFAULT_PALETTE].reverse();
    assert.deepEqual(styled.series.map((s) => s.color), reversed.slice(0, 2));
    assert.deepEqual(chartStylePalette(41), reversed);
    assert.equal(applyFormatChange(styled, 'resetStyle').chart.series[0].color, chartStylePalette(10)[0]);
  });

  test('title toggles compose the font style', () => {
    let chart = { ...base(), titleFontStyle: 'bold' };
    chart = applyFormatChange(chart, 'titleItalic').chart;
    assert.equal(chart.titleFontStyle, 'boldItalic');
    chart = applyFormatChange(chart, 'titleBold').chart;
    assert.equal(chart.titleFontStyle, 'italic');
    chart = applyFormatChange(chart, 'titleItalic').chart;
    assert.equal(chart.titleFontStyle, 'regular');
  });

  test('resets restore the section from the default chart', () => {
    const changed = { ...base(), legendPosition: 'left', legendFontSize: 20, showLegend: false, title: 'Kept' };
    const reset = resetChartSection(changed, 'legend');
    assert.deepEqual([reset.legendPosition, reset.legendFontSize, reset.showLegend, reset.title], ['bottom', 9, true, 'Kept']);
    const series = resetChartSection({ ...base(), series: [{ name: 'A', values: [1], color: '#000000', lineWidth: 5, lineStyle: 'dot' }], trendlineTypes: ['linear'] }, 'series', { series: 0 });
    assert.deepEqual([series.series[0].lineWidth, series.series[0].lineStyle, series.trendlineTypes[0]], [2, 'solid', 'none']);
  });

  test('font menu: chart fonts, then the document fonts, then the current value, each once', () => {
    assert.deepEqual(panelFontNames(['Georgia', 'Lato'], 'Lato').slice(-2), ['Courier New', 'Lato']);
    assert.equal(panelFontNames([], 'Odd Font').at(-1), 'Odd Font');
    assert.equal(panelFontNames(['Inter']).filter((f) => f === 'Inter').length, 1);
  });
});
