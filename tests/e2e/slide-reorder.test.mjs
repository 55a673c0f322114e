// Reordering slides by dragging a card in the slide list of the real program, with X input: the
// slide moves where the card is dropped, the picture that follows the pointer is the card, not
// a plate as large as half the window, and no card keeps a hover look once the pointer has left; a
// card let go before the web view began its drag is dropped where it was let go all the same. With VESKA_E2E_SHOTS naming a folder, the screen in the
// middle of the drag is kept there as a picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, startProgram, visibleWindows, xdotoolOrNothing } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const xdotool = xdotoolOrNothing;
// Every window shown on the display (the drag picture is a window of its own, without a name).
const shownWindows = () => xdotool('search', '--onlyvisible', '--name', '').split('\n').filter(Boolean);
const size = (id) => {
  const shell = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n').map((line) => line.split('=')));
  return { width: Number(shell.WIDTH), height: Number(shell.HEIGHT) };
};

const slide = (n) => ({
  id: `slide-order-${n}`, name: `Part ${n}`, background: { color: '#ffffff' },
  objects: [{
    id: `object-order-${n}`, type: 'text', x: 80, y: 80, width: 600, height: 120,
    content: { text: `Part ${n}`, html: `<p>Part ${n}</p>` }, style: { fontSize: 64 },
  }],
});
const DECK = Object.freeze({
  projectType: 'presentation',
  metadata: { id: 'presentation-order', title: 'Order' },
  settings: { width: 1280, height: 720 },
  slides: [1, 2, 3, 4].map(slide),
});

// Each card's centre, top and size in the window, by slide id.
const cardPlaces = (app) => app.execute(`return Object.fromEntries([...document.querySelectorAll('#slidesList .slide-card')].map((card) => {
  const r = card.getBoundingClientRect();
  return [card.dataset.slideId, { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2), top: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height) }];
}));`);

// Moves the dragged card over the top half of the card `to` until the page marks the drop there
// (each motion is a drag position message), then lets go.
async function dropOnTopOf(app, editor, to) {
  let nudge = 0;
  await app.waitFor(() => {
    nudge = 1 - nudge;
    xdotool('mousemove', '--window', editor, String(to.x + nudge), String(to.top + 6));
    return app.execute('return !!document.querySelector("#slidesList .drag-over-before");');
  }, { timeout: 20000, what: 'the drop mark over the card' });
  xdotool('mouseup', '1');
}

// Runs `steps` in the program with the four-slide deck open: (app, editor window, card places).
async function withDeck(steps) {
  const app = await startProgram();
  try {
    await app.restoreDeck(DECK);
    const [editor] = visibleWindows(app);
    await steps(app, editor, await cardPlaces(app));
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-3000)}`;
    throw error;
  } finally {
    await app.stop();
  }
}

test('a slide card dragged up the list moves its slide there, and the card is what follows the pointer', { timeout: 180000 * TIME_SCALE }, async () => {
  await withDeck(async (app, editor, cards) => {
    const from = cards['slide-order-4'];
    const to = cards['slide-order-2'];
    const before = shownWindows();
    // Press on the last card and move past the drag threshold: the drag picture comes up.
    xdotool('mousemove', '--window', editor, String(from.x), String(from.y));
    xdotool('mousedown', '1');
    for (let step = 1; step <= 6; step += 1) xdotool('mousemove', '--window', editor, String(from.x), String(from.y - step * 6));
    // (A tooltip, one line high, is not it.)
    const picture = await app.waitFor(() => shownWindows().filter((id) => !before.includes(id)).map(size)
      .find(({ width, height }) => width > 60 && height > 60), { timeout: 20000, what: 'the drag picture' });
    if (SHOTS) {
      await mkdir(SHOTS, { recursive: true });
      execFileSync('import', ['-window', 'root', path.join(SHOTS, 'slide-drag.png')]);
    }
    assert.ok(picture.width <= from.width + 2 && picture.height <= from.height + 2,
      `the drag picture is ${picture.width} × ${picture.height}, the card ${from.width} × ${from.height}`);
    // Over the top half of the second card, then let go.
    await dropOnTopOf(app, editor, to);
    const order = await app.waitFor(() => app.execute(`const ids = window.VeskaSlidesEditor.getProjectSnapshot().slides.map((s) => s.id);
      return ids[1] === 'slide-order-4' && ids;`), { timeout: 20000, what: 'the new order' });
    assert.deepEqual(order, ['slide-order-1', 'slide-order-4', 'slide-order-2', 'slide-order-3']);
    // Nothing of the drag is left on the page.
    assert.equal(await app.execute('return document.querySelectorAll(".slide-drag-ghost, .drag-over-before, .drag-over-after").length;'), 0);
    // Once the pointer leaves the list no card keeps the hover look (the web view ends the drag's
    // hover state), and a card the pointer comes to again shows it alone.
    const hovered = () => app.execute(`return [...document.querySelectorAll('#slidesList .slide-card:not(.active)')]
      .filter((card) => getComputedStyle(card).backgroundColor !== 'rgba(0, 0, 0, 0)').map((card) => card.dataset.slideId);`);
    const canvas = await app.execute(`const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`);
    // The pointer is moved over the canvas until the page has it there and no card shows the hover
    // look (on a busy machine the web view can take a few of the pointer's moves to end the drag's
    // hover state; a card that kept the look for good fails here).
    let step = 0;
    let left = null;
    try {
      await app.waitFor(async () => {
        step += 1;
        xdotool('mousemove', '--window', editor, String(canvas.x + (step % 2)), String(canvas.y));
        if (!(await app.execute('return document.querySelector("#canvas:hover") !== null;'))) return false;
        left = await hovered();
        return left.length === 0;
      }, { timeout: 20000, what: 'the pointer over the canvas and no card with the hover look' });
    } catch (error) {
      assert.deepEqual(left, [], 'no card keeps the hover look after the drop');
      throw error;
    }
    const last = await app.execute(`const cards = [...document.querySelectorAll('#slidesList .slide-card:not(.active)')];
      const card = cards[cards.length - 1];
      const r = card.getBoundingClientRect();
      return { id: card.dataset.slideId, x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`);
    let nudge = 0;
    await app.waitFor(async () => {
      nudge = 1 - nudge;
      xdotool('mousemove', '--window', editor, String(last.x + nudge), String(last.y));
      return JSON.stringify(await hovered()) === JSON.stringify([last.id]);
    }, { timeout: 20000, what: 'the hover look on the card under the pointer' });
  });
});

// A quick drag: the button is let go before the web view has begun the drag (the page decides in
// its own process that a drag starts). The slide moves all the same, and nothing of the drag stays
// on the screen.
test('a card dragged and let go at once still moves its slide', { timeout: 180000 * TIME_SCALE }, async () => {
  await withDeck(async (app, editor, cards) => {
    const from = cards['slide-order-4'];
    const to = cards['slide-order-2'];
    const before = shownWindows();
    // One xdotool call: press, two moves and the release follow one another within milliseconds.
    xdotool('mousemove', '--window', editor, String(from.x), String(from.y), 'mousedown', '1',
      'mousemove', '--window', editor, String(from.x), String(from.y - 20),
      'mousemove', '--window', editor, String(to.x), String(to.top + 6), 'mouseup', '1');
    const order = await app.waitFor(() => app.execute(`const ids = window.VeskaSlidesEditor.getProjectSnapshot().slides.map((s) => s.id);
      return ids[1] === 'slide-order-4' && ids;`), { timeout: 20000, what: 'the new order' });
    assert.deepEqual(order, ['slide-order-1', 'slide-order-4', 'slide-order-2', 'slide-order-3']);
    await app.waitFor(() => shownWindows().filter((id) => !before.includes(id)).map(size)
      .every(({ width, height }) => width <= 60 || height <= 60), { timeout: 20000, what: 'the drag picture gone' });
  });
});

// The card of the current slide, moved in the list while it held the keyboard (dropped, then put
// back by Undo), stays drawn once the keyboard goes elsewhere: the web view took such a card, on
// screen, for one out of view and left it an empty box, without number, picture or name, until
// something moved it again.
test('the current card moved while it held the keyboard is still drawn after the keyboard left it', { timeout: 180000 * TIME_SCALE }, async () => {
  await withDeck(async (app, editor, cards) => {
    const from = cards['slide-order-4'];
    const to = cards['slide-order-2'];
    await app.execute("const card = document.querySelector('#slidesList [data-slide-id=\"slide-order-4\"]'); card.click(); card.focus(); return true;");
    await app.waitFor(() => app.execute(`return document.activeElement?.dataset?.slideId === 'slide-order-4'
      && document.querySelector('#slidesList .slide-card.active')?.dataset.slideId === 'slide-order-4';`), { timeout: 20000, what: 'the fourth card current' });
    xdotool('mousemove', '--window', editor, String(from.x), String(from.y));
    xdotool('mousedown', '1');
    for (let step = 1; step <= 6; step += 1) xdotool('mousemove', '--window', editor, String(from.x), String(from.y - step * 6));
    await dropOnTopOf(app, editor, to);
    await app.waitFor(() => app.execute("return window.VeskaSlidesEditor.getProjectSnapshot().slides[1].id === 'slide-order-4';"), { timeout: 20000, what: 'the new order' });
    xdotool('key', '--window', editor, 'ctrl+z');
    await app.waitFor(() => app.execute("return window.VeskaSlidesEditor.getProjectSnapshot().slides[3].id === 'slide-order-4';"), { timeout: 20000, what: 'the order undone' });
    await app.execute("document.getElementById('canvas').focus(); return true;");
    // Once the list is drawn and two more frames are painted, every card inside the list's view
    // shows its content.
    await app.waitFor(() => app.execute(`return document.querySelector('#slidesList').dataset.thumbnails === 'drawn'
      && new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));`), { timeout: 20000, what: 'the list drawn' });
    const hidden = await app.execute(`const list = document.querySelector('#slidesList').getBoundingClientRect();
      return [...document.querySelectorAll('#slidesList .slide-card')].filter((card) => {
        const r = card.getBoundingClientRect();
        return r.top >= list.top && r.bottom <= list.bottom && !card.querySelector('.slide-number').checkVisibility({ contentVisibilityAuto: true });
      }).map((card) => card.dataset.slideId);`);
    assert.deepEqual(hidden, []);
  });
});
