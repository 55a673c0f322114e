// The Properties tab in Chromium: with the tab open, selecting a shape shows its panel; its fill colour and border
// width written through the panel change the document and the canvas with one undo entry each;
// the common opacity and fill of a multi-selection; the slide background with nothing selected; and
// the open or closed state of a group remembered across a reload.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const shapes = () => deck([
  { type: 'shape', name: 'A', x: 100, y: 100, width: 160, height: 100, content: { shapeType: 'rectangle' }, style: { fill: '#dbeafe', borderWidth: 1 } },
  { type: 'shape', name: 'B', x: 400, y: 200, width: 120, height: 80, content: { shapeType: 'oval' }, style: { fill: '#DBEAFE', borderWidth: 1 } },
]);
// The Properties tab opened before anything is measured (the side bar narrows the canvas).
async function openPanel(page) {
  await page.evaluate(() => window.__interactionTest.execute('show-properties'));
  await page.waitForSelector('#propertiesTab:not([hidden])');
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}
const objects = (page) => page.evaluate(() => window.__interactionTest.objects());
const historyIndex = (page) => page.evaluate(() => window.__interactionTest.state.historyIndex);
const undo = (page) => page.evaluate(() => window.__interactionTest.execute('undo'));
const canvasShape = (page, name) => page.evaluate((n) => {
  const { state } = window.__interactionTest;
  const object = state.project.slides[0].objects.find((o) => o.name === n);
  const node = [...document.querySelectorAll('#canvas > .canvas-object')].find((e) => e.dataset.objectId === object.id);
  const shape = node.querySelector('svg.shape-vector-svg [fill]');
  return { fill: shape?.getAttribute('fill'), stroke: shape?.getAttribute('stroke-width'), opacity: getComputedStyle(node).opacity };
}, name);

test('a shape: fill colour and border width through the panel, one undo entry each', async (t) => {
  const editor = await openInteractionEditor(browser, shapes());
  t.after(() => editor.close());
  const { page } = editor;
  await openPanel(page);
  const a = await editor.box('A');
  await page.mouse.click(a.cx, a.cy);
  await page.waitForSelector('#objectProperties:not([hidden])');
  assert.equal(await page.inputValue('#objectNameInput'), 'A');
  assert.equal(await page.inputValue('#objectWidthInput'), '160');

  const start = await historyIndex(page);
  await page.locator('#dynamicObjectProperties [data-prop="style.fill"]').fill('#ff0000');
  await page.locator('#dynamicObjectProperties [data-prop="style.fill"]').blur();
  assert.equal((await objects(page))[0].style.fill, '#ff0000');
  assert.equal((await canvasShape(page, 'A')).fill, '#ff0000');
  assert.equal(await historyIndex(page), start + 1, 'one entry for the colour');

  const width = page.locator('#dynamicObjectProperties [data-prop="style.borderWidth"]');
  await width.fill('6');
  await width.blur();
  assert.equal((await objects(page))[0].style.borderWidth, 6);
  assert.equal(await historyIndex(page), start + 2, 'one entry for the width');

  await undo(page);
  assert.equal((await objects(page))[0].style.borderWidth, 1);
  assert.equal((await objects(page))[0].style.fill, '#ff0000');
  // A change of values only: the same fields show the new values (and the colour swatch its colour),
  // nothing in the panel is built again.
  await page.evaluate(() => { document.querySelector('#dynamicObjectProperties [data-prop="style.fill"]').__kept = true; });
  await undo(page);
  assert.equal((await objects(page))[0].style.fill, '#dbeafe');
  await page.waitForFunction(() => document.querySelector('#dynamicObjectProperties [data-prop="style.fill"]')?.value === '#dbeafe');
  assert.deepEqual(await page.evaluate(() => {
    const field = document.querySelector('#dynamicObjectProperties [data-prop="style.fill"]');
    return { kept: field.__kept === true, swatch: field.parentElement.querySelector('.color-picker-proxy-button')?.getAttribute('aria-label').endsWith('#dbeafe') };
  }), { kept: true, swatch: true });

  // Fixed fields: the aspect lock keeps the ratio, an undo restores the size.
  await page.click('#objectAspectRatioInput');
  assert.equal(await page.getAttribute('#objectAspectRatioInput', 'aria-pressed'), 'true');
  await page.fill('#objectWidthInput', '320');
  await page.locator('#objectWidthInput').blur();
  const [resized] = await objects(page);
  assert.deepEqual([resized.width, resized.height], [320, 200]);
  assert.equal(await page.inputValue('#objectHeightInput'), '200');
  assert.deepEqual(editor.errors, []);
});

test('a multi-selection: common opacity and fill', async (t) => {
  const editor = await openInteractionEditor(browser, shapes());
  t.after(() => editor.close());
  const { page } = editor;
  await openPanel(page);
  const a = await editor.box('A');
  const b = await editor.box('B');
  await page.mouse.click(a.cx, a.cy);
  await page.keyboard.down('Shift');
  await page.mouse.click(b.cx, b.cy);
  await page.keyboard.up('Shift');
  await page.waitForSelector('#multiObjectProperties:not([hidden])');
  assert.equal(await page.textContent('#multiObjectSummary'), 'Selected objects: 2');
  assert.equal(await page.isVisible('#multiFillMixed'), false, 'fills differing only in letter case are common');
  assert.equal(await page.isVisible('#multiBorderWidthRow'), true);
  assert.equal(await page.isVisible('#multiRadiusRow'), false, 'an oval has no radius');

  const start = await historyIndex(page);
  await page.fill('#multiOpacityInput', '40');
  await page.locator('#multiOpacityInput').blur();
  assert.deepEqual((await objects(page)).map((o) => o.opacity), [0.4, 0.4]);
  assert.equal((await canvasShape(page, 'B')).opacity, '0.4');
  assert.equal(await historyIndex(page), start + 1);

  await page.locator('#multiFillInput').fill('#00ff00');
  await page.locator('#multiFillInput').blur();
  assert.deepEqual((await objects(page)).map((o) => o.style.fill), ['#00ff00', '#00ff00']);
  assert.equal(await historyIndex(page), start + 2);
  await undo(page);
  assert.deepEqual((await objects(page)).map((o) => o.style.fill.toLowerCase()), ['#dbeafe', '#dbeafe']);

  assert.deepEqual(editor.errors, []);
});

test('the slide background with nothing selected, one undo entry', async (t) => {
  const editor = await openInteractionEditor(browser, shapes());
  t.after(() => editor.close());
  const { page } = editor;
  await page.evaluate(() => window.__interactionTest.execute('show-properties'));
  await page.waitForSelector('#slideProperties:not([hidden])');
  const start = await historyIndex(page);
  await page.locator('#slideBackgroundInput').fill('#112233');
  await page.locator('#slideBackgroundInput').blur();
  const slide = await page.evaluate(() => window.__interactionTest.state.project.slides[0].background);
  assert.deepEqual([slide.color, slide.fill, slide.fillType, slide.image], ['#112233', '#112233', 'color', '']);
  assert.equal(await historyIndex(page), start + 1);
  const painted = await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).backgroundColor);
  assert.equal(painted, 'rgb(17, 34, 51)');
  await undo(page);
  assert.equal(await page.evaluate(() => window.__interactionTest.state.project.slides[0].background.color), '#ffffff');
});

test('a group opened or closed stays so after a reload', async (t) => {
  const editor = await openInteractionEditor(browser, shapes());
  t.after(() => editor.close());
  const { page } = editor;
  const select = async () => {
    await openPanel(page);
    const a = await editor.box('A');
    await page.mouse.click(a.cx, a.cy);
    await page.waitForSelector('#objectProperties:not([hidden])');
  };
  await select();
  const effects = '#dynamicObjectProperties details[data-property-group-key="object.effects"]';
  const position = '#objectProperties details[data-property-group-key="object.positionSize"]';
  assert.equal(await page.getAttribute(effects, 'open'), null, 'effects start closed');
  await page.click(`${effects} > summary`);
  await page.click(`${position} > summary`);
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('veskaSlides.propertyGroups.v1') || '{}')['object.positionSize'] === false);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('veskaSlides.propertyGroups.v1')));
  assert.deepEqual([stored['object.effects'], stored['object.positionSize']], [true, false]);

  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.interactionReady === '1');
  await page.evaluate((d) => window.__interactionTest.load(d, 1), shapes());
  await select();
  assert.notEqual(await page.getAttribute(effects, 'open'), null, 'effects remembered open');
  assert.equal(await page.getAttribute(position, 'open'), null, 'position remembered closed');
});
