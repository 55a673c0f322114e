// The chart content record, style palettes, value axes, number formatting and trendlines.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createChartsApi } from '../../lib/charts/index.js';

const C = createChartsApi();

test('no input gives the default column chart with style 10', () => {
  for (const raw of [undefined, null, 7, 'x', [], {}]) {
    const chart = C.normalizeEmbeddedChart(raw);
    assert.equal(chart.chartType, 'column');
    assert.equal(chart.title, 'Chart');
    assert.deepEqual(chart.categories, ['Category 1', 'Category 2', 'Category 3', 'Category 4']);
    assert.deepEqual(chart.series.map((s) => [s.name, s.values]), [['Series 1', [12, 19, 14, 24]], ['Series 2', [8, 13, 18, 16]]]);
    assert.equal(chart.chartStyleId, 10);
    assert.equal(chart.series[0].color, '#5a93c4');
  }
  const chart = C.normalizeEmbeddedChart({});
  assert.deepEqual(
    [chart.legendPosition, chart.showTitle, chart.axisLabelFontFamily, chart.axisTitleColor, chart.chartBackground, chart.chartBorderRadius, chart.chartPadding, chart.pointLabelOverrides],
    ['bottom', true, 'Inter', '#334155', '#ffffff', 8, 20, {}],
  );
});

test('field rules: types, texts, ranges, colours and axis fields', () => {
  const chart = C.normalizeEmbeddedChart({
    type: 'pie', title: 'x'.repeat(200), stackMode: 'stacked', labelFontFamily: '  Georgia  ', axisLabelFontSize: 100,
    titleFontStyle: 'bold-italic', titleColor: '#ABCDEF', labelColor: '#abc', legendPosition: 'none', chartBackground: ' Transparent ',
    borderColor: '#111111', borderWidth: 50, radius: -3, valueAxisMin: '', valueAxisMax: '12', valueAxisMajor: 0, yAxisMajorUnit: -1,
    seriesTypes: ['line', 'bar', 'column'], secondaryAxisSeries: [3, '1', 1, 2.5, 40, -1], trendlineTypes: ['linear', 'spline'],
    trendlineOrder: 9, trendlinePeriod: 1, chartStyleId: 99.4,
    series: [{ name: 'A', values: [1] }, { name: 'B' }, { name: 'C' }],
  });
  assert.equal(chart.chartType, 'pie');
  assert.equal(chart.title.length, 160);
  assert.equal(chart.stackMode, 'none', 'stacking only for column, bar and area');
  assert.equal(chart.series.length, 1, 'a pie keeps only its first series');
  assert.deepEqual(
    [chart.labelFontFamily, chart.axisLabelFontFamily, chart.axisLabelFontSize, chart.titleFontStyle, chart.titleColor, chart.labelColor, chart.legendPosition],
    ['Georgia', 'Georgia', 32, 'boldItalic', '#abcdef', '#17202a', 'bottom'],
  );
  assert.deepEqual([chart.chartBackground, chart.chartBorderColor, chart.chartBorderWidth, chart.chartBorderRadius], ['transparent', '#111111', 12, 0]);
  assert.deepEqual([chart.valueAxisMin, chart.valueAxisMax, chart.valueAxisMajor, chart.yAxisMaximum, chart.yAxisMajorUnit], [null, 12, null, 12, null]);
  assert.deepEqual(chart.seriesTypes, ['line', 'column', 'column']);
  assert.deepEqual(chart.secondaryAxisSeries, [1, 3]);
  assert.deepEqual(chart.trendlineTypes, ['linear', 'none']);
  assert.deepEqual([chart.trendlineOrder, chart.trendlinePeriod, chart.chartStyleId], [6, 2, 48]);
  assert.equal(C.normalizeEmbeddedChart({ chartType: 'area', stackMode: 'percentage' }).stackMode, 'percentage');
  assert.equal(C.normalizeEmbeddedChart({ chartType: 'gantt', type: 'radar' }).chartType, 'radar');
  assert.equal(C.normalizeEmbeddedChart({ chartType: 'column' }, { allowedTypes: ['pie', 'line'] }).chartType, 'pie');
  assert.equal(C.chartTypeOf({ type: 'nope' }), 'column');
  assert.equal(C.normalizeEmbeddedChart({ title: '' }).title, '');
  assert.equal(C.normalizeEmbeddedChart({}, { defaultTitle: 'Graf', legendPosition: 'left' }).legendPosition, 'left');
});

test('categories and series', () => {
  const chart = C.normalizeEmbeddedChart({
    categories: ['a', '', null, 4],
    series: [{ values: ['3', 'x', null] , xValues: ['1', '', 'q', 5], pointColors: ['#FF0000', 'red', '#00ff00', '#0000ff', '#000000'], colorRef: { theme: 2, nested: { a: 1 } }, lineWidth: 40, marker: 'star' }],
  }, { dropEmptyCategories: true });
  assert.deepEqual(chart.categories, ['a', '4']);
  const s = chart.series[0];
  assert.deepEqual([s.name, s.values, s.xValues, s.pointColors, s.lineWidth, s.marker, s.lineStyle], ['Series 1', [3, 0], [1, null], ['#ff0000', '#00ff00'], 12, 'circle', 'solid']);
  assert.deepEqual(s.colorRef, { theme: 2, nested: { a: 1 } });
  assert.equal(C.normalizeEmbeddedChart({ categories: [] }).categories[0], 'Category 1');
  assert.equal(C.normalizeEmbeddedChart({ categories: Array.from({ length: 80 }, (_, i) => i) }, { maxCategories: 50 }).categories.length, 50);
  const many = Array.from({ length: 40 }, (_, i) => ({ name: `S${i}`, values: [i] }));
  assert.equal(C.normalizeEmbeddedChart({ series: many }).series.length, 32);
  assert.equal(C.normalizeEmbeddedChart({ series: many }, { maxSeries: 12 }).series.length, 12);
  assert.equal(C.normalizeSeries(many, ['a']).length, 12);
  assert.equal(C.normalizeSeries(many, ['a'], { maxSeries: 0 }).length, 1);
  assert.equal(C.normalizeSeries([{}], ['a'], { palette: ['bad'] })[0].color, '#13875a');
  const input = { series: [{ name: 'A', values: [1, 2] }], categories: ['x', 'y'] };
  const frozen = JSON.stringify(input);
  C.normalizeEmbeddedChart(input);
  assert.equal(JSON.stringify(input), frozen, 'the input is not changed');
});

test('point label overrides keep valid keys and cut long texts', () => {
  const labels = C.normalizePointLabelOverrides({
    '0:0': 'ok', '31:9999': 'edge', '32:0': 'no', '01:2': 'no', '1:01': 'no', '1:10000': 'no', '2:3': 7, '3:4': 'y'.repeat(150),
  });
  assert.deepEqual(Object.keys(labels), ['0:0', '31:9999', '3:4']);
  assert.equal(labels['3:4'].length, 100);
  assert.deepEqual(C.normalizePointLabelOverrides(['0:0']), {});
  const many = Object.fromEntries(Array.from({ length: 1200 }, (_, i) => [`0:${i}`, 'x']));
  assert.equal(Object.keys(C.normalizePointLabelOverrides(many)).length, 1000);
});

test('chart style palettes', () => {
  assert.deepEqual(C.chartStylePalette(1), [...C.DEFAULT_PALETTE]);
  assert.deepEqual(C.chartStylePalette(10).slice(0, 3), ['#5a93c4', '#e19c50', '#d1717c']);
  assert.deepEqual(C.chartStylePalette(41), [...C.DEFAULT_PALETTE].reverse());
  const ramp = C.chartStylePalette(25);
  assert.equal(ramp[0], '#13875a');
  assert.ok(ramp.every((c, i) => i === 0 || c !== ramp[i - 1]), 'a ramp of distinct tints');
  assert.deepEqual(C.chartStylePalette(2).slice(0, 2), ['#3178b5', '#d98324'], 'rotation');
  assert.equal(C.chartStylePalette(17)[0], '#106f4a', 'variant 2 darkens');
  assert.deepEqual(C.chartStylePalette(0), C.chartStylePalette(1));
  assert.deepEqual(C.chartStylePalette(1, ['#bad', 'nope']), ['#13875a', '#13875a']);
  const seen = new Set(C.CHART_STYLE_IDS.map((id) => C.chartStylePalette(id).join()));
  assert.equal(seen.size, 48, 'the 48 styles differ');
  assert.deepEqual(C.normalizedSeriesColors({ chartStyleId: 1, seriesColors: ['#000000', 'x'] }, 3), ['#000000', '#3178b5', '#d98324']);
});

test('axis steps, bounds and ticks', () => {
  const steps = [[0.8, false, 1], [1.9, false, 2], [2.4, false, 2.5], [4, false, 5], [0.034, false, 0.05], [6, false, 10], [-1, false, 1],
    [4.8, true, 5], [1.6, true, 2], [0.3, true, 1], [140, true, 100], [160, true, 200]];
  for (const [raw, ints, expected] of steps) assert.equal(C.niceAxisStep(raw, ints), expected, `${raw} ${ints}`);

  const b = C.numericBounds([12, 19, 14, 24], true);
  assert.deepEqual([b.min, b.max, b.autoMajorUnit], [0, 25, 5]);
  assert.deepEqual(C.tickValues(b), [0, 5, 10, 15, 20, 25]);
  const mixed = C.numericBounds([-3, 7], true);
  assert.deepEqual([mixed.min, mixed.max, mixed.autoMajorUnit], [-4, 8, 2]);
  const negative = C.numericBounds([-12, -3], true);
  assert.deepEqual([negative.min, negative.max, negative.autoMajorUnit], [-12, 0, 2]);
  assert.deepEqual(C.numericBounds([], true), { min: 0, max: 1, span: 1, integerPreferred: true, autoMajorUnit: null });
  assert.deepEqual([C.numericBounds([5], true).min, C.numericBounds([5], true).max], [0, 5]);
  assert.deepEqual([C.numericBounds([-0.5], true).min, C.numericBounds([-0.5], true).max], [-1, 0]);
  const single = C.numericBounds([10], false);
  assert.ok(single.min < 9 && single.max > 11, 'a single value is widened by 10% and padded');
  const free = C.numericBounds([100, 200], false);
  assert.deepEqual([free.min, free.max], [96, 204], 'without zero the padded bounds stay');

  assert.equal(C.axisBounds([1, 2], true, 10, 5).max, 11);
  assert.equal(C.axisBounds([1, 2], true, 0, -3).max, 0.1);
  assert.equal(C.axisBounds([1, 2], true, null, 50).autoMajorUnit, null);
  assert.equal(C.axisBounds([1, 2], true).autoMajorUnit, 1);
  assert.equal(C.tickValues({ min: 0, max: 1000, span: 1000 }, 1).length, 40, 'at most 40 ticks');
  assert.deepEqual(C.tickValues({ min: 0.1, max: 0.3, span: 0.2 }, 0.1), [0.1, 0.2, 0.3], 'rounded to 12 digits');
  assert.deepEqual(C.tickValues({ min: 1, max: 2, span: 1 }, 5), [1, 1.25, 1.5, 1.75, 2], 'five even values when no tick falls inside');
  assert.deepEqual(['outside', 'inside', 'cross', 'none', 'x'].map((p) => C.tickLength({ axisTickPosition: p })), [4, -4, 3, 0, 4]);
});

test('formatNumber', () => {
  const cases = [[1234567, '1.235M'], [2500, '2,500'], [0.00005, '5.00e-5'], [-2e9, '-2B'], [0, '0'], [1 / 3, '0.333333'],
    [NaN, ''], [Infinity, ''], ['12', '12'], [null, '']];
  for (const [value, expected] of cases) assert.equal(C.formatNumber(value), expected, String(value));
  assert.equal(C.formatNumber(2500, 'de-DE'), '2.500');
  assert.equal(C.formatNumber(2500, 'not a locale!!'), '2500');
});

test('trendlines', () => {
  const xs = [0, 1, 2, 3];
  const linear = C.trendlinePoints(xs, [1, 3, 5, 7], 'linear');
  assert.equal(linear.length, 60);
  assert.deepEqual(linear[0], { x: 0, y: 1 });
  assert.ok(Math.abs(linear.at(-1).y - 7) < 1e-9);
  assert.deepEqual(C.trendlinePoints(xs, [1, 2, 3, 4], 'polynomial', 4), [], 'order 4 needs five points');
  const quad = C.trendlinePoints([0, 1, 2, 3, 4], [0, 1, 4, 9, 16], 'polynomial', 2);
  assert.ok(quad.every((p) => Math.abs(p.y - p.x * p.x) < 1e-6));
  const ma = C.trendlinePoints([0, 1, 2, 3, 4], [3, 6, 9, 12, 15], 'movingAverage', 2, 3);
  assert.deepEqual(ma, [{ x: 2, y: 6 }, { x: 3, y: 9 }, { x: 4, y: 12 }]);
  const exp = C.trendlinePoints([0, 1, 2], [1, Math.E, Math.E ** 2], 'exponential');
  assert.ok(Math.abs(exp.at(-1).y - Math.E ** 2) < 1e-6);
  const log = C.trendlinePoints([-1, 1, Math.E], [5, 0, 1], 'logarithmic');
  assert.ok(log.every((p) => p.x > 0), 'x at or below 0 is skipped');
  assert.deepEqual(C.trendlinePoints([1, 1, 1], [1, 2, 3], 'linear'), [], 'no spread in x');
  assert.deepEqual(C.trendlinePoints([1, NaN], [1, 2], 'linear'), [], 'fewer than two pairs');
  assert.deepEqual(C.trendlinePoints(xs, [1, 2, 3, 4], 'none'), []);
});
