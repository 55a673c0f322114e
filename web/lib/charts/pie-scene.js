// Pie and doughnut scenes. Angles are radians in the page's orientation (x = cx + r cos a,
// y = cy + r sin a, y downwards); the first slice starts at 12 o'clock (-PI/2) and slices run clockwise.
import { frameLayout } from './frame.js';
import { legendItemsForChart, legendScene } from './legend.js';
import { baseScene } from './category-scene.js';
import { plainValueText } from './scene-parts.js';
import { isRecord, strictHex } from './util.js';

export function pieScene(chart, w = 600, h = 360, options = {}) {
  const c = chart;
  const o = isRecord(options) ? options : {};
  const palette = o.palette;
  const doughnut = c.chartType === 'doughnut';
  const legendItems = legendItemsForChart(c, c.chartType, { palette });
  const frame = frameLayout(c, w, h, { ...o, type: c.chartType, palette, legendItems });
  const plot = frame.plot;
  const scene = baseScene(c, w, h, frame, o);
  scene.legend = legendScene(legendItems, frame);
  const first = c.series[0] || { values: [] };
  const values = c.categories.map((_, i) => Math.max(0, Number(first.values[i]) || 0));
  const sum = values.reduce((a, b) => a + b, 0);
  const cx = plot.x + plot.w / 2;
  const cy = plot.y + plot.h / 2;
  const radius = Math.max(25, Math.min(0.34 * plot.w, 0.42 * plot.h));
  const innerRadius = doughnut ? radius * 0.52 : 0;
  const labelRadius = radius * (doughnut ? 0.78 : 0.68);
  const pointColors = Array.isArray(first.pointColors) ? first.pointColors : [];
  const slices = [];
  if (sum > 0) {
    let angle = -Math.PI / 2;
    values.forEach((value, i) => {
      const span = (value / sum) * Math.PI * 2;
      const start = angle;
      const end = angle + span;
      angle = end;
      const mid = (start + end) / 2;
      let text = '';
      if (value > 0) {
        if (c.dataLabelMode === 'percentage') text = `${Math.round((value / sum) * 100)}%`;
        else if (c.dataLabelMode === 'category') text = String(c.categories[i]);
        else if (c.dataLabelMode === 'value') text = plainValueText(first.values[i]);
      }
      slices.push({
        index: i,
        category: String(c.categories[i]),
        value,
        startAngle: start,
        endAngle: end,
        largeArc: span > Math.PI ? 1 : 0,
        color: strictHex(pointColors[i]) || palette[i % palette.length],
        label: text,
        labelPoint: { x: cx + labelRadius * Math.cos(mid), y: cy + labelRadius * Math.sin(mid) },
        labelHidden: false,
      });
    });
  }
  scene.pie = { cx, cy, radius, innerRadius, doughnut, total: sum, slices };
  return scene;
}
