// Canvas render speed in headless Chromium on the canvas harness page: a 100-slide deck of 30
// objects each (full render, the page list alone, the canvas alone; nothing changes between runs, so
// the page list keeps its thumbnails; bench/slides.bench.mjs measures drawing them) and one
// slide with 500 objects (canvas render, and after changing one object). Objects mix shapes with
// gradients, paths, flowcharts, connectors, lines, text, tables and pictures. Prints the times.
//
//   node bench/canvas.bench.mjs [slides] [objects per slide] [objects on the big slide]
import { canvasDeck, openCanvasHarness } from '../web/test/fixtures/canvas-files.mjs';
import { benchDeck, fixtureObjects } from './decks.mjs';

const SLIDES = Math.max(1, Number(process.argv[2]) || 100);
const PER_SLIDE = Math.max(1, Number(process.argv[3]) || 30);
const BIG = Math.max(1, Number(process.argv[4]) || 500);

function deckOf(fixture, slides, perSlide) {
  return { ...benchDeck(fixture, slides, perSlide), bigSlide: { id: 'slide-bench-big', name: 'Big', masterPageId: fixture.master.id, objects: fixtureObjects(fixture)(BIG) } };
}

const fixture = await canvasDeck();
const { page, close } = await openCanvasHarness();
try {
  const deck = deckOf(fixture, SLIDES, PER_SLIDE);
  const figures = await page.evaluate(async ({ deck: input, runs }) => {
    const h = window.canvasHarness;
    const { bigSlide, ...stored } = input;
    const time = async (fn, count) => {
      const samples = [];
      for (let i = 0; i < count; i += 1) {
        const t0 = performance.now();
        fn();
        document.body.offsetHeight; // eslint-disable-line no-unused-expressions -- forces style and layout
        samples.push(performance.now() - t0);
        await h.frames(1);
      }
      samples.sort((a, b) => a - b);
      return { median: samples[Math.floor(samples.length / 2)], best: samples[0] };
    };
    const t0 = performance.now();
    h.load(stored, { slide: 0, zoom: 0.75 });
    document.body.offsetHeight; // eslint-disable-line no-unused-expressions
    const first = performance.now() - t0;
    const full = await time(() => h.renderAll(), runs);
    const list = await time(() => h.renderSlides(), runs);
    const canvasOnly = await time(() => h.renderCanvas(), runs);
    const thumbnails = document.querySelectorAll('.slide-thumb-scene .canvas-object').length;
    h.state.project.slides.push(h.normalizeProject({ projectType: 'presentation', master: stored.master, slides: [bigSlide] }).slides[0]);
    h.state.project.slides[h.state.project.slides.length - 1].masterPageId = h.state.project.master.id;
    h.state.currentSlideId = 'slide-bench-big';
    const big = await time(() => h.renderCanvas(), runs);
    const target = h.state.project.slides[h.state.project.slides.length - 1].objects[250];
    let step = 0;
    const change = await time(() => { step += 1; target.x += step % 2 ? 5 : -5; h.renderCanvas(); }, runs);
    const drawn = document.querySelectorAll('#canvas > .canvas-object').length;
    return { first, full, list, canvasOnly, thumbnails, big, change, drawn };
  }, { deck, runs: 7 });
  const ms = (v) => `${v.toFixed(1)} ms`;
  const row = (label, v) => console.log(`${label.padEnd(52)} median ${ms(v.median).padStart(10)}   best ${ms(v.best).padStart(10)}`);
  console.log(`Canvas render, ${SLIDES} slides x ${PER_SLIDE} objects (${figures.thumbnails} thumbnail objects); big slide ${figures.drawn} objects`);
  console.log(`${'first load and render (normalise + renderAll)'.padEnd(52)} ${ms(figures.first).padStart(17)}`);
  row('renderAll (page list, thumbnails kept + canvas)', figures.full);
  row('renderSlides (page list, thumbnails kept)', figures.list);
  row(`renderCanvas (one slide of ${PER_SLIDE})`, figures.canvasOnly);
  row(`renderCanvas (one slide of ${BIG})`, figures.big);
  row(`renderCanvas after moving one of ${BIG} objects`, figures.change);
} finally {
  await close();
}
