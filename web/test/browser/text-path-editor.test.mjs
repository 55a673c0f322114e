// Text on a path in the editor page (Chromium): a text frame put on an oval through the Properties
// panel is drawn along the oval's outline as SVG text on a path, joins the oval's group with the oval
// right below it (also after a layer move), takes presses, Shift, double, triple presses and drags
// on the drawing as caret and selection, shows typing on the path at once with one undo step, and
// comes off the path again through the panel.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const ORIGINAL = '<p>Hello around the ring</p>';
const objects = () => deck([
  { type: 'text', name: 'Label', x: 60, y: 40, width: 300, height: 80, content: { html: ORIGINAL }, style: { fontSize: 28 } },
  { type: 'shape', name: 'Cover', x: 600, y: 300, width: 120, height: 80, content: { shapeType: 'rectangle' }, style: { fill: '#fde68a' } },
  { type: 'shape', name: 'Ring', x: 150, y: 100, width: 400, height: 280, content: { shapeType: 'oval' }, style: { fill: '#dbeafe', borderColor: '#1d4ed8', borderWidth: 2 } },
]);

const settle = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
const run = (page, command, payload = {}) => page.evaluate(([c, p]) => window.__interactionTest.execute(c, p), [command, payload]);
const bookmark = (page) => page.evaluate(() => {
  const bm = window.__interactionTest.state.inlineTextSelectionBookmark;
  return bm ? [bm.start, bm.end] : null;
});
// The client point of a drawn character: its start, middle or end (share 0, 0.5, 1 along it).
const charPoint = (page, index, share = 0.5) => page.evaluate(([i, s]) => {
  const text = document.querySelector('#canvas .dtp-text-path-rendered-text');
  const a = text.getStartPositionOfChar(i);
  const b = text.getEndPositionOfChar(i);
  const m = text.getScreenCTM();
  const x = a.x + (b.x - a.x) * s;
  const y = a.y + (b.y - a.y) * s;
  return { x: m.a * x + m.c * y + m.e, y: m.b * x + m.d * y + m.f };
}, [index, share]);

test('a text frame on an oval: panel, drawing, stacking, editing on the path and taking it off', async (t) => {
  const editor = await openInteractionEditor(browser, objects());
  t.after(() => editor.close());
  const { page } = editor;
  await run(page, 'show-properties');
  await page.waitForSelector('#propertiesTab:not([hidden])');
  await settle(page);

  // Select the frame: its panel offers None and the two shapes.
  const label = await editor.box('Label');
  await page.mouse.click(label.x + 20, label.y + 20);
  const select = page.locator('#dynamicObjectProperties [data-prop="content.textPathTargetId"]');
  await select.waitFor({ state: 'attached' });
  assert.deepEqual(await select.locator('option').allTextContents(), ['None', 'Cover', 'Ring']);
  assert.equal(await page.locator('#dynamicObjectProperties [data-prop="style.textPathStartOffset"]').count(), 0);
  await page.waitForSelector('#dynamicObjectProperties .dtp-text-flow-section', { state: 'attached' });

  // Put it on the ring: one undo step, the ring's box, one group, the ring right below the frame.
  const ring = await editor.object('Ring');
  const history = await editor.historyLength();
  await select.selectOption(ring.id);
  await page.waitForSelector('#canvas .dtp-text-path-svg textPath');
  assert.equal(await editor.historyLength(), history + 1);
  let [text, cover, shape] = await Promise.all(['Label', 'Cover', 'Ring'].map((n) => editor.object(n)));
  assert.equal(text.content.textPathTargetId, ring.id);
  assert.deepEqual([text.x, text.y, text.width, text.height], [150, 100, 400, 280]);
  assert.deepEqual([text.style.columns, text.style.wrapAroundObjects], [1, false]);
  assert.ok(text.groupId && text.groupId === shape.groupId, 'frame and ring share a group');
  assert.deepEqual([shape.z, text.z, cover.z], [1, 2, 3], 'the ring moved directly below the frame');
  for (const key of ['style.textPathStartOffset', 'style.textPathBaseline', 'style.textPathAlign']) {
    assert.equal(await page.locator(`#dynamicObjectProperties [data-prop="${key}"]`).count(), 1, key);
  }

  // The drawing follows the ring's outline at its size: the text starts at the top of the oval.
  const drawing = await page.evaluate(() => {
    const svg = document.querySelector('#canvas .dtp-text-path-svg');
    const textPath = svg.querySelector('textPath');
    const target = svg.querySelector(textPath.getAttribute('href'));
    const first = svg.querySelector('.dtp-text-path-rendered-text').getStartPositionOfChar(0);
    return { own: Boolean(target), viewBox: svg.getAttribute('viewBox'), start: [first.x, first.y], text: textPath.textContent };
  });
  assert.equal(drawing.own, true, 'the text path refers to the outline of its own drawing');
  assert.equal(drawing.viewBox, '0 0 400 280');
  assert.ok(Math.abs(drawing.start[0] - 200) < 2 && Math.abs(drawing.start[1]) < 2, `first character at ${drawing.start}`);
  assert.equal(drawing.text.trim(), 'Hello around the ring');

  // The start offset field moves the text along the path.
  const offset = page.locator('#dynamicObjectProperties [data-prop="style.textPathStartOffset"]');
  await offset.fill('25');
  await offset.blur();
  await page.waitForFunction(() => document.querySelector('#canvas .dtp-text-path-svg textPath')?.getAttribute('startOffset') === '25%');
  await offset.fill('0');
  await offset.blur();
  await page.waitForFunction(() => document.querySelector('#canvas .dtp-text-path-svg textPath')?.getAttribute('startOffset') === '0%');

  // Sent to the back, the frame still has its ring right below it.
  await run(page, 'layer', { action: 'back' });
  [text, cover, shape] = await Promise.all(['Label', 'Cover', 'Ring'].map((n) => editor.object(n)));
  assert.deepEqual([shape.z, text.z, cover.z], [1, 2, 3]);

  // A double press on the left half of "a" of "around" opens the edit with the caret before it.
  let point = await charPoint(page, 6, 0.2);
  await page.mouse.dblclick(point.x, point.y);
  await page.waitForFunction(() => document.activeElement?.classList.contains('dtp-text-path-edit-proxy'));
  await page.waitForFunction(() => document.querySelector('#canvas .dtp-text-path-caret'));
  assert.deepEqual(await bookmark(page), [6, 6]);
  assert.equal(await page.locator('#canvas .dtp-text-path-edit-hit').count(), 1);

  // Typing shows on the path at once, is stored, and is one undo step.
  const beforeTyping = await editor.historyLength();
  await page.keyboard.type('big ');
  await page.waitForFunction(() => document.querySelector('#canvas .dtp-text-path-rendered-text')?.textContent.includes('Hello big around'));
  assert.equal((await editor.object('Label')).content.html, '<p>Hello big around the ring</p>');
  assert.equal(await editor.historyLength(), beforeTyping + 1);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#canvas .dtp-text-path-rendered-text').length), 1, 'the new drawing replaced the old one');
  assert.deepEqual(await bookmark(page), [10, 10]);
  await pageShot(page, 'text-path-typing');
  await run(page, 'undo');
  await page.waitForFunction(() => document.querySelector('#canvas .dtp-text-path-rendered-text')?.textContent.trim() === 'Hello around the ring');
  assert.equal((await editor.object('Label')).content.html, ORIGINAL);

  // Undo went back into the edit, with the caret where the typing began.
  await page.waitForFunction(() => document.activeElement?.classList.contains('dtp-text-path-edit-proxy'));
  assert.deepEqual(await bookmark(page), [6, 6]);

  // Presses on the drawing: a press, Shift to extend, a double press for a word, a triple for all.
  point = await charPoint(page, 0, 0.1);
  await page.mouse.click(point.x, point.y);
  assert.deepEqual(await bookmark(page), [0, 0]);
  point = await charPoint(page, 4, 0.9);
  await page.keyboard.down('Shift');
  await page.mouse.click(point.x, point.y);
  await page.keyboard.up('Shift');
  assert.deepEqual(await bookmark(page), [0, 5]);
  assert.equal(await page.locator('#canvas .dtp-text-path-selection-segment').count(), 5);
  point = await charPoint(page, 8);
  await page.mouse.dblclick(point.x, point.y);
  assert.deepEqual(await bookmark(page), [6, 12], 'the word "around"');
  await page.mouse.click(point.x, point.y, { clickCount: 3 });
  assert.deepEqual(await bookmark(page), [0, 21]);

  // Dragging from the start of "around" to the end of "the" selects "around the".
  const from = await charPoint(page, 6, 0.1);
  const to = await charPoint(page, 15, 0.9);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
  assert.deepEqual(await bookmark(page), [6, 16]);
  assert.equal(await page.evaluate(() => getSelection().toString()), 'around the');
  assert.equal(await page.locator('#canvas .dtp-text-path-selection-segment').count(), 10);
  await pageShot(page, 'text-path-selection');

  // Typing over the selection replaces it on the path.
  await page.keyboard.type('over');
  await page.waitForFunction(() => document.querySelector('#canvas .dtp-text-path-rendered-text')?.textContent.includes('Hello over ring'));
  assert.equal((await editor.object('Label')).content.html, '<p>Hello over ring</p>');

  // Escape ends the edit: the proxy and the caret go, the drawing stays.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('#canvas .dtp-text-path-edit-proxy'));
  assert.equal(await page.locator('#canvas .dtp-text-path-edit-overlay').count(), 0);
  assert.equal(await page.locator('#canvas .dtp-text-path-svg').count(), 1);

  // Taking it off through the panel: the frame shows its text as a block again.
  const detach = await editor.historyLength();
  await page.locator('#dynamicObjectProperties [data-prop="content.textPathTargetId"]').selectOption('');
  await page.waitForFunction(() => !document.querySelector('#canvas .dtp-text-path-svg'));
  text = await editor.object('Label');
  assert.equal(text.content.textPathTargetId, '');
  assert.equal(await editor.historyLength(), detach + 1);
  assert.equal(await page.locator('#dynamicObjectProperties [data-prop="style.textPathStartOffset"]').count(), 0);
  const shown = await page.evaluate((id) => document.querySelector(`#canvas > .canvas-object[data-object-id="${id}"] .object-content`)?.textContent, text.id);
  assert.equal(shown.trim(), 'Hello over ring');
  await pageShot(page, 'text-path-detached');
  assert.deepEqual(editor.errors, []);
});
