// The player core in Chromium under the product's CSP, with a fake clock: the published global,
// mounting, navigation by keys, buttons, clicks and the controller, transitions with their classes,
// durations and the fallback removal, auto-advance, the debounced progress reports, stage scaling,
// reduced motion, links, the extension hooks, slide-leave clean-up and destroy.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import * as esbuild from 'esbuild';
import { mountDeck, openPlayerPage, playerPageHtml } from '../player/harness.mjs';
import { REPO_ROOT } from '../support/server.mjs';

// A runtime built with probing animation and media extensions, as a later engine would plug in.
async function probeScript() {
  const result = await esbuild.build({
    stdin: {
      resolveDir: path.join(REPO_ROOT, 'web', 'test', 'browser'),
      sourcefile: 'probe-entry.js',
      contents: `
        import { createRuntime } from '../../lib/player/index.js';
        const probe = { log: [], advances: 0, exitMs: 0, pending: [] };
        globalThis.PlayerProbe = probe;
        globalThis.ProbeRuntime = createRuntime({
          animations: (ctx) => ({
            enterSlide: (slide, index) => probe.log.push('enter:' + slide.id),
            objectBuilt: (element, object) => probe.log.push('built:' + object.id),
            prepare: () => probe.log.push('prepare:' + ctx.stage.querySelectorAll('.veska-runtime-object').length),
            advance: () => (probe.advances > 0 ? (probe.advances -= 1, true) : false),
            playExits: () => (probe.exitMs ? new Promise((done) => setTimeout(done, probe.exitMs)) : undefined),
            clear: () => probe.log.push('clear'),
          }),
          media: (ctx) => ({
            assignSource(element, src) {
              const url = URL.createObjectURL(new Blob([src], { type: 'audio/wav' }));
              ctx.trackObjectUrl(url);
              element.setAttribute('src', url);
              // a second conversion that completes later, maybe after the slide was left
              const token = ctx.renderToken();
              probe.pending.push(() => ctx.trackObjectUrl(URL.createObjectURL(new Blob(['late'])), token));
            },
            slideLeave: (index) => probe.log.push('leave:' + index),
          }),
        });
      `,
    },
    bundle: true, format: 'iife', platform: 'browser', target: ['es2022'], write: false, logLevel: 'silent',
  });
  return Buffer.from(result.outputFiles[0].contents);
}

const slide = (id, extra = {}) => ({
  id,
  objects: [
    { id: `${id}-title`, type: 'text', x: 40, y: 40, width: 600, height: 80, content: { text: `Slide ${id}` } },
    { id: `${id}-box`, type: 'shape', x: 700, y: 300, width: 200, height: 120, content: { shapeType: 'oval' } },
  ],
  ...extra,
});

const DECK = {
  metadata: { title: 'Core deck' },
  settings: { width: 1280, height: 720, projectColor: '#123456', accessibility: { language: 'sl' } },
  slides: [
    slide('s1', { transition: { type: 'fade', duration: 0.5 } }),
    slide('s2', { transition: { type: 'swirl', duration: 0.5 } }),
    slide('3', { name: 'Three', transition: { type: 'zoom' } }),
    slide('s4', { autoAdvance: 5 }),
  ],
};

let h;
let page;

before(async () => {
  h = await openPlayerPage({
    clock: true,
    files: {
      '/test/probe.js': await probeScript(),
      '/test/probe.html': playerPageHtml({ scripts: ['/editor/assets/js/presentation-core.js', '/test/probe.js'] }),
      '/test/no-core.html': playerPageHtml({ scripts: ['/editor/assets/js/runtime.js'] }),
    },
  });
  page = h.page;
  await page.clock.pauseAt(new Date('2025-01-01T00:01:00Z'));
});

after(async () => {
  await h?.close();
});

beforeEach(async () => {
  await page.emulateMedia({ reducedMotion: 'no-preference' });
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.evaluate(() => { document.getElementById('host').style.cssText = ''; });
});

const state = () => page.evaluate(() => {
  const stage = document.querySelector('.veska-runtime-stage');
  return {
    index: window.player.currentIndex,
    counter: document.querySelector('.runtime-counter').textContent,
    stageClass: stage.className,
    duration: stage.style.animationDuration,
    ids: [...stage.querySelectorAll('.veska-runtime-object')].map((el) => el.getAttribute('data-object-id')),
  };
});
const focusRoot = () => page.evaluate(() => document.querySelector('.veska-runtime').focus());

test('the global, the missing host and the missing presentation core', async () => {
  const facts = await page.evaluate(() => ({
    keys: Object.keys(VeskaPresentationRuntime),
    frozen: Object.isFrozen(VeskaPresentationRuntime),
    hostError: (() => { try { VeskaPresentationRuntime.mount(null, {}); return null; } catch (e) { return e.message; } })(),
  }));
  assert.deepEqual(facts, { keys: ['mount', 'normalizeProject'], frozen: true, hostError: 'Runtime host is required.' });
  const other = await h.browser.newPage();
  const errors = [];
  other.on('pageerror', (error) => errors.push(error.message));
  await other.goto(h.server.url('/test/no-core.html'));
  assert.deepEqual(errors, ['Veska Presentation Core is not loaded.']);
  assert.equal(await other.evaluate(() => typeof window.VeskaPresentationRuntime), 'undefined');
  await other.close();
});

test('mounting builds the root, the stage, the announcer and the navigation', async () => {
  await mountDeck(page, DECK);
  const facts = await page.evaluate(() => {
    const host = document.getElementById('host');
    const root = host.firstElementChild;
    const object = document.querySelector('[data-object-id="s1-box"]');
    return {
      lang: host.getAttribute('lang'),
      green: host.style.getPropertyValue('--green'),
      root: [root.className, root.getAttribute('role'), root.getAttribute('aria-label'), root.tabIndex],
      children: [...root.children].map((el) => el.className),
      announcer: [root.firstElementChild.getAttribute('aria-live'), root.firstElementChild.textContent],
      stage: [document.querySelector('.veska-runtime-stage').style.width, document.querySelector('.veska-runtime-stage').getAttribute('aria-label')],
      tree: [object.firstElementChild.className, object.firstElementChild.firstElementChild.className, object.style.zIndex],
      buttons: [...document.querySelectorAll('.runtime-nav button')].map((b) => [b.dataset.nav, b.getAttribute('aria-label'), b.disabled, Boolean(b.querySelector('svg'))]),
      normalised: window.player.project.settings.navigation.keyboard,
    };
  });
  assert.deepEqual(facts, {
    lang: 'sl',
    green: '#123456',
    root: ['veska-runtime', 'application', 'Core deck', 0],
    children: ['sr-only', 'veska-runtime-stage-wrap', 'runtime-nav'],
    announcer: ['polite', 'pageNumber'],
    stage: ['1280px', 'pageNumber'],
    tree: ['runtime-object-visual', 'runtime-inner shape-vector-content', '10002'],
    buttons: [['prev', 'previousSlide', true, true], ['next', 'nextSlide', false, true]],
    normalised: true,
  });
  assert.equal((await state()).counter, '1 / 4');
  await page.clock.runFor(50);
  assert.equal(await page.evaluate(() => document.activeElement.className), 'veska-runtime', 'the root takes the focus');
  const hidden = () => page.evaluate(() => document.querySelector('.veska-runtime').classList.contains('runtime-cursor-hidden'));
  await page.clock.runFor(2949);
  assert.equal(await hidden(), false);
  await page.clock.runFor(1);
  assert.equal(await hidden(), true, 'the pointer hides after 3 s without input');
  await page.mouse.move(400, 300);
  assert.equal(await hidden(), false);
});

test('keys, buttons and stage clicks navigate; interactive targets do not', async () => {
  await mountDeck(page, DECK);
  await focusRoot();
  await page.keyboard.press('ArrowRight');
  assert.equal((await state()).index, 1);
  await page.keyboard.press('Space');
  assert.equal((await state()).index, 2);
  await page.keyboard.press('ArrowLeft');
  assert.equal((await state()).index, 1);
  await page.keyboard.press('End');
  assert.equal((await state()).index, 3);
  await page.keyboard.press('Home');
  assert.equal((await state()).index, 0);
  await page.click('.runtime-nav button[data-nav="next"]');
  assert.equal((await state()).index, 1);
  await page.click('.runtime-nav button[data-nav="prev"]');
  assert.equal((await state()).index, 0);
  await page.mouse.click(300, 500);
  assert.equal((await state()).index, 1, 'a click on the stage advances');
  const ignored = await page.evaluate(() => {
    const inner = document.querySelector('.runtime-inner');
    const field = document.createElement('input');
    const button = document.createElement('button');
    inner.append(field, button);
    for (const target of [field, button]) {
      target.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
      target.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', code: 'Space', bubbles: true }));
      target.click();
    }
    return window.player.currentIndex;
  });
  assert.equal(ignored, 1);
});

test('the ends of the deck: stay, restart at the start slide, loop', async () => {
  await mountDeck(page, DECK);
  await page.evaluate(() => { window.player.previous(); });
  assert.equal((await state()).index, 0);
  await page.evaluate(() => window.player.goToSlide('last'));
  await page.clock.runFor(100);
  const reports = await page.evaluate(() => window.playerLog.states.length);
  await page.evaluate(() => window.player.next());
  await page.clock.runFor(100);
  assert.equal((await state()).index, 3, 'end behaviour "stay" keeps the last slide');
  assert.equal(await page.evaluate(() => window.playerLog.states.length), reports, 'and reports nothing');

  await mountDeck(page, { ...DECK, settings: { ...DECK.settings, startSlideId: 's2', startup: { endBehavior: 'restart' } } });
  assert.equal((await state()).index, 1, 'starts at the start slide');
  await page.evaluate(() => window.player.goToSlide(4));
  assert.equal(await page.evaluate(() => document.querySelector('[data-nav="next"]').disabled), true);
  await page.evaluate(() => window.player.next());
  assert.equal((await state()).index, 1, 'past the end goes to the start slide');

  await mountDeck(page, { ...DECK, settings: { ...DECK.settings, loop: true } });
  assert.equal(await page.evaluate(() => document.querySelector('[data-nav="prev"]').disabled), false);
  await page.evaluate(() => window.player.previous());
  assert.equal((await state()).index, 3, 'looping back from the first slide');
});

test('goToSlide targets, instant moves, initial state and restart', async () => {
  await mountDeck(page, DECK);
  const go = (target) => page.evaluate((t) => { window.player.goToSlide(t); return window.player.currentIndex; }, target);
  assert.equal(await go('3'), 2, 'digits are a position even when a slide has that id');
  assert.equal(await go(0), 2, 'position 0 names no slide');
  assert.equal(await go('s4'), 3);
  assert.equal(await go('Three'), 2);
  assert.equal(await go('first'), 0);
  await page.evaluate(() => window.player.goToSlideInstant('next'));
  assert.equal((await state()).stageClass, 'veska-runtime-stage', 'an instant move has no transition');

  await mountDeck(page, DECK, { initialState: { currentSlideId: 's4', visitedSlides: ['old', 7] } });
  assert.equal((await state()).index, 3);
  assert.deepEqual(await page.evaluate(() => window.player.exportState()), { version: 1, currentSlideId: 's4', visitedSlides: ['old', '7', 's4'] });
  await mountDeck(page, DECK, { initialState: { currentSlideId: 'gone' } });
  assert.equal((await state()).index, 0);
  await mountDeck(page, DECK, { initialState: [{ currentSlideId: 's4' }] });
  assert.equal((await state()).index, 0, 'an array is not a state');
  await page.evaluate(() => { window.player.goToSlide(3); window.player.restart(); });
  assert.deepEqual(await page.evaluate(() => window.playerLog.states.at(-1)), { version: 1, currentSlideId: 's1', visitedSlides: ['s1'] }, 'restart reports at once');
});

test('transitions: class and duration, only the newest survives, fallback removal after duration + 80 ms', async () => {
  await mountDeck(page, DECK);
  assert.equal((await state()).stageClass, 'veska-runtime-stage', 'the first slide shows without transition');
  // Read in the same task: the zoom's real animation may end before a later read on a busy machine.
  const zoom = await page.evaluate(() => {
    window.player.goToSlide(3);
    const stage = document.querySelector('.veska-runtime-stage');
    return [stage.className, stage.style.animationDuration];
  });
  assert.deepEqual(zoom, ['veska-runtime-stage runtime-slide-zoom', '0.35s']);
  await page.evaluate(() => { window.player.goToSlide(1); window.player.goToSlide(2); });
  let s = await state();
  assert.deepEqual([s.stageClass, s.duration], ['veska-runtime-stage runtime-slide-swirl', '0.5s'], 'two quick renders keep the newest only');
  // "swirl" has no style rule, so no animationend arrives: the class goes after 500 + 80 ms.
  await page.clock.runFor(579);
  assert.equal((await state()).stageClass, 'veska-runtime-stage runtime-slide-swirl');
  await page.clock.runFor(1);
  s = await state();
  assert.deepEqual([s.stageClass, s.duration], ['veska-runtime-stage', '']);
  await page.evaluate(() => window.player.goToSlide(1));
  const ended = await page.waitForFunction(() => document.querySelector('.veska-runtime-stage').className === 'veska-runtime-stage', null, { timeout: 3000 });
  assert.ok(ended, 'a real animation ends its class through animationend');
});

test('reduced motion: no transitions, unless the document opts out', async () => {
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await mountDeck(page, DECK);
  await page.evaluate(() => window.player.next());
  assert.equal((await state()).stageClass, 'veska-runtime-stage');
  await mountDeck(page, { ...DECK, settings: { ...DECK.settings, accessibility: { respectReducedMotion: false } } });
  await page.evaluate(() => window.player.next());
  assert.equal((await state()).stageClass, 'veska-runtime-stage runtime-slide-swirl', 'the incoming slide\'s transition');
});

test('auto-advance moves on after its seconds and is cancelled by any render', async () => {
  await mountDeck(page, { ...DECK, settings: { ...DECK.settings, loop: true } });
  await page.evaluate(() => window.player.goToSlide(4));
  await page.clock.runFor(4999);
  assert.equal((await state()).index, 3);
  await page.clock.runFor(1);
  assert.equal((await state()).index, 0);
  await page.evaluate(() => { window.player.goToSlide(4); window.player.goToSlide(2); });
  await page.clock.runFor(6000);
  assert.equal((await state()).index, 1);
});

test('progress reports are debounced to one per 40 ms', async () => {
  await mountDeck(page, DECK);
  await page.clock.runFor(40);
  assert.deepEqual(await page.evaluate(() => window.playerLog.states.map((s) => s.currentSlideId)), ['s1']);
  await page.evaluate(() => { window.player.goToSlide(2); });
  await page.clock.runFor(30);
  await page.evaluate(() => { window.player.goToSlide(3); });
  await page.clock.runFor(39);
  assert.equal(await page.evaluate(() => window.playerLog.states.length), 1);
  await page.clock.runFor(1);
  assert.deepEqual(await page.evaluate(() => window.playerLog.states.at(-1)), { version: 1, currentSlideId: '3', visitedSlides: ['s1', 's2', '3'] });
  assert.equal(await page.evaluate(() => window.playerLog.states.length), 2);
  assert.deepEqual(await page.evaluate(() => window.playerLog.slides), [[0, 's1'], [1, 's2'], [2, '3']]);
  const logged = await page.evaluate(() => {
    const messages = [];
    const original = console.error;
    console.error = (...args) => messages.push(String(args[0]));
    window.player.destroy();
    window.player = VeskaPresentationRuntime.mount(document.getElementById('host'), { slides: [{}, {}] }, { onStateChange: () => { throw new Error('boom'); } });
    window.player.restart();
    console.error = original;
    return messages;
  });
  assert.deepEqual(logged, ['Veska Orvane runtime: progress state callback failed']);
});

test('stage scaling: fit, own size, hidden host', async () => {
  await page.evaluate(() => { document.getElementById('host').style.cssText = 'position:absolute;left:0;top:0;width:640px;height:400px'; });
  await mountDeck(page, DECK);
  const scale = () => page.evaluate(() => [
    document.querySelector('.veska-runtime-stage-scale').style.transform,
    document.querySelector('.veska-runtime-stage-wrap').style.width,
  ]);
  assert.deepEqual(await scale(), ['scale(0.5)', '640px']);
  const own = { ...DECK, settings: { ...DECK.settings, viewerDoNotScale: true } };
  await mountDeck(page, own);
  assert.deepEqual(await scale(), ['scale(1)', '1280px'], 'the viewer keeps the slide at its own size');
  await mountDeck(page, own, { respectViewerSizing: false });
  assert.deepEqual(await scale(), ['scale(0.5)', '640px'], 'the preview window fits it anyway');
  await page.evaluate(() => { document.getElementById('host').style.display = 'none'; });
  await page.evaluate(() => window.player.refreshLayout());
  await page.clock.runFor(200);
  assert.deepEqual(await scale(), ['scale(0.5)', '640px'], 'a hidden host keeps the previous scale');
  // The player's size observer reports on the next rendering step; one made after it reports after it.
  await page.evaluate(() => new Promise((resolve) => {
    const host = document.getElementById('host');
    const observer = new ResizeObserver((entries) => {
      if (!entries.some((entry) => entry.contentRect.width === 320)) return;
      observer.disconnect();
      resolve();
    });
    observer.observe(host);
    host.style.cssText = 'position:absolute;left:0;top:0;width:320px;height:400px';
  }));
  await page.clock.runFor(100);
  assert.deepEqual(await scale(), ['scale(0.25)', '320px']);
});

test('links: text links never navigate the page; object links act and stay off the stage', async () => {
  await mountDeck(page, {
    slides: [{
      id: 'a',
      objects: [
        { id: 't', type: 'text', x: 0, y: 0, width: 600, height: 100, content: { html: '<p><a href="">empty</a> <a href="#x">hash</a> <a href="https://example.com/">web</a></p>' }, style: { fontSize: 30 } },
        { id: 'hide', type: 'shape', x: 0, y: 200, width: 100, height: 100, content: { actionLink: { action: 'hide' } } },
        { id: 'jump', type: 'shape', x: 200, y: 200, width: 100, height: 100, content: { actionLink: { type: 'slide', target: 'c' } } },
        { id: 'bad', type: 'shape', x: 400, y: 200, width: 100, height: 100, content: { actionLink: { type: 'web', target: 'javascript:alert(1)' } } },
      ],
    }, { id: 'b' }, { id: 'c' }],
  });
  const before = page.url();
  const result = await page.evaluate(() => {
    window.stillHere = true;
    const opened = [];
    window.open = (...args) => { opened.push(args); return null; };
    for (const a of document.querySelectorAll('[data-object-id="t"] a')) a.click();
    return { opened, index: window.player.currentIndex };
  });
  await page.clock.runFor(50);
  assert.equal(page.url(), before);
  assert.equal(await page.evaluate(() => window.stillHere), true, 'the page was not reloaded');
  assert.deepEqual(result, { opened: [['https://example.com/', '_blank', 'noopener,noreferrer']], index: 0 });
  const roles = await page.evaluate(() => ['hide', 'jump', 'bad'].map((id) => {
    const el = document.querySelector(`[data-object-id="${id}"]`);
    return [el.getAttribute('role'), el.classList.contains('runtime-linked-object'), el.tabIndex];
  }));
  assert.deepEqual(roles, [['button', true, 0], ['link', true, 0], [null, false, -1]]);
  await page.evaluate(() => document.querySelector('[data-object-id="hide"]').click());
  assert.deepEqual([await page.evaluate(() => document.querySelector('[data-object-id="hide"]').style.visibility), (await state()).index], ['hidden', 0]);
  await page.evaluate(() => document.querySelector('[data-object-id="bad"]').click());
  assert.equal((await state()).index, 1, 'a link that is not live lets the click advance');
  await page.evaluate(() => window.player.goToSlide(1));
  await page.evaluate(() => document.querySelector('[data-object-id="jump"]').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
  assert.equal((await state()).index, 2, 'Enter follows a slide link');
});

test('a failing object is logged and left out; comments are never drawn', async () => {
  const messages = await page.evaluate(() => {
    const out = [];
    const original = console.error;
    console.error = (...args) => out.push(String(args[0]) + ' ' + String(args[1]));
    const charts = window.VeskaCharts;
    delete window.VeskaCharts;
    window.player?.destroy();
    window.player = VeskaPresentationRuntime.mount(document.getElementById('host'), {
      slides: [{ objects: [{ id: 'c1', type: 'chart' }, { id: 'ok', type: 'shape' }, { id: 'n', type: 'comment' }] }],
    });
    window.VeskaCharts = charts;
    console.error = original;
    return out;
  });
  assert.deepEqual(messages, ['Veska Orvane runtime: object render failed c1']);
  assert.deepEqual((await state()).ids, ['ok']);
});

test('extensions: hook order, swallowed advances, waiting exits, slide-leave release of object URLs', async () => {
  const probe = await h.browser.newPage();
  await probe.goto(h.server.url('/test/probe.html'));
  const first = await probe.evaluate(() => {
    window.revoked = [];
    const revoke = URL.revokeObjectURL.bind(URL);
    URL.revokeObjectURL = (url) => { window.revoked.push(url); revoke(url); };
    const deck = {
      slides: [
        { id: 'a', objects: [{ id: 'snd', type: 'audio', content: { src: 'data:audio/wav;base64,AAAA' } }, { id: 'txt', type: 'text' }] },
        { id: 'b' }, { id: 'c' },
      ],
    };
    const player = ProbeRuntime.mount(document.getElementById('host'), deck);
    window.probePlayer = player;
    window.firstUrl = document.querySelector('audio').getAttribute('src');
    const log = PlayerProbe.log.splice(0);
    PlayerProbe.advances = 1;
    player.next();
    const afterSwallow = player.currentIndex;
    PlayerProbe.exitMs = 200;
    player.next();
    player.next(); // dropped: a relative move is under way
    return { log, afterSwallow, during: player.currentIndex };
  });
  await probe.clock.runFor(199);
  const waiting = await probe.evaluate(() => window.probePlayer.currentIndex);
  await probe.clock.runFor(1);
  const result = await probe.evaluate(() => {
    const afterExit = window.probePlayer.currentIndex;
    const revokedOnLeave = window.revoked.includes(window.firstUrl);
    const late = PlayerProbe.pending[0]();
    const lateRevoked = window.revoked.length;
    window.probePlayer.destroy();
    return { afterExit, revokedOnLeave, late, lateRevoked, leaveLog: PlayerProbe.log.filter((e) => e.startsWith('leave')) };
  });
  Object.assign(result, first, { waiting });
  await probe.close();
  assert.deepEqual(result.log, ['clear', 'enter:a', 'built:snd', 'built:txt', 'prepare:2']);
  assert.deepEqual([result.afterSwallow, result.during, result.waiting, result.afterExit], [0, 0, 0, 1]);
  assert.equal(result.revokedOnLeave, true, 'leaving the slide releases its object URLs');
  assert.equal(result.late, false, 'a URL finished after its slide was left is not kept');
  assert.equal(result.lateRevoked, 2, 'and is released at once');
  assert.deepEqual(result.leaveLog, ['leave:0', 'leave:1']);
});

test('destroy empties the host and stops every timer and report', async () => {
  await mountDeck(page, DECK);
  await page.evaluate(() => { window.player.goToSlide(4); window.player.destroy(); });
  await page.clock.runFor(10000);
  const facts = await page.evaluate(() => ({ children: document.getElementById('host').children.length, states: window.playerLog.states.length }));
  assert.deepEqual(facts, { children: 0, states: 0 });
  assert.deepEqual(h.errors, []);
});
