// Vocabularies and drawing constants of the chart library.

export const CHART_TYPES = Object.freeze(['column', 'bar', 'line', 'pie', 'area', 'doughnut', 'scatter', 'combo', 'radar']);
export const EMBEDDED_CHART_TYPES = CHART_TYPES;
export const BASIC_CHART_TYPES = Object.freeze(['column', 'bar', 'line', 'pie']);
export const LEGEND_POSITIONS = Object.freeze(['right', 'left', 'top', 'bottom']);
export const DATA_LABEL_MODES = Object.freeze(['none', 'value', 'percentage', 'category']);
export const STACK_MODES = Object.freeze(['none', 'stacked', 'percentage']);
export const SERIES_LINE_STYLES = Object.freeze(['solid', 'dash', 'dot']);
export const TRENDLINE_TYPES = Object.freeze(['none', 'linear', 'exponential', 'logarithmic', 'polynomial', 'movingAverage']);
export const AXIS_TICK_POSITIONS = Object.freeze(['outside', 'inside', 'cross', 'none']);
export const SERIES_TYPES = Object.freeze(['column', 'line']);
export const CHART_STYLE_IDS = Object.freeze(Array.from({ length: 48 }, (_, i) => i + 1));
export const TITLE_FONT_STYLES = Object.freeze(['regular', 'bold', 'italic', 'boldItalic']);
export const TITLE_ALIGNMENTS = Object.freeze(['left', 'center', 'right']);
export const CHART_FONTS = Object.freeze([
  'Inter', 'Calibri', 'Arial', 'Aptos', 'Cambria', 'Georgia', 'Times New Roman', 'Verdana', 'Trebuchet MS', 'Courier New',
]);
export const DEFAULT_CHART_FONT = 'Inter';
export const STACKABLE_TYPES = Object.freeze(['column', 'bar', 'area']);

export const DEFAULT_PALETTE = Object.freeze([
  '#13875a', '#3178b5', '#d98324', '#c64e5b', '#7c5cc4', '#2497a8', '#8b6f47', '#65758b',
]);
export const FALLBACK_COLOR = '#13875a';

export const TYPE_LABELS = Object.freeze({
  column: 'Column', bar: 'Bar', line: 'Line', pie: 'Pie', area: 'Area', doughnut: 'Doughnut',
  scatter: 'Scatter', combo: 'Combo', radar: 'Radar',
});

export const CANONICAL_CHART_VISUALS = Object.freeze({
  palette: DEFAULT_PALETTE,
  background: '#ffffff',
  text: '#17202a',
  muted: '#64748b',
  grid: '#d9dee5',
  axis: '#64748b',
  fontFamily: 'Inter, Segoe UI, Arial, sans-serif',
  titleFontSize: 18,
  bodyFontSize: 9,
  labelFontSize: 9,
  legendFontSize: 9,
  pointRadius: 2.7,
  scene: Object.freeze({
    titleShownTop: 34,
    titleHiddenTop: 10,
    titleY: 18,
    legendSideSize: 100,
    legendBandSize: 30,
    legendItemWidth: 90,
    legendItemGap: 0,
    legendSwatchSize: 9,
    legendTextGap: 4,
    legendLineHeight: 17,
    legendLeftX: 8,
    legendRightInset: 8,
    legendVerticalInset: 8,
    legendTopOffset: 8,
    legendBottomOffset: 8,
    baseLeftBar: 74,
    baseLeft: 52,
    baseRight: 14,
    topGap: 8,
    minPlot: 40,
    pieRadiusXFactor: 0.34,
    pieRadiusYFactor: 0.42,
    pieMinRadius: 25,
    pieLabelRadiusFactor: 0.68,
    doughnutLabelRadiusFactor: 0.78,
    doughnutRatio: 0.52,
    barStackFactor: 0.72,
    barStackTopFactor: 0.14,
    barSeriesFactor: 0.72,
    barSeriesTopFactor: 0.14,
    columnStackFactor: 0.72,
    columnStackInset: 0.14,
    columnSeriesFactor: 0.72,
    columnSeriesInset: 0.14,
    lineWidth: 2,
    lineLabelOffset: 9,
    columnLabelOffset: 7,
    categoryLabelOffset: 15,
    includeAxisTitles: true,
    axisTitleLeft: 18,
    axisTitleBottom: 18,
  }),
});
