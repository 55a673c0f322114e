// The slide list and the speaker notes on the real editor page with real clicks and keys: Shift and
// Ctrl clicks selecting several slides for duplicate and delete, cards that keep their size in a
// long list and a slide added at its end scrolled into view, a card click ending a text edit on the
// canvas, and notes that mark the document unsaved while typing, go to the slide they show and
// report pastes to the authorship journal, and that keep the whole slide in view when they open.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser({ permissions: ['clipboard-read', 'clipboard-write'] }); });
after(async () => { await browser?.close(); });

const run = (page, command, payload = {}) => page.evaluate(([name, data]) => window.VeskaSlidesEditor.execute(name, data), [command, payload]);
const slides = (page) => page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides
  .map((slide) => ({ id: slide.id, name: slide.name || '', notes: slide.notesText || '', objects: slide.objects.length })));
const currentSlide = (page) => page.evaluate(() => document.querySelector('#slidesList .slide-card.active')?.dataset.slideId || '');
const selectedCards = (page) => page.evaluate(() => [...document.querySelectorAll('#slidesList .slide-card.page-selected')]
  .map((card) => card.dataset.slideId));
const card = (page, n) => page.locator('#slidesList .slide-card').nth(n);

// A deck of `count` slides made with the Add Slide button, the first one shown.
async function deckOf(page, count) {
  for (let n = (await slides(page)).length; n < count; n += 1) {
    await page.click('#addSlideButton');
    await page.waitForFunction((k) => window.VeskaSlidesEditor.getProjectSnapshot().slides.length === k, n + 1);
  }
  await card(page, 0).click();
  return slides(page);
}

async function openNotes(page) {
  if (!(await page.evaluate(() => window.VeskaSlidesEditor.getState().speakerNotesOpen))) await run(page, 'slide-notes-toggle');
  await page.waitForSelector('#speakerNotesEditor', { state: 'visible' });
}

describe('slide list', () => {
  test('Shift and Ctrl clicks select several slides; duplicate and delete act on all of them', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      const deck = await deckOf(page, 6);
      const ids = deck.map((slide) => slide.id);
      await card(page, 1).click();
      await card(page, 3).click({ modifiers: ['Shift'] });
      assert.deepEqual(await selectedCards(page), ids.slice(1, 4), 'Shift selects the range from the anchor');
      assert.equal(await currentSlide(page), ids[3]);
      await card(page, 5).click({ modifiers: ['Control'] });
      assert.deepEqual(await selectedCards(page), [...ids.slice(1, 4), ids[5]], 'Ctrl adds a card');
      await card(page, 2).click({ modifiers: ['Control'] });
      assert.deepEqual(await selectedCards(page), [ids[1], ids[3], ids[5]], 'Ctrl on a selected card removes it');
      assert.equal(await page.evaluate(() => document.querySelector('#slidesList .slide-card').draggable), false,
        'several selected slides are not dragged');

      await page.click('#duplicateSlideButton');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.length === 9);
      const copied = await slides(page);
      assert.deepEqual(copied.slice(0, 6).map((slide) => slide.id), ids, 'the copies come after the last selected slide');
      assert.ok(copied.slice(6).every((slide) => !ids.includes(slide.id)));
      assert.equal((await selectedCards(page)).length, 3, 'the three copies are selected');

      await card(page, 6).click();
      await card(page, 8).click({ modifiers: ['Shift'] });
      await page.click('#deleteSlideButton');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides.length === 6);
      assert.deepEqual((await slides(page)).map((slide) => slide.id), ids);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('a slide dragged to another place in the list: the status bar names the slide shown by its new name and place', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      const ids = (await deckOf(page, 3)).map((slide) => slide.id);
      const shownName = () => page.evaluate(() => document.getElementById('currentPageName').textContent);
      assert.equal(await shownName(), 'Slide 1');
      const box = await card(page, 2).boundingBox();
      await card(page, 0).dragTo(card(page, 2), { targetPosition: { x: box.width / 2, y: box.height - 4 } });
      await page.waitForFunction((first) => window.VeskaSlidesEditor.getProjectSnapshot().slides[2].id === first, ids[0]);
      assert.equal(await currentSlide(page), ids[0], 'the moved slide is still the one shown');
      assert.deepEqual((await slides(page)).map((slide) => slide.name), ['Slide 1', 'Slide 2', 'Slide 3']);
      assert.equal(await shownName(), 'Slide 3', 'the status bar follows the move');
      await run(page, 'undo');
      await page.waitForFunction((first) => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].id === first, ids[0]);
      assert.equal(await shownName(), 'Slide 1', 'and the undo');
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('a long list keeps every card at its full size, number, picture and names apart; a slide added at its end is scrolled into view', async () => {
    const editor = await openEditor(browser, { viewport: { width: 1400, height: 700 } });
    const { page } = editor;
    try {
      await deckOf(page, 7);
      const layout = await page.evaluate(() => [...document.querySelectorAll('#slidesList .slide-card')].map((node) => {
        const box = (selector) => {
          const r = node.querySelector(selector).getBoundingClientRect();
          return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, width: r.width, height: r.height };
        };
        const r = node.getBoundingClientRect();
        return {
          card: { top: r.top, bottom: r.bottom },
          clipped: node.scrollHeight > node.clientHeight + 1,
          thumb: box('.slide-thumb'),
          label: box('.slide-label'),
          master: box('.slide-master-label'),
        };
      }));
      assert.equal(layout.length, 7);
      for (const [i, entry] of layout.entries()) {
        assert.equal(entry.clipped, false, `card ${i + 1} holds all of its content`);
        assert.ok(Math.abs(entry.thumb.height - (entry.thumb.width * 9) / 16) < 1.5, `card ${i + 1}: the picture keeps the page's shape`);
        assert.ok(entry.label.top >= entry.thumb.bottom - 0.5, `card ${i + 1}: the name is below the picture`);
        assert.ok(entry.master.top >= entry.label.bottom - 0.5, `card ${i + 1}: the master's name is below the name`);
        assert.ok(entry.label.width > 40, `card ${i + 1}: the name has the card's width`);
        if (i) assert.ok(entry.card.top >= layout[i - 1].card.bottom, `card ${i + 1} starts below card ${i}`);
      }
      // A slide added at the end of the list, below what it shows, is scrolled into view.
      assert.ok(await page.evaluate(() => {
        const list = document.getElementById('slidesList');
        return list.scrollTop === 0 && list.scrollHeight > list.clientHeight + 200;
      }), 'the list shows its top and runs on below');
      await page.click('#addSlideButton');
      await page.waitForFunction(() => {
        const list = document.getElementById('slidesList');
        const cards = list.querySelectorAll('.slide-card');
        if (cards.length !== 8) return false;
        const r = cards[7].getBoundingClientRect();
        const l = list.getBoundingClientRect();
        return r.top >= l.top - 0.5 && r.bottom <= l.bottom + 0.5;
      });
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('a card click ends the text edit on the canvas: the text stays, and text commands no longer act', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      const [first, second] = await deckOf(page, 2);
      await run(page, 'insert', { type: 'text', options: {} });
      const box = await page.locator('#canvas').boundingBox();
      await page.mouse.move(box.x + 120, box.y + 90);
      await page.mouse.down();
      await page.mouse.move(box.x + 320, box.y + 180, { steps: 4 });
      await page.mouse.up();
      await page.waitForFunction(() => window.VeskaSlidesEditor.getState().inlineTextEditing);
      await page.keyboard.type('Kept words');
      await card(page, 1).click();
      assert.equal(await currentSlide(page), second.id);
      assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().inlineTextEditing), false);
      assert.equal(await page.locator('.inline-text-editing').count(), 0);
      assert.equal(await run(page, 'text-list', { kind: 'unordered' }), false, 'no edit is left for the list command');
      const text = await page.evaluate((id) => window.VeskaSlidesEditor.getProjectSnapshot().slides
        .find((slide) => slide.id === id).objects[0].content.html, first.id);
      assert.match(text, /Kept words/);
      assert.doesNotMatch(text, /<ul|<li/);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});

describe('speaker notes', () => {
  test('typing marks the document unsaved at once; one undo step per burst; a paste is its own step and reaches the journal', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      const [slide] = await deckOf(page, 1);
      await openNotes(page);
      await page.click('#speakerNotesEditor');
      assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().dirty), false);
      // One input: on a busy machine keys typed one by one may rightly fall into separate steps.
      await page.keyboard.insertText('Say hello');
      // Still typing: the field has the focus and no change event has come.
      assert.equal(await page.evaluate(() => document.activeElement.id), 'speakerNotesEditor');
      assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().dirty), true);
      assert.equal((await slides(page))[0].notes, 'Say hello');
      assert.match(await page.title(), /^•/, 'the title shows the unsaved mark');

      await page.evaluate(() => navigator.clipboard.writeText(' and welcome'));
      await page.keyboard.press('Control+V');
      await page.waitForFunction(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].notesText === 'Say hello and welcome');
      const pastes = await page.evaluate(() => window.VeskaAuthorshipJournal.pending().filter((event) => event.type === 'text-paste'));
      assert.equal(pastes.length, 1);
      assert.equal(pastes[0].details.characters, 12);
      assert.equal(pastes[0].details.slideId, slide.id);

      // Undo from the history button: the paste, then the whole typed burst; the field follows.
      await run(page, 'history-undo');
      assert.equal((await slides(page))[0].notes, 'Say hello');
      assert.equal(await page.inputValue('#speakerNotesEditor'), 'Say hello');
      await run(page, 'history-undo');
      assert.equal((await slides(page))[0].notes, '');
      assert.equal(await page.inputValue('#speakerNotesEditor'), '');
      assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getState().dirty), false);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  test('notes go to the slide they show: a card click while typing switches at once, and so does any slide change', async () => {
    const editor = await openEditor(browser);
    const { page } = editor;
    try {
      const [one, two] = await deckOf(page, 3);
      await openNotes(page);
      await page.click('#speakerNotesEditor');
      await page.keyboard.type('First slide');
      await card(page, 1).click();
      assert.equal(await currentSlide(page), two.id, 'the first click switches');
      assert.equal(await page.inputValue('#speakerNotesEditor'), '');
      await page.click('#speakerNotesEditor');
      await page.keyboard.type('Second slide');

      // A slide added while the field keeps the focus: the field shows the new slide at once.
      await page.evaluate(() => window.VeskaSlidesEditor.execute('page-add'));
      assert.equal(await page.evaluate(() => document.activeElement.id), 'speakerNotesEditor');
      assert.equal(await page.inputValue('#speakerNotesEditor'), '');
      await page.keyboard.type('Fourth');
      const notes = await slides(page);
      assert.deepEqual(notes.map((slide) => slide.notes), ['First slide', 'Second slide', '', 'Fourth']);
      assert.deepEqual([notes[0].id, notes[1].id], [one.id, two.id]);
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });

  // The notes take their room from the canvas: a slide fitted to the window (or wholly in view)
  // stays wholly in view when they open, and a fitted slide grows back when they close; a zoom the
  // student chose larger than the fit is left alone.
  test('opening the notes keeps the whole slide in view; closing them gives the room back', async () => {
    // A wide window: the fitted slide takes the whole height that the notes then take from it.
    const editor = await openEditor(browser, { viewport: { width: 1600, height: 860 } });
    const { page } = editor;
    // The slide as drawn (its width shows the zoom) and where it lies.
    const view = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
      const frame = document.getElementById('canvasFrame').getBoundingClientRect();
      const room = document.getElementById('canvasScroll').getBoundingClientRect();
      const notes = document.getElementById('speakerNotesPanel');
      resolve({
        width: Math.round(frame.width),
        inView: frame.top >= room.top - 0.5 && frame.bottom <= room.bottom + 0.5 && frame.left >= room.left - 0.5 && frame.right <= room.right + 0.5,
        belowNotes: notes.hidden ? true : frame.bottom <= notes.getBoundingClientRect().top + 0.5,
      });
    }))));
    try {
      await page.click('#fitZoomButton');
      const fitted = await view();
      assert.ok(fitted.inView);
      await run(page, 'slide-notes-toggle');
      const open = await view();
      assert.ok(open.inView && open.belowNotes, `the whole slide is in view over the notes: ${JSON.stringify(open)}`);
      assert.ok(open.width < fitted.width);
      await run(page, 'slide-notes-toggle');
      assert.deepEqual(await view(), fitted, 'closed, the slide is fitted as before');

      await page.click('#zoomInButton');
      await page.click('#zoomInButton');
      const chosen = (await view()).width;
      assert.ok(chosen > fitted.width);
      await run(page, 'slide-notes-toggle');
      assert.equal((await view()).width, chosen, 'a larger zoom the student chose stays');
      await run(page, 'slide-notes-toggle');
      assert.deepEqual(editor.errors, []);
    } finally {
      await editor.close();
    }
  });
});
