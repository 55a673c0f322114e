// Controls of the real editor page do what they say: the object menu's Reset Transform and Select
// behind, the ribbon's Flip drawn on the canvas, the View toggles shown pressed, Fit to window
// stable, the motion-path toolbar; and no control runs a hook or command nothing carries out.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
let editor;
const unhandled = [];

before(async () => {
  browser = await launchBrowser({ timeout: 600000 });
  editor = await openInteractionEditor(browser, deck([
    { type: 'shape', name: 'Back', x: 100, y: 100, width: 200, height: 120, content: { shapeType: 'rectangle' }, style: {} },
    { type: 'shape', name: 'Front', x: 150, y: 130, width: 200, height: 120, rotation: 30, content: { shapeType: 'rectangle' }, style: { flipX: true } },
  ]));
  editor.page.on('console', (message) => {
    if (/ran with nothing registered/.test(message.text())) unhandled.push(message.text());
  });
});

after(async () => {
  await editor?.close();
  await browser?.close();
});

const item = (page, action) => page.locator(`#objectContextMenu [data-context-action="${action}"]`);

test('object menu: Reset Transform and Select behind act on the shapes under the pointer', async () => {
  const { page } = editor;
  const front = await editor.box('Front');
  const back = await editor.box('Back');
  const point = { x: (back.x + back.width - 10), y: (front.cy) };
  await page.mouse.click(point.x, point.y, { button: 'right' });
  await item(page, 'resetTransform').click();
  const reset = await editor.object('Front');
  assert.deepEqual([reset.rotation, reset.style.flipX, reset.style.flipY, 'flipX' in reset], [0, false, false, false]);

  await page.mouse.click(point.x, point.y, { button: 'right' });
  await item(page, 'selectBehind').click();
  const stacked = page.locator('#stackedObjectMenu');
  await stacked.waitFor({ state: 'visible' });
  assert.equal(await page.locator('#stackedObjectMenu [data-stacked-object]').count(), 2);
  const backId = (await editor.object('Back')).id;
  await page.click(`#stackedObjectMenu [data-stacked-object="${backId}"]`);
  await stacked.waitFor({ state: 'hidden' });
  assert.deepEqual(await page.evaluate(() => [...window.__interactionTest.state.selectedObjectIds]), [backId]);
});

test('ribbon: Flip is drawn on the canvas; View toggles show pressed', async () => {
  const { page } = editor;
  const back = await editor.box('Back');
  await page.mouse.click(back.x + 10, back.y + 10);
  await page.click('.slides-ribbon-tab[data-ribbon-tab="arrange"]');
  const flip = page.locator('.slides-ribbon-panel.active [data-slides-command="flip"]').first();
  await flip.click();
  const flipped = await editor.object('Back');
  assert.equal(flipped.style.flipX === true || flipped.style.flipY === true, true);
  assert.equal('flipX' in flipped || 'flipY' in flipped, false);
  const id = flipped.id;
  assert.match(await page.locator(`#canvas > .canvas-object[data-object-id="${id}"]`).evaluate((n) => n.style.transform), /scale\(-1, 1\)|scale\(1, -1\)/);

  await page.click('.slides-ribbon-tab[data-ribbon-tab="view"]');
  const grid = page.locator('.slides-ribbon-panel.active [data-ribbon-aid="grid"]').first();
  const pressed = () => grid.evaluate((n) => n.getAttribute('aria-pressed') === 'true' || n.classList.contains('active'));
  const before = await pressed();
  await grid.click();
  await page.waitForFunction(([was]) => {
    const n = document.querySelector('.slides-ribbon-panel.active [data-ribbon-aid="grid"]');
    return (n.getAttribute('aria-pressed') === 'true' || n.classList.contains('active')) !== was;
  }, [before]);
  assert.equal(await pressed(), !before);
});

test('Fit to window gives the same zoom on every press', async () => {
  const { page } = editor;
  const zooms = [];
  for (let i = 0; i < 3; i += 1) {
    await page.click('#fitZoomButton');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    zooms.push(await page.evaluate(() => window.__interactionTest.state.zoom));
  }
  assert.equal(new Set(zooms).size, 1, zooms.join(' '));
  const fits = await page.evaluate(() => {
    const scroll = document.getElementById('canvasScroll').getBoundingClientRect();
    const frame = document.getElementById('canvasFrame').getBoundingClientRect();
    return frame.right <= scroll.right && frame.bottom <= scroll.bottom && frame.width > scroll.width * 0.5;
  });
  assert.equal(fits, true);
});

test('motion path: the toolbar shows while editing and Delete removes a waypoint', async () => {
  const { page } = editor;
  const back = await editor.box('Back');
  await page.mouse.click(back.x + 10, back.y + 10);
  await page.evaluate(() => window.__interactionTest.execute('animation-motion-path-edit'));
  const bar = page.locator('#motionPathCanvasToolbar');
  await bar.waitFor({ state: 'visible' });
  const canvas = await page.locator('#canvas').boundingBox();
  await page.mouse.click(canvas.x + 600, canvas.y + 300);
  await page.mouse.click(canvas.x + 650, canvas.y + 350);
  const count = () => page.locator('#canvas .motion-path-waypoint[data-motion-waypoint]').count();
  const before = await count();
  assert.ok(before >= 1);
  await page.click('#motionPathDeleteWaypointButton');
  assert.equal(await count(), before - 1);
  await page.click('#motionPathCancelButton');
  await bar.waitFor({ state: 'hidden' });
  assert.deepEqual(unhandled, []);
  assert.deepEqual(editor.errors, []);
});
