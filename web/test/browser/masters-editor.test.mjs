// Masters, slide layouts and speaker notes in the built editor page (Chromium, web mode):
// an object added while editing the master shows on every slide, on the canvas and in the player;
// a layout applied from the command set draws its placeholders, and a click fills one; speaker
// notes typed into the notes panel are stored on the slide with one undo entry.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { editorForFile, openEditor } from './editor-harness.mjs';
import { pageShot } from '../support/shots.mjs';

// One editor page for the whole file: each test opens a new blank document in it, as the editor
// starts with (the harness closes what the test before left open).
const open = editorForFile((browser) => openEditor(browser, { testHooks: true }));

// Closes the Layers pane if it is open (it stays open from one document to the next).
const closeLayers = (page) => page.evaluate(() => {
  if (document.body.classList.contains('slides-layers-open')) window.VeskaSlidesEditor.execute('layers-panel');
});

const snapshot = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());
const run = (page, command, payload = {}) => page.evaluate(([c, p]) => window.VeskaSlidesEditor.execute(c, p), [command, payload]);
// Draws a shape with the shape tool by dragging on the canvas.
async function drawShape(page, from = [120, 90], to = [360, 260]) {
  await page.evaluate(() => window.VeskaSlidesEditor.insertObject('shape'));
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + from[0], box.y + from[1]);
  await page.mouse.down();
  await page.mouse.move(box.x + to[0], box.y + to[1], { steps: 5 });
  await page.mouse.up();
}

const canUndo = (page) => page.evaluate(() => window.VeskaSlidesEditor.getState().canUndo);

describe('Masters', () => {
  test('an object added on the master shows on every slide, on the canvas and in the player', async (t) => {
    const editor = await open();
    const { page, errors } = editor;
    t.after(() => closeLayers(page));

    assert.equal(await run(page, 'page-add'), true);
    assert.equal(await run(page, 'slide-master-edit'), true);
    assert.equal(await page.getAttribute('#editingScopeLabel', 'data-scope'), 'master');
    await drawShape(page);
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().master.objects.length === 1);
    const doc = await snapshot(page);
    const masterObject = doc.master.objects[0];
    assert.equal(doc.slides.every((slide) => slide.objects.length === 0), true, 'the slides keep no copy');

    // The Layers pane lists the master's object in the master scope.
    assert.equal(await run(page, 'layers-panel'), true);
    await page.waitForSelector(`#layersList .layer-row[data-object-id="${masterObject.id}"]`);
    assert.equal(await page.getAttribute('#scopeSwitch [data-scope="master"]', 'aria-pressed'), 'true');
    await pageShot(page, 'masters-edit-master');

    assert.equal(await run(page, 'slide-edit-slide'), true);
    for (const index of [0, 1]) {
      await page.click(`#slidesList .slide-card >> nth=${index}`);
      const drawn = await page.locator(`#canvas .canvas-object[data-scope="master"][data-object-id="${masterObject.id}"]`).count();
      assert.equal(drawn, 1, `slide ${index + 1} draws the master object`);
      const thumb = await page.locator(`#slidesList .slide-card >> nth=${index}`).locator('.slide-thumb-scene > *').count();
      assert.ok(thumb >= 1, `thumbnail ${index + 1} shows it`);
    }

    // The player (in-page preview in web mode) draws it from the first slide and from the second.
    const inPlayer = `#previewHost .veska-runtime-object[data-object-id="${masterObject.id}"]`;
    for (const fromCurrent of [false, true]) {
      assert.equal(await run(page, 'preview', { fromCurrent }), true);
      await page.waitForSelector(inPlayer);
      if (!fromCurrent) await page.keyboard.press('Escape');
    }
    await pageShot(page, 'masters-player');
    await page.keyboard.press('Escape');
    assert.deepEqual(errors, []);
  });

  test('master pages: create, override a master object on a slide, release, delete', async (t) => {
    const editor = await open();
    const { page, errors } = editor;
    // Every question the page asks is answered yes.
    await page.evaluate(() => { window.__realConfirm = window.confirm; window.confirm = () => true; });
    t.after(() => page.evaluate(() => { window.confirm = window.__realConfirm; }));

    // A slide without layout placeholders over the master's objects.
    assert.equal(await run(page, 'slide-layout-select', { value: '' }), true);

    // New master: the name dialog proposes the next free letter name; Enter accepts it.
    const created = run(page, 'slide-master-new');
    await page.waitForSelector('#textInputDialog:not([hidden]) input');
    const proposed = await page.inputValue('#textInputDialog:not([hidden]) input');
    assert.match(proposed, /^[A-Z]-Master$/);
    await page.keyboard.press('Enter');
    assert.equal(await created, true);
    let doc = await snapshot(page);
    assert.equal(doc.masterPages.length, 1);
    assert.equal(doc.masterPages[0].name, proposed);
    assert.equal(await page.getAttribute('#editingScopeLabel', 'data-scope'), 'master');

    // Assign it to the slide, put a shape on it, back to the slide.
    const masterId = doc.masterPages[0].id;
    assert.equal(await run(page, 'slide-master-select', { value: masterId }), true);
    await run(page, 'slide-master-edit');
    await drawShape(page);
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().masterPages[0].objects.length === 1);
    doc = await snapshot(page);
    const source = doc.masterPages[0].objects[0];
    await run(page, 'slide-edit-slide');

    // Right-click on the master object opens the master object menu; its item overrides.
    const box = await page.locator(`#canvas .canvas-object[data-object-id="${source.id}"]`).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, { button: 'right' });
    await page.waitForSelector('#masterOverrideContextMenu:not([hidden]) [data-master-override-action="override"]');
    await pageShot(page, 'masters-override-menu');
    await page.click('[data-master-override-action="override"]');
    await page.waitForFunction((id) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects
      .some((o) => o.masterOverrideOf === id), source.id);
    doc = await snapshot(page);
    const copies = doc.slides[0].objects.filter((o) => o.masterOverrideOf === source.id);
    assert.equal(copies.length, 1);
    assert.equal(copies[0].masterOverrideMasterPageId, masterId);
    assert.equal(await page.locator(`#canvas .canvas-object[data-scope="master"][data-object-id="${source.id}"]`).count(), 0,
      'the master object is hidden on this slide');
    assert.ok((await editor.toasts()).includes('Master object overridden on this slide.'));

    // The copy is selected: releasing it removes it and the master object shows again.
    assert.equal(await run(page, 'master-override-release'), true);
    doc = await snapshot(page);
    assert.equal(doc.slides[0].objects.length, 0);
    await page.waitForSelector(`#canvas .canvas-object[data-scope="master"][data-object-id="${source.id}"]`);
    assert.equal(await page.locator(`#canvas .canvas-object[data-scope="master"][data-object-id="${source.id}"]`).count(), 1);

    // Ctrl+Shift+click makes the copy and selects it.
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length > 0);
    doc = await snapshot(page);
    assert.equal(doc.slides[0].objects.length, 1, 'one override copy');
    assert.equal(doc.slides[0].objects[0].masterOverrideOf, source.id);
    assert.equal((await page.evaluate(() => window.VeskaSlidesEditor.getState().selectionCount)), 1);

    // Deleting the master drops its overrides and returns the slide to the default master.
    await run(page, 'slide-master-edit');
    assert.equal(await run(page, 'slide-master-delete'), true);
    doc = await snapshot(page);
    assert.equal(doc.masterPages.length, 0);
    assert.equal(doc.slides[0].masterPageId, doc.master.id);
    assert.equal(doc.slides[0].objects.length, 0);
    assert.equal(await page.getAttribute('#editingScopeLabel', 'data-scope'), 'slide');
    assert.deepEqual(errors, []);
  });
});

describe('Layers pane', () => {
  test('rows list the scope highest first; rename, hide and reorder by dragging, each one undo entry', async (t) => {
    const editor = await open();
    const { page, errors } = editor;
    t.after(() => closeLayers(page));
    await run(page, 'slide-layout-select', { value: '' });
    for (const type of ['table', 'chart', 'table']) {
      await run(page, 'insert', { type });
      await page.keyboard.press('Escape');
    }
    await page.evaluate(() => document.querySelector('.veska-ui-dialog-close, #closeChartEditorButton')?.click());
    assert.equal(await run(page, 'layers-panel'), true);
    const rowIds = () => page.locator('#layersList .layer-row').evaluateAll((rows) => rows.map((r) => r.dataset.objectId));
    const ids = (await snapshot(page)).slides[0].objects.map((o) => o.id);
    assert.deepEqual(await rowIds(), [...ids].reverse(), 'highest z first');

    // Rename by double click; Enter stores it. (The chart's row: a selected table's floating toolbar
    // may come up over the pane between the two presses.)
    const middle = page.locator(`#layersList .layer-row[data-object-id="${ids[1]}"] [data-layer-name]`);
    await middle.dblclick();
    await page.keyboard.type('Scores');
    await page.keyboard.press('Enter');
    assert.equal((await snapshot(page)).slides[0].objects[1].name, 'Scores');

    // The eye button hides the object.
    await page.click(`#layersList .layer-row[data-object-id="${ids[0]}"] [data-layer-visible]`);
    assert.equal((await snapshot(page)).slides[0].objects[0].visible, false);
    await pageShot(page, 'masters-layers');

    // Drag the top row onto the lower half of the bottom row: it goes to the bottom.
    const target = await page.locator(`#layersList .layer-row[data-object-id="${ids[0]}"]`).boundingBox();
    await page.dragAndDrop(`#layersList .layer-row[data-object-id="${ids[2]}"] .layer-name-cell`,
      `#layersList .layer-row[data-object-id="${ids[0]}"]`, { targetPosition: { x: 40, y: target.height - 3 } });
    assert.deepEqual(await rowIds(), [ids[1], ids[0], ids[2]]);
    const zs = (await snapshot(page)).slides[0].objects.map((o) => [o.id, o.z]);
    assert.deepEqual(Object.fromEntries(zs), { [ids[2]]: 1, [ids[0]]: 2, [ids[1]]: 3 });
    await run(page, 'undo');
    assert.deepEqual(await rowIds(), [ids[2], ids[1], ids[0]], 'one undo entry restores the order');
    assert.deepEqual(errors, []);
  });
});

describe('Layouts and speaker notes', () => {
  test('applying a layout draws its placeholders; a click fills one, bound to it', async () => {
    const editor = await open();
    const { page, errors } = editor;
    assert.equal(await run(page, 'slide-layout-select', { value: 'two-content' }), true);
    assert.equal((await snapshot(page)).slides[0].layoutName, 'two-content');
    await page.waitForSelector('#canvas .slide-layout-placeholder');
    assert.equal(await page.locator('#canvas .slide-layout-placeholder').count(), 3);
    await pageShot(page, 'masters-layout-placeholders');

    // With the shape tool, a drag wholly inside an empty placeholder draws a shape there and
    // fills nothing (the click that ends the drag included).
    const holder = await page.locator('#canvas .slide-layout-placeholder[data-layout-placeholder="2"]').boundingBox();
    const canvasBox = await page.locator('#canvas').boundingBox();
    const at = (fx, fy) => [holder.x - canvasBox.x + holder.width * fx, holder.y - canvasBox.y + holder.height * fy];
    await drawShape(page, at(0.2, 0.2), at(0.6, 0.6));
    let drawnDoc = await snapshot(page);
    assert.deepEqual(drawnDoc.slides[0].objects.map((o) => [o.type, o.presentation?.layoutName ?? '']), [['shape', '']]);
    assert.equal(await page.locator('#canvas .slide-layout-placeholder').count(), 3);
    // The shape lies over the placeholder's hint: the hint is not drawn through it, and the shape is
    // what the pointer finds there.
    const hintShown = () => page.locator('#canvas .slide-layout-placeholder[data-layout-placeholder="2"]').evaluate((node) => {
      const label = node.querySelector('.slide-layout-placeholder-label');
      const r = node.getBoundingClientRect();
      const top = document.elementFromPoint(r.left + r.width * 0.5, r.top + r.height * 0.5);
      return { label: getComputedStyle(label).visibility, buttons: getComputedStyle(node.querySelector('.slide-layout-placeholder-buttons')).visibility,
        onTop: node.contains(top) ? 'placeholder' : (top.closest('[data-object-id]') ? 'object' : 'other') };
    });
    assert.deepEqual(await hintShown(), { label: 'hidden', buttons: 'hidden', onTop: 'object' });
    await run(page, 'history-undo');
    assert.deepEqual(await hintShown(), { label: 'visible', buttons: 'visible', onTop: 'placeholder' }, 'uncovered, the hint is back');
    drawnDoc = await snapshot(page);
    assert.equal(drawnDoc.slides[0].objects.length, 0);
    assert.equal(await run(page, 'slide-layout-select', { value: 'no-such-layout' }), false);

    // The generic placeholder offers Text, Image, Chart and Table; Table fills it.
    const second = page.locator('#canvas .slide-layout-placeholder[data-layout-placeholder="1"]');
    assert.deepEqual(await second.locator('[data-placeholder-type]').evaluateAll((nodes) => nodes.map((n) => n.dataset.placeholderType)),
      ['text', 'image', 'chart', 'table']);
    await second.locator('[data-placeholder-type="table"]').click();
    let doc = await snapshot(page);
    const table = doc.slides[0].objects.find((o) => o.type === 'table');
    assert.ok(table, 'a table was created');
    assert.deepEqual(table.presentation, { class: 'object', layoutName: 'two-content', placeholderIndex: 1 });
    assert.equal(await page.locator('#canvas .slide-layout-placeholder').count(), 2, 'the filled placeholder is no longer drawn');

    // The title placeholder: a click anywhere makes a bold title-sized text frame (with the table
    // let go first, so its floating toolbar is gone).
    await page.keyboard.press('Escape');
    await page.waitForSelector('.table-canvas-toolbar', { state: 'hidden' });
    await page.locator('#canvas .slide-layout-placeholder[data-layout-placeholder="0"]').click({ position: { x: 8, y: 8 } });
    doc = await snapshot(page);
    const title = doc.slides[0].objects.find((o) => o.type === 'text');
    assert.equal(title.presentation.class, 'title');
    assert.equal(Number(title.style.fontWeight), 700);
    assert.ok(title.style.fontSize >= 30 && title.style.fontSize <= 64);
    await page.keyboard.press('Escape');

    // Layout editing: the toolbar, dragging a frame moves the bound object with one undo entry.
    assert.equal(await run(page, 'slide-layout-edit-canvas'), true);
    await page.waitForSelector('.layout-canvas-toolbar');
    await pageShot(page, 'masters-layout-editing');
    const frame = page.locator('#canvas .slide-layout-placeholder[data-layout-placeholder="1"]');
    const fb = await frame.boundingBox();
    const before = (await snapshot(page)).slides[0].objects.find((o) => o.type === 'table');
    await page.mouse.move(fb.x + fb.width / 2, fb.y + fb.height / 2);
    await page.mouse.down();
    await page.mouse.move(fb.x + fb.width / 2 - 40, fb.y + fb.height / 2 - 30, { steps: 4 });
    await page.mouse.up();
    const after = (await snapshot(page)).slides[0].objects.find((o) => o.type === 'table');
    assert.ok(after.x < before.x && after.y < before.y, `the bound table followed (${before.x},${before.y} -> ${after.x},${after.y})`);
    await run(page, 'undo');
    const undone = (await snapshot(page)).slides[0].objects.find((o) => o.type === 'table');
    assert.deepEqual([undone.x, undone.y], [before.x, before.y], 'one undo entry for the drag');
    await page.click('.layout-canvas-toolbar [data-layout-toolbar-action="done"]');
    assert.equal(await page.locator('.layout-canvas-toolbar').count(), 0);
    assert.deepEqual(errors, []);
  });

  test('a blank slide names its placeholders in the interface language', async () => {
    const editor = await open();
    const { page, errors } = editor;
    const names = () => page.locator('#canvas .slide-layout-placeholder-label strong').allTextContents();
    for (const [language, title, expected] of [
      ['hr', 'Naslov', ['Naslov', 'Podnaslov']],
      ['sl', 'Naslov', ['Naslov', 'Podnaslov']],
      ['en', 'Title', ['Title', 'Subtitle']],
    ]) {
      await page.evaluate((name) => window.VeskaI18n.load(name), language);
      // The title's text comes from the catalogue: once it shows, the canvas is drawn in the language.
      await page.waitForFunction(([name, text]) => document.documentElement.lang === name
        && document.querySelector('#canvas .slide-layout-placeholder-label strong')?.textContent === text, [language, title]);
      assert.deepEqual(await names(), expected, language);
    }
    assert.deepEqual(errors, []);
  });

  test('speaker notes typed into the panel are saved on the slide with one undo entry', async () => {
    const editor = await open();
    const { page, errors } = editor;
    assert.equal(await page.isVisible('#speakerNotesPanel'), false);
    assert.equal(await run(page, 'slide-notes-toggle'), true);
    assert.equal(await page.isVisible('#speakerNotesPanel'), true);
    assert.equal(await page.evaluate(() => document.body.classList.contains('speaker-notes-open')), true);
    assert.equal(await canUndo(page), false, 'a fresh document has nothing to undo');
    await page.click('#speakerNotesEditor');
    // One input of the whole text: on a busy machine keys typed one by one may be more than the
    // history's one-second burst apart and rightly become separate steps.
    await page.keyboard.insertText('Greet the class. Then show the chart.');
    await page.click('#canvas', { position: { x: 5, y: 5 } });
    const doc = await snapshot(page);
    assert.equal(doc.slides[0].notesText, 'Greet the class. Then show the chart.');
    assert.equal(await canUndo(page), true);
    await pageShot(page, 'masters-notes');
    await run(page, 'undo');
    assert.equal((await snapshot(page)).slides[0].notesText, '');
    assert.equal(await canUndo(page), false, 'the typing was one undo entry');
    assert.equal(await page.inputValue('#speakerNotesEditor'), '');
    await run(page, 'redo');
    assert.equal(await page.inputValue('#speakerNotesEditor'), 'Greet the class. Then show the chart.');
    assert.equal(await run(page, 'slide-notes-toggle'), false);
    assert.equal(await page.isVisible('#speakerNotesPanel'), false);
    assert.deepEqual(errors, []);
  });
});
