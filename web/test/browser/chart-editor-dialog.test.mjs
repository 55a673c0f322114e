// The chart editors in the built editor page with real input: a double press on a chart opens the
// Format Chart panel; its "Edit data" opens the Edit chart dialog on the data sheet; editing the
// series and applying redraws the chart on the canvas in one undo step; panel changes write at once.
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
  await page.mouse.click(x, y);
  await page.mouse.click(x, y);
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
});
