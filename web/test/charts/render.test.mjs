// The SVG drawing of a chart: colours from the chart or the page, the drawing order of each kind,
// the accessible label and escaping of document text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createChartsApi } from '../../lib/charts/index.js';
import { chartSvgTree } from '../../lib/charts/svg.js';

const C = createChartsApi();

function find(node, predicate, out = []) {
  if (predicate(node)) out.push(node);
  for (const child of node.children) find(child, predicate, out);
  return out;
}
const byTag = (tree, tag) => find(tree, (n) => n.tag === tag);

test('root element, size limits and accessibility metadata', () => {
  const { tree } = chartSvgTree({ title: 'Sales', xAxisTitle: 'Month', categories: ['a'] }, { width: 10, height: 10, chartLabel: 'Graf', preserveAspectRatio: 'none' });
  assert.equal(tree.attrs.viewBox, '0 0 80 60');
  assert.equal(tree.attrs.role, 'img');
  assert.equal(tree.attrs.preserveAspectRatio, 'none');
  assert.equal(tree.attrs['aria-label'], 'Sales — Column graf');
  assert.equal(tree.attrs['data-chart-description'], '2 series; 1 category; X: Month');
  assert.equal(chartSvgTree({}).tree.attrs.preserveAspectRatio, 'xMidYMid meet');
  const meta = C.chartAccessibilityMetadata({ chartType: 'pie', title: '', secondaryYAxisTitle: 'S', yAxisTitle: 'Y' }, { series: [1], categories: [1, 2] });
  assert.deepEqual(meta, { role: 'img', type: 'pie', title: '', seriesCount: 1, categoryCount: 2, ariaLabel: 'Pie Chart', description: '1 series; 2 categories; Y: Y; Secondary Y: S' });
  assert.equal(C.chartAccessibilityMetadata({ chartType: 'bar' }, {}, { typeLabel: 'Stolpični', chartLabel: 'Grafikon' }).ariaLabel, 'Stolpični Grafikon');
});

test('colours in the chart record win over the page options', () => {
  const options = { background: '#000000', textColor: '#ff0000', borderColor: '#00ff00', borderWidth: 3, borderRadius: 0, gridColor: '#0000ff', axisColor: '#123456' };
  const plain = chartSvgTree({ title: 'T' }, options).tree;
  const area = plain.children[0];
  assert.deepEqual([area.attrs.fill, area.attrs.stroke, area.attrs['stroke-width'], area.attrs.rx, area.attrs.x], ['#000000', '#00ff00', 3, 0, 1.5]);
  assert.equal(plain.children[1].attrs.fill, '#ff0000', 'the title takes the page text colour');
  assert.ok(byTag(plain, 'line').some((l) => l.attrs.stroke === '#0000ff'), 'grid colour');
  assert.ok(byTag(plain, 'line').some((l) => l.attrs.stroke === '#123456'), 'axis colour');
  const own = chartSvgTree({ title: 'T', chartBackground: '#eeeeee', titleColor: '#222222', chartBorderWidth: 0 }, options).tree;
  assert.deepEqual([own.children[0].attrs.fill, own.children[0].attrs.stroke, own.children[1].attrs.fill], ['#eeeeee', 'none', '#222222']);
  const bad = chartSvgTree({}, { background: 'url(evil)', textColor: 'expression(x)' }).tree;
  assert.equal(bad.children[0].attrs.fill, '#ffffff', 'unusable page colours are ignored');
});

test('title font, style and underline', () => {
  const title = (raw) => chartSvgTree({ title: 'T', ...raw }).tree.children[1].attrs;
  assert.deepEqual([title({})['font-weight'], title({})['font-style']], [600, undefined]);
  const t = title({ titleFontStyle: 'italic', titleUnderline: true, titleFontFamily: 'Times New Roman', titleFontSize: 30 });
  assert.deepEqual([t['font-weight'], t['font-style'], t['text-decoration'], t['font-family'], t['font-size']],
    [400, 'italic', 'underline', 'Times New Roman, Segoe UI, Arial, sans-serif', 30]);
  assert.equal(title({ titleFontFamily: '1"odd' })['font-family'], '"1odd", Segoe UI, Arial, sans-serif');
});

test('pie slices: full disc, full ring and transparent backgrounds', () => {
  const disc = chartSvgTree({ chartType: 'pie', series: [{ values: [0, 5, 0] }], categories: ['a', 'b', 'c'] }).tree;
  const paths = byTag(disc, 'path');
  assert.equal(paths.length, 1);
  assert.match(paths[0].attrs.d, /A [\d.]+ [\d.]+ 0 1 1 .* A [\d.]+ [\d.]+ 0 1 1 .* Z$/);
  assert.equal(paths[0].attrs.stroke, '#ffffff', 'separators in the background colour');
  const ring = byTag(chartSvgTree({ chartType: 'doughnut', series: [{ values: [5] }], categories: ['a'] }).tree, 'path');
  assert.equal((ring[0].attrs.d.match(/ Z/g) || []).length, 2, 'outer and inner circle');
  assert.equal(ring[0].attrs['fill-rule'], 'evenodd');
  const clear = chartSvgTree({ chartType: 'pie', chartBackground: 'transparent' }).tree;
  assert.equal(clear.children[0].attrs.fill, 'none');
  assert.ok(byTag(clear, 'path').every((p) => p.attrs.stroke === undefined), 'no slice separators');
  const none = chartSvgTree({ chartType: 'pie', series: [{ values: [0, 0] }] }).tree;
  assert.equal(byTag(none, 'path').length, 0);
  const labels = byTag(chartSvgTree({ chartType: 'pie', dataLabelMode: 'value' }).tree, 'text').filter((t) => t.attrs.fill === '#ffffff');
  assert.deepEqual(labels.map((l) => l.text), ['12', '19', '14', '24']);
  assert.ok(labels.every((l) => l.attrs['font-weight'] === 600));
});

test('axes, series marks and labels of the category charts', () => {
  const tree = chartSvgTree({
    chartType: 'line', showLegend: false, title: '', dataLabelMode: 'value', showXAxis: false,
    series: [{ values: [1, 2, 3], lineStyle: 'dot', marker: 'square' }], categories: ['a', 'b', 'c'], trendlineTypes: ['linear'],
  }).tree;
  const polylines = byTag(tree, 'polyline');
  assert.equal(polylines.length, 2);
  assert.equal(polylines[0].attrs['stroke-dasharray'], '2 3');
  assert.deepEqual([polylines[1].attrs['stroke-dasharray'], polylines[1].attrs['stroke-opacity'], polylines[1].attrs['stroke-width']], ['6 4', 0.8, 1.6]);
  assert.equal(byTag(tree, 'rect').filter((r) => r.attrs.width === 5.4).length, 3, 'square markers');
  const texts = byTag(tree, 'text').map((t) => t.text);
  assert.ok(['a', 'b', 'c', '1', '2', '3'].every((t) => texts.includes(t)));
  const axisLines = byTag(tree, 'line').filter((l) => l.attrs.stroke === '#64748b' && l.attrs['stroke-width'] === 1 && l.attrs.x1 === l.attrs.x2 && l.attrs.y2 - l.attrs.y1 > 50);
  assert.equal(axisLines.length, 1, 'the y axis line only, showXAxis is off');
  const noMarkers = chartSvgTree({ chartType: 'area', series: [{ values: [1, 2], marker: 'none' }], categories: ['a', 'b'] }).tree;
  assert.equal(byTag(noMarkers, 'circle').length, 0);
  assert.equal(byTag(noMarkers, 'polygon')[0].attrs['fill-opacity'], 0.22);
  const stacked = chartSvgTree({ stackMode: 'stacked', dataLabelMode: 'value', series: [{ values: [50] }, { values: [50] }], categories: ['a'] }).tree;
  const inside = byTag(stacked, 'text').filter((t) => t.text === '50');
  assert.ok(inside.length === 2 && inside.every((t) => t.attrs.fill === '#ffffff'), 'inside labels are white');
  const radar = chartSvgTree({ chartType: 'radar', categories: ['a', 'b', 'c'], labelColor: '#aa0000' }).tree;
  assert.ok(byTag(radar, 'polygon').some((p) => p.attrs['fill-opacity'] === 0.18));
  assert.ok(byTag(radar, 'text').filter((t) => ['a', 'b', 'c'].includes(t.text)).every((t) => t.attrs.fill === '#aa0000'), 'muted colour follows a stored label colour');
});

test('document text is escaped in markup and never parsed', () => {
  const markup = C.chartSvgMarkup({ title: '<script>alert(1)</script>', categories: ['"&\'<'], series: [{ name: '</text><image href=x>', values: [1] }] });
  assert.ok(!markup.includes('<script>') && !markup.includes('<image'));
  assert.ok(markup.includes('&lt;script&gt;alert(1)&lt;/script&gt;'));
  assert.ok(markup.includes('&quot;&amp;&#39;&lt;'));
  assert.equal(C.renderEmbeddedChartSvg(null, {}), null);
  assert.equal(C.renderEmbeddedChartSvg({}, {}), null);
});
