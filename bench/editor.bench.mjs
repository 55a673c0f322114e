// Editor speed where users meet it: the real program (WebKitGTK under the current X display,
// driven by WebKitWebDriver) and, beside it, the same editor page in headless Chromium. Decks are
// made of the fixture deck's objects (every type, fill and effect it has); for each deck it prints
// the time from a command's call to the second animation frame after it (the frame that shows the
// change), and the script time of the call itself:
//   a property change of one object, moving one object by the keyboard, page-add, undo and redo
//   of a property change, toggle-rulers, typing one character into a text frame, selecting another slide,
// and the time from loading the deck until its current slide is drawn. In the real program it also
// prints how much of the window each command had painted (the X server's damage reports, through
// build/veska-x11-damage where it was built): the web view draws without compositing, so a change
// that has far-apart places repainted has the whole box around them painted, and this figure,
// unlike a time, does not depend on how busy the machine is. Beside it, the time from the call
// until the X server heard of the command's first picture (`on screen`): the second animation
// frame comes a frame or so after it. `--rects` prints every sample's rectangles (window
// coordinates, milliseconds after the call), to see what a command had painted where.
//
//   xvfb-run -a node bench/editor.bench.mjs [--decks 5x10,20x10,100x30,1x500] [--runs 9] [--engine webkit|chromium|both] [--rects]
//
// VESKA_BIN names the program (default build/veska-orvane).
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { benchDeck } from './decks.mjs';
import { stats } from './stats.mjs';

const ROOT = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const option = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
};
const DECKS = option('decks', '5x10,20x10,100x30,1x500').split(',').map((d) => d.split('x').map(Number));
const RUNS = Math.max(3, Number(option('runs', 9)));
const ENGINE = option('engine', 'both');
const RECTS = process.argv.includes('--rects');

// Decks of the fixture deck's objects; every slide's first object is a plain text frame (the
// typing target).
const TEXT_FRAME = { type: 'text', x: 60, y: 40, width: 420, height: 80, z: 0, content: { html: '<p>Bench text</p>' }, style: { fontSize: 28 } };
const deckOf = (fixture, slides, perSlide) => benchDeck(fixture, slides, perSlide, { first: () => TEXT_FRAME });

// Runs in the page: measures each command `runs` times. Answers { name: [{ script, frame }] }.
const MEASURE = async (runs) => {
  const editor = window.VeskaSlidesEditor;
  const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const canvas = document.getElementById('canvas');
  const node = (id) => canvas.querySelector(`.canvas-object[data-object-id="${id}"]`);
  const slideIds = () => editor.getProjectSnapshot().slides.map((s) => s.id);
  const current = () => document.querySelector('#slidesList .slide-card.active')?.dataset.slideId;
  const time = async (fn) => {
    const t0 = performance.now();
    await fn();
    const script = performance.now() - t0;
    await frames();
    const frame = performance.now() - t0;
    // Wall-clock times, to match the screen's damage reports with the command.
    return { script, frame, at: performance.timeOrigin + t0, end: performance.timeOrigin + t0 + frame };
  };
  const click = (el, opts = {}) => {
    const r = el.getBoundingClientRect();
    const at = { bubbles: true, cancelable: true, composed: true, clientX: r.left + Math.min(10, r.width / 2), clientY: r.top + Math.min(10, r.height / 2), button: 0, buttons: 1, pointerId: 1, pointerType: 'mouse', isPrimary: true, ...opts };
    el.dispatchEvent(new PointerEvent('pointerdown', at));
    el.dispatchEvent(new MouseEvent('mousedown', at));
    el.dispatchEvent(new PointerEvent('pointerup', { ...at, buttons: 0 }));
    el.dispatchEvent(new MouseEvent('mouseup', { ...at, buttons: 0 }));
    el.dispatchEvent(new MouseEvent('click', { ...at, buttons: 0 }));
  };
  const key = (target, k, code = k) => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key: k, code, bubbles: true, cancelable: true }));
    target.dispatchEvent(new KeyboardEvent('keyup', { key: k, code, bubbles: true, cancelable: true }));
  };
  const out = {};
  const add = async (name, fn, before) => {
    out[name] = [];
    for (let i = 0; i < runs; i += 1) {
      if (before) await before(i);
      await frames();
      out[name].push(await time(() => fn(i)));
    }
  };
  const firstSlide = slideIds()[0];
  const objectIdOf = (slideId, n) => editor.getProjectSnapshot().slides.find((s) => s.id === slideId).objects[n].id;
  const selectObject = async (id) => {
    const el = node(id);
    if (!el) throw new Error(`object ${id} is not drawn`);
    click(el.querySelector('.object-content') || el);
    await frames();
  };
  // A shape to change: the second object of the current slide.
  const target = objectIdOf(firstSlide, 1);
  await selectObject(target);
  await add('property change (fill)', (i) => editor.execute('object-fill', { value: i % 2 ? '#3366cc' : '#cc6633' }));
  await add('move by keyboard', () => key(document.activeElement && document.activeElement !== document.body ? document.activeElement : document, 'ArrowRight'));
  await add('toggle-rulers', () => editor.execute('toggle-rulers'));
  if (runs % 2) await editor.execute('toggle-rulers');
  // Undo and redo of a one-object change (a fill made before each, not timed).
  const fill = (i) => editor.execute('object-fill', { value: i % 2 ? '#22aa44' : '#aa2244' });
  await add('undo', () => editor.execute('undo'), fill);
  await add('redo', () => editor.execute('redo'), async (i) => { await fill(i); await editor.execute('undo'); });
  await add('page-add', () => editor.execute('page-add'));
  // Back to the first slide for the typing test.
  // The slide ids are read before the timing: a copy of the whole document is not part of the click.
  const ids = slideIds();
  const cardOf = (i) => document.querySelector(`#slidesList .slide-card[data-slide-id="${ids[(i + 1) % Math.min(ids.length, 3)]}"]`);
  // A user clicks a card they see: the list (scrolled to its end by page-add) is scrolled to the
  // card first, untimed; a click on a card out of view had the list scrolled and painted again in
  // a frame of its own. The web view paints a scrolled list a frame or two later.
  const reveal = async (i) => {
    const list = cardOf(i).parentNode;
    const top = list.scrollTop;
    cardOf(i).scrollIntoView({ block: 'nearest' });
    if (list.scrollTop !== top) for (let n = 0; n < 3; n += 1) await frames();
  };
  await add('select another slide', (i) => click(cardOf(i)), reveal);
  document.querySelector(`#slidesList .slide-card[data-slide-id="${firstSlide}"]`).click();
  await frames();
  // Typing: the slide's text frame opened for editing, then one character at a time.
  const textId = objectIdOf(firstSlide, 0);
  await editor.execute('undo');
  await frames();
  await selectObject(textId);
  await editor.execute('text-frame-edit');
  await frames();
  const editable = () => document.activeElement && document.activeElement.isContentEditable ? document.activeElement : null;
  if (editable()) {
    await add('type one character', (i) => {
      const el = editable();
      el.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', bubbles: true, cancelable: true }));
      document.execCommand('insertText', false, i % 2 ? 'x' : 'y');
      el.dispatchEvent(new KeyboardEvent('keyup', { key: 'x', bubbles: true, cancelable: true }));
    });
  } else {
    out['type one character'] = [];
  }
  key(document.activeElement || document, 'Escape');
  out.current = current();
  return out;
};

function summary(label, samples) {
  const s = stats(samples.map((x) => x.frame));
  const js = stats(samples.map((x) => x.script));
  const painted = samples.every((x) => typeof x.painted === 'number')
    ? `   painted median ${(stats(samples.map((x) => x.painted)).median / 1000).toFixed(0).padStart(5)} kpx` : '';
  const shown = samples.map((x) => x.onScreen).filter((t) => typeof t === 'number');
  const screen = shown.length ? `   on screen median ${stats(shown).median.toFixed(1).padStart(6)} ms` : '';
  const line = `${label.padEnd(30)} to frame median ${s.median.toFixed(1).padStart(8)} ms  max ${s.max.toFixed(1).padStart(8)} ms   script median ${js.median.toFixed(1).padStart(7)} ms  max ${js.max.toFixed(1).padStart(7)} ms${painted}${screen}`;
  if (!RECTS || !samples.some((x) => x.rects)) return line;
  const rects = samples.map((x, i) => `    #${i} ${(x.rects || []).map(([t, ...box]) => `+${t.toFixed(0)} ${box[0]},${box[1]} ${box[2]}x${box[3]}`).join('  ') || 'nothing painted'}`);
  return [line, ...rects].join('\n');
}

// The screen's damage reports while the commands run (veska-x11-damage beside the program), or
// null where the helper was not built. `stop()` answers the rectangles [unix ms, x, y, w, h].
async function watchDamage(bin) {
  const helper = path.join(path.dirname(bin), 'veska-x11-damage');
  if (!process.env.DISPLAY || !existsSync(helper)) return null;
  const child = spawn(helper, ['3600'], { stdio: ['pipe', 'pipe', 'inherit'] });
  let text = '';
  child.stdout.on('data', (chunk) => { text += chunk; });
  await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.stdout.on('data', () => { if (text.includes('ready')) resolve(); });
  });
  return {
    async stop() {
      const ended = new Promise((resolve) => child.once('close', resolve));
      child.stdin.end();
      await ended;
      return text.split('\n').filter((line) => /^[\d.]+ /.test(line)).map((line) => line.split(' ').map(Number));
    },
  };
}

// Each sample's painted area: the rectangles reported from its call until its second frame (and a
// few milliseconds after, for the X server to hear of the last one), before the next sample starts;
// when the first of them came (ms after the call), and the rectangles themselves (time after the
// call, then x, y, width and height in the window: the program's window stands at the screen's origin).
function attributeDamage(figures, rects) {
  const samples = Object.values(figures).filter(Array.isArray).flat().sort((a, b) => a.at - b.at);
  samples.forEach((sample, i) => {
    const until = Math.min(sample.end + 8, samples[i + 1]?.at ?? Infinity);
    const own = rects.filter(([t]) => t >= sample.at && t <= until);
    sample.painted = own.reduce((sum, [, , , w, h]) => sum + w * h, 0);
    // A picture the X server heard of while the call still ran is the last command's (its idle work).
    const first = own.find(([t]) => t - sample.at >= sample.script);
    if (first) sample.onScreen = first[0] - sample.at;
    sample.rects = own.map(([t, ...box]) => [t - sample.at, ...box]);
  });
}

// The time from the start of loading the deck until its current slide is drawn, as marked by the
// editor (`veska:load` → `veska:first-slide`), and until the whole page list is drawn.
// The commands are timed once the list is drawn (at most a minute after the load), so that the
// figures are those of an editor at rest, not of one still drawing the thumbnails of a new deck.
const OPEN_MARKS = (done) => {
  const started = performance.now();
  const read = () => {
    const load = performance.getEntriesByName('veska:load').pop();
    const first = performance.getEntriesByName('veska:first-slide').pop();
    const list = load && performance.getEntriesByName('veska:slide-list-drawn').find((mark) => mark.startTime >= load.startTime);
    if (!load || !first || (!list && performance.now() - started < 60000)) return setTimeout(read, 20);
    return done({ first: first.startTime - load.startTime, list: list ? list.startTime - load.startTime : null });
  };
  read();
};

async function webkitRun(decks) {
  const { startProgram } = await import('../tests/e2e/support/webdriver.mjs');
  process.env.VESKA_BIN ||= path.join(ROOT, 'build', 'veska-orvane');
  const results = [];
  for (const deck of decks) {
    const app = await startProgram();
    try {
      await app.setScriptTimeout(600000);
      await app.restoreDeck(deck);
      const open = await app.executeAsync(`(${OPEN_MARKS})(arguments[arguments.length - 1]);`);
      const damage = await watchDamage(process.env.VESKA_BIN);
      const figures = JSON.parse(await app.executeAsync(`const done = arguments[arguments.length - 1]; (${MEASURE})(arguments[0]).then((r) => done(JSON.stringify(r)), (e) => done(JSON.stringify({ error: String(e && e.stack || e) })));`, [RUNS]));
      if (damage) {
        const rects = await damage.stop();
        if (!figures.error) attributeDamage(figures, rects);
      }
      results.push({ open, figures });
    } finally {
      await app.stop();
    }
  }
  return results;
}

// Chromium: the real editor page with its start-up, the deck loaded through the editor's own load.
async function chromiumRun(decks) {
  const { launchBrowser } = await import('../web/test/support/browser.mjs');
  const { openInteractionEditor } = await import('../web/test/browser/interaction-harness.mjs');
  const browser = await launchBrowser();
  const results = [];
  try {
    for (const deck of decks) {
      const editor = await openInteractionEditor(browser, deck, { zoom: 0.75, viewport: { width: 1600, height: 1000 } });
      try {
        const open = await editor.page.evaluate(`new Promise((resolve) => (${OPEN_MARKS})(resolve))`);
        const figures = await editor.page.evaluate(`(${MEASURE})(${RUNS})`);
        results.push({ open, figures });
      } finally {
        await editor.close();
      }
    }
  } finally {
    await browser.close();
  }
  return results;
}

const fixture = JSON.parse(await readFile(path.join(ROOT, 'web', 'test', 'fixtures', 'canvas-deck.json'), 'utf8'));
const decks = DECKS.map(([slides, per]) => deckOf(fixture, slides, per));
const engines = ENGINE === 'both' ? ['webkit', 'chromium'] : [ENGINE];
for (const engine of engines) {
  const results = engine === 'webkit' ? await webkitRun(decks) : await chromiumRun(decks);
  console.log(`\n== ${engine === 'webkit' ? 'real program (WebKitGTK)' : 'Chromium'}, ${RUNS} runs per command`);
  results.forEach(({ open, figures }, i) => {
    const [slides, per] = DECKS[i];
    console.log(`-- deck ${slides} slides x ${per} objects`);
    const list = open.list === null ? 'not marked' : `${open.list.toFixed(0)} ms`;
    console.log(`${'open to current slide drawn'.padEnd(30)} ${open.first.toFixed(0)} ms   (whole page list drawn: ${list})`);
    if (figures.error) {
      console.log(`   failed: ${figures.error}`);
      return;
    }
    for (const [name, samples] of Object.entries(figures)) {
      if (Array.isArray(samples) && samples.length) console.log(summary(name, samples));
      else if (Array.isArray(samples)) console.log(`${name.padEnd(30)} not measured`);
    }
  });
}
