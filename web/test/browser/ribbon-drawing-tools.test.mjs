// Ribbon controls of the editor page for the path tools and the column text frames, and the
// stable fit of the page: the pen and freehand tools draw paths from the Draw tab, Linked text
// frames fills the presentation's columns with linked frames, and `fit-canvas` with `stable`
// fits the page like the fit button.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const paths = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects
  .filter((o) => o.type === 'path').map((o) => o.content.pathType));

test('the Draw tab\'s Pen tool and Freehand draw paths on the canvas', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    await page.click('.veska-slides-ribbon [data-ribbon-tab="draw"]');
    const pen = page.locator('.veska-slides-ribbon button[data-slides-command="tool"]', { hasText: 'Pen tool' });
    const freehand = page.locator('.veska-slides-ribbon button[data-slides-command="tool"]', { hasText: 'Freehand' });
    await pen.click();
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().activeTool), 'pen');
    await pageShot(page, 'ribbon-draw-path-tools');
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.click(box.x + 100, box.y + 100);
    await page.mouse.click(box.x + 260, box.y + 120);
    await page.mouse.click(box.x + 200, box.y + 240, { clickCount: 1 });
    await page.mouse.dblclick(box.x + 200, box.y + 240);
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.some((o) => o.type === 'path'));
    assert.deepEqual(await paths(page), ['bezier']);
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().activeTool), 'select');

    await freehand.click();
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().activeTool), 'freehand');
    await page.mouse.move(box.x + 300, box.y + 300);
    await page.mouse.down();
    for (let i = 1; i <= 12; i += 1) await page.mouse.move(box.x + 300 + i * 15, box.y + 300 + Math.sin(i / 2) * 40);
    await page.mouse.up();
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'path').length === 2);
    assert.deepEqual(await paths(page), ['bezier', 'freehand']);
  } finally {
    await editor.close();
  }
});

test('the Insert tab\'s Text tool: a click makes no frame, keeps the tool and says how to draw one; a drag draws it open for typing', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    await page.click('.veska-slides-ribbon [data-ribbon-tab="insert"]');
    await page.click('.veska-slides-ribbon button[data-ribbon-tool="text"]');
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().activeTool), 'text');
    const box = await page.locator('#canvas').boundingBox();
    const objects = () => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'text').length);
    const before = await objects();
    await page.mouse.click(box.x + 400, box.y + 300);
    await editor.waitForToast(/^Drag on the slide to draw a text box\.$/);
    assert.equal(await objects(), before, 'a click makes no frame');
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().activeTool), 'text', 'the tool stays armed');
    await page.mouse.move(box.x + 400, box.y + 300);
    await page.mouse.down();
    await page.mouse.move(box.x + 520, box.y + 340, { steps: 4 });
    await page.mouse.up();
    await page.waitForFunction(() => document.activeElement?.classList.contains('inline-text-editing'));
    assert.equal(await objects(), before + 1);
  } finally {
    await editor.close();
  }
});

test('Columns › Linked text frames fills the presentation\'s columns with frames linked in order', async () => {
  const editor = await openEditor(browser, { query: '?veska-e2e=1' });
  const { page } = editor;
  try {
    await page.evaluate(() => {
      const audit = window.VeskaOrvaneDeepAuditTestApi;
      const doc = audit.project();
      doc.settings.layout = { columns: 2, gutter: 24 };
      doc.settings.margins = { ...doc.settings.margins, left: 40, right: 40, top: 40, bottom: 40 };
      audit.load(doc);
    });
    // Home › Paragraph › Columns holds the command under the text columns.
    await page.click('.slides-ribbon-panel.active [data-hestral-menu="columns"]');
    await page.locator('[data-hestral-popup="columns"]').waitFor({ state: 'visible' });
    await pageShot(page, 'ribbon-columns-menu');
    await page.locator('[data-hestral-popup="columns"] [data-slides-command="column-text-frames"]').click();
    const frames = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects
      .filter((o) => o.type === 'text' && /^Column text frame/.test(o.name))
      .map((o) => ({ name: o.name, x: o.x, width: o.width, next: o.content.nextFrameId, id: o.id })));
    assert.equal(frames.length, 2);
    assert.deepEqual(frames.map((f) => [f.name, f.x, f.width]), [['Column text frame 1', 40, 588], ['Column text frame 2', 652, 588]]);
    assert.equal(frames[0].next, frames[1].id);
  } finally {
    await editor.close();
  }
});

test('fit-canvas with stable fits the page as the fit button does', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    const label = () => page.textContent('#zoomLabel');
    await page.click('#fitZoomButton');
    const fitted = await label();
    await page.click('#actualSizeButton');
    await page.waitForFunction(() => document.getElementById('zoomLabel').textContent === '100%');
    assert.notEqual(fitted, '100%');
    await page.evaluate(() => window.VeskaSlidesEditor.execute('fit-canvas', { stable: true }));
    await page.waitForFunction((want) => document.getElementById('zoomLabel').textContent === want, fitted);
  } finally {
    await editor.close();
  }
});
