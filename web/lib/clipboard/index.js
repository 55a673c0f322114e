// The suite clipboard module as one API object (published as VeskaClipboard by the served script).
// `charts` answers the chart module at call time (the page's VeskaCharts), or nothing.
import * as envelope from './envelope.js';
import * as builders from './builders.js';
import * as payload from './payload.js';
import * as render from './render.js';

export function createClipboardApi({ charts = () => globalThis.VeskaCharts, scope = () => globalThis } = {}) {
  const chartModule = () => {
    const value = typeof charts === 'function' ? charts() : charts;
    return value && typeof value === 'object' ? value : null;
  };
  return Object.freeze({
    VERSION: envelope.VERSION,
    MIME: envelope.MIME,
    WEB_MIME: envelope.WEB_MIME,
    HTML_ATTR: envelope.HTML_ATTR,
    KIND: envelope.KIND,
    createEnvelope: envelope.createEnvelope,
    normalizeItem: envelope.normalizeItem,
    encodeEnvelope: envelope.encodeEnvelope,
    decodeEnvelope: envelope.decodeEnvelope,
    htmlEmbed: envelope.htmlEmbed,
    envelopeFromHtml: envelope.envelopeFromHtml,
    envelopeFromClipboard: envelope.envelopeFromClipboard,
    clipboardPayload: (value, overrides) => payload.clipboardPayload(chartModule(), value, overrides),
    clipboardPayloadAsync: (value, overrides) => payload.clipboardPayloadAsync(chartModule(), value, overrides, scope()),
    svgToPngDataUrl: (svg, width, height, target) => payload.svgToPngDataUrl(svg, width, height, target ?? scope()),
    tableItemFromMatrix: builders.tableItemFromMatrix,
    tableText: builders.tableText,
    tableHtml: builders.tableHtml,
    chartItemFromWorksheet: (chart, dataset, options) => builders.chartItemFromWorksheet(chartModule(), chart, dataset, options),
    embeddedChartConfig: (item) => builders.embeddedChartConfig(chartModule(), item),
    shapeItemFromPresentationObject: builders.shapeItemFromPresentationObject,
    chartSvg: (item, width, height) => render.chartSvg(chartModule(), item, width, height),
    shapeSvg: render.shapeSvg,
    documentShapeSpec: builders.documentShapeSpec,
    pxToMm: builders.pxToMm,
  });
}
