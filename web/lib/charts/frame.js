// The plot rectangle of a chart: title space, legend band, axis-title strips and margins.
import { legendLayout } from './legend.js';
import { finiteOrNull, isRecord } from './util.js';

const STRIP = 18;

export function chartHasTitle(chart, options = {}) {
  if (options && typeof options.hasTitle === 'boolean') return options.hasTitle;
  return chart.showTitle !== false && String(chart.title ?? '').trim() !== '';
}

export function frameLayout(chart, w, h, options = {}) {
  const c = isRecord(chart) ? chart : {};
  const o = isRecord(options) ? options : {};
  const width = Math.max(1, finiteOrNull(w) ?? 600);
  const height = Math.max(1, finiteOrNull(h) ?? 360);
  const type = o.type || c.chartType;
  const isBar = type === 'bar';
  const isRound = type === 'pie' || type === 'doughnut';
  const hasTitle = chartHasTitle(c, o);
  const titleSpace = hasTitle ? (finiteOrNull(o.titleShownTop) ?? 34) : (finiteOrNull(o.titleHiddenTop) ?? 10);
  const padding = finiteOrNull(c.chartPadding) ?? 0;
  const legend = o.legend || legendLayout(c, width, height, type, {
    titleSpace, fontSize: c.legendFontSize, outerInset: 8 + padding, items: o.legendItems, palette: o.palette,
  });
  const axisTitles = !isRound && o.axisTitles !== false;
  const strips = {
    left: axisTitles && String(c.yAxisTitle ?? '').trim() ? STRIP : 0,
    bottom: axisTitles && String(c.xAxisTitle ?? '').trim() ? STRIP : 0,
    right: axisTitles && o.secondaryYAxisTitle ? STRIP : 0,
  };
  const baseLeft = finiteOrNull(o.baseLeft) ?? (isBar ? 74 : 48);
  const baseRight = finiteOrNull(o.baseRight) ?? 14;
  const baseBottom = finiteOrNull(o.baseBottom) ?? (isBar ? 30 : 52);
  const topGap = finiteOrNull(o.topGap) ?? 8;
  const minPlot = finiteOrNull(o.minPlot) ?? 40;
  const margins = {
    left: baseLeft + legend.left + strips.left,
    right: baseRight + legend.right + strips.right,
    bottom: baseBottom + legend.bottom + strips.bottom,
    top: titleSpace + topGap + legend.top,
  };
  const x = Math.min(Math.max(0, margins.left), Math.max(0, width - margins.right - 1));
  let pw = width - margins.left - margins.right;
  if (pw < minPlot) pw = width - x - margins.right;
  pw = Math.max(1, pw);
  const y = Math.min(Math.max(0, margins.top), Math.max(0, height - margins.bottom - 1));
  let ph = height - margins.top - margins.bottom;
  if (ph < minPlot) ph = height - y - margins.bottom;
  ph = Math.max(1, ph);
  return {
    width, height, type, hasTitle, titleSpace, margins, legend, strips,
    plot: { x, y, w: pw, h: ph },
    baselineY: y + ph,
  };
}
