// The dark theme on the built editor page: the theme toggle switches the page's colours without a
// reload, and every dialog of the page, each tab of the tabbed ones, and each pane of the side
// column show their texts at 4.5:1 or more against what they are drawn on.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';
import { CONTRAST_SCRIPT } from '../../../tests/e2e/support/contrast.mjs';

const contrast = (page, boxes) => page.evaluate(([script, selectors]) => {
  // eslint-disable-next-line no-new-func
  const measure = new Function(`${script}; return contrastOf(arguments[0], 4.5);`);
  return measure(selectors);
}, [CONTRAST_SCRIPT, boxes]);
const run = (page, command, payload = {}) => page.evaluate(([c, p]) => Promise.resolve(window.VeskaSlidesEditor.execute(c, p)).then(() => true), [command, payload]);
// A dialog's command answers when the dialog is closed: started, not awaited.
const start = (page, command) => page.evaluate((c) => { window.VeskaSlidesEditor.execute(c, {}); }, command);

// Dialogs: the command that opens each (and the button pressed in it to reach the next one), the
// box measured, and its tabs, each measured. Escape closes them.
const DIALOGS = [
  { command: 'file-new', box: '#newProjectDialog .modal-card' },
  { command: 'project-settings', press: '#newProjectAdvancedButton', box: '#projectSettingsDialog .modal-card', tabs: '#projectSettingsDialog [data-settings-tab]' },
  { command: 'project-status', box: '#projectStatusDialog .modal-card' },
  { command: 'text-styles-manage', box: '#textStylesDialog .modal-card', tabs: '#textStylesDialog .text-styles-kinds .settings-tab' },
  { command: 'file-export', box: '#exportDialog .modal-card' },
  { command: 'go-to', box: '#textInputDialog .modal-card' },
  { command: 'presentation-properties', box: '.presentation-properties-dialog' },
];

test('dark theme on the editor page', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const editor = await openEditor(browser);
  t.after(() => editor.close());
  const { page } = editor;

  await t.test('the theme toggle darkens the page and its panels without a reload', async () => {
    const before = await page.evaluate(() => [document.documentElement.dataset.theme, getComputedStyle(document.body).backgroundColor]);
    assert.deepEqual(before, ['light', 'rgb(238, 241, 244)']);
    await run(page, 'toggle-theme');
    const after = await page.evaluate(() => [
      document.documentElement.dataset.theme,
      getComputedStyle(document.body).backgroundColor,
      getComputedStyle(document.querySelector('.slides-panel')).backgroundColor,
      performance.getEntriesByType('navigation').length,
    ]);
    assert.deepEqual(after, ['dark', 'rgb(21, 25, 31)', 'rgb(32, 37, 44)', 1]);
  });

  await t.test('every dialog and every tab of it is legible', async () => {
    for (const dialog of DIALOGS) {
      await start(page, dialog.command);
      if (dialog.press) await page.locator(dialog.press).click();
      const box = page.locator(dialog.box).first();
      await box.waitFor({ state: 'visible' });
      const tabs = dialog.tabs ? await page.locator(dialog.tabs).count() : 1;
      for (let i = 0; i < tabs; i += 1) {
        if (dialog.tabs) await page.locator(dialog.tabs).nth(i).click();
        const result = await contrast(page, [dialog.box]);
        assert.ok(result.checked >= 2, `${dialog.command} ${i}: texts were measured (${JSON.stringify(result)})`);
        assert.deepEqual(result.low, [], `${dialog.command}, tab ${i}`);
      }
      while (await page.locator('.modal-backdrop:visible, .veska-ui-dialog-card:visible').count()) await page.keyboard.press('Escape');
      await box.waitFor({ state: 'hidden' });
    }
  });

  await t.test('the properties, layers and assets panes are legible', async () => {
    await run(page, 'insert', { type: 'chart', options: {} });
    await page.keyboard.press('Escape'); // the Format Chart panel the new chart opens
    await run(page, 'show-properties');
    await page.locator('.inspector').waitFor({ state: 'visible' });
    for (const pane of ['properties', 'layers', 'assets']) {
      await page.locator(`.inspector-tab[data-inspector-tab="${pane}"]`).click();
      const result = await contrast(page, ['.inspector']);
      assert.ok(result.checked >= 3, `${pane}: texts were measured`);
      assert.deepEqual(result.low, [], pane);
    }
    assert.deepEqual(editor.errors, []);
  });
});
