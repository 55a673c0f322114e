// Radar scene: rings at the value ticks, spokes per category and one closed polygon per series.
import { axisBounds, tickValues } from './axes.js';
import { frameLayout } from './frame.js';
import { legendItemsForChart, legendScene } from './legend.js';
import { baseScene } from './category-scene.js';
import { isRecord, strictHex } from './util.js';

export function radarScene(chart, w = 600, h = 360, options = {}) {
  const c = chart;
  const o = isRecord(options) ? options : {};
  const pad = o.pad ?? 0;
  const palette = o.palette;
  const legendItems = legendItemsForChart(c, 'radar', { palette });
  const frame = frameLayout(c, w, h, {
    ...o, type: 'radar', palette, legendItems, axisTitles: false,
    baseLeft: 18 + pad, baseRight: 18 + pad, baseBottom: 24 + pad, topGap: 8,
  });
  const plot = frame.plot;
  const scene = baseScene(c, w, h, frame, o);
  scene.legend = legendScene(legendItems, frame);
  const n = c.categories.length;
  if (n < 3) return scene;
  const cx = plot.x + plot.w / 2;
  const cy = plot.y + plot.h / 2;
  const radius = Math.max(30, Math.min(0.34 * plot.w, 0.38 * plot.h));
  const all = [];
  for (const s of c.series) for (const v of s.values) if (Number.isFinite(v)) all.push(v);
  const bounds = axisBounds(all, true, c.yAxisMinimum, c.yAxisMaximum);
  const span = bounds.max - bounds.min || 1;
  const angleOf = (i) => -Math.PI / 2 + (i / n) * Math.PI * 2;
  const at = (i, share) => ({ x: cx + radius * share * Math.cos(angleOf(i)), y: cy + radius * share * Math.sin(angleOf(i)) });
  let ringValues = tickValues(bounds, c.yAxisMajorUnit).filter((v) => v > bounds.min + 1e-12).slice(0, 12);
  let shares = ringValues.map((v) => (v - bounds.min) / span);
  if (!ringValues.length) {
    shares = [0.25, 0.5, 0.75, 1];
    ringValues = shares.map((s) => bounds.min + s * span);
  }
  const rings = ringValues.map((value, k) => ({
    value, share: shares[k], points: Array.from({ length: n }, (_, i) => at(i, Math.min(1, shares[k]))),
  }));
  const spokes = Array.from({ length: n }, (_, i) => {
    const end = at(i, 1);
    return { x1: cx, y1: cy, x2: end.x, y2: end.y };
  });
  const labels = c.categories.map((label, i) => {
    const a = angleOf(i);
    const cos = Math.cos(a);
    const x = cx + (radius + 14) * cos;
    const y = cy + (radius + 14) * Math.sin(a) + 3;
    const anchor = Math.abs(cos) < 0.2 ? 'middle' : (cos > 0 ? 'start' : 'end');
    return { x, y, anchor, text: String(label), index: i };
  });
  scene.radar = { cx, cy, radius, bounds, rings, spokes, labels };
  scene.series = c.series.map((s, si) => {
    const points = [];
    s.values.forEach((v, i) => {
      if (!Number.isFinite(v)) return;
      const share = Math.min(1, Math.max(0, (v - bounds.min) / span));
      points.push({ ...at(i, share), value: v, categoryIndex: i });
    });
    return {
      kind: 'radar', seriesIndex: si, name: s.name, color: strictHex(s.color) || palette[si % palette.length],
      lineWidth: 2, lineStyle: 'solid', marker: 'none', points, labels: [], trendline: [], closed: true,
    };
  });
  return scene;
}
