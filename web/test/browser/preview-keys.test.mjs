// The in-page preview (web mode): the player takes the navigation keys, the editor's own shortcuts
// stay off while it shows, and Escape closes it and gives the keyboard back to the editor.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const run = (page, command, payload) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const slidesInEditor = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.length);

test('navigation keys reach the player; editor shortcuts stay off; Escape closes', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    for (let i = 0; i < 2; i += 1) assert.equal(await run(page, 'page-add'), true);
    assert.equal(await run(page, 'preview', { fromCurrent: false }), true);
    const shows = (text) => page.waitForFunction((want) => document.querySelector('#previewHost .runtime-counter')?.textContent === want, text);
    await shows('1 / 3');
    await page.keyboard.press('ArrowRight');
    await shows('2 / 3');
    await page.keyboard.press('End');
    await shows('3 / 3');
    await page.keyboard.press('Home');
    await shows('1 / 3');
    // Ctrl+D would duplicate a slide in the editor: not while the preview shows.
    await page.keyboard.press('Delete');
    await page.keyboard.press('Control+d');
    assert.equal(await slidesInEditor(page), 3);

    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('previewModal').hidden);
    assert.equal(await page.locator('#previewHost .veska-runtime').count(), 0, 'the player is gone');
    // The keyboard is back on the slide canvas, not on the page body.
    await page.waitForFunction(() => document.activeElement?.id === 'canvas');
    // The editor's shortcuts work again: Ctrl+Z takes back the last added slide.
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.length === 2);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});
