// Chart objects: the shared SVG renderer of the chart library, stretched over the object's box,
// with the object's style as the fallback for colours and fonts the chart content leaves open.
import { renderEmbeddedChartSvg } from '../../charts/svg.js';
import { CANONICAL_CHART_VISUALS } from '../../charts/constants.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';
import { t } from '../i18n.js';

const record = (value) => (isPlainObject(value) ? value : {});
const filled = (value) => value !== undefined && value !== null && value !== '';

export const CHART_RENDERER_UNAVAILABLE = 'Veska Charts shared SVG renderer unavailable';

function chartRenderer() {
  const page = globalThis.VeskaCharts;
  if (page && typeof page.renderEmbeddedChartSvg === 'function') return page.renderEmbeddedChartSvg;
  return renderEmbeddedChartSvg;
}

export function chartContentWithFallbacks(object) {
  const content = { ...record(object && object.content) };
  const s = record(object && object.style);
  const text = s.color || CANONICAL_CHART_VISUALS.text || '#17202a';
  const defaults = {
    chartBackground: s.background || CANONICAL_CHART_VISUALS.background || '#ffffff',
    chartBorderColor: s.borderColor || '#cfd8d3',
    chartBorderWidth: Math.max(0, finiteNumber(s.borderWidth) ?? 1),
    chartBorderRadius: Math.max(0, finiteNumber(s.radius) ?? 8),
    titleColor: text,
    labelColor: text,
    legendColor: text,
  };
  if (s.fontFamily) Object.assign(defaults, { titleFontFamily: s.fontFamily, labelFontFamily: s.fontFamily, legendFontFamily: s.fontFamily });
  for (const [key, value] of Object.entries(defaults)) if (!filled(content[key])) content[key] = value;
  return content;
}

export function renderChartInto(inner, object, renderer = chartRenderer()) {
  if (typeof renderer !== 'function') throw new Error(CHART_RENDERER_UNAVAILABLE);
  const s = record(object.style);
  inner.classList.add('chart-content');
  Object.assign(inner.style, { background: 'transparent', border: '0', borderRadius: '0', overflow: 'hidden' });
  const svg = renderer(inner, chartContentWithFallbacks(object), {
    width: Math.max(80, finiteNumber(object.width) ?? 640),
    height: Math.max(60, finiteNumber(object.height) ?? 380),
    preserveAspectRatio: 'none',
    gridColor: s.gridColor || CANONICAL_CHART_VISUALS.grid,
    chartLabel: t('chart') || 'Chart',
  });
  return svg;
}
