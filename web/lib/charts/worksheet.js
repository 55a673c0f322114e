// Worksheet mode: charts bound to a rectangular range of cells. The embedded chart record is the
// drawing form; these helpers read a range into a dataset and convert a worksheet chart into it.
import { CHART_TYPES, SERIES_LINE_STYLES } from './constants.js';
import { normalizeEmbeddedChart } from './normalize.js';
import { canonicalSceneOf } from './canonical.js';
import { seriesShareText, positiveTotal, plainValueText } from './scene-parts.js';
import { finiteOrNull, isRecord, oneOf, present, rangeOr, strictHex } from './util.js';

const MAX_CELLS = 50000;

export function worksheetOptionalNumber(value) {
  return finiteOrNull(value);
}

export function worksheetDataLabelMode(chart) {
  const c = isRecord(chart) ? chart : {};
  if (['none', 'value', 'percentage', 'category'].includes(c.dataLabelMode)) return c.dataLabelMode;
  return c.showDataLabels ? 'value' : 'none';
}

// Label text of a worksheet chart point; percentages are of the series' own positive total.
export function worksheetDataLabelText(mode, value, seriesValues, category) {
  if (mode === 'percentage') return seriesShareText(value, positiveTotal(Array.isArray(seriesValues) ? seriesValues : []));
  if (mode === 'category') return String(category ?? '');
  if (mode === 'value') return Number.isFinite(value) ? plainValueText(value) : '';
  return '';
}

export function normalizeWorksheetChart(raw, options = {}) {
  const r = isRecord(raw) ? raw : {};
  const base = normalizeEmbeddedChart(r, { legendPosition: 'right', ...(isRecord(options) ? options : {}) });
  const type = base.chartType;
  const list = (value, map) => (Array.isArray(value) ? value.slice(0, 32).map(map) : []);
  return {
    ...base,
    type,
    dataOrientation: r.dataOrientation === 'rows' ? 'rows' : 'columns',
    scatterSwapAxes: r.scatterSwapAxes === true,
    width: rangeOr(r.width, 220, 1200, 440),
    height: rangeOr(r.height, 160, 800, 280),
    firstRowHeaders: r.firstRowHeaders !== false,
    firstColLabels: type === 'scatter' ? true : r.firstColLabels !== false,
    seriesColors: list(r.seriesColors, (c) => strictHex(c)),
    seriesColorRefs: list(r.seriesColorRefs, (ref) => (isRecord(ref) ? JSON.parse(JSON.stringify(ref)) : null)),
    seriesLineWidth: rangeOr(r.seriesLineWidth, 1, 6, 2),
    seriesLineWidths: list(r.seriesLineWidths, (w) => (finiteOrNull(w) === null ? null : Math.min(6, Math.max(1, Number(w))))),
    seriesLineStyles: list(r.seriesLineStyles, (s) => oneOf(s, SERIES_LINE_STYLES, 'solid')),
    showDataLabels: Boolean(r.showDataLabels),
    dataLabelMode: present(r.dataLabelMode) ? base.dataLabelMode : (r.showDataLabels ? 'value' : 'none'),
    zIndex: finiteOrNull(r.zIndex) ?? 0,
    sourceTableId: present(r.sourceTableId) ? String(r.sourceTableId) : '',
    sourcePivotId: present(r.sourcePivotId) ? String(r.sourcePivotId) : '',
  };
}

function rangeBox(range) {
  const r = isRecord(range) ? range : {};
  const startRow = Math.floor(finiteOrNull(r.startRow) ?? 0);
  const startCol = Math.floor(finiteOrNull(r.startCol) ?? 0);
  const endRow = Math.floor(finiteOrNull(r.endRow) ?? startRow);
  const endCol = Math.floor(finiteOrNull(r.endCol) ?? startCol);
  return {
    startRow: Math.min(startRow, endRow), endRow: Math.max(startRow, endRow),
    startCol: Math.min(startCol, endCol), endCol: Math.max(startCol, endCol),
  };
}

function cellText(value) {
  return value === undefined || value === null ? '' : String(value);
}

function cellNumber(value) {
  return finiteOrNull(typeof value === 'string' ? value.trim() : value);
}

// Categories and series of a range. With `columns` orientation every column after the labels is a series.
export function datasetFromRange(range, getCell, options = {}) {
  const o = isRecord(options) ? options : {};
  const b = rangeBox(range);
  const read = typeof getCell === 'function' ? getCell : () => null;
  const headers = o.firstRowHeaders !== false;
  const labels = o.firstColLabels !== false;
  const byRows = o.dataOrientation === 'rows';
  const rows = b.endRow - b.startRow + 1;
  const cols = b.endCol - b.startCol + 1;
  const at = (i, j) => (byRows ? read(b.startRow + j, b.startCol + i) : read(b.startRow + i, b.startCol + j));
  const along = byRows ? cols : rows;
  const across = byRows ? rows : cols;
  const first = headers ? 1 : 0;
  const firstSeries = labels ? 1 : 0;
  const categories = [];
  for (let i = first; i < along; i += 1) categories.push(labels ? cellText(at(i, 0)) : `${categories.length + 1}`);
  const series = [];
  for (let j = firstSeries; j < across; j += 1) {
    const name = headers ? cellText(at(0, j)) : '';
    const values = [];
    for (let i = first; i < along; i += 1) values.push(cellNumber(at(i, j)));
    series.push({ name: name || `Series ${series.length + 1}`, values });
  }
  return { categories, series };
}

// Scatter: the first column (or row) holds the x values, every further one a series of y values.
export function scatterDatasetFromRange(range, getCell, options = {}) {
  const o = isRecord(options) ? options : {};
  const data = datasetFromRange(range, getCell, { ...o, firstColLabels: true });
  const xs = data.categories.map((c) => cellNumber(c));
  if (o.scatterSwapAxes && data.series.length) {
    const [first, ...rest] = data.series;
    const swapped = rest.map((s) => ({ name: s.name, values: xs.slice(), xValues: s.values.slice() }));
    return { categories: first.values.map((v) => cellText(v)), series: swapped.length ? swapped : [{ name: first.name, values: xs, xValues: first.values }] };
  }
  return { categories: data.categories, series: data.series.map((s) => ({ ...s, xValues: xs.slice() })) };
}

export function createRangeDataSourceAdapter(getCell) {
  return Object.freeze({
    dataset(range, chart) {
      const c = isRecord(chart) ? chart : {};
      return c.type === 'scatter' || c.chartType === 'scatter'
        ? scatterDatasetFromRange(range, getCell, c)
        : datasetFromRange(range, getCell, c);
    },
    cellCount(range) {
      const b = rangeBox(range);
      return (b.endRow - b.startRow + 1) * (b.endCol - b.startCol + 1);
    },
  });
}

export function validateWorksheetChart(chart, range) {
  const c = isRecord(chart) ? chart : {};
  const issues = [];
  const type = c.chartType || c.type;
  if (range) {
    const b = rangeBox(range);
    const rows = b.endRow - b.startRow + 1;
    const cols = b.endCol - b.startCol + 1;
    if (rows * cols > MAX_CELLS) issues.push({ code: 'source-too-large', field: 'range' });
    if (rows * cols === 1) issues.push({ code: 'source-too-small', field: 'range' });
    const xyCols = c.dataOrientation === 'rows' ? rows : cols;
    if (type === 'scatter' && xyCols === 1) issues.push({ code: 'scatter-needs-xy', field: 'range' });
  }
  if (type === 'radar' && Array.isArray(c.categories) && c.categories.length < 3) {
    issues.push({ code: 'radar-needs-three-categories', field: 'categories' });
  }
  if (type === 'combo' && Array.isArray(c.series) && c.series.length
    && c.series.every((_, i) => (c.secondaryAxisSeries || []).includes(i))) {
    issues.push({ code: 'combo-all-secondary', field: 'secondaryAxisSeries' });
  }
  const order = (prefix, min, max) => {
    const lo = finiteOrNull(c[min]);
    const hi = finiteOrNull(c[max]);
    if (lo !== null && hi !== null && !(hi > lo)) issues.push({ code: `${prefix}-axis-order`, field: max });
  };
  order('x', 'xAxisMinimum', 'xAxisMaximum');
  order('y', 'yAxisMinimum', 'yAxisMaximum');
  order('secondary', 'secondaryAxisMinimum', 'secondaryAxisMaximum');
  return issues;
}

export function chartEditorCapabilities(type) {
  const t = CHART_TYPES.includes(type) ? type : 'column';
  const round = t === 'pie' || t === 'doughnut';
  return {
    type: t,
    hasAxes: !round && t !== 'radar',
    stacking: ['column', 'bar', 'area'].includes(t),
    trendlines: ['column', 'bar', 'line', 'area', 'scatter', 'combo'].includes(t),
    secondaryAxis: t === 'combo',
    seriesTypes: t === 'combo',
    markers: ['line', 'area', 'scatter', 'combo'].includes(t),
    lineStyles: ['line', 'area', 'scatter', 'combo', 'radar'].includes(t),
    pointColors: round,
    singleSeries: round,
    xAxisScale: t === 'scatter',
  };
}

export function chartSeriesEditorState(chart) {
  const c = isRecord(chart) ? chart : {};
  const series = Array.isArray(c.series) ? c.series : [];
  const secondary = new Set(c.secondaryAxisSeries || []);
  return series.map((s, i) => ({
    index: i,
    name: s.name,
    color: s.color,
    type: (Array.isArray(c.seriesTypes) && c.seriesTypes[i]) || (i === 0 ? 'column' : 'line'),
    secondary: secondary.has(i),
    trendline: (Array.isArray(c.trendlineTypes) && c.trendlineTypes[i]) || 'none',
  }));
}

export function chartSeriesStyleState(chart, index) {
  const c = isRecord(chart) ? chart : {};
  const s = (Array.isArray(c.series) ? c.series : [])[index];
  if (!s) return null;
  return {
    index,
    color: s.color,
    lineWidth: s.lineWidth,
    lineStyle: s.lineStyle,
    marker: s.marker,
    pointColors: Array.isArray(s.pointColors) ? s.pointColors.slice() : [],
  };
}

export function canonicalEmbeddedFromWorksheet(chart, dataset) {
  const c = isRecord(chart) ? chart : {};
  const d = isRecord(dataset) ? dataset : {};
  const categories = Array.isArray(d.categories) ? d.categories.map((x) => cellText(x)) : c.categories;
  const sourceSeries = Array.isArray(d.series) ? d.series : (Array.isArray(c.series) ? c.series : []);
  const colors = Array.isArray(c.seriesColors) ? c.seriesColors : [];
  const refs = Array.isArray(c.seriesColorRefs) ? c.seriesColorRefs : [];
  const widths = Array.isArray(c.seriesLineWidths) ? c.seriesLineWidths : [];
  const styles = Array.isArray(c.seriesLineStyles) ? c.seriesLineStyles : [];
  const series = sourceSeries.map((s, i) => {
    const out = {
      name: s && s.name,
      values: (Array.isArray(s && s.values) ? s.values : []).map((v) => finiteOrNull(v) ?? 0),
      color: strictHex(colors[i]) || (s && s.color),
      lineWidth: finiteOrNull(widths[i]) ?? finiteOrNull(c.seriesLineWidth) ?? (s && s.lineWidth),
      lineStyle: styles[i] || (s && s.lineStyle) || c.seriesLineStyle,
      marker: s && s.marker,
    };
    if (s && Array.isArray(s.xValues)) out.xValues = s.xValues;
    if (isRecord(refs[i])) out.colorRef = refs[i];
    if (s && Array.isArray(s.pointColors)) out.pointColors = s.pointColors;
    return out;
  });
  return normalizeEmbeddedChart({
    ...c,
    chartType: c.chartType || c.type,
    dataLabelMode: worksheetDataLabelMode(c),
    categories,
    series,
  });
}

// A line or area scene over worksheet data, at the chart's own size.
export function lineAreaScene(chart, dataset, w, h) {
  const embedded = canonicalEmbeddedFromWorksheet(chart, dataset);
  const c = isRecord(chart) ? chart : {};
  return canonicalSceneOf(embedded, finiteOrNull(w) ?? finiteOrNull(c.width) ?? 440, finiteOrNull(h) ?? finiteOrNull(c.height) ?? 280);
}
