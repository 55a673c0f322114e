// The animation engine in Chromium under the product's CSP with a fake clock: class-based entrances
// and exits, automatic motion paths, the automatic group and click groups of a slide's sequence with
// their timing, visibility and swallowed advances, and reduced motion.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { mountDeck, openPlayerPage } from '../player/harness.mjs';
import { engineRuntimeScript, RUNTIME_PATH } from '../player-anim/engine.mjs';

const box = (id, x, y, animation = {}, extra = {}) => ({
  id, type: 'shape', x, y, width: 120, height: 80, content: { shapeType: 'rectangle', text: id }, style: { fill: '#4f7cff' }, animation, ...extra,
});

const DECK = {
  settings: { width: 1280, height: 720 },
  master: { objects: [box('logo', 1100, 20, { enter: { type: 'fade', duration: 0.3 } })] },
  slides: [
    {
      id: 'own',
      objects: [
        box('title', 40, 40, { enter: { type: 'slide-up', duration: 0.5, delay: 0.2 }, exit: { type: 'fade', duration: 0.2 } }),
        box('late', 200, 40, { exit: { type: 'zoom', duration: 0.2, delay: 0.5 } }),
        box('mover', 40, 300, { motionPath: { points: '0, 0; 100, 0; 100, 100', duration: 2, delay: 0.5 } }),
      ],
    },
    {
      id: 'seq',
      objects: [
        box('auto1', 40, 40, { enter: { type: 'zoom' } }),
        box('auto2', 200, 40, { motionPath: { points: '50, 0', duration: 3 } }),
        box('a', 40, 200),
        box('b', 200, 200),
        box('c', 360, 200, { exit: { type: 'fade' } }),
        box('d', 520, 200),
        { id: 'note', type: 'comment', x: 0, y: 0, content: { text: 'n' } },
        box('e', 680, 200),
      ],
      animationSequence: [
        { objectId: 'auto1', phase: 'enter', type: 'fade', trigger: 'after-previous', duration: 0.5 },
        { objectId: 'auto2', phase: 'motionPath', trigger: 'with-previous', duration: 0.5 },
        { objectId: 'logo', phase: 'enter', trigger: 'on-click' },
        { objectId: 'elsewhere', phase: 'enter', trigger: 'on-click' },
        { objectId: 'a', phase: 'enter', type: 'grow', trigger: 'on-click', duration: 3 },
        { objectId: 'b', phase: 'exit', type: 'spin', trigger: 'with-previous', duration: 0.5, delay: 0.5, autoReverse: true },
        { objectId: 'c', phase: 'exit', type: 'slide-left', trigger: 'after-previous', duration: 1 },
        { objectId: 'd', phase: 'enter', type: 'bounce', trigger: 'on-click', duration: 0.5, autoReverse: true },
        { objectId: 'note', phase: 'enter', trigger: 'after-previous', duration: 5 },
        { objectId: 'e', phase: 'enter', type: 'float', trigger: 'after-previous', duration: 0.5, repeat: 2 },
      ],
    },
    { id: 'third', objects: [box('plain', 40, 40)] },
  ],
};

let h;
let page;

before(async () => {
  h = await openPlayerPage({ clock: true, files: { [RUNTIME_PATH]: await engineRuntimeScript() } });
  page = h.page;
  await page.clock.pauseAt(new Date('2025-01-01T00:01:00Z'));
});

after(async () => {
  await h?.close();
});

beforeEach(async () => {
  await page.emulateMedia({ reducedMotion: 'no-preference' });
});

// What the stage shows of each object: visibility, the visual layer's classes and timing, and the
// element animations of the outer element and the visual layer.
const look = () => page.evaluate(() => {
  const out = { index: window.player.currentIndex };
  for (const el of document.querySelectorAll('.veska-runtime-stage .veska-runtime-object')) {
    const visual = el.querySelector('.runtime-object-visual');
    const describe = (a) => {
      const timing = a.effect.getTiming();
      return {
        frames: a.effect.getKeyframes().map((k) => (k.left !== undefined ? `${k.left},${k.top}` : `${k.opacity}|${k.transform}`)),
        duration: timing.duration, delay: timing.delay, iterations: timing.iterations, direction: timing.direction,
        easing: timing.easing, fill: timing.fill,
      };
    };
    out[el.getAttribute('data-object-id')] = {
      visibility: el.style.visibility,
      classes: [...visual.classList].filter((c) => c !== 'runtime-object-visual'),
      animationDuration: visual.style.animationDuration,
      animationDelay: visual.style.animationDelay,
      outer: el.getAnimations({ subtree: false }).map(describe),
      visual: visual.getAnimations({ subtree: false }).filter((a) => !(a instanceof CSSAnimation)).map(describe),
    };
  }
  return out;
});

test('class-based entrances, automatic motion paths and exits before a relative move', async () => {
  await mountDeck(page, DECK);
  let now = await look();
  assert.deepEqual(now.title.classes, ['runtime-enter-slide-up']);
  assert.deepEqual([now.title.animationDuration, now.title.animationDelay], ['0.5s', '0.2s']);
  assert.deepEqual(now.logo.classes, ['runtime-enter-fade'], 'master objects enter too');
  assert.deepEqual(now.mover.outer, [], 'the motion path waits for a 0 ms timer');

  await page.clock.runFor(1);
  now = await look();
  assert.equal(now.mover.outer.length, 1);
  const path = now.mover.outer[0];
  assert.equal(path.frames.length, 43);
  assert.deepEqual([path.frames[0], path.frames[28], path.frames[42]], ['40px,300px', '140px,300px', '140px,400px']);
  assert.deepEqual([path.duration, path.delay, path.easing, path.iterations, path.fill], [2000, 500, 'linear', 1, 'forwards']);

  await page.clock.runFor(748); // (0.2 + 0.5) s + 50 ms after the build
  assert.deepEqual((await look()).title.classes, ['runtime-enter-slide-up']);
  await page.clock.runFor(2);
  assert.deepEqual((await look()).title.classes, []);

  // exits of 0.2 s with delays 0 and 0.5 s: the next slide comes 0.7 s later
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(0);
  now = await look();
  assert.equal(now.index, 0);
  assert.deepEqual([now.title.classes, now.title.animationDuration, now.title.animationDelay], [['runtime-exit-fade'], '0.2s', '0s']);
  assert.deepEqual([now.late.classes, now.late.animationDuration, now.late.animationDelay], [['runtime-exit-zoom'], '0.2s', '0.5s']);
  assert.deepEqual(now.mover.classes, [], 'no exit type, no class');
  assert.deepEqual(now.logo.classes.filter((c) => c.startsWith('runtime-exit')), [], 'master objects have no exits');
  await page.clock.runFor(699);
  assert.equal((await look()).index, 0);
  await page.clock.runFor(1);
  assert.equal((await look()).index, 1);

  // Home and goToSlide play no exits
  await page.evaluate(() => window.player.goToSlide('own'));
  await page.evaluate(() => window.player.goToSlide('third'));
  assert.equal((await look()).index, 2);
});

test('the automatic group plays at once, swallows clicks, then click groups play one per advance', async () => {
  await mountDeck(page, DECK);
  await page.evaluate(() => window.player.goToSlideInstant('seq'));
  let now = await look();
  assert.deepEqual(['auto1', 'a', 'd', 'e', 'b', 'c'].map((id) => now[id].visibility), ['hidden', 'hidden', 'hidden', 'hidden', '', '']);
  assert.equal(now.logo.visibility, '', 'a step for a master object is dropped');
  assert.deepEqual(now.auto1.classes, [], 'an entrance step replaces the class-based entrance');

  await page.clock.runFor(0);
  now = await look();
  assert.equal(now.auto1.visibility, 'visible');
  assert.deepEqual(now.auto1.visual.map((a) => a.frames), [[
    '0|translate(0px, 0px) scale(1) rotate(0deg)', '1|translate(0px, 0px) scale(1) rotate(0deg)',
  ]]);
  assert.deepEqual(now.auto2.outer.map((a) => [a.frames, a.duration, a.delay, a.easing]), [[['200px,40px', '250px,40px'], 500, 0, 'linear']],
    'a motion-path step plays the object\'s path with the step\'s timing instead of its own');

  // a click during the automatic group is swallowed
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(539);
  now = await look();
  assert.deepEqual([now.index, now.a.visibility], [1, 'hidden']);
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(1); // the group ended 540 ms after it started
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(0);
  now = await look();
  assert.equal(now.a.visibility, 'visible');
  assert.deepEqual(now.a.visual.map((a) => [a.frames.length, a.duration, a.iterations, a.direction, a.easing]), [[3, 3000, 1, 'normal', 'ease-in-out']]);
  assert.deepEqual(now.b.visual, [], 'b waits for its delay');

  await page.clock.runFor(500);
  now = await look();
  assert.deepEqual(now.b.visual.map((a) => [a.duration, a.iterations, a.direction]), [[500, 2, 'alternate']]);
  assert.deepEqual(now.c.visual, [], 'c waits for b, not for a');
  await page.clock.runFor(999); // b ends 1.5 s after the click
  assert.deepEqual((await look()).c.visual, []);
  await page.clock.runFor(1);
  now = await look();
  assert.equal(now.c.visual.length, 1);
  assert.equal(now.b.visibility, '', 'a reversed exit leaves the object visible');

  // clicks while the group runs do nothing; the group ends at 3 s + 40 ms (a is the longest)
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(1030);
  now = await look();
  assert.deepEqual([now.c.visibility, now.d.visibility], ['hidden', 'hidden']);
  await page.clock.runFor(509);
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(0);
  assert.equal((await look()).d.visibility, 'hidden', 'still running 1 ms before the end');
  await page.clock.runFor(1);
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(0);
  now = await look();
  assert.equal(now.d.visibility, 'visible');
  assert.deepEqual(now.d.visual.map((a) => [a.frames.length, a.iterations, a.direction]), [[4, 2, 'alternate']]);
  // the comment has no element, so e starts when d ends (1 s), not 5 s later
  await page.clock.runFor(999);
  assert.deepEqual((await look()).e.visual, []);
  await page.clock.runFor(1);
  now = await look();
  assert.deepEqual(now.e.visual.map((a) => [a.frames.length, a.iterations]), [[3, 2]]);
  await page.clock.runFor(30);
  assert.equal((await look()).d.visibility, 'hidden', 'a reversed entrance ends invisible');

  await page.clock.runFor(1100);
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(1000);
  assert.equal((await look()).index, 2, 'with no click group left the slide changes');
});

test('leaving a slide cancels its sequence; reduced motion keeps sequences but drops the rest', async () => {
  await mountDeck(page, DECK);
  await page.evaluate(() => window.player.next());
  assert.deepEqual((await look()).title.classes, ['runtime-exit-fade'], 'an entrance still playing gives way to the exit');
  await page.clock.runFor(700);

  await page.evaluate(() => window.player.goToSlideInstant('seq'));
  await page.clock.runFor(100);
  await page.evaluate(() => window.player.goToSlideInstant('own'));
  await page.evaluate(() => window.player.goToSlideInstant('seq'));
  await page.clock.runFor(100);
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(0);
  assert.equal((await look()).a.visibility, 'hidden', 'the new automatic group still runs; the click was swallowed');

  await page.emulateMedia({ reducedMotion: 'reduce' });
  await mountDeck(page, DECK);
  await page.clock.runFor(1);
  let now = await look();
  assert.deepEqual([now.title.classes, now.logo.classes, now.mover.outer], [[], [], []]);
  await page.evaluate(() => window.player.next());
  now = await look();
  assert.equal(now.index, 1, 'no exits to wait for');
  assert.equal(now.auto1.visibility, 'hidden');
  await page.clock.runFor(0);
  now = await look();
  assert.deepEqual([now.auto1.visibility, now.auto1.visual.length], ['visible', 1], 'sequences still play');
});
