// The ribbon on the built editor page: tabs, commands, disabled controls and state.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

const SHOTS = process.env.VESKA_RIBBON_SHOTS || '';
const ribbonState = (page) => page.evaluate(() => window.VeskaSlidesEditor.getState());
const activeTab = (page) => page.$eval('.slides-ribbon-tab.active', (tab) => tab.dataset.ribbonTab);

async function drawTextFrame(page) {
  await page.evaluate(() => window.VeskaSlidesEditor.execute('insert', { type: 'text' }));
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + 120, box.y + 100);
  await page.mouse.down();
  await page.mouse.move(box.x + 360, box.y + 180, { steps: 4 });
  await page.mouse.up();
  // The new frame opens for typing; Escape leaves it selected as a whole (Bold then applies to the frame).
  await page.waitForFunction(() => window.VeskaSlidesEditor.getState().inlineTextEditing === true);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => {
    const state = window.VeskaSlidesEditor.getState();
    return state.selectionType === 'text' && !state.inlineTextEditing;
  });
}

test('ribbon on the editor page', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const editor = await openEditor(browser);
  t.after(() => editor.close());
  const { page } = editor;
  await page.waitForSelector('.veska-slides-ribbon .slides-ribbon-panel.active[data-ribbon-panel="home"]');

  await t.test('reaches every file, history, insert and tool command', async () => {
    const barCommands = [
      'file-new', 'file-open', 'file-save', 'file-save-as', 'file-export', 'file-print', 'history-undo', 'history-redo',
      'history-show', 'record-media', 'show-assets', 'qr-code', 'barcode', 'preview', 'record-presentation', 'play-recording',
      'delete-recording', 'project-settings', 'edit', 'insert-object',
    ];
    for (const command of barCommands) {
      assert.ok(await page.locator(`.veska-slides-ribbon [data-slides-command="${command}"]`).count() > 0, command);
    }
    for (const selector of ['[data-veska-hestral-settings-open]', '#aboutButton', '[data-veska-pembrix-evidence-open]']) {
      assert.equal(await page.locator(`.veska-slides-ribbon ${selector}`).count(), 1, selector);
    }
    assert.equal(await page.locator('.slides-ribbon-tab:not(.contextual-hidden)').count(), 8);
  });

  await t.test('tabs switch by click and by keyboard', async () => {
    await page.click('.slides-ribbon-tab[data-ribbon-tab="insert"]');
    assert.equal(await activeTab(page), 'insert');
    assert.ok(await page.locator('.slides-ribbon-panel[data-ribbon-panel="insert"]').isVisible());
    await page.focus('.slides-ribbon-tab[data-ribbon-tab="insert"]');
    await page.keyboard.press('ArrowRight');
    assert.equal(await activeTab(page), 'draw');
    await page.keyboard.press('Home');
    assert.equal(await activeTab(page), 'file');
  });

  await t.test('saved settings leave the tab and focus alone; a new language rebuilds on the same tab and control', async () => {
    await page.click('.slides-ribbon-tab[data-ribbon-tab="file"]');
    await page.focus('.veska-slides-ribbon [data-veska-hestral-settings-open]');
    const mark = () => page.evaluate(() => document.querySelector('.veska-slides-ribbon [data-veska-hestral-settings-open]').dataset.mark);
    await page.evaluate(() => { document.querySelector('.veska-slides-ribbon [data-veska-hestral-settings-open]').dataset.mark = 'kept'; });
    const announce = (locale) => page.evaluate((value) => window.dispatchEvent(new CustomEvent('veska:locale-changed', { detail: { locale: value } })), locale);
    const focusedSettings = () => page.evaluate(() => document.activeElement?.matches?.('[data-veska-hestral-settings-open]') === true);
    await announce('en');
    await announce('en');
    assert.equal(await mark(), 'kept', 'the same language leaves the ribbon as it is');
    assert.equal(await activeTab(page), 'file');
    await announce('sl');
    assert.equal(await mark(), undefined, 'another language rebuilds the ribbon');
    assert.equal(await activeTab(page), 'file');
    assert.ok(await focusedSettings(), 'focus is on the rebuilt Settings button');
    await announce('en');
    assert.equal(await activeTab(page), 'file');
  });

  await t.test('a menu or picker trigger shows no tooltip while it is open, and has it back once closed', async () => {
    for (const [tab, trigger, open, title] of [
      ['file', '.orvane-recent-trigger', '[data-hestral-popup="recent"]:not([hidden])', 'Recent files'],
      ['insert', '[data-slides-table-picker]', '.veska-table-size-picker', 'Table'],
    ]) {
      await page.click(`.slides-ribbon-tab[data-ribbon-tab="${tab}"]`);
      const button = page.locator(`.veska-slides-ribbon ${trigger}`);
      const look = () => button.evaluate((node) => ({ expanded: node.getAttribute('aria-expanded'), title: node.getAttribute('title') }));
      assert.equal((await look()).title, title);
      await button.click();
      await page.waitForSelector(open);
      // The web view shows the title under a pointer that has not moved as its tooltip, over the menu.
      assert.deepEqual(await look(), { expanded: 'true', title: null }, trigger);
      await page.keyboard.press('Escape');
      await page.waitForSelector(open, { state: 'hidden' });
      assert.deepEqual(await look(), { expanded: 'false', title }, trigger);
    }
  });

  await t.test('commands the editor does not register are disabled, registered ones are not', async () => {
    const state = await page.evaluate(() => [...document.querySelectorAll('.veska-slides-ribbon [data-slides-command]')]
      .map((el) => ({ command: el.dataset.slidesCommand, disabled: el.disabled, missing: el.classList.contains('ribbon-unavailable') })));
    const names = await ribbonState(page).then((s) => s.commands);
    for (const entry of state) {
      const registered = names.includes(entry.command === 'insert-object' ? 'insert' : entry.command) || entry.command === 'file-about';
      if (!registered) assert.ok(entry.disabled, `${entry.command} is not registered and must be disabled`);
    }
    assert.ok(state.some((entry) => entry.command === 'file-save' && !entry.disabled));
    // Presenter View, which no host of this page opens, says so instead of doing nothing.
    const presenter = await page.$eval('.veska-slides-ribbon [data-slides-command="presenter-view"]',
      (el) => ({ disabled: el.disabled, title: el.title, label: el.textContent.trim() }));
    assert.deepEqual(presenter, { disabled: true, title: 'Presenter View is not available in this version.', label: 'Presenter View' });
  });

  await t.test('a Shape menu item arms the shape tool and the ribbon shows it pressed', async () => {
    await page.click('.slides-ribbon-tab[data-ribbon-tab="insert"]');
    await page.click('[data-hestral-menu="shapes"]');
    const item = page.locator('[data-hestral-popup="shapes"] [data-shape-type="oval"]');
    await item.click();
    await page.waitForFunction(() => window.VeskaSlidesEditor.getState().activeTool === 'shape');
    assert.equal((await ribbonState(page)).activeShapeType, 'oval');
    assert.equal(await item.getAttribute('aria-pressed'), 'true');
    assert.ok(await page.locator('[data-hestral-popup="shapes"]').isHidden(), 'the menu closes after the command');
    await page.click('[data-slides-command="tool"]');
  });

  await t.test('Bold on a selected text frame, Undo state and the Object tab follow the selection', async () => {
    await drawTextFrame(page);
    assert.ok(await page.locator('.slides-ribbon-tab[data-ribbon-tab="object"]:not(.contextual-hidden)').isVisible());
    await page.click('.slides-ribbon-tab[data-ribbon-tab="home"]');
    const bold = page.locator('.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="text-bold"]');
    assert.equal(await bold.getAttribute('aria-pressed'), 'false');
    await bold.click();
    await page.waitForFunction(() => Number(window.VeskaSlidesEditor.getState().fontWeight) >= 600);
    assert.equal(await bold.getAttribute('aria-pressed'), 'true');
    const undo = page.locator('.slides-ribbon-panel[data-ribbon-panel="home"] [data-slides-command="history-undo"]');
    assert.equal(await undo.isDisabled(), false);
    await undo.click();
    await page.waitForFunction(() => Number(window.VeskaSlidesEditor.getState().fontWeight) < 600);
    assert.equal(await bold.getAttribute('aria-pressed'), 'false');
  });

  await t.test('looks whole in light and dark at 100 % and 150 %', async () => {
    for (const theme of ['light', 'dark']) {
      for (const scale of ['100', '150']) {
        await page.evaluate(([th, sc]) => {
          document.documentElement.setAttribute('data-theme', th);
          document.documentElement.setAttribute('data-interface-scale', sc);
          document.documentElement.style.setProperty('--veska-interface-scale', String(Number(sc) / 100));
        }, [theme, scale]);
        const box = await page.locator('.veska-slides-ribbon').boundingBox();
        assert.ok(box.height > 100 && box.width > 600, `${theme} ${scale}: ribbon ${box.width}x${box.height}`);
        if (SHOTS) await page.screenshot({ path: `${SHOTS}/ribbon-${theme}-${scale}.png`, clip: { x: 0, y: 0, width: 1400, height: 240 } });
      }
    }
    assert.deepEqual(editor.errors, []);
  });
});
