// Copy, cut and paste in the built editor page (Chromium with clipboard permissions): the system
// clipboard's HTML carrying the suite envelope, paste offsets, paste in place, cut with one undo
// step, a foreign envelope from another suite application, the clipboard keys inside a text
// field, and desktop mode reading the system clipboard through read_rich_clipboard.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor, shellCalls } from './editor-harness.mjs';

let browser;

before(async () => {
  browser = await launchBrowser({ permissions: ['clipboard-read', 'clipboard-write'] });
});

after(async () => {
  await browser?.close();
});

const run = (page, command, payload) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const objects = (page) => page.evaluate(() => {
  const doc = window.VeskaSlidesEditor.getProjectSnapshot();
  return doc.slides[0].objects;
});
const journalEvents = (page, type) => page.evaluate((name) => window.VeskaAuthorshipJournal.pending()
  .filter((event) => event.type === name), type);

// The system clipboard as the browser reads it back: {types, html, text}.
const systemClipboard = (page) => page.evaluate(async () => {
  const out = { types: [], html: '', text: '' };
  for (const item of await navigator.clipboard.read()) {
    out.types.push(...item.types);
    if (item.types.includes('text/html')) out.html = await (await item.getType('text/html')).text();
    if (item.types.includes('text/plain')) out.text = await (await item.getType('text/plain')).text();
  }
  return out;
});

// Waits until the system clipboard holds the HTML fragment and some plain text (a write can
// settle a little after the key press on a busy machine); answers what it holds then.
async function waitForClipboardHtml(page, fragment) {
  let seen = null;
  for (const until = Date.now() + 20000; Date.now() < until;) {
    seen = await systemClipboard(page).catch(() => null);
    if (seen && seen.html.includes(fragment) && seen.text) return seen;
    await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => resolve()); })); // read again next frame
  }
  assert.fail(`the clipboard never held ${fragment} with text; last seen ${JSON.stringify(seen)}`);
}

// Text frames and shapes are drawn with their tool; charts are inserted at once.
async function insert(page, type, at = { x: 120, y: 90 }) {
  const before = (await objects(page)).length;
  await run(page, 'insert', { type, options: {} });
  if ((await objects(page)).length === before) {
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.move(box.x + at.x, box.y + at.y);
    await page.mouse.down();
    await page.mouse.move(box.x + at.x + 160, box.y + at.y + 90, { steps: 4 });
    await page.mouse.up();
  }
  await page.keyboard.press('Escape');
  const list = await objects(page);
  assert.equal(list.length, before + 1);
  return list[list.length - 1];
}

async function focusCanvas(page) {
  await page.evaluate(() => document.activeElement?.blur?.());
}

describe('web mode', () => {
  test('shape and chart: envelope in the clipboard HTML with text; paste from it lands +18 each time, in place keeps position; cut is one undo step', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      await page.evaluate(() => navigator.clipboard.writeText(''));
      const shape = await insert(page, 'shape');
      const chart = await insert(page, 'chart');
      await run(page, 'select-all');
      await focusCanvas(page);
      await page.keyboard.press('Control+C');
      const clip = await waitForClipboardHtml(page, 'data-veska-hestral-clipboard');
      assert.equal(clip.text, `${shape.name}\n${chart.name}`);
      assert.deepEqual(clip.types.sort(), ['text/html', 'text/plain', 'web application/x-veska-hestral']);
      const envelope = await page.evaluate((html) => window.VeskaClipboard.envelopeFromHtml(html), clip.html);
      assert.equal(envelope.source.app, 'slides');
      assert.equal(envelope.source.version, '1.0.0-beta.0');
      assert.deepEqual(envelope.items.map((item) => item.type), ['shape', 'chart']);
      assert.equal(envelope.metadata.count, 2);
      assert.match(await page.locator('#toastRegion').textContent(), /Objects copied\./);

      // Two pastes: both from the envelope, so both 18 px from the originals.
      await page.keyboard.press('Control+V');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 4);
      await page.keyboard.press('Control+V');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 6);
      const list = await objects(page);
      const shapes = list.filter((object) => object.type === 'shape');
      assert.deepEqual(shapes.map((object) => [object.x - shape.x, object.y - shape.y]), [[0, 0], [18, 18], [18, 18]]);
      assert.equal(new Set(list.map((object) => object.id)).size, 6);
      const zs = list.map((object) => object.z);
      assert.deepEqual(zs.slice(2), [Math.max(...zs.slice(0, 2)) + 1, Math.max(...zs.slice(0, 2)) + 2, Math.max(...zs.slice(0, 4)) + 1, Math.max(...zs.slice(0, 4)) + 2]);
      const pastes = await journalEvents(page, 'object-paste');
      assert.equal(pastes.length, 2);
      assert.deepEqual(pastes[0].details, { schemaVersion: 1, count: 2, kinds: ['shape', 'chart'], slideId: pastes[0].details.slideId, sourceApp: 'slides' });

      // Paste in place keeps the copied objects' positions.
      await page.keyboard.press('Control+Shift+V');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 8);
      const placed = (await objects(page)).slice(6);
      assert.deepEqual(placed.map((object) => [object.x, object.y]), [[shape.x, shape.y], [chart.x, chart.y]]);

      // Cut: the selection (the in-place copies) goes; one undo brings both back.
      await page.keyboard.press('Control+X');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 6);
      await run(page, 'history-undo');
      assert.equal((await objects(page)).length, 8);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('text frame: names as plain text only; internal pastes step 18 then 36 px; Edit command and file bar buttons reach the same operations', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      const frame = await insert(page, 'text');
      await run(page, 'select-all');
      await focusCanvas(page);
      await run(page, 'edit', { action: 'Copy' });
      await page.waitForFunction(async (name) => (await navigator.clipboard.readText()) === name, frame.name);
      const clip = await systemClipboard(page);
      assert.equal(clip.html, '');
      assert.equal(await run(page, 'edit', { action: 'paste' }), true);
      await page.click(`.veska-slides-ribbon [data-slides-command="edit"][data-command-payload='{"action":"paste"}']`);
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 3);
      const list = await objects(page);
      assert.deepEqual(list.map((object) => [object.x - frame.x, object.y - frame.y]), [[0, 0], [18, 18], [36, 36]]);
      const pastes = await journalEvents(page, 'object-paste');
      assert.deepEqual(pastes.map((event) => event.details.sourceApp), ['orvane', 'orvane']);
      assert.deepEqual(pastes[0].details.kinds, ['text']);
    } finally {
      await editor.close();
    }
  });

  test('foreign envelope from another suite application: centred, at least the smallest size, journal names the application', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      await page.evaluate(async () => {
        const clipboard = window.VeskaClipboard;
        const envelope = clipboard.createEnvelope({
          sourceApp: 'tabula',
          sourceVersion: '2.0',
          items: [
            { type: 'chart', name: 'Sales', data: { config: { chartType: 'bar', title: 'Sales', categories: ['a'], series: [{ name: 'S', values: [3] }] } }, geometry: { width: 50, height: 40 } },
            { type: 'shape', name: 'Dot', data: { shapeType: 'oval', text: 'hi' }, geometry: { width: 5, height: 5 } },
            { type: 'table', name: 'Ignored', data: { matrix: [['x']] } },
          ],
        });
        const html = clipboard.htmlEmbed('<p>from elsewhere</p>', envelope);
        await navigator.clipboard.write([new ClipboardItem({
          'text/html': new Blob([html], { type: 'text/html' }),
          'text/plain': new Blob(['from elsewhere'], { type: 'text/plain' }),
        })]);
      });
      await focusCanvas(page);
      await page.keyboard.press('Control+V');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 2);
      const doc = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());
      const [chart, shape] = doc.slides[0].objects;
      const { width, height } = doc.settings;
      assert.equal(chart.type, 'chart');
      assert.equal(chart.content.chartType, 'bar');
      assert.deepEqual([chart.width, chart.height], [120, 80]);
      assert.deepEqual([chart.x, chart.y], [Math.round((width - 120) / 2), Math.round((height - 80) / 2)]);
      assert.equal(shape.content.shapeType, 'oval');
      assert.equal(shape.content.text, 'hi');
      assert.deepEqual([shape.width, shape.height], [20, 20]);
      assert.deepEqual([shape.x, shape.y], [Math.round((width - 20) / 2), Math.round((height - 20) / 2)]);
      const [event] = await journalEvents(page, 'object-paste');
      assert.equal(event.details.sourceApp, 'tabula');
      assert.deepEqual(event.details.kinds, ['chart', 'shape']);
    } finally {
      await editor.close();
    }
  });

  test('inside a text field the keys act on the field text, not on the slide objects', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      await insert(page, 'shape');
      await run(page, 'select-all');
      await page.evaluate(() => {
        const field = document.createElement('input');
        field.id = 'clipboardProbe';
        field.value = 'abcdef';
        document.body.append(field);
        window.__inputs = [];
        field.addEventListener('input', (event) => window.__inputs.push([event.inputType, event.data]));
        field.focus();
        field.setSelectionRange(2, 4);
      });
      await page.keyboard.press('Control+C');
      await page.waitForFunction(async () => (await navigator.clipboard.readText()) === 'cd');
      await page.evaluate(() => navigator.clipboard.writeText('XY'));
      // The paste reads the system clipboard: only once it holds the new text (on a busy machine a
      // paste right after the write could still read the copied "cd", leaving the field as it was).
      await page.waitForFunction(async () => (await navigator.clipboard.readText()) === 'XY');
      await page.keyboard.press('Control+V');
      await page.waitForFunction(() => document.getElementById('clipboardProbe').value === 'abXYef').catch(async (error) => {
        // Where the keys went, for a paste that never arrived.
        const seen = await page.evaluate(async () => ({
          focused: document.activeElement?.id || document.activeElement?.tagName || null,
          value: document.getElementById('clipboardProbe')?.value,
          inputs: window.__inputs,
          clipboard: await navigator.clipboard.readText().catch((reason) => `unreadable: ${reason}`),
        })).catch(() => null);
        throw new Error(`${error.message}\nstate: ${JSON.stringify(seen)}`);
      });
      assert.equal(await page.evaluate(() => document.getElementById('clipboardProbe').selectionStart), 4);
      assert.deepEqual(await page.evaluate(() => window.__inputs), [['insertFromPaste', 'XY']]);
      await page.evaluate(() => document.getElementById('clipboardProbe').setSelectionRange(0, 2));
      await page.keyboard.press('Control+X');
      await page.waitForFunction(async () => (await navigator.clipboard.readText()) === 'ab');
      assert.equal(await page.inputValue('#clipboardProbe'), 'XYef');
      // Select all from the Edit command selects the field's text.
      await page.focus('#clipboardProbe');
      await run(page, 'edit', { action: 'select-all' });
      assert.deepEqual(await page.evaluate(() => {
        const field = document.getElementById('clipboardProbe');
        return [field.selectionStart, field.selectionEnd];
      }), [0, 4]);
      assert.equal((await objects(page)).length, 1);
      assert.equal(await page.locator('#toastRegion .toast').count(), 0);
    } finally {
      await editor.close();
    }
  });
});

describe('desktop mode', () => {
  test('paste reads read_rich_clipboard and finds the envelope in its HTML', async () => {
    const editor = await openEditor(browser, { shell: { read_rich_clipboard: { result: { html: '', text: '' } } } });
    const { page } = editor;
    try {
      const html = await page.evaluate(() => {
        const clipboard = window.VeskaClipboard;
        const envelope = clipboard.createEnvelope({
          sourceApp: 'slides',
          items: [{ type: 'shape', name: 'Box', data: { shapeType: 'diamond', text: '' }, geometry: { width: 60, height: 40 } }],
        });
        return clipboard.htmlEmbed('<b>Box</b>', envelope);
      });
      await page.evaluate((answer) => window.__fakeShell.answer('read_rich_clipboard', { result: { html: answer, text: 'Box' } }), html);
      await focusCanvas(page);
      await page.keyboard.press('Control+V');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.length === 1);
      const [shape] = await objects(page);
      assert.equal(shape.content.shapeType, 'diamond');
      assert.deepEqual([shape.width, shape.height], [60, 40]);
      assert.equal((await shellCalls(page, 'read_rich_clipboard')).length, 1);
    } finally {
      await editor.close();
    }
  });
});
