// Filling the dialog from a chart and reading the chart back from it.
import { DEFAULT_PALETTE, EMBEDDED_CHART_TYPES, TRENDLINE_TYPES } from '../constants.js';
import { normalizeEmbeddedChart } from '../normalize.js';
import { chartStylePalette } from '../palette.js';
import { finiteOrNull, isRecord, strictHex } from '../util.js';
import { chartEditorCapabilities, isPieLike } from './capabilities.js';
import { formatEmbeddedSeriesText, parseCategoryText, parseEmbeddedSeriesText } from './data.js';
import { AXIS_FIELDS, chartEditorField } from './markup.js';

const DRAFT = '__veskaChartEditorDraft';
const normalize = (raw) => normalizeEmbeddedChart(raw, { allowedTypes: EMBEDDED_CHART_TYPES });
const DESIGN_FIELDS = ['titleFontFamily', 'titleFontSize', 'titleFontStyle', 'titleColor', 'titleAlign', 'labelFontFamily', 'labelFontSize',
  'labelColor', 'legendFontFamily', 'legendFontSize', 'legendColor', 'chartBackground', 'chartBorderColor', 'chartBorderWidth', 'chartBorderRadius', 'chartPadding'];
const NUMBER_DESIGN = new Set(['titleFontSize', 'labelFontSize', 'legendFontSize', 'chartBorderWidth', 'chartBorderRadius', 'chartPadding']);
const COLOR_FALLBACK = '#ffffff';
const TRENDLINE_LABELS = { none: 'No trendline', linear: 'Linear', exponential: 'Exponential', logarithmic: 'Logarithmic', polynomial: 'Polynomial', movingAverage: 'Moving average' };

export const chartEditorDraft = (root) => (root ? root[DRAFT] || null : null);

function setValue(control, value) {
  if (!control) return;
  if (control.type === 'checkbox') {
    control.checked = Boolean(value);
    return;
  }
  if (control.type === 'color') {
    if (typeof value === 'string' && value.trim().toLowerCase() === 'transparent') {
      control.value = COLOR_FALLBACK;
      control.dataset.colorValue = 'transparent';
      control.setAttribute('data-color-value', 'transparent');
    } else {
      control.value = strictHex(value) || control.value || COLOR_FALLBACK;
      delete control.dataset.colorValue;
    }
    return;
  }
  const text = value === null || value === undefined ? '' : String(value);
  if (control.tagName === 'SELECT' && text !== '' && ![...control.options].some((o) => o.value === text)) {
    const option = control.ownerDocument.createElement('option');
    option.value = text;
    option.textContent = text;
    control.append(option);
  }
  control.value = text;
}

const colorOf = (control) => {
  if (!control) return null;
  if (control.dataset.colorValue === 'transparent') return 'transparent';
  return strictHex(control.value);
};
const numberOf = (control) => (control && String(control.value).trim() !== '' ? finiteOrNull(control.value) : null);

export function writeEmbeddedChartEditor(root, raw, { setupColors } = {}) {
  const chart = normalize(raw);
  if (!root) return chart;
  root[DRAFT] = chart;
  const f = (name) => chartEditorField(root, name);
  const bar = chart.chartType === 'bar';
  setValue(f('type'), chart.chartType);
  setValue(f('title'), chart.title);
  setValue(f('categories'), chart.categories.join('\n'));
  setValue(f('series'), formatEmbeddedSeriesText(chart.series));
  setValue(f('legendPosition'), chart.showLegend ? chart.legendPosition : 'none');
  setValue(f('showXAxis'), chart.showXAxis);
  setValue(f('showYAxis'), chart.showYAxis);
  setValue(f('showGridlines'), chart.showGridlines);
  for (const name of ['xAxisTitle', 'yAxisTitle', 'secondaryYAxisTitle', ...DESIGN_FIELDS]) setValue(f(name), chart[name]);
  const valueAxis = { Minimum: chart.valueAxisMin, Maximum: chart.valueAxisMax, MajorUnit: chart.valueAxisMajor, MinorUnit: chart.valueAxisMinor };
  for (const part of ['Minimum', 'Maximum', 'MajorUnit', 'MinorUnit']) {
    setValue(f(`xAxis${part}`), chart[`xAxis${part}`] ?? (bar ? valueAxis[part] : null));
    setValue(f(`yAxis${part}`), chart[`yAxis${part}`] ?? (bar ? null : valueAxis[part]));
    setValue(f(`secondaryAxis${part}`), chart[`secondaryAxis${part}`]);
  }
  setValue(f('axisTickPosition'), chart.axisTickPosition || 'outside');
  setValue(f('seriesLineStyle'), chart.seriesLineStyle || 'solid');
  setValue(f('trendlineOrder'), chart.trendlineOrder ?? 2);
  setValue(f('trendlinePeriod'), chart.trendlinePeriod ?? 2);
  setValue(f('dataLabelMode'), chart.dataLabelMode || 'none');
  setValue(f('stackMode'), chart.stackMode || 'none');
  setValue(f('chartStyleId'), chart.chartStyleId ?? 10);
  renderEmbeddedSeriesEditor(root, chart.series, { chart, setupColors });
  if (typeof setupColors === 'function') setupColors(root);
  syncEmbeddedChartEditorCapabilities(root);
  return chart;
}

function rowValues(host) {
  const pick = (selector, attr) => {
    const out = new Map();
    for (const control of host ? host.querySelectorAll(selector) : []) {
      const index = Number(control.getAttribute(attr));
      if (Number.isInteger(index)) out.set(index, control);
    }
    return out;
  };
  return {
    colors: pick('[data-chart-series-color]', 'data-chart-series-color'),
    points: pick('[data-chart-point-color]', 'data-chart-point-color'),
    markers: pick('[data-chart-series-marker]', 'data-chart-series-marker'),
    widths: pick('[data-chart-series-width]', 'data-chart-series-width'),
    types: pick('[data-chart-series-type]', 'data-chart-series-type'),
    secondary: pick('[data-chart-series-secondary]', 'data-chart-series-secondary'),
    trends: pick('[data-chart-series-trendline]', 'data-chart-series-trendline'),
  };
}

// Rebuilds the series colour list (one row per series, or per category of a pie or doughnut).
export function renderEmbeddedSeriesEditor(root, series, { chart, setupColors } = {}) {
  const host = root ? root.querySelector('[data-chart-series-colors]') : null;
  const type = chart ? chart.chartType : (chartEditorField(root, 'type')?.value || 'column');
  const styleId = chart ? chart.chartStyleId : Number(chartEditorField(root, 'chartStyleId')?.value) || 10;
  const palette = chartStylePalette(styleId, DEFAULT_PALETTE);
  const categories = chart ? chart.categories : parseCategoryText(chartEditorField(root, 'categories')?.value);
  const list = (Array.isArray(series) ? series : []).filter(isRecord).map((s, i) => ({
    ...s, name: String(s.name ?? `Series ${i + 1}`), color: strictHex(s.color) || palette[i % palette.length],
  }));
  if (!host) return list;
  const previous = chart ? null : rowValues(host);
  const doc = host.ownerDocument;
  const h = (tag, attrs = {}, children = []) => {
    const node = doc.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) if (v !== undefined && v !== null) (k === 'text' ? (node.textContent = String(v)) : node.setAttribute(k, String(v)));
    for (const child of children) node.append(child);
    return node;
  };
  host.replaceChildren();
  host.setAttribute('data-chart-editor-type', type);
  const caps = chartEditorCapabilities(type);
  const colorInput = (attr, index, value) => {
    const input = h('input', { type: 'color', [attr]: index, 'data-no-standalone-eyedropper': '1', 'aria-label': 'Color' });
    input.value = value;
    return input;
  };
  if (isPieLike(type)) {
    const first = list[0] || {};
    const prior = chart ? (first.pointColors || []) : [];
    categories.forEach((name, i) => {
      const kept = previous?.points.get(i);
      const value = (kept && strictHex(kept.value)) || strictHex(prior[i]) || palette[i % palette.length];
      host.append(h('div', { class: 'vce-point-row' }, [h('span', { text: name }), colorInput('data-chart-point-color', i, value)]));
    });
  } else {
    list.forEach((s, i) => {
      const kept = previous?.colors.get(i);
      const row = h('div', { class: 'veska-chart-series-style-row' }, [h('span', { text: s.name }), colorInput('data-chart-series-color', i, (kept && strictHex(kept.value)) || s.color)]);
      if (caps.lineAppearance) {
        const marker = h('select', { 'data-chart-series-marker': i, title: 'Marker' }, [['circle', 'Circle'], ['square', 'Square'], ['none', 'None']].map(([v, t]) => h('option', { value: v, text: t })));
        marker.value = previous?.markers.get(i)?.value || s.marker || 'circle';
        const width = h('input', { type: 'number', min: 1, max: 12, step: 1, 'data-chart-series-width': i, title: 'Line width' });
        width.value = previous?.widths.get(i)?.value || String(s.lineWidth ?? 2);
        row.append(marker, width);
      }
      if (caps.showSeriesType) {
        const kind = h('select', { 'data-chart-series-type': i, title: 'Series type' }, [['column', 'Column'], ['line', 'Line']].map(([v, t]) => h('option', { value: v, text: t })));
        kind.value = previous?.types.get(i)?.value || chart?.seriesTypes?.[i] || (i === 0 ? 'column' : 'line');
        const box = h('input', { type: 'checkbox', 'data-chart-series-secondary': i });
        box.checked = previous?.secondary.get(i) ? previous.secondary.get(i).checked : Boolean(chart?.secondaryAxisSeries?.includes(i));
        row.append(kind, h('label', { class: 'vce-check' }, [box, h('span', { text: '2nd axis' })]));
      }
      if (caps.showSeriesTrendline) {
        const trend = h('select', { 'data-chart-series-trendline': i, title: 'Trendline' }, TRENDLINE_TYPES.map((v) => h('option', { value: v, text: TRENDLINE_LABELS[v] || v })));
        trend.value = previous?.trends.get(i)?.value || chart?.trendlineTypes?.[i] || 'none';
        row.append(trend);
      }
      host.append(row);
    });
  }
  if (typeof setupColors === 'function') setupColors(host);
  return list;
}

function show(node, visible) {
  if (!node) return;
  node.hidden = !visible;
  for (const control of node.matches?.('input, select, textarea') ? [node] : node.querySelectorAll('input, select, textarea, button')) control.disabled = !visible;
}

export function syncEmbeddedChartEditorCapabilities(root) {
  const type = chartEditorField(root, 'type')?.value || 'column';
  const mode = root?.getAttribute('data-veska-chart-editor') === 'worksheet' ? 'worksheet' : 'embedded';
  const caps = chartEditorCapabilities(type, mode);
  if (!root) return caps;
  const wrap = (name) => root.querySelector(`[data-chart-wrap="${name}"]`);
  const pieLike = isPieLike(type);
  show(wrap('stackMode'), caps.stackable);
  show(wrap('seriesLineStyle'), caps.lineAppearance);
  show(wrap('trendlineOrder'), caps.trendEligible);
  show(wrap('trendlinePeriod'), caps.trendEligible);
  show(wrap('xAxisTitle'), caps.showXAxisTitle);
  show(wrap('yAxisTitle'), caps.showYAxisTitle);
  show(wrap('secondaryYAxisTitle'), caps.showSecondaryAxis);
  for (const part of ['Minimum', 'Maximum', 'MajorUnit']) {
    show(wrap(`xAxis${part}`), caps.numericX);
    show(wrap(`yAxis${part}`), !pieLike && type !== 'bar');
    show(wrap(`secondaryAxis${part}`), caps.showSecondaryAxis);
  }
  show(wrap('xAxisMinorUnit'), caps.showXMinor);
  show(wrap('yAxisMinorUnit'), caps.showYMinor);
  show(wrap('secondaryAxisMinorUnit'), caps.showSecondaryAxis);
  show(wrap('axisTickPosition'), caps.showTickPosition);
  show(wrap('showXAxis'), caps.showAxes);
  show(wrap('showYAxis'), caps.showAxes);
  show(wrap('showGridlines'), caps.showGridlines);
  const switcher = root.querySelector('[data-chart-switch]');
  if (switcher) switcher.hidden = false;
  const titles = root.querySelector('[data-chart-axis-titles]');
  if (titles) titles.hidden = !(caps.showXAxisTitle || caps.showYAxisTitle || caps.showSecondaryAxis);
  const scale = root.querySelector('[data-chart-axis-scale]');
  if (scale) scale.hidden = pieLike;
  const seriesSection = root.querySelector('[data-chart-series-appearance]');
  if (seriesSection) seriesSection.hidden = !(caps.lineAppearance || caps.stackable || caps.trendEligible);
  return caps;
}

export function readEmbeddedChartEditor(root, previous) {
  const prior = normalize(chartEditorDraft(root) || previous);
  if (!root) return prior;
  const f = (name) => chartEditorField(root, name);
  const type = EMBEDDED_CHART_TYPES.includes(f('type')?.value) ? f('type').value : prior.chartType;
  const categories = parseCategoryText(f('categories')?.value);
  const cats = categories.length ? categories : ['Category 1'];
  const parsed = parseEmbeddedSeriesText(f('series')?.value, cats.length);
  const styleId = Math.min(48, Math.max(1, Math.round(Number(f('chartStyleId')?.value) || 10)));
  const palette = chartStylePalette(styleId, DEFAULT_PALETTE);
  const priorPalette = chartStylePalette(prior.chartStyleId, DEFAULT_PALETTE);
  const styleChanged = styleId !== prior.chartStyleId;
  const rows = rowValues(root.querySelector('[data-chart-series-colors]'));
  const pieLike = isPieLike(type);
  const series = parsed.map((s, i) => {
    const before = prior.series[i] || {};
    const paletteColor = palette[i % palette.length];
    let color;
    if (styleChanged) color = paletteColor;
    else color = strictHex(rows.colors.get(i)?.value) || strictHex(before.color) || paletteColor;
    if (styleChanged) {
      const input = rows.colors.get(i);
      if (input) input.value = color;
    }
    const out = {
      name: s.name,
      values: s.values,
      color,
      marker: rows.markers.get(i)?.value || before.marker || 'circle',
      lineWidth: finiteOrNull(rows.widths.get(i)?.value) ?? before.lineWidth ?? 2,
      lineStyle: before.lineStyle || 'solid',
    };
    if (isRecord(before.colorRef) && color === before.color) out.colorRef = before.colorRef;
    if (pieLike && i === 0) {
      out.pointColors = cats.map((_, ci) => {
        if (styleChanged) {
          const input = rows.points.get(ci);
          if (input) input.value = palette[ci % palette.length];
          return palette[ci % palette.length];
        }
        return strictHex(rows.points.get(ci)?.value) || strictHex(before.pointColors?.[ci]) || priorPalette[ci % priorPalette.length] || palette[ci % palette.length];
      });
    }
    return out;
  });
  const seriesTypes = series.map((_, i) => rows.types.get(i)?.value || prior.seriesTypes[i] || (i === 0 ? 'column' : 'line'));
  const secondaryAxisSeries = rows.secondary.size
    ? series.map((_, i) => (rows.secondary.get(i)?.checked ? i : -1)).filter((i) => i >= 0)
    : prior.secondaryAxisSeries.filter((i) => i < series.length);
  const trendlineTypes = series.map((_, i) => rows.trends.get(i)?.value || prior.trendlineTypes[i] || 'none');
  const legend = f('legendPosition')?.value || 'bottom';
  const title = String(f('title')?.value ?? '').slice(0, 120);
  const next = {
    ...prior,
    chartType: type,
    title,
    showTitle: title.trim() !== '',
    categories: cats,
    series,
    seriesTypes,
    secondaryAxisSeries,
    trendlineTypes,
    chartStyleId: styleId,
    showLegend: legend !== 'none',
    legendPosition: legend === 'none' ? (prior.legendPosition || 'bottom') : legend,
    dataLabelMode: f('dataLabelMode')?.value || 'none',
    showGridlines: Boolean(f('showGridlines')?.checked),
    showXAxis: f('showXAxis') ? f('showXAxis').checked !== false : true,
    showYAxis: f('showYAxis') ? f('showYAxis').checked !== false : true,
    axisTickPosition: f('axisTickPosition')?.value || 'outside',
    seriesLineStyle: f('seriesLineStyle')?.value || 'solid',
    trendlineOrder: numberOf(f('trendlineOrder')) ?? prior.trendlineOrder,
    trendlinePeriod: numberOf(f('trendlinePeriod')) ?? prior.trendlinePeriod,
    stackMode: f('stackMode')?.value || 'none',
  };
  for (const name of ['xAxisTitle', 'yAxisTitle', 'secondaryYAxisTitle']) if (f(name)) next[name] = String(f(name).value).slice(0, 80);
  for (const name of DESIGN_FIELDS) {
    const control = f(name);
    if (!control) continue;
    if (control.type === 'color') next[name] = colorOf(control) || prior[name];
    else if (NUMBER_DESIGN.has(name)) next[name] = numberOf(control) ?? prior[name];
    else next[name] = control.value || prior[name];
  }
  for (const name of AXIS_FIELDS) next[name] = numberOf(f(name));
  const valueAxis = type === 'bar' ? 'xAxis' : 'yAxis';
  next.valueAxisMin = next[`${valueAxis}Minimum`];
  next.valueAxisMax = next[`${valueAxis}Maximum`];
  next.valueAxisMajor = next[`${valueAxis}MajorUnit`];
  next.valueAxisMinor = next[`${valueAxis}MinorUnit`];
  const chart = normalize(next);
  root[DRAFT] = chart;
  return chart;
}
