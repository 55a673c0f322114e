// VeskaCodeGenerator: a text as a QR Code or a linear barcode, drawn as a self-contained SVG image.
// Everything is computed synchronously; only the results of the two generators are promises.
import { encodeBarcode } from './barcodes.js';
import { qrMatrix } from './qr.js';

export const VERSION = '1.0.0';

const SVG_NS = 'http://www.w3.org/2000/svg';
const BAR_MODULE = 2;
const BAR_HEIGHT = 96;
const LABEL_SPACE = 24;
const LABEL_BASELINE = 18;
const LABEL_FONT = 'Arial, sans-serif';
const LABEL_SIZE = 14;

function escapeMarkup(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}

function numberOption(value, fallback, min) {
  const n = typeof value === 'number' ? value : (typeof value === 'string' && value.trim() ? Number(value) : NaN);
  return Number.isFinite(n) ? Math.max(min, n) : fallback;
}

// The QR SVG: a white square with the quiet zone around the symbol and one black path of squares.
export function qrSvg(text, options = {}) {
  const o = options && typeof options === 'object' ? options : {};
  const module = numberOption(o.module, 6, 1);
  const quiet = numberOption(o.quiet, 4, 0);
  const { size, modules } = qrMatrix(text);
  const side = (size + 2 * quiet) * module;
  const squares = [];
  for (let y = 0; y < size; y += 1) {
    for (let x = 0; x < size; x += 1) {
      if (modules[y][x]) squares.push(`M${(x + quiet) * module} ${(y + quiet) * module}h${module}v${module}h-${module}z`);
    }
  }
  return `<svg xmlns="${SVG_NS}" width="${side}" height="${side}" viewBox="0 0 ${side} ${side}">`
    + `<rect x="0" y="0" width="${side}" height="${side}" fill="#ffffff"/>`
    + `<path d="${squares.join('')}" fill="#000000" shape-rendering="crispEdges"/>`
    + '</svg>';
}

// { svg, format, label } of a barcode: bars from the top, the label centred under them.
export function barcodeSvg(text, format) {
  const { format: name, widths, label, quiet } = encodeBarcode(text, format);
  const modules = widths.reduce((sum, w) => sum + w, 0);
  const width = (modules + 2 * quiet) * BAR_MODULE;
  const height = BAR_HEIGHT + LABEL_SPACE;
  const bars = [];
  let x = quiet;
  widths.forEach((w, index) => {
    if (index % 2 === 0) bars.push(`<rect x="${x * BAR_MODULE}" y="0" width="${w * BAR_MODULE}" height="${BAR_HEIGHT}" fill="#000000"/>`);
    x += w;
  });
  const svg = `<svg xmlns="${SVG_NS}" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">`
    + `<rect x="0" y="0" width="${width}" height="${height}" fill="#ffffff"/>`
    + `<g shape-rendering="crispEdges">${bars.join('')}</g>`
    + `<text x="${width / 2}" y="${BAR_HEIGHT + LABEL_BASELINE}" text-anchor="middle" font-family="${LABEL_FONT}" `
    + `font-size="${LABEL_SIZE}" fill="#000000">${escapeMarkup(label)}</text>`
    + '</svg>';
  return { svg, format: name, label };
}

function base64OfUtf8(text) {
  const bytes = new TextEncoder().encode(text);
  if (typeof bytes.toBase64 === 'function') return bytes.toBase64();
  if (typeof globalThis.btoa !== 'function') return null;
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return globalThis.btoa(binary);
}

export function svgDataUrl(svg) {
  const encoded = base64OfUtf8(svg);
  if (encoded !== null) return `data:image/svg+xml;base64,${encoded}`;
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

const record = (svg, name, format) => ({ dataUrl: svgDataUrl(svg), name, format, mime: 'image/svg+xml', svg });

export function generateQrCode(text, options = {}) {
  try {
    return Promise.resolve(record(qrSvg(text, options), 'qr-code.svg', 'qr'));
  } catch (error) {
    return Promise.reject(error);
  }
}

export function generateBarcode(text, format) {
  try {
    const result = barcodeSvg(text, format);
    return Promise.resolve(record(result.svg, `barcode-${result.format}.svg`, result.format));
  } catch (error) {
    return Promise.reject(error);
  }
}

export function createCodeGenerator() {
  return Object.freeze({ VERSION, generateQrCode, generateBarcode, qrSvg, barcodeSvg });
}
