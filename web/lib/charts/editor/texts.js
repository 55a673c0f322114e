// The dialog's texts: the catalogue text of each key through the `t` given at creation, else the
// built-in English text.
export const DIALOG_TEXTS = Object.freeze({
  editChart: 'Edit chart', close: 'Close', data: 'Data', switchRowColumn: 'Switch Row/Column',
  chartType: 'Chart Type', chartTitle: 'Title', legend: 'Legend', none: 'None', right: 'Right', left: 'Left', top: 'Top', bottom: 'Bottom',
  chartStyle: 'Chart style', style: 'Style', dataLabels: 'Data labels', values: 'Values', percentage: 'Percentage', categories: 'Categories',
  showCategoryAxis: 'Show category axis', showValueAxis: 'Show value axis', showGridlines: 'Show major gridlines',
  chartData: 'Chart data', chartCategories: 'Categories', chartCategoriesHint: 'One category per line.', chartSeries: 'Series',
  chartSeriesHint: 'One series per line: Name: value, value, value.', cancel: 'Cancel', apply: 'Apply',
  chartTitleDesign: 'Title', font: 'Font', fontSize: 'Size', fontStyle: 'Style', regular: 'Regular', bold: 'Bold', italic: 'Italic',
  boldItalic: 'Bold Italic', fontColor: 'Color', alignment: 'Alignment', center: 'Center',
  chartLabelsDesign: 'Labels', chartLegendDesign: 'Legend', chartAreaDesign: 'Chart Area', background: 'Background', borderColor: 'Border color',
  borderWidth: 'Border width', cornerRadius: 'Border radius', padding: 'Padding', seriesColors: 'Series colors',
  axisTitles: 'Axis titles', xAxisTitle: 'Horizontal axis title', yAxisTitle: 'Vertical axis title', secondaryYAxisTitle: 'Secondary vertical axis title',
  axisScale: 'Axis scale',
  xAxisMinimum: 'X minimum', xAxisMaximum: 'X maximum', xAxisMajorUnit: 'X major unit', xAxisMinorUnit: 'X minor unit',
  yAxisMinimum: 'Y minimum', yAxisMaximum: 'Y maximum', yAxisMajorUnit: 'Y major unit', yAxisMinorUnit: 'Y minor unit',
  secondaryAxisMinimum: 'Secondary minimum', secondaryAxisMaximum: 'Secondary maximum', secondaryAxisMajorUnit: 'Secondary major unit',
  secondaryAxisMinorUnit: 'Secondary minor unit',
  tickMarks: 'Tick marks', tickOutside: 'Outside', tickInside: 'Inside', tickCross: 'Cross', tickNone: 'None',
  seriesAppearance: 'Series and trendlines', seriesLineStyle: 'Line style', lineSolid: 'Solid', lineDash: 'Dashed', lineDot: 'Dotted',
  trendlineOrder: 'Polynomial order', trendlinePeriod: 'Moving-average period', chartStacking: 'Stacking', stacked: 'Stacked',
  columnChart: 'Column', barChart: 'Bar', lineChart: 'Line', pieChart: 'Pie', areaChart: 'Area', doughnutChart: 'Doughnut',
  scatterChart: 'Scatter', comboChart: 'Combo', radarChart: 'Radar',
});

export function dialogTextFn(t) {
  return (key) => {
    if (typeof t === 'function') {
      try {
        const value = t(key);
        if (typeof value === 'string' && value && value !== key) return value;
      } catch { /* the built-in text stands in */ }
    }
    return DIALOG_TEXTS[key] ?? key;
  };
}
