// Recorded playback's synchronisation with a fake media element and a fake player: entries fall
// due up to 30 ms early, a seek replays instantly up to the new position, backward jitter of up
// to 120 ms is ignored, a larger jump resets, and a torn-down playback ignores late events.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createRecordedPlayback } from '../../lib/recording/playback.js';

function fakeElement(id) {
  const target = new EventTarget();
  const classes = new Set(['hidden']);
  return Object.assign(target, {
    id,
    style: {},
    dataset: {},
    attributes: {},
    textContent: '',
    value: '0',
    disabled: false,
    classList: {
      toggle: (name, on) => { if (on) classes.add(name); else classes.delete(name); },
      add: (name) => classes.add(name),
      remove: (name) => classes.delete(name),
      contains: (name) => classes.has(name),
    },
    setAttribute(name, value) { this.attributes[name] = String(value); },
    removeAttribute(name) { delete this.attributes[name]; if (name === 'src') this.src = ''; },
    focus() {},
    // media
    currentTime: 0,
    duration: 10,
    paused: true,
    ended: false,
    seeking: false,
    readyState: 4,
    error: null,
    play() { this.paused = false; this.dispatchEvent(new Event('play')); return Promise.resolve(); },
    pause() { this.paused = true; },
    load() {},
  });
}

function setup() {
  const elements = new Map();
  const log = [];
  const controller = {
    restart: () => log.push(['restart']),
    goToSlide: (target) => log.push(['go', target]),
    goToSlideInstant: (target) => log.push(['instant', target]),
  };
  const frames = [];
  const global = {
    document: {
      getElementById: (id) => {
        if (!elements.has(id)) elements.set(id, fakeElement(id));
        return elements.get(id);
      },
      querySelector: () => null,
    },
    requestAnimationFrame: (fn) => { frames.push(fn); return frames.length; },
    cancelAnimationFrame: () => {},
  };
  const page = {
    global, modes: { playback: true }, t: (key, fallback) => fallback, player: () => controller,
    durationLabel: (ms) => String(Math.floor((ms || 0) / 1000)),
  };
  const playback = createRecordedPlayback(page);
  playback.attach();
  return { playback, log, el: (id) => global.document.getElementById(id) };
}

const take = {
  mode: 'camera-overlay', camera: true, microphone: true, durationMs: 10000, sourceUrl: 'blob:take',
  timeline: [
    { elapsedMs: 0, index: 0, slideId: 's1' }, { elapsedMs: 2000, index: 1, slideId: 's2' },
    { elapsedMs: 4000, index: 2, slideId: '' }, { elapsedMs: 6000, index: 3, slideId: 's4' },
  ],
  events: [],
};

test('entries fall due 30 ms early; seeks and backward jumps replay instantly', () => {
  const { playback, log, el } = setup();
  playback.startSynchronizedRecordingPreview(take);
  const video = el('recordedCameraPlayback');
  assert.equal(video.src, 'blob:take');
  assert.equal(video.classList.contains('hidden'), false);
  assert.equal(el('recordedPlaybackControls').classList.contains('hidden'), false);
  assert.deepEqual(log, [['restart'], ['go', 's1']]);

  log.length = 0;
  const at = (seconds) => { video.currentTime = seconds; video.dispatchEvent(new Event('timeupdate')); };
  at(1.969);
  assert.deepEqual(log, []);
  at(1.970);
  assert.deepEqual(log, [['go', 's2']]);

  // A seek into the fourth slide: restart, then the slides up to it at once.
  log.length = 0;
  video.currentTime = 6.5;
  video.dispatchEvent(new Event('seeked'));
  assert.deepEqual(log, [['restart'], ['instant', 's1'], ['instant', 's2'], ['instant', 3], ['instant', 's4']]);

  // Jitter of 120 ms back does nothing; more resets.
  log.length = 0;
  at(6.38);
  assert.deepEqual(log, []);
  at(5.0);
  assert.deepEqual(log, [['restart'], ['instant', 's1'], ['instant', 's2'], ['instant', 3]]);

  // After teardown, late events of the old element do nothing.
  log.length = 0;
  playback.hideRecordedPlaybackMedia();
  at(8);
  assert.deepEqual(log, []);
  assert.equal(el('recordedPlaybackControls').classList.contains('hidden'), true);
});

test('the start card, a plain video take and the failure notices', async () => {
  const { playback, log, el } = setup();
  playback.prepare({ project: {}, recording: { ...take, durationMs: 65000, camera: false } });
  assert.equal(el('recordedPlaybackStartMeta').textContent, '65 · microphone');
  assert.equal(el('recordedPlaybackStart').classList.contains('hidden'), false);

  // A recording without a mode plays as a plain video in the card; the player does not follow.
  playback.prepare({ project: {}, recording: { sourceUrl: 'blob:old', durationMs: 3000, size: 10 } });
  el('recordedPlaybackStartButton').dispatchEvent(new Event('click'));
  const card = el('recordingResult');
  assert.ok(card.classList.contains('playback-legacy'));
  assert.equal(el('recordingResultMeta').textContent, '3 · 1 MB');
  assert.equal(el('recordingPlayback').src, 'blob:old');
  assert.deepEqual(log, []);

  // A refused play is recoverable; a decode failure is not.
  const video = el('recordingPlayback');
  video.paused = true;
  video.play = () => Promise.reject(Object.assign(new Error('no'), { name: 'NotAllowedError' }));
  el('recordedPlaybackToggleButton').dispatchEvent(new Event('click'));
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(el('recordedPlaybackNotice').textContent, 'Playback did not start. Select Play to retry.');
  assert.equal(el('recordedPlaybackToggleButton').disabled, false);
  video.error = { code: 3 };
  video.dispatchEvent(new Event('error'));
  assert.equal(el('recordedPlaybackNotice').textContent, 'Recording cannot be decoded or loaded. Check the recording file.');
  assert.equal(el('recordedPlaybackToggleButton').disabled, true);
  assert.equal(el('recordedPlaybackSeek').disabled, true);
});
