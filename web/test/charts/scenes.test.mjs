// Legend and frame layout, the scenes of each chart type, custom point labels and label placement.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createChartsApi } from '../../lib/charts/index.js';

const C = createChartsApi();
const scene = (raw, w = 600, h = 360) => C.canonicalEmbeddedChartScene(raw, w, h);
const bars = (s) => s.series.filter((e) => e.kind === 'column' || e.kind === 'bar');

test('legend layout: hidden, bottom rows, re-flow and side columns', () => {
  const chart = C.normalizeEmbeddedChart({ series: [{ name: 'A' }, { name: 'B' }] });
  assert.equal(C.legendLayout({ ...chart, showLegend: false }, 600, 360).position, 'none');
  assert.equal(C.legendLayout(chart, 600, 360, 'column', { items: [] }).position, 'none');
  const bottom = C.legendLayout({ ...chart, legendPosition: 'bottom' }, 600, 360, 'column', { titleSpace: 34 });
  assert.equal(bottom.rows.length, 1);
  assert.equal(bottom.bottom, 9 * 0 + 14 + 12, 'one row: line height 14 plus two insets of 6');
  const items = Array.from({ length: 30 }, (_, i) => ({ label: `Series number ${i}`, color: '#000000' }));
  const wrapped = C.legendLayout({ ...chart, legendPosition: 'top' }, 300, 200, 'column', { items, titleSpace: 34 });
  assert.ok(wrapped.rows.length <= wrapped.maxRows || wrapped.rows.every((r) => r.length > 1), 'rows re-flowed into equal counts');
  assert.ok(wrapped.top <= 200 - 2 * wrapped.metrics.outerInset);
  const side = C.legendLayout({ ...chart, legendPosition: 'right' }, 600, 120, 'column', { items });
  assert.equal(side.rowsPerColumn, Math.floor((120 - 2 * side.metrics.outerInset) / side.metrics.lineHeight));
  assert.equal(side.columns.length, Math.ceil(30 / side.rowsPerColumn));
  assert.ok(side.right <= side.widthLimit);
  const entries = C.legendScene(items, side);
  assert.ok(entries.length <= 64);
  assert.ok(entries.some((e) => e.label.endsWith('…')), 'long labels are cut');
  assert.equal(C.legendScene(items, { position: 'none' }).length, 0);
  const pie = C.legendItemsForChart(C.normalizeEmbeddedChart({ chartType: 'pie', series: [{ values: [1, 2], pointColors: ['#ff0000'] }], categories: ['a', 'b'] }));
  assert.deepEqual(pie.map((i) => [i.label, i.color]), [['a', '#ff0000'], ['b', C.chartStylePalette(10)[1]]]);
});

test('frame layout margins and the canonical compact padding', () => {
  const chart = C.normalizeEmbeddedChart({ showLegend: false, title: '' });
  const frame = C.frameLayout(chart, 600, 360);
  assert.deepEqual(frame.margins, { left: 48, right: 14, bottom: 52, top: 18 });
  assert.deepEqual(frame.plot, { x: 48, y: 18, w: 538, h: 290 });
  const titled = C.frameLayout({ ...chart, title: 'T', chartType: 'bar', yAxisTitle: 'Y' }, 600, 360);
  assert.deepEqual(titled.margins, { left: 74 + 18, right: 14, bottom: 30, top: 42 });
  const tiny = C.frameLayout(chart, 50, 50);
  assert.ok(tiny.plot.w >= 1 && tiny.plot.h >= 1 && tiny.plot.x <= 50);

  const low = scene({ showLegend: false }, 600, 200);
  const pad = Math.min(20, Math.max(2, Math.floor(0.08 * 200)));
  assert.equal(low.pad, 16);
  assert.equal(low.frame.margins.bottom, Math.min(52, 38) + pad, 'a chart lower than 240 uses a smaller base bottom');
  assert.equal(low.title.y, 18 + pad);
  const left = scene({ titleAlign: 'left' });
  assert.deepEqual([left.title.x, left.title.anchor], [left.pad + 10, 'start']);
  const right = scene({ titleAlign: 'right' });
  assert.deepEqual([right.title.x, right.title.anchor], [600 - right.pad - 10, 'end']);
  assert.equal(scene({ showTitle: false }).title, null);
});

test('column charts: clustered and stacked geometry, labels and category thinning', () => {
  const s = scene({ dataLabelMode: 'value', series: [{ values: [10, -5, 0, 20] }, { values: [5, 5, 5, 5] }] });
  const cols = bars(s);
  assert.equal(cols.length, 8);
  const zero = s.valueAxis.map(0);
  const neg = cols.find((c) => c.seriesIndex === 0 && c.categoryIndex === 1);
  assert.ok(Math.abs(neg.y - zero) < 1e-9, 'a negative column hangs from the zero line');
  assert.ok(neg.label.y > neg.y + neg.h, 'its label stands below it');
  const pos = cols.find((c) => c.seriesIndex === 0 && c.categoryIndex === 3);
  assert.ok(Math.abs(pos.y + pos.h - zero) < 1e-9 && Math.abs(pos.label.y - (pos.y - 7)) < 1e-9);

  const pct = scene({ stackMode: 'percentage', dataLabelMode: 'percentage', series: [{ values: [30, -10, 1] }, { values: [70, 10, 99] }], categories: ['a', 'b', 'c'] });
  assert.deepEqual(pct.valueAxis.major.map((t) => t.label), ['0%', '20%', '40%', '60%', '80%', '100%']);
  const b = bars(pct).filter((c) => c.categoryIndex === 1);
  assert.equal(b[0].h, 0, 'a negative value adds nothing to a 100% stack');
  const small = bars(pct).find((c) => c.seriesIndex === 0 && c.categoryIndex === 2);
  assert.ok(small.h <= 14 && small.label === null, 'segments of 14 px or less have no label');
  assert.ok(bars(pct).find((c) => c.seriesIndex === 1 && c.categoryIndex === 0).label.inside);

  const stacked = scene({ stackMode: 'stacked', series: [{ values: [5, -4] }, { values: [5, -4] }], categories: ['a', 'b'] });
  assert.deepEqual([stacked.valueAxis.bounds.min, stacked.valueAxis.bounds.max], [-10, 15], 'scaled to the positive and negative sums');
  assert.equal(stacked.series.filter((e) => e.kind === 'trendline').length, 0);

  const twenty = scene({ categories: Array.from({ length: 20 }, (_, i) => `C${i + 1}`), series: [{ values: [] }] });
  assert.deepEqual(twenty.categories.filter((c) => c.visible).map((c) => c.label), ['C1', 'C4', 'C7', 'C10', 'C13', 'C16', 'C19']);
  const trend = scene({ trendlineTypes: ['linear'] });
  const overlay = trend.series.find((e) => e.kind === 'trendline');
  assert.deepEqual([overlay.lineWidth, overlay.trendline.length], [2, 60]);
});

test('bar charts run horizontally with end-anchored category labels', () => {
  const s = scene({ chartType: 'bar', dataLabelMode: 'value', series: [{ values: [10, -5] }], categories: ['a', 'b'] });
  assert.equal(s.valueAxis.orientation, 'horizontal');
  assert.deepEqual(s.categories.map((c) => [c.anchor, c.x]), [['end', s.plot.x - 15], ['end', s.plot.x - 15]]);
  const [first, second] = bars(s);
  assert.ok(first.y < second.y, 'first category at the top');
  assert.equal(first.label.anchor, 'start');
  assert.equal(second.label.anchor, 'end');
  assert.equal(s.valueAxis.major[0].labelPoint.y, s.plot.y + s.plot.h + 16);
});

test('line and area scenes', () => {
  const s = scene({ chartType: 'line', series: [{ values: [1, 2, 3], lineWidth: 30, lineStyle: 'dash', marker: 'square' }], categories: ['a', 'b', 'c'] });
  const line = s.series[0];
  assert.deepEqual([line.kind, line.lineWidth, line.lineStyle, line.marker, line.points.length, line.labels.length], ['line', 12, 'dash', 'square', 3, 0]);
  assert.ok(line.points[0].x < line.points[1].x && line.points[0].y > line.points[2].y);
  const area = scene({ chartType: 'area', stackMode: 'stacked', series: [{ values: [1, 1] }, { values: [2, 2] }], categories: ['a', 'b'] });
  const top = area.series[1];
  assert.ok(Math.abs(top.points[0].y - area.valueAxis.map(3)) < 1e-9, 'stacked areas draw cumulative values');
  assert.equal(top.area.length, 4);
  assert.ok(Math.abs(top.area[3].y - area.valueAxis.map(1)) < 1e-9, 'filled down to the layer below');
});

test('pie and doughnut scenes', () => {
  const pie = scene({ chartType: 'pie', dataLabelMode: 'percentage', series: [{ values: [1, 1, 2, -4] }], categories: ['a', 'b', 'c', 'd'] });
  const { slices, cx, cy, radius } = pie.pie;
  assert.equal(slices.length, 4);
  assert.ok(Math.abs(slices[0].startAngle + Math.PI / 2) < 1e-12, 'first slice at 12 o\'clock');
  assert.ok(Math.abs(slices[2].endAngle - slices[2].startAngle - Math.PI) < 1e-12);
  assert.deepEqual(slices.map((s) => s.label), ['25%', '25%', '50%', '']);
  assert.equal(slices[3].endAngle, slices[3].startAngle, 'a negative value is an empty slice');
  assert.equal(radius, Math.max(25, Math.min(0.34 * pie.plot.w, 0.42 * pie.plot.h)));
  const mid = (slices[0].startAngle + slices[0].endAngle) / 2;
  assert.ok(Math.abs(slices[0].labelPoint.x - (cx + 0.68 * radius * Math.cos(mid))) < 1e-9);
  assert.equal(pie.valueAxis, null);
  const zero = scene({ chartType: 'doughnut', series: [{ values: [0, 0] }] });
  assert.deepEqual([zero.pie.slices.length, zero.pie.innerRadius], [0, 0.52 * zero.pie.radius]);
});

test('scatter, combo and radar scenes', () => {
  const sc = scene({ chartType: 'scatter', categories: ['1', 'x', '10'], series: [{ values: [1, 2, 3] }, { values: [4, 5, 6], xValues: [null, null, null] }], dataLabelMode: 'category' });
  assert.equal(sc.series.length, 1, 'a series without x values is not drawn');
  assert.deepEqual(sc.series[0].points.map((p) => p.xValue), [1, 2, 10]);
  assert.deepEqual(sc.series[0].labels.map((l) => l.text), ['1', '2', '10']);
  assert.ok(sc.xAxis.major.every((t) => t.gridLine), 'both axes have grid lines');
  assert.equal(sc.legend.length, 2);

  const all = scene({ chartType: 'combo', secondaryAxisSeries: [0, 1], series: [{ values: [100, 200] }, { values: [300, 400] }], categories: ['a', 'b'] });
  assert.ok(all.valueAxis.bounds.max >= 400, 'with every series secondary the primary axis scales from them');
  assert.ok(all.secondaryAxis && all.secondaryAxis.major.every((t) => t.gridLine === null));
  const combo = scene({ chartType: 'combo', seriesTypes: ['line', 'column', 'column'], series: [{ values: [1, 2] }, { values: [3, 4] }, { values: [5, 6] }], categories: ['a', 'b'] });
  assert.deepEqual(combo.series.map((e) => e.kind), ['line', 'column', 'column', 'column', 'column']);
  assert.equal(combo.secondaryAxis, null);
  const group = combo.plot.w / 2;
  const width = Math.max(2, Math.min(28, (0.68 * group) / 2));
  assert.ok(Math.abs(combo.series[1].w - (width - 2)) < 1e-9);

  const radar = scene({ chartType: 'radar', categories: ['a', 'b', 'c', 'd'], series: [{ values: [1, 2, 3, 4] }] });
  assert.equal(radar.radar.spokes.length, 4);
  assert.ok(Math.abs(radar.radar.spokes[0].x2 - radar.radar.cx) < 1e-9 && radar.radar.spokes[0].y2 < radar.radar.cy, 'first spoke at 12 o\'clock');
  assert.ok(radar.radar.rings.length >= 1 && radar.radar.rings.length <= 12);
  assert.equal(radar.series[0].points.length, 4);
  assert.equal(scene({ chartType: 'radar', categories: ['a', 'b'] }).radar, null, 'fewer than three categories draw no plot');
});

test('custom point labels replace or add labels, even with labels off', () => {
  const line = scene({ chartType: 'line', pointLabelOverrides: { '1:2': 'Here' }, series: [{ values: [1, 2, 3] }, { values: [3, 2, 1] }], categories: ['a', 'b', 'c'] });
  C.applyPointLabelOverrides(line, line.chart);
  const p = line.series[1].points[2];
  assert.deepEqual(line.series[1].labels, [{ x: p.x, y: p.y - 9, anchor: 'middle', text: 'Here', categoryIndex: 2, seriesIndex: 1, overridden: true }]);
  const col = scene({ dataLabelMode: 'value', pointLabelOverrides: { '0:0': 'A', '1:1': 'B' } });
  C.applyPointLabelOverrides(col, col.chart);
  const cols = bars(col);
  assert.equal(cols.find((c) => c.seriesIndex === 0 && c.categoryIndex === 0).label.text, 'A');
  const pie = scene({ chartType: 'pie', pointLabelOverrides: { '0:1': 'Slice', '1:1': 'ignored' } });
  C.applyPointLabelOverrides(pie, pie.chart);
  assert.deepEqual(pie.pie.slices.map((s) => s.label), ['', 'Slice', '', '']);
});

test('data label placement keeps labels inside the plot and apart', () => {
  const s = scene({ chartType: 'line', dataLabelMode: 'value', valueAxisMax: 12, series: [{ values: [10, 10, 10, 10] }, { values: [10, 10, 10, 10] }] });
  C.layoutChartDataLabels(s, { fontSize: 9 });
  const labels = s.series.flatMap((e) => e.labels);
  const shown = labels.filter((l) => !l.hidden);
  assert.equal(shown.length, 8, 'equal points: the labels move apart');
  const [first, second] = [s.series[0], s.series[1]];
  for (let i = 0; i < 4; i += 1) {
    assert.ok(second.labels[i].y < first.labels[i].y - 9, 'the second label moves above the first');
  }
  const crowd = scene({ chartType: 'line', dataLabelMode: 'value', valueAxisMax: 12, series: Array.from({ length: 6 }, () => ({ values: [10, 10, 10, 10] })) });
  C.layoutChartDataLabels(crowd, { fontSize: 9 });
  const crowdLabels = crowd.series.flatMap((e) => e.labels);
  assert.ok(crowdLabels.some((l) => l.hidden) && crowdLabels.some((l) => !l.hidden), 'labels that fit nowhere are hidden');
  const { box } = s.labelLayout;
  for (const l of shown) assert.ok(l.y <= box.bottom && l.y >= box.top, 'inside the box');
  const keys = new Set(shown.map((l) => `${Math.round(l.x)}:${Math.round(l.y)}`));
  assert.equal(keys.size, shown.length, 'no two labels at one place');

  const cramped = scene({ dataLabelMode: 'value', series: [{ values: [123456789] }], categories: ['a'] }, 120, 80);
  C.layoutChartDataLabels(cramped, { fontSize: 32 });
  assert.ok(bars(cramped)[0].label.hidden, 'a label larger than the box is hidden');

  const pie = scene({ chartType: 'pie', dataLabelMode: 'category', categories: ['a very very long category name', 'b'], series: [{ values: [1, 99] }] }, 200, 150);
  C.layoutChartDataLabels(pie, { fontSize: 12 });
  assert.equal(pie.pie.slices[0].labelHidden, true);
});

test('axis titles are fitted to the plot', () => {
  assert.equal(C.fitAxisTitle('Short', 200, 11), 'Short');
  const cut = C.fitAxisTitle('A rather long axis title that cannot fit', 100, 11);
  assert.ok(cut.endsWith('…') && cut.length < 40);
  assert.equal(C.fitAxisTitle('W', 9, 11), '…');
  assert.equal(C.fitAxisTitle('Anything', 7, 11), '');
  const s = scene({ xAxisTitle: 'Months of the year in one very long title', yAxisTitle: 'Y' }, 300, 200);
  const x = s.axisTitles.find((t) => t.axis === 'x');
  assert.ok(x.text.endsWith('…'));
  assert.equal(s.axisTitles.find((t) => t.axis === 'y').rotate, -90);
  const narrow = scene({ xAxisTitle: 'Hidden', showLegend: false }, 80, 200);
  assert.ok(narrow.plot.w < 20);
  assert.equal(narrow.axisTitles.find((t) => t.axis === 'x'), undefined);
  assert.deepEqual(scene({ chartType: 'pie', xAxisTitle: 'X' }).axisTitles, []);
});

test('the public scene builders normalise their input', () => {
  const pie = C.pieScene({ chartType: 'pie' }, 300, 200);
  assert.equal(pie.pie.slices.length, 4);
  const plain = C.embeddedChartScene({ chartType: 'line' }, 640, 380);
  assert.deepEqual(plain.title, { x: 320, y: 18, text: 'Chart', anchor: 'middle' });
  assert.equal(plain.series[0].kind, 'line');
  assert.equal(C.radarScene({ chartType: 'radar' }).radar.spokes.length, 4);
  assert.ok(C.comboScene({}).series.length > 0 && C.scatterScene({}).xAxis);
});
