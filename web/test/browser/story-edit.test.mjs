// Editing one story across two linked text frames (Chromium, real pointer and keys): fast typing
// shows in the box at once and ends with the right story and the second frame reflowed, centring a
// paragraph split by the frame boundary centres both parts and stores the alignment once, and a
// triple press selects the whole paragraph across the frames. Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const FIRST = 'object-story-edit-first';
const SECOND = 'object-story-edit-second';
const INTRO = 'Opening line with MARKER here.';
const LONG = 'Every sentence of this long paragraph runs on past the end of the first frame. '.repeat(8).trim();
const OUTRO = 'Closing words.';

function linkedDeck() {
  const frame = (id, name, x, html, prev, next) => ({
    id, type: 'text', name, x, y: 30, width: 260, height: 240, style: { fontSize: 14 },
    content: { html, storyRootId: FIRST, prevFrameId: prev, nextFrameId: next },
  });
  return deck([
    frame(FIRST, 'First', 30, `<p>${INTRO}</p><p>${LONG}</p><p>${OUTRO}</p>`, '', SECOND),
    frame(SECOND, 'Second', 330, '', FIRST, ''),
  ]);
}

// Opens the story edit layer on the first frame.
async function openStory() {
  const editor = await openInteractionEditor(browser, linkedDeck());
  const first = await editor.box('First');
  await editor.page.mouse.dblclick(first.x + 40, first.y + 12);
  await editor.page.waitForFunction(() => document.querySelectorAll('.dtp-story-edit-layer .dtp-story-edit-frame').length === 2);
  return editor;
}

const storyState = (page) => page.evaluate(([a, b]) => {
  const { state } = window.__interactionTest;
  const objects = state.project.slides[0].objects;
  const boxes = [...document.querySelectorAll('.dtp-story-edit-frame')].map((box) => ({
    id: box.dataset.storyFrameId, start: Number(box.dataset.storyStart), end: Number(box.dataset.storyEnd),
    text: [...box.querySelector('.dtp-story-edit-frame-content').childNodes].map((n) => n.textContent).join(''),
  }));
  const layout = [a, b].map((id) => state.dtpTextLayoutCache.get(id)).map((info) => info && { start: info.start, end: info.end });
  return {
    root: objects.find((o) => o.id === a).content, second: objects.find((o) => o.id === b).content,
    boxes, layout, pending: Boolean(state.inlineTextStoryCanonicalEditPending), history: state.history.length,
    bookmark: state.inlineTextStoryGlobalBookmark, meta: state.historyMeta.map((m) => m.coalesceKey),
  };
}, [FIRST, SECOND]);

// The split paragraph's parts: the last block of the first box and the first block of the second.
const splitParts = (page) => page.evaluate(() => {
  const [one, two] = [...document.querySelectorAll('.dtp-story-edit-frame-content')];
  const end = [...one.querySelectorAll('[data-veska-flow-continuation-end]')].pop();
  const start = two.querySelector('[data-veska-flow-continuation-start]');
  const rect = (el) => { const r = el.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };
  return end && start ? {
    keys: [end.dataset.veskaFlowParagraphKey, start.dataset.veskaFlowParagraphKey],
    texts: [end.textContent, start.textContent],
    align: [getComputedStyle(end).textAlign, getComputedStyle(start).textAlign],
    rects: [rect(end), rect(start)],
  } : null;
});

test('fast typing shows at once, then the chain reflows into one stored story', async () => {
  const editor = await openStory();
  const { page } = editor;
  try {
    const before = await storyState(page);
    assert.equal(before.boxes[1].end, before.boxes[0].end + before.boxes[1].text.length);
    assert.ok(before.boxes[1].text.length > 0, 'the story runs on into the second frame');
    // Caret right after the marker word, in the first frame.
    await page.evaluate(() => {
      const layer = document.querySelector('.dtp-story-edit-layer');
      const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        const at = n.data.indexOf('MARKER');
        if (at >= 0) { window.getSelection().collapse(n, at + 'MARKER'.length); return; }
      }
    });
    // A burst of keys within one task: each shows in the box at once and nothing is relaid yet.
    const burst = ' and many words';
    const during = await page.evaluate((text) => {
      const { state } = window.__interactionTest;
      const cached = () => state.dtpTextLayoutCache.get(document.querySelectorAll('.dtp-story-edit-frame')[1].dataset.storyFrameId);
      window.__laidOut = cached();
      const layer = document.querySelector('.dtp-story-edit-layer');
      const shown = [];
      for (const data of text) {
        layer.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertText', data, bubbles: true, cancelable: true }));
        shown.push(layer.querySelector('.dtp-story-edit-frame-content').textContent.includes(`MARKER${text.slice(0, shown.length + 1)}`));
      }
      return { shown, relaid: cached() !== window.__laidOut };
    }, burst);
    assert.deepEqual(during, { shown: [...burst].map(() => true), relaid: false });
    // Then real keys, as fast as they come.
    const keys = ' typed';
    await page.keyboard.type(keys);
    const typed = `${burst}${keys}`;
    const story = before.boxes.map((b) => b.text).join('');
    const expected = story.replace('MARKER', `MARKER${typed}`);
    await page.waitForFunction(([id, want]) => {
      const { state } = window.__interactionTest;
      const boxes = document.querySelectorAll('.dtp-story-edit-frame');
      return !state.inlineTextStoryCanonicalEditPending && state.project.slides[0].objects.find((o) => o.id === id).content.text === want
        && Number(boxes[1].dataset.storyStart) === state.dtpTextLayoutCache.get(boxes[1].dataset.storyFrameId).start;
    }, [FIRST, expected]);
    const after = await storyState(page);
    assert.equal(after.root.text, expected);
    assert.equal(after.second.html || '', '', 'the second frame stores no text of its own');
    assert.doesNotMatch(after.root.html, /data-veska|0\.25em|veska-story-offset-token/, 'no display markup is stored');
    // The boxes show the relaid slices: the second starts where the first ends, later than before.
    assert.deepEqual(after.boxes.map((b) => [b.start, b.end]), after.layout.map((l) => [l.start, l.end]));
    assert.equal(after.boxes[1].start, after.boxes[0].end);
    assert.ok(after.boxes[1].text.length > before.boxes[1].text.length, 'text moved on to the second frame');
    assert.equal(after.boxes.map((b) => b.text).join(''), after.root.text, 'the boxes hold exactly the story');
    // The caret stays after the typed text.
    const caret = story.indexOf('MARKER') + 'MARKER'.length + typed.length;
    assert.deepEqual([after.bookmark.start, after.bookmark.end], [caret, caret]);
    // Undo steps: the keys coalesce into typing steps of the story (how many depends on the pauses).
    assert.ok(after.history > before.history);
    assert.ok(await page.evaluate((id) => window.__interactionTest.state.dtpTextLayoutCache.get(id) !== window.__laidOut, SECOND), 'the chain was relaid after the pause');
    assert.deepEqual([...new Set(after.meta.slice(before.history))], [`inline-text:${FIRST}:typing`]);
    await pageShot(page, 'story-edit-typing');
    assert.deepEqual(editor.errors.filter((e) => !/favicon/.test(e)), []);
  } finally {
    await editor.close();
  }
});

test('centring a paragraph split over two frames centres both parts and stores the alignment once', async () => {
  const editor = await openStory();
  const { page } = editor;
  try {
    const parts = await splitParts(page);
    assert.ok(parts, 'the long paragraph is split by the frame boundary');
    assert.equal(parts.keys[0], parts.keys[1]);
    // Caret into the part in the first frame, then the toolbar's Align center.
    await page.mouse.click(parts.rects[0].x + 30, parts.rects[0].y + parts.rects[0].height / 2);
    await page.waitForSelector('.inline-text-toolbar [data-rich-command="justifyCenter"]');
    // Both parts are centred by the command itself, before any relayout.
    const atOnce = await page.evaluate(() => {
      const parts = () => {
        const [one, two] = [...document.querySelectorAll('.dtp-story-edit-frame-content')];
        return [[...one.querySelectorAll('[data-veska-flow-continuation-end]')].pop(), two.querySelector('[data-veska-flow-continuation-start]')];
      };
      document.querySelector('.inline-text-toolbar [data-rich-command="justifyCenter"]').click();
      return parts().map((el) => getComputedStyle(el).textAlign);
    });
    assert.deepEqual(atOnce, ['center', 'center']);
    await page.waitForFunction(() => {
      const [one, two] = [...document.querySelectorAll('.dtp-story-edit-frame-content')];
      const end = [...one.querySelectorAll('[data-veska-flow-continuation-end]')].pop();
      const start = two.querySelector('[data-veska-flow-continuation-start]');
      return end && start && getComputedStyle(end).textAlign === 'center' && getComputedStyle(start).textAlign === 'center'
        && !window.__interactionTest.state.inlineTextStoryCanonicalEditPending;
    });
    const after = await splitParts(page);
    assert.deepEqual(after.align, ['center', 'center']);
    const { root, second } = await storyState(page);
    const stored = await page.evaluate((html) => {
      const holder = document.createElement('div');
      holder.innerHTML = html;
      return [...holder.children].map((p) => [p.textContent, p.style.textAlign]);
    }, root.html);
    assert.deepEqual(stored, [[INTRO, ''], [LONG, 'center'], [OUTRO, '']], 'one paragraph carries the alignment');
    assert.equal(root.html.match(/text-align/g).length, 1);
    assert.doesNotMatch(root.html, /data-veska|0\.25em|text-align-last/);
    assert.equal(second.html || '', '');
    await pageShot(page, 'story-edit-centred');
    assert.deepEqual(editor.errors.filter((e) => !/favicon/.test(e)), []);
  } finally {
    await editor.close();
  }
});

test('a triple press selects the whole paragraph across both frames, from either part', async () => {
  const editor = await openStory();
  const { page } = editor;
  try {
    const parts = await splitParts(page);
    assert.ok(parts, 'the long paragraph is split by the frame boundary');
    for (const part of [1, 0]) {
      const r = parts.rects[part];
      await page.mouse.click(r.x + 20, r.y + Math.min(10, r.height / 2), { clickCount: 3 });
      await page.waitForFunction((want) => window.getSelection().toString().replace(/\s+/g, ' ').trim() === want, LONG);
      const { boxes, bookmark } = await storyState(page);
      const story = boxes.map((b) => b.text).join('');
      assert.equal(story.slice(bookmark.start, bookmark.end), LONG, `the story range of the paragraph (part ${part + 1})`);
      assert.deepEqual([bookmark.startFrameId, bookmark.endFrameId], [FIRST, SECOND]);
    }
    // Typing replaces the selected paragraph in one go.
    await page.keyboard.type('Z');
    await page.waitForFunction((id) => {
      const { state } = window.__interactionTest;
      return !state.inlineTextStoryCanonicalEditPending && state.project.slides[0].objects.find((o) => o.id === id).content.text.includes('\nZ\n');
    }, FIRST);
    const { root } = await storyState(page);
    assert.equal(root.text, `${INTRO}\nZ\n${OUTRO}`);
    assert.deepEqual(editor.errors.filter((e) => !/favicon/.test(e)), []);
  } finally {
    await editor.close();
  }
});

test('text the web view writes into a box itself is read back with the paragraph split kept whole', async () => {
  const editor = await openStory();
  const { page } = editor;
  try {
    // As after an input-method composition that rebuilt the second part's element without its flags.
    await page.evaluate(() => {
      const two = document.querySelectorAll('.dtp-story-edit-frame-content')[1];
      const part = two.querySelector('[data-veska-flow-continuation-start]');
      const fresh = document.createElement('p');
      fresh.textContent = `${part.textContent}`;
      part.replaceWith(fresh);
      fresh.firstChild.insertData(0, 'ab');
      fresh.closest('.dtp-story-edit-layer').dispatchEvent(new InputEvent('input', { inputType: 'insertCompositionText', data: 'ab', bubbles: true }));
    });
    await page.waitForFunction(() => !window.__interactionTest.state.inlineTextStoryCanonicalEditPending);
    const { root } = await storyState(page);
    const paragraphs = await page.evaluate((html) => {
      const holder = document.createElement('div');
      holder.innerHTML = html;
      return [...holder.children].map((p) => p.textContent);
    }, root.html);
    assert.equal(paragraphs.length, 3, 'still three paragraphs');
    assert.deepEqual([paragraphs[0], paragraphs[2]], [INTRO, OUTRO]);
    assert.equal(paragraphs[1].replace('ab', ''), LONG);
    assert.doesNotMatch(root.html, /data-veska|0\.25em|margin/);
  } finally {
    await editor.close();
  }
});

// A keystroke records at once the frames of the story it types in (the rest of the page is compared
// once idle): one undo takes the typing back whole, the next frame shows its part of the story as
// before, and redo brings the typed text and its flow back.
test('typing in a linked story is undone and redone whole, with its flow into the next frame', async () => {
  const editor = await openInteractionEditor(browser, linkedDeck());
  const { page } = editor;
  const objects = () => page.evaluate(() => JSON.stringify(window.__interactionTest.state.project.slides[0].objects));
  const shown = () => page.evaluate((id) => document.querySelector(`#canvas > .canvas-object[data-object-id="${id}"]`)?.textContent ?? '', SECOND);
  try {
    // One undo step however slowly the keys come.
    await page.evaluate(() => window.__interactionTest.setHistoryClock(() => 1000));
    const before = { objects: await objects(), second: await shown() };
    assert.ok(before.second.length > 0, 'the story runs on into the second frame');
    const first = await editor.box('First');
    await page.mouse.dblclick(first.x + 40, first.y + 12);
    await page.waitForFunction(() => document.querySelectorAll('.dtp-story-edit-layer .dtp-story-edit-frame').length === 2);
    await page.evaluate(() => {
      const walker = document.createTreeWalker(document.querySelector('.dtp-story-edit-layer'), NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        const at = n.data.indexOf('MARKER');
        if (at >= 0) { window.getSelection().collapse(n, at + 'MARKER'.length); return; }
      }
    });
    await page.keyboard.type(' and words typed that push the story on');
    await page.waitForFunction((id) => {
      const { state } = window.__interactionTest;
      return !state.inlineTextStoryCanonicalEditPending && /MARKER and words typed that push the story on/.test(state.project.slides[0].objects.find((o) => o.id === id).content.text || '');
    }, FIRST);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('.dtp-story-edit-layer'));
    const typed = { objects: await objects(), second: await shown() };
    assert.notEqual(typed.second, before.second, 'the typed text pushed the story on in the second frame');
    await page.evaluate(() => window.VeskaSlidesEditor.execute('undo'));
    await page.waitForFunction(([id, want]) => document.querySelector(`#canvas > .canvas-object[data-object-id="${id}"]`)?.textContent === want, [SECOND, before.second]);
    assert.equal(await objects(), before.objects, 'one undo gives back the story as it was');
    await page.evaluate(() => window.VeskaSlidesEditor.execute('redo'));
    await page.waitForFunction(([id, want]) => document.querySelector(`#canvas > .canvas-object[data-object-id="${id}"]`)?.textContent === want, [SECOND, typed.second]);
    assert.equal(await objects(), typed.objects, 'redo gives back the typed story');
    assert.deepEqual(editor.errors.filter((e) => !/favicon/.test(e)), []);
  } finally {
    await page.evaluate(() => window.__interactionTest.setHistoryClock(null));
    await editor.close();
  }
});
