// Tables on the canvas in the built editor page with real input: pressing a selected cell again
// edits it, Tab moves to the next cell, typing replaces the active cell, a row inserted from the
// cell menu is undone in one step, two cells merge from the floating toolbar, and a right click on
// a cell opens the cell menu.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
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
const tables = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'table'));
const cell = (page, id, row, column) => page.locator(`#canvas .canvas-object[data-object-id="${id}"] [data-table-row="${row}"][data-table-column="${column}"]`);
const toolbar = (page) => page.locator('[data-floating-table-toolbar="1"]');
const menu = (page) => page.locator('#tableCellContextMenu');

async function freshTable(page) {
  await run(page, 'insert', { type: 'table', options: { rows: 3, columns: 3 } });
  const list = await tables(page);
  await page.keyboard.press('Escape');
  await page.mouse.click(5, 5);
  return list[list.length - 1];
}

async function press(page, locator, options = {}) {
  const box = await locator.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, options);
}

describe('tables on the canvas', () => {
  test('a double press edits the cell, typing is kept, Tab edits the next cell', async () => {
    const { page } = editor;
    const table = await freshTable(page);
    await press(page, cell(page, table.id, 2, 2));
    await toolbar(page).waitFor({ state: 'visible' });
    assert.equal(await toolbar(page).locator('.table-cell-indicator').textContent(), 'C3');
    const target = await cell(page, table.id, 1, 0).boundingBox();
    await page.mouse.dblclick(target.x + target.width / 2, target.y + target.height / 2);
    await page.waitForFunction((id) => document.activeElement?.matches?.(`[data-object-id="${id}"] [data-table-row="1"][data-table-column="0"].table-cell-editing`), table.id);
    await page.keyboard.type('Alpha');
    await page.keyboard.press('Tab');
    await page.waitForFunction((id) => document.activeElement?.matches?.(`[data-object-id="${id}"] [data-table-row="1"][data-table-column="1"].table-cell-editing`), table.id);
    await page.keyboard.type('Beta');
    await pageShot(page, 'tables-editing');
    await page.keyboard.press('Escape');
    const [stored] = await tables(page);
    assert.deepEqual(stored.content.cells[1].slice(0, 2), ['Alpha', 'Beta']);
    assert.equal(await page.locator('#canvas .table-cell-editing').count(), 0);
    // Keys on the selected cell: arrows move, a printable key replaces the text and edits.
    await page.keyboard.press('ArrowRight');
    assert.equal(await toolbar(page).locator('.table-cell-indicator').textContent(), 'C2');
    await page.keyboard.press('Shift+ArrowLeft');
    assert.equal(await toolbar(page).locator('.table-cell-indicator').textContent(), 'B2:C2');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('x');
    await page.waitForFunction((id) => document.activeElement?.matches?.(`[data-object-id="${id}"] [data-table-row="1"][data-table-column="0"].table-cell-editing`), table.id);
    await page.keyboard.type('y');
    await page.keyboard.press('Escape');
    assert.equal((await tables(page))[0].content.cells[1][0], 'xy');
    assert.deepEqual(editor.errors, []);
  });

  test('right-click shows the cell menu; a row inserted is undone in one step', async () => {
    const { page } = editor;
    const [table] = await tables(page);
    await press(page, cell(page, table.id, 0, 1), { button: 'right' });
    await menu(page).waitFor({ state: 'visible' });
    await pageShot(page, 'tables-cell-menu');
    assert.equal(await menu(page).locator('[data-table-cell-action="insert-row-above"]').textContent(), 'Insert row above');
    assert.equal(await menu(page).locator('[data-table-cell-action="merge-cells"]').isDisabled(), true);
    assert.equal(await menu(page).locator('[data-table-cell-action="distribute-rows"]').isDisabled(), true);
    assert.equal(await toolbar(page).locator('.table-cell-indicator').textContent(), 'B1');
    const [before] = await tables(page);
    await menu(page).locator('[data-table-cell-action="insert-row-below"]').click();
    await menu(page).waitFor({ state: 'hidden' });
    const [grown] = await tables(page);
    assert.equal(grown.content.rows, 4);
    assert.deepEqual(grown.content.cells[1], ['', '', '']);
    assert.equal(await toolbar(page).locator('.table-cell-indicator').textContent(), 'B2');
    await run(page, 'history-undo');
    const [after] = await tables(page);
    assert.deepEqual(after.content, before.content);
    // Escape closes the menu; the whole table cannot lose all its rows.
    await press(page, cell(page, table.id, 0, 0), { button: 'right' });
    await menu(page).waitFor({ state: 'visible' });
    await page.keyboard.press('Escape');
    await menu(page).waitFor({ state: 'hidden' });
    assert.deepEqual(editor.errors, []);
  });

  test('dragging over two cells and Merge in the toolbar merges them; Split undoes the merge', async () => {
    const { page } = editor;
    const [table] = await tables(page);
    const from = await cell(page, table.id, 2, 0).boundingBox();
    const to = await cell(page, table.id, 2, 1).boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 4 });
    await page.mouse.up();
    assert.equal(await toolbar(page).locator('.table-cell-indicator').textContent(), 'A3:B3');
    const merge = toolbar(page).locator('[data-table-merge]');
    assert.equal(await merge.isDisabled(), false);
    await merge.click();
    const [merged] = await tables(page);
    assert.deepEqual(merged.content.mergedCells, [{ row: 2, column: 0, rowSpan: 1, columnSpan: 2 }]);
    assert.equal(await cell(page, table.id, 2, 0).getAttribute('colspan'), '2');
    assert.equal(await cell(page, table.id, 2, 1).count(), 0);
    await pageShot(page, 'tables-merged');
    await toolbar(page).locator('[data-table-split]').click();
    assert.deepEqual((await tables(page))[0].content.mergedCells, []);
    await toolbar(page).locator('[data-table-format="bold"]').click();
    const bold = (await tables(page))[0].content.cellStyles[2][0];
    assert.equal(bold.fontWeight, '700');
    assert.equal(await toolbar(page).locator('[data-table-format="bold"]').getAttribute('aria-pressed'), 'true');
    assert.deepEqual(editor.errors, []);
  });

  test('the last column boundary widens the table in one undo step; the grip moves the table', async () => {
    const { page } = editor;
    const [before] = await tables(page);
    await press(page, cell(page, before.id, 1, 1));
    const handle = page.locator(`#canvas .canvas-object[data-object-id="${before.id}"] [data-table-column-boundary="2"][data-table-terminal="1"]`);
    const box = await handle.boundingBox();
    // A quarter down the edge: the middle belongs to the selection's resize handle.
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 4;
    const zoom = await page.evaluate(() => Number(getComputedStyle(document.documentElement).getPropertyValue('--canvas-scale')));
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 60, y, { steps: 5 });
    await page.mouse.up();
    const [wider] = await tables(page);
    assert.ok(Math.abs(wider.width - (before.width + 60 / zoom)) < 1.5, `${wider.width} after ${before.width} at zoom ${zoom}`);
    assert.equal(wider.x, before.x);
    assert.ok(wider.content.columnWidths[2] > wider.content.columnWidths[0] + 5);
    await run(page, 'history-undo');
    const [undone] = await tables(page);
    assert.equal(undone.width, before.width);
    assert.deepEqual(undone.content.columnWidths, before.content.columnWidths);

    await press(page, cell(page, before.id, 1, 1));
    const grip = await toolbar(page).locator('[data-table-move]').boundingBox();
    await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await page.mouse.down();
    await page.mouse.move(grip.x + grip.width / 2 + 30, grip.y + grip.height / 2 + 20, { steps: 5 });
    const moving = await toolbar(page).boundingBox();
    await page.mouse.up();
    const [moved] = await tables(page);
    assert.ok(moved.x > before.x + 10 && moved.y > before.y + 10);
    assert.ok(moving.x > grip.x - 10, 'the toolbar follows the table');
    await run(page, 'history-undo');
    assert.equal((await tables(page))[0].x, before.x);
    assert.deepEqual(editor.errors, []);
  });

  test('Tab in the last cell adds a row, Shift+Tab goes back, Delete clears, and pasted lines fill cells in one undo step', async () => {
    const { page } = editor;
    const [table] = await tables(page);
    await press(page, cell(page, table.id, 2, 2));
    const indicator = toolbar(page).locator('.table-cell-indicator');
    assert.equal(await indicator.textContent(), 'C3');
    await page.keyboard.press('Tab');
    assert.equal(await indicator.textContent(), 'A4');
    assert.equal((await tables(page))[0].content.rows, table.content.rows + 1, 'Tab in the last cell adds a row');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await indicator.textContent(), 'C3');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowUp');
    assert.equal(await indicator.textContent(), 'B2');
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '1\t2\n3\t4\n');
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    const [pasted] = await tables(page);
    assert.deepEqual(pasted.content.cells.slice(1, 3).map((row) => row.slice(1)), [['1', '2'], ['3', '4']]);
    await page.keyboard.press('Shift+ArrowRight');
    await page.keyboard.press('Delete');
    assert.deepEqual((await tables(page))[0].content.cells[1].slice(1), ['', '']);
    await run(page, 'history-undo');
    await run(page, 'history-undo');
    assert.deepEqual((await tables(page))[0].content.cells[1].slice(1), table.content.cells[1].slice(1));
    assert.deepEqual(editor.errors, []);
  });

  test('the floating toolbar never covers an open dialog', async () => {
    const { page } = editor;
    const table = await freshTable(page);
    await press(page, cell(page, table.id, 0, 0));
    await toolbar(page).waitFor({ state: 'visible' });
    await run(page, 'project-settings');
    await page.click('#newProjectAdvancedButton');
    await page.waitForSelector('#projectSettingsDialog:not([hidden])');
    await toolbar(page).waitFor({ state: 'hidden' });
    await page.keyboard.press('Escape');
    await page.waitForSelector('#projectSettingsDialog', { state: 'hidden' });
    await toolbar(page).waitFor({ state: 'visible' });
    await page.keyboard.press('Escape');
  });

});

// Where the floating toolbar goes: above the table, unless it would lie over another object there
// (a slide's title over a table near the top); then below the table, or else at the bottom of the
// visible canvas.
describe('the floating table toolbar beside other objects', () => {
  let hooked;
  before(async () => { hooked = await openEditor(browser, { testHooks: true }); });
  after(async () => { await hooked?.close(); });

  test('it never lies over the title above a table near the top while another place is free', async () => {
    const { page } = hooked;
    await hooked.load();
    await run(page, 'insert', { type: 'table', options: { rows: 3, columns: 3 } });
    const base = await page.evaluate(() => window.VeskaOrvaneDeepAuditTestApi.project());
    const [table] = base.slides[0].objects.filter((o) => o.type === 'table');
    const title = { id: 'object-title', type: 'text', name: 'Title', x: 60, y: 30, width: 700, height: 80, z: 1,
      content: { html: '<p>Results</p>' }, style: { fontSize: 48 } };
    const cases = [
      // [table box, where the toolbar goes]
      [{ x: 60, y: 400, width: 800, height: 200 }, 'above'],
      [{ x: 60, y: 130, width: 800, height: 200 }, 'below'],
      [{ x: 60, y: 130, width: 800, height: 560 }, 'inside the canvas'],
    ];
    for (const [box, where] of cases) {
      const slides = [{ ...base.slides[0], objects: [title, { ...table, ...box, z: 2 }] }];
      await hooked.load({ ...base, slides });
      await press(page, cell(page, table.id, 0, 0));
      await toolbar(page).waitFor({ state: 'visible' });
      const seen = await page.evaluate((id) => {
        const rect = (node) => node.getBoundingClientRect().toJSON();
        return {
          bar: rect(document.querySelector('[data-floating-table-toolbar="1"]')),
          title: rect(document.querySelector('#canvas [data-object-id="object-title"]')),
          table: rect(document.querySelector(`#canvas [data-object-id="${id}"]`)),
          view: rect(document.querySelector('#canvasScroll') || document.querySelector('#canvas').parentElement),
        };
      }, table.id);
      const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      assert.ok(apart(seen.bar, seen.title), `${where}: the toolbar leaves the title free`);
      assert.ok(seen.bar.top >= seen.view.top && seen.bar.bottom <= seen.view.bottom, `${where}: inside the visible canvas`);
      if (where === 'above') assert.ok(seen.bar.bottom <= seen.table.top, 'above the table');
      if (where === 'below') assert.ok(seen.bar.top >= seen.table.bottom, 'below the table');
      await page.keyboard.press('Escape');
    }
    assert.deepEqual(hooked.errors, []);
  });
});
