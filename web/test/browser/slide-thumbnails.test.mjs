// The page list keeps its cards and thumbnails between renders and draws thumbnails once the editor
// is idle (Chromium, the editor page with canvas interaction): an edit redraws the edited page's thumbnail only, a master edit the
// thumbnails of the pages on that master, page numbers follow a move; adding, deleting, reordering
// and selecting pages keep numbers, classes and the current card right; the focused card keeps the
// focus through a render, and the page search brings back the same thumbnails.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { pageShot } from '../support/shots.mjs';
import { deck, openInteractionEditor } from './interaction-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const shape = (name, x, y, fill = '#93c5fd') => ({
  type: 'shape', name, x, y, width: 160, height: 90, content: { shapeType: 'rectangle' }, style: { fill },
});

// Six pages: p1..p4 on master A (a band and a page number), p5 on master B (a band, no number),
// p6 on no master. Every page has one shape of its own named after it.
function sixPages() {
  const base = deck([]);
  const page = (n, masterPageId) => ({
    id: `slide-thumbs-${n}`, name: `Page ${n}`, masterPageId,
    objects: [{ id: `object-thumbs-p${n}`, z: 1, rotation: 0, ...shape(`P${n}`, 60 * n, 120) }],
  });
  return {
    ...base,
    master: {
      id: 'master-thumbs-a', name: 'A-Master',
      objects: [{ id: 'object-thumbs-band-a', z: 1, rotation: 0, ...shape('Band A', 0, 0, '#fde68a'), width: 800, height: 60 }],
      topObjects: [{
        id: 'object-thumbs-number', z: 1, rotation: 0, type: 'text', name: 'Number', x: 700, y: 400, width: 80, height: 40,
        content: { text: '1', html: '<p>1</p>', pageNumberField: true }, style: { fontSize: 16 },
      }],
    },
    masterPages: [{
      id: 'master-thumbs-b', name: 'B-Master',
      objects: [{ id: 'object-thumbs-band-b', z: 1, rotation: 0, ...shape('Band B', 0, 390, '#bbf7d0'), width: 800, height: 60 }],
    }],
    slides: [1, 2, 3, 4].map((n) => page(n, 'master-thumbs-a')).concat([page(5, 'master-thumbs-b'), page(6, 'none')]),
  };
}

// Marks every card, thumbnail and thumbnail picture now in the list with its page id (a thumbnail
// counts as kept while it and every picture in it are the marked ones, and each picture shows what
// it showed: a picture drawn again keeps its element and takes the new drawing's attributes and
// contents).
const mark = async (page) => { await page.waitForSelector('#slidesList[data-thumbnails="drawn"]'); return markNow(page); };
const markNow = (page) => page.evaluate(() => {
  for (const card of document.querySelectorAll('#slidesList .slide-card')) {
    card.__page = card.dataset.slideId;
    const thumb = card.querySelector('.slide-thumb');
    thumb.__page = card.dataset.slideId;
    for (const picture of thumb.querySelectorAll('.thumbnail-render-object')) {
      picture.__page = card.dataset.slideId;
      picture.__drawn = picture.outerHTML;
      for (const part of picture.children) part.__page = card.dataset.slideId;
    }
  }
});

// Thumbnails are drawn once the editor is idle after a render.
const thumbnailsDrawn = (page) => page.waitForSelector('#slidesList[data-thumbnails="drawn"]');

// The list as shown once its thumbnails are drawn, card by card, next to the document's page order
// and current page.
const listState = async (page) => { await thumbnailsDrawn(page); return listNow(page); };
const listNow = (page) => page.evaluate(() => {
  const { state } = window.__interactionTest;
  const cards = [...document.querySelectorAll('#slidesList > .slide-card')].map((card) => {
    const thumb = card.querySelector('.slide-thumb');
    const number = thumb.querySelector('.master-page-number');
    return {
      id: card.dataset.slideId,
      number: card.querySelector('.slide-number').textContent,
      keptCard: card.__page === card.dataset.slideId,
      keptThumb: thumb.__page === card.dataset.slideId
        && [...thumb.querySelectorAll('.thumbnail-render-object')].every((picture) => picture.__page === card.dataset.slideId
          && picture.__drawn === picture.outerHTML && [...picture.children].every((part) => part.__page === card.dataset.slideId)),
      classes: [...card.classList].filter((c) => c !== 'slide-card').sort().join(' '),
      ariaSelected: card.getAttribute('aria-selected'),
      draggable: card.draggable,
      parts: [...card.children].map((c) => c.className).join(' '),
      pageNumber: number ? number.textContent.trim() : '',
      scenes: card.querySelectorAll('.slide-thumb-scene').length,
    };
  });
  return {
    cards,
    order: state.project.slides.map((s) => s.id),
    current: state.currentSlideId,
    focused: document.activeElement?.classList.contains('slide-card') ? document.activeElement.dataset.slideId : '',
  };
});

// The left and top of an object's element in a page's thumbnail.
const thumbBox = (page, slideId, objectId) => page.evaluate(([s, o]) => {
  const card = document.querySelector(`#slidesList .slide-card[data-slide-id="${s}"]`);
  const node = card && [...card.querySelectorAll('.slide-thumb-scene .canvas-object')].find((n) => n.dataset.objectId === o);
  return node ? [node.style.left, node.style.top] : null;
}, [slideId, objectId]);

const waitForThumb = (page, slideId, objectId, left, top) => page.waitForFunction(([s, o, l, t]) => {
  const card = document.querySelector(`#slidesList .slide-card[data-slide-id="${s}"]`);
  const node = card && [...card.querySelectorAll('.slide-thumb-scene .canvas-object')].find((n) => n.dataset.objectId === o);
  return Boolean(node) && node.style.left === l && node.style.top === t;
}, [slideId, objectId, left, top]);

// Master A opened for editing and its band moved down by the keyboard, until the four pages on
// master A show the band 10px lower.
async function moveMasterBandDown(page) {
  assert.equal(await page.evaluate(() => window.__interactionTest.execute('slide-master-edit')), true);
  await page.waitForFunction(() => document.querySelector('#canvas > .canvas-object[data-object-id="object-thumbs-band-a"]'));
  const band = await page.evaluate(() => {
    const r = document.querySelector('#canvas > .canvas-object[data-object-id="object-thumbs-band-a"]').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouse.click(band.x, band.y);
  await page.keyboard.press('Shift+ArrowDown');
  for (const n of [1, 2, 3, 4]) await waitForThumb(page, `slide-thumbs-${n}`, 'object-thumbs-band-a', '0px', '10px');
}

// Tall enough for every card: the list never scrolls under the pointer.
const TALL = { width: 1600, height: 1400 };
const card = (id) => `#slidesList .slide-card[data-slide-id="${id}"]`;
const P = (n) => `slide-thumbs-${n}`;

// Every card's number is its place in the document, one card is current, and the classes and
// aria-selected follow the current page and the page selection.
function assertListMatches(list, selected) {
  assert.deepEqual(list.cards.map((c) => c.id), list.order, 'cards in document order');
  assert.deepEqual(list.cards.map((c) => c.number), list.order.map((_, i) => String(i + 1)), 'numbers');
  for (const c of list.cards) {
    const current = c.id === list.current;
    const picked = selected.includes(c.id);
    assert.equal(c.classes, [current ? 'active' : '', picked ? 'page-selected' : ''].filter(Boolean).join(' '), `classes of ${c.id}`);
    assert.equal(c.ariaSelected, String(current || picked), `aria-selected of ${c.id}`);
    assert.equal(c.parts, 'slide-number slide-thumb slide-label slide-master-label');
    assert.equal(c.scenes, 1);
  }
}

const kept = (list, what) => list.cards.filter((c) => c[what]).map((c) => c.id);

test('an edit redraws only its page\'s thumbnail; a master edit redraws the pages on that master', async () => {
  const editor = await openInteractionEditor(browser, sixPages(), { viewport: TALL });
  const { page } = editor;
  try {
    await page.click(card(P(2)));
    await page.waitForFunction((id) => window.__interactionTest.state.currentSlideId === id, P(2));
    await mark(page);

    // Page 2's shape moved by the keyboard.
    const own = await editor.box('P2');
    await page.mouse.click(own.cx, own.cy);
    await page.keyboard.press('Shift+ArrowRight');
    await waitForThumb(page, P(2), 'object-thumbs-p2', '130px', '120px');
    let list = await listState(page);
    assert.deepEqual(kept(list, 'keptCard'), list.order, 'every card is the same element');
    assert.deepEqual(kept(list, 'keptThumb'), [P(1), P(3), P(4), P(5), P(6)], 'only page 2\'s thumbnail was drawn again');
    assertListMatches(list, [P(2)]);

    // Master A's band moved while the master is edited: its four pages are drawn again.
    await mark(page);
    await moveMasterBandDown(page);
    list = await listState(page);
    assert.deepEqual(kept(list, 'keptThumb'), [P(5), P(6)], 'pages on master B and on no master keep their thumbnails');
    assert.deepEqual(kept(list, 'keptCard'), list.order);
    assert.deepEqual(await thumbBox(page, P(5), 'object-thumbs-band-a'), null);
    assert.deepEqual(await thumbBox(page, P(5), 'object-thumbs-band-b'), ['0px', '390px']);
    assert.deepEqual(list.cards.map((c) => c.pageNumber), ['1', '2', '3', '4', '', '']);
    await pageShot(page, 'slide-thumbnails-master-edit', { clip: await page.locator('#slidesList').boundingBox() });
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// The fills drawn by an object's picture in a page's thumbnail.
const thumbFills = (page, slideId, objectId) => page.evaluate(([s, o]) => {
  const node = document.querySelector(`#slidesList .slide-card[data-slide-id="${s}"] .slide-thumb-scene [data-object-id="${o}"]`);
  return node ? [...node.querySelectorAll('[fill]')].map((n) => n.getAttribute('fill').toLowerCase()).filter((f) => f.startsWith('#')) : null;
}, [slideId, objectId]);

const waitForFill = (page, slideId, objectId, fill) => page.waitForFunction(([s, o, f]) => {
  const node = document.querySelector(`#slidesList .slide-card[data-slide-id="${s}"] .slide-thumb-scene [data-object-id="${o}"]`);
  return Boolean(node) && [...node.querySelectorAll('[fill]')].some((n) => n.getAttribute('fill').toLowerCase() === f);
}, [slideId, objectId, fill]);

test('thumbnails show their pages as they are after undo and redo, a master edit undone and a page put on another master', async () => {
  const editor = await openInteractionEditor(browser, sixPages(), { viewport: TALL });
  const { page } = editor;
  const run = (name, args = {}) => page.evaluate(([n, a]) => window.__interactionTest.execute(n, a), [name, args]);
  try {
    // Page 2's shape filled red, then the fill undone and done again.
    await page.click(card(P(2)));
    await page.waitForFunction((id) => window.__interactionTest.state.currentSlideId === id, P(2));
    const own = await editor.box('P2');
    await page.mouse.click(own.cx, own.cy);
    assert.equal(await run('object-fill', { value: '#dc2626' }), true);
    await waitForFill(page, P(2), 'object-thumbs-p2', '#dc2626');
    await mark(page);
    assert.equal(await run('undo'), true);
    await waitForFill(page, P(2), 'object-thumbs-p2', '#93c5fd');
    let list = await listState(page);
    assert.deepEqual(await thumbFills(page, P(2), 'object-thumbs-p2'), ['#93c5fd'], 'the undone fill is gone from the thumbnail');
    assert.deepEqual(kept(list, 'keptThumb'), [P(1), P(3), P(4), P(5), P(6)], 'the undo drew page 2 again, and only it');
    assert.equal(await run('redo'), true);
    await waitForFill(page, P(2), 'object-thumbs-p2', '#dc2626');

    // Master A's band moved down on the master, then the move undone once back on the page: the
    // four pages on master A show the band where it was.
    await moveMasterBandDown(page);
    await page.keyboard.press('Escape');
    await page.click(card(P(3)));
    await page.waitForFunction((id) => window.__interactionTest.state.currentSlideId === id && window.__interactionTest.state.activeScope === 'slide', P(3));
    await mark(page);
    assert.equal(await run('undo'), true);
    for (const n of [1, 2, 3, 4]) await waitForThumb(page, P(n), 'object-thumbs-band-a', '0px', '0px');
    list = await listState(page);
    assert.deepEqual(kept(list, 'keptThumb'), [P(5), P(6)], 'the pages on other masters keep their thumbnails');
    assert.deepEqual(await thumbFills(page, P(2), 'object-thumbs-p2'), ['#dc2626'], 'page 2 keeps its own redone fill');

    // Page 5 put on master A: its thumbnail shows band A and its page number instead of band B;
    // undone, band B again.
    await page.click(card(P(5)));
    await page.waitForFunction((id) => window.__interactionTest.state.currentSlideId === id, P(5));
    assert.equal(await run('slide-master-select', { value: 'master-thumbs-a' }), true);
    await waitForThumb(page, P(5), 'object-thumbs-band-a', '0px', '0px');
    list = await listState(page);
    assert.deepEqual(await thumbBox(page, P(5), 'object-thumbs-band-b'), null);
    assert.equal(list.cards.find((c) => c.id === P(5)).pageNumber, '5');
    assert.equal(await run('undo'), true);
    await waitForThumb(page, P(5), 'object-thumbs-band-b', '0px', '390px');
    list = await listState(page);
    assert.deepEqual(await thumbBox(page, P(5), 'object-thumbs-band-a'), null);
    assert.equal(list.cards.find((c) => c.id === P(5)).pageNumber, '');
    assertListMatches(list, [P(5)]);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

test('adding, reordering, selecting and deleting pages keep numbers, classes and thumbnails right', async () => {
  const editor = await openInteractionEditor(browser, sixPages(), { viewport: TALL });
  const { page } = editor;
  try {
    await mark(page);
    // Added after the last page: no page changes its place, every thumbnail stays.
    await page.click(card(P(6)));
    await page.click('#addSlideButton');
    await page.waitForFunction(() => window.__interactionTest.state.project.slides.length === 7);
    let list = await listState(page);
    const added = list.current;
    assert.ok(![1, 2, 3, 4, 5, 6].map(P).includes(added));
    assertListMatches(list, [added]);
    assert.deepEqual(kept(list, 'keptThumb'), [1, 2, 3, 4, 5, 6].map(P));

    // Page 5 dragged onto the upper half of page 1: pages 1 to 4 change place, and their page
    // numbers with them; page 5 (no page number) keeps its thumbnail, and the dragged card the focus.
    await mark(page);
    await page.click(card(P(5)));
    const target = await page.locator(card(P(1))).boundingBox();
    await page.dragAndDrop(card(P(5)), card(P(1)), { targetPosition: { x: target.width / 2, y: 4 } });
    await page.waitForFunction((id) => window.__interactionTest.state.project.slides[0].id === id, P(5));
    list = await listState(page);
    assert.deepEqual(list.order, [5, 1, 2, 3, 4, 6].map(P).concat([added]));
    assertListMatches(list, [P(5)]);
    assert.deepEqual(kept(list, 'keptCard'), list.order);
    assert.deepEqual(kept(list, 'keptThumb'), [P(5), P(6), added]);
    assert.deepEqual(list.cards.map((c) => c.pageNumber).slice(0, 5), ['', '2', '3', '4', '5']);
    assert.equal(list.focused, P(5));

    // Two pages selected, the last one current: both marked, no card draggable.
    await mark(page);
    await page.evaluate(([a, b]) => {
      const { state, execute } = window.__interactionTest;
      state.selectedSlideIds = new Set([a, b]);
      state.currentSlideId = b;
      return execute('toggle-rulers');
    }, [P(2), P(4)]);
    await page.waitForFunction((sel) => document.querySelector(sel).classList.contains('active'), card(P(4)));
    list = await listState(page);
    assertListMatches(list, [P(2), P(4)]);
    assert.ok(list.cards.every((c) => c.draggable === false));
    assert.deepEqual(kept(list, 'keptCard'), list.order);
    assert.deepEqual(kept(list, 'keptThumb'), list.order, 'selecting draws no thumbnail');

    // Both deleted with the Delete key on a focused card.
    await page.focus(card(P(4)));
    await page.keyboard.press('Delete');
    await page.waitForFunction(() => window.__interactionTest.state.project.slides.length === 5);
    list = await listState(page);
    assert.deepEqual(list.order.slice(0, 4), [5, 1, 3, 6].map(P));
    assertListMatches(list, [list.current]);
    assert.ok(list.cards.every((c) => c.draggable === true));
    assert.deepEqual(kept(list, 'keptCard'), list.order);
    // Page 3 moved from the fourth place to the third: its page number is drawn again.
    assert.deepEqual(kept(list, 'keptThumb'), [P(5), P(1), P(6), added]);
    assert.deepEqual(list.cards.map((c) => c.pageNumber).slice(0, 3), ['', '2', '3']);
    await pageShot(page, 'slide-thumbnails-after-delete', { clip: await page.locator('#slidesList').boundingBox() });
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

test('a focused card keeps the focus and the list its scroll offset through a render; the page search brings back the same thumbnails', async () => {
  // The default viewport: seven cards are taller than the list.
  const editor = await openInteractionEditor(browser, sixPages());
  const { page } = editor;
  try {
    await mark(page);
    await page.focus(card(P(3)));
    // A probe class is dropped by the next render of the card.
    await page.evaluate((sel) => document.querySelector(sel).classList.add('probe'), card(P(3)));
    assert.equal(await page.evaluate(() => window.__interactionTest.execute('toggle-rulers')), true);
    await page.waitForFunction((sel) => !document.querySelector(sel).classList.contains('probe'), card(P(3)));
    let list = await listState(page);
    assert.equal(list.focused, P(3), 'the focused card kept the focus');
    assert.deepEqual(kept(list, 'keptThumb'), list.order, 'a view change draws no thumbnail');

    // Ctrl+D on the focused current card: the copy comes after it and becomes current, the focus
    // stays where it was.
    await page.click(card(P(3)));
    await page.keyboard.press('Control+d');
    await page.waitForFunction(() => window.__interactionTest.state.project.slides.length === 7);
    list = await listState(page);
    assert.equal(list.order[3], list.current);
    assertListMatches(list, [list.current]);
    assert.equal(list.focused, P(3));
    assert.deepEqual(kept(list, 'keptCard'), [1, 2, 3, 4, 5, 6].map(P));

    // Scrolled down, the list keeps its offset when a thumbnail is drawn again and when a card moves
    // from the top to the end.
    const offset = await page.evaluate(() => {
      const list = document.getElementById('slidesList');
      list.scrollTop = 90;
      return list.scrollTop;
    });
    assert.ok(offset > 0, 'the list scrolls');
    const scrolled = (change) => page.evaluate((kind) => {
      const { state, execute } = window.__interactionTest;
      const slides = state.project.slides;
      if (kind === 'edit') slides[2].objects[0].y += 5;
      else slides.push(slides.shift());
      execute('toggle-rulers');
      return document.getElementById('slidesList').scrollTop;
    }, change);
    assert.equal(await scrolled('edit'), offset);
    assert.equal(await scrolled('move'), offset);
    list = await listState(page);
    assertListMatches(list, [list.current]);

    // The page search: nothing matches, then everything again with the very same thumbnails.
    await mark(page);
    await page.fill('#pagesSearchInput', 'no such page');
    await page.waitForFunction(() => document.querySelector('#slidesList > .pages-empty-filter'));
    assert.equal(await page.evaluate(() => document.getElementById('slidesList').children.length), 1);
    await page.fill('#pagesSearchInput', 'page 5');
    await page.waitForFunction(() => document.querySelectorAll('#slidesList > .slide-card').length === 1);
    assert.deepEqual(await page.evaluate(() => {
      const only = document.querySelector('#slidesList > .slide-card');
      return [only.dataset.slideId, only.draggable, only.title, only.querySelector('.slide-thumb').__page];
    }), [P(5), false, 'Clear the slide search to reorder slides.', P(5)]);
    await page.fill('#pagesSearchInput', '');
    await page.waitForFunction(() => document.querySelectorAll('#slidesList > .slide-card').length === 7);
    list = await listState(page);
    assertListMatches(list, [list.current]);
    assert.deepEqual(kept(list, 'keptThumb'), list.order, 'the search draws no thumbnail');
    assert.ok(list.cards.every((c) => c.draggable === true));
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

test('a linked frame\'s thumbnail follows its story and shared style from another page', async () => {
  const words = Array.from({ length: 120 }, (_, i) => `word${i}`).join(' ');
  const frame = (id, html) => ({
    id, type: 'text', name: id, x: 40, y: 40, width: 200, height: 80, content: { html }, style: { fontSize: 20, color: '#111111' },
  });
  const data = {
    ...deck([]),
    slides: [
      { id: P(1), name: 'Story', objects: [{ z: 1, rotation: 0, ...frame('object-thumbs-root', `<p>${words}</p>`) }] },
      { id: P(2), name: 'Continued', objects: [{ z: 1, rotation: 0, ...frame('object-thumbs-next', '<p></p>') }] },
      { id: P(3), name: 'Other', objects: [{ id: 'object-thumbs-other', z: 1, rotation: 0, ...shape('Other', 40, 40) }] },
    ],
  };
  const editor = await openInteractionEditor(browser, data, { viewport: TALL });
  const { page } = editor;
  // A story is laid out with the canvas, after the page list: a change reaches a continued frame's
  // thumbnail with the render after it.
  const renderTwice = () => page.evaluate(() => {
    const { execute } = window.__interactionTest;
    execute('toggle-rulers');
    execute('toggle-rulers');
  });
  const shown = async () => { await thumbnailsDrawn(page); return shownNow(); };
  const shownNow = () => page.evaluate((s) => {
    const node = document.querySelector(`#slidesList [data-slide-id="${s}"] .canvas-object[data-object-id="object-thumbs-next"]`);
    return { text: node.textContent.trim().split(/\s+/)[0], color: node.querySelector('.object-content').style.color };
  }, P(2));
  try {
    assert.equal(await page.evaluate(() => window.VeskaDtpTextFlow.link(window.__interactionTest.state.project, 'object-thumbs-root', 'object-thumbs-next')), true);
    await renderTwice();
    const first = await shown();
    assert.match(first.text, /^word\d+$/, 'the continued frame shows the rest of the story');
    assert.notEqual(first.text, 'word0');

    await mark(page);
    await page.evaluate(() => {
      const root = window.__interactionTest.state.project.slides[0].objects[0];
      root.content = { ...root.content, html: root.content.html.replace(/word(\d+)/g, 'w$1') };
    });
    await renderTwice();
    const list = await listState(page);
    assert.deepEqual(kept(list, 'keptThumb'), [P(3)], 'the story\'s two pages are drawn again, the other page is not');
    assert.match((await shown()).text, /^w\d+$/, 'the continued frame shows the changed story');

    await page.evaluate(() => {
      const { state } = window.__interactionTest;
      window.VeskaDtpTextFlow.setSharedStyle(state.project, state.project.slides[0].objects[0], 'color', '#ff0000');
    });
    await renderTwice();
    assert.equal((await shown()).color, 'rgb(255, 0, 0)');
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});
