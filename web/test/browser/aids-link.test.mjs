// The object link dialog from the ribbon's Link button: a web address stored as the object's
// link, a refused address keeps the dialog open with its message, Remove link takes it away;
// each change is one undo entry.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const shapeLink = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects
  .find((o) => o.type === 'shape')?.content?.actionLink ?? null);

test('the ribbon Link button edits the selected object\'s link', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    await page.evaluate(() => window.VeskaSlidesEditor.insertObject('shape'));
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.move(box.x + 120, box.y + 100);
    await page.mouse.down();
    await page.mouse.move(box.x + 300, box.y + 220, { steps: 5 });
    await page.mouse.up();
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.some((o) => o.type === 'shape'));

    await page.click('.veska-slides-ribbon [data-ribbon-tab="insert"]');
    const link = page.locator('.veska-slides-ribbon [data-slides-command="insert-link"]');
    await page.waitForFunction(() => !document.querySelector('.veska-slides-ribbon [data-slides-command="insert-link"]').disabled);
    await link.click();
    const dialog = page.locator('.object-link-dialog');
    await dialog.waitFor();
    await dialog.locator('[data-object-link-target]').fill('javascript:alert(1)');
    await dialog.locator('[data-veska-dialog-action="apply"]').click();
    assert.equal(await dialog.locator('.object-link-error').textContent(), 'Enter a valid http or https URL.');
    await pageShot(page, 'object-link-dialog');
    assert.equal(await shapeLink(page), null);

    await dialog.locator('[data-object-link-target]').fill('www.example.org');
    await dialog.locator('[data-veska-dialog-action="apply"]').click();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(await shapeLink(page), { type: 'web', target: 'https://www.example.org/', name: '' });
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.execute('history-undo')), true);
    assert.equal(await shapeLink(page), null, 'one undo entry');
    await page.evaluate(() => window.VeskaSlidesEditor.execute('history-redo'));
    assert.equal((await shapeLink(page))?.target, 'https://www.example.org/');

    // The existing link is preselected; Remove link takes it away.
    await link.click();
    await dialog.waitFor();
    assert.equal(await dialog.locator('[data-object-link-target]').inputValue(), 'https://www.example.org/');
    await dialog.locator('[data-object-link-remove]').click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await shapeLink(page), null);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});
