// Canvas interaction on the built editor page with real pointer and keyboard input: plain clicks,
// drags with snapping and one undo entry, the marquee and groups, double-press timing, Shift
// rotation, formula resizing, cropping, guides from the ruler and nudging.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await shared?.close();
  await browser?.close();
});

// One editor page for the whole file: each test opens its own document in it, as File Open does.
let shared = null;
async function fresh(data) {
  if (shared) await shared.load(data);
  else shared = await openInteractionEditor(browser, data);
  return shared;
}

// Leaves nothing open for the next document: an edit, a crop or an armed tool ends with Escape.
async function done(editor) {
  for (const key of ['Shift', 'Control', 'Alt']) await editor.page.keyboard.up(key);
  await editor.page.mouse.up().catch(() => {});
  await editor.page.keyboard.press('Escape');
  await editor.page.keyboard.press('Escape');
  editor.errors.length = 0;
}

const shape = (name, x, y, width = 120, height = 80, extra = {}) => ({
  type: 'shape', name, x, y, width, height, content: { shapeType: 'rectangle' }, style: { fill: '#dbeafe' }, ...extra,
});

const selectedNames = (page) => page.evaluate(() => {
  const { state } = window.__interactionTest;
  return window.__interactionTest.objects().filter((o) => state.selectedObjectIds.has(o.id)).map((o) => o.name).sort();
});

async function drag(page, from, to, { steps = 8, keys = [] } = {}) {
  for (const key of keys) await page.keyboard.down(key);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps });
  await page.mouse.up();
  for (const key of keys) await page.keyboard.up(key);
}

// A click whose press and release carry the given time (ms after `origin`, a Date.now() value): the
// page reads double presses from the events' own time stamps, so spacing needs no wall-clock wait.
async function clickAt(page, point, origin, ms) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const timestamp = (origin + ms) / 1000;
    await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: point.x, y: point.y, timestamp });
    for (const type of ['mousePressed', 'mouseReleased']) {
      await cdp.send('Input.dispatchMouseEvent', { type, x: point.x, y: point.y, button: 'left', clickCount: 1, timestamp });
    }
  } finally {
    await cdp.detach();
  }
}

const centre = async (locator) => {
  const r = await locator.boundingBox();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
};

test('a click without movement changes nothing; a drag moves, snaps and makes one undo entry', async () => {
  const editor = await fresh(deck([shape('A', 100, 100), shape('B', 400, 250, 200, 80)]));
  const { page } = editor;
  try {
    const a = await editor.box('A');
    await page.mouse.click(a.cx, a.cy);
    const history = await editor.historyLength();
    await page.mouse.click(a.cx, a.cy);
    assert.deepEqual(await selectedNames(page), ['A']);
    const still = await editor.object('A');
    assert.deepEqual([still.x, still.y, await editor.historyLength()], [100, 100, history]);

    // Dragging A so that its left edge comes 4 px short of B's left edge (400) snaps onto it.
    await page.mouse.move(a.cx, a.cy);
    await page.mouse.down();
    await page.mouse.move(a.cx + 150, a.cy + 20, { steps: 5 });
    await page.mouse.move(a.cx + 296, a.cy + 30, { steps: 5 });
    const during = await page.evaluate(() => ({
      guides: document.querySelectorAll('#canvas > .smart-guide.vertical:not(.spacing)').length,
      label: document.querySelector('#canvas > .smart-guide-label.align')?.textContent,
      spacing: document.querySelector('#canvas > .smart-guide-label.spacing')?.textContent,
      entries: window.__interactionTest.state.history.length,
    }));
    await page.mouse.up();
    const moved = await editor.object('A');
    assert.deepEqual([moved.x, moved.y], [400, 130]);
    assert.deepEqual([during.guides, during.label, during.spacing, during.entries], [1, 'Left', '40 px', history],
      'guides and the gap to B while dragging, no entry yet');
    assert.equal(await editor.historyLength(), history + 1);
    assert.equal(await page.locator('#canvas > .smart-guide').count(), 0, 'smart guides go on release');

    // Alt disables snapping for one drag; a drag far off the page keeps 10 px on it.
    const a2 = await editor.box('A');
    await drag(page, { x: a2.cx, y: a2.cy }, { x: a2.cx + 3, y: a2.cy + 40 }, { keys: ['Alt'] });
    assert.deepEqual([(await editor.object('A')).x, (await editor.object('A')).y], [403, 170]);
    const a3 = await editor.box('A');
    await drag(page, { x: a3.cx, y: a3.cy }, { x: a3.cx + 3000, y: a3.cy + 2000 }, { steps: 4 });
    const clamped = await editor.object('A');
    assert.deepEqual([clamped.x, clamped.y], [790, 440]);
    assert.deepEqual(editor.errors, []);
  } finally {
    await done(editor);
  }
});

test('marquee selection, groups, Ctrl and Alt presses', async () => {
  const group = { groupId: 'group-00000000-0000-4000-8000-000000000001' };
  const editor = await fresh(deck([
    shape('G1', 100, 100, 100, 60, group), shape('G2', 260, 100, 100, 60, group), shape('Solo', 500, 300, 80, 60),
  ]));
  const { page } = editor;
  try {
    const from = await editor.client(20, 20);
    const tiny = await editor.client(22.5, 22.5);
    await drag(page, from, tiny, { steps: 2 });
    assert.deepEqual(await selectedNames(page), [], 'a marquee of 3 px selects nothing');
    await drag(page, from, await editor.client(120, 120));
    assert.deepEqual(await selectedNames(page), ['G1', 'G2'], 'touching one member selects the group');
    await drag(page, await editor.client(700, 420), await editor.client(560, 340), { keys: ['Shift'] });
    assert.deepEqual(await selectedNames(page), ['G1', 'G2', 'Solo'], 'an additive marquee adds');

    const g2 = await editor.box('G2');
    await page.keyboard.down('Control');
    await page.mouse.click(g2.cx, g2.cy);
    await page.keyboard.up('Control');
    assert.deepEqual(await selectedNames(page), ['Solo'], 'Ctrl on a selected member removes the whole group');
    await page.keyboard.down('Alt');
    await page.mouse.click(g2.cx, g2.cy);
    await page.keyboard.up('Alt');
    assert.deepEqual(await selectedNames(page), ['G2'], 'Alt selects the member alone');
    await page.mouse.click(g2.cx, g2.cy);
    await page.keyboard.press('Escape');
    assert.deepEqual(await selectedNames(page), [], 'Escape clears the selection');
  } finally {
    await done(editor);
  }
});

test('two presses open the text editor only within 500 ms and 10 px', async () => {
  const editor = await fresh(deck([
    { type: 'text', name: 'T', x: 100, y: 100, width: 300, height: 80, content: { html: '<p>Hello</p>' } },
  ]));
  const { page } = editor;
  const editing = () => page.evaluate(() => Boolean(window.__interactionTest.state.inlineTextEditId));
  try {
    const t = await editor.box('T');
    const origin = Date.now() - 3000; // stamps in the past: no later press of the file is taken as their second
    const at = (ms, dx = 0) => clickAt(page, { x: t.cx + dx, y: t.cy }, origin, ms);
    await at(0);
    await at(510);
    assert.equal(await editing(), false, '510 ms apart');
    await at(1100);
    await at(1180, 12);
    assert.equal(await editing(), false, '12 px apart');
    await at(1800);
    await at(2290, 5);
    await page.waitForFunction(() => document.activeElement?.classList.contains('inline-text-editing'));
    assert.equal(await editing(), true, '490 ms and 5 px apart');
  } finally {
    await done(editor);
  }
});

test('rotating with Shift snaps to 15°, without it keeps one decimal', async () => {
  const editor = await fresh(deck([shape('R', 300, 180, 160, 100)]));
  const { page } = editor;
  try {
    const r = await editor.box('R');
    await page.mouse.click(r.cx, r.cy);
    const handle = await centre(page.locator('#canvas .blend-selection-box .rotation-handle'));
    await drag(page, handle, { x: r.cx + 70, y: r.cy - 50 }, { keys: ['Shift'] });
    const snapped = (await editor.object('R')).rotation;
    assert.equal(snapped % 15, 0);
    assert.ok(snapped > 0 && snapped < 90, String(snapped));
    const again = await centre(page.locator('#canvas .blend-selection-box .rotation-handle'));
    await drag(page, again, { x: again.x + 13, y: again.y + 7 });
    const free = (await editor.object('R')).rotation;
    assert.equal(Math.round(free * 10) / 10, free);
    assert.notEqual(free % 15, 0);
  } finally {
    await done(editor);
  }
});

test('a formula resized by its right handle from 200 to 300 px takes font size 60', async () => {
  const editor = await fresh(deck([{
    type: 'formula', name: 'F', x: 100, y: 100, width: 200, height: 100, style: { fontSize: 40 }, content: { latex: 'x^2' },
  }]));
  const { page } = editor;
  try {
    const f = await editor.box('F');
    // Selected by a click long before the drag, which must not be taken as a double press.
    await clickAt(page, { x: f.cx, y: f.cy }, Date.now(), -5000);
    const handle = await centre(page.locator('#canvas .blend-selection-box .resize-handle.e'));
    await drag(page, handle, { x: handle.x + 100, y: handle.y + 30 });
    const formula = await editor.object('F');
    assert.deepEqual([formula.width, formula.height, formula.style.fontSize, formula.y], [300, 150, 60, 75]);
  } finally {
    await done(editor);
  }
});

const PIXEL = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR4nGP4z8DwHwQZGBgAPPEH+fzt1L8AAAAASUVORK5CYII=';

test('cropping from the left keeps the picture in place; Escape cancels, Done commits', async () => {
  const picture = {
    type: 'image', name: 'P', x: 200, y: 100, width: 300, height: 150, content: { src: PIXEL, naturalWidth: 2, naturalHeight: 1 }, style: { objectFit: 'fill' },
  };
  const editor = await fresh(deck([picture]));
  const { page } = editor;
  try {
    const p = await editor.box('P');
    await page.mouse.dblclick(p.cx, p.cy);
    await page.waitForSelector('#canvas .crop-edge-handle.crop-left');
    const history = await editor.historyLength();
    const edge = await centre(page.locator('#canvas .crop-edge-handle.crop-left'));
    await drag(page, edge, { x: edge.x + 50, y: edge.y + 9 });
    const cropped = await editor.object('P');
    assert.deepEqual([cropped.x, cropped.width, cropped.style.cropImageX, cropped.style.cropManual], [250, 250, -50, true]);
    assert.equal(await editor.historyLength(), history, 'no entry before the crop ends');
    await page.click('#canvas .image-crop-toolbar .crop-done');
    const done = await editor.object('P');
    assert.equal(done.content.aspectRatio, 250 / 150);
    assert.equal(await editor.historyLength(), history + 1);

    await page.mouse.dblclick(p.cx + 60, p.cy);
    const edge2 = await centre(page.locator('#canvas .crop-edge-handle.crop-right'));
    await drag(page, edge2, { x: edge2.x - 1000, y: edge2.y });
    assert.equal((await editor.object('P')).width, 20, 'never below 20 px');
    await page.keyboard.press('Escape');
    assert.deepEqual([(await editor.object('P')).x, (await editor.object('P')).width], [250, 250], 'Escape restores the frame');
    assert.equal(await page.locator('#canvas .image-crop-toolbar').count(), 0);
  } finally {
    await done(editor);
  }
});

test('guides from the ruler, Delete removes the guide and not the objects; arrows nudge', async () => {
  const editor = await fresh(deck([shape('N', 100, 100)]));
  const { page } = editor;
  try {
    await page.evaluate(() => {
      for (const id of ['horizontalRuler', 'verticalRuler']) {
        const ruler = document.getElementById(id);
        ruler.hidden = false;
        ruler.classList.remove('hidden');
      }
    });
    const ruler = await page.locator('#horizontalRuler').boundingBox();
    const at = await editor.client(300, 0);
    await drag(page, { x: at.x, y: ruler.y + ruler.height / 2 }, { x: at.x + 40, y: ruler.y + 200 });
    const guides = await page.evaluate(() => window.__interactionTest.state.project.editor.guides.items);
    assert.deepEqual(guides.map((g) => [g.axis, g.position]), [['x', 340]]);
    const n = await editor.box('N');
    await page.mouse.click(n.cx, n.cy);
    const guide = await centre(page.locator('#canvas > .project-guide'));
    await page.mouse.click(guide.x, guide.y + 100);
    await page.keyboard.press('Delete');
    assert.equal(await page.evaluate(() => window.__interactionTest.state.project.editor.guides.items.length), 0);
    assert.ok(await editor.object('N'), 'the object stays');

    await page.mouse.click(n.cx, n.cy);
    const history = await editor.historyLength();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Shift+ArrowDown');
    const nudged = await editor.object('N');
    assert.deepEqual([nudged.x, nudged.y, await editor.historyLength()], [101, 110, history + 2]);
  } finally {
    await done(editor);
  }
});

test('an armed drawing tool takes the press: a dragged shape is created with one undo entry', async () => {
  const editor = await fresh(deck([shape('Old', 500, 300)]));
  const { page } = editor;
  try {
    const history = await editor.historyLength();
    await page.evaluate(() => window.__interactionTest.execute('tool', { type: 'shape', options: { shapeType: 'oval' } }));
    await drag(page, await editor.client(100, 100), await editor.client(260, 190));
    const objects = await page.evaluate(() => window.__interactionTest.objects());
    const drawn = objects.find((o) => o.name !== 'Old');
    // Pointer positions reach the page as floating-point client coordinates: a few millionths of a pixel may differ.
    const round = (value) => Math.round(value * 1000) / 1000;
    assert.deepEqual([drawn.type, drawn.content.shapeType, ...[drawn.x, drawn.y, drawn.width, drawn.height].map(round)], ['shape', 'oval', 100, 100, 160, 90]);
    assert.equal(await editor.historyLength(), history + 1);
    assert.equal(await page.evaluate(() => window.__interactionTest.state.activeTool), 'select');
  } finally {
    await done(editor);
  }
});
