// QR Codes and barcodes made by the served code generator script in Chromium, drawn from their data
// URLs, photographed and read back with zbarimg (Debian's zbar-tools): what a scanner reads must be
// exactly the text that went in.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { qrMatrix } from '../../lib/codegen/qr.js';
import { launchBrowser } from '../support/browser.mjs';
import { bundleServed, startServer } from '../support/server.mjs';

const run = promisify(execFile);
const SCRIPT = '/editor/assets/js/veska-hestral/veska-code-generator.js';
const PAGE = `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Codes</title>
<script src="${SCRIPT}"></script></head><body style="margin:0;background:#fff"><img id="code" alt=""></body></html>`;

let browser;
let server;
let page;
let folder;
let shot = 0;

before(async () => {
  folder = await mkdtemp(path.join(os.tmpdir(), 'veska-codes-'));
  server = await startServer({ files: { ...await bundleServed([SCRIPT]), '/test/codes.html': PAGE } });
  browser = await launchBrowser();
  page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(server.url('/test/codes.html'));
  assert.deepEqual(errors, []);
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

// Generates in the page, shows the image and answers the PNG file of it.
async function photograph(kind, text, format) {
  const record = await page.evaluate(async ({ kind: k, text: value, format: f }) => {
    const generator = globalThis.VeskaCodeGenerator;
    const result = k === 'qr' ? await generator.generateQrCode(value) : await generator.generateBarcode(value, f);
    const img = document.getElementById('code');
    img.src = result.dataUrl;
    await img.decode();
    return { name: result.name, format: result.format, mime: result.mime };
  }, { kind, text, format });
  const file = path.join(folder, `code-${shot += 1}.png`);
  await writeFile(file, await page.locator('#code').screenshot());
  return { file, record };
}

// The bytes a QR scanner reads, without any guess at their character set.
async function scanQr(file) {
  const { stdout } = await run('zbarimg', ['-q', '--raw', '-Sbinary', '-Sdisable', '-Sqrcode.enable', file], { encoding: 'buffer' });
  return stdout;
}

async function scanBarcode(file) {
  const { stdout } = await run('zbarimg', ['-q', '-Supca.enable', file], { encoding: 'utf8' });
  return stdout.trim();
}

// One text per mask pattern, found among numbered probe texts, so that every mask is read once.
function textsForEveryMask() {
  const byMask = new Map();
  for (let i = 0; byMask.size < 8 && i < 2000; i += 1) {
    const text = `Veska probe ${i}`;
    const { mask } = qrMatrix(text);
    if (!byMask.has(mask)) byMask.set(mask, text);
  }
  assert.equal(byMask.size, 8, 'some mask is never chosen');
  return [...byMask.values()];
}

test('QR Codes read back byte for byte: every mask, UTF-8 text, versions from 1 to 40', async () => {
  const texts = [
    ...textsForEveryMask(),
    'Živjo, svet — é ✓ 漢字',
    'https://example.org/veska?q=1&r=2#frag',
    'a'.repeat(150), // version 7: the first with version information
    'b'.repeat(300), // a 16-bit character count
    'c'.repeat(1200),
    'd'.repeat(2331), // the most that version 40 holds
  ];
  for (const text of texts) {
    const { file, record } = await photograph('qr', text);
    assert.deepEqual(record, { name: 'qr-code.svg', format: 'qr', mime: 'image/svg+xml' });
    const bytes = await scanQr(file);
    assert.equal(bytes.toString('utf8').replace(/\n$/, ''), text, `QR of ${text.slice(0, 30)}`);
  }
});

test('barcodes read back as their symbology and data, with every character and digit pattern', async () => {
  const cases = [
    ['code128', ' !"#$%&\'()*+,-./0123456789:;<=>?', 'CODE-128'],
    ['code128', '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_', 'CODE-128'],
    ['code128', '`abcdefghijklmnopqrstuvwxyz{|}~', 'CODE-128'],
    ['code39', '0123456789ABCDEFGHIJKLMNOPQRSTU', 'CODE-39'],
    ['code39', 'VWXYZ-. $/+%', 'CODE-39'],
    ['code39', '  abc-1 ', 'CODE-39', 'ABC-1'],
    ['ean8', '9638-507', 'EAN-8', '96385074'],
    ['ean8', '12345670', 'EAN-8'],
    ['upca', '03600029145', 'UPC-A', '036000291452'],
    ['itf14', '1234567890123', 'I2/5', '12345678901231'],
    ['itf14', '1540014128876', 'I2/5', '15400141288763'],
  ];
  // EAN-13 with each first digit, so that all ten parity patterns are read (a scanner reads the
  // ones that start with 0 as UPC-A).
  cases.push(['ean13', '400638133393', 'EAN-13', '4006381333931']);
  for (let first = 1; first <= 9; first += 1) cases.push(['ean13', `${first}12345678901`, 'EAN-13', null]);
  cases.push(['ean13', '0123456789012', 'UPC-A', '123456789012']);
  for (const [format, text, symbology, expected] of cases) {
    const { file, record } = await photograph('barcode', text, format);
    assert.equal(record.name, `barcode-${format}.svg`);
    const scanned = await scanBarcode(file);
    const [type, ...rest] = scanned.split(':');
    const data = rest.join(':');
    assert.equal(type, symbology, `${format} ${text}`);
    if (expected === null) assert.ok(data.startsWith(text.replace(/[\s-]/g, '')), `${format} ${text} read ${data}`);
    else assert.equal(data, expected ?? text, `${format} ${text}`);
  }
});
