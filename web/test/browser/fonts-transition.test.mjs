// Replace Fonts from the ribbon: the chosen family swapped in a text frame's style and rich text as
// one undo step; the transition preview plays the slide's transition on the canvas frame once and
// shows nothing under reduced motion or without a transition.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const run = (page, command, payload) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);

test('Replace Fonts swaps a family throughout as one undo step', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    await run(page, 'insert', { type: 'text' });
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.move(box.x + 120, box.y + 100);
    await page.mouse.down();
    await page.mouse.move(box.x + 360, box.y + 180, { steps: 4 });
    await page.mouse.up();
    await page.keyboard.type('Hello');
    await page.keyboard.press('Escape');
    await run(page, 'text-font-family', { value: 'Lora' });
    const frame = () => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.type === 'text'));
    assert.equal((await frame()).style.fontFamily, 'Lora');

    await page.click('.veska-slides-ribbon [data-ribbon-tab="home"]');
    await page.evaluate(() => document.querySelector('.veska-slides-ribbon [data-slides-command="font-replace"]').click());
    const dialog = page.locator('.font-replace-dialog');
    await dialog.waitFor();
    await dialog.locator('[data-font-replace-from]').selectOption('Lora');
    await dialog.locator('[data-font-replace-to]').selectOption('Roboto');
    await pageShot(page, 'font-replace-dialog');
    await dialog.locator('[data-veska-dialog-action="apply"]').click();
    await dialog.waitFor({ state: 'detached' });
    const after = await frame();
    assert.equal(after.style.fontFamily, 'Roboto');
    assert.doesNotMatch(after.content.html || '', /Lora/);
    assert.match(await page.locator('#toastRegion').textContent(), /Lora → Roboto/);
    await run(page, 'history-undo');
    assert.equal((await frame()).style.fontFamily, 'Lora', 'one undo step');
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

test('the transition preview plays once on the canvas frame, and not without a transition or with reduced motion', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    const frameClasses = () => page.$eval('#canvasFrame', (node) => [...node.classList].filter((name) => name.startsWith('runtime-slide-')));
    await run(page, 'slide-transition', { value: 'none' });
    assert.equal(await run(page, 'slide-transition-preview'), false, 'no transition: nothing plays');
    await run(page, 'slide-transition', { value: 'zoom' });
    await run(page, 'slide-transition-duration', { value: 0.3 });
    // What the frame shows right when the preview starts (the animation is over in 0.3 s).
    const started = await page.evaluate(async () => {
      const answer = await window.VeskaSlidesEditor.execute('slide-transition-preview');
      const node = document.getElementById('canvasFrame');
      return { answer, classes: [...node.classList].filter((name) => name.startsWith('runtime-slide-')), duration: node.style.animationDuration };
    });
    assert.deepEqual(started, { answer: true, classes: ['runtime-slide-zoom'], duration: '0.3s' });
    await page.waitForFunction(() => ![...document.getElementById('canvasFrame').classList].some((name) => name.startsWith('runtime-slide-')));
    assert.equal(await page.$eval('#canvasFrame', (node) => node.style.animationDuration), '');

    await page.emulateMedia({ reducedMotion: 'reduce' });
    assert.equal(await run(page, 'slide-transition-preview'), false);
    assert.deepEqual(await frameClasses(), []);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});
