// The slide canvas in the real program: the fixture deck with every object type, fill, effect,
// shape kind, connector routing and image adjustment is handed to the editor as a recovery copy
// and restored at the next start of the page; every slide then shows each of its objects drawn,
// the rulers beside the canvas, and (with VESKA_E2E_SHOTS naming a folder) a picture of the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const DECK = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'test', 'fixtures', 'canvas-deck.json');
const SHOTS = process.env.VESKA_E2E_SHOTS || '';

// The canvas of the current slide: objects drawn for the slide, the failed ones, and the ids the
// slide holds; plus whether the rulers and their corner are on screen.
const READ_CANVAS = `
  const slide = window.VeskaSlidesEditor.getProjectSnapshot().slides[arguments[0]];
  const nodes = [...document.querySelectorAll('#canvas > .canvas-object')].filter((n) => n.dataset.scope === 'slide');
  const card = document.querySelector('#slidesList .slide-card.active');
  const seen = (id) => { const n = document.getElementById(id); return !!n && !n.hidden && n.getBoundingClientRect().width > 0; };
  return {
    active: card ? card.dataset.slideId : null,
    slide: slide.id,
    expected: slide.objects.map((o) => o.id).sort(),
    drawn: nodes.map((n) => n.dataset.objectId).sort(),
    failed: [...document.querySelectorAll('#canvas .object-render-failed')].map((n) => n.dataset.objectId),
    rulers: ['rulerCorner', 'horizontalRuler', 'verticalRuler'].map(seen),
    corner: (() => {
      const c = document.getElementById('rulerCorner').getBoundingClientRect();
      const v = document.getElementById('canvasViewport').getBoundingClientRect();
      const h = document.getElementById('horizontalRuler').getBoundingClientRect();
      return [c.left - v.left, c.top - v.top, Math.round(c.height) === Math.round(h.height)];
    })(),
    frame: (() => { const r = document.getElementById('canvasFrame').getBoundingClientRect(); return [r.left, r.top, r.width, r.height, devicePixelRatio]; })(),
    zoom: document.getElementById('zoomLabel')?.textContent || '',
    // Formulas are drawn as MathML by the page's formula library; only a refused formula shows its
    // LaTeX, marked as an error. None is left as plain LaTeX text.
    plainLatex: [...document.querySelectorAll('#canvas .formula-content')]
      .filter((n) => !n.querySelector('math') && !n.querySelector('.formula-error')).length,
  };`;

test('every slide of the fixture deck is drawn in full in the real program, with rulers', { timeout: 180000 * TIME_SCALE }, async () => {
  const deck = JSON.parse(await readFile(DECK, 'utf8'));
  const app = await startProgram();
  try {
    await app.restoreDeck(deck);
    if (SHOTS) await mkdir(SHOTS, { recursive: true });
    const frames = {};
    for (const [index, slide] of deck.slides.entries()) {
      await app.execute(`document.querySelector('#slidesList .slide-card[data-slide-id="' + arguments[0] + '"]').click(); return true;`, [slide.id]);
      const view = await app.waitFor(async () => {
        const read = await app.execute(READ_CANVAS, [index]);
        return read.active === slide.id && read.drawn.length >= read.expected.length && read;
      }, { timeout: 20000, what: `slide ${slide.id} on the canvas` });
      assert.deepEqual(view.failed, [], `${slide.id}: objects that failed to draw`);
      assert.deepEqual(view.drawn, view.expected, `${slide.id}: every object drawn once`);
      assert.deepEqual(view.rulers, [true, true, true], `${slide.id}: rulers shown with the setting on`);
      assert.deepEqual(view.corner, [0, 0, true], `${slide.id}: the ruler corner sits where the rulers meet`);
      assert.equal(view.plainLatex, 0, `${slide.id}: formulas drawn as MathML (or marked as refused)`);
      frames[slide.id] = { zoom: view.zoom, frame: view.frame };
      if (SHOTS) {
        // Images and the formula font settle over a few frames.
        assert.equal(await app.settled(), true);
        await writeFile(path.join(SHOTS, `webkit-${index + 1}-${slide.id}.png`), await app.screenshot());
      }
    }
    // The deck overflows the slide list, whose scrollbar is a classic one beside the cards: an
    // overlay scrollbar fades for a second after each scroll, repainted in every frame, and the web
    // view then paints the box from the list to any other change of those frames.
    const list = await app.execute(`const l = document.getElementById('slidesList'); return [l.scrollHeight - l.clientHeight, l.offsetWidth - l.clientWidth];`);
    assert.ok(list[0] > 0, 'the deck overflows the slide list');
    assert.equal(list[1], 10, 'the slide list keeps room for its scrollbar');
    // A page added after the last one is scrolled to once: its card stands in at the height of the
    // others until it is laid out (at a general guess, the list scrolled back a frame later by the
    // difference and was painted again).
    const listAt = `const l = document.getElementById('slidesList'); return [l.scrollTop, l.scrollHeight, l.dataset.thumbnails];`;
    await app.waitFor(async () => (await app.execute(listAt))[2] === 'drawn', { timeout: 20000, what: 'the slide list drawn' });
    const added = await app.execute(`window.VeskaSlidesEditor.execute('page-add'); ${listAt}`);
    assert.ok(added[0] > 0, 'the list scrolled to the new card');
    const settled = await app.waitFor(async () => { const now = await app.execute(listAt); return now[2] === 'drawn' && now; }, { timeout: 20000, what: 'the new card drawn' });
    assert.deepEqual(settled.slice(0, 2), added.slice(0, 2), 'the list kept its offset and height once the new card was laid out');
    // Where the page is in each picture, and at which zoom, to set pictures from other engines beside.
    if (SHOTS) await writeFile(path.join(SHOTS, 'webkit-frames.json'), JSON.stringify(frames, null, 2));
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    await app.stop();
  }
});
