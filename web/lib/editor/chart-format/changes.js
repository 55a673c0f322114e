// The Format Chart panel's changes to a chart record (pure: a changed copy, or a refusal).
import { DEFAULT_PALETTE } from '../../charts/constants.js';
import { normalizeEmbeddedChart } from '../../charts/normalize.js';
import { chartStylePalette } from '../../charts/palette.js';

export const AXIS_LIMIT_ERROR = 'Check the axis limits and interval.';
const AXIS_FIELD = /^(xAxis|yAxis|secondaryAxis)(Minimum|Maximum|MajorUnit|MinorUnit)$/;
const MIRROR = { Minimum: 'valueAxisMin', Maximum: 'valueAxisMax', MajorUnit: 'valueAxisMajor', MinorUnit: 'valueAxisMinor' };

export const SECTION_RESET_FIELDS = Object.freeze({
  chart: ['stackMode'],
  title: ['titleFontFamily', 'titleFontSize', 'titleFontStyle', 'titleUnderline', 'titleColor', 'titleAlign'],
  legend: ['legendPosition', 'legendFontFamily', 'legendFontSize', 'legendColor', 'showLegend'],
  axes: ['showXAxis', 'showYAxis', 'showGridlines', 'axisTickPosition', 'axisLabelFontFamily', 'axisLabelFontSize', 'axisLabelColor',
    'axisTitleFontFamily', 'axisTitleFontSize', 'axisTitleColor'],
  labels: ['dataLabelMode', 'labelFontFamily', 'labelFontSize', 'labelColor'],
  style: ['chartBackground', 'chartBorderColor', 'chartBorderWidth', 'chartBorderRadius', 'chartPadding'],
});

const copy = (chart) => JSON.parse(JSON.stringify(chart));
const paletteOf = (styleId) => chartStylePalette(styleId, DEFAULT_PALETTE);
const index = (value) => Math.max(0, Math.floor(Number(value) || 0));

// The value of a panel control: a check box gives true or false, a number field null when empty.
export function controlValue(control) {
  if (!control) return undefined;
  if (control.type === 'checkbox') return Boolean(control.checked);
  if (control.type === 'number') {
    const text = String(control.value ?? '').trim();
    if (!text) return null;
    const value = Number(text);
    return Number.isFinite(value) ? value : null;
  }
  return control.value;
}

export function applyChartStyle(source, styleId) {
  const chart = copy(source);
  const id = Math.min(48, Math.max(1, Math.round(Number(styleId) || 10)));
  const palette = paletteOf(id);
  chart.chartStyleId = id;
  chart.series = (chart.series || []).map((s, i) => {
    const next = { ...s, color: palette[i % palette.length] };
    delete next.colorRef;
    if (Array.isArray(s.pointColors)) next.pointColors = s.pointColors.map((_, ci) => palette[ci % palette.length]);
    return next;
  });
  return chart;
}

function toggleFontStyle(style, part) {
  let bold = style === 'bold' || style === 'boldItalic';
  let italic = style === 'italic' || style === 'boldItalic';
  if (part === 'bold') bold = !bold;
  else italic = !italic;
  if (bold && italic) return 'boldItalic';
  if (bold) return 'bold';
  return italic ? 'italic' : 'regular';
}

function applyAxisField(chart, axis, part, value) {
  const name = `${axis}${part}`;
  const next = { min: chart[`${axis}Minimum`], max: chart[`${axis}Maximum`] };
  if (part === 'Minimum') next.min = value;
  if (part === 'Maximum') next.max = value;
  if ((part === 'MajorUnit' || part === 'MinorUnit') && value !== null && !(value > 0)) return { error: AXIS_LIMIT_ERROR };
  if (next.min !== null && next.max !== null && next.min !== undefined && next.max !== undefined && next.min >= next.max) {
    return { error: AXIS_LIMIT_ERROR };
  }
  chart[name] = value;
  const valueAxis = chart.chartType === 'bar' ? 'xAxis' : 'yAxis';
  if (axis === valueAxis) chart[MIRROR[part]] = value;
  return { chart };
}

// Applies one control's value. `context` holds the chosen series and category. Answers
// {chart} with the changed copy, {error} when the value is refused, or {} when nothing applies.
export function applyFormatChange(source, field, value, context = {}) {
  const chart = copy(source);
  const s = Math.min(index(context.series), Math.max(0, (chart.series || []).length - 1));
  const c = index(context.category);
  const series = chart.series?.[s];
  const axis = AXIS_FIELD.exec(field || '');
  if (axis) return applyAxisField(chart, axis[1], axis[2], value === '' || value === undefined ? null : value);
  switch (field) {
    case 'chartType': chart.chartType = value; return { chart };
    case 'seriesColor': if (series) series.color = value; delete series?.colorRef; return { chart };
    case 'seriesLineWidth': if (series && value !== null) series.lineWidth = Math.min(6, Math.max(1, Number(value))); return { chart };
    case 'seriesLineStyle': if (series) series.lineStyle = value; return { chart };
    case 'seriesType': chart.seriesTypes = fill(chart.seriesTypes, chart.series.length, (i) => (i === 0 ? 'column' : 'line')); chart.seriesTypes[s] = value; return { chart };
    case 'seriesTrendline': chart.trendlineTypes = fill(chart.trendlineTypes, chart.series.length, () => 'none'); chart.trendlineTypes[s] = value; return { chart };
    case 'seriesSecondary': {
      const list = new Set(chart.secondaryAxisSeries || []);
      if (value && !list.has(s) && list.size + 1 < chart.series.length) list.add(s);
      else list.delete(s);
      chart.secondaryAxisSeries = [...list].sort((a, b) => a - b);
      return { chart };
    }
    case 'pointLabel': {
      const key = `${s}:${c}`;
      const text = String(value ?? '').trim();
      chart.pointLabelOverrides = { ...(chart.pointLabelOverrides || {}) };
      if (text) {
        chart.pointLabelOverrides[key] = text;
        if (chart.dataLabelMode === 'none') chart.dataLabelMode = 'value';
      } else {
        delete chart.pointLabelOverrides[key];
      }
      return { chart };
    }
    case 'titleAlign': chart.titleAlign = value; return { chart };
    case 'titleBold': chart.titleFontStyle = toggleFontStyle(chart.titleFontStyle, 'bold'); return { chart };
    case 'titleItalic': chart.titleFontStyle = toggleFontStyle(chart.titleFontStyle, 'italic'); return { chart };
    case 'titleUnderline': chart.titleUnderline = typeof value === 'boolean' ? value : !chart.titleUnderline; return { chart };
    case 'chartStyleId': return { chart: applyChartStyle(chart, value) };
    case 'resetStyle': return { chart: applyChartStyle(chart, 10) };
    default:
      if (field && Object.hasOwn(chart, field) && field !== 'series' && field !== 'categories') {
        chart[field] = value;
        return { chart };
      }
      return {};
  }
}

function fill(list, length, make) {
  const out = Array.isArray(list) ? list.slice(0, length) : [];
  while (out.length < length) out.push(make(out.length));
  return out;
}

// "Reset selected element": the section's fields from the default chart.
export function resetChartSection(source, section, context = {}) {
  const chart = copy(source);
  const defaults = normalizeEmbeddedChart();
  if (SECTION_RESET_FIELDS[section]) {
    for (const key of SECTION_RESET_FIELDS[section]) chart[key] = defaults[key];
    return chart;
  }
  const s = index(context.series);
  if (section === 'series' && chart.series?.[s]) {
    const palette = paletteOf(chart.chartStyleId);
    Object.assign(chart.series[s], { color: palette[s % palette.length], lineWidth: 2, lineStyle: 'solid' });
    delete chart.series[s].colorRef;
    chart.trendlineTypes = fill(chart.trendlineTypes, chart.series.length, () => 'none');
    chart.trendlineTypes[s] = 'none';
  }
  if (section === 'point') {
    chart.pointLabelOverrides = { ...(chart.pointLabelOverrides || {}) };
    delete chart.pointLabelOverrides[`${s}:${index(context.category)}`];
  }
  return chart;
}
