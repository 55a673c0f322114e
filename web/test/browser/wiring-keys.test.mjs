// The editor's keyboard and page wiring in Chromium with real key presses: undo and redo of an
// insert, duplicate, group and ungroup, Delete, save through the fake shell, the same keys inside a
// text field acting on the text, Ctrl+wheel zoom, and a picture file dropped on the canvas.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { openEditor, shellCalls } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const run = (page, command, payload = {}) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const objects = (page) => page.evaluate(() => {
  const doc = window.VeskaSlidesEditor.getProjectSnapshot();
  return doc.slides[0].objects.map((object) => ({ id: object.id, type: object.type, x: object.x, y: object.y, groupId: object.groupId || '' }));
});

// A click on an empty spot of the page puts the focus on the canvas and out of every field.
async function focusCanvas(page) {
  await page.evaluate(() => document.activeElement?.blur?.());
}

// Draws a shape with the shape tool by dragging on the page (one history entry), leaving it selected.
async function insertShape(page, from = [120, 100], to = [260, 200]) {
  const before = (await objects(page)).length;
  await page.evaluate(() => window.VeskaSlidesEditor.insertObject('shape'));
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + from[0], box.y + from[1]);
  await page.mouse.down();
  await page.mouse.move(box.x + to[0], box.y + to[1], { steps: 5 });
  await page.mouse.up();
  await page.waitForFunction((n) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === n + 1, before);
}

const SPKI = '-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEAdGVzdC1rZXktZm9yLXRoZS1mYWtlLXNoZWxsLTAwMDA=\n-----END PUBLIC KEY-----\n';
const OWNER_SHELL = {
  evidence_identity: { result: { signerId: createHash('sha256').update(SPKI).digest('hex').slice(0, 24), publicSpki: SPKI } },
  evidence_sign: { result: 'c2lnbmF0dXJlLWZyb20tdGhlLWZha2Utc2hlbGw=' },
  evidence_verify: { result: true },
  pick_save: { result: { format: 'vorxe', path: '/home/ana/Talks/keys.vorxe', token: 'token-save' } },
  write_project: { result: null },
};

describe('keyboard shortcuts on the canvas', () => {
  test('Ctrl+Z and Ctrl+Y undo and redo an insert; Ctrl+Shift+Z redoes too', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    try {
      const before = (await objects(page)).length;
      await insertShape(page);
      await focusCanvas(page);
      assert.equal((await objects(page)).length, before + 1);
      await page.keyboard.press('Control+z');
      await page.waitForFunction((n) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === n, before);
      await page.keyboard.press('Control+y');
      await page.waitForFunction((n) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === n, before + 1);
      await page.keyboard.press('Control+z');
      await page.keyboard.press('Control+Shift+z');
      await page.waitForFunction((n) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === n, before + 1);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('Ctrl+D duplicates, Ctrl+A then Ctrl+G groups, Ctrl+Shift+G ungroups, Delete removes: one undo step each', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    try {
      await insertShape(page);
      await focusCanvas(page);
      const [first] = await objects(page);
      await page.keyboard.press('Control+d');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 2);
      const [, copy] = await objects(page);
      assert.notEqual(copy.id, first.id);
      assert.deepEqual([copy.x - first.x, copy.y - first.y].map((d) => Math.round(d * 1e6) / 1e6), [18, 18], 'the copy sits one step down and right');
      await pageShot(page, 'wiring-duplicate');

      await page.keyboard.press('Control+a');
      await page.keyboard.press('Control+g');
      await page.waitForFunction(() => {
        const list = window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects;
        return list.length === 2 && list[0].groupId && list[0].groupId === list[1].groupId;
      });
      await page.keyboard.press('Control+z');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.every((o) => !o.groupId));
      await page.keyboard.press('Control+y');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.every((o) => o.groupId));
      await page.keyboard.press('Control+a');
      await page.keyboard.press('Control+Shift+g');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.every((o) => !o.groupId));

      await page.keyboard.press('Control+a');
      await page.keyboard.press('Delete');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 0);
      await page.keyboard.press('Control+z');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 2);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('inside a text field the keys act on the text, not on the document', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    try {
      await insertShape(page);
      await focusCanvas(page);
      await page.keyboard.press('Control+d');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 2);
      await page.click('#pagesSearchInput');
      await page.keyboard.type('abc');
      await page.keyboard.press('Control+z');
      await page.keyboard.press('Control+d');
      await page.keyboard.press('Control+g');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Control+a');
      const field = await page.evaluate(() => {
        const input = document.getElementById('pagesSearchInput');
        return { value: input.value, start: input.selectionStart, end: input.selectionEnd, focused: document.activeElement === input };
      });
      assert.equal(field.focused, true);
      assert.ok(field.value.length < 3, `undo and Backspace edited the field's own text (${JSON.stringify(field.value)})`);
      assert.deepEqual([field.start, field.end], [0, field.value.length], 'Ctrl+A selects the field text');
      const list = await objects(page);
      assert.equal(list.length, 2, 'no undo, duplicate or delete of objects');
      assert.ok(list.every((object) => !object.groupId), 'nothing grouped');
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('Ctrl+S saves through the shell; with the new-project dialog open it does nothing', async () => {
    const editor = await openEditor(browser, { shell: OWNER_SHELL });
    const { page } = editor;
    try {
      await run(page, 'file-new');
      await page.waitForSelector('#newProjectDialog:not([hidden])');
      await page.keyboard.press('Control+s');
      assert.equal((await shellCalls(page, 'pick_save')).length, 0, 'the dialog keeps the keys');
      await page.click('#createNewProjectButton');
      await page.waitForSelector('#newProjectDialog[hidden]', { state: 'attached' });
      await insertShape(page);
      await page.click('#pagesSearchInput');
      await page.keyboard.press('Control+s');
      await page.waitForSelector('input[name=firstName]');
      await page.fill('input[name=firstName]', 'Ana');
      await page.fill('input[name=lastName]', 'Novak');
      await page.check('.veska-owner-confirm input');
      await page.click('.veska-owner-primary');
      await page.waitForFunction(() => window.__fakeShell.calls.some((call) => call.name === 'write_project'));
      assert.equal((await shellCalls(page, 'pick_save')).length, 1);
      const [write] = await shellCalls(page, 'write_project');
      assert.equal(write.token, 'token-save');
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('arrow keys nudge by 1 and by 10 with Shift; Escape clears the selection and disarms a drawing tool', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    try {
      await insertShape(page);
      await focusCanvas(page);
      const [start] = await objects(page);
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('Shift+ArrowDown');
      const [moved] = await objects(page);
      assert.deepEqual([moved.x - start.x, moved.y - start.y], [1, 10]);
      await page.keyboard.press('Escape');
      assert.equal(await page.evaluate(() => document.querySelectorAll('#canvas .canvas-object.selected').length), 0);
      await page.evaluate(() => window.VeskaSlidesEditor.insertObject('shape'));
      assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().activeTool), 'shape');
      await page.keyboard.press('Escape');
      assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().activeTool), 'select', 'Escape disarms the drawing tool');
    } finally {
      await editor.close();
    }
  });
});

describe('small commands', () => {
  test('effects, radius and the text-frame lock: one undo step each; no change answers false', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    try {
      await insertShape(page);
      const style = () => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects[0].style);
      assert.equal(await run(page, 'object-shadow-preset', { value: 'medium' }), true);
      assert.equal((await style()).effectShadow, 'medium');
      assert.equal(await run(page, 'object-shadow-distance', { value: 30 }), true);
      assert.deepEqual([(await style()).effectShadow, (await style()).shadowDistance], ['custom', 30]);
      assert.equal(await run(page, 'object-effect-preset', { family: 'glow', value: 'nope' }), true);
      assert.equal((await style()).effectGlow, 'none');
      assert.equal(await run(page, 'object-corner-radius', { value: 5000 }), true);
      const rounded = await style();
      assert.deepEqual([rounded.radius, rounded.radiusTL, rounded.radiusBR, rounded.radiusLinked], [1000, 1000, 1000, true]);
      await focusCanvas(page);
      await page.keyboard.press('Control+z');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects[0].style.radius !== 1000);
      assert.equal((await style()).effectGlow, 'none', 'undo took back the radius only');
      assert.equal(await run(page, 'text-frame-lock'), false, 'a shape is not a text frame');
      assert.notEqual((await objects(page))[0].locked, true);
      // A shell without a full-screen query (the desktop one has none): the page itself goes full
      // screen, and the second press leaves it.
      assert.equal(await run(page, 'full-screen'), true, 'the page goes full screen itself');
      await page.waitForFunction(() => Boolean(document.fullscreenElement));
      assert.equal(await run(page, 'full-screen'), true);
      await page.waitForFunction(() => !document.fullscreenElement);
      assert.equal(await run(page, 'presenter-view'), undefined, 'no host opens a presenter view: the command is not registered');
      await page.keyboard.press('Escape');
      assert.equal(await run(page, 'object-shadow-preset', { value: 'soft' }), false, 'nothing selected');
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});

describe('page listeners', () => {
  test('Ctrl+wheel over the page zooms by 12 % per notch; with a dialog open it is only suppressed', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    try {
      const label = () => page.evaluate(() => document.getElementById('zoomRange').value);
      await page.click('#actualSizeButton');
      assert.equal(await label(), '100');
      const box = await page.locator('#canvasFrame').boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.keyboard.down('Control');
      await page.mouse.wheel(0, -100);
      await page.keyboard.up('Control');
      await page.waitForFunction(() => document.getElementById('zoomRange').value === '112');
      await run(page, 'file-new');
      await page.waitForSelector('#newProjectDialog:not([hidden])');
      await page.keyboard.down('Control');
      await page.mouse.wheel(0, -100);
      await page.keyboard.up('Control');
      assert.equal(await label(), '112');
      assert.equal(await page.evaluate(() => window.visualViewport.scale), 1);
    } finally {
      await editor.close();
    }
  });

  test('a picture file dropped on the canvas is inserted at the drop point', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    try {
      await page.click('#actualSizeButton');
      const box = await page.locator('#canvas').boundingBox();
      const point = { x: box.x + 300, y: box.y + 200 };
      await page.evaluate(async ({ x, y }) => {
        const canvas = document.createElement('canvas');
        canvas.width = 40;
        canvas.height = 20;
        const context = canvas.getContext('2d');
        context.fillStyle = '#d33';
        context.fillRect(0, 0, 40, 20);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        const transfer = new DataTransfer();
        transfer.items.add(new File([blob], 'red.png', { type: 'image/png' }));
        transfer.items.add(new File(['not media'], 'notes.txt', { type: 'text/plain' }));
        const target = document.getElementById('canvas');
        const over = new DragEvent('dragover', { bubbles: true, cancelable: true, clientX: x, clientY: y, dataTransfer: transfer });
        target.dispatchEvent(over);
        if (!over.defaultPrevented) throw new Error('the canvas did not accept the file drag');
        target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, clientX: x, clientY: y, dataTransfer: transfer }));
      }, point);
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.some((o) => o.type === 'image'));
      const doc = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());
      const images = doc.slides[0].objects.filter((object) => object.type === 'image');
      assert.equal(images.length, 1, 'only the picture, not the text file');
      const [image] = images;
      assert.match(image.content.src, /^data:image\/png;base64,/);
      assert.equal(image.content.fileName, 'red.png');
      assert.ok(Math.abs(image.x + image.width / 2 - 300) < 1 && Math.abs(image.y + image.height / 2 - 200) < 1, 'centred on the drop point');
      await pageShot(page, 'wiring-dropped-image');
      await page.keyboard.press('Control+z');
      await page.waitForFunction(() => !window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.some((o) => o.type === 'image'));
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('slides panel: buttons, Delete and Ctrl+D on a card, reordering by dragging', async () => {
    const editor = await openEditor(browser, { shell: {} });
    const { page } = editor;
    try {
      const count = () => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.length);
      await page.click('#addSlideButton');
      assert.equal(await count(), 2);
      await page.focus('#slidesList .slide-card.active');
      await page.keyboard.press('Control+d');
      assert.equal(await count(), 3);
      await page.focus('#slidesList .slide-card.active');
      await page.keyboard.press('Delete');
      assert.equal(await count(), 2);
      const order = () => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.map((slide) => slide.id));
      const [firstId, secondId] = await order();
      await page.click(`#slidesList [data-slide-id="${firstId}"]`);
      const target = await page.locator(`#slidesList [data-slide-id="${secondId}"]`).boundingBox();
      await page.dragAndDrop(`#slidesList [data-slide-id="${firstId}"]`, `#slidesList [data-slide-id="${secondId}"]`,
        { targetPosition: { x: target.width / 2, y: target.height - 4 } });
      await page.waitForFunction((id) => window.VeskaSlidesEditor.getProjectSnapshot().slides.at(-1).id === id, firstId);
      assert.deepEqual(await order(), [secondId, firstId], 'dropped in the lower half: after the card');
      await page.click('#deleteSlideButton');
      assert.equal(await count(), 1);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});
