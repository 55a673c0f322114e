// Axis titles, custom point labels and the placement of data labels inside the plot.
import { clamp, estimateLabelWidth, finiteOrNull, isRecord } from './util.js';

function axisTitleWidth(text, fontSize) {
  let units = 0;
  for (const ch of String(text)) {
    if ('MW@#%&'.includes(ch)) units += 0.85;
    else if ('il.,:;!| '.includes(ch)) units += 0.29;
    else units += 0.58;
  }
  return units * fontSize;
}

export function fitAxisTitle(text, width, fontSize) {
  const t = String(text ?? '');
  const w = Number(width);
  if (!(w >= 8)) return '';
  const fs = Math.max(8, Number(fontSize) || 8);
  if (axisTitleWidth(t, fs) <= w) return t;
  const room = w - 0.9 * fs;
  let taken = '';
  for (const ch of t) {
    if (axisTitleWidth(taken + ch, fs) > room) break;
    taken += ch;
  }
  taken = taken.replace(/\s+$/, '');
  return taken ? `${taken}…` : '…';
}

// Axis titles of a frame: x under the plot, y turned -90 degrees at the left, the secondary turned +90.
export function axisTitleScene(chart, frame, w, h, options = {}) {
  const type = chart.chartType;
  if (type === 'pie' || type === 'doughnut' || type === 'radar') return [];
  const plot = frame.plot;
  const legend = frame.legend || {};
  const fontSize = chart.axisTitleFontSize || 11;
  const out = [];
  const bottom = plot.y + plot.h;
  const right = plot.x + plot.w;
  const xTitle = String(chart.xAxisTitle ?? '').trim() ? fitAxisTitle(chart.xAxisTitle, plot.w - 12, fontSize) : '';
  if (xTitle) {
    out.push({
      axis: 'x', text: xTitle, rotate: 0, anchor: 'middle', fontSize,
      x: plot.x + plot.w / 2,
      y: Math.max(bottom + 12, Math.min(bottom + 32, h - (legend.bottom || 0) - 12)),
    });
  }
  const yTitle = String(chart.yAxisTitle ?? '').trim() ? fitAxisTitle(chart.yAxisTitle, plot.h - 12, fontSize) : '';
  if (yTitle) {
    out.push({
      axis: 'y', text: yTitle, rotate: -90, anchor: 'middle', fontSize,
      x: Math.min(plot.x - 14, Math.max((legend.left || 0) + 13, plot.x - 36)),
      y: plot.y + plot.h / 2,
    });
  }
  const sTitle = options.secondary && String(chart.secondaryYAxisTitle ?? '').trim()
    ? fitAxisTitle(chart.secondaryYAxisTitle, plot.h - 12, fontSize) : '';
  if (sTitle) {
    out.push({
      axis: 'secondary', text: sTitle, rotate: 90, anchor: 'middle', fontSize,
      x: Math.max(right + 14, Math.min(w - (legend.right || 0) - 13, right + 36)),
      y: plot.y + plot.h / 2,
    });
  }
  return out;
}

const POINT_KINDS = ['line', 'area', 'scatter'];

export function applyPointLabelOverrides(scene, chart) {
  if (!scene) return scene;
  const overrides = isRecord(chart && chart.pointLabelOverrides) ? chart.pointLabelOverrides : {};
  const keys = Object.keys(overrides);
  if (!keys.length || scene.type === 'radar') return scene;
  for (const key of keys) {
    const [s, c] = key.split(':').map(Number);
    const text = overrides[key];
    if (scene.pie) {
      const slice = s === 0 ? scene.pie.slices.find((sl) => sl.index === c) : null;
      if (slice) { slice.label = text; slice.labelOverridden = true; }
      continue;
    }
    for (const entry of scene.series) {
      if (entry.seriesIndex !== s) continue;
      if ((entry.kind === 'column' || entry.kind === 'bar') && entry.categoryIndex === c) {
        if (entry.label) entry.label.text = text;
        else entry.label = { x: entry.x + entry.w / 2, y: entry.y - (entry.combo ? 7 : 6), anchor: 'middle', text };
        entry.label.overridden = true;
      } else if (POINT_KINDS.includes(entry.kind)) {
        const point = entry.points.find((p) => p.categoryIndex === c);
        if (!point) continue;
        const existing = entry.labels.find((l) => Math.abs(l.x - point.x) <= 0.5);
        if (existing) { existing.text = text; existing.overridden = true; }
        else entry.labels.push({ x: point.x, y: point.y - 9, anchor: 'middle', text, categoryIndex: c, seriesIndex: s, overridden: true });
      }
    }
  }
  return scene;
}

// The box a label claims: its estimated width by its anchor, and its line height around its
// baseline y (most of it above the baseline, as the glyphs are).
function labelRect(x, y, anchor, width, height, fontSize) {
  let left = x - width / 2;
  if (anchor === 'start') left = x;
  else if (anchor === 'end') left = x - width;
  const top = y - 0.85 * fontSize;
  return { left, top, right: left + width, bottom: top + height };
}

function inside(r, box) {
  return r.left >= box.left && r.right <= box.right && r.top >= box.top && r.bottom <= box.bottom;
}

// Occupied rectangles in a coarse grid, so a clash test looks only at nearby rectangles.
function occupancy(cell = 32) {
  const cells = new Map();
  const key = (x, y) => (x + 4096) * 8192 + (y + 4096);
  return {
    add(r) {
      const x1 = Math.floor(r.right / cell); const y1 = Math.floor(r.bottom / cell);
      for (let x = Math.floor(r.left / cell); x <= x1; x += 1) {
        for (let y = Math.floor(r.top / cell); y <= y1; y += 1) {
          const k = key(x, y);
          const list = cells.get(k);
          if (list) list.push(r); else cells.set(k, [r]);
        }
      }
    },
    clashes(r, gap) {
      const x1 = Math.floor((r.right + gap) / cell); const y1 = Math.floor((r.bottom + gap) / cell);
      for (let x = Math.floor((r.left - gap) / cell); x <= x1; x += 1) {
        for (let y = Math.floor((r.top - gap) / cell); y <= y1; y += 1) {
          const list = cells.get(key(x, y));
          if (!list) continue;
          for (let i = 0; i < list.length; i += 1) {
            const o = list[i];
            if (r.left < o.right + gap && r.right > o.left - gap && r.top < o.bottom + gap && r.bottom > o.top - gap) return true;
          }
        }
      }
      return false;
    },
  };
}

export function layoutChartDataLabels(scene, options = {}) {
  if (!scene || !scene.plot) return scene;
  const chart = scene.chart || {};
  const fs = clamp(finiteOrNull(options && options.fontSize) ?? finiteOrNull(chart.labelFontSize) ?? 9, 7, 32);
  const gap = Math.max(2, 0.24 * fs);
  const height = 1.15 * fs;
  const step = Math.max(12, fs + 5);
  const plot = scene.plot;
  const legendTop = scene.frame && scene.frame.legend && scene.frame.legend.position === 'top';
  const titleLimit = scene.title ? scene.title.y + 8.5 : 2;
  const box = {
    left: plot.x + 2,
    right: plot.x + plot.w - 2,
    top: legendTop ? plot.y + 2 : Math.max(plot.y - 18, titleLimit),
    bottom: plot.y + plot.h - 2,
  };
  scene.labelLayout = { fontSize: fs, box, gap, step };
  const occupied = occupancy();
  for (const entry of scene.series) {
    if (!['line', 'area', 'scatter'].includes(entry.kind)) continue;
    for (const p of entry.points) occupied.add({ left: p.x - 3.4, top: p.y - 3.4, right: p.x + 3.4, bottom: p.y + 3.4 });
  }

  const place = (label, candidates) => {
    if (!label || !label.text) return;
    const width = estimateLabelWidth(label.text, fs);
    if (width > box.right - box.left || height > box.bottom - box.top) { label.hidden = true; return; }
    for (const cand of candidates) {
      const r = labelRect(cand.x, cand.y, cand.anchor, width, height, fs);
      if (inside(r, box) && !occupied.clashes(r, gap)) {
        label.x = cand.x; label.y = cand.y; label.anchor = cand.anchor;
        label.hidden = false;
        occupied.add(r);
        return;
      }
    }
    label.hidden = true;
  };

  if (scene.pie) {
    for (const slice of scene.pie.slices) {
      if (!slice.label) continue;
      const holder = { text: slice.label };
      place(holder, [{ x: slice.labelPoint.x, y: slice.labelPoint.y + 0.35 * fs, anchor: 'middle' }]);
      slice.labelHidden = Boolean(holder.hidden);
    }
    return scene;
  }

  // Each series' labels, visited round-robin across the series.
  const groups = new Map();
  for (const entry of scene.series) {
    if (!groups.has(entry.seriesIndex)) groups.set(entry.seriesIndex, []);
    const list = groups.get(entry.seriesIndex);
    if (entry.label) list.push({ label: entry.label, kind: entry.kind });
    if (Array.isArray(entry.points)) for (const p of entry.points) if (p.label) list.push({ label: p.label, kind: entry.kind });
    if (Array.isArray(entry.labels)) for (const l of entry.labels) list.push({ label: l, kind: entry.kind });
  }
  const order = [...groups.keys()].sort((a, b) => a - b).map((k) => groups.get(k));
  const longest = Math.max(0, ...order.map((g) => g.length));
  for (let i = 0; i < longest; i += 1) {
    for (const group of order) {
      const item = group[i];
      if (!item) continue;
      const { label } = item;
      const own = { x: label.x, y: label.y, anchor: label.anchor || 'middle' };
      let candidates;
      if (label.inside) candidates = [own];
      else if (item.kind === 'bar') {
        candidates = [
          own,
          { x: own.x - step, y: own.y, anchor: 'end' },
          { x: own.x + step, y: own.y, anchor: 'start' },
          { x: own.x, y: own.y - step, anchor: own.anchor },
          { x: own.x, y: own.y + step, anchor: own.anchor },
        ];
      } else {
        candidates = [
          own,
          { ...own, y: own.y - 0.75 * fs },
          { ...own, y: own.y - step },
          { ...own, y: own.y + step },
          { ...own, x: own.x - step },
          { ...own, x: own.x + step },
          { ...own, x: own.x - step, y: own.y - step },
          { ...own, x: own.x + step, y: own.y - step },
        ];
      }
      place(label, candidates);
    }
  }
  return scene;
}
