// The interface scaling chosen in Settings on the editor page: the ribbon and the status bar grow or
// shrink and leave the canvas less or more room. A page shown fitted is fitted to that room (it
// was cut off, with scroll bars, until the next start); a zoom the student chose stays.
// Needs the built tree: node web/build.mjs
import test from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

// The zoom as the status bar shows it (percent), and whether the whole page is inside the canvas's
// room.
const view = (page) => page.evaluate(() => {
  const room = document.getElementById('canvasViewport');
  const frame = document.getElementById('canvas').getBoundingClientRect();
  const box = room.getBoundingClientRect();
  return {
    zoom: Number.parseInt(document.getElementById('zoomLabel').textContent, 10),
    whole: frame.left >= box.left && frame.top >= box.top
      && frame.right <= box.left + room.clientWidth && frame.bottom <= box.top + room.clientHeight,
  };
});

// Chooses `scale` (percent) in the Settings dialog, opened by the File tab's button (which the
// ribbon may have moved into its More menu at a large scaling), and saves.
async function chooseScale(page, scale) {
  await page.$eval('.veska-slides-ribbon [data-veska-hestral-settings-open]', (button) => button.click());
  await page.selectOption('[data-setting="ui.scale"]', String(scale));
  await page.click('[data-settings-save]');
  await page.waitForFunction((s) => document.documentElement.dataset.interfaceScale === String(s), scale);
  // The settings are applied in a task after the event (the language is loaded first).
  await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
}

test('a fitted page is fitted again when the interface scaling changes; a chosen zoom stays', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const editor = await openEditor(browser, { viewport: { width: 1800, height: 900 } });
  t.after(() => editor.close());
  const { page } = editor;

  const fitted = await view(page);
  assert.ok(fitted.whole, 'the page starts fitted');
  await chooseScale(page, 150);
  await page.waitForFunction((z) => Number.parseInt(document.getElementById('zoomLabel').textContent, 10) < z, fitted.zoom);
  const larger = await view(page);
  assert.ok(larger.whole, `at 150 % the whole page is in view (zoom ${larger.zoom})`);

  await chooseScale(page, 100);
  await page.waitForFunction((z) => Number.parseInt(document.getElementById('zoomLabel').textContent, 10) === z, fitted.zoom);

  await page.click('#zoomInButton');
  const chosen = (await view(page)).zoom;
  await chooseScale(page, 125);
  assert.equal((await view(page)).zoom, chosen, 'a chosen zoom stays');
  assert.deepEqual(editor.errors, []);
});
