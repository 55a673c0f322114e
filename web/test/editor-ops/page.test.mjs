// The object operations on a real page in Chromium: drawing with the pointer, the eraser's hit test on
// a drawn stroke, editing a shape label in place, and the formula, barcode and comment dialogs.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import * as esbuild from 'esbuild';
import { canvasHarnessFiles } from '../fixtures/canvas-files.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { REPO_ROOT, startServer } from '../support/server.mjs';

let browser;
let server;
let page;
let errors;

const BLANK = {
  schema: 'veska.orvane.presentation', formatVersion: 1, projectType: 'presentation', app: 'Veska Orvane',
  settings: { width: 1280, height: 720 }, slides: [{ id: 'slide-1', name: 'One', objects: [] }],
};

before(async () => {
  const bundle = await esbuild.build({
    entryPoints: [path.join(REPO_ROOT, 'web', 'test', 'editor-ops', 'ops-harness.js')], bundle: true, format: 'iife',
    platform: 'browser', target: ['es2022'], write: false, legalComments: 'none', charset: 'utf8', logLevel: 'silent',
  });
  server = await startServer({
    files: { ...await canvasHarnessFiles(), '/test/canvas-harness.js': Buffer.from(bundle.outputFiles[0].contents) },
  });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

beforeEach(async () => {
  page = await browser.newPage();
  errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto(server.url('/test/canvas.html'));
  await page.evaluate(() => window.canvasHarness.ready);
  await page.evaluate((deck) => {
    window.canvasHarness.load(deck, { zoom: 1 });
    window.opsHarness.commitHistory('');
  }, BLANK);
});

// The client point of a document point on the canvas.
const clientPoint = (x, y) => page.evaluate(([px, py]) => {
  const rect = document.getElementById('canvas').getBoundingClientRect();
  return { x: rect.left + px, y: rect.top + py };
}, [x, y]);

const objects = () => page.evaluate(() => window.opsHarness.scopeObjects().map((o) => ({
  id: o.id, type: o.type, x: o.x, y: o.y, width: o.width, height: o.height, content: o.content,
})));

test('drawing a shape with the pointer: a preview while dragging, the shape on release, the tool disarmed', async () => {
  await page.evaluate(() => window.opsHarness.activatePrimitiveDrawingTool('shape', { shapeType: 'oval' }));
  assert.equal(await page.evaluate(() => document.getElementById('canvas').classList.contains('primitive-drawing-active')), true);
  const from = await clientPoint(200, 150);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 60, from.y + 30, { steps: 4 });
  assert.equal(await page.locator('#canvas .veska-graphics-draw-preview[data-veska-shape-draw-preview="1"]').count(), 1);
  await page.mouse.move(from.x + 120, from.y + 80, { steps: 4 });
  await page.mouse.up();
  const [shape] = await objects();
  assert.deepEqual([shape.type, shape.content.shapeType], ['shape', 'oval']);
  assert.ok(Math.abs(shape.x - 200) < 1 && Math.abs(shape.y - 150) < 1 && Math.abs(shape.width - 120) < 1 && Math.abs(shape.height - 80) < 1,
    JSON.stringify(shape));
  assert.equal(await page.locator('#canvas .veska-graphics-draw-preview').count(), 0);
  assert.equal(await page.evaluate(() => document.getElementById('canvas').classList.contains('primitive-drawing-active')), false);
  assert.equal(await page.evaluate(() => window.opsHarness.state.activeTool), 'select');
  assert.deepEqual(errors, []);
});

test('the eraser removes a stroke where it is drawn, and nothing beside it', async () => {
  await page.evaluate(() => {
    const { state, scopeObjects } = window.opsHarness;
    const stroke = window.canvasHarness.normalizeProject({
      schema: 'veska.orvane.presentation', formatVersion: 1, projectType: 'presentation', app: 'Veska Orvane',
      slides: [{ objects: [{ id: 'object-ink', type: 'path', x: 100, y: 100, width: 400, height: 200,
        content: { pathType: 'freehand', nodes: [{ x: 0, y: 0 }, { x: 100, y: 100 }] }, style: { borderWidth: 4, fillType: 'none' } }] }],
    }).slides[0].objects[0];
    scopeObjects().push(stroke);
    state.selectedObjectIds = new Set();
    window.canvasHarness.renderAll();
    window.opsHarness.activateInkTool('eraser');
  });
  const away = await clientPoint(400, 120); // inside the box, far from the diagonal
  await page.mouse.click(away.x, away.y);
  assert.equal((await objects()).length, 1);
  const near = await clientPoint(302, 200); // 2 px beside the stroke's middle
  await page.mouse.click(near.x, near.y);
  assert.equal((await objects()).length, 0);
  assert.deepEqual(errors, []);
});

test('a shape label is edited in place: typing writes the text, Escape ends with one history entry', async () => {
  await page.evaluate(async () => {
    const shape = await window.opsHarness.createObject('shape');
    window.opsHarness.beginShapeTextEdit(shape.id);
  });
  await page.waitForFunction(() => document.activeElement?.classList.contains('shape-text'));
  const before = await page.evaluate(() => window.opsHarness.state.history.length);
  await page.keyboard.type('Hello');
  await page.keyboard.press('Escape');
  const [shape] = await objects();
  assert.equal(shape.content.text, 'Hello');
  assert.equal(await page.evaluate(() => window.opsHarness.state.shapeTextEditId), '');
  assert.equal(await page.evaluate(() => window.opsHarness.state.history.length), before + 1);
  assert.deepEqual(errors, []);
});

test('the formula editor previews, and Ctrl+Enter stores the trimmed source and refits the object', async () => {
  await page.evaluate(() => window.opsHarness.createObject('formula'));
  const area = page.locator('textarea[data-formula-latex]');
  await area.waitFor();
  assert.equal(await area.getAttribute('rows'), '7');
  assert.equal(await area.getAttribute('spellcheck'), 'false');
  await area.fill('  \\frac{1}{2}  ');
  assert.equal(await page.locator('.formula-editor-preview math').count(), 1);
  await area.fill('\\frac{1}{');
  assert.notEqual(await page.locator('.formula-editor-error').textContent(), '');
  await area.fill('  \\frac{1}{2}  ');
  await area.press('Control+Enter');
  assert.equal(await area.count(), 0);
  const [formula] = await objects();
  assert.equal(formula.content.latex, '\\frac{1}{2}');
  assert.match(formula.content.mathml, /<math/);
  assert.ok(formula.width < 520 && formula.width >= 36, `refitted to ${formula.width}`);
  assert.deepEqual(errors, []);
});

test('the barcode dialog keeps errors in the dialog; a valid code becomes the image', async () => {
  const created = page.evaluate(() => window.opsHarness.createBarcodeObject().then((o) => o && o.content.generatedCode));
  const text = page.locator('.barcode-dialog input');
  await text.waitFor();
  assert.equal(await text.inputValue(), '1234567890');
  await page.locator('.barcode-dialog select').selectOption('ean13');
  await text.fill('12x');
  await page.locator('.barcode-dialog [data-veska-dialog-action="apply"]').click();
  await page.locator('.barcode-dialog-error:not([hidden])').waitFor();
  assert.equal(await page.locator('.barcode-dialog-error').textContent(), 'EAN-13 requires digits only.');
  await text.fill('400638133393');
  await page.locator('.barcode-dialog [data-veska-dialog-action="apply"]').click();
  assert.deepEqual(await created, { kind: 'barcode', text: '400638133393', format: 'ean13' });
  assert.equal(await page.locator('.barcode-dialog').count(), 0);
  assert.deepEqual(errors, []);
});

test('a new comment opens its editor; Ctrl+Enter stores the text', async () => {
  await page.evaluate(() => window.opsHarness.createComment());
  const area = page.locator('.comment-editor-text');
  await area.waitFor();
  assert.equal(await area.getAttribute('placeholder'), 'Type a comment…');
  await area.fill('Check this');
  await area.press('Control+Enter');
  const [comment] = await objects();
  assert.deepEqual([comment.type, comment.content.text], ['comment', 'Check this']);
  assert.equal(await area.count(), 0);
  assert.deepEqual(errors, []);
});
