// Which controls of the chart editors apply to a chart type.
const PIE_LIKE = new Set(['pie', 'doughnut']);
const NUMERIC_X = new Set(['scatter', 'bar']);
const NUMERIC_Y = new Set(['scatter', 'combo', 'radar', 'column', 'line', 'area']);
const TREND = new Set(['line', 'scatter', 'combo']);
const LINE_APPEARANCE = new Set(['line', 'area', 'scatter', 'combo', 'radar']);
const STACKABLE = new Set(['column', 'bar', 'area']);

export const isPieLike = (type) => PIE_LIKE.has(type);

export function chartEditorCapabilities(type, mode = 'embedded') {
  const pieLike = PIE_LIKE.has(type);
  const radar = type === 'radar';
  const numericX = NUMERIC_X.has(type);
  const numericY = NUMERIC_Y.has(type);
  const combo = type === 'combo';
  const axes = !pieLike && !radar;
  return {
    stackable: mode !== 'worksheet' && STACKABLE.has(type),
    numericX,
    numericY,
    trendEligible: TREND.has(type),
    lineAppearance: LINE_APPEARANCE.has(type),
    showTickPosition: !pieLike && !radar && (numericX || numericY || combo),
    showXMinor: numericX && !radar,
    showYMinor: numericY && !radar,
    showAxes: axes,
    showXAxisTitle: axes,
    showYAxisTitle: axes,
    showGridlines: !pieLike,
    showSecondaryAxis: combo,
    showSeriesType: combo,
    showSeriesSecondaryAxis: combo,
    lockFirstColumnLabels: type === 'scatter',
    canSwapXY: type === 'scatter',
    canSwitchRowsColumns: type !== 'scatter',
    showSeriesTrendline: TREND.has(type),
  };
}
