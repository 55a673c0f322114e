// Page list speed in headless Chromium on the canvas harness page: a deck of 100 slides of 30
// objects each (the objects of the fixture deck, every type, fill and effect it has). A full render
// (renderAll: page list and canvas) and the page list alone, each
//   cold: every thumbnail drawn again (a drawing setting changes before each run, as after opening
//         a document or changing the page size),
//   warm: one object of one slide moved before each run, so one thumbnail is drawn again,
//   unchanged: nothing changed since the last render (a selection change).
// Prints the times and how many thumbnail scenes each render replaced.
//
//   node bench/slides.bench.mjs [slides] [objects per slide] [runs]
import { canvasDeck, openCanvasHarness } from '../web/test/fixtures/canvas-files.mjs';
import { benchDeck } from './decks.mjs';

const SLIDES = Math.max(2, Number(process.argv[2]) || 100);
const PER_SLIDE = Math.max(1, Number(process.argv[3]) || 30);
const RUNS = Math.max(3, Number(process.argv[4]) || 7);

const fixture = await canvasDeck();
const { page, close } = await openCanvasHarness();
try {
  const figures = await page.evaluate(async ({ deck, runs }) => {
    const h = window.canvasHarness;
    const list = document.getElementById('slidesList');
    // Every replaced thumbnail scene is a new element: count scenes not seen before.
    let seen = new WeakSet();
    const freshScenes = () => {
      let fresh = 0;
      for (const scene of list.querySelectorAll('.slide-thumb-scene')) {
        if (!seen.has(scene)) fresh += 1;
        seen.add(scene);
      }
      return fresh;
    };
    const time = async (prepare, render) => {
      const samples = [];
      let replaced = 0;
      for (let i = 0; i < runs; i += 1) {
        prepare(i);
        freshScenes();
        const t0 = performance.now();
        render();
        document.body.offsetHeight; // eslint-disable-line no-unused-expressions -- forces style and layout
        samples.push(performance.now() - t0);
        replaced = Math.max(replaced, freshScenes());
        await h.frames(1);
      }
      samples.sort((a, b) => a - b);
      return { median: samples[Math.floor(samples.length / 2)], best: samples[0], replaced };
    };
    const t0 = performance.now();
    h.load(deck, { slide: 0, zoom: 0.75 });
    document.body.offsetHeight; // eslint-disable-line no-unused-expressions
    const first = performance.now() - t0;
    seen = new WeakSet();
    freshScenes();
    const project = () => h.state.project;
    // A drawing setting that every thumbnail depends on, changed without any visible effect.
    const touchSettings = (i) => { project().settings.objectDefaults = { ...project().settings.objectDefaults, benchRun: i }; };
    const slides = project().slides;
    const target = slides[Math.floor(slides.length / 2)].objects[0];
    const moveOne = (i) => { target.x += i % 2 ? -5 : 5; };
    const nothing = () => {};
    return {
      first,
      thumbnails: list.querySelectorAll('.slide-thumb-scene .canvas-object').length,
      fullCold: await time(touchSettings, () => h.renderAll()),
      fullWarm: await time(moveOne, () => h.renderAll()),
      fullSame: await time(nothing, () => h.renderAll()),
      listCold: await time(touchSettings, () => h.renderSlides()),
      listWarm: await time(moveOne, () => h.renderSlides()),
      listSame: await time(nothing, () => h.renderSlides()),
    };
  }, { deck: benchDeck(fixture, SLIDES, PER_SLIDE), runs: RUNS });
  const ms = (v) => `${v.toFixed(1)} ms`;
  const row = (label, v) => console.log(`${label.padEnd(46)} median ${ms(v.median).padStart(10)}   best ${ms(v.best).padStart(10)}   thumbnails drawn ${String(v.replaced).padStart(4)}`);
  console.log(`Page list, ${SLIDES} slides x ${PER_SLIDE} objects (${figures.thumbnails} thumbnail objects), ${RUNS} runs each`);
  console.log(`${'first load and render (normalise + renderAll)'.padEnd(46)} ${ms(figures.first).padStart(17)}`);
  row('renderAll, cold (every thumbnail)', figures.fullCold);
  row('renderAll, warm (one object moved)', figures.fullWarm);
  row('renderAll, nothing changed', figures.fullSame);
  row('renderSlides, cold (every thumbnail)', figures.listCold);
  row('renderSlides, warm (one object moved)', figures.listWarm);
  row('renderSlides, nothing changed', figures.listSame);
} finally {
  await close();
}
