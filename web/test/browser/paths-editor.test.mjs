// Vector paths and picture adjustments in the built editor page with real input: a path drawn with
// the pen and finished by a double click, node editing (drag, corner/curve toggle, removal), a
// union of two shapes from the ribbon, and a picture's brightness changed in the Image Adjustments
// panel and undone in one step.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { waitForToast } from './editor-harness.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// A small gradient PNG (so brightness visibly changes it).
function gradientPng(width, height) {
  const table = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buffer) => {
    let c = 0xffffffff;
    for (const byte of buffer) c = table[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const rows = [];
  for (let y = 0; y < height; y += 1) {
    rows.push(0);
    for (let x = 0; x < width; x += 1) rows.push(Math.floor((x * 255) / width), Math.floor((y * 255) / height), 96);
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.from(rows))), chunk('IEND', Buffer.alloc(0))]);
}

const objects = (page) => page.evaluate(() => window.__interactionTest.objects());
const historyIndex = (page) => page.evaluate(() => window.__interactionTest.state.historyIndex);
const run = (page, command, payload) => page.evaluate(([c, p]) => window.VeskaSlidesEditor.execute(c, p), [command, payload]);
const toasts = (page) => page.locator('#toastRegion .toast').allTextContents();

async function clickAt(page, point, options) {
  await page.mouse.click(point.x, point.y, options);
}

describe('pen tool', () => {
  test('three presses (one dragged) and a double click make an open path in one history step', async () => {
    const editor = await openInteractionEditor(browser, deck([]));
    const { page } = editor;
    try {
      await run(page, 'tool', { type: 'pen' });
      const start = await historyIndex(page);
      await clickAt(page, await editor.client(100, 100));
      const second = await editor.client(250, 100);
      await page.mouse.move(second.x, second.y);
      await page.mouse.down();
      await page.mouse.move(second.x + 15, second.y, { steps: 3 });
      await page.mouse.move(second.x + 30, second.y, { steps: 3 });
      await page.mouse.up();
      assert.equal(await page.locator('#canvas > .path-draft-overlay .path-draft-node').count(), 1);
      await pageShot(page, 'paths-pen-draft');
      const third = await editor.client(300, 250);
      await page.mouse.dblclick(third.x, third.y);
      const [path] = await objects(page);
      assert.equal(path.type, 'path');
      assert.equal(path.content.pathType, 'bezier');
      assert.equal(path.content.closed, false);
      assert.equal(path.content.nodes.length, 3);
      const handle = path.content.nodes[1];
      assert.ok(Math.abs((handle.outX / 100) * path.width - 30) < 0.01, `outgoing handle ${handle.outX}`);
      assert.ok(Math.abs((handle.inX / 100) * path.width + 30) < 0.01, `incoming handle ${handle.inX}`);
      assert.equal(handle.smooth, true);
      // The box is the outline's bounds grown by half the 3 px stroke.
      assert.ok(Math.abs(path.x - 98.5) < 0.01 && Math.abs(path.y + path.height - 251.5) < 0.01, `box ${path.x} ${path.y} ${path.height}`);
      assert.equal(await historyIndex(page), start + 1);
      assert.equal(await page.evaluate(() => window.__interactionTest.state.activeTool), 'select');
      assert.equal(await page.locator('#canvas > .path-draft-overlay').count(), 0);
      assert.equal(await page.locator(`#canvas .canvas-object.selected[data-object-id="${path.id}"]`).count(), 1);
      assert.equal(await page.locator('.path-node-editor').count(), 0, 'finishing does not start node editing');

      // A fourth click near the first node of a triangle closes it.
      await run(page, 'tool', { type: 'pen' });
      for (const [x, y] of [[400, 100], [500, 100], [450, 200], [404, 103]]) await clickAt(page, await editor.client(x, y));
      const closed = (await objects(page))[1];
      assert.equal(closed.content.closed, true);
      assert.equal(closed.content.nodes.length, 3);

      // A highlighter stroke: named, translucent, not selected, and the tool stays armed.
      assert.equal(await run(page, 'ink-tool', { value: 'marker' }), true);
      const from = await editor.client(100, 350);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let i = 1; i <= 10; i += 1) await page.mouse.move(from.x + i * 20, from.y + Math.sin(i) * 15);
      await page.mouse.up();
      const stroke = (await objects(page))[2];
      assert.deepEqual([stroke.name, stroke.opacity, stroke.content.pathType, stroke.style.borderWidth], ['Highlighter', 0.32, 'freehand', 20]);
      assert.equal(await page.locator(`#canvas .canvas-object.selected[data-object-id="${stroke.id}"]`).count(), 0);
      assert.equal(await page.evaluate(() => window.__interactionTest.state.activeTool), 'ink-marker');
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});

describe('node editing', () => {
  test('drag, corner/curve toggle and removal each make one history step', async () => {
    const editor = await openInteractionEditor(browser, deck([
      { type: 'path', name: 'Tri', x: 100, y: 100, width: 200, height: 100, style: { borderWidth: 0, fill: '#9ad0ec', fillType: 'color' },
        content: { pathType: 'bezier', closed: true, nodes: [{ x: 0, y: 100 }, { x: 50, y: 0 }, { x: 100, y: 100 }] } },
      { type: 'shape', name: 'Box', x: 400, y: 100, width: 160, height: 100, content: { shapeType: 'rectangle' }, style: {} },
    ]));
    const { page } = editor;
    try {
      const tri = await editor.box('Tri');
      await page.mouse.dblclick(tri.cx, tri.cy + 20);
      await page.waitForSelector('.path-node-editor .path-anchor');
      assert.equal(await page.locator('.path-node-editor .path-anchor').count(), 3);
      let index = await historyIndex(page);

      // Drag the apex 40 px up: the box grows and the node keeps its page position.
      const apex = await page.locator('.path-anchor[data-path-node="0:1"]').boundingBox();
      await page.mouse.move(apex.x + apex.width / 2, apex.y + apex.height / 2);
      await page.mouse.down();
      await page.mouse.move(apex.x + apex.width / 2, apex.y + apex.height / 2 - 20, { steps: 4 });
      await page.mouse.move(apex.x + apex.width / 2, apex.y + apex.height / 2 - 40, { steps: 4 });
      await page.mouse.up();
      let path = (await objects(page)).find((o) => o.name === 'Tri');
      assert.equal(await historyIndex(page), index + 1);
      assert.ok(Math.abs(path.y - 60) < 0.5 && Math.abs(path.height - 140) < 0.5, `box ${path.y} ${path.height}`);
      assert.ok(Math.abs(path.content.nodes[1].y) < 0.5);

      // Double-click the apex: it becomes a curve; again: a corner.
      index = await historyIndex(page);
      const moved = await page.locator('.path-anchor[data-path-node="0:1"]').boundingBox();
      await page.mouse.dblclick(moved.x + moved.width / 2, moved.y + moved.height / 2);
      path = (await objects(page)).find((o) => o.name === 'Tri');
      assert.equal(path.content.nodes[1].smooth, true);
      assert.equal(await historyIndex(page), index + 1);
      await pageShot(page, 'paths-node-curve');
      assert.ok(await page.locator('.path-node-editor .path-handle').count() === 2);

      // A closed triangle keeps its three nodes.
      await page.keyboard.press('Delete');
      assert.ok((await toasts(page)).includes('This path needs more nodes.'));
      assert.equal((await objects(page)).find((o) => o.name === 'Tri').content.nodes.length, 3);

      // Escape ends node editing.
      await page.keyboard.press('Escape');
      assert.equal(await page.locator('.path-node-editor').count(), 0);

      // From the context menu a rectangle becomes a four-node path in one step, and one of its four
      // nodes can go.
      index = await historyIndex(page);
      const box = await editor.box('Box');
      await page.mouse.click(box.cx, box.cy, { button: 'right' });
      await page.click('#objectContextMenu [data-context-action="editPathNodes"]');
      await page.waitForSelector('.path-node-editor .path-anchor');
      let shape = (await objects(page)).find((o) => o.name === 'Box');
      assert.equal(await historyIndex(page), index + 1);
      assert.equal(shape.type, 'path');
      assert.equal(shape.content.sourceShapeType, 'rectangle');
      assert.equal(shape.content.nodes.length, 4);
      const corner = await page.locator('.path-anchor[data-path-node="0:2"]').boundingBox();
      await page.mouse.click(corner.x + corner.width / 2, corner.y + corner.height / 2);
      await page.keyboard.press('Backspace');
      shape = (await objects(page)).find((o) => o.name === 'Box');
      assert.equal(shape.content.nodes.length, 3);
      assert.equal(await historyIndex(page), index + 2);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});

describe('Boolean operations', () => {
  test('Union from the ribbon replaces two shapes with one path; Undo brings them back', async () => {
    const editor = await openInteractionEditor(browser, deck([
      { type: 'shape', name: 'A', x: 100, y: 100, width: 200, height: 120, content: { shapeType: 'rectangle' }, style: { fill: '#4f9dde', fillType: 'color', borderWidth: 0 } },
      { type: 'shape', name: 'B', x: 220, y: 160, width: 160, height: 160, content: { shapeType: 'oval' }, style: { fill: '#e85d75', fillType: 'color', borderWidth: 2, borderColor: '#333333' } },
    ]));
    const { page } = editor;
    try {
      const a = await editor.box('A');
      const b = await editor.box('B');
      await page.mouse.click(a.x + 10, a.y + 10);
      await page.keyboard.down('Shift');
      await page.mouse.click(b.x + b.width - 30, b.y + b.height - 30);
      await page.keyboard.up('Shift');
      await page.click('.slides-ribbon-tab[data-ribbon-tab="arrange"]');
      const union = page.locator('.slides-ribbon-panel.active [data-slides-command="boolean"][data-command-payload*="union"]');
      await union.waitFor({ state: 'visible' });
      assert.equal(await union.isDisabled(), false);
      const index = await historyIndex(page);
      await union.click();
      await page.waitForFunction(() => window.__interactionTest.objects().length === 1);
      const [path] = await objects(page);
      assert.equal(path.type, 'path');
      assert.equal(path.content.pathType, 'compound');
      assert.equal(path.content.subpaths.length, 1);
      assert.deepEqual([path.x, path.y, path.width, path.height].map(Math.round), [100, 100, 280, 220]);
      assert.equal(path.style.fill, '#e85d75', 'the style comes from the topmost operand');
      assert.equal(await historyIndex(page), index + 1);
      assert.ok((await toasts(page)).includes('Union path created'));
      await pageShot(page, 'paths-union');

      await page.click('.slides-ribbon-panel.active [data-slides-command="history-undo"]');
      assert.deepEqual((await objects(page)).map((o) => o.name).sort(), ['A', 'B']);

      // One shape alone is refused.
      await page.mouse.click(a.x + 10, a.y + 10);
      await run(page, 'boolean', { operation: 'intersect' });
      await waitForToast(page, 'Select at least two unlocked closed Shapes or Paths.');
      assert.equal((await objects(page)).length, 2);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});

describe('image adjustments', () => {
  test('brightness dragged in the panel changes the picture and undoes in one step', async () => {
    const src = `data:image/png;base64,${gradientPng(120, 80).toString('base64')}`;
    const editor = await openInteractionEditor(browser, deck([
      { type: 'image', name: 'P', x: 100, y: 80, width: 300, height: 200, content: { src, naturalWidth: 120, naturalHeight: 80 }, style: { objectFit: 'fill' } },
    ]));
    const { page } = editor;
    try {
      const picture = await editor.box('P');
      await page.mouse.click(picture.cx, picture.cy);
      await page.click('.slides-ribbon-tab[data-ribbon-tab="image"]');
      await page.click('.slides-ribbon-panel.active [data-slides-command="image"][data-command-payload*="adjust"]');
      await page.waitForSelector('#imageAdjustmentsPopover:not([hidden])');
      assert.equal(await page.locator('#imageBrightnessValue').textContent(), '100%');
      const index = await historyIndex(page);

      const slider = await page.locator('#imageBrightnessRange').boundingBox();
      const y = slider.y + slider.height / 2;
      await page.mouse.move(slider.x + slider.width / 2, y);
      await page.mouse.down();
      for (const f of [0.6, 0.7, 0.8]) await page.mouse.move(slider.x + slider.width * f, y, { steps: 2 });
      await page.mouse.up();
      const brightness = (await objects(page))[0].style.imageBrightness;
      assert.ok(brightness > 140 && brightness < 180, `brightness ${brightness}`);
      assert.equal(await page.locator('#imageBrightnessValue').textContent(), `${Math.round(brightness)}%`);
      assert.match(await page.locator('#canvas .canvas-object img.editor-image').evaluate((img) => img.style.filter), /brightness\(/);
      assert.equal(await historyIndex(page), index + 1, 'one step for the whole drag');
      await pageShot(page, 'paths-image-brightness');

      await page.click('.slides-ribbon-panel.active [data-slides-command="history-undo"]');
      assert.equal((await objects(page))[0].style.imageBrightness, 100);
      assert.equal(await historyIndex(page), index);
      assert.equal(await page.locator('#canvas .canvas-object img.editor-image').evaluate((img) => img.style.filter), 'none');

      // Copy to a second picture is refused without a copy; a one-click effect commits at once.
      await page.click('#imageGrayscaleButton');
      assert.equal((await objects(page))[0].style.imageGrayscale, 100);
      assert.equal(await historyIndex(page), index + 1);

      // The panel's frame radius is stored in every corner and drawn on every corner.
      const corners = (style) => [style.radius, style.radiusTL, style.radiusTR, style.radiusBR, style.radiusBL, style.maskRadius];
      const drawn = () => page.evaluate(() => [...document.querySelectorAll('#canvas .canvas-object *')].map((n) => getComputedStyle(n))
          .filter((cs) => cs.borderTopLeftRadius !== '0px').map((cs) => [cs.borderTopLeftRadius, cs.borderTopRightRadius, cs.borderBottomRightRadius, cs.borderBottomLeftRadius].join(' '))[0]);
      await page.fill('#imageAdjustmentBorderRadius', '37.6');
      await page.locator('#imageAdjustmentBorderRadius').dispatchEvent('change');
      assert.deepEqual(corners((await objects(page))[0].style), [37, 37, 37, 37, 37, 37]);
      assert.equal(await drawn(), '37px 37px 37px 37px');
      await page.fill('#imageAdjustmentBorderRadius', '5000');
      await page.locator('#imageAdjustmentBorderRadius').dispatchEvent('change');
      assert.deepEqual(corners((await objects(page))[0].style), [100, 100, 100, 100, 100, 100]);

      // The picture frame commands: a known mask or none; the radius at most half the shorter side.
      const run = (name, value) => page.evaluate(([command, v]) => window.VeskaSlidesEditor.execute(command, { value: v }), [name, value]);
      assert.equal(await run('image-frame-mask', 'hexagon'), true);
      assert.equal((await objects(page))[0].style.imageMask, 'hexagon');
      await run('image-frame-mask', 'bogus');
      assert.equal((await objects(page))[0].style.imageMask, 'none');
      await run('image-frame-mask', 'rounded');
      assert.equal(await run('image-frame-radius', 12), true);
      assert.deepEqual(corners((await objects(page))[0].style), [12, 12, 12, 12, 12, 12]);
      assert.equal(await drawn(), '12px 12px 12px 12px');
      assert.equal(await run('image-frame-radius', 4000), true);
      assert.deepEqual(corners((await objects(page))[0].style), [100, 100, 100, 100, 100, 100]);
      assert.equal(await run('image-frame-radius', 'wide'), false);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});
