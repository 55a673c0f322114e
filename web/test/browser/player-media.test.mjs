// Media support in Chromium under the product's CSP with real (generated) media: trimmed segments
// with their end and loop, speed, muting and the custom players' controls, captions, the reliable
// seek, and object URLs of embedded media released when their slide is left or the player destroyed.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { generate } from '../../generators/icons.mjs';
import { PLAYER_SCRIPTS, playerPageHtml } from '../player/harness.mjs';
import { engineRuntimeScript, mediaProbeScript, RUNTIME_PATH, wavDataUrl } from '../player-anim/engine.mjs';
import { launchBrowser, pageTurn } from '../support/browser.mjs';
import { bundleServed, REPO_ROOT, startServer } from '../support/server.mjs';

const WAV12 = wavDataUrl(12);
const CUE = 'WEBVTT\n\n00:00.000 --> 00:03.000\nHello there';

const media = (type, id, x, y, content, extra = {}) => ({ id, type, x, y, width: type === 'audio' ? 320 : 320, height: type === 'audio' ? 48 : 180, content, ...extra });

const DECK = {
  settings: { width: 1280, height: 720, projectColor: '#0e9f6e' },
  slides: [
    {
      id: 'media',
      objects: [
        media('audio', 'seg', 20, 20, { src: WAV12, startTime: 5, endTime: 10, playbackRate: 4 }),
        media('audio', 'loop', 20, 80, { src: WAV12, startTime: 5, endTime: 10, playbackRate: 4, loop: true }),
        media('audio', 'quiet', 20, 140, { src: WAV12, volume: 0 }),
        media('audio', 'ogg', 20, 200, { src: `data:audio/ogg;codecs=opus;base64,${WAV12.split(',')[1]}` }),
        media('video', 'cap', 400, 20, { src: wavDataUrl(4), playbackRate: 2 }, {
          accessibility: { captionsVtt: `\uFEFF${CUE}`, captionsLanguage: 'sl', captionsLabel: 'Slovenščina' },
        }),
        media('video', 'bare', 400, 220, { src: wavDataUrl(4), controls: false, showSeek: false, showDuration: false, showVolume: false }, {
          accessibility: { captionsVtt: 'WEBVTT\n\nno cue timing' },
        }),
      ],
    },
    { id: 'after', objects: [] },
  ],
};

let server;
let browser;
let page;
const errors = [];

before(async () => {
  server = await startServer({
    root: path.join(REPO_ROOT, 'web', 'app'),
    files: {
      ...await generate({ root: REPO_ROOT }),
      ...await bundleServed(PLAYER_SCRIPTS),
      [RUNTIME_PATH]: await engineRuntimeScript(),
      '/test/probe.js': await mediaProbeScript(),
      '/test/player.html': playerPageHtml({ scripts: [...PLAYER_SCRIPTS, '/test/probe.js'] }),
    },
  });
  browser = await launchBrowser({ args: ['--autoplay-policy=no-user-gesture-required', '--mute-audio'] });
  page = await browser.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error' || message.type() === 'warning') errors.push(message.text()); });
  await page.goto(server.url('/test/player.html'));
  // Object URLs made and released, with the Blob types, for the release checks.
  await page.evaluate(() => {
    window.mediaOf = (id) => document.querySelector(`[data-object-id="${id}"] audio, [data-object-id="${id}"] video`);
    window.urlLog = { made: new Map(), revoked: new Set() };
    const make = URL.createObjectURL.bind(URL);
    const revoke = URL.revokeObjectURL.bind(URL);
    URL.createObjectURL = (blob) => { const url = make(blob); window.urlLog.made.set(url, blob.type); return url; };
    URL.revokeObjectURL = (url) => { window.urlLog.revoked.add(url); revoke(url); };
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const mount = (options = {}) => page.evaluate(({ deck, options: o }) => {
  if (window.player) window.player.destroy();
  window.player = VeskaPresentationRuntime.mount(document.getElementById('host'), deck, { customVideoPlayer: true, ...o });
}, { deck: DECK, options });

const el = (id) => `document.querySelector('[data-object-id="${id}"] audio, [data-object-id="${id}"] video')`;
// Waiting runs a function in the page (string predicates would need eval, which the CSP refuses).
const until = (fn, arg, timeout = 10000) => page.waitForFunction(fn, arg, { timeout });
const ready = (id) => until((key) => {
  const m = window.mediaOf(key);
  return Boolean(m && m.src.startsWith('blob:') && m.readyState >= 1);
}, id);

test('a trimmed segment plays from its start, stops once at its end and restarts on play', async () => {
  await mount();
  await ready('seg');
  const facts = await page.evaluate(`(() => {
    const a = ${el('seg')};
    window.endedCount = 0;
    a.addEventListener('ended', () => { window.endedCount += 1; });
    return { time: a.currentTime, rate: a.playbackRate, loop: a.loop, text: a.parentElement.querySelector('.runtime-audio-time').textContent,
      seek: [a.parentElement.querySelector('.runtime-audio-seek').min, a.parentElement.querySelector('.runtime-audio-seek').max] };
  })()`);
  assert.deepEqual(facts, { time: 5, rate: 4, loop: false, text: '0:00 / 0:05', seek: ['5', '10'] });
  await page.click('[data-object-id="seg"] .runtime-audio-toggle');
  // Stopped once at the end: the control shows Play over a full bar (a restart would never get there).
  await until(() => {
    const p = window.mediaOf('seg').parentElement;
    return window.endedCount >= 1 && window.mediaOf('seg').paused
      && p.querySelector('.runtime-audio-toggle').getAttribute('aria-label') === 'Play' && p.style.getPropertyValue('--audio-progress') === '100%';
  });
  const end = await page.evaluate(`(() => {
    const a = ${el('seg')};
    const p = a.parentElement;
    return { ended: window.endedCount, paused: a.paused, time: a.currentTime, text: p.querySelector('.runtime-audio-time').textContent,
      label: p.querySelector('.runtime-audio-toggle').getAttribute('aria-label'), progress: p.style.getPropertyValue('--audio-progress') };
  })()`);
  assert.deepEqual(end, { ended: 1, paused: true, time: 10, text: '0:05 / 0:05', label: 'Play', progress: '100%' });
  assert.equal(await page.evaluate('window.player.currentIndex'), 0, 'using the player does not advance the slide');
  // Where it starts again, read when it starts (it plays at 4× speed, so a later read drifts).
  await page.evaluate(`(() => {
    const a = ${el('seg')};
    window.restartedAt = null;
    a.addEventListener('playing', () => { window.restartedAt = a.currentTime; }, { once: true });
  })()`);
  await page.click('[data-object-id="seg"] .runtime-audio-toggle');
  await until(() => window.restartedAt !== null);
  const again = await page.evaluate('window.restartedAt');
  assert.ok(again >= 5 && again < 6, `restarted at ${again}`);
  await page.evaluate(`(${el('seg')}).pause()`);
});

test('a looping segment repeats without the element loop', async () => {
  await mount();
  await ready('loop');
  await page.evaluate(`(() => {
    const a = ${el('loop')};
    window.loopLog = { ended: 0, wraps: 0, last: 0 };
    a.addEventListener('ended', () => { window.loopLog.ended += 1; });
    a.addEventListener('timeupdate', () => { if (a.currentTime + 1 < window.loopLog.last) window.loopLog.wraps += 1; window.loopLog.last = a.currentTime; });
    a.play();
  })()`);
  await until(() => window.loopLog.wraps >= 2, null, 15000);
  const facts = await page.evaluate(`(() => { const a = ${el('loop')}; const out = { loop: a.loop, ended: window.loopLog.ended, paused: a.paused, t: a.currentTime }; a.pause(); return out; })()`);
  assert.equal(facts.loop, false);
  assert.equal(facts.ended, 0);
  assert.equal(facts.paused, false);
  assert.ok(facts.t >= 4.9 && facts.t <= 10.3, `inside the segment: ${facts.t}`);
});

test('muting by preference and by volume 0; the mute button and volume slider', async () => {
  await mount({ audioPreference: 'OFF' });
  await ready('seg');
  const muted = await page.evaluate(() => [...document.querySelectorAll('audio, video')].map((m) => m.muted));
  assert.deepEqual(muted, [true, true, true, true, true, true]);
  const mute = '[data-object-id="seg"] .runtime-audio-mute';
  assert.equal(await page.getAttribute(mute, 'aria-label'), 'Unmute');
  await page.click(mute);
  assert.deepEqual(await page.evaluate(`[${el('seg')}.muted, ${el('seg')}.volume]`), [false, 1]);
  assert.equal(await page.getAttribute(mute, 'aria-label'), 'Mute');

  await mount();
  await ready('quiet');
  const quiet = '[data-object-id="quiet"] .runtime-audio-mute';
  assert.equal(await page.getAttribute(quiet, 'aria-label'), 'Unmute');
  assert.match(await page.innerHTML(quiet), /<svg/);
  await page.click(quiet);
  assert.deepEqual(await page.evaluate(`[${el('quiet')}.muted, ${el('quiet')}.volume]`), [false, 0.01]);
  await page.fill('[data-object-id="quiet"] .runtime-audio-volume', '0.3');
  assert.deepEqual(await page.evaluate(`(() => { const p = ${el('quiet')}.parentElement;
    return [${el('quiet')}.volume, p.style.getPropertyValue('--audio-volume-progress'), p.querySelector('.runtime-audio-volume').value]; })()`),
  [0.3, '30%', '0.3']);
  await page.click(quiet);
  await page.click(quiet);
  assert.equal(await page.evaluate(`${el('quiet')}.volume`), 0.3, 'unmuting restores the last audible volume');
});

test('captions, the custom video player and a video whose controls are all off', async () => {
  await mount();
  await ready('cap');
  await until(() => window.mediaOf('cap').textTracks[0]?.mode === 'showing');
  const cap = await page.evaluate(`(() => {
    const v = ${el('cap')};
    const t = v.querySelector('track');
    return { kind: t.kind, srclang: t.srclang, label: t.label, default: t.default, text: decodeURIComponent(t.src.split(',')[1]),
      rate: v.playbackRate, controls: v.controls, list: v.getAttribute('controlslist'), pip: v.disablePictureInPicture,
      parts: [...v.parentElement.querySelector('.runtime-video-controls').children].map((c) => c.className),
      fill: v.parentElement.style.getPropertyValue('--video-fill') };
  })()`);
  assert.deepEqual(cap, {
    kind: 'captions', srclang: 'sl', label: 'Slovenščina', default: true, text: CUE, rate: 2, controls: false,
    list: 'nodownload noremoteplayback noplaybackrate', pip: true,
    parts: ['runtime-video-toggle', 'runtime-video-seek', 'runtime-video-time', 'runtime-video-mute', 'runtime-video-volume'],
    fill: '#0e9f6e',
  });
  await until(() => window.mediaOf('cap').textTracks[0].cues?.length === 1);

  const bare = await page.evaluate(`(() => { const v = ${el('bare')};
    return { tracks: v.querySelectorAll('track').length, bar: getComputedStyle(v.parentElement.querySelector('.runtime-video-controls')).display }; })()`);
  assert.deepEqual(bare, { tracks: 0, bar: 'none' });

  await page.click('[data-object-id="cap"] .runtime-video-controls', { position: { x: 150, y: 5 } });
  await page.click('[data-object-id="cap"] video', { position: { x: 100, y: 40 } });
  assert.equal(await page.evaluate('window.player.currentIndex'), 0, 'clicks on the player or the video do not advance');
  await page.evaluate(`${el('cap')}.pause()`);
});

test('a seek before the media is ready waits for its metadata', async () => {
  const facts = await page.evaluate(async (src) => {
    const a = document.createElement('audio');
    a.preload = 'auto';
    const early = VeskaMediaProbe.setMediaCurrentTimeReliable(a, 3, 0, 0);
    const pending = a._veskaPendingSeek;
    a.src = src;
    await new Promise((done) => a.addEventListener('loadedmetadata', done, { once: true }));
    await new Promise((done) => setTimeout(done, 50));
    const time = a.currentTime;
    const late = VeskaMediaProbe.setMediaCurrentTimeReliable(a, 99, 2, 0);
    return { early, pending, time, late, clamped: a.currentTime, cleared: a._veskaPendingSeek,
      hint: VeskaMediaProbe.effectiveMediaDuration(Object.assign(document.createElement('audio'), { _veskaDurationHint: 0 }), 7) };
  }, wavDataUrl(12));
  assert.deepEqual(facts, {
    early: false, pending: { seconds: 3, start: 0, end: 0 }, time: 3, late: true, clamped: 12, cleared: null, hint: 7,
  });
});

test('object URLs of embedded media are released when their slide is left and when a late conversion finds the player gone', async () => {
  await mount();
  await ready('seg');
  const onSlide = await page.evaluate(() => [...document.querySelectorAll('audio, video')].map((m) => m.src));
  assert.equal(onSlide.length, 6);
  assert.ok(onSlide.every((src) => src.startsWith('blob:')), 'embedded media play from object URLs');
  assert.equal(await page.evaluate((url) => window.urlLog.made.get(url), onSlide[3]), 'audio/ogg', 'codecs removed from the Blob type');
  // whether a fresh media element can still load an address (fetch of blob: is outside the CSP)
  await page.evaluate(() => {
    window.loads = (url) => new Promise((done) => {
      const probe = document.createElement('audio');
      probe.addEventListener('loadedmetadata', () => done(true), { once: true });
      probe.addEventListener('error', () => done(false), { once: true });
      probe.src = url;
    });
  });
  assert.equal(await page.evaluate((url) => window.loads(url), onSlide[0]), true);

  await page.evaluate(() => window.player.goToSlideInstant('after'));
  const left = await page.evaluate(async (urls) => ({
    revoked: urls.filter((url) => window.urlLog.revoked.has(url)).length,
    loadable: (await Promise.all(urls.map((url) => window.loads(url)))).filter(Boolean).length,
  }), onSlide);
  assert.deepEqual(left, { revoked: 6, loadable: 0 });

  // destroyed while the conversions are pending: nothing is made, nothing is left behind
  const before = await page.evaluate(() => window.urlLog.made.size);
  await page.evaluate((deck) => {
    window.player.destroy();
    window.player = VeskaPresentationRuntime.mount(document.getElementById('host'), deck, { customVideoPlayer: true });
    window.player.destroy();
  }, DECK);
  await pageTurn(page); // the conversions run on promises alone
  const after = await page.evaluate(() => [...window.urlLog.made.keys()].filter((url) => !window.urlLog.revoked.has(url)).length);
  assert.equal(after, 0);
  assert.equal(await page.evaluate(() => window.urlLog.made.size), before);
  assert.deepEqual(errors.filter((e) => !/Failed to load resource|ogg|DEMUXER|Media/i.test(e)), []);
});
