// Scenes of the category charts: column, bar, line and area (pie and doughnut are handed on).
import { axisBounds, tickLength } from './axes.js';
import { DEFAULT_PALETTE, STACKABLE_TYPES } from './constants.js';
import { frameLayout } from './frame.js';
import { legendItemsForChart, legendScene } from './legend.js';
import { chartStylePalette } from './palette.js';
import { pieScene } from './pie-scene.js';
import { axisScene, categoryScene, dataLabelText } from './scene-parts.js';
import { trendlinePoints } from './trendline.js';
import { axisTitleScene } from './labels.js';
import { isRecord, strictHex } from './util.js';

export function sceneTitle(chart, w, options = {}) {
  const hasTitle = chart.showTitle !== false && String(chart.title ?? '').trim() !== '';
  if (!hasTitle) return null;
  const pad = options.pad ?? 0;
  const y = options.titleY ?? 18 + pad;
  if (chart.titleAlign === 'left') return { x: pad + 10, y, text: chart.title, anchor: 'start' };
  if (chart.titleAlign === 'right') return { x: w - pad - 10, y, text: chart.title, anchor: 'end' };
  return { x: w / 2, y, text: chart.title, anchor: 'middle' };
}

export function baseScene(chart, w, h, frame, options) {
  return {
    type: chart.chartType,
    width: w,
    height: h,
    chart,
    title: options.title !== undefined ? options.title : sceneTitle(chart, w, options),
    frame,
    plot: frame.plot,
    palette: options.palette,
    legend: [],
    valueAxis: null,
    secondaryAxis: null,
    xAxis: null,
    categories: [],
    series: [],
    pie: null,
    radar: null,
    axisTitles: [],
  };
}

function seriesColor(series, index, palette) {
  return strictHex(series.color) || palette[index % palette.length];
}

function trendlineType(chart, index) {
  return (Array.isArray(chart.trendlineTypes) && chart.trendlineTypes[index]) || 'none';
}

export function categoryChartScene(chart, w = 600, h = 360, options = {}) {
  const c = chart;
  const o = isRecord(options) ? options : {};
  const type = c.chartType;
  const palette = chartStylePalette(c.chartStyleId, o.basePalette || DEFAULT_PALETTE);
  if (type === 'pie' || type === 'doughnut') return pieScene(c, w, h, { ...o, palette });

  const series = c.series;
  const legendItems = legendItemsForChart(c, type, { palette });
  const frame = frameLayout(c, w, h, { ...o, type, palette, legendItems });
  const plot = frame.plot;
  const scene = baseScene(c, w, h, frame, { ...o, palette });
  const horizontal = type === 'bar';
  const stacked = STACKABLE_TYPES.includes(type) && c.stackMode !== 'none';
  const percent = stacked && c.stackMode === 'percentage';
  const n = c.categories.length;
  const totals = c.categories.map((_, i) => series.reduce((s, ser) => s + Math.max(0, ser.values[i]), 0));

  let bounds;
  if (percent) bounds = { min: 0, max: 100, span: 100, integerPreferred: true, autoMajorUnit: 20 };
  else if (stacked) {
    const sums = [];
    c.categories.forEach((_, i) => {
      let pos = 0; let neg = 0;
      for (const ser of series) { const v = ser.values[i]; if (v >= 0) pos += v; else neg += v; }
      sums.push(pos, neg);
    });
    bounds = axisBounds(sums, true, c.valueAxisMin, c.valueAxisMax);
  } else {
    const all = [];
    for (const ser of series) for (const v of ser.values) if (Number.isFinite(v)) all.push(v);
    bounds = axisBounds(all.length ? all : [0, 1], true, c.valueAxisMin, c.valueAxisMax);
  }
  const valueAxis = axisScene(bounds, plot, {
    orientation: horizontal ? 'horizontal' : 'vertical',
    majorUnit: percent ? 20 : c.valueAxisMajor,
    minorUnit: c.valueAxisMinor,
    tickLength: tickLength(c),
    showGrid: c.showGridlines !== false,
    formatLabel: percent ? (v) => `${Math.round(v)}%` : undefined,
  });
  const map = valueAxis.map;
  scene.valueAxis = valueAxis;
  scene.categories = categoryScene(c, plot, horizontal ? 'horizontal' : 'vertical');
  scene.legend = legendScene(legendItems, frame);
  const mode = c.dataLabelMode;
  const labelSize = c.labelFontSize || 9;
  const group = (horizontal ? plot.h : plot.w) / Math.max(1, n);
  const bandStart = horizontal ? plot.y : plot.x;
  const label = (value, i) => dataLabelText(mode, value, c.categories[i], totals[i]);

  if (type === 'column' || type === 'bar') {
    const count = Math.max(1, series.length);
    const pos = new Array(n).fill(0);
    const neg = new Array(n).fill(0);
    series.forEach((ser, s) => {
      const color = seriesColor(ser, s, palette);
      for (let i = 0; i < n; i += 1) {
        const raw = ser.values[i];
        const start = bandStart + group * i;
        const item = { kind: type, seriesIndex: s, categoryIndex: i, name: ser.name, color, value: raw, label: null };
        if (stacked) {
          const value = percent ? (totals[i] > 0 ? (Math.max(0, raw) / totals[i]) * 100 : 0) : raw;
          const from = percent || value >= 0 ? pos[i] : neg[i];
          const to = from + value;
          if (percent || value >= 0) pos[i] = to; else neg[i] = to;
          const a = map(from); const b = map(to);
          const text = label(raw, i);
          if (horizontal) {
            const bh = Math.max(3, 0.72 * group);
            Object.assign(item, { x: Math.min(a, b), y: start + 0.14 * group, w: Math.abs(b - a), h: bh });
            if (text && item.w > 18) item.label = { x: item.x + item.w / 2, y: item.y + bh / 2 + 4, anchor: 'middle', text, inside: true };
          } else {
            const cw = Math.max(4, 0.72 * group);
            Object.assign(item, { x: start + 0.14 * group, y: Math.min(a, b), w: cw, h: Math.abs(b - a) });
            if (text && item.h > 14) item.label = { x: item.x + cw / 2, y: item.y + item.h / 2 + 3, anchor: 'middle', text, inside: true };
          }
        } else {
          const zero = map.zero;
          const end = map(raw);
          const text = label(raw, i);
          if (horizontal) {
            const slot = Math.max(3, (0.72 * group) / count);
            const y = start + 0.14 * group + s * slot;
            Object.assign(item, { x: Math.min(zero, end), y, w: Math.abs(end - zero), h: Math.max(2, slot - 2) });
            if (text) {
              item.label = raw >= 0
                ? { x: end + 4, y: y + item.h / 2 + 3, anchor: 'start', text }
                : { x: end - 4, y: y + item.h / 2 + 3, anchor: 'end', text };
            }
          } else {
            const slot = Math.max(3, (0.72 * group) / count);
            const x = start + 0.14 * group + s * slot;
            const top = Math.min(zero, end);
            Object.assign(item, { x, y: top, w: Math.max(1, slot - 2), h: Math.max(1, Math.abs(end - zero)) });
            if (raw < 0 && Math.abs(end - zero) < 1) item.y = zero;
            if (text) {
              item.label = raw >= 0
                ? { x: x + item.w / 2, y: item.y - 7, anchor: 'middle', text }
                : { x: x + item.w / 2, y: item.y + item.h + 7 + labelSize * 0.75, anchor: 'middle', text };
            }
          }
        }
        scene.series.push(item);
      }
      if (!stacked) {
        const tl = trendlinePoints(ser.values.map((_, i) => i), ser.values, trendlineType(c, s), c.trendlineOrder, c.trendlinePeriod);
        if (tl.length >= 2) {
          const points = tl.map((p) => (horizontal
            ? { x: map(p.y), y: bandStart + group * (p.x + 0.5) }
            : { x: bandStart + group * (p.x + 0.5), y: map(p.y) }));
          scene.series.push({ kind: 'trendline', seriesIndex: s, name: ser.name, color, lineWidth: 2, points: [], trendline: points, over: type });
        }
      }
    });
  } else {
    const pos = new Array(n).fill(0);
    const neg = new Array(n).fill(0);
    series.forEach((ser, s) => {
      const color = seriesColor(ser, s, palette);
      const points = [];
      const lower = [];
      for (let i = 0; i < n; i += 1) {
        const raw = ser.values[i];
        const x = bandStart + group * (i + 0.5);
        let top = raw; let bottom = 0;
        if (stacked && type === 'area') {
          const value = percent ? (totals[i] > 0 ? (Math.max(0, raw) / totals[i]) * 100 : 0) : raw;
          if (percent || value >= 0) { bottom = pos[i]; pos[i] += value; top = pos[i]; } else { bottom = neg[i]; neg[i] += value; top = neg[i]; }
        }
        points.push({ x, y: map(top), value: raw, categoryIndex: i });
        lower.push({ x, y: stacked ? map(bottom) : map.zero });
      }
      const labels = [];
      if (mode !== 'none') {
        points.forEach((p, i) => {
          const text = label(p.value, i);
          if (text) labels.push({ x: p.x, y: p.y - 9, anchor: 'middle', text, categoryIndex: i, seriesIndex: s });
        });
      }
      const entry = {
        kind: type, seriesIndex: s, name: ser.name, color,
        lineWidth: Math.min(12, Math.max(1, Number(ser.lineWidth) || 2)),
        lineStyle: ser.lineStyle || 'solid',
        marker: ser.marker || 'circle',
        points,
        labels,
        trendline: [],
      };
      if (type === 'area') entry.area = [...points.map((p) => ({ x: p.x, y: p.y })), ...lower.reverse()];
      if (!stacked) {
        const tl = trendlinePoints(ser.values.map((_, i) => i), ser.values, trendlineType(c, s), c.trendlineOrder, c.trendlinePeriod);
        entry.trendline = tl.map((p) => ({ x: bandStart + group * (p.x + 0.5), y: map(p.y) }));
      }
      scene.series.push(entry);
    });
  }
  scene.axisTitles = axisTitleScene(c, frame, w, h);
  return scene;
}

