// Linked text frames in the editor page (Chromium): a frame made from the flow port continues the
// story of the first one on the canvas, typing into the first frame reflows the second, and text
// that fits in no frame is reported to the preflight. Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const WORDS = 'alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu';
const STORY = Array(14).fill(WORDS).join(" ");

const frames = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects
  .filter((o) => o.type === 'text').map((o) => ({ id: o.id, content: o.content, width: o.width, height: o.height })));
const nodeText = (page, id) => page.evaluate((fid) => {
  const node = document.querySelector(`#canvas [data-object-id="${fid}"] .object-content`);
  return node ? node.textContent : null;
}, id);

test('a linked frame continues the story on the canvas, reflows while typing and reports overset', async () => {
  const editor = await openEditor(browser);
  const { page } = editor;
  try {
    await page.evaluate(() => window.VeskaSlidesEditor.insertObject('text'));
    const canvas = await page.locator('#canvas').boundingBox();
    await page.mouse.move(canvas.x + 60, canvas.y + 60);
    await page.mouse.down();
    await page.mouse.move(canvas.x + 300, canvas.y + 200, { steps: 5 });
    await page.mouse.up();
    await page.waitForSelector('.dtp-text-flow-port.dtp-text-flow-out');
    const [first] = await frames(page);
    await page.click('.dtp-text-flow-port.dtp-text-flow-out');
    await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.filter((o) => o.type === 'text').length === 2);
    let list = await frames(page);
    const second = list.find((f) => f.id !== first.id);
    assert.equal(list.find((f) => f.id === first.id).content.nextFrameId, second.id);
    assert.equal(second.content.prevFrameId, first.id);
    assert.equal(second.content.storyRootId, first.id);
    await page.waitForSelector('.dtp-text-flow-port.dtp-text-flow-in');

    // Edit the first frame: the story edit layer takes the typing.
    const frameBox = await page.locator(`#canvas [data-object-id="${first.id}"]`).boundingBox();
    await page.mouse.dblclick(frameBox.x + 20, frameBox.y + 20);
    await page.waitForSelector('.dtp-story-edit-layer .dtp-story-edit-frame');
    await page.keyboard.press('End');
    await page.keyboard.insertText(` ${STORY}`);
    await page.waitForFunction(() => {
      const boxes = document.querySelectorAll('.dtp-story-edit-frame');
      return boxes.length === 2 && boxes[1].textContent.trim().length > 0;
    });
    const boxes = await page.$$eval('.dtp-story-edit-frame', (els) => els.map((b) => ({ id: b.dataset.storyFrameId, start: Number(b.dataset.storyStart), end: Number(b.dataset.storyEnd), text: b.textContent })));
    assert.equal(boxes[0].id, first.id);
    assert.equal(boxes[1].start, boxes[0].end, 'the second frame starts where the first ends');
    await pageShot(page, 'linked-frames-editing');

    // A paste into the story goes to the authorship journal like any other paste.
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'pasted words');
      document.querySelector('.dtp-story-edit-layer').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    const pastes = await page.evaluate(() => window.VeskaAuthorshipJournal.pending().filter((event) => event.type === 'text-paste'));
    assert.deepEqual(pastes.map((event) => [event.details.objectId, event.details.words]), [[first.id, 2]]);

    // One story in the first frame; the second keeps no text of its own.
    list = await frames(page);
    assert.ok(list.find((f) => f.id === first.id).content.text.includes('zulu'));

    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('.dtp-story-edit-layer'));
    const a = await nodeText(page, first.id);
    const b = await nodeText(page, second.id);
    assert.ok(a && b && a.length > 10 && b.length > 10, `both frames show text: ${a?.length} / ${b?.length}`);
    assert.equal(`${a}${b}`.replace(/\s+/g, ' ').includes('yankee zulu'), true);
    const lastWordOfA = a.trim().split(/\s+/).pop();
    assert.ok(WORDS.split(' ').includes(lastWordOfA), `frame 1 ends on a whole word, not "${lastWordOfA}"`);
    await pageShot(page, 'linked-frames-canvas');

    const report = await page.evaluate(() => window.VeskaSlidesEditor.execute('project-validate', { print: true }));
    const text = JSON.stringify(report);
    assert.ok(/overset|Overset/.test(text) || Number(report.errors) > 0, `overset reported: ${text.slice(0, 400)}`);
    assert.deepEqual(editor.errors.filter((e) => !/favicon/.test(e)), []);
  } finally {
    await editor.close();
  }
});
