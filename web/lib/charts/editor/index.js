// The chart editor dialog (Edit chart), its canvas preview and the data sheet helpers. Every named
// export of this module is added to VeskaCharts by the served script veska-hestral/veska-charts.js.
export { chartEditorCapabilities } from './capabilities.js';
export { parseEmbeddedSeriesText, formatEmbeddedSeriesText, transposeEmbeddedChartData } from './data.js';
export { createChartEditorDialog, setChartEditorPage, chartEditorField } from './markup.js';
export {
  writeEmbeddedChartEditor, readEmbeddedChartEditor, renderEmbeddedSeriesEditor, syncEmbeddedChartEditorCapabilities,
} from './fields.js';
export { paintEmbeddedChartCanvas, refreshEmbeddedChartPreview } from './preview.js';
