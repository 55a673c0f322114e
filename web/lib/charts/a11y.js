// The accessible name and description of a drawn chart.
import { TYPE_LABELS } from './constants.js';
import { isRecord } from './util.js';

export function chartAccessibilityMetadata(chart, data, options = {}) {
  const c = isRecord(chart) ? chart : {};
  const d = isRecord(data) ? data : c;
  const o = isRecord(options) ? options : {};
  const type = c.chartType || c.type || 'column';
  const chartLabel = typeof o.chartLabel === 'string' && o.chartLabel ? o.chartLabel : 'Chart';
  const typeLabel = typeof o.typeLabel === 'string' && o.typeLabel ? o.typeLabel : (TYPE_LABELS[type] || String(type));
  const title = String(c.title ?? '').trim();
  const seriesCount = Array.isArray(d.series) ? d.series.length : 0;
  const categoryCount = Array.isArray(d.categories) ? d.categories.length : 0;
  const ariaLabel = title ? `${title} — ${typeLabel} ${chartLabel.toLowerCase()}` : `${typeLabel} ${chartLabel}`;
  const parts = [`${seriesCount} series`, `${categoryCount} ${categoryCount === 1 ? 'category' : 'categories'}`];
  if (String(c.xAxisTitle ?? '').trim()) parts.push(`X: ${c.xAxisTitle}`);
  if (String(c.yAxisTitle ?? '').trim()) parts.push(`Y: ${c.yAxisTitle}`);
  if (String(c.secondaryYAxisTitle ?? '').trim()) parts.push(`Secondary Y: ${c.secondaryYAxisTitle}`);
  return { role: 'img', type, title, seriesCount, categoryCount, ariaLabel, description: parts.join('; ') };
}
