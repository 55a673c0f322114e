// The ribbon brings in line only the controls whose state changed: on the editor page, controls
// that depend on the selection still follow it through an edit, undo and redo, a slide change, and
// a field that had the focus while its value changed.
import test from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

// What the ribbon shows of the state (installed in the page as `__ribbonShown`).
function installReader(page) {
  return page.evaluate(() => {
    const q = (selector) => document.querySelector(`.veska-slides-ribbon ${selector}`);
    const home = '.slides-ribbon-panel[data-ribbon-panel="home"]';
    window.__ribbonShown = () => ({
      bold: q(`${home} [data-slides-command="text-bold"]`).getAttribute('aria-pressed'),
      undo: !q(`${home} [data-slides-command="history-undo"]`).disabled,
      fill: q('[data-ribbon-control="fill-color"]').value,
      lineWidth: q('[data-ribbon-control="line-width"]').value,
      group: !q('[data-slides-command="group"]').disabled,
      objectTab: !q('.slides-ribbon-tab[data-ribbon-tab="object"]').classList.contains('contextual-hidden'),
    });
  });
}

// Waits until the ribbon shows `expected` (the fields named in it), then checks it.
async function expectShown(page, expected, message) {
  const matches = (want) => Object.entries(want).every(([key, value]) => window.__ribbonShown()[key] === value);
  await page.waitForFunction(matches, expected, { timeout: 300000 }).catch(() => {});
  const now = await page.evaluate(() => window.__ribbonShown());
  assert.deepEqual(Object.fromEntries(Object.keys(expected).map((key) => [key, now[key]])), expected, message);
}

test('ribbon controls follow the selection and the document', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const editor = await openEditor(browser, { testHooks: true });
  t.after(() => editor.close());
  const { page } = editor;
  const blank = await page.evaluate(() => window.VeskaOrvaneDeepAuditTestApi.project());
  const shape = (id, fill, width) => ({ id, type: 'shape', name: id, x: 300, y: 160, width: 200, height: 120, z: 2, rotation: 0,
    content: { shapeType: 'rectangle' }, style: { fill, borderColor: '#667085', borderWidth: width } });
  const deck = {
    ...blank,
    slides: [
      { id: 'slide-one', name: 'One', objects: [
        { id: 'text-one', type: 'text', name: 'Text', x: 40, y: 30, width: 400, height: 80, z: 1, rotation: 0, content: { html: '<p>Words</p>' }, style: { fontSize: 28 } },
        shape('shape-one', '#cc6633', 2),
      ] },
      { id: 'slide-two', name: 'Two', objects: [shape('shape-two', '#3366cc', 5)] },
    ],
  };
  await editor.load(deck);
  await installReader(page);
  const select = (ids) => page.evaluate((list) => window.VeskaOrvaneDeepAuditTestApi.select(list, list[0]), ids);
  const run = (name, payload = {}) => page.evaluate(([n, p]) => window.VeskaSlidesEditor.execute(n, p), [name, payload]);

  await t.test('an edit, its undo and redo', async () => {
    await select(['shape-one']);
    await expectShown(page, { fill: '#cc6633', lineWidth: '2', objectTab: true, group: false, undo: false }, 'the selected shape');
    await run('object-fill', { value: '#22aa44' });
    await expectShown(page, { fill: '#22aa44', undo: true }, 'after the fill');
    await run('undo');
    await expectShown(page, { fill: '#cc6633', undo: false }, 'after undo');
    await select(['text-one']);
    await expectShown(page, { bold: 'false' }, 'the text frame');
    await run('text-bold');
    await expectShown(page, { bold: 'true', undo: true }, 'after Bold');
    await run('undo');
    await expectShown(page, { bold: 'false' }, 'after undo of Bold');
    await run('redo');
    await expectShown(page, { bold: 'true' }, 'after redo of Bold');
    await select(['text-one', 'shape-one']);
    await expectShown(page, { group: true }, 'two objects can be grouped');
  });

  await t.test('another slide and its object', async () => {
    await page.click('#slidesList .slide-card[data-slide-id="slide-two"]');
    await expectShown(page, { objectTab: false, group: false }, 'nothing selected on the new slide');
    await select(['shape-two']);
    await expectShown(page, { fill: '#3366cc', lineWidth: '5', objectTab: true }, 'the second slide\'s shape');
  });

  await t.test('a field that had the focus shows the value once it loses it', async () => {
    const field = page.locator('.veska-slides-ribbon [data-ribbon-control="line-width"]').first();
    await page.click('.slides-ribbon-tab[data-ribbon-tab="object"]');
    await field.focus();
    await run('object-line-width', { value: 7 });
    await page.waitForFunction(() => window.VeskaSlidesEditor.getState().lineWidth === 7);
    assert.equal(await field.inputValue(), '5', 'a focused field is not written under the user');
    // The focus goes elsewhere; the next state, whose width did not change again, still brings it in.
    await page.evaluate(() => document.activeElement.blur());
    await run('toggle-rulers');
    await expectShown(page, { lineWidth: '7' }, 'the field after it lost the focus');
    await run('toggle-rulers');
  });
  await t.test('typed characters', async () => {
    await editor.load(deck);
    await installReader(page);
    await select(['text-one']);
    await expectShown(page, { undo: false, bold: 'false' }, 'a fresh document');
    await run('text-frame-edit');
    await page.waitForFunction(() => document.activeElement?.isContentEditable === true);
    await page.keyboard.type('ab');
    await expectShown(page, { undo: true }, 'after typing');
    await page.keyboard.press('Escape');
    await run('undo');
    await expectShown(page, { undo: false }, 'after undo of the typing');
  });

  assert.deepEqual(editor.errors, []);
});
