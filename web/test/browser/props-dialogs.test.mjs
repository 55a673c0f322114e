// The project-level dialogs in Chromium: a paragraph style edited in the Text Styles dialog changes
// the text frame that uses it (one undo entry on Apply, nothing on Cancel); a presentation password
// protects the presentation (cut and paste refuse) and the right password unlocks it; the project
// Properties dialog changes the palette with one undo entry.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageShot } from '../support/shots.mjs';
import { editorForFile } from './editor-harness.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

// One editor page for the whole file: each test opens its own document in it, as File Open does
// (the harness closes what the test before left open and brings back the start language).
const open = editorForFile((browser) => openInteractionEditor(browser, deck([])));

const historyIndex = (page) => page.evaluate(() => window.__interactionTest.state.historyIndex);
const run = (page, name, payload) => page.evaluate(([n, p]) => window.__interactionTest.execute(n, p), [name, payload]);
const settings = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.__interactionTest.state.project.settings)));

const styledText = () => deck([
  {
    type: 'text', name: 'Heading', x: 60, y: 60, width: 500, height: 120,
    content: { html: '<p data-veska-paragraph-style="heading1">Styled heading</p>', text: 'Styled heading' },
  },
]);
const frameFontSize = (page) => page.evaluate(() => {
  const p = [...document.querySelectorAll('#canvas [data-veska-paragraph-style="heading1"]')][0];
  return p ? getComputedStyle(p).fontSize : null;
});

test('Text Styles dialog: a paragraph style edit restyles its text frame, Apply is one undo entry, Cancel restores', async () => {
  const editor = await open(styledText());
  const { page } = editor;
  assert.equal(await frameFontSize(page), '32px');
  const start = await historyIndex(page);

  assert.equal(await run(page, 'text-styles-manage'), true);
  await page.waitForSelector('#textStylesDialog:not([hidden])');
  await page.click('[data-text-style-id="heading1"]');
  const size = page.locator('#textStyleEditor [data-text-style-field="fontSize"]');
  await size.fill('50');
  await size.dispatchEvent('change');
  assert.equal(await frameFontSize(page), '50px', 'the frame follows the style while the dialog is open');
  assert.match(await page.textContent('[data-text-style-id="heading1"] .text-style-row-summary'), /50px/);
  await pageShot(page, 'props-text-styles');
  await page.click('#applyTextStylesDialogButton');
  assert.equal(await page.isHidden('#textStylesDialog'), true);
  assert.equal(await historyIndex(page), start + 1, 'one entry for the dialog');
  assert.equal(await frameFontSize(page), '50px');

  // Cancel after two new styles and an edit leaves the lists exactly as before.
  const before = await page.evaluate(() => JSON.stringify([window.__interactionTest.state.project.paragraphStyles, window.__interactionTest.state.project.characterStyles]));
  await run(page, 'text-styles-manage');
  await page.click('#newTextStyleButton');
  await page.click('#newTextStyleButton');
  await page.click('[data-text-style-id="heading1"]');
  await size.fill('20');
  await size.dispatchEvent('change');
  assert.equal(await frameFontSize(page), '20px');
  await page.click('#cancelTextStylesDialogButton');
  const restored = await page.evaluate(() => JSON.stringify([window.__interactionTest.state.project.paragraphStyles, window.__interactionTest.state.project.characterStyles]));
  assert.equal(restored, before);
  assert.equal(await frameFontSize(page), '50px');
  assert.equal(await historyIndex(page), start + 1);

  await run(page, 'undo');
  assert.equal(await frameFontSize(page), '32px');
  assert.deepEqual(editor.errors, []);
});

async function presentationDialog(page, values) {
  await run(page, 'presentation-properties');
  await page.waitForSelector('.presentation-properties-dialog');
  for (const [key, value] of Object.entries(values)) {
    const control = page.locator(`.presentation-properties-dialog [data-veska-property-key="${key}"]`);
    if (typeof value === 'boolean') await control.setChecked(value);
    else await control.fill(value);
  }
  await page.click('.presentation-properties-dialog [data-veska-dialog-action="apply"]');
}

test('Presentation Properties: a password protects the presentation, cut and paste refuse, the right password unlocks', async () => {
  const editor = await open(deck([{ type: 'shape', name: 'Box', x: 100, y: 100, width: 160, height: 100, content: { shapeType: 'rectangle' } }]));
  const { page } = editor;
  const count = () => page.evaluate(() => window.__interactionTest.objects().length);

  // Mismatched confirmation: refused, the dialog stays.
  await presentationDialog(page, { protect: true, newPassword: 'secret-1', confirmPassword: 'secret-2' });
  await editor.waitForToast('Passwords do not match.');
  assert.equal(await page.locator('.presentation-properties-dialog').count(), 1);
  await page.click('.presentation-properties-dialog [data-veska-dialog-action="cancel"]');

  const start = await historyIndex(page);
  await presentationDialog(page, { protect: true, newPassword: 'secret-1', confirmPassword: 'secret-1' });
  await page.waitForFunction(() => document.body.classList.contains('presentation-protected'));
  const locked = await settings(page);
  assert.equal(locked.protection.enabled, true);
  assert.match(locked.protection.passwordHash, /^pbkdf2-sha256:600000:[0-9a-f]{32}:[0-9a-f]{64}$/);
  assert.equal(await historyIndex(page), start + 1);

  // Cut and paste refuse while protected (the object is selected again by a real click).
  const box = await editor.box('Box');
  await page.mouse.click(box.cx, box.cy);
  await page.keyboard.press('Control+c');
  await page.keyboard.press('Control+x');
  await page.keyboard.press('Control+v');
  assert.equal(await count(), 1);
  assert.equal(await run(page, 'edit', { action: 'paste' }), false);
  assert.ok((await editor.toasts()).includes('Presentation is protected.'));
  // File › Properties opens the setup dialog, read-only while protected; its "More Settings…" offers
  // the protection dialog.
  await run(page, 'project-settings');
  await page.waitForSelector('#newProjectDialog:not([hidden])');
  assert.equal(await page.locator('#newProjectWidthInput').evaluate((n) => n.readOnly), true);
  await page.click('#newProjectAdvancedButton');
  await page.waitForSelector('.presentation-properties-dialog');
  await pageShot(page, 'props-presentation-protected');
  await page.click('.presentation-properties-dialog [data-veska-dialog-action="cancel"]');

  // A wrong password keeps the protection; the right one with the box cleared removes it.
  await presentationDialog(page, { currentPassword: 'wrong', protect: false });
  await editor.waitForToast('Incorrect password.');
  assert.equal((await settings(page)).protection.enabled, true);
  await page.click('.presentation-properties-dialog [data-veska-dialog-action="cancel"]');
  await presentationDialog(page, { currentPassword: 'secret-1', protect: false });
  await page.waitForFunction(() => !document.body.classList.contains('presentation-protected'));
  assert.deepEqual((await settings(page)).protection, { enabled: false, passwordHash: '' });
  await page.mouse.click(box.cx, box.cy);
  await page.keyboard.press('Control+x');
  await page.waitForFunction(() => window.__interactionTest.objects().length === 0);
  assert.deepEqual(editor.errors, []);
});

test('Properties dialog: a palette colour change is one undo entry and the project colour follows the primary entry', async () => {
  const editor = await open(deck([]));
  const { page } = editor;
  // File › Properties opens the setup dialog; its "More Settings…" opens the Properties dialog.
  await run(page, 'project-settings');
  await page.waitForSelector('#newProjectDialog:not([hidden])');
  assert.equal(await page.locator('#newProjectAdvancedButton').isVisible(), true);
  await page.click('#newProjectAdvancedButton');
  await page.waitForSelector('#projectSettingsDialog:not([hidden])');
  assert.equal(await page.locator('#newProjectDialog').isHidden(), true);
  await page.click('[data-settings-tab="appearance"]');
  const before = await settings(page);
  const primary = before.palette.findIndex((entry) => entry.id === 'palette-primary');
  assert.ok(primary >= 0);
  const start = await historyIndex(page);

  const hex = page.locator(`#paletteList [data-palette-index="${primary}"] [data-palette-field="hex"]`);
  await hex.fill('not a colour');
  await hex.dispatchEvent('change');
  assert.equal((await settings(page)).palette[primary].color, before.palette[primary].color, 'an invalid hex changes nothing');
  assert.equal(await historyIndex(page), start);

  await hex.fill('#123456');
  await hex.dispatchEvent('change');
  const after = await settings(page);
  assert.equal(after.palette[primary].color, '#123456');
  assert.equal(after.projectColor, '#123456');
  assert.equal(await historyIndex(page), start + 1);
  assert.equal(await page.inputValue(`#paletteList [data-palette-index="${primary}"] input[type="color"]`), '#123456');

  await page.click('#addPaletteColorButton');
  assert.equal((await settings(page)).palette.length, before.palette.length + 1);
  assert.equal(await historyIndex(page), start + 2);
  await pageShot(page, 'props-project-settings');

  await page.click('#doneProjectSettingsButton');
  await run(page, 'undo');
  await run(page, 'undo');
  const undone = await settings(page);
  assert.equal(undone.palette[primary].color, before.palette[primary].color);
  assert.equal(undone.palette.length, before.palette.length);

  // A language change reaches the editor's texts and the page's language attribute.
  await page.evaluate(() => window.VeskaI18n.load('sl'));
  await page.waitForFunction(() => document.documentElement.lang === 'sl');
  assert.equal(await page.evaluate(() => window.__interactionTest.state.translations?.unprotectFirst), 'Najprej odstranite zaščito predstavitve.');
  assert.deepEqual(editor.errors, []);
});
