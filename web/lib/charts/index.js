// The chart library as one API object (published as VeskaCharts by the served script).
import * as constants from './constants.js';
import { normalizeEmbeddedChart, normalizeSeries, chartTypeOf, finiteOrNull, normalizePointLabelOverrides } from './normalize.js';
import { chartStylePalette, normalizedSeriesColors } from './palette.js';
import { niceAxisStep, numericBounds, axisBounds, tickValues, tickLength, formatNumber } from './axes.js';
import { trendlinePoints } from './trendline.js';
import { legendLayout, legendItemsForChart, legendScene } from './legend.js';
import { frameLayout } from './frame.js';
import { axisScene, categoryScene, valueMapper } from './scene-parts.js';
import { pieScene as pieSceneOf } from './pie-scene.js';
import { radarScene as radarSceneOf } from './radar-scene.js';
import { scatterScene as scatterSceneOf, comboScene as comboSceneOf } from './xy-scenes.js';
import { canonicalEmbeddedChartScene, embeddedChartScene } from './canonical.js';
import { applyPointLabelOverrides, layoutChartDataLabels, fitAxisTitle } from './labels.js';
import { chartAccessibilityMetadata } from './a11y.js';
import { renderEmbeddedChartSvg, chartSvgMarkup } from './svg.js';
import * as worksheet from './worksheet.js';
import { isRecord } from './util.js';

export const VERSION = '1.32.0';

// The scene builders take a chart record (normalised first) and a size.
function sceneBuilder(build) {
  return (raw, w = 600, h = 360, options = {}) => {
    const chart = normalizeEmbeddedChart(raw);
    const o = isRecord(options) ? options : {};
    return build(chart, Math.max(1, Number(w) || 600), Math.max(1, Number(h) || 360), {
      ...o, palette: chartStylePalette(chart.chartStyleId, o.basePalette || constants.DEFAULT_PALETTE),
    });
  };
}

export const modelApi = Object.freeze({
  VERSION,
  ...constants,
  normalizeEmbeddedChart,
  normalizeSeries,
  normalizePointLabelOverrides,
  chartStylePalette,
  normalizedSeriesColors,
  finiteOrNull,
  chartTypeOf,
  niceAxisStep,
  numericBounds,
  axisBounds,
  tickValues,
  tickLength,
  formatNumber,
  trendlinePoints,
  legendLayout,
  frameLayout,
  legendItemsForChart,
  legendScene,
  categoryScene,
  valueMapper,
  axisScene,
  pieScene: sceneBuilder(pieSceneOf),
  radarScene: sceneBuilder(radarSceneOf),
  scatterScene: sceneBuilder(scatterSceneOf),
  comboScene: sceneBuilder(comboSceneOf),
  embeddedChartScene,
  canonicalEmbeddedChartScene,
  applyPointLabelOverrides,
  layoutChartDataLabels,
  fitAxisTitle,
  chartAccessibilityMetadata,
  renderEmbeddedChartSvg,
  chartSvgMarkup,
  ...worksheet,
});

// The published object: the model and renderer, plus the editor dialog operations when given.
export function createChartsApi(editor = {}) {
  return Object.freeze({ ...modelApi, ...(isRecord(editor) ? editor : {}) });
}
