// The single chart layout used on slides, in the editor preview and for clipboard images.
import { DEFAULT_PALETTE, EMBEDDED_CHART_TYPES } from './constants.js';
import { normalizeEmbeddedChart } from './normalize.js';
import { chartStylePalette } from './palette.js';
import { categoryChartScene, sceneTitle } from './category-scene.js';
import { radarScene } from './radar-scene.js';
import { comboScene, scatterScene } from './xy-scenes.js';
import { finiteOrNull, isRecord } from './util.js';

// Layout of an already normalised chart (the stored padding is left as it is).
export function canonicalSceneOf(chart, w = 600, h = 360, options = {}) {
  const o = isRecord(options) ? options : {};
  const width = Math.max(1, finiteOrNull(w) ?? 600);
  const height = Math.max(1, finiteOrNull(h) ?? 360);
  const pad = Math.min(chart.chartPadding, Math.max(2, Math.floor(0.08 * Math.min(width, height))));
  const local = { ...chart, chartPadding: pad };
  const isBar = local.chartType === 'bar';
  const base = isBar ? 30 : 52;
  const baseBottom = (height < 240 ? Math.min(base, Math.max(28, Math.floor(0.19 * height))) : base) + pad;
  const sceneOptions = {
    ...o,
    pad,
    titleShownTop: 34 + pad,
    titleHiddenTop: 10 + pad,
    titleY: 18 + pad,
    baseLeft: (isBar ? 74 : 52) + pad,
    baseRight: 14 + pad,
    baseBottom,
    topGap: 8,
  };
  sceneOptions.title = sceneTitle(local, width, sceneOptions);
  let scene;
  if (local.chartType === 'scatter') scene = scatterScene(local, width, height, withPalette(local, sceneOptions));
  else if (local.chartType === 'combo') scene = comboScene(local, width, height, withPalette(local, sceneOptions));
  else if (local.chartType === 'radar') scene = radarScene(local, width, height, withPalette(local, sceneOptions));
  else scene = categoryChartScene(local, width, height, sceneOptions);
  scene.pad = pad;
  return scene;
}

function withPalette(chart, options) {
  return { ...options, palette: chartStylePalette(chart.chartStyleId, options.basePalette || DEFAULT_PALETTE) };
}

export function canonicalEmbeddedChartScene(raw, w = 600, h = 360, options = {}) {
  const o = isRecord(options) ? options : {};
  const chart = normalizeEmbeddedChart(raw, { ...(isRecord(o.normalize) ? o.normalize : {}), allowedTypes: EMBEDDED_CHART_TYPES });
  return canonicalSceneOf(chart, w, h, o);
}

// The plain scene of a chart record at a size (normalised first; the stored padding as it is).
export function embeddedChartScene(raw, w = 600, h = 360, options = {}) {
  const chart = normalizeEmbeddedChart(raw, { allowedTypes: EMBEDDED_CHART_TYPES });
  const width = Math.max(1, finiteOrNull(w) ?? 600);
  const height = Math.max(1, finiteOrNull(h) ?? 360);
  const o = isRecord(options) ? options : {};
  if (chart.chartType === 'scatter') return scatterScene(chart, width, height, withPalette(chart, o));
  if (chart.chartType === 'combo') return comboScene(chart, width, height, withPalette(chart, o));
  if (chart.chartType === 'radar') return radarScene(chart, width, height, withPalette(chart, o));
  return categoryChartScene(chart, width, height, o);
}
