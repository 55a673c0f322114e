// Canvas render speed in headless Chromium on the canvas harness page: a 100-slide deck of 30
// objects each (full render with every thumbnail, the page list alone, the canvas alone) and one
// slide with 500 objects (canvas render, and after changing one object). Objects mix shapes with
// gradients, paths, flowcharts, connectors, lines, text, tables and pictures. Prints the times.
//
//   node bench/canvas.bench.mjs [slides] [objects per slide] [objects on the big slide]
import { launchBrowser } from '../web/test/support/browser.mjs';
import { startServer } from '../web/test/support/server.mjs';
import { canvasDeck, canvasHarnessFiles } from '../web/test/fixtures/canvas-files.mjs';

const SLIDES = Math.max(1, Number(process.argv[2]) || 100);
const PER_SLIDE = Math.max(1, Number(process.argv[3]) || 30);
const BIG = Math.max(1, Number(process.argv[4]) || 500);

// Objects taken round-robin from the fixture deck (every type, fill and effect it has), spread
// over the page with fresh ids.
function deckOf(fixture, slides, perSlide) {
  const pool = fixture.slides.flatMap((slide) => slide.objects);
  let serial = 0;
  const objects = (count) => Array.from({ length: count }, (_, i) => {
    const source = pool[(serial + i) % pool.length];
    const copy = JSON.parse(JSON.stringify(source));
    copy.id = `object-bench-${serial += 1}`;
    copy.x = 20 + ((i * 97) % 1100);
    copy.y = 20 + ((i * 53) % 560);
    if (copy.content && copy.content.fromId) copy.content = { ...copy.content, fromId: '', toId: '' };
    return copy;
  });
  return {
    ...fixture,
    slides: Array.from({ length: slides }, (_, s) => ({ id: `slide-bench-${s}`, name: `Slide ${s + 1}`, masterPageId: fixture.master.id, objects: objects(perSlide) })),
    bigSlide: { id: 'slide-bench-big', name: 'Big', masterPageId: fixture.master.id, objects: objects(BIG) },
  };
}

const fixture = await canvasDeck();
const server = await startServer({ files: await canvasHarnessFiles() });
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(server.url('/test/canvas.html'));
  await page.evaluate(() => window.canvasHarness.ready);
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
  row('renderAll (page list with thumbnails + canvas)', figures.full);
  row('renderSlides (page list with thumbnails)', figures.list);
  row(`renderCanvas (one slide of ${PER_SLIDE})`, figures.canvasOnly);
  row(`renderCanvas (one slide of ${BIG})`, figures.big);
  row(`renderCanvas after moving one of ${BIG} objects`, figures.change);
} finally {
  await browser.close();
  await server.close();
}
