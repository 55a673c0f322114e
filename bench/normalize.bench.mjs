// Document normaliser figures: a 300-slide deck of 20 objects per slide, then the same deck carrying
// 100 MB of embedded media (time and peak memory).
//
//   node bench/normalize.bench.mjs [--runs 5]
import katex from 'katex';
import { normalizeProject } from '../web/lib/model/index.js';
import { setFormulaRenderer } from '../web/lib/formula/render.js';

setFormulaRenderer(katex);

const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg >= 0 ? Math.max(1, Number(process.argv[runsArg + 1]) || 5) : 5;
const SLIDES = 300;
const PER_SLIDE = 20;
const MEDIA_BYTES = 100 * 1024 * 1024;

function objectsFor(slide, mediaSrc) {
  const out = [];
  for (let i = 0; i < PER_SLIDE; i += 1) {
    const id = `o-${slide}-${i}`;
    const base = { id, x: i * 10, y: i * 5, width: 200, height: 80, z: i + 1 };
    switch (i % 10) {
      case 0: out.push({ ...base, type: 'text', content: { html: `<p data-veska-paragraph-style="heading1">Slide ${slide}</p>` } }); break;
      case 1: out.push({ ...base, type: 'text', content: { html: `<p>Body <b>bold</b> <a href="https://example.com/${i}" target="_blank">link</a> and <span style="color:#c00;font-size:18px">colour</span></p><ul><li>one</li><li>two</li></ul>` } }); break;
      case 2: out.push({ ...base, type: 'shape', content: { shapeType: 'star' }, style: { fillType: 'gradient', gradientColor1: '#f00', gradientColor2: '#00f' } }); break;
      case 3: out.push({ ...base, type: 'image', content: { src: 'data:image/png;base64,iVBORw0KGgo=' }, style: { imageContrast: 120 } }); break;
      case 4: out.push({ ...base, type: 'table', content: { rows: 4, columns: 4, cells: [['a', 'b', 'c', 'd']] } }); break;
      case 5: out.push({ ...base, type: 'line', style: { lineWidth: 4 } }); break;
      case 6: out.push({ ...base, type: 'chart' }); break;
      case 7: out.push({ ...base, type: 'flowchart', content: { flowType: 'decision', text: 'Yes?' } }); break;
      case 8: out.push({ ...base, type: mediaSrc ? 'video' : 'connector', content: mediaSrc ? { src: mediaSrc } : {} }); break;
      default: out.push({ ...base, type: 'formula', content: { latex: `x^{${slide}} + \\frac{1}{${i}}` } }); break;
    }
  }
  return out;
}

// With media, the first slides each play one of the media-library entries (everySlide: every slide
// plays one, the in-memory document sharing the strings).
function deck(mediaSources = [], { everySlide = false } = {}) {
  const slides = [];
  for (let s = 0; s < SLIDES; s += 1) {
    const src = mediaSources.length && (everySlide || s < mediaSources.length) ? mediaSources[s % mediaSources.length] : '';
    slides.push({ id: `slide-${s}`, objects: objectsFor(s, src), animationSequence: [{ objectId: `o-${s}-0` }] });
  }
  return {
    projectType: 'presentation',
    assets: mediaSources.map((dataUrl, i) => ({ id: `asset-${i}`, dataUrl, duration: 10 + i })),
    slides,
  };
}

function mediaSources(totalBytes, count) {
  const each = Math.floor(totalBytes / count);
  return Array.from({ length: count }, (_, i) => `data:video/webm;codecs="vp8,opus";base64,${String.fromCharCode(65 + i).repeat(each)}`);
}

function mb(bytes) {
  return (bytes / 1048576).toFixed(1);
}

function measure(label, build) {
  const times = [];
  let peakRssDelta = 0;
  let heapAfter = 0;
  for (let run = 0; run < RUNS; run += 1) {
    const doc = build();
    if (globalThis.gc) globalThis.gc();
    const rssBefore = process.memoryUsage().rss;
    const maxBefore = process.resourceUsage().maxRSS * 1024;
    const start = process.hrtime.bigint();
    const out = normalizeProject(doc);
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    times.push(ms);
    const maxAfter = process.resourceUsage().maxRSS * 1024;
    peakRssDelta = Math.max(peakRssDelta, maxAfter - Math.max(maxBefore, rssBefore), process.memoryUsage().rss - rssBefore);
    heapAfter = Math.max(heapAfter, process.memoryUsage().heapUsed);
    if (!out.slides.length) throw new Error('no slides');
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  process.stdout.write(`${label}: median ${median.toFixed(1)} ms, best ${times[0].toFixed(1)} ms over ${RUNS} runs; `
    + `peak RSS growth ${mb(peakRssDelta)} MB, heap used ${mb(heapAfter)} MB\n`);
}

process.stdout.write(`normalizeProject, ${SLIDES} slides x ${PER_SLIDE} objects\n`);
measure('plain deck', () => deck());
const media = mediaSources(MEDIA_BYTES, 4);
measure(`deck with ${mb(MEDIA_BYTES)} MB of embedded media, played on every slide`, () => deck(media, { everySlide: true }));
// The load path: the deck parsed from its JSON text as read from a package (each medium stored twice:
// in the media library and in the object that plays it).
const text = JSON.stringify(deck(media));
measure(`deck with ${mb(MEDIA_BYTES)} MB of media, parsed from ${mb(text.length)} MB of JSON`, () => JSON.parse(text));
