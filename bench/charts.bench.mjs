// Chart layout and SVG drawing speed: 200 charts of 12 series x 50 categories, every chart type,
// normalised and drawn to SVG markup as on a slide (640 x 380). Prints the time per chart.
//
//   node bench/charts.bench.mjs [count]
import { performance } from 'node:perf_hooks';
import { createChartsApi } from '../web/lib/charts/index.js';

const C = createChartsApi();
const COUNT = Math.max(1, Number(process.argv[2]) || 200);
const SERIES = 12;
const CATEGORIES = 50;

function chart(index) {
  const type = C.CHART_TYPES[index % C.CHART_TYPES.length];
  const categories = Array.from({ length: CATEGORIES }, (_, i) => (type === 'scatter' ? String(i * 2 + 1) : `Category ${i + 1}`));
  const series = Array.from({ length: SERIES }, (_, s) => ({
    name: `Series ${s + 1}`,
    values: categories.map((_, i) => Math.round(50 + 40 * Math.sin((i + s * 3 + index) / 5) + s * 3)),
  }));
  return {
    chartType: type,
    title: `Chart ${index + 1}`,
    categories,
    series,
    dataLabelMode: index % 2 ? 'value' : 'none',
    trendlineTypes: index % 3 ? [] : ['linear', 'movingAverage'],
    secondaryAxisSeries: type === 'combo' ? [1] : [],
    xAxisTitle: 'Category',
    yAxisTitle: 'Value',
  };
}

const inputs = Array.from({ length: COUNT }, (_, i) => chart(i));
// Warm up the engine on a few charts first.
for (let i = 0; i < 20; i += 1) C.chartSvgMarkup(inputs[i % inputs.length], { width: 640, height: 380 });

const perType = new Map();
let bytes = 0;
const start = performance.now();
for (const raw of inputs) {
  const t0 = performance.now();
  bytes += C.chartSvgMarkup(raw, { width: 640, height: 380, preserveAspectRatio: 'none' }).length;
  const took = performance.now() - t0;
  const entry = perType.get(raw.chartType) || { count: 0, ms: 0 };
  entry.count += 1;
  entry.ms += took;
  perType.set(raw.chartType, entry);
}
const total = performance.now() - start;

console.log(`charts: ${COUNT} charts of ${SERIES} series x ${CATEGORIES} categories drawn to SVG in ${total.toFixed(1)} ms`);
console.log(`charts: ${(total / COUNT).toFixed(3)} ms per chart, ${(bytes / COUNT / 1024).toFixed(1)} KiB of SVG per chart`);
for (const [type, { count, ms }] of perType) console.log(`  ${type.padEnd(9)} ${(ms / count).toFixed(3)} ms per chart`);
