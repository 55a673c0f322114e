// The editor's colour picker in Chromium: a shape's fill field in the Properties tab is a swatch
// button that opens the page's picker (the native input never opens); choosing a swatch changes the
// fill with one undo entry and lands first in the recent colours, which the ribbon's colour menus
// show too; the theme columns follow the project colour and the user colours are the palette; the
// eyedropper samples through the host, ends with Escape, and says so when the system has none.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const RECENT_KEY = 'veskaSlidesLastColors';
const FILL = '#dynamicObjectProperties input[data-prop="style.fill"]';
const FILL_BUTTON = '#dynamicObjectProperties .color-picker-shell:has(input[data-prop="style.fill"]) .color-picker-proxy-button';
const FILL_DROPPER = '#dynamicObjectProperties .color-picker-shell:has(input[data-prop="style.fill"]) .color-picker-eyedropper';

const shape = (settings = {}) => deck([
  { type: 'shape', name: 'A', x: 100, y: 100, width: 160, height: 100, content: { shapeType: 'rectangle' }, style: { fill: '#dbeafe', borderWidth: 1 } },
], { settings });

const fillOf = (page) => page.evaluate(() => window.__interactionTest.objects()[0].style.fill);
const historyIndex = (page) => page.evaluate(() => window.__interactionTest.state.historyIndex);
// The colours of one section of the open picker, in order.
const section = (page, key) => page.evaluate((k) => [...document.querySelectorAll(
  `.veska-color-picker [data-color-section="${k}"] [data-color]`,
)].map((b) => b.dataset.color), key);

// The editor with the shape selected and its Properties tab showing the fill field as a proxy.
async function openShape(settings) {
  const editor = await openInteractionEditor(browser, shape(settings));
  const { page } = editor;
  await page.evaluate((key) => localStorage.removeItem(key), RECENT_KEY);
  await page.evaluate(() => window.__interactionTest.execute('show-properties'));
  await page.waitForSelector('#propertiesTab:not([hidden])');
  const a = await editor.box('A');
  await page.mouse.click(a.cx, a.cy);
  await page.waitForSelector(`${FILL}[data-veska-color-proxy="1"]`);
  return editor;
}

async function openFillPicker(page) {
  await page.locator(FILL_BUTTON).click();
  await page.waitForSelector('.veska-color-picker');
}

test('the fill field opens the page picker; a swatch sets the fill with one undo entry and becomes a recent colour', async (t) => {
  const editor = await openShape();
  t.after(() => editor.close());
  const { page } = editor;

  // The native input stays out of reach: clicking the swatch opens the page's picker instead.
  assert.equal(await page.evaluate((s) => document.querySelector(s).classList.contains('color-picker-native'), FILL), true);
  await openFillPicker(page);
  assert.equal(await page.evaluate(() => document.querySelectorAll('.veska-color-picker').length), 1);
  assert.deepEqual(await section(page, 'lastUsedColors'), [], 'no recent colours yet');

  const start = await historyIndex(page);
  await page.locator('.veska-color-picker [data-color-section="standardColors"] [data-color="#ff0000"]').click();
  await page.waitForSelector('.veska-color-picker', { state: 'detached' });
  assert.equal(await fillOf(page), '#ff0000');
  assert.equal(await historyIndex(page), start + 1, 'one undo entry for the swatch');
  assert.equal(await page.inputValue(FILL), '#ff0000');
  assert.deepEqual(await page.evaluate((key) => JSON.parse(localStorage.getItem(key)), RECENT_KEY), ['#ff0000']);

  // The recent colour is offered in the panel's picker and in the ribbon's colour menus alike.
  await openFillPicker(page);
  assert.deepEqual(await section(page, 'lastUsedColors'), ['#ff0000']);
  await page.keyboard.press('Escape');
  await page.waitForSelector('.veska-color-picker', { state: 'detached' });
  await page.locator('[data-color-menu-trigger="text-color"]').first().click();
  await page.waitForSelector('.veska-color-picker');
  assert.deepEqual(await section(page, 'lastUsedColors'), ['#ff0000']);
  await page.keyboard.press('Escape');
  await page.waitForSelector('.veska-color-picker', { state: 'detached' });

  await page.evaluate(() => window.__interactionTest.execute('undo'));
  assert.equal(await fillOf(page), '#dbeafe');

  // A second colour goes first; a repeated one moves up instead of being listed twice.
  await openFillPicker(page);
  await page.locator('.veska-color-picker [data-color-section="standardColors"] [data-color="#00b050"]').click();
  await openFillPicker(page);
  await page.locator('.veska-color-picker [data-color-section="lastUsedColors"] [data-color="#ff0000"]').click();
  assert.equal(await fillOf(page), '#ff0000');
  assert.deepEqual(await page.evaluate((key) => JSON.parse(localStorage.getItem(key)), RECENT_KEY), ['#ff0000', '#00b050']);
  assert.deepEqual(editor.errors, []);
});

test('a swatch follows a value the editor writes back: the slide background after an undo', async (t) => {
  const editor = await openShape();
  t.after(() => editor.close());
  const { page } = editor;
  const button = '#slideProperties .color-picker-shell:has(#slideBackgroundInput) .color-picker-proxy-button';
  const empty = await editor.client(600, 350);
  await page.mouse.click(empty.x, empty.y);
  await page.waitForSelector('#slideProperties:not([hidden])');
  await page.locator(button).click();
  await page.locator('.veska-color-picker [data-color-section="standardColors"] [data-color="#0070c0"]').click();
  await page.waitForFunction(() => window.__interactionTest.state.project.slides[0].background.color === '#0070c0');
  await page.waitForFunction((s) => document.querySelector(s)?.getAttribute('aria-label')?.endsWith('#0070c0'), button);
  await page.evaluate(() => window.__interactionTest.execute('undo'));
  await page.waitForFunction((s) => document.querySelector(s)?.getAttribute('aria-label')?.endsWith('#ffffff'), button);
  assert.equal(await page.inputValue('#slideBackgroundInput'), '#ffffff');
  assert.deepEqual(editor.errors, []);
});

test('theme columns follow the project colour; user colours are the palette', async (t) => {
  const cases = [
    { name: 'project colour', settings: { projectColor: '#2255cc', palette: [{ color: '#123456' }, { color: '#123456' }, { color: '#ABCDEF' }] }, accent: '#2255cc', user: ['#123456', '#abcdef'] },
    { name: 'default project colour', settings: { palette: [{ color: '#0f0f0f' }] }, accent: '#f5840b', user: ['#0f0f0f'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async (tt) => {
      const editor = await openShape(c.settings);
      tt.after(() => editor.close());
      const { page } = editor;
      await openFillPicker(page);
      const theme = await section(page, 'themeColors');
      assert.equal(theme.length, 60);
      assert.ok(theme.includes(c.accent), `the accent column holds ${c.accent}`);
      assert.deepEqual(await section(page, 'userDefinedColors'), c.user);
      await page.keyboard.press('Escape');
      await page.waitForSelector('.veska-color-picker', { state: 'detached' });

      // A changed project colour shows the next time a picker opens (here the ribbon's).
      await page.evaluate(() => { window.__interactionTest.state.project.settings.projectColor = '#117733'; });
      await page.locator('[data-color-menu-trigger="text-color"]').first().click();
      await page.waitForSelector('.veska-color-picker');
      const next = await section(page, 'themeColors');
      assert.ok(next.includes('#117733') && !next.includes(c.accent));
      assert.deepEqual(editor.errors, []);
    });
  }
});

test('the eyedropper samples through the host, ends on Escape, and reports a missing sampler', async (t) => {
  const editor = await openShape();
  t.after(() => editor.close());
  const { page } = editor;
  // A host sampler answering a one-pixel picture of #336699, and the points it was asked for.
  await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 1;
    canvas.height = 1;
    const context = canvas.getContext('2d');
    context.fillStyle = '#336699';
    context.fillRect(0, 0, 1, 1);
    const url = canvas.toDataURL('image/png');
    window.__samples = [];
    window.veskaDesktop.sampleColorAtPoint = async (x, y) => { window.__samples.push([x, y]); return url; };
  });
  const dropper = page.locator(FILL_DROPPER);
  const active = () => page.evaluate(() => document.body.classList.contains('color-eyedropper-active'));
  assert.equal(await dropper.locator('svg').count(), 1, 'the eyedropper shows its icon');
  // A colour field added later gets its swatch and eyedropper; the icons of the rest of the page
  // are not drawn again for it.
  const added = await page.evaluate(async () => {
    for (const svg of document.querySelectorAll('.veska-slides-ribbon svg')) svg.__kept = true;
    const input = Object.assign(document.createElement('input'), { type: 'color', value: '#123456' });
    document.getElementById('dynamicObjectProperties').append(input);
    await window.VeskaSlidesEditor.execute('toggle-rulers');
    const shell = input.closest('.color-picker-shell');
    const redrawn = [...document.querySelectorAll('.veska-slides-ribbon svg')].filter((svg) => svg.__kept !== true).length;
    return { shell: Boolean(shell), dropperIcon: Boolean(shell?.querySelector('.color-picker-eyedropper svg')), redrawn };
  });
  assert.deepEqual(added, { shell: true, dropperIcon: true, redrawn: 0 });

  // Escape ends the mode without sampling; so does a second activation.
  await dropper.click();
  assert.equal(await active(), true);
  assert.equal(await dropper.getAttribute('aria-pressed'), 'true');
  await page.keyboard.press('Escape');
  assert.equal(await active(), false);
  await dropper.click();
  await dropper.click();
  assert.equal(await active(), false);
  assert.deepEqual(await page.evaluate(() => window.__samples), []);

  // A press anywhere samples there, writes the colour and commits one undo entry.
  const start = await historyIndex(page);
  await dropper.click();
  await page.waitForFunction(() => document.body.classList.contains('color-eyedropper-active'));
  await page.mouse.click(700, 600);
  await page.waitForFunction(() => window.__interactionTest.objects()[0].style.fill === '#336699');
  assert.deepEqual(await page.evaluate(() => window.__samples), [[700, 600]]);
  assert.equal(await active(), false);
  assert.equal(await historyIndex(page), start + 1);

  // A failing sampler, then none at all: the notices, and the fill stays.
  await page.evaluate(() => { window.veskaDesktop.sampleColorAtPoint = async () => { throw new Error('no screen'); }; });
  await page.locator(FILL_DROPPER).click();
  await page.waitForFunction(() => document.body.classList.contains('color-eyedropper-active'));
  await page.mouse.click(700, 600);
  await page.waitForFunction(() => document.querySelector('#toastRegion .toast.error')?.textContent === 'Color could not be sampled.');
  await page.evaluate(() => {
    delete window.veskaDesktop.sampleColorAtPoint;
    window.EyeDropper = undefined;
    document.querySelector('#toastRegion').replaceChildren();
  });
  await page.locator(FILL_DROPPER).click();
  await page.waitForFunction(() => /eyedropper is not available/i.test(document.querySelector('#toastRegion .toast.error')?.textContent || ''));
  assert.equal(await fillOf(page), '#336699');
  assert.equal(await active(), false);
  assert.deepEqual(editor.errors, []);
});
