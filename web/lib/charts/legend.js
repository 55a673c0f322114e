// Legend items, the legend band a chart reserves and the placed legend entries.
import { DEFAULT_PALETTE, FALLBACK_COLOR } from './constants.js';
import { chartStylePalette } from './palette.js';
import { clamp, finiteOrNull, isRecord, strictHex } from './util.js';

const MAX_ITEMS = 64;
const SWATCH = 9;
const TEXT_GAP = 4;
const ITEM_GAP = 8;
const LABEL_LIMIT = 24;
const VERTICAL_INSET = 6;

export function legendItemsForChart(chart, type, options = {}) {
  const c = isRecord(chart) ? chart : {};
  const o = isRecord(options) ? options : {};
  const t = type || c.chartType;
  const palette = Array.isArray(o.palette) && o.palette.length ? o.palette : chartStylePalette(c.chartStyleId, DEFAULT_PALETTE);
  const series = Array.isArray(c.series) ? c.series : [];
  const seriesColors = Array.isArray(c.seriesColors) ? c.seriesColors : [];
  const items = [];
  if (t === 'pie' || t === 'doughnut') {
    const first = series[0] || {};
    const pointColors = Array.isArray(first.pointColors) ? first.pointColors : [];
    (Array.isArray(c.categories) ? c.categories : []).forEach((label, i) => {
      items.push({
        label: String(label ?? ''),
        color: strictHex(pointColors[i]) || strictHex(seriesColors[i]) || palette[i % palette.length] || FALLBACK_COLOR,
        categoryIndex: i,
      });
    });
  } else {
    series.forEach((s, i) => {
      const name = s && s.name !== undefined && s.name !== null && s.name !== '' ? String(s.name) : `Series ${i + 1}`;
      items.push({ label: name, color: strictHex(s && s.color) || palette[i % palette.length] || FALLBACK_COLOR, seriesIndex: i });
    });
  }
  return items.slice(0, MAX_ITEMS);
}

function hidden(reason) {
  return { position: 'none', adaptive: true, left: 0, right: 0, top: 0, bottom: 0, items: [], reason };
}

export function legendLayout(chart, w, h, type, options = {}) {
  const c = isRecord(chart) ? chart : {};
  const o = isRecord(options) ? options : {};
  const width = Math.max(1, Number(w) || 600);
  const height = Math.max(1, Number(h) || 360);
  const items = (Array.isArray(o.items) ? o.items : legendItemsForChart(c, type, o)).slice(0, MAX_ITEMS);
  if (c.showLegend === false || !items.length) return hidden(c.showLegend === false ? 'off' : 'empty');
  const position = ['right', 'left', 'top', 'bottom'].includes(c.legendPosition) ? c.legendPosition : 'right';
  const fontSize = Math.max(8, finiteOrNull(o.fontSize) ?? finiteOrNull(c.legendFontSize) ?? 12);
  const lineHeight = Math.max(SWATCH + 2, fontSize + 5, finiteOrNull(o.lineHeight) ?? 0);
  const padding = finiteOrNull(c.chartPadding) ?? 0;
  const outer = clamp(finiteOrNull(o.outerInset) ?? 8 + padding, 2, Math.max(2, Math.min(width, height) / 4));
  const charWidth = 0.56 * fontSize;
  const naturalWidths = items.map((item) => Math.max(28, SWATCH + TEXT_GAP + 4 + Math.min(String(item.label).length, LABEL_LIMIT) * charWidth));
  const metrics = {
    fontSize, swatch: SWATCH, textGap: TEXT_GAP, itemGap: ITEM_GAP, lineHeight, labelLimit: LABEL_LIMIT,
    outerInset: outer, verticalInset: VERTICAL_INSET, charWidth,
  };
  const base = { position, adaptive: true, left: 0, right: 0, top: 0, bottom: 0, items, metrics };

  if (position === 'top' || position === 'bottom') {
    const available = Math.max(20, width - 2 * outer);
    const titleSpace = finiteOrNull(o.titleSpace) ?? 0;
    const blockStart = Math.min(titleSpace, height - lineHeight - 4);
    const blockHeight = position === 'top' ? height - blockStart - outer : height - titleSpace - outer;
    const maxRows = Math.max(1, Math.floor((blockHeight - 2 * VERTICAL_INSET + 2) / (lineHeight + 2)));
    let rows = [];
    let itemWidths = naturalWidths.slice();
    let row = []; let rowWidth = 0;
    items.forEach((_, i) => {
      const add = (row.length ? ITEM_GAP : 0) + itemWidths[i];
      if (row.length && rowWidth + add > available) { rows.push(row); row = []; rowWidth = 0; }
      rowWidth += (row.length ? ITEM_GAP : 0) + itemWidths[i];
      row.push(i);
    });
    if (row.length) rows.push(row);
    if (rows.length > maxRows) {
      const minCell = SWATCH + TEXT_GAP + Math.max(4, charWidth) + 1;
      const fit = Math.max(1, Math.floor((available + ITEM_GAP) / (minCell + ITEM_GAP)));
      const perRow = Math.max(1, Math.min(Math.ceil(items.length / maxRows), fit));
      const share = (available - (perRow - 1) * ITEM_GAP) / perRow;
      itemWidths = itemWidths.map((iw) => Math.min(iw, share));
      rows = [];
      for (let i = 0; i < items.length; i += perRow) rows.push(items.slice(i, i + perRow).map((__, k) => i + k));
    }
    const shownRows = Math.min(rows.length, maxRows);
    const band = clamp(
      shownRows * lineHeight + (shownRows - 1) + 2 * VERTICAL_INSET,
      lineHeight + 2 * VERTICAL_INSET,
      Math.max(lineHeight + 2 * VERTICAL_INSET, height - 2 * outer),
    );
    const blockY = position === 'top' ? blockStart : height - outer - band;
    return {
      ...base, [position]: band, rows, maxRows, itemWidths, available,
      block: { x: outer, y: blockY, width: available, height: band },
    };
  }

  const availableHeight = Math.max(lineHeight, height - 2 * outer);
  const rowsPerColumn = Math.max(1, Math.floor(availableHeight / lineHeight));
  const columnCount = Math.ceil(items.length / rowsPerColumn);
  const widthLimit = Math.max(24, width - 2 * outer - Math.min(72, Math.max(32, 0.25 * width)));
  const budget = Math.max(SWATCH + TEXT_GAP + 8, (widthLimit - (columnCount - 1) * ITEM_GAP) / columnCount);
  const columns = [];
  for (let col = 0; col < columnCount; col += 1) {
    const members = [];
    for (let i = col * rowsPerColumn; i < Math.min(items.length, (col + 1) * rowsPerColumn); i += 1) members.push(i);
    const widest = Math.max(...members.map((i) => naturalWidths[i]));
    columns.push({ items: members, width: clamp(widest, 28, Math.max(28, budget)) });
  }
  const itemWidths = naturalWidths.map((nw, i) => Math.min(nw, columns[Math.floor(i / rowsPerColumn)].width));
  const band = Math.min(
    widthLimit,
    columns.reduce((s, col) => s + col.width, 0) + (columnCount - 1) * ITEM_GAP + 2 * VERTICAL_INSET,
  );
  const columnHeight = Math.min(items.length, rowsPerColumn) * lineHeight;
  const titleSpace = finiteOrNull(o.titleSpace) ?? 0;
  const blockY = Math.max(Math.min(titleSpace, height - columnHeight - outer), (height - columnHeight) / 2);
  const blockX = position === 'right' ? width - outer - band : outer;
  return {
    ...base, [position]: band, columns, rowsPerColumn, itemWidths, widthLimit,
    block: { x: blockX, y: blockY, width: band, height: columnHeight },
  };
}

function cutLabel(label, cellWidth, metrics) {
  const text = String(label ?? '');
  const budget = clamp(
    Math.floor((cellWidth - metrics.swatch - metrics.textGap - 4) / Math.max(4, metrics.charWidth)),
    1,
    metrics.labelLimit,
  );
  if (text.length <= budget) return text;
  return `${text.slice(0, Math.max(1, budget - 1))}…`;
}

export function legendScene(items, frame, options = {}) {
  const o = isRecord(options) ? options : {};
  const layout = frame && frame.legend ? frame.legend : frame;
  if (!layout || layout.position === 'none' || !layout.metrics) return [];
  const list = Array.isArray(items) ? items : layout.items || [];
  const maxItems = clamp(Math.floor(finiteOrNull(o.maxItems) ?? MAX_ITEMS), 1, MAX_ITEMS);
  const m = layout.metrics;
  const baseline = m.fontSize * 0.35;
  const out = [];
  const place = (i, x, lineY, cellWidth) => {
    const item = list[i];
    if (!item) return;
    out.push({
      swatch: { x, y: lineY - m.swatch / 2, w: m.swatch, h: m.swatch },
      color: item.color,
      text: { x: x + m.swatch + m.textGap, y: lineY + baseline },
      label: cutLabel(item.label, cellWidth, m),
      fullLabel: String(item.label ?? ''),
    });
  };
  if (layout.position === 'top' || layout.position === 'bottom') {
    const rows = layout.rows.slice(0, layout.maxRows);
    rows.forEach((row, r) => {
      const rowWidth = row.reduce((s, i) => s + layout.itemWidths[i], 0) + (row.length - 1) * m.itemGap;
      let x = o.align === 'start' ? layout.block.x : layout.block.x + Math.max(0, (layout.available - rowWidth) / 2);
      const lineY = layout.block.y + m.verticalInset + m.lineHeight * (r + 0.5) + 2 * r;
      for (const i of row) {
        if (out.length >= maxItems) return;
        place(i, x, lineY, layout.itemWidths[i]);
        x += layout.itemWidths[i] + m.itemGap;
      }
    });
    return out;
  }
  let x = layout.block.x + m.verticalInset;
  for (const column of layout.columns) {
    column.items.forEach((i, k) => {
      if (out.length >= maxItems) return;
      place(i, x, layout.block.y + m.lineHeight * (k + 0.5), column.width);
    });
    x += column.width + m.itemGap;
  }
  return out;
}
