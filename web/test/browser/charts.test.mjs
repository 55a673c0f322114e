// Every chart type drawn by the served chart script in Chromium under the product's CSP: one SVG
// per type with its accessible label and the marks of that type. Writes a sheet of all types to
// /tmp/charts.png for a look by eye.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { bundleServed, startServer } from '../support/server.mjs';
import { pageShot } from '../support/shots.mjs';

const CHARTS = '/editor/assets/js/veska-hestral/veska-charts.js';
const CORE = '/editor/assets/js/presentation-core.js';
const TYPES = ['column', 'bar', 'line', 'pie', 'area', 'doughnut', 'scatter', 'combo', 'radar'];

// The sheet: one host per type, each chart normalised through the presentation core as the editor does.
const SHEET_SCRIPT = `
const TYPES = ${JSON.stringify(TYPES)};
const base = {
  title: 'Quarterly sales', categories: ['Q1', 'Q2', 'Q3', 'Q4', 'Q5'],
  series: [
    { name: 'North', values: [12, 19, 14, 24, 20] },
    { name: 'South', values: [8, 13, 18, 16, 22] },
    { name: 'West', values: [5, 9, 7, 11, 15] },
  ],
  dataLabelMode: 'value', xAxisTitle: 'Quarter', yAxisTitle: 'Units',
};
const extra = {
  pie: { dataLabelMode: 'percentage' }, doughnut: { dataLabelMode: 'category', legendPosition: 'right' },
  combo: { secondaryAxisSeries: [2], secondaryYAxisTitle: 'Share', trendlineTypes: ['linear'] },
  scatter: { categories: ['1', '2', '4', '7', '11'], dataLabelMode: 'none', trendlineTypes: ['linear'] },
  line: { trendlineTypes: ['none', 'movingAverage'], pointLabelOverrides: { '0:3': 'Peak' } },
  area: { stackMode: 'stacked', dataLabelMode: 'none' }, column: { trendlineTypes: ['linear'] },
};
const grid = document.getElementById('sheet');
window.__charts = TYPES.map((type) => {
  const host = document.createElement('div');
  host.className = 'cell';
  host.dataset.type = type;
  grid.appendChild(host);
  const content = VeskaPresentationCore.normalizeChartContent({ ...base, chartType: type, ...(extra[type] || {}) });
  const svg = VeskaCharts.renderEmbeddedChartSvg(host, content, { width: 420, height: 260, chartLabel: 'Chart' });
  return {
    type,
    tag: svg && svg.tagName,
    role: svg && svg.getAttribute('role'),
    label: svg && svg.getAttribute('aria-label'),
    description: svg && svg.getAttribute('data-chart-description'),
    viewBox: svg && svg.getAttribute('viewBox'),
    childOfHost: Boolean(svg && svg.parentNode === host && host.children.length === 1),
    rects: svg.querySelectorAll('rect').length,
    paths: svg.querySelectorAll('path').length,
    polylines: svg.querySelectorAll('polyline').length,
    polygons: svg.querySelectorAll('polygon').length,
    circles: svg.querySelectorAll('circle').length,
    texts: [...svg.querySelectorAll('text')].map((t) => t.textContent),
    fontsLoaded: true,
  };
});
window.__detached = VeskaCharts.renderEmbeddedChartSvg(null, {});
`;

const SHEET_PAGE = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Charts</title>
<style>
body { margin: 0; background: #eef1f4; font-family: sans-serif; }
#sheet { display: grid; grid-template-columns: repeat(3, 420px); gap: 12px; padding: 12px; }
.cell { width: 420px; height: 260px; }
</style>
<script src="${CHARTS}"></script><script src="${CORE}"></script></head>
<body><div id="sheet"></div><script src="/test/sheet.js"></script></body></html>`;

let browser;
let server;
let page;
let results;

before(async () => {
  server = await startServer({
    files: {
      ...await bundleServed([CHARTS, CORE]),
      '/test/sheet.html': SHEET_PAGE,
      '/test/sheet.js': SHEET_SCRIPT,
    },
  });
  browser = await launchBrowser();
  page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' && !/Failed to load resource/.test(message.text())) errors.push(message.text());
  });
  page.on('response', (response) => {
    if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) errors.push(`${response.status()} ${response.url()}`);
  });
  await page.setViewportSize({ width: 1310, height: 860 });
  await page.goto(server.url('/test/sheet.html'));
  await page.waitForFunction(() => Array.isArray(window.__charts));
  assert.deepEqual(errors, [], 'the page loads without errors or CSP refusals');
  results = await page.evaluate(() => window.__charts);
  await pageShot(page, 'charts', { fullPage: true });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('each chart type draws one labelled SVG into its host', () => {
  assert.equal(results.length, TYPES.length);
  for (const r of results) {
    assert.equal(r.tag, 'svg', r.type);
    assert.equal(r.role, 'img', r.type);
    assert.equal(r.viewBox, '0 0 420 260', r.type);
    assert.ok(r.childOfHost, `${r.type}: the SVG replaces the host's children`);
    const typeLabel = r.type.charAt(0).toUpperCase() + r.type.slice(1);
    assert.equal(r.label, `Quarterly sales — ${typeLabel} chart`, r.type);
    assert.match(r.description, /^(1|3) series; 5 categories; X: Quarter; Y: Units/, r.type);
    assert.ok(r.texts.includes('Quarterly sales'), `${r.type}: title drawn`);
  }
});

test('each chart type draws the marks of its kind', () => {
  const byType = Object.fromEntries(results.map((r) => [r.type, r]));
  // chart area + legend swatches + 3 series x 5 categories
  assert.ok(byType.column.rects >= 1 + 3 + 15, 'column rectangles');
  assert.ok(byType.bar.rects >= 1 + 3 + 15, 'bar rectangles');
  assert.ok(byType.column.polylines >= 1, 'column trendline overlay');
  assert.ok(byType.line.polylines >= 3, 'one polyline per line series');
  assert.ok(byType.line.circles >= 15, 'line markers');
  assert.ok(byType.line.texts.includes('Peak'), 'custom point label shown');
  assert.equal(byType.pie.paths, 5, 'one path per pie slice');
  assert.equal(byType.doughnut.paths, 5, 'one path per doughnut slice');
  assert.ok(byType.pie.texts.some((t) => /%$/.test(t)), 'pie percentage labels');
  assert.ok(byType.area.polygons >= 3, 'area fills');
  assert.ok(byType.scatter.circles >= 15, 'scatter markers');
  assert.ok(byType.combo.rects >= 1 + 3 + 5 && byType.combo.polylines >= 2, 'combo columns and lines');
  assert.ok(byType.radar.polygons >= 3 + 3, 'radar rings and series polygons');
  assert.equal(byType.radar.texts.filter((t) => /^Q\d$/.test(t)).length, 5, 'radar spoke labels');
});

test('a host outside any document gives null', async () => {
  assert.equal(await page.evaluate(() => window.__detached), null);
});
