// Envelope items of the suite's objects (worksheet tables and charts, slide shapes) and the forms
// other applications read them back in (table text and HTML, a chart configuration, the shape of a
// text document). The chart module is looked up when needed, so it may load after this one.
import { escapeHtml } from '../ui/text.js';
import { isRecord, jsonCopy, normalizeItem } from './envelope.js';

// A lenient number: the fallback when the value is not finite after numeric conversion.
export function num(value, fallback) {
  if (value === null || value === undefined) return fallback;
  const n = Number(value);
  return Number.isFinite(n) ? n : fallback;
}

const rows = (value) => (Array.isArray(value) ? value : []);
const cellsOf = (row) => (Array.isArray(row) ? row : []);
const textOf = (value) => (value === undefined || value === null ? '' : String(value));

export function tableItemFromMatrix(source, options = {}) {
  const from = isRecord(source) ? source : {};
  const opts = isRecord(options) ? options : {};
  const matrix = jsonCopy(rows(from.matrix), []);
  const values = Array.isArray(from.valueMatrix) ? jsonCopy(from.valueMatrix, []) : jsonCopy(matrix, []);
  const cells = Array.isArray(from.cells)
    ? jsonCopy(from.cells, [])
    : matrix.map((row) => cellsOf(row).map(() => null));
  return normalizeItem({
    type: 'table',
    name: opts.name || 'Table',
    data: {
      matrix,
      values,
      cells,
      rows: matrix.length,
      columns: matrix.reduce((max, row) => Math.max(max, cellsOf(row).length), 0),
      sourceRange: from.range === undefined || from.range === null ? null : jsonCopy(from.range, null),
    },
    native: isRecord(opts.native) ? opts.native : null,
  });
}

export function tableText(item) {
  const matrix = rows(item?.data?.matrix);
  return matrix.map((row) => cellsOf(row).map(textOf).join('\t')).join('\n');
}

// The CSS text of a cell style: only the members that are set, in a fixed order.
export function cellCss(style) {
  const s = isRecord(style) ? style : {};
  const set = (value) => value !== undefined && value !== null && value !== '';
  const out = [];
  if (set(s.fontFamily)) out.push(`font-family:${String(s.fontFamily).replace(/[<>;]/g, '')}`);
  if (set(s.fontSize)) out.push(`font-size:${num(s.fontSize, 11)}pt`);
  if (set(s.fontWeight)) out.push(`font-weight:${s.fontWeight}`);
  if (set(s.fontStyle)) out.push(`font-style:${s.fontStyle}`);
  if (set(s.textDecoration)) out.push(`text-decoration:${s.textDecoration}`);
  if (set(s.color)) out.push(`color:${s.color}`);
  if (set(s.background) || set(s.fill)) out.push(`background:${set(s.background) ? s.background : s.fill}`);
  if (set(s.textAlign)) out.push(`text-align:${s.textAlign}`);
  return out.join(';');
}

export function tableHtml(item) {
  const data = isRecord(item?.data) ? item.data : {};
  const cells = rows(data.cells);
  const body = rows(data.matrix).map((row, r) => {
    const tds = cellsOf(row).map((value, c) => {
      const cell = cellsOf(cells[r])[c];
      const style = isRecord(cell) && isRecord(cell.s) ? ` style="${escapeHtml(cellCss(cell.s))}"` : '';
      return `<td${style}>${escapeHtml(textOf(value))}</td>`;
    }).join('');
    return `<tr>${tds}</tr>`;
  }).join('');
  return `<table>${body}</table>`;
}

const firstText = (...values) => values.find((value) => typeof value === 'string' && value) || '';

function worksheetChartConfig(charts, chart, dataset) {
  const type = chart.chartType || chart.type || 'column';
  const data = isRecord(dataset) ? dataset : {};
  const categories = Array.isArray(data.categories) ? data.categories : [];
  const series = Array.isArray(data.series) ? data.series : [];
  if (typeof charts?.canonicalEmbeddedFromWorksheet === 'function') {
    return charts.canonicalEmbeddedFromWorksheet({ ...chart, chartType: type, type }, { categories, series });
  }
  const flag = (value) => value !== false;
  if (typeof charts?.normalizeEmbeddedChart === 'function') {
    const axis = type === 'bar' ? 'xAxis' : 'yAxis';
    return charts.normalizeEmbeddedChart({
      chartType: type,
      title: textOf(chart.title),
      categories,
      series,
      showTitle: flag(chart.showTitle),
      showLegend: flag(chart.showLegend),
      showGridlines: flag(chart.showGridlines),
      showXAxis: flag(chart.showXAxis),
      showYAxis: flag(chart.showYAxis),
      xAxisTitle: textOf(chart.xAxisTitle),
      yAxisTitle: textOf(chart.yAxisTitle),
      valueAxisMin: chart[`${axis}Minimum`],
      valueAxisMax: chart[`${axis}Maximum`],
      valueAxisMajor: chart[`${axis}MajorUnit`],
      valueAxisMinor: chart[`${axis}MinorUnit`],
      axisTickPosition: chart.axisTickPosition || 'outside',
      seriesLineStyle: chart.seriesLineStyle || 'solid',
      trendlineTypes: Array.isArray(chart.trendlineTypes) ? chart.trendlineTypes : [],
      trendlineOrder: chart.trendlineOrder,
      trendlinePeriod: chart.trendlinePeriod,
      legendPosition: chart.legendPosition || 'right',
      dataLabelMode: chart.dataLabelMode || 'none',
      stackMode: chart.stackMode || 'none',
      chartStyleId: chart.chartStyleId ?? 10,
    });
  }
  return {
    chartType: type,
    title: textOf(chart.title),
    categories: jsonCopy(categories, []),
    series: jsonCopy(series, []),
    showTitle: flag(chart.showTitle),
    showLegend: flag(chart.showLegend),
    showGridlines: flag(chart.showGridlines),
    legendPosition: 'right',
  };
}

export function chartItemFromWorksheet(charts, chart, dataset, options = {}) {
  const source = isRecord(chart) ? chart : {};
  const opts = isRecord(options) ? options : {};
  return normalizeItem({
    type: 'chart',
    id: source.id,
    name: firstText(source.title, opts.name) || 'Chart',
    data: {
      config: worksheetChartConfig(charts, source, dataset),
      sourceRange: source.sourceRange === undefined || source.sourceRange === null ? null : jsonCopy(source.sourceRange, null),
    },
    style: {
      background: firstText(source.background, source.chartBackground) || '#ffffff',
      borderColor: firstText(source.borderColor, source.chartBorderColor) || '#cfd8d3',
      color: firstText(source.color, source.textColor, source.chartTextColor) || '#17202a',
    },
    geometry: { width: num(source.width, 440), height: num(source.height, 280) },
    accessibility: source.accessibility,
    native: isRecord(opts.native) ? opts.native : source,
  });
}

export function embeddedChartConfig(charts, item) {
  const config = isRecord(item?.data?.config) ? item.data.config : {};
  if (typeof charts?.normalizeEmbeddedChart === 'function') return charts.normalizeEmbeddedChart(jsonCopy(config, {}));
  return jsonCopy(config, {});
}

export function shapeItemFromPresentationObject(object) {
  if (!isRecord(object) || object.type !== 'shape') return null;
  const content = isRecord(object.content) ? object.content : {};
  const style = isRecord(object.style) ? object.style : {};
  return normalizeItem({
    type: 'shape',
    id: object.id,
    name: firstText(object.name) || 'Shape',
    data: { shapeType: firstText(content.shapeType) || 'rectangle', text: textOf(content.text) },
    style,
    geometry: {
      x: num(object.x, 0),
      y: num(object.y, 0),
      width: num(object.width, 300),
      height: num(object.height, 180),
      rotation: num(object.rotation, 0),
      opacity: num(object.opacity, 1),
      flipX: style.flipX === true,
      flipY: style.flipY === true,
    },
    accessibility: object.accessibility,
    native: object,
  });
}

export function pxToMm(pixels) {
  return (Math.max(1, num(pixels, 1)) * 25.4) / 96;
}

export function documentShapeSpec(item) {
  const geometry = isRecord(item?.geometry) ? item.geometry : {};
  const data = isRecord(item?.data) ? item.data : {};
  return {
    kind: firstText(data.shapeType) || 'rectangle',
    widthMm: pxToMm(num(geometry.width, 0) || 300),
    heightMm: pxToMm(num(geometry.height, 0) || 180),
    rotation: num(geometry.rotation, 0),
    text: textOf(data.text),
    style: isRecord(item?.style) ? jsonCopy(item.style, {}) : {},
    accessibility: isRecord(item?.accessibility) ? jsonCopy(item.accessibility, {}) : {},
  };
}
