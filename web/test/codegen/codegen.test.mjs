// The code generator's sizes, options, result records and refusals (what a scanner reads back is
// decode.test.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { barcodeSvg, createCodeGenerator, generateBarcode, generateQrCode, qrSvg } from '../../lib/codegen/index.js';
import { qrMatrix } from '../../lib/codegen/qr.js';

const svgSize = (svg) => {
  const match = /^<svg [^>]*width="([\d.]+)" height="([\d.]+)" viewBox="0 0 ([\d.]+) ([\d.]+)"/.exec(svg);
  assert.ok(match, svg.slice(0, 120));
  assert.equal(match[1], match[3]);
  assert.equal(match[2], match[4]);
  return [Number(match[1]), Number(match[2])];
};

test('QR version and size follow the UTF-8 byte count; options set module and quiet zone', () => {
  assert.equal(qrMatrix('abcdefghijklmn').version, 1);
  assert.equal(qrMatrix('abcdefghijklmn').size, 21);
  assert.deepEqual(svgSize(qrSvg('abcdefghijklmn')), [174, 174]);
  // é is two bytes: 13 letters and é are 15 bytes, one more than version 1 holds.
  assert.equal(qrMatrix('abcdefghijklmé').version, 2);
  assert.equal(qrMatrix('x'.repeat(2331)).version, 40);
  assert.equal(qrMatrix('x'.repeat(2331)).size, 177);
  assert.deepEqual(svgSize(qrSvg('abc', { module: 2, quiet: 0 })), [42, 42]);
  assert.deepEqual(svgSize(qrSvg('abc', { module: 0, quiet: -3 })), [21, 21], 'module at least 1, quiet at least 0');
  assert.deepEqual(svgSize(qrSvg('abc', { module: 'x' })), [174, 174], 'unreadable options take the defaults');
  const svg = qrSvg('abc');
  assert.match(svg, /<rect x="0" y="0" width="174" height="174" fill="#ffffff"\/>/);
  assert.equal((svg.match(/<path /g) || []).length, 1);
  assert.match(svg, /<path d="M\d[^"]*" fill="#000000" shape-rendering="crispEdges"\/>/);
});

test('QR refusals carry their fixed messages', () => {
  assert.throws(() => qrSvg(''), { message: 'QR Code content is required.' });
  assert.throws(() => qrSvg(undefined), { message: 'QR Code content is required.' });
  assert.throws(() => qrSvg('x'.repeat(2332)), { message: 'code length overflow. (18676>18672)' });
});

test('barcode sizes, labels and formats', () => {
  const cases = [
    // format, input, label, modules of the code, quiet modules
    ['ean13', '400638133393', '4006381333931', 95, 9],
    ['ean8', '9638-5074', '96385074', 67, 9],
    ['upca', '036000291452', '036000291452', 95, 9],
    ['itf14', '1540014128876', '15400141288763', 4 + 7 * 18 + 5, 10],
    ['code39', ' abc-1 ', 'ABC-1', 7 * 16 - 1, 10],
    ['code128', 'Hi', 'Hi', 11 * 4 + 13, 10],
  ];
  for (const [format, input, label, modules, quiet] of cases) {
    const result = barcodeSvg(input, format);
    assert.equal(result.format, format);
    assert.equal(result.label, label);
    assert.deepEqual(svgSize(result.svg), [(modules + 2 * quiet) * 2, 120], format);
    assert.match(result.svg, new RegExp(`<text x="${(modules + 2 * quiet)}" y="114" text-anchor="middle" `
      + `font-family="Arial, sans-serif" font-size="14"[^>]*>${label}</text>`));
    assert.match(result.svg, /<rect x="\d+" y="0" width="\d+" height="96" fill="#000000"\/>/);
  }
  assert.equal(barcodeSvg('Hi').format, 'code128', 'Code 128 by default');
  assert.equal(barcodeSvg('400638133393', 'EAN13').format, 'ean13');
  assert.match(barcodeSvg('<a&b>', 'code128').svg, />&lt;a&amp;b&gt;<\/text>/);
});

test('numeric inputs: a short input gets its check digit, a full one must carry the right one', () => {
  const short = barcodeSvg('400638133393', 'ean13');
  const full = barcodeSvg('4006381333931', 'ean13');
  assert.equal(short.svg, full.svg);
  assert.equal(barcodeSvg('9638-5074', 'ean8').svg, barcodeSvg('96385074', 'ean8').svg);
  const upc = barcodeSvg('036000291452', 'upca');
  const ean = barcodeSvg('0036000291452', 'ean13');
  assert.equal(upc.svg.replace(/<text[\s\S]*<\/text>/, ''), ean.svg.replace(/<text[\s\S]*<\/text>/, ''));
});

test('barcode refusals carry their fixed messages', () => {
  const cases = [
    ['', 'code128', 'Code 128 content is required.'],
    ['café', 'code128', 'Code 128 browser fallback supports printable ASCII characters.'],
    ['tab\there', 'code128', 'Code 128 browser fallback supports printable ASCII characters.'],
    ['   ', 'code39', 'Code 39 content is required.'],
    ['A*B', 'code39', 'Code 39 contains unsupported characters.'],
    ['a_b', 'code39', 'Code 39 contains unsupported characters.'],
    ['4006381333932', 'ean13', 'EAN-13 check digit is invalid.'],
    ['40063813339', 'ean13', 'EAN-13 requires 12 or 13 digits.'],
    ['12x4567', 'ean8', 'EAN-8 requires digits only.'],
    ['123456', 'ean8', 'EAN-8 requires 7 or 8 digits.'],
    ['036000291453', 'upca', 'UPC-A check digit is invalid.'],
    ['1234567890', 'upca', 'UPC-A requires 11 or 12 digits.'],
    ['15400141288764', 'itf14', 'ITF-14 check digit is invalid.'],
    ['', 'itf14', 'ITF-14 requires 13 or 14 digits.'],
    ['x', 'qr', 'Unsupported barcode format: qr'],
    ['x', 'PDF417', 'Unsupported barcode format: pdf417'],
  ];
  for (const [text, format, message] of cases) assert.throws(() => barcodeSvg(text, format), { message }, `${format} ${text}`);
});

test('result records: data URL of the UTF-8 SVG, names and formats; failures reject', async () => {
  const qr = await generateQrCode('Živjo');
  assert.equal(qr.name, 'qr-code.svg');
  assert.equal(qr.format, 'qr');
  assert.equal(qr.mime, 'image/svg+xml');
  assert.ok(qr.dataUrl.startsWith('data:image/svg+xml;base64,'));
  assert.equal(Buffer.from(qr.dataUrl.split(',')[1], 'base64').toString('utf8'), qr.svg);
  const bar = await generateBarcode('Ünï', 'code39').catch((error) => error);
  assert.equal(bar.message, 'Code 39 contains unsupported characters.');
  const ean = await generateBarcode('9638507', 'EAN8');
  assert.deepEqual([ean.name, ean.format], ['barcode-ean8.svg', 'ean8']);
  await assert.rejects(generateQrCode(''), { message: 'QR Code content is required.' });

  // Without a Base64 encoder the SVG text is URL-encoded.
  const btoa = globalThis.btoa;
  try {
    delete globalThis.btoa;
    const plain = await generateBarcode('Hi');
    assert.ok(plain.dataUrl.startsWith('data:image/svg+xml;charset=utf-8,'));
    assert.equal(decodeURIComponent(plain.dataUrl.slice(plain.dataUrl.indexOf(',') + 1)), plain.svg);
  } finally {
    globalThis.btoa = btoa;
  }
  const api = createCodeGenerator();
  assert.equal(api.VERSION, '1.0.0');
  assert.ok(Object.isFrozen(api));
});
