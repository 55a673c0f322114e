// The text toolbars, change of case and the gradient panel on the built editor page, with real
// pointer and keyboard input: the toolbar above the edited frame (pinned under the ruler near the
// top), Bold from the toolbar, change of case of a selection as one undo entry, and the gradient
// panel editing the stops of several shapes alike, Cancel restoring each.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageShot } from '../support/shots.mjs';
import { editorForFile, openEditor } from './editor-harness.mjs';

// One editor page for the whole file: each test opens a new blank document in it, as the editor
// starts with (the harness ends the edit or closes the panel the test before left open).
const open = editorForFile((browser) => openEditor(browser, { testHooks: true }));

const historyPosition = (page) => page.$eval('#historyCountLabel', (el) => Number(el.textContent.split('/')[0]));
const objects = (page) => page.evaluate(() => {
  const doc = window.VeskaSlidesEditor.getProjectSnapshot();
  return doc.slides[0].objects;
});
const textFrame = async (page) => (await objects(page)).find((object) => object.type === 'text');

// Draws a text frame from (x, y) of the canvas, types the text and stays in the edit.
async function drawTextFrame(page, x, y, text) {
  await page.evaluate(() => window.VeskaSlidesEditor.execute('insert', { type: 'text' }));
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + x, box.y + y);
  await page.mouse.down();
  await page.mouse.move(box.x + x + 420, box.y + y + 100, { steps: 4 });
  await page.mouse.up();
  await page.waitForFunction(() => document.activeElement?.classList.contains('inline-text-editing'));
  await page.keyboard.type(text);
  await page.waitForSelector('.inline-text-toolbar:not(.shape-text-toolbar)');
}

const rects = (page) => page.evaluate(() => {
  const toolbar = document.querySelector('.inline-text-toolbar').getBoundingClientRect();
  const frame = document.querySelector('.inline-text-edit-frame').getBoundingClientRect();
  const viewport = document.getElementById('canvasViewport').getBoundingClientRect();
  return { toolbar: toolbar.toJSON(), frame: frame.toJSON(), viewportTop: viewport.top };
});

test('text toolbars and change of case', async (t) => {
  await t.test('the toolbar sits above the frame and is pinned under the ruler near the top', async () => {
    const editor = await open();
    const { page } = editor;
    await drawTextFrame(page, 140, 220, 'Hello world');
    let r = await rects(page);
    assert.equal(Math.round(r.toolbar.top), Math.round(r.frame.top - r.toolbar.height - 12), ' 12 px above the frame');
    assert.ok(r.toolbar.left >= 8);
    await pageShot(page, 'textbars-toolbar-above');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.inline-text-toolbar').count(), 0, 'ending the edit removes the toolbar');

    await drawTextFrame(page, 140, 6, 'Top');
    r = await rects(page);
    assert.equal(Math.round(r.toolbar.top), Math.round(r.viewportTop + 24 + 6), 'just below the ruler');
    assert.ok(r.toolbar.top < r.frame.top + r.frame.height, 'never below the frame');
    await pageShot(page, 'textbars-toolbar-pinned');
    assert.deepEqual(editor.errors, []);
  });

  await t.test('Bold on the last word of a frame shows active for that word', async () => {
    const editor = await open();
    const { page } = editor;
    await drawTextFrame(page, 140, 220, 'Hello world');
    await page.keyboard.press('End');
    for (let i = 0; i < 5; i += 1) await page.keyboard.press('Shift+ArrowLeft');
    await page.click('.inline-text-toolbar [data-rich-command="bold"]');
    assert.match((await textFrame(page)).content.html, /Hello <b>world<\/b>/);
    await page.waitForFunction(() => document.querySelector('.inline-text-toolbar [data-rich-command="bold"]').classList.contains('active'));
  });

  await t.test('Bold from the toolbar is one undo entry and shows active; Remove formatting needs a range', async () => {
    const editor = await open();
    const { page } = editor;
    await drawTextFrame(page, 140, 220, 'Hello world');
    await page.waitForFunction(() => document.querySelector('.inline-text-toolbar [data-clear-text-formatting]')?.disabled === true);
    await page.keyboard.press('Control+a');
    await page.waitForFunction(() => document.querySelector('.inline-text-toolbar [data-clear-text-formatting]')?.disabled === false);
    const before = await historyPosition(page);
    await page.click('.inline-text-toolbar [data-rich-command="bold"]');
    assert.match((await textFrame(page)).content.html, /<b>Hello world<\/b>/);
    assert.equal(await historyPosition(page), before + 1);
    await page.waitForFunction(() => document.querySelector('.inline-text-toolbar [data-rich-command="bold"]').classList.contains('active'));
    assert.ok(await page.evaluate(() => document.activeElement?.classList.contains('inline-text-editing')), 'the text keeps the focus');

    // The size field: typing 300 applies 240 and shows it on leaving; the wheel steps by 1.
    const size = page.locator('.inline-text-toolbar [data-toolbar-field="fontSize"]');
    await size.fill('300');
    await size.press('Tab');
    assert.equal(await size.inputValue(), '240');
    assert.match((await textFrame(page)).content.html, /font-size:\s*240px/);
    await size.hover();
    await page.mouse.wheel(0, 100);
    await page.waitForFunction(() => document.querySelector('.inline-text-toolbar [data-toolbar-field="fontSize"]').value === '239');
    await pageShot(page, 'textbars-bold');
    assert.deepEqual(editor.errors, []);
  });

  await t.test('change of case from the ribbon rewrites only the selection, as one undo entry', async () => {
    const editor = await open();
    const { page } = editor;
    await drawTextFrame(page, 140, 220, 'jean-luc o\'neil (text) čšž');
    await page.keyboard.press('Home');
    for (let i = 0; i < 8; i += 1) await page.keyboard.press('Shift+ArrowRight');
    const before = await historyPosition(page);
    await page.click('.slides-ribbon-tab[data-ribbon-tab="home"]');
    await page.click('[data-hestral-menu="change-case"]');
    await page.click('[data-hestral-popup="change-case"] [data-slides-command="text-change-case"][data-i18n="uppercase"], [data-hestral-popup="change-case"] [data-slides-command="text-change-case"]:nth-child(2)');
    const frame = await textFrame(page);
    assert.equal(frame.content.text, 'JEAN-LUC o\'neil (text) čšž');
    assert.equal(frame.style.textTransform, 'none');
    assert.equal(await historyPosition(page), before + 1);

    // Capitalize from the command on the rest, with the Slovenian letters.
    await page.evaluate(() => window.VeskaSlidesEditor.execute('history-undo'));
    await page.waitForFunction(() => document.activeElement?.classList.contains('inline-text-editing'));
    await page.keyboard.press('Control+a');
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.execute('text-change-case', { value: 'capitalize' })), true);
    assert.equal((await textFrame(page)).content.text, 'Jean-Luc O\'Neil (Text) Čšž');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.execute('text-change-case', { value: 'uppercase' })), false,
      'nothing selected: nothing changes');
    assert.deepEqual(editor.errors, []);
  });

  await t.test('the toolbar is not drawn over a dialog shown over the editor (one of the page, or one added later)', async () => {
    const editor = await open();
    const { page } = editor;
    await drawTextFrame(page, 140, 220, 'Under a dialog');
    const seen = () => page.$eval('.inline-text-toolbar:not(.shape-text-toolbar)', (bar) => getComputedStyle(bar).visibility);
    const steps = [
      ['the page\'s dialog shown', () => { const d = document.getElementById('projectStatusDialog'); d.hidden = false; d.classList.remove('hidden'); }, 'hidden'],
      ['the page\'s dialog hidden', () => { const d = document.getElementById('projectStatusDialog'); d.hidden = true; d.classList.add('hidden'); }, 'visible'],
      ['a dialog added and opened', () => { window.__dialog = document.body.appendChild(document.createElement('dialog')); window.__dialog.show(); }, 'hidden'],
      ['that dialog closed', () => window.__dialog.close(), 'visible'],
    ];
    assert.equal(await seen(), 'visible');
    for (const [name, step, visibility] of steps) {
      await page.evaluate(step);
      assert.equal(await seen(), visibility, `the toolbar after ${name}`);
    }
    await page.evaluate(() => window.__dialog.remove());
    assert.deepEqual(editor.errors, []);
  });
});

test('the gradient panel edits the stops of every selected shape and Cancel restores each', async () => {
  const editor = await open();
  const { page } = editor;
  const box = await page.locator('#canvas').boundingBox();
  for (const [x, y] of [[60, 60], [300, 60], [540, 60]]) {
    await page.evaluate(() => window.VeskaSlidesEditor.execute('insert', { type: 'shape' }));
    await page.mouse.move(box.x + x, box.y + y);
    await page.mouse.down();
    await page.mouse.move(box.x + x + 160, box.y + y + 120, { steps: 3 });
    await page.mouse.up();
  }
  await page.keyboard.press('Escape');
  const shapes = async () => (await objects(page)).filter((object) => object.type === 'shape');
  const original = (await shapes()).map((shape) => shape.style);
  assert.equal(original.length, 3);
  await page.mouse.click(box.x + 100, box.y + 100);
  await page.keyboard.press('Control+a');
  const before = await historyPosition(page);

  assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.execute('object-gradient')), true);
  await page.waitForSelector('.ribbon-gradient-panel .veska-gradient-ramp');
  const ramp = await page.locator('.ribbon-gradient-panel .veska-gradient-ramp').boundingBox();
  await page.mouse.click(ramp.x + ramp.width * 0.3, ramp.y + ramp.height / 2);
  const handle = page.locator('.ribbon-gradient-panel [data-stop-index="1"]');
  const start = await handle.boundingBox();
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(ramp.x + ramp.width * 0.6, start.y + start.height / 2, { steps: 5 });
  await page.mouse.up();
  const edited = await shapes();
  for (const shape of edited) {
    assert.equal(shape.style.fillType, 'gradient');
    assert.equal(shape.style.gradientStops.length, 3);
    assert.deepEqual(shape.style.gradientStops, edited[0].style.gradientStops, 'all three alike');
  }
  assert.ok(Math.abs(edited[0].style.gradientStops[1].offset - 60) < 3, `the inner stop followed the pointer: ${edited[0].style.gradientStops[1].offset}`);
  assert.equal(await historyPosition(page), before, 'no undo step while the panel is open');
  await pageShot(page, 'textbars-gradient-panel');

  await page.click('.ribbon-gradient-panel [data-veska-dialog-action="cancel"]');
  assert.equal(await page.locator('.ribbon-gradient-panel').count(), 0);
  assert.deepEqual((await shapes()).map((shape) => shape.style), original, 'Cancel restores every shape');

  assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.execute('object-gradient')), true);
  await page.waitForSelector('.ribbon-gradient-panel .veska-gradient-ramp');
  await page.click('.ribbon-gradient-panel [data-gradient-action="reverse"]');
  await page.click('.ribbon-gradient-panel [data-veska-dialog-action="apply"]');
  assert.equal(await historyPosition(page), before + 1, 'Apply is one undo step');
  assert.ok((await shapes()).every((shape) => shape.style.fillType === 'gradient'));
  assert.deepEqual(editor.errors, []);
});
