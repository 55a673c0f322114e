// Canvas interaction speed in headless Chromium on the built editor page, with real pointer and
// keyboard input: dragging one object on a slide with 200 objects (time spent in the pointer-move
// handlers and the interval between painted frames during the drag), and typing into a text frame
// of 5,000 characters (time from key press to the end of the input handling, per keystroke).
// Prints the figures. Needs the built tree: node web/build.mjs
//
//   node bench/interaction.bench.mjs [objects] [characters] [keystrokes]
import { launchBrowser } from '../web/test/support/browser.mjs';
import { deck, openInteractionEditor } from '../web/test/browser/interaction-harness.mjs';
import { row, stats } from './stats.mjs';

const OBJECTS = Math.max(2, Number(process.argv[2]) || 200);
const CHARACTERS = Math.max(100, Number(process.argv[3]) || 5000);
const KEYSTROKES = Math.max(5, Number(process.argv[4]) || 60);
const STEPS = 120;

function crowdedSlide(count) {
  const objects = [];
  for (let i = 0; i < count; i += 1) {
    const kind = i % 4;
    const base = { name: `O${i}`, x: 10 + ((i * 37) % 720), y: 10 + ((i * 23) % 380), width: 60, height: 40 };
    if (kind === 0) objects.push({ ...base, type: 'shape', content: { shapeType: 'rectangle' }, style: { fill: '#dbeafe' } });
    else if (kind === 1) objects.push({ ...base, type: 'shape', content: { shapeType: 'oval' }, style: { fill: '#fde68a' } });
    else if (kind === 2) objects.push({ ...base, type: 'text', content: { html: `<p>Label ${i}</p>` } });
    else objects.push({ ...base, type: 'flowchart', content: { flowType: 'process', text: `Step ${i}` } });
  }
  objects.push({ type: 'shape', name: 'Dragged', x: 300, y: 180, width: 120, height: 80, content: { shapeType: 'rectangle' }, style: { fill: '#f97316' } });
  return deck(objects, { editor: { snapToObjects: true } });
}

function longText(characters) {
  const sentence = 'The quick brown fox jumps over the lazy dog. ';
  const paragraphs = [];
  let length = 0;
  while (length < characters) {
    const text = sentence.repeat(6);
    paragraphs.push(`<p>${text}</p>`);
    length += text.length;
  }
  return deck([{ type: 'text', name: 'Story', x: 40, y: 20, width: 720, height: 400, content: { html: paragraphs.join('') }, style: { fontSize: 12 } }]);
}


const browser = await launchBrowser();
try {
  // Dragging.
  const drag = await openInteractionEditor(browser, crowdedSlide(OBJECTS));
  const box = await drag.box('Dragged');
  await drag.page.evaluate(() => {
    const probe = { handler: [], frames: [], last: 0, on: false, t0: 0 };
    window.__bench = probe;
    document.addEventListener('pointermove', () => { probe.t0 = performance.now(); }, true);
    document.getElementById('canvas').addEventListener('pointermove', () => {
      if (probe.on) probe.handler.push(performance.now() - probe.t0);
    });
    const tick = (now) => {
      if (probe.on && probe.last) probe.frames.push(now - probe.last);
      probe.last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await drag.page.mouse.move(box.cx, box.cy);
  await drag.page.mouse.down();
  await drag.page.evaluate(() => { window.__bench.on = true; });
  for (let i = 1; i <= STEPS; i += 1) {
    await drag.page.mouse.move(box.cx + Math.sin(i / 9) * 200, box.cy + Math.cos(i / 13) * 120);
  }
  await drag.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  const dragFigures = await drag.page.evaluate(() => { window.__bench.on = false; return window.__bench; });
  await drag.page.mouse.up();
  const drawn = await drag.page.evaluate(() => document.querySelectorAll('#canvas > .canvas-object').length);
  await drag.close();
  console.log(`Dragging one object among ${drawn - 1} others (${STEPS} pointer moves)`);
  row('  pointer-move handling', stats(dragFigures.handler));
  row('  interval between frames', stats(dragFigures.frames));

  // Typing.
  const typing = await openInteractionEditor(browser, longText(CHARACTERS));
  const story = await typing.box('Story');
  await typing.page.mouse.dblclick(story.x + 20, story.y + 10);
  await typing.page.waitForFunction(() => document.activeElement?.classList.contains('inline-text-editing'));
  const length = await typing.page.evaluate(() => document.activeElement.textContent.length);
  await typing.page.evaluate(() => {
    const probe = { samples: [], down: 0 };
    window.__bench = probe;
    document.addEventListener('keydown', (event) => { probe.down = event.timeStamp; }, true);
    document.addEventListener('input', () => { if (probe.down) probe.samples.push(performance.now() - probe.down); probe.down = 0; });
  });
  await typing.page.keyboard.type('x'.repeat(KEYSTROKES));
  const typed = await typing.page.evaluate(() => window.__bench.samples);
  await typing.close();
  console.log(`Typing into a text frame of ${length} characters (${KEYSTROKES} keystrokes)`);
  row('  key press to end of input handling', stats(typed));
} finally {
  await browser.close();
}
