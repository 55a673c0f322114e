// The object context menu and the quick toolbar in the built editor page with real input:
// right-click selects and shows the menu whose items act (lock, delete, duplicate, clipboard);
// the quick toolbar follows the selection and its "More..." opens the same menu.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
let editor;

before(async () => {
  browser = await launchBrowser();
  editor = await openEditor(browser);
});

after(async () => {
  await editor?.close();
  await browser?.close();
});

const run = (page, command, payload) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const charts = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'chart'));
const menu = (page) => page.locator('#objectContextMenu');
const item = (page, action) => page.locator(`#objectContextMenu [data-context-action="${action}"]`);

async function rightClick(page, id, dx = 0.5, dy = 0.5) {
  const box = await page.locator(`#canvas .canvas-object[data-object-id="${id}"]`).boundingBox();
  await page.mouse.click(box.x + box.width * dx, box.y + box.height * dy, { button: 'right' });
  await menu(page).waitFor({ state: 'visible' });
}

describe('object menus', () => {
  test('right-click shows the menu for the object and its items act', async () => {
    const { page } = editor;
    await run(page, 'insert', { type: 'chart', options: {} });
    const [chart] = await charts(page);
    await page.keyboard.press('Escape');
    await rightClick(page, chart.id);
    assert.equal(await page.locator(`#canvas .canvas-object[data-object-id="${chart.id}"].selected, #canvas .selection-quick-toolbar[data-object-id="${chart.id}"]`).count() > 0, true);
    assert.equal(await item(page, 'cropImage').isVisible(), false);
    assert.equal(await item(page, 'pathBooleanUnion').isVisible(), false);
    assert.equal(await item(page, 'paste').isDisabled(), true);
    assert.equal(await page.locator('#objectContextMenu [data-context-label="lock"]').textContent(), 'Lock object');
    // No separator stands next to another or at either end.
    const pattern = await page.evaluate(() => [...document.querySelectorAll('#objectContextMenu > *')]
      .filter((node) => !node.hidden).map((node) => (node.getAttribute('role') === 'separator' ? '|' : 'i')).join(''));
    assert.doesNotMatch(pattern, /\|\||^\||\|$/);

    await item(page, 'lock').click();
    await menu(page).waitFor({ state: 'hidden' });
    assert.equal((await charts(page))[0].locked, true);
    await rightClick(page, chart.id);
    assert.equal(await page.locator('#objectContextMenu [data-context-label="lock"]').textContent(), 'Unlock object');
    await item(page, 'lock').click();
    assert.equal((await charts(page))[0].locked, false);

    await rightClick(page, chart.id);
    await item(page, 'duplicate').click();
    assert.equal((await charts(page)).length, 2);
    const copyId = (await charts(page))[1].id;
    await rightClick(page, copyId);
    await item(page, 'delete').click();
    assert.deepEqual((await charts(page)).map((c) => c.id), [chart.id]);

    await rightClick(page, chart.id);
    await item(page, 'copy').click();
    await rightClick(page, chart.id);
    assert.equal(await item(page, 'paste').isDisabled(), false);
    await page.keyboard.press('Escape');
    await menu(page).waitFor({ state: 'hidden' });
    assert.deepEqual(editor.errors, []);
  });

  test('the quick toolbar follows the selection and More opens the menu', async () => {
    const { page } = editor;
    const [chart] = await charts(page);
    const box = await page.locator(`#canvas .canvas-object[data-object-id="${chart.id}"]`).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const bar = page.locator('#canvas .selection-quick-toolbar');
    await bar.waitFor();
    assert.equal(await bar.getAttribute('data-object-id'), chart.id);
    assert.deepEqual(await bar.locator('button').evaluateAll((nodes) => nodes.map((n) => n.dataset.action)), ['editChart', 'duplicate', 'styles', 'lock', 'more']);
    await bar.locator('[data-action="more"]').click();
    await menu(page).waitFor({ state: 'visible' });
    const more = await bar.locator('[data-action="more"]').boundingBox();
    const placed = await menu(page).boundingBox();
    const viewport = page.viewportSize();
    assert.ok(Math.abs(placed.x - more.x) <= 2, 'the menu opens at the button\'s left edge');
    const below = Math.abs(placed.y - (more.y + more.height + 4)) <= 2;
    const clamped = Math.abs(placed.y + placed.height - (viewport.height - 8)) <= 2;
    assert.ok(below || clamped, 'the menu opens 4 px below the button, or as low as fits');
    await page.keyboard.press('Escape');

    await page.locator('#canvas').click({ position: { x: 4, y: 4 } });
    await bar.waitFor({ state: 'detached' });
    assert.deepEqual(editor.errors, []);
  });
});
