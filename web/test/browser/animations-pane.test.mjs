// The Animation Pane in the built editor page (Chromium, web mode): an entrance chosen from the
// ribbon's Animations tab becomes a row of the pane; rows reorder with their buttons and by
// dragging, each move one undo entry; the player plays the entrances in the pane's order; the
// pane's own fields and buttons store clamped values and report what cannot be added.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';
import { pageShot } from '../support/shots.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const run = (page, command, payload = {}) => page.evaluate(([c, p]) => window.VeskaSlidesEditor.execute(c, p), [command, payload]);
const sequence = (page) => page.evaluate(() => {
  const doc = window.VeskaSlidesEditor.getProjectSnapshot();
  return doc.slides[0].animationSequence || [];
});
const rowNames = (page) => page.$$eval('.animation-pane-side-panel .animation-pane-row .animation-pane-step-name', (nodes) => nodes.map((n) => n.textContent));
const objectIdsInPane = async (page) => (await sequence(page)).map((step) => step.objectId);

async function drawShape(page, from, to) {
  await page.evaluate(() => window.VeskaSlidesEditor.insertObject('shape'));
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + from[0], box.y + from[1]);
  await page.mouse.down();
  await page.mouse.move(box.x + to[0], box.y + to[1], { steps: 5 });
  await page.mouse.up();
}

// Two shapes named A and B, both left on the first slide; answers their ids.
async function twoShapes(page) {
  await drawShape(page, [60, 60], [200, 160]);
  await drawShape(page, [260, 60], [400, 160]);
  await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 2);
  return page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.map((o) => o.id));
}

async function selectOnCanvas(page, id) {
  await page.click(`#canvas .canvas-object[data-object-id="${id}"]`);
  await page.waitForFunction((objectId) => window.VeskaSlidesEditor.getState().selectedObjectIds?.includes?.(objectId)
    ?? true, id);
}

async function ribbonEntrance(page, value) {
  await page.click('[data-ribbon-tab="animations"]');
  await page.click('[data-hestral-menu="enter-effects"]');
  await page.click(`[data-slides-command="animation-enter-type"][data-command-payload='{"value":"${value}"}']`);
}

describe('Animation Pane', () => {
  test('ribbon entrance, reorder with one undo entry each, played by the player in that order', async (t) => {
    const editor = await openEditor(browser);
    t.after(() => editor.close());
    const { page, errors } = editor;
    const [a, b] = await twoShapes(page);

    await selectOnCanvas(page, a);
    await ribbonEntrance(page, 'fade');
    await page.waitForSelector('.animation-pane-side-panel .animation-pane-row');
    assert.equal(await page.evaluate(() => document.body.classList.contains('slides-animation-open')), true);
    await selectOnCanvas(page, b);
    await ribbonEntrance(page, 'zoom');
    await page.waitForFunction(() => document.querySelectorAll('.animation-pane-row').length === 2);
    assert.deepEqual(await objectIdsInPane(page), [a, b]);
    const steps = await sequence(page);
    assert.deepEqual(steps.map((s) => [s.phase, s.type, s.trigger]), [['enter', 'fade', 'on-click'], ['enter', 'zoom', 'on-click']]);
    // The last step added is the selected row.
    assert.equal(await page.getAttribute('.animation-pane-row.selected', 'data-animation-step-index'), '1');
    await pageShot(page, 'animations-pane-two-steps');

    // Move down on the first row: B first, one undo entry brings A back first.
    await page.click('.animation-pane-row[data-animation-step-index="0"] [data-animation-step-action="down"]');
    assert.deepEqual(await objectIdsInPane(page), [b, a]);
    assert.equal(await page.getAttribute('.animation-pane-row.selected', 'data-animation-step-index'), '1', 'the clicked row is selected and follows its step');
    await run(page, 'undo');
    assert.deepEqual(await objectIdsInPane(page), [a, b]);
    await page.waitForFunction(([first]) => document.querySelector('.animation-pane-row[data-animation-step-index="0"]')
      ?.textContent.includes(first), [await page.evaluate((id) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.id === id).name || '', a)]);

    // Dragging the second row onto the first: B first again, and again one undo entry.
    await page.dragAndDrop('.animation-pane-row[data-animation-step-index="1"] .animation-pane-step-number',
      '.animation-pane-row[data-animation-step-index="0"] .animation-pane-step-number');
    assert.deepEqual(await objectIdsInPane(page), [b, a]);
    await run(page, 'undo');
    assert.deepEqual(await objectIdsInPane(page), [a, b]);
    await run(page, 'redo');
    assert.deepEqual(await objectIdsInPane(page), [b, a]);
    await page.waitForFunction(() => document.querySelectorAll('.animation-pane-row').length === 2);
    await pageShot(page, 'animations-pane-reordered');

    // The player: both entrances wait hidden; the first click shows B (first in the pane), not A.
    assert.equal(await run(page, 'preview'), true);
    const inPlayer = (id) => `#previewHost .veska-runtime-object[data-object-id="${id}"]`;
    await page.waitForSelector(inPlayer(b), { state: 'attached' });
    const visibility = (id) => page.$eval(inPlayer(id), (el) => getComputedStyle(el).visibility);
    assert.equal(await visibility(a), 'hidden');
    assert.equal(await visibility(b), 'hidden');
    const nextClick = async () => {
      const stage = await page.locator('#previewHost .veska-runtime-stage').boundingBox();
      await page.mouse.click(stage.x + stage.width - 20, stage.y + stage.height - 20);
    };
    await nextClick();
    await page.waitForFunction((id) => getComputedStyle(document.querySelector(`#previewHost .veska-runtime-object[data-object-id="${id}"]`)).visibility === 'visible', b);
    assert.equal(await visibility(a), 'hidden', 'A waits for the next click');
    await pageShot(page, 'animations-player-first-click');
    // A click while B's group still plays is swallowed: once B's animation has run out, click
    // (a painted frame apart) until the group's end is noted and a click shows A.
    await page.waitForFunction((id) => document.querySelector(`#previewHost .veska-runtime-object[data-object-id="${id}"]`)
      .getAnimations({ subtree: true }).every((animation) => animation.playState === 'finished'), b);
    for (let attempt = 0; attempt < 40 && await visibility(a) !== 'visible'; attempt += 1) {
      await nextClick();
      await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
    }
    assert.equal(await visibility(a), 'visible');
    await page.keyboard.press('Escape');
    assert.deepEqual(errors, []);
  });
  test('pane buttons and fields: add, refuse, clamp typed numbers, spin, delete, preview, close', async (t) => {
    const editor = await openEditor(browser);
    t.after(() => editor.close());
    const { page, errors } = editor;

    assert.equal(await run(page, 'animation-pane'), true);
    await page.waitForSelector('.animation-pane-side-panel [data-animation-pane-empty]:not([hidden])');
    assert.equal(await page.getAttribute('.animation-pane-side-panel', 'aria-label'), 'Animation Pane');
    await pageShot(page, 'animations-pane-empty');
    await page.click('[data-animation-pane-add="enter"]');
    await page.waitForSelector('#toastRegion .toast.error:has-text("Select object")');
    await page.click('[data-animation-pane-preview]');
    await page.waitForSelector('#toastRegion .toast.error:has-text("No ordered effects yet. Select an object and add an effect.")');

    const [a] = await twoShapes(page);
    await selectOnCanvas(page, a);
    await page.click('[data-animation-pane-add="motionPath"]');
    await page.waitForSelector('#toastRegion .toast.error:has-text("Draw a motion path for the selected object first.")');
    assert.equal((await sequence(page)).length, 0, 'nothing added without a path');

    // The object's own entrance is none: a 0.5 s fade.
    await page.click('[data-animation-pane-add="enter"]');
    await page.click('[data-animation-pane-add="exit"]');
    await page.waitForFunction(() => document.querySelectorAll('.animation-pane-row').length === 2);
    let steps = await sequence(page);
    assert.deepEqual(steps.map((s) => [s.phase, s.type, s.duration]), [['enter', 'fade', 0.5], ['exit', 'fade', 0.35]]);

    const row = '.animation-pane-row[data-animation-step-index="0"]';
    const typeInto = async (field, value) => {
      await page.fill(`${row} [data-animation-step-field="${field}"]`, value);
      await page.press(`${row} [data-animation-step-field="${field}"]`, 'Tab');
    };
    await typeInto('duration', '25');
    await typeInto('repeat', '2.5');
    await typeInto('delay', '0.333');
    steps = await sequence(page);
    assert.deepEqual([steps[0].duration, steps[0].repeat, steps[0].delay], [20, 3, 0.33]);
    assert.equal(await page.inputValue(`${row} [data-animation-step-field="duration"]`), '20');
    await typeInto('duration', '0');
    assert.equal((await sequence(page))[0].duration, 0.05);
    // The spin buttons step from the shown value, and the object's own entrance follows the step.
    await page.click(`${row} [data-animation-step-spin="duration"][data-animation-spin-direction="1"]`);
    await page.click(`${row} [data-animation-step-spin="duration"][data-animation-spin-direction="1"]`);
    assert.equal((await sequence(page))[0].duration, 0.15);
    await page.selectOption(`${row} [data-animation-step-field="type"]`, 'bounce');
    await page.selectOption(`${row} [data-animation-step-field="trigger"]`, 'after-previous');
    await page.check(`${row} [data-animation-step-field="autoReverse"]`);
    steps = await sequence(page);
    assert.deepEqual([steps[0].type, steps[0].trigger, steps[0].autoReverse], ['bounce', 'after-previous', true]);
    const own = await page.evaluate((id) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.id === id).animation.enter, a);
    assert.deepEqual([own.type, own.duration, own.delay], ['bounce', 0.15, 0.33]);
    await pageShot(page, 'animations-pane-fields');

    // Preview all plays on the canvas without errors; then delete the selected last row.
    await page.click('[data-animation-pane-preview]');
    await page.click('.animation-pane-row[data-animation-step-index="1"] [data-animation-step-action="delete"]');
    await page.waitForFunction(() => document.querySelectorAll('.animation-pane-row').length === 1);
    assert.equal(await page.getAttribute('.animation-pane-row.selected', 'data-animation-step-index'), '0');

    // Undo redraws the pane with the step back.
    await run(page, 'undo');
    await page.waitForFunction(() => document.querySelectorAll('.animation-pane-row').length === 2);
    // Deleting the object drops its steps from the pane.
    await selectOnCanvas(page, a);
    await page.keyboard.press('Delete');
    await page.waitForFunction(() => document.querySelectorAll('.animation-pane-row').length === 0);
    assert.equal((await sequence(page)).length, 0);

    await page.click('[data-animation-pane-close]');
    assert.equal(await page.locator('.animation-pane-side-panel').count(), 0);
    assert.equal(await page.evaluate(() => document.body.classList.contains('slides-animation-open')), false);
    assert.deepEqual(errors, []);
  });
});
