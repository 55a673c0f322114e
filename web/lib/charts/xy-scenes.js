// Scatter and combo scenes.
import { axisBounds, formatNumber, tickLength } from './axes.js';
import { frameLayout } from './frame.js';
import { legendItemsForChart, legendScene } from './legend.js';
import { baseScene } from './category-scene.js';
import { axisScene, categoryScene, plainValueText, positiveTotal, seriesShareText } from './scene-parts.js';
import { trendlinePoints } from './trendline.js';
import { axisTitleScene } from './labels.js';
import { estimateLabelWidth, finiteOrNull, isRecord, strictHex } from './util.js';

const MAX_LEGEND = 32;

function colorOf(series, index, palette) {
  return strictHex(series.color) || palette[index % palette.length];
}

function trendType(chart, index) {
  return (Array.isArray(chart.trendlineTypes) && chart.trendlineTypes[index]) || 'none';
}

// The x value of every category: the category text when it reads as a number, else its position.
export function scatterXValues(chart, series) {
  if (series && Array.isArray(series.xValues)) return series.xValues.map((v) => finiteOrNull(v));
  return chart.categories.map((label, i) => {
    const n = typeof label === 'string' && label.trim() !== '' ? Number(label) : NaN;
    return Number.isFinite(n) ? n : i + 1;
  });
}

export function scatterScene(chart, w = 600, h = 360, options = {}) {
  const c = chart;
  const o = isRecord(options) ? options : {};
  const palette = o.palette;
  const legendItems = legendItemsForChart(c, 'scatter', { palette }).slice(0, MAX_LEGEND);
  const frame = frameLayout(c, w, h, { ...o, type: 'scatter', palette, legendItems });
  const plot = frame.plot;
  const scene = baseScene(c, w, h, frame, o);
  scene.legend = legendScene(legendItems, frame, { align: 'start', maxItems: MAX_LEGEND });
  const drawn = [];
  c.series.forEach((s, index) => {
    const xs = scatterXValues(c, s);
    const pairs = s.values.map((y, i) => ({ x: xs[i], y, i })).filter((p) => Number.isFinite(p.x) && Number.isFinite(p.y));
    if (pairs.length) drawn.push({ s, index, xs, pairs });
  });
  const allX = []; const allY = [];
  for (const d of drawn) for (const p of d.pairs) { allX.push(p.x); allY.push(p.y); }
  const xBounds = axisBounds(allX, false, c.xAxisMinimum, c.xAxisMaximum);
  const yBounds = axisBounds(allY, false, c.yAxisMinimum, c.yAxisMaximum);
  const grid = c.showGridlines !== false;
  scene.xAxis = axisScene(xBounds, plot, {
    orientation: 'horizontal', majorUnit: c.xAxisMajorUnit, minorUnit: c.xAxisMinorUnit, tickLength: tickLength(c), showGrid: grid,
  });
  scene.valueAxis = axisScene(yBounds, plot, {
    orientation: 'vertical', majorUnit: c.yAxisMajorUnit, minorUnit: c.yAxisMinorUnit, tickLength: tickLength(c), showGrid: grid,
  });
  const mx = scene.xAxis.map;
  const my = scene.valueAxis.map;
  const mode = c.dataLabelMode;
  for (const d of drawn) {
    const total = positiveTotal(d.pairs.map((p) => p.y));
    const points = d.pairs.map((p) => ({ x: mx(p.x), y: my(p.y), value: p.y, xValue: p.x, categoryIndex: p.i }));
    const labels = [];
    if (mode !== 'none') {
      for (const p of points) {
        let text = '';
        if (mode === 'category') text = formatNumber(p.xValue);
        else if (mode === 'percentage') text = seriesShareText(p.value, total);
        else text = plainValueText(p.value);
        if (text) labels.push({ x: p.x, y: p.y - 9, anchor: 'middle', text, categoryIndex: p.categoryIndex, seriesIndex: d.index });
      }
    }
    const tl = trendlinePoints(d.pairs.map((p) => p.x), d.pairs.map((p) => p.y), trendType(c, d.index), c.trendlineOrder, c.trendlinePeriod);
    scene.series.push({
      kind: 'scatter', seriesIndex: d.index, name: d.s.name, color: colorOf(d.s, d.index, palette),
      lineWidth: Math.min(6, Math.max(1, Number(d.s.lineWidth) || 2)),
      lineStyle: d.s.lineStyle || 'solid',
      marker: d.s.marker === 'square' ? 'square' : 'circle',
      points, labels,
      trendline: tl.map((p) => ({ x: mx(p.x), y: my(p.y) })),
    });
  }
  scene.axisTitles = axisTitleScene(c, frame, w, h);
  return scene;
}

export function comboScene(chart, w = 600, h = 360, options = {}) {
  const c = chart;
  const o = isRecord(options) ? options : {};
  const palette = o.palette;
  const series = c.series;
  const types = series.map((_, i) => {
    const t = Array.isArray(c.seriesTypes) ? c.seriesTypes[i] : undefined;
    if (t === 'column' || t === 'line') return t;
    return i === 0 ? 'column' : 'line';
  });
  const secondarySet = new Set((c.secondaryAxisSeries || []).filter((i) => i < series.length));
  const hasSecondary = secondarySet.size > 0;
  const primaryValues = []; const secondaryValues = [];
  series.forEach((s, i) => {
    const target = secondarySet.has(i) ? secondaryValues : primaryValues;
    for (const v of s.values) if (Number.isFinite(v)) target.push(v);
  });
  const primaryBounds = axisBounds(primaryValues.length ? primaryValues : secondaryValues, true, c.yAxisMinimum, c.yAxisMaximum);
  const secondaryBounds = axisBounds(secondaryValues.length ? secondaryValues : primaryValues, true, c.secondaryAxisMinimum, c.secondaryAxisMaximum);

  const legendItems = legendItemsForChart(c, 'combo', { palette }).slice(0, MAX_LEGEND);
  let baseRight = o.baseRight;
  if (hasSecondary) {
    // Room for the secondary axis's labels on the right.
    const widest = Math.max(...[secondaryBounds.min, secondaryBounds.max].map((v) => estimateLabelWidth(formatNumber(v), c.axisLabelFontSize || 9)));
    baseRight = Math.max(baseRight ?? 14, 7 + widest + 4);
  }
  const frame = frameLayout(c, w, h, {
    ...o, type: 'combo', palette, legendItems,
    baseBottom: o.baseBottom ?? 44,
    baseRight,
    secondaryYAxisTitle: hasSecondary && String(c.secondaryYAxisTitle ?? '').trim() ? c.secondaryYAxisTitle : '',
  });
  const plot = frame.plot;
  const scene = baseScene(c, w, h, frame, o);
  scene.legend = legendScene(legendItems, frame, { align: 'start', maxItems: MAX_LEGEND });
  const grid = c.showGridlines !== false;
  scene.valueAxis = axisScene(primaryBounds, plot, {
    orientation: 'vertical', majorUnit: c.yAxisMajorUnit, minorUnit: c.yAxisMinorUnit, tickLength: tickLength(c), showGrid: grid,
  });
  if (hasSecondary) {
    scene.secondaryAxis = axisScene(secondaryBounds, plot, {
      orientation: 'vertical', side: 'right', majorUnit: c.secondaryAxisMajorUnit, minorUnit: c.secondaryAxisMinorUnit,
      tickLength: tickLength(c), showGrid: false,
    });
  }
  scene.categories = categoryScene(c, plot, 'vertical');
  const n = c.categories.length;
  const group = plot.w / Math.max(1, n);
  const columnSeries = types.map((t, i) => (t === 'column' ? i : -1)).filter((i) => i >= 0);
  const colWidth = Math.max(2, Math.min(28, (0.68 * group) / Math.max(1, columnSeries.length)));
  const defaultWidth = Number(series[0] && series[0].lineWidth) || 2;
  const mode = c.dataLabelMode;
  const labelText = (value, i, total) => {
    if (mode === 'category') return String(c.categories[i]);
    if (mode === 'percentage') return seriesShareText(value, total);
    if (mode === 'value') return plainValueText(value);
    return '';
  };
  series.forEach((s, si) => {
    const map = secondarySet.has(si) ? scene.secondaryAxis.map : scene.valueAxis.map;
    const color = colorOf(s, si, palette);
    const total = positiveTotal(s.values);
    const tl = trendlinePoints(s.values.map((_, i) => i), s.values, trendType(c, si), c.trendlineOrder, c.trendlinePeriod);
    const tlPoints = tl.map((p) => ({ x: plot.x + group * (p.x + 0.5), y: map(p.y) }));
    const axis = secondarySet.has(si) ? 'secondary' : 'primary';
    if (types[si] === 'column') {
      const slot = columnSeries.indexOf(si);
      for (let i = 0; i < n; i += 1) {
        const v = s.values[i];
        const left = plot.x + group * i + (group - colWidth * columnSeries.length) / 2 + slot * colWidth;
        const end = map(v);
        const top = Math.min(map.zero, end);
        const item = {
          kind: 'column', combo: true, axis, seriesIndex: si, categoryIndex: i, name: s.name, color, value: v,
          x: left + 1, y: top, w: Math.max(1, colWidth - 2), h: Math.abs(end - map.zero), label: null,
        };
        const text = labelText(v, i, total);
        if (text) item.label = { x: item.x + item.w / 2, y: top - 7, anchor: 'middle', text };
        scene.series.push(item);
      }
      if (tlPoints.length >= 2) {
        scene.series.push({ kind: 'trendline', over: 'combo', axis, seriesIndex: si, name: s.name, color, lineWidth: 1.5, points: [], trendline: tlPoints });
      }
    } else {
      const points = s.values.map((v, i) => ({ x: plot.x + group * (i + 0.5), y: map(v), value: v, categoryIndex: i }));
      const labels = [];
      points.forEach((p, i) => {
        const text = labelText(p.value, i, total);
        if (text) labels.push({ x: p.x, y: p.y - 9, anchor: 'middle', text, categoryIndex: i, seriesIndex: si });
      });
      scene.series.push({
        kind: 'line', combo: true, axis, seriesIndex: si, name: s.name, color,
        lineWidth: Math.min(6, Math.max(1, Number(s.lineWidth) || defaultWidth)),
        lineStyle: s.lineStyle || 'solid', marker: s.marker || 'circle',
        points, labels, trendline: tlPoints,
      });
    }
  });
  scene.axisTitles = axisTitleScene(c, frame, w, h, { secondary: hasSecondary });
  return scene;
}
