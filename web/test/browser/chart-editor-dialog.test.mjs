// The chart editors in the built editor page with real input: a double press on a chart opens the
// Format Chart panel; its "Edit data" opens the Edit chart dialog on the data sheet; editing the
// series and applying redraws the chart on the canvas in one undo step; panel changes write at once.
// Keys pressed in the dialog or on the panel stay there (Delete never deletes the chart behind
// them, the arrows never move it), and Cancel in the data sheet gives back the data as it was when the sheet opened.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
let editor;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await editor?.close();
  await browser?.close();
});

const run = (page, command, payload) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const chartObject = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.type === 'chart'));

async function insertChart(page) {
  await run(page, 'insert', { type: 'chart', options: {} });
  const chart = await chartObject(page);
  assert.ok(chart, 'a chart was inserted');
  return chart;
}

async function doublePress(page, id) {
  const box = await page.locator(`#canvas .canvas-object[data-object-id="${id}"]`).boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  // A real double click (the second press counts as the second): two single clicks can come too
  // far apart to be one on a busy machine.
  await page.mouse.dblclick(x, y);
}

describe('chart editing in the editor page', () => {
  test('double press opens the panel; Edit data edits the series in one undo step', async () => {
    editor = await openEditor(browser);
    const { page } = editor;
    const chart = await insertChart(page);
    await page.keyboard.press('Escape');
    await doublePress(page, chart.id);
    const panel = page.locator('#orvaneChartFormatDialog');
    await panel.waitFor({ state: 'visible' });
    assert.equal(await page.locator('.orvane-chart-format-shell .veska-ui-side-panel-title').textContent(), 'Format Chart');
    assert.equal(await page.locator('[data-chart-format-tab="chart"]').getAttribute('aria-selected'), 'true');

    await page.locator('[data-format-field="editData"]').click();
    const dialog = page.locator('#chartEditorDialog');
    await dialog.waitFor({ state: 'visible' });
    assert.equal(await page.locator('[data-chart-data-editor]').isVisible(), true);
    const series = page.locator('[data-chart-field="series"]');
    await series.fill('Sales: 5, 40, 7, 9\nCosts: 1, 2, 3, 4');
    await page.locator('[data-chart-data-apply]').click();
    await page.locator('[data-chart-save]').click();
    await dialog.waitFor({ state: 'hidden' });

    const stored = await chartObject(page);
    assert.deepEqual(stored.content.series.map((s) => [s.name, s.values]), [['Sales', [5, 40, 7, 9]], ['Costs', [1, 2, 3, 4]]]);
    const legend = await page.locator(`#canvas .canvas-object[data-object-id="${chart.id}"] svg`).textContent();
    assert.match(legend, /Sales/);
    assert.match(legend, /Costs/);

    await run(page, 'undo');
    const undone = await chartObject(page);
    assert.deepEqual(undone.content.series.map((s) => s.name), chart.content.series.map((s) => s.name));
    await run(page, 'redo');
    assert.equal((await chartObject(page)).content.series[0].name, 'Sales');
    assert.deepEqual(editor.errors, []);
  });

  test('panel writes each change and refuses bad axis limits', async () => {
    const { page } = editor;
    const chart = await chartObject(page);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('chart-edit'));
    await page.locator('[data-chart-format-tab="elements"]').click();
    await page.locator('[data-chart-format-section="axes"]').click();
    await page.locator('[data-format-field="yAxisMajorUnit"]').fill('0');
    await page.locator('[data-format-field="yAxisMajorUnit"]').press('Enter');
    await page.locator('.chart-format-error').waitFor();
    assert.equal(await page.locator('.chart-format-error').textContent(), 'Check the axis limits and interval.');
    assert.equal((await chartObject(page)).content.yAxisMajorUnit, chart.content.yAxisMajorUnit);

    await page.locator('[data-format-field="yAxisMinimum"]').fill('5');
    await page.locator('[data-format-field="yAxisMinimum"]').press('Enter');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.type === 'chart').content.valueAxisMin === 5);
    assert.equal(await page.locator('.chart-format-error').count(), 0);

    await page.locator('[data-chart-format-tab="style"]').click();
    await page.locator('[data-format-field="chartStyleId"][data-value="41"]').click();
    const styled = await chartObject(page);
    assert.equal(styled.content.chartStyleId, 41);
    assert.equal(styled.content.series[0].color, '#65758b');
    assert.equal(await page.locator('.chart-format-style-tile.active').getAttribute('data-value'), '41');

    // Deselecting closes the panel.
    await page.keyboard.press('Escape');
    await page.evaluate(() => document.activeElement?.blur());
    await page.locator('#canvas').click({ position: { x: 5, y: 5 } });
    await page.locator('#orvaneChartFormatDialog').waitFor({ state: 'detached' });
    assert.deepEqual(editor.errors, []);
  });

  test('Delete inside the dialog or on a style tile keeps the chart; Cancel in the data sheet keeps what it opened with', async (t) => {
    const own = await openEditor(browser);
    t.after(() => own.close());
    const { page } = own;
    const chart = await insertChart(page);
    const stillThere = async (where) => {
      const now = await chartObject(page);
      assert.ok(now, `the chart survives Delete ${where}`);
      return now;
    };
    await page.keyboard.press('Escape');
    await doublePress(page, chart.id);
    await page.locator('#orvaneChartFormatDialog').waitFor({ state: 'visible' });

    // A style tile of Format Chart holds the focus.
    await page.locator('[data-chart-format-tab="style"]').click();
    const tile = page.locator('.chart-format-style-tile[data-value="12"]');
    for (const key of ['Delete', 'Backspace']) {
      await tile.press(key);
      assert.equal((await stillThere(`(${key}) on a style tile`)).content.chartStyleId, chart.content.chartStyleId);
    }

    // Edit data opens the dialog on its data sheet.
    await page.locator('[data-chart-format-tab="chart"]').click();
    await page.locator('[data-format-field="editData"]').click();
    const dialog = page.locator('#chartEditorDialog');
    const sheet = page.locator('[data-chart-data-editor]');
    await dialog.waitFor({ state: 'visible' });
    await sheet.waitFor({ state: 'visible' });
    const categories = page.locator('[data-chart-field="categories"]');
    const series = page.locator('[data-chart-field="series"]');
    const opened = { categories: await categories.inputValue(), series: await series.inputValue() };
    const title = await page.locator('[data-chart-field="title"]').inputValue();
    // The keyboard starts in the sheet's first cell, not in a field the sheet covers.
    await page.keyboard.type('Z');
    assert.match(await categories.inputValue(), /Z/);
    assert.equal(await page.locator('[data-chart-field="title"]').inputValue(), title);

    // In a data cell Delete edits the text, never the slide.
    await series.click();
    await series.evaluate((area) => area.setSelectionRange(0, 0));
    await series.press('Delete');
    assert.equal(await series.inputValue(), opened.series.slice(1), 'Delete took the first character of the cell');
    await stillThere('in a data cell');
    await categories.click();
    await categories.press('End');
    await page.keyboard.type('X');
    await page.locator('[data-chart-data-close]').click();
    await sheet.waitFor({ state: 'hidden' });
    assert.deepEqual({ categories: await categories.inputValue(), series: await series.inputValue() }, opened,
      'Cancel gives back the cells as the sheet opened with them');

    // A tab button of the dialog holds the focus.
    const design = page.locator('[data-chart-tab="design"]');
    for (const key of ['Delete', 'Backspace']) {
      await design.press(key);
      await stillThere(`(${key}) on a dialog tab`);
      assert.equal(await dialog.isVisible(), true, 'the dialog stays open');
    }
    await page.locator('[data-chart-tab="basic"]').click();

    // The sheet applied once, then opened again: Cancel gives back the applied data, not the dialog's first.
    await page.locator('[data-chart-data-button]').click();
    await sheet.waitFor({ state: 'visible' });
    await series.fill('Sales: 5, 40, 7, 9');
    await page.locator('[data-chart-data-apply]').click();
    await sheet.waitFor({ state: 'hidden' });
    await page.locator('[data-chart-data-button]').click();
    await sheet.waitFor({ state: 'visible' });
    await series.fill('Typed: 1, 1, 1, 1');
    await categories.fill('Only');
    await page.locator('[data-chart-data-close]').click();
    await sheet.waitFor({ state: 'hidden' });
    assert.deepEqual({ categories: await categories.inputValue(), series: await series.inputValue() },
      { categories: opened.categories, series: 'Sales: 5, 40, 7, 9' });

    // Apply stores the chart the dialog shows.
    await page.locator('[data-chart-save]').click();
    await dialog.waitFor({ state: 'hidden' });
    const stored = await chartObject(page);
    assert.deepEqual(stored.content.categories, chart.content.categories);
    assert.deepEqual(stored.content.series.map((s) => [s.name, s.values]), [['Sales', [5, 40, 7, 9]]]);

    // The keyboard stays with the dialog, also after a click on its title took the focus from every
    // field: the arrows and Select All leave the chart behind it where it was, Escape cancels the
    // sheet, then closes the dialog, and nothing is stored.
    await page.locator('[data-format-field="editData"]').click();
    await sheet.waitFor({ state: 'visible' });
    await page.keyboard.type('7');
    await page.locator('[data-chart-editor-title]').click();
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
    for (const key of ['ArrowRight', 'Shift+ArrowDown', 'Control+a']) await page.keyboard.press(key);
    const behind = await chartObject(page);
    assert.deepEqual([behind.x, behind.y], [stored.x, stored.y], 'the arrows do not move the chart behind the dialog');
    await page.keyboard.press('Escape');
    assert.equal(await sheet.isHidden(), true, 'Escape cancels the sheet');
    assert.equal(await categories.inputValue(), opened.categories);
    await page.keyboard.press('Escape');
    assert.equal(await dialog.isHidden(), true, 'a second Escape closes the dialog');
    assert.deepEqual((await chartObject(page)).content, stored.content);

    // The same key on the canvas does delete the selected chart.
    await page.locator(`#canvas .canvas-object[data-object-id="${chart.id}"]`).click();
    await page.keyboard.press('Delete');
    assert.equal(await chartObject(page), undefined, 'Delete outside the dialog deletes the chart');
    assert.deepEqual(own.errors, []);
  });
});
