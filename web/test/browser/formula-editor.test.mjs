// The formula editor on the built editor page in Chromium with real typing: the dialog keeps its
// size and place whatever the source previews as (one line, a tall stack of fractions, a source
// with an error), so a click where Apply was when the dialog opened stores what was typed.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const box = async (locator) => {
  const { x, y, width, height } = await locator.boundingBox();
  return { x: Math.round(x), y: Math.round(y), width: Math.round(width), height: Math.round(height) };
};

test('typing a formula never moves the dialog or its Apply button; a click there stores the typed source', async () => {
  const editor = await openEditor(browser, { shell: {} });
  const { page } = editor;
  try {
    await page.evaluate(() => window.VeskaSlidesEditor.insertObject('formula'));
    const area = page.locator('textarea[data-formula-latex]');
    await page.waitForSelector('.formula-editor-preview math');
    const card = page.locator('.formula-editor-dialog');
    const apply = card.locator('[data-veska-dialog-action="apply"]');
    const opened = { card: await box(card), apply: await box(apply) };

    const sources = [
      ['one line', 'x', false],
      ['a tall stack', '\\sum_{i=1}^{n} \\frac{\\frac{a}{b}}{\\frac{c}{\\frac{d}{e}}} + \\int_0^1 \\frac{1}{\\sqrt{x}}\\,dx', false],
      ['an error', '\\frac{1}{', true],
      ['empty', '', false],
    ];
    for (const [what, source, error] of sources) {
      await area.fill(source);
      assert.equal(await page.locator('.formula-editor-error').isVisible(), error, `with ${what} an error line ${error ? 'shows' : 'does not show'}`);
      assert.deepEqual({ card: await box(card), apply: await box(apply) }, opened, `with ${what} the dialog stays as it opened`);
    }

    // Typed key by key, then Apply pressed where it was when the dialog opened.
    await area.fill('');
    await area.pressSequentially('6CO_2 + 6H_2O \\to C_6H_{12}O_6 + 6O_2');
    await page.mouse.click(opened.apply.x + opened.apply.width / 2, opened.apply.y + opened.apply.height / 2);
    await area.waitFor({ state: 'detached' });
    const stored = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.type === 'formula'));
    assert.equal(stored.content.latex, '6CO_2 + 6H_2O \\to C_6H_{12}O_6 + 6O_2');
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});
