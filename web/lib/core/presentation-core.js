// The presentation core: the parts of the document model that the editor and the player compute
// alike. It is built over the chart library, which must be loaded first.
import * as numbers from './numbers.js';
import * as objects from './objects.js';
import * as path from './path.js';
import * as images from './image-adjustments.js';

export const MISSING_CHARTS = 'Veska Charts runtime is not loaded.';

export function createPresentationCore(charts) {
  if (!charts || typeof charts.normalizeEmbeddedChart !== 'function') throw new Error(MISSING_CHARTS);
  const CHART_TYPES = Object.freeze([...(charts.EMBEDDED_CHART_TYPES || charts.CHART_TYPES)]);
  const CHART_PALETTE = Object.freeze([...(charts.DEFAULT_PALETTE || [])]);
  const normalizeChartContent = (raw) => charts.normalizeEmbeddedChart(raw, {
    allowedTypes: CHART_TYPES,
    palette: CHART_PALETTE,
    maxCategories: 50,
    maxSeries: 12,
    legendPosition: 'bottom',
    defaultTitle: 'Chart',
  });
  return Object.freeze({
    ...numbers,
    ...objects,
    CHART_TYPES,
    CHART_PALETTE,
    normalizeChartContent,
    ...path,
    ...images,
  });
}
