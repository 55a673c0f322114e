// The Assets panel in Chromium (desktop mode with the fake shell): picking media through
// pick_attachment, the Project and Recent scopes with their uses, inserting by the insert button,
// by double-click and by dragging a card onto the canvas (clamped to the slide), and the picker's
// size limit and failure notices.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor, waitForToast } from './editor-harness.mjs';
import { pageShot } from '../support/shots.mjs';

const PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const picked = (size = 68) => ({ result: { bytesBase64: PNG, extension: 'png', name: 'dot.png', size } });

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const snapshot = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());
const slideImages = async (page) => (await snapshot(page)).slides[0].objects.filter((object) => object.type === 'image');
const cardMeta = (page) => page.locator('#assetsList .asset-card .asset-meta small').allTextContents();
// The panel is drawn with the editor's render after the document changed: waits (a while) for it to
// show `expected`, then compares what it shows.
async function expectMeta(page, expected) {
  await page.waitForFunction((want) => JSON.stringify([...document.querySelectorAll('#assetsList .asset-card .asset-meta small')]
    .map((n) => n.textContent)) === want, JSON.stringify(expected), { timeout: 10000 }).catch(() => {});
  assert.deepEqual(await cardMeta(page), expected);
}
const toastTexts = (page) => page.locator('#toastRegion .toast').allTextContents();

describe('Assets panel', () => {
  test('picked media is listed in both scopes and inserted by button, double-click and drag', async (t) => {
    const editor = await openEditor(browser, { shell: { pick_attachment: picked() } });
    t.after(() => editor.close());
    const { page } = editor;

    await page.click('.veska-slides-ribbon [data-ribbon-tab="insert"]');
    await page.click('.veska-slides-ribbon [data-slides-command="show-assets"]');
    await page.waitForSelector('#assetsTab:not([hidden])');
    assert.equal(await page.isVisible('#assetsEmpty'), true, 'an empty project lists nothing');

    await page.click('[data-add-asset-kind="image"]');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.some((o) => o.type === 'image'));
    const [first] = await slideImages(page);
    assert.match(first.content.src, /^data:image\/png;base64,iVBOR/);
    assert.equal(first.content.fileName, 'dot.png');
    await expectMeta(page, ['1 use']);
    assert.equal(await page.textContent('#assetsList .asset-meta strong'), 'dot.png');
    assert.equal(await page.isVisible('#assetsEmpty'), false);

    await page.click('[data-asset-scope="recent"]');
    await expectMeta(page, ['Image']);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('veskaSlidesRecentAssets')));
    assert.equal(stored.length, 1);
    assert.equal(stored[0].name, 'dot.png');

    await page.click('[data-asset-scope="project"]');
    await page.click('#assetsList [data-asset-insert]');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'image').length === 2);
    await expectMeta(page, ['2 uses']);
    assert.ok((await toastTexts(page)).includes('Asset inserted.'));

    await page.dblclick('#assetsList .asset-meta');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'image').length === 3);

    // Dropped at the slide's right edge: the object ends at that edge.
    const box = await page.locator('#canvas').boundingBox();
    await page.dragAndDrop('#assetsList .asset-card .asset-thumb', '#canvas', {
      targetPosition: { x: box.width - 2, y: box.height / 2 },
    });
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'image').length === 4);
    const images = await slideImages(page);
    const dropped = images[images.length - 1];
    const { settings } = await snapshot(page);
    assert.ok(Math.abs(dropped.x + dropped.width - settings.width) < 0.5, `ends at the right edge (${dropped.x} + ${dropped.width})`);
    assert.ok(dropped.y > 0 && dropped.y + dropped.height < settings.height);

    await pageShot(page, 'media-assets-panel');
  });

  test('the picker refuses files above 80 MiB and reports refusals without the native text', async (t) => {
    const editor = await openEditor(browser, {
      shell: { pick_attachment: [picked(83886081), { error: 'Choose a supported file type.' }, picked(83886080)] },
    });
    t.after(() => editor.close());
    const { page } = editor;
    await page.click('.veska-slides-ribbon [data-ribbon-tab="insert"]');
    await page.click('.veska-slides-ribbon [data-slides-command="show-assets"]');

    await page.click('[data-add-asset-kind="image"]');
    await waitForToast(page, 'The file is too large to embed in the project.');
    await page.click('[data-add-asset-kind="image"]');
    await waitForToast(page, 'The file could not be loaded.');
    assert.ok(!(await toastTexts(page)).includes('Choose a supported file type.'));
    assert.equal((await slideImages(page)).length, 0);

    await page.click('[data-add-asset-kind="image"]');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.some((o) => o.type === 'image'));
  });
});
