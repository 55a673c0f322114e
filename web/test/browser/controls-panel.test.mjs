// The properties panel's text Size reaches text with inline formatting on the real editor page.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
let editor;

before(async () => {
  browser = await launchBrowser({ timeout: 600000 });
  editor = await openInteractionEditor(browser, deck([
    { type: 'text', name: 'Words', x: 80, y: 80, width: 400, height: 120, content: { html: '<p><span style="font-size: 20px; font-family: Georgia">Sized words</span></p>' }, style: { fontSize: 20 } },
  ]));
});

after(async () => {
  await editor?.close();
  await browser?.close();
});

test('panel Size replaces the inline size, and the text is drawn at it', async () => {
  const { page } = editor;
  await page.evaluate(() => window.__interactionTest.execute('show-properties'));
  await page.waitForSelector('#propertiesTab:not([hidden])');
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const box = await editor.box('Words');
  await page.mouse.click(box.x + 10, box.y + 10);
  const size = page.locator('#dynamicObjectProperties [data-prop="style.fontSize"]');
  await size.waitFor({ state: 'visible' });
  await size.fill('44');
  await size.dispatchEvent('change');
  const words = await editor.object('Words');
  assert.equal(words.style.fontSize, 44);
  assert.doesNotMatch(words.content.html, /font-size/);
  const drawn = await page.evaluate(() => {
    const span = [...document.querySelectorAll('#canvas .canvas-object *')].find((n) => n.textContent === 'Sized words' && !n.children.length);
    return span ? getComputedStyle(span).fontSize : '';
  });
  assert.equal(drawn, '44px');
  assert.deepEqual(editor.errors, []);
});
