#!/usr/bin/env node
// Slide change in the player: a 30-object slide entered with a fade transition, in headless
// Chromium. Prints the time from the call to the first animation frame of the transition (and the
// synchronous part, the render itself), as the median, 90th percentile and worst of the runs.
//
//   node bench/player.bench.mjs [--runs 40]
import { mountDeck, openPlayerPage } from '../web/test/player/harness.mjs';
import { PHOTO } from '../web/test/player/deck.mjs';

const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 40;

function thirtyObjects(slide) {
  const objects = [];
  for (let i = 0; i < 30; i += 1) {
    const x = 20 + (i % 6) * 210;
    const y = 20 + Math.floor(i / 6) * 140;
    const id = `${slide}-${i}`;
    const kind = i % 6;
    if (kind === 0) objects.push({ id, type: 'text', x, y, width: 190, height: 120, content: { html: `<p><b>Point ${i}</b> with <i>some</i> text</p><ul><li>one</li><li>two</li></ul>` }, style: { fontSize: 16 } });
    else if (kind === 1) objects.push({ id, type: 'shape', x, y, width: 190, height: 120, content: { shapeType: 'star', text: 'Star' }, style: { fillType: 'gradient', gradientType: 'linear', gradientColor1: '#f5840b', gradientColor2: '#7c3aed', effectShadow: 'soft' } });
    else if (kind === 2) objects.push({ id, type: 'image', x, y, width: 190, height: 120, content: { src: PHOTO }, style: { imageContrast: 120, imageMask: 'rounded', borderWidth: 2 } });
    else if (kind === 3) objects.push({ id, type: 'table', x, y, width: 190, height: 120, content: { rows: 3, columns: 3, cells: [['a', 'b', 'c'], ['1', '2', '3'], ['4', '5', '6']] } });
    else if (kind === 4) objects.push({ id, type: 'flowchart', x, y, width: 190, height: 120, content: { flowType: 'decision', text: 'Yes?' } });
    else objects.push({ id, type: 'path', x, y, width: 190, height: 120, content: { pathType: 'bezier', closed: true, nodes: [{ x: 0, y: 100 }, { x: 50, y: 0, inX: -20, outX: 20 }, { x: 100, y: 100 }] } });
  }
  return objects;
}

const deck = {
  settings: { width: 1280, height: 720 },
  slides: ['a', 'b'].map((id) => ({ id, transition: { type: 'fade', duration: 0.5 }, objects: thirtyObjects(id) })),
};

const harness = await openPlayerPage();
try {
  await mountDeck(harness.page, deck, { respectViewerSizing: false });
  const samples = await harness.page.evaluate(async (runs) => {
    const out = [];
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    await frame();
    await frame();
    for (let i = 0; i < runs + 3; i += 1) {
      const target = (window.player.currentIndex + 1) % 2 + 1;
      const start = performance.now();
      window.player.goToSlide(target);
      const rendered = performance.now();
      await frame();
      const firstFrame = performance.now();
      if (!document.querySelector('.veska-runtime-stage').classList.contains('runtime-slide-fade')) throw new Error('no transition');
      if (i >= 3) out.push({ render: rendered - start, frame: firstFrame - start });
      await new Promise((resolve) => setTimeout(resolve, 60));
    }
    return out;
  }, RUNS);
  const stats = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return `median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, worst ${sorted[sorted.length - 1].toFixed(1)} ms`;
  };
  console.log(`player slide change, 30 objects, fade transition, ${samples.length} runs`);
  console.log(`  render (synchronous):          ${stats(samples.map((s) => s.render))}`);
  console.log(`  to first transition frame:     ${stats(samples.map((s) => s.frame))}`);
  if (harness.errors.length) console.log(`  page errors: ${harness.errors.join('; ')}`);
} finally {
  await harness.close();
}
