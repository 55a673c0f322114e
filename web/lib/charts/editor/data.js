// The data of the chart editor's sheet: the series text area, and swapping rows with columns.
import { isRecord } from '../util.js';

export const MAX_SERIES_LINES = 32;
export const MAX_CATEGORIES = 50;

const finite = (part) => {
  const text = String(part ?? '').trim();
  if (!text) return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
};

// One series per non-empty line: "Name: 1, 2, 3". A line without a colon is all values and is named
// after its position. Only numbers count; the values are cut or filled with 0 to the categories.
export function parseEmbeddedSeriesText(text, categoryCount) {
  const count = Math.max(0, Math.floor(Number(categoryCount) || 0));
  const lines = String(text ?? '').split(/\r?\n/).map((line) => line.trim()).filter(Boolean).slice(0, MAX_SERIES_LINES);
  const fit = (values) => Array.from({ length: count }, (_, i) => (i < values.length ? values[i] : 0));
  if (!lines.length) return [{ name: 'Series 1', values: fit([]) }];
  return lines.map((line, index) => {
    const colon = line.indexOf(':');
    const name = colon >= 0 ? line.slice(0, colon).trim() : '';
    const rest = colon >= 0 ? line.slice(colon + 1) : line;
    const values = rest.split(/[,;\t]/).map(finite).filter((value) => value !== null);
    return { name: name || `Series ${index + 1}`, values: fit(values) };
  });
}

export function formatEmbeddedSeriesText(series) {
  return (Array.isArray(series) ? series : []).filter(isRecord)
    .map((s) => `${String(s.name ?? '')}: ${(Array.isArray(s.values) ? s.values : []).join(', ')}`)
    .join('\n');
}

// Categories from the categories field: lines, also split at ";", trimmed, without empty ones.
export function parseCategoryText(text) {
  return String(text ?? '').split(/\r?\n|;/).map((c) => c.trim()).filter(Boolean).slice(0, MAX_CATEGORIES);
}

// Rows become columns: the series names become the categories, every former category a series.
export function transposeEmbeddedChartData(raw) {
  const chart = isRecord(raw) ? raw : {};
  const series = Array.isArray(chart.series) ? chart.series.filter(isRecord) : [];
  const categories = Array.isArray(chart.categories) ? chart.categories : [];
  const nextCategories = series.map((s, i) => (String(s.name ?? '').trim() ? String(s.name) : `Series ${i + 1}`));
  const nextSeries = categories.map((c, ci) => ({
    name: String(c ?? '').trim() ? String(c) : `Category ${ci + 1}`,
    values: series.map((s) => {
      const value = Array.isArray(s.values) ? s.values[ci] : undefined;
      return typeof value === 'number' && Number.isFinite(value) ? value : 0;
    }),
  }));
  return {
    ...chart,
    categories: nextCategories.length ? nextCategories : ['Series 1'],
    series: nextSeries.length ? nextSeries : [{ name: 'Category 1', values: [0] }],
  };
}
