// Typing into a long linked story in headless Chromium on the built editor page: three linked text
// frames sharing one story, the caret in the middle of the first frame, real key presses. Prints the
// cost of one keystroke (key press to the end of the key's event handling, measured by a message
// posted from the key press, which runs once the key's input handling is over) and the time from the
// last key until the chain shows the typed text reflowed. Needs the built tree: node web/build.mjs
//
//   node bench/story.bench.mjs [characters] [keystrokes]
import { launchBrowser } from '../web/test/support/browser.mjs';
import { deck, openInteractionEditor } from '../web/test/browser/interaction-harness.mjs';
import { ms, row, stats } from './stats.mjs';

const CHARACTERS = Math.max(500, Number(process.argv[2]) || 8000);
const KEYSTROKES = Math.max(5, Number(process.argv[3]) || 60);

function linkedStory(characters) {
  const sentence = 'The quick brown fox jumps over the lazy dog. ';
  const paragraphs = [];
  let length = 0;
  while (length < characters) {
    const text = sentence.repeat(5);
    paragraphs.push(`<p>${text}</p>`);
    length += text.length;
  }
  const ids = ['object-bench-story-1', 'object-bench-story-2', 'object-bench-story-3'];
  const frame = (i) => ({
    id: ids[i], type: 'text', name: `Frame ${i + 1}`, x: 20 + i * 256, y: 20, width: 240, height: 400,
    style: { fontSize: 11 },
    content: {
      html: i === 0 ? paragraphs.join('') : '', storyRootId: ids[0],
      prevFrameId: i > 0 ? ids[i - 1] : '', nextFrameId: i < ids.length - 1 ? ids[i + 1] : '',
    },
  });
  return deck([frame(0), frame(1), frame(2)]);
}


const browser = await launchBrowser();
try {
  const editor = await openInteractionEditor(browser, linkedStory(CHARACTERS));
  const { page } = editor;
  const first = await editor.box('Frame 1');
  await page.mouse.dblclick(first.x + 60, first.y + 120);
  await page.waitForSelector('.dtp-story-edit-layer .dtp-story-edit-frame');
  await page.waitForFunction(() => {
    const s = window.getSelection();
    return s.rangeCount && document.querySelector('.dtp-story-edit-layer').contains(s.anchorNode);
  });
  const figures = await page.evaluate(() => ({
    total: window.__interactionTest.state.project.slides[0].objects[0].content.text.length,
    frames: document.querySelectorAll('.dtp-story-edit-frame').length,
  }));
  await page.evaluate(() => {
    const probe = { samples: [], lastKey: 0 };
    window.__bench = probe;
    const channel = new MessageChannel();
    let down = 0;
    channel.port1.onmessage = () => { probe.samples.push(performance.now() - down); };
    document.addEventListener('keydown', () => {
      down = performance.now();
      probe.lastKey = down;
      channel.port2.postMessage(0);
    }, true);
  });
  const secondStart = () => page.evaluate(() => document.querySelectorAll('.dtp-story-edit-frame')[1].dataset.storyStart);
  const before = await secondStart();
  await page.keyboard.type('x'.repeat(KEYSTROKES));
  await page.waitForFunction((old) => document.querySelectorAll('.dtp-story-edit-frame')[1].dataset.storyStart !== old
    && !window.__interactionTest.state.inlineTextStoryCanonicalEditPending, before);
  const settled = await page.evaluate(() => performance.now() - window.__bench.lastKey);
  const samples = await page.evaluate(() => window.__bench.samples);
  await editor.close();
  console.log(`Typing into a story of ${figures.total} characters over ${figures.frames} linked frames (${KEYSTROKES} keystrokes)`);
  row('  key press to end of key handling', stats(samples));
  console.log(`${'  last key to the chain reflowed'.padEnd(46)} ${ms(settled)}`);
} finally {
  await browser.close();
}
