// The chart content record: every field of a chart object's content, always present and in range.
import {
  AXIS_TICK_POSITIONS, DATA_LABEL_MODES, DEFAULT_CHART_FONT, DEFAULT_PALETTE, EMBEDDED_CHART_TYPES, FALLBACK_COLOR,
  LEGEND_POSITIONS, SERIES_LINE_STYLES, STACK_MODES, STACKABLE_TYPES, TITLE_ALIGNMENTS, TITLE_FONT_STYLES, TRENDLINE_TYPES,
} from './constants.js';
import { chartStylePalette, normalizeStyleId } from './palette.js';
import { finiteOrNull, isRecord, oneOf, present, rangeOr, strictHex, textOf } from './util.js';

const DEFAULT_SERIES = Object.freeze([
  Object.freeze({ name: 'Series 1', values: Object.freeze([12, 19, 14, 24]) }),
  Object.freeze({ name: 'Series 2', values: Object.freeze([8, 13, 18, 16]) }),
]);
const DEFAULT_CATEGORIES = Object.freeze(['Category 1', 'Category 2', 'Category 3', 'Category 4']);
const POINT_LABEL_KEY = /^(?:[0-9]|[12][0-9]|3[01]):(?:0|[1-9][0-9]{0,3})$/;

export { finiteOrNull };

export function chartTypeOf(raw, allowedTypes = EMBEDDED_CHART_TYPES) {
  const allowed = Array.isArray(allowedTypes) && allowedTypes.length ? allowedTypes : EMBEDDED_CHART_TYPES;
  const r = isRecord(raw) ? raw : {};
  if (allowed.includes(r.chartType)) return r.chartType;
  if (allowed.includes(r.type)) return r.type;
  return allowed.includes('column') ? 'column' : allowed[0];
}

function fontText(value, fallback = DEFAULT_CHART_FONT) {
  if (!present(value)) return fallback;
  const t = String(value).trim().slice(0, 120);
  return t || DEFAULT_CHART_FONT;
}

function colorOr(value, fallback) {
  return strictHex(value) || fallback;
}

function deepCopy(value) {
  return JSON.parse(JSON.stringify(value));
}

export function normalizePointLabelOverrides(value) {
  const out = {};
  if (!isRecord(value)) return out;
  const entries = Object.entries(value).slice(0, 1000);
  for (const [key, text] of entries) {
    if (!POINT_LABEL_KEY.test(key) || typeof text !== 'string') continue;
    out[key] = text.slice(0, 100);
  }
  return out;
}

function seriesValue(value) {
  const n = finiteOrNull(value);
  return n === null ? 0 : n;
}

export function normalizeSeries(rawSeries, categories, options = {}) {
  const o = isRecord(options) ? options : {};
  const cats = Array.isArray(categories) ? categories : [];
  const palette = Array.isArray(o.palette) && o.palette.length ? o.palette : DEFAULT_PALETTE;
  const limit = Math.min(256, Math.max(1, Math.floor(finiteOrNull(o.maxSeries) ?? 12)));
  let list = Array.isArray(rawSeries) && rawSeries.length ? rawSeries : null;
  if (!list) list = Array.isArray(o.defaultSeries) && o.defaultSeries.length ? o.defaultSeries : DEFAULT_SERIES;
  return list.slice(0, limit).map((raw, index) => {
    const s = isRecord(raw) ? raw : {};
    const values = Array.isArray(s.values) ? s.values : [];
    const series = {
      name: present(s.name) ? String(s.name) : `Series ${index + 1}`,
      values: cats.map((_, i) => seriesValue(values[i])),
      color: strictHex(s.color) || strictHex(palette[index % palette.length]) || FALLBACK_COLOR,
      lineWidth: rangeOr(s.lineWidth, 1, 12, 2),
      lineStyle: oneOf(s.lineStyle, SERIES_LINE_STYLES, 'solid'),
      marker: oneOf(s.marker, ['none', 'circle', 'square'], 'circle'),
    };
    if (Array.isArray(s.xValues)) series.xValues = cats.map((_, i) => finiteOrNull(s.xValues[i]));
    if (isRecord(s.colorRef)) series.colorRef = deepCopy(s.colorRef);
    if (Array.isArray(s.pointColors)) {
      series.pointColors = s.pointColors.map((c) => strictHex(c)).filter(Boolean).slice(0, cats.length);
    }
    return series;
  });
}

function normalizeCategories(raw, o) {
  let list;
  if (Array.isArray(raw.categories)) list = raw.categories.map((c) => (c === undefined || c === null ? '' : String(c)));
  else if (Array.isArray(o.defaultCategories)) list = o.defaultCategories.map((c) => String(c ?? ''));
  else list = DEFAULT_CATEGORIES.slice();
  if (o.dropEmptyCategories) list = list.filter((c) => c.trim() !== '');
  if (!list.length) list = ['Category 1'];
  const max = Math.max(1, Math.floor(finiteOrNull(o.maxCategories) ?? 1000));
  return list.slice(0, max);
}

function indexList(value) {
  const out = new Set();
  for (const v of Array.isArray(value) ? value : []) {
    const n = finiteOrNull(v);
    if (n !== null && Number.isInteger(n) && n >= 0 && n <= 31) out.add(n);
  }
  return [...out].sort((a, b) => a - b);
}

function titleFontStyle(value) {
  if (value === 'bold-italic') return 'boldItalic';
  return oneOf(value, TITLE_FONT_STYLES, 'bold');
}

function background(raw) {
  const value = present(raw.chartBackground) ? raw.chartBackground : raw.background;
  if (typeof value === 'string' && value.trim().toLowerCase() === 'transparent') return 'transparent';
  return colorOr(value, '#ffffff');
}

export function normalizeEmbeddedChart(raw, options = {}) {
  const r = isRecord(raw) ? raw : {};
  const o = isRecord(options) ? options : {};
  const allowed = Array.isArray(o.allowedTypes) && o.allowedTypes.length ? o.allowedTypes : EMBEDDED_CHART_TYPES;
  const chartType = chartTypeOf(r, allowed);
  const labelFontFamily = fontText(r.labelFontFamily);
  const valueAxisMin = finiteOrNull(r.valueAxisMin);
  const valueAxisMax = finiteOrNull(r.valueAxisMax);
  const valueAxisMajor = finiteOrNull(r.valueAxisMajor, true);
  const valueAxisMinor = finiteOrNull(r.valueAxisMinor, true);
  const yOr = (key, fallback, positive) => (present(r[key]) ? finiteOrNull(r[key], positive) : fallback);
  const chartStyleId = normalizeStyleId(r.chartStyleId, 10);
  const categories = normalizeCategories(r, o);
  let series = normalizeSeries(r.series, categories, {
    palette: chartStylePalette(chartStyleId, Array.isArray(o.palette) && o.palette.length ? o.palette : DEFAULT_PALETTE),
    maxSeries: finiteOrNull(o.maxSeries) ?? 32,
    defaultSeries: o.defaultSeries,
  });
  if (chartType === 'pie' || chartType === 'doughnut') series = series.slice(0, 1);

  return {
    chartType,
    title: textOf(r.title, 160, present(o.defaultTitle) ? String(o.defaultTitle) : 'Chart'),
    showTitle: r.showTitle !== false,
    pointLabelOverrides: normalizePointLabelOverrides(r.pointLabelOverrides),
    axisLabelFontFamily: fontText(r.axisLabelFontFamily, labelFontFamily),
    axisTitleFontFamily: fontText(r.axisTitleFontFamily, labelFontFamily),
    axisLabelFontSize: rangeOr(r.axisLabelFontSize, 6, 32, 9),
    axisLabelColor: colorOr(r.axisLabelColor, '#64748b'),
    axisTitleFontSize: rangeOr(r.axisTitleFontSize, 6, 32, 11),
    axisTitleColor: colorOr(r.axisTitleColor, '#334155'),
    showLegend: r.showLegend !== false,
    showGridlines: r.showGridlines !== false,
    showXAxis: r.showXAxis !== false,
    showYAxis: r.showYAxis !== false,
    legendPosition: oneOf(r.legendPosition, LEGEND_POSITIONS, oneOf(o.legendPosition, LEGEND_POSITIONS, 'bottom')),
    xAxisTitle: textOf(r.xAxisTitle, 120),
    yAxisTitle: textOf(r.yAxisTitle, 120),
    secondaryYAxisTitle: textOf(r.secondaryYAxisTitle, 120),
    valueAxisMin,
    valueAxisMax,
    valueAxisMajor,
    valueAxisMinor,
    xAxisMinimum: finiteOrNull(r.xAxisMinimum),
    xAxisMaximum: finiteOrNull(r.xAxisMaximum),
    xAxisMajorUnit: finiteOrNull(r.xAxisMajorUnit, true),
    xAxisMinorUnit: finiteOrNull(r.xAxisMinorUnit, true),
    yAxisMinimum: yOr('yAxisMinimum', valueAxisMin, false),
    yAxisMaximum: yOr('yAxisMaximum', valueAxisMax, false),
    yAxisMajorUnit: yOr('yAxisMajorUnit', valueAxisMajor, true),
    yAxisMinorUnit: yOr('yAxisMinorUnit', valueAxisMinor, true),
    secondaryAxisMinimum: finiteOrNull(r.secondaryAxisMinimum),
    secondaryAxisMaximum: finiteOrNull(r.secondaryAxisMaximum),
    secondaryAxisMajorUnit: finiteOrNull(r.secondaryAxisMajorUnit, true),
    secondaryAxisMinorUnit: finiteOrNull(r.secondaryAxisMinorUnit, true),
    axisTickPosition: oneOf(r.axisTickPosition, AXIS_TICK_POSITIONS, 'outside'),
    seriesLineStyle: oneOf(r.seriesLineStyle, SERIES_LINE_STYLES, 'solid'),
    seriesTypes: (Array.isArray(r.seriesTypes) ? r.seriesTypes : []).slice(0, 32).map((t) => (t === 'line' ? 'line' : 'column')),
    secondaryAxisSeries: indexList(r.secondaryAxisSeries),
    trendlineTypes: (Array.isArray(r.trendlineTypes) ? r.trendlineTypes : []).slice(0, 32).map((t) => oneOf(t, TRENDLINE_TYPES, 'none')),
    trendlineOrder: Math.round(rangeOr(r.trendlineOrder, 2, 6, 2)),
    trendlinePeriod: Math.round(rangeOr(r.trendlinePeriod, 2, 100, 2)),
    dataLabelMode: oneOf(r.dataLabelMode, DATA_LABEL_MODES, 'none'),
    stackMode: STACKABLE_TYPES.includes(chartType) ? oneOf(r.stackMode, STACK_MODES, 'none') : 'none',
    chartStyleId,
    titleFontFamily: fontText(r.titleFontFamily),
    labelFontFamily,
    legendFontFamily: fontText(r.legendFontFamily),
    titleFontSize: rangeOr(r.titleFontSize, 8, 72, 18),
    titleFontStyle: titleFontStyle(r.titleFontStyle),
    titleUnderline: r.titleUnderline === true,
    titleColor: colorOr(r.titleColor, '#17202a'),
    labelColor: colorOr(r.labelColor, '#17202a'),
    legendColor: colorOr(r.legendColor, '#17202a'),
    titleAlign: oneOf(r.titleAlign, TITLE_ALIGNMENTS, 'center'),
    labelFontSize: rangeOr(r.labelFontSize, 6, 48, 9),
    legendFontSize: rangeOr(r.legendFontSize, 6, 48, 9),
    chartBackground: background(r),
    chartBorderColor: colorOr(present(r.chartBorderColor) ? r.chartBorderColor : r.borderColor, '#cfd8d3'),
    chartBorderWidth: rangeOr(present(r.chartBorderWidth) ? r.chartBorderWidth : r.borderWidth, 0, 12, 1),
    chartBorderRadius: rangeOr(present(r.chartBorderRadius) ? r.chartBorderRadius : r.radius, 0, 64, 8),
    chartPadding: rangeOr(r.chartPadding, 0, 64, 20),
    categories,
    series,
  };
}
