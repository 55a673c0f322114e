// The ribbon's shadow and effects fields on the Object tab, and its overflow menu in narrow windows.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

const SHOTS = process.env.VESKA_RIBBON_SHOTS || '';
const objectsOf = (page, type) => page.evaluate((kind) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects
  .filter((o) => o.type === kind), type);
const styleOf = async (page, type, index = 0) => (await objectsOf(page, type))[index]?.style || {};
const panel = (page, key) => page.locator(`.slides-ribbon-panel[data-ribbon-panel="${key}"]`);

async function drawObject(page, type, [x1, y1, x2, y2]) {
  await page.evaluate((kind) => window.VeskaSlidesEditor.insertObject(kind), type);
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + x1, box.y + y1);
  await page.mouse.down();
  await page.mouse.move(box.x + x2, box.y + y2, { steps: 4 });
  await page.mouse.up();
  await page.waitForFunction((kind) => window.VeskaSlidesEditor.getState().selectionType === kind, type);
}

async function openMenu(page, tab, menu) {
  await page.click(`.slides-ribbon-tab[data-ribbon-tab="${tab}"]`);
  await page.click(`.slides-ribbon-panel.active [data-hestral-menu="${menu}"]`);
  await page.locator(`[data-hestral-popup="${menu}"]`).waitFor({ state: 'visible' });
}

test('shadow and effect fields of the Object tab', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const editor = await openEditor(browser);
  t.after(() => editor.close());
  const { page } = editor;
  await drawObject(page, 'shape', [120, 100, 300, 200]);
  await page.waitForSelector('.slides-ribbon-tab[data-ribbon-tab="object"]:not(.contextual-hidden)');

  await t.test('a typed shadow distance changes the shape in one undo step, and the field shows the selection', async () => {
    await openMenu(page, 'object', 'ribbon-object-shadow');
    const distance = page.locator('[data-hestral-popup="ribbon-object-shadow"] [data-ribbon-control="object-shadow-distance"]');
    assert.equal(await distance.inputValue(), '6', 'a shape without a shadow shows the default distance');
    assert.equal(await distance.isDisabled(), false);
    await distance.fill('23');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getState().shadowDistance === 23);
    assert.equal((await styleOf(page, 'shape')).shadowDistance, 23);
    assert.equal((await styleOf(page, 'shape')).effectShadow, 'custom');
    await distance.press('Tab');
    await page.keyboard.press('Escape');
    await page.click('.slides-ribbon-panel.active [data-slides-command="history-undo"]');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getState().shadowDistance !== 23);
    const undone = await styleOf(page, 'shape');
    assert.notEqual(undone.shadowDistance, 23, 'one Undo takes the whole edit back');
    assert.ok(!undone.effectShadow || undone.effectShadow === 'none');
    await page.click('.slides-ribbon-panel.active [data-slides-command="history-redo"]');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getState().shadowDistance === 23);

    // A second shape with its own distance: the field follows whichever is selected.
    await drawObject(page, 'shape', [120, 260, 300, 340]);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('object-shadow-distance', { value: 41 }));
    await openMenu(page, 'object', 'ribbon-object-shadow');
    assert.equal(await distance.inputValue(), '41');
    await page.keyboard.press('Escape');
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.click(box.x + 210, box.y + 150);
    await page.waitForFunction(() => window.VeskaSlidesEditor.getState().shadowDistance === 23);
    // The ribbon takes the new state from the editor's broadcast, a task after the click.
    await page.waitForFunction(() => document.querySelector('[data-hestral-popup="ribbon-object-shadow"] [data-ribbon-control="object-shadow-distance"]').value === '23');
  });

  await t.test('a glow preset from the Effects menu glows the shape and the glow fields show it', async () => {
    await openMenu(page, 'object', 'ribbon-object-effects');
    const popup = page.locator('[data-hestral-popup="ribbon-object-effects"]');
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/ribbon-effects-menu.png`, clip: { x: 0, y: 0, width: 1400, height: 560 } });
    await popup.locator('[data-slides-command="object-effect-preset"][data-command-payload*="glow"][data-command-payload*="strong"]').click();
    await page.waitForFunction(() => window.VeskaSlidesEditor.getState().effectGlow === 'strong');
    const style = await styleOf(page, 'shape');
    assert.equal(style.effectGlow, 'strong');
    assert.equal(style.glowRadius, 14);
    assert.ok(await popup.isHidden(), 'the menu closes after a preset');
    await openMenu(page, 'object', 'ribbon-object-effects');
    assert.equal(await popup.locator('[data-ribbon-control="object-glow-radius"]').inputValue(), '14');
    assert.equal(await popup.locator('[data-ribbon-control="object-glow-opacity"]').inputValue(), '52');
    // A glow field sends while it is typed.
    await popup.locator('[data-ribbon-control="object-glow-radius"]').fill('30');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getState().glowRadius === 30);
    await page.keyboard.press('Escape');
  });

  await t.test('the shadow colour comes from the colour picker while the Shadow menu stays open', async () => {
    await openMenu(page, 'object', 'ribbon-object-shadow');
    const popup = page.locator('[data-hestral-popup="ribbon-object-shadow"]');
    await popup.locator('.orvane-format-color').click();
    const swatch = page.locator('.veska-color-picker .veska-color-swatch[data-color]').nth(12);
    await swatch.waitFor({ state: 'visible' });
    const colour = (await swatch.getAttribute('data-color')).toLowerCase();
    assert.notEqual(colour, (await styleOf(page, 'shape')).shadowColor);
    await swatch.click();
    await page.waitForFunction((value) => window.VeskaSlidesEditor.getState().shadowColor === value, colour);
    assert.equal((await styleOf(page, 'shape')).shadowColor, colour);
    assert.ok(await popup.isVisible(), 'choosing a colour leaves the Shadow menu open');
    await page.keyboard.press('Escape');
  });

  await t.test('the Image tab offers the shadow menu with its fields', async () => {
    const image = panel(page, 'image');
    for (const kind of ['object-shadow-color', 'object-shadow-angle', 'object-shadow-distance', 'object-shadow-blur', 'object-shadow-opacity']) {
      assert.equal(await image.locator(`[data-hestral-popup="ribbon-image-shadow"] [data-ribbon-control="${kind}"]`).count(), 1, kind);
    }
    assert.equal(await image.locator('[data-hestral-popup="ribbon-image-shadow"] [data-slides-command="object-shadow-preset"]').count(), 4);
    assert.deepEqual(editor.errors, []);
  });
});

test('narrow windows move whole groups into the "…" menu, where their fields still work', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const editor = await openEditor(browser);
  t.after(() => editor.close());
  const { page } = editor;
  await drawObject(page, 'text', [120, 100, 360, 180]);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.VeskaSlidesEditor.getState().selectionType === 'text');
  await page.click('.slides-ribbon-tab[data-ribbon-tab="home"]');
  const home = panel(page, 'home');
  const more = home.locator('.orvane-ribbon-overflow-button');
  const size = home.locator('[data-ribbon-control="font-size"]');

  await page.setViewportSize({ width: 560, height: 800 });
  await page.waitForFunction(() => document.querySelector('.slides-ribbon-panel[data-ribbon-panel="home"] .orvane-ribbon-overflow-menu [data-ribbon-control="font-size"]'));
  assert.equal(await more.getAttribute('title'), 'More...');
  assert.ok(await size.isHidden(), 'the Font group waits in the closed menu');
  await more.click();
  assert.ok(await size.isVisible());
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/ribbon-overflow-narrow.png` });
  await size.fill('30');
  await page.waitForFunction(() => window.VeskaSlidesEditor.getState().fontSize === 30);
  assert.equal((await objectsOf(page, 'text'))[0].style.fontSize, 30);
  assert.ok(await home.locator('.orvane-ribbon-overflow-menu').isVisible(), 'typing keeps the menu open');
  // The order of the groups is kept: the menu holds the tail of the panel.
  const order = await page.evaluate(() => {
    const root = document.querySelector('.slides-ribbon-panel[data-ribbon-panel="home"]');
    return [...root.querySelectorAll('[data-veska-ribbon-group]')].map((g) => g.dataset.veskaRibbonGroup);
  });
  assert.deepEqual(order, ['history', 'clipboard', 'font', 'paragraph', 'list', 'styles', 'editing']);
  await page.keyboard.press('Escape');
  assert.ok(await home.locator('.orvane-ribbon-overflow-menu').isHidden(), 'Escape closes the menu');

  await page.setViewportSize({ width: 1600, height: 800 });
  await page.waitForFunction(() => !document.querySelector('.slides-ribbon-panel[data-ribbon-panel="home"] .orvane-ribbon-overflow-menu [data-ribbon-control="font-size"]'));
  assert.ok(await size.isVisible(), 'a wide window puts the Font group back');
  assert.deepEqual(editor.errors, []);
});
