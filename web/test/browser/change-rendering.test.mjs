// The editor draws only what changed (Chromium, the real editor page): a command that changes one
// object builds that object's element again and keeps every other element and every slide card; the
// changed slide's thumbnail is drawn again once the editor is idle, the others stay; a view command
// keeps every element; an element changed from outside the renderer (a live drag) is built again.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openInteractionEditor } from './interaction-harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const shape = (id, x, fill) => ({
  id, type: 'shape', name: id, x, y: 120, width: 140, height: 90, z: 1, rotation: 0,
  content: { shapeType: 'rectangle' }, style: { fill },
});

function deck() {
  return {
    projectType: 'presentation',
    metadata: { id: 'presentation-change', title: 'Change rendering' },
    settings: { width: 1280, height: 720 },
    slides: [0, 1, 2].map((s) => ({
      id: `slide-change-${s}`, name: `Page ${s + 1}`,
      objects: [0, 1, 2, 3].map((o) => shape(`object-change-${s}-${o}`, 40 + o * 200, '#93c5fd')),
    })),
  };
}

async function openDeck() {
  const editor = await openInteractionEditor(browser, deck(), { zoom: 0.5, viewport: { width: 1500, height: 950 } });
  await editor.page.waitForSelector('#slidesList[data-thumbnails="drawn"]');
  return editor;
}

// Marks every object element (and what it holds), card, thumbnail, thumbnail picture and selection
// box now on the page; `seen` answers which are still the marked ones. An element drawn again stays
// on the page with new contents (`drawn` false, `stayed` true). A thumbnail is kept when it and all
// its pictures are; `redrawn` names the pictures of a card's thumbnail drawn since.
const mark = (page) => page.evaluate(() => {
  for (const node of document.querySelectorAll('#canvas > .canvas-object, #canvas > .blend-selection-box, #slidesList .slide-card, #slidesList .slide-thumb, #slidesList .thumbnail-render-object')) {
    node.__kept = true;
    for (const child of node.children) child.__kept = true;
  }
});
const seen = (page) => page.evaluate(() => {
  const same = (node) => node.__kept === true && [...node.children].every((child) => child.__kept === true);
  const objects = {};
  const stayed = {};
  for (const node of document.querySelectorAll('#canvas > .canvas-object')) {
    objects[node.dataset.objectId] = same(node);
    stayed[node.dataset.objectId] = node.__kept === true;
  }
  const cards = [...document.querySelectorAll('#slidesList .slide-card')].map((card) => {
    const thumb = card.querySelector('.slide-thumb');
    const redrawn = [...thumb.querySelectorAll('.thumbnail-render-object')].filter((n) => !same(n)).map((n) => n.dataset.objectId);
    return { id: card.dataset.slideId, card: card.__kept === true, thumb: thumb.__kept === true && redrawn.length === 0, redrawn };
  });
  const boxes = [...document.querySelectorAll('#canvas > .blend-selection-box')].map((box) => box.__kept === true);
  return { objects, stayed, cards, boxes };
});
const idle = (page) => page.waitForSelector('#slidesList[data-thumbnails="drawn"]');
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Runs the editor commands [[name, payload], …] one a frame apart and answers every write made
// meanwhile inside the elements `selector` names: { kind, what, from, to }.
const writesDuring = (page, selector, commands) => page.evaluate(async ([rootSelector, list]) => {
  const editorApi = window.VeskaSlidesEditor;
  const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const name = (node) => (node.nodeType === 1 ? `${node.tagName.toLowerCase()}${node.id ? `#${node.id}` : ''}.${[...node.classList].join('.')}` : node.nodeName);
  const found = [];
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      const target = record.target.nodeType === 1 ? record.target : record.target.parentElement;
      if (record.type === 'attributes') {
        found.push({ kind: 'attribute', what: `${record.attributeName} of ${name(target)}`, from: record.oldValue, to: target.getAttribute(record.attributeName) });
      } else {
        found.push({ kind: 'children', what: name(target), from: [...record.removedNodes].map((n) => n.textContent).join(''), to: [...record.addedNodes].map((n) => n.textContent).join('') });
      }
    }
  });
  for (const root of document.querySelectorAll(rootSelector)) {
    observer.observe(root, { subtree: true, attributes: true, attributeOldValue: true, childList: true, characterData: true });
  }
  for (const [command, payload] of list) {
    await editorApi.execute(command, payload);
    await frame();
  }
  observer.disconnect();
  return found;
}, [selector, commands]);

test('one changed object is drawn again; everything else is kept; its thumbnail follows when idle', async () => {
  const editor = await openDeck();
  const { page } = editor;
  try {
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    await frames(page);
    await mark(page);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('object-fill', { value: '#dc2626' }));
    await frames(page);
    const right = await seen(page);
    assert.deepEqual(right.objects, {
      'object-change-0-0': true, 'object-change-0-1': false, 'object-change-0-2': true, 'object-change-0-3': true,
    });
    // The changed element is drawn again in place, and the selection box stays on the page: taken
    // out and put back, either would have the whole canvas painted again.
    assert.ok(Object.values(right.stayed).every(Boolean), 'every object element stayed on the page');
    assert.deepEqual(right.boxes, [true], 'the selection box stayed on the page');
    assert.ok(right.cards.every((c) => c.card), 'every card kept');
    await idle(page);
    const later = await seen(page);
    assert.deepEqual(later.cards.map((c) => c.thumb), [false, true, true], 'only the changed page drew its thumbnail again');
    assert.deepEqual(later.cards[0].redrawn, ['object-change-0-1'], 'in it, only the changed object\'s picture');
    const fills = await page.evaluate(() => [...document.querySelectorAll('[data-object-id="object-change-0-1"] [fill]')].map((n) => n.getAttribute('fill')));
    assert.ok(fills.some((f) => /dc2626/i.test(f)), `the canvas shows the new fill (${fills})`);
    const thumbFill = await page.evaluate(() => [...document.querySelectorAll('#slidesList .slide-card[data-slide-id="slide-change-0"] [fill]')].map((n) => n.getAttribute('fill')));
    assert.ok(thumbFill.some((f) => /dc2626/i.test(f)), 'the thumbnail shows the new fill');

    // Undo draws the object back, and only it.
    await mark(page);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('undo'));
    await frames(page);
    const undone = await seen(page);
    assert.equal(Object.values(undone.objects).filter((kept) => !kept).length, 1);
    assert.equal(undone.objects['object-change-0-1'], false);

    // A view command keeps every element. Hidden rulers keep their ticks, unseen, and the page
    // stays where it was.
    const view = () => page.evaluate(() => {
      const frame = document.getElementById('canvasFrame').getBoundingClientRect();
      const rulers = ['rulerCorner', 'horizontalRuler', 'verticalRuler'].map((id) => document.getElementById(id));
      window.__track ||= document.querySelector('#horizontalRuler .ruler-track');
      return { frame: [frame.left, frame.top, frame.width, frame.height], hidden: document.getElementById('canvasViewport').classList.contains('rulers-hidden'),
        seen: rulers.map((node) => getComputedStyle(node).visibility !== 'hidden' && getComputedStyle(node).display !== 'none'),
        sameTicks: document.querySelector('#horizontalRuler .ruler-track') === window.__track };
    });
    const shown = await view();
    assert.deepEqual([shown.hidden, shown.seen], [false, [true, true, true]]);
    await mark(page);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('toggle-rulers'));
    await frames(page);
    assert.ok(Object.values((await seen(page)).objects).every(Boolean), 'toggle-rulers kept every element');
    assert.deepEqual(await view(), { ...shown, hidden: true, seen: [false, false, false] });

    // An element moved from outside the renderer is built again at the next render, at its place.
    await page.evaluate(() => { document.querySelector('#canvas > .canvas-object[data-object-id="object-change-0-2"]').style.left = '999px'; });
    await page.evaluate(() => window.VeskaSlidesEditor.execute('toggle-rulers'));
    await frames(page);
    assert.equal(await page.evaluate(() => document.querySelector('#canvas > .canvas-object[data-object-id="object-change-0-2"]').style.left), '440px');

    // Another slide: its objects are drawn, the cards stay (the thumbnail the undo changed is drawn first).
    await idle(page);
    await mark(page);
    await page.click('#slidesList .slide-card[data-slide-id="slide-change-2"]');
    await page.waitForFunction(() => document.querySelector('#slidesList .slide-card.active')?.dataset.slideId === 'slide-change-2');
    const other = await seen(page);
    assert.deepEqual(Object.keys(other.objects).sort(), ['object-change-2-0', 'object-change-2-1', 'object-change-2-2', 'object-change-2-3']);
    assert.ok(other.cards.every((c) => c.card && c.thumb), 'a slide change keeps every card and thumbnail');

    // Going back finds the first slide's elements built (the one selected there before is drawn unselected now).
    await page.click('#slidesList .slide-card[data-slide-id="slide-change-0"]');
    await page.waitForFunction(() => document.querySelector('#slidesList .slide-card.active')?.dataset.slideId === 'slide-change-0');
    const back = (await seen(page)).objects;
    assert.deepEqual([back['object-change-0-0'], back['object-change-0-2'], back['object-change-0-3']], [true, true, true]);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// A click on a page card changes the page and gives the card the keyboard in the same task, so the
// change reaches the screen in one frame; after that frame the canvas is not written to and the
// focus does not move (a focus moved a frame later had the cards painted again in the next frame).
// The click is dispatched as a script or a release standing for a click sends it, without the
// browser's own focus on the press, which would hide a focus left for later.
test('a slide change lands in one frame: the card has the keyboard at once, nothing changes after', async () => {
  const editor = await openDeck();
  const { page } = editor;
  try {
    await page.evaluate(() => document.getElementById('canvas').focus());
    const seenAfter = (slideId) => page.evaluate(async (id) => {
      const card = document.querySelector(`#slidesList .slide-card[data-slide-id="${id}"]`);
      const r = card.getBoundingClientRect();
      const at = { bubbles: true, cancelable: true, clientX: r.left + 10, clientY: r.top + 10, button: 0 };
      card.dispatchEvent(new PointerEvent('pointerdown', { ...at, buttons: 1, pointerId: 1, isPrimary: true }));
      card.dispatchEvent(new PointerEvent('pointerup', { ...at, pointerId: 1, isPrimary: true }));
      card.dispatchEvent(new MouseEvent('click', at));
      const atOnce = { focused: document.activeElement?.dataset?.slideId ?? '', shown: document.querySelector('#slidesList .slide-card.active')?.dataset.slideId };
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const later = [];
      const observer = new MutationObserver((records) => later.push(...records.map((m) => `${m.type} ${m.attributeName || ''} ${m.target.dataset?.objectId || m.target.id || m.target.nodeName}`)));
      observer.observe(document.getElementById('canvas'), { subtree: true, childList: true, attributes: true, characterData: true });
      const focus = (event) => later.push(`focus ${event.target.id || event.target.dataset?.slideId || event.target.nodeName}`);
      document.addEventListener('focusin', focus, true);
      for (let n = 0; n < 3; n += 1) await new Promise((resolve) => requestAnimationFrame(resolve));
      observer.disconnect();
      document.removeEventListener('focusin', focus, true);
      return { atOnce, later };
    }, slideId);
    for (const id of ['slide-change-1', 'slide-change-2', 'slide-change-0']) {
      assert.deepEqual(await seenAfter(id), { atOnce: { focused: id, shown: id }, later: [] }, `selecting ${id}`);
    }
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// An edit that says which objects it writes has only those compared at once; the rest of the page
// is compared once the editor is idle. An object written besides them (here, in the same task as
// the ribbon's fill) is drawn a frame or two later and belongs to the same undo step.
test('an object written besides those an edit named is drawn once idle and undone with the edit', async () => {
  const editor = await openDeck();
  const { page } = editor;
  try {
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    await frames(page);
    const fillOf = (id) => page.evaluate((objectId) => [...document.querySelectorAll(`#canvas > .canvas-object[data-object-id="${objectId}"] [fill]`)]
      .map((n) => n.getAttribute('fill')).join(' '), id);
    await page.evaluate(() => {
      const { state } = window.__interactionTest;
      state.project.slides[0].objects[3].style.fill = '#16a34a';
      return window.VeskaSlidesEditor.execute('object-fill', { value: '#dc2626' });
    });
    await page.waitForFunction(() => [...document.querySelectorAll('#canvas > .canvas-object[data-object-id="object-change-0-3"] [fill]')]
      .some((n) => /16a34a/i.test(n.getAttribute('fill'))));
    assert.match(await fillOf('object-change-0-1'), /dc2626/i);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('undo'));
    await frames(page);
    for (const id of ['object-change-0-1', 'object-change-0-3']) assert.match(await fillOf(id), /93c5fd/i, `${id} is back to its fill`);
    await page.evaluate(() => window.VeskaSlidesEditor.execute('redo'));
    await frames(page);
    assert.match(await fillOf('object-change-0-3'), /16a34a/i);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// Around the canvas, a one-object change writes only what it changes: the ribbon and the status bar
// are not written again with what they already show (a same-value write still restyles and lays
// out the whole ribbon), and a contextual panel's state does not flip back and forth.
test('a one-object change leaves the ribbon and the status bar as they are but for what changed', async () => {
  const editor = await openDeck();
  const { page } = editor;
  try {
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    await frames(page);
    const writes = await writesDuring(page, '.veska-slides-ribbon, .statusbar', [['object-fill', { value: '#dc2626' }], ['object-fill', { value: '#16a34a' }]]);
    const same = writes.filter((w) => w.from === w.to);
    assert.deepEqual(same, [], 'nothing written again with the value it had');
    assert.ok(writes.some((w) => /--swatch: #16a34a/.test(w.to || '')), `the fill colour's swatch follows (${JSON.stringify(writes)})`);
    assert.deepEqual(writes.filter((w) => w.kind === 'children' && !/history-count/.test(w.what)), [], 'no text or element of the ribbon or status bar replaced');
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// The property panels (shown or not), the speaker notes, the layers pane and the window title are
// brought in line with every render: what they already show is not written again, and a list they
// show is not built again while its entries are the same.
test('edits and view commands leave the side panels and the window title as they are but for what changed', async () => {
  const editor = await openDeck();
  const { page } = editor;
  try {
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    await frames(page);
    const run = (commands) => writesDuring(page, '.inspector, #speakerNotesPanel, head > title', commands);
    // The side bar hidden (the editor's start), then shown on the Properties tab.
    for (const shown of [false, true]) {
      if (shown) {
        await page.evaluate(() => window.VeskaSlidesEditor.execute('show-properties'));
        await frames(page);
      }
      assert.equal(await page.locator('.inspector').isVisible(), shown);
      const writes = await run([['toggle-rulers', {}], ['toggle-rulers', {}], ['object-fill', { value: '#dc2626' }], ['object-fill', { value: '#16a34a' }], ['undo', {}]]);
      // A colour field's value attribute is touched on purpose: it tells the field's swatch to draw
      // a value written by code.
      const same = writes.filter((w) => w.from === w.to && !/^value of input\.color-picker-native/.test(w.what));
      assert.deepEqual(same, [], `nothing written again with the value it had (${shown ? 'shown' : 'hidden'})`);
      assert.deepEqual(writes.filter((w) => w.kind === 'children' && w.from === w.to && /^(select|title)/.test(w.what)), [], 'no list or title replaced by the same');
      const fill = await page.evaluate(() => document.querySelector('#dynamicObjectProperties input[data-prop="style.fill"]')?.value);
      assert.equal(fill, '#dc2626', 'the panel shows the fill the undo brought back');
    }
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// The page's margin, column and bleed guides are each as large as the page: an edit that leaves
// them as they were keeps the same elements (drawn again, they would have the whole page painted
// again), and a change of the page's geometry draws them anew where they now belong.
test('page guides stay through an edit and follow a change of the page', async () => {
  const guided = deck();
  guided.settings = { ...guided.settings, margins: { top: 40, right: 40, bottom: 40, left: 40 }, layout: { columns: 2, gutter: 24 }, bleed: { top: 9, right: 9, bottom: 9, left: 9 } };
  const editor = await openInteractionEditor(browser, guided, { zoom: 0.5, viewport: { width: 1500, height: 950 } });
  const { page } = editor;
  const guides = () => page.evaluate(() => [...document.querySelectorAll('#canvas > .document-margin-guide, #canvas > .document-column-guide, #canvasStage > .document-bleed-guide')]
    .map((node) => ({ kind: node.className, kept: node.__kept === true, left: node.style.left, width: node.style.width })));
  try {
    await idle(page);
    const drawn = await guides();
    assert.deepEqual(drawn.map((g) => g.kind).sort(), ['document-bleed-guide', 'document-column-guide', 'document-column-guide', 'document-margin-guide']);
    await page.evaluate(() => { for (const node of document.querySelectorAll('#canvas > *, #canvasStage > *')) node.__kept = true; });
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    await page.evaluate(() => window.VeskaSlidesEditor.execute('object-fill', { value: '#dc2626' }));
    await frames(page);
    assert.ok((await guides()).every((g) => g.kept), 'selecting and changing an object keeps every guide');
    await page.click('#zoomInButton');
    await frames(page);
    const zoomed = await guides();
    assert.ok(zoomed.some((g) => g.kind === 'document-bleed-guide' && !g.kept), 'the bleed guide (in screen pixels) is drawn again at the new zoom');
    assert.notDeepEqual(zoomed.find((g) => g.kind === 'document-bleed-guide').width, drawn.find((g) => g.kind === 'document-bleed-guide').width);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// The rulers' ticks are built for the zoom and the page size only: selecting, moving and letting go
// of an object moves each ruler's selection band and keeps every tick (ticks built again would have
// the whole ruler, and with it everything between the ruler and the object, painted again).
test('the rulers keep their ticks while the selection band follows the selection', async () => {
  const editor = await openDeck();
  const { page } = editor;
  const rulers = () => page.evaluate(() => Object.fromEntries(['horizontalRuler', 'verticalRuler'].map((id) => {
    const ruler = document.getElementById(id);
    const band = ruler.querySelectorAll('.ruler-selection-range');
    const ticks = [...ruler.querySelectorAll('.ruler-tick, .ruler-label')];
    const style = band[0] && getComputedStyle(band[0]);
    return [id, {
      bands: band.length,
      shown: Boolean(style) && style.visibility === 'visible' && style.display !== 'none',
      at: band[0] ? (id === 'horizontalRuler' ? [band[0].style.left, band[0].style.width] : [band[0].style.top, band[0].style.height]) : null,
      ticks: ticks.length,
      kept: ticks.every((node) => node.__kept === true),
    }];
  })));
  try {
    await page.evaluate(() => { for (const node of document.querySelectorAll('.ruler-tick, .ruler-label')) node.__kept = true; });
    const none = await rulers();
    assert.equal(none.horizontalRuler.shown || none.verticalRuler.shown, false, 'no band without a selection');
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    await frames(page);
    const selected = await rulers();
    assert.deepEqual(selected.horizontalRuler.at, ['120px', '70px']);
    assert.deepEqual(selected.verticalRuler.at, ['60px', '45px']);
    await page.keyboard.press('Shift+ArrowRight');
    await frames(page);
    const moved = await rulers();
    const x = (await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects[1].x));
    assert.ok(x > 240, `the object moved (${x})`);
    assert.deepEqual(moved.horizontalRuler.at, [`${x / 2}px`, '70px'], 'the band follows the object');
    await page.keyboard.press('Escape');
    await frames(page);
    const released = await rulers();
    for (const state of [selected, moved, released]) {
      for (const ruler of Object.values(state)) {
        assert.equal(ruler.bands, 1);
        assert.equal(ruler.kept, true, 'every tick kept');
        assert.ok(ruler.ticks > 10);
      }
    }
    assert.equal(selected.horizontalRuler.shown && moved.verticalRuler.shown, true);
    assert.equal(released.horizontalRuler.shown || released.verticalRuler.shown, false, 'the band hides with the selection');
    await page.click('#zoomInButton');
    await frames(page);
    assert.equal((await rulers()).horizontalRuler.kept, false, 'a new zoom builds the ticks again');
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// An edit's render measures where the rulers stand against the page in the frame after it; the ticks
// are built again (and the shift measured at once) for a new zoom or page size. Whatever moved the
// page, the rulers' zero stays on its edges once the frame is drawn.
test('the rulers stay on the page edges through edits, a zoom, a page-size change and a moved page', async () => {
  const editor = await openDeck();
  const { page } = editor;
  const offsets = () => page.evaluate(() => {
    const frame = document.getElementById('canvasFrame').getBoundingClientRect();
    return ['horizontalRuler', 'verticalRuler'].map((id) => {
      const ruler = document.getElementById(id);
      const track = ruler.querySelector('.ruler-track');
      const shift = Number((/translate3d\((-?[\d.]+)px, (-?[\d.]+)px/.exec(track.style.transform) || [0, NaN, NaN])[id === 'horizontalRuler' ? 1 : 2]);
      const edge = id === 'horizontalRuler' ? frame.left - ruler.getBoundingClientRect().left : frame.top - ruler.getBoundingClientRect().top;
      return { off: Math.abs(shift - edge), length: parseFloat(id === 'horizontalRuler' ? track.style.width : track.style.height) };
    });
  });
  const steps = [
    ['a fill', () => page.evaluate(() => window.VeskaSlidesEditor.execute('object-fill', { value: '#dc2626' }))],
    ['a zoom', () => page.click('#zoomInButton')],
    ['a page-size change', () => page.evaluate(() => {
      const { state } = window.__interactionTest;
      state.project.settings.width = 1600;
      state.project.settings.height = 900;
      return window.VeskaSlidesEditor.execute('object-fill', { value: '#16a34a' });
    })],
    ['a narrower window', () => page.setViewportSize({ width: 1200, height: 950 })],
    // The page moved by a change of the window around it, then an edit.
    ['a wider page list and a fill', () => page.evaluate(() => {
      const list = document.querySelector('.slides-panel');
      list.style.minWidth = `${list.getBoundingClientRect().width + 60}px`;
      return window.VeskaSlidesEditor.execute('object-fill', { value: '#2563eb' });
    })],
    ['a page added', () => page.evaluate(() => window.VeskaSlidesEditor.execute('page-add'))],
    // Hidden rulers are not placed; shown again, they are placed for where the page is now.
    ['the page scrolled while the rulers were hidden, then the rulers shown', () => page.evaluate(async () => {
      const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      await window.VeskaSlidesEditor.execute('toggle-rulers');
      await frame();
      const scroller = document.getElementById('canvasScroll');
      const before = [scroller.scrollLeft, scroller.scrollTop];
      scroller.scrollBy(60, 40);
      if (scroller.scrollLeft === before[0] && scroller.scrollTop === before[1]) throw new Error('the page did not scroll');
      await frame();
      return window.VeskaSlidesEditor.execute('toggle-rulers');
    })],
  ];
  try {
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    for (const [name, step] of steps) {
      await step();
      await frames(page);
      const zoom = await page.evaluate(() => window.__interactionTest.state.zoom);
      const [x, y] = await offsets();
      assert.ok(x.off < 0.6 && y.off < 0.6, `after ${name} the rulers' zero is on the page edges (off by ${x.off}, ${y.off})`);
      const size = await page.evaluate(() => window.__interactionTest.state.project.settings);
      assert.ok(Math.abs(x.length - size.width * zoom) < 0.6 && Math.abs(y.length - size.height * zoom) < 0.6, `after ${name} the rulers span the page (${x.length}, ${y.length})`);
    }
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// The property panel reads again only the fields whose markup changed: each shows the value of the
// document after an edit, its undo and redo, and for another object.
test('the property panel shows the new values after an edit, its undo and redo, and for another object', async () => {
  const editor = await openDeck();
  const { page } = editor;
  const shown = () => page.evaluate(() => {
    const field = (prop) => document.querySelector(`#dynamicObjectProperties [data-prop="${prop}"]`);
    return { fill: field('style.fill')?.value, attribute: field('style.fill')?.getAttribute('value'), object: document.getElementById('dynamicObjectProperties').dataset.objectId };
  });
  const steps = [
    ['the fill', () => page.evaluate(() => window.VeskaSlidesEditor.execute('object-fill', { value: '#dc2626' })), '#dc2626', 'object-change-0-1'],
    ['its undo', () => page.evaluate(() => window.VeskaSlidesEditor.execute('undo')), '#93c5fd', 'object-change-0-1'],
    ['its redo', () => page.evaluate(() => window.VeskaSlidesEditor.execute('redo')), '#dc2626', 'object-change-0-1'],
    ['another object', () => page.click('#canvas > .canvas-object[data-object-id="object-change-0-2"]'), '#93c5fd', 'object-change-0-2'],
  ];
  try {
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    for (const [name, step, fill, object] of steps) {
      await step();
      await frames(page);
      assert.deepEqual(await shown(), { fill, attribute: fill, object }, `after ${name}`);
    }
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// A render after an edit that said what it wrote keeps the last drawing order and looks only at the
// written objects; it must still follow a written object that moved in the order, an undo that
// brings back an earlier copy of an object, and a move: the elements stand in drawing order, and
// the one selection box stands where its object is drawn.
test('a narrowed render follows the drawing order, an undo and a move, with the selection box', async () => {
  const editor = await openDeck();
  const { page } = editor;
  const drawn = () => page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const boxes = [...canvas.children].filter((node) => node.classList.contains('blend-selection-box'));
    const objects = [...canvas.children].filter((node) => node.classList.contains('canvas-object'));
    const at = (node) => node && [node.style.left, node.style.top];
    return {
      order: objects.map((node) => node.dataset.objectId.slice(-3)),
      boxes: boxes.map((box) => [box.dataset.objectId.slice(-3), ...at(box)]),
      object: at(objects.find((node) => node.dataset.objectId === boxes[0]?.dataset.objectId)),
    };
  });
  const steps = [
    // The fill names the object it writes; the same task also brings it to the front.
    ['a written object brought to the front', () => page.evaluate(() => {
      window.__interactionTest.state.project.slides[0].objects[1].z = 9;
      return window.VeskaSlidesEditor.execute('object-fill', { value: '#dc2626' });
    }), ['0-0', '0-2', '0-3', '0-1']],
    ['its undo', () => page.evaluate(() => window.VeskaSlidesEditor.execute('undo')), ['0-0', '0-1', '0-2', '0-3']],
    ['its redo', () => page.evaluate(() => window.VeskaSlidesEditor.execute('redo')), ['0-0', '0-2', '0-3', '0-1']],
    ['a move by the keyboard', () => page.keyboard.press('ArrowRight'), ['0-0', '0-2', '0-3', '0-1']],
    ['its undo', () => page.evaluate(() => window.VeskaSlidesEditor.execute('undo')), ['0-0', '0-2', '0-3', '0-1']],
  ];
  try {
    await page.click('#canvas > .canvas-object[data-object-id="object-change-0-1"]');
    await frames(page);
    const start = await drawn();
    const places = [start.object];
    for (const [name, step, order] of steps) {
      await step();
      await frames(page);
      const now = await drawn();
      assert.deepEqual(now.order, order, `the drawing order after ${name}`);
      assert.deepEqual(now.boxes, [['0-1', ...now.object]], `one selection box, on the object, after ${name}`);
      places.push(now.object);
    }
    assert.notDeepEqual(places[4], places[3], 'the move moved the object');
    assert.deepEqual(places[5], places[3], 'its undo put it back');
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

// Undo and redo take over from the document shown every object they find unchanged and read the
// rest from the entry; whatever they skip comparing, the document they leave is exactly the entry's
// and the canvas draws it. Covered: a one-object edit; an object changed outside any edit after the
// last one was recorded (no entry holds that change: the undo and the redo bring back the entries'
// object); a page added; a group and an ungroup.
test('undo and redo leave exactly the entry\'s document, drawn', async () => {
  const editor = await openDeck();
  const { page } = editor;
  const documentNow = () => page.evaluate(() => JSON.parse(JSON.stringify(window.__interactionTest.state.project)));
  const command = async (name, payload = {}) => {
    await page.evaluate(([n, p]) => window.VeskaSlidesEditor.execute(n, p), [name, payload]);
    await frames(page);
  };
  // The document, the entry it should be, and what the canvas shows: the top-level elements in
  // drawing order and each shape's fill, beside the same read from the document.
  const shown = () => page.evaluate(() => {
    const { state, snapshotJson } = window.__interactionTest;
    const slide = state.project.slides.find((s) => s.id === state.currentSlideId);
    const top = slide.objects.filter((o) => !o.parentId).sort((a, b) => (a.z ?? 0) - (b.z ?? 0)).map((o) => o.id);
    const fills = Object.fromEntries(slide.objects.filter((o) => o.type === 'shape').map((o) => [o.id, o.style.fill.toLowerCase()]));
    const drawnFills = Object.fromEntries(Object.keys(fills).map((id) => {
      const node = document.querySelector(`#canvas .canvas-object[data-object-id="${id}"] [fill]`);
      return [id, (node?.getAttribute('fill') || 'not drawn').toLowerCase()];
    }));
    return {
      document: JSON.parse(JSON.stringify(state.project)),
      entry: JSON.parse(snapshotJson(state.historyIndex)),
      top,
      drawn: [...document.querySelectorAll('#canvas > .canvas-object')].map((node) => node.dataset.objectId),
      fills,
      drawnFills,
    };
  });
  const expect = async (what, expected) => {
    await frames(page);
    const now = await shown();
    assert.deepEqual(now.document, expected, `${what}: the document`);
    assert.deepEqual(now.entry, expected, `${what}: the entry`);
    assert.deepEqual(now.drawn, now.top, `${what}: the elements drawn`);
    assert.deepEqual(now.drawnFills, now.fills, `${what}: the fills drawn`);
  };
  // Undoes the edit just made, then redoes it: `before` and `after` are its documents.
  const undoAndRedo = async (what, before, after) => {
    await command('undo');
    await expect(`${what} undone`, before);
    await command('redo');
    await expect(`${what} redone`, after);
  };
  const click = async (id) => {
    await page.click(`#canvas > .canvas-object[data-object-id="${id}"]`);
    await frames(page);
  };
  try {
    const opened = await documentNow();
    // A one-object edit.
    await click('object-change-0-1');
    await command('object-fill', { value: '#dc2626' });
    const filled = await documentNow();
    assert.notDeepEqual(filled, opened);
    await undoAndRedo('one-object edit', opened, filled);
    // An object changed outside any edit, in a task of its own after the edit's check.
    await page.evaluate(() => { window.__interactionTest.state.project.slides[0].objects[3].style.fill = '#16a34a'; });
    await frames(page);
    await command('undo');
    await expect('undone after a change outside the history', opened);
    await page.evaluate(() => { window.__interactionTest.state.project.slides[0].objects[2].style.fill = '#16a34a'; });
    await frames(page);
    await command('redo');
    await expect('redone after a change outside the history', filled);
    // A page added.
    await command('page-add');
    const added = await documentNow();
    assert.equal(added.slides.length, 4);
    await undoAndRedo('page-add', filled, added);
    await command('undo');
    // A group and an ungroup.
    await click('object-change-0-0');
    await page.evaluate(() => {
      const { state } = window.__interactionTest;
      state.selectedObjectIds = new Set(['object-change-0-0', 'object-change-0-2']);
    });
    await command('group');
    const grouped = await documentNow();
    const groups = (doc) => doc.slides[0].objects.map((o) => o.groupId || '');
    assert.ok(groups(grouped)[0] && groups(grouped)[0] === groups(grouped)[2], 'grouped');
    await undoAndRedo('group', filled, grouped);
    await click('object-change-0-0');
    await command('ungroup');
    const ungrouped = await documentNow();
    assert.deepEqual(groups(ungrouped), ['', '', '', ''], 'ungrouped');
    await undoAndRedo('ungroup', grouped, ungrouped);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});
