// Recording media utilities: extensions, identification by leading bytes, the recorder format
// order, the capture recorder's audio and frame chunking on a fake clock, and letting go of a live
// camera picture.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  createRecordingMedia, extensionForMime, pcm16, recordingFormats,
} from '../../lib/recording-media/index.js';
import { releaseMedia } from '../../lib/recording-media/release.js';

test('extensionForMime maps plain and decorated types, anything else is webm', () => {
  const cases = [
    ['video/webm;codecs=vp8,opus', 'webm'], ['audio/webm', 'webm'], ['video/mp4', 'mp4'], ['audio/mp4', 'm4a'],
    ['video/ogg', 'ogv'], ['audio/ogg', 'ogg'], ['audio/wav', 'wav'], [' Audio/MP4 ; codecs=mp4a.40.2', 'm4a'],
    ['VIDEO/OGG', 'ogv'], ['image/png', 'webm'], ['', 'webm'], [undefined, 'webm'], [null, 'webm'],
  ];
  for (const [type, ext] of cases) assert.equal(extensionForMime(type), ext, String(type));
});

const bytes = (...parts) => new Uint8Array(parts.flatMap((part) => (typeof part === 'string' ? [...part].map((c) => c.charCodeAt(0)) : part)));
const WEBM = bytes([0x1a, 0x45, 0xdf, 0xa3], [0, 0, 0, 0, 0, 0, 0, 0x1f]);
const MP4 = bytes([0, 0, 0, 0x20], 'ftypisom');
const OGG = bytes('OggS', [0, 2, 0, 0, 0, 0, 0, 0]);
const WAV = bytes('RIFF', [36, 0, 0, 0], 'WAVE');

test('identify names the type from the leading bytes and the track kind', async () => {
  const { identify } = createRecordingMedia(globalThis);
  const cases = [
    [WEBM, { camera: true }, 'video/webm', 'webm'],
    [WEBM, { camera: false }, 'audio/webm', 'webm'],
    [WEBM, { declaredType: 'video/webm;codecs=vp8' }, 'video/webm', 'webm'],
    [WEBM, {}, 'audio/webm', 'webm'],
    [MP4, { camera: false }, 'audio/mp4', 'm4a'],
    [MP4, { camera: true }, 'video/mp4', 'mp4'],
    [OGG, { declaredType: ' VIDEO/ogg ' }, 'video/ogg', 'ogv'],
    [WAV, { camera: true }, 'audio/wav', 'wav'],
  ];
  for (const [head, options, type, extension] of cases) {
    const answer = await identify(new Blob([head, new Uint8Array(100)]), options);
    assert.equal(answer.type, type);
    assert.equal(answer.extension, extension);
    assert.equal(answer.blob.type, type);
    assert.equal(answer.blob.size, head.length + 100);
  }
  // The blob's own type counts when no declared type is given.
  assert.equal((await identify(new Blob([WEBM], { type: 'video/webm' }))).type, 'video/webm');
  await assert.rejects(identify(new Blob([WEBM.slice(0, 11)])), { message: 'Recording is empty or incomplete.' });
  await assert.rejects(identify(new Blob([new Uint8Array(64)])), { message: 'The recorder did not produce a recognized media format.' });
});

function fakeStream({ video = false, audio = false } = {}) {
  return {
    getVideoTracks: () => (video ? [{ kind: 'video' }] : []),
    getAudioTracks: () => (audio ? [{ kind: 'audio' }] : []),
  };
}

test('recorder formats: playable supported types, the default, then unplayable ones', async () => {
  const global = {
    MediaRecorder: { isTypeSupported: (type) => type.startsWith('video/webm') || type === 'video/mp4' },
    document: { createElement: () => ({ canPlayType: (type) => (type.startsWith('video/webm') ? 'maybe' : '') }) },
  };
  assert.deepEqual(recordingFormats(fakeStream({ video: true, audio: true }), global),
    ['video/webm;codecs=vp8,opus', 'video/webm', '', 'video/mp4']);
  assert.deepEqual(recordingFormats(fakeStream({ audio: true }), { document: global.document }), ['']);

  // Without a MediaRecorder nothing can be created, and the answer is null.
  const logged = [];
  const media = createRecordingMedia({ ...globalThis, MediaRecorder: undefined, document: global.document, console: { debug: (...a) => logged.push(a) } });
  assert.equal(await media.createRecorder(fakeStream({ audio: true })), null);
  assert.equal(logged[0][0], 'Recording format did not start:');
  assert.equal(logged[0][1], 'default');
});

test('createRecorder without probing answers the first recorder that can be made', async () => {
  const made = [];
  class Recorder {
    static isTypeSupported() { return true; }
    constructor(stream, options) {
      if (options?.mimeType === 'audio/webm;codecs=opus') throw new Error('no opus');
      made.push(options?.mimeType ?? '');
      this.mimeType = '';
      this.state = 'inactive';
    }
  }
  const global = { ...globalThis, MediaRecorder: Recorder, console: { debug() {} },
    document: { createElement: () => ({ canPlayType: () => 'probably' }) } };
  const answer = await createRecordingMedia(global).createRecorder(fakeStream({ audio: true }));
  assert.deepEqual(made, ['audio/webm']);
  assert.equal(answer.mimeType, 'audio/webm');
});

// A page clock and timers that the test moves by hand.
function fakeClock() {
  let now = 0;
  let nextId = 1;
  const intervals = new Map();
  return {
    performance: { now: () => now },
    setInterval: (fn, ms) => { const id = nextId++; intervals.set(id, { fn, ms, at: now + ms }); return id; },
    clearInterval: (id) => intervals.delete(id),
    // Moves the clock; `stall` moves it without running timers (a busy page).
    advance(ms, { stall = false } = {}) {
      const end = now + ms;
      if (stall) { now = end; for (const timer of intervals.values()) while (timer.at <= now) timer.at += timer.ms; return; }
      for (;;) {
        const due = [...intervals.values()].filter((timer) => timer.at <= end).sort((a, b) => a.at - b.at)[0];
        if (!due) break;
        now = due.at;
        due.at += due.ms;
        due.fn();
      }
      now = end;
    },
  };
}

function captureSetup({ video = true, audio = false, ready = () => true } = {}) {
  const clock = fakeClock();
  const camera = {
    get readyState() { return ready() ? 4 : 0; },
    get videoWidth() { return ready() ? 640 : 0; },
    get videoHeight() { return ready() ? 360 : 0; },
  };
  const nodes = [];
  const node = (name) => { const n = { name, connect() {}, disconnect() { n.disconnected = true; } }; nodes.push(n); return n; };
  const audioContext = {
    state: 'running',
    sampleRate: 48000,
    destination: {},
    createMediaStreamSource: () => node('source'),
    createScriptProcessor: (size, inputs, outputs) => Object.assign(node('processor'), { size, inputs, outputs }),
    createGain: () => Object.assign(node('gain'), { gain: { value: 1 } }),
  };
  const global = {
    ...clock,
    EventTarget, Event, Blob,
    MediaStream: class { constructor(tracks) { this.tracks = tracks; } },
    document: {
      createElement: () => ({ getContext: () => ({ drawImage() {} }), toDataURL: () => 'data:image/jpeg;base64,/9j/AA==' }),
    },
  };
  const media = createRecordingMedia(global);
  const made = media.createCaptureRecorder(fakeStream({ video, audio }), { cameraVideo: camera, audioContext });
  const events = [];
  made.recorder.addEventListener('dataavailable', (event) => events.push({ track: event.track, size: event.data.size }));
  made.recorder.addEventListener('stop', () => events.push({ stop: true }));
  return { clock, made, events, nodes, audioContext };
}

const frames = (events) => events.filter((e) => e.track === 'video').map((e) => e.size / 4);

test('capture recorder: frames follow the recording time, late cameras and stalls catch up', () => {
  // The camera's first picture is ready only at the tick 400 ms after the start.
  let ready = false;
  const late = captureSetup({ ready: () => ready });
  late.made.recorder.start();
  late.clock.advance(300);
  assert.deepEqual(frames(late.events), []);
  ready = true;
  late.clock.advance(100);
  assert.deepEqual(frames(late.events), [5]);

  // A 2 s stall sends 12 frames on the next tick and the rest on later ticks.
  const stall = captureSetup();
  stall.made.recorder.start();
  stall.clock.advance(2000, { stall: true });
  stall.clock.advance(100);
  stall.clock.advance(100);
  stall.clock.advance(100);
  assert.deepEqual(frames(stall.events), [1, 12, 10, 1]); // 22, 23, 24 frames due
  assert.equal(stall.made.mimeType, 'video/mp4');
  assert.deepEqual(stall.made.capture, { frameRate: 10, sampleRate: 0 });
});

test('capture recorder: a pause adds no frames, stopping while paused counts up to the pause', () => {
  const run = captureSetup();
  run.made.recorder.start();
  run.clock.advance(500);
  run.made.recorder.pause();
  assert.equal(run.made.recorder.state, 'paused');
  run.clock.advance(2000);
  run.made.recorder.resume();
  run.clock.advance(300);
  run.made.recorder.pause();
  run.clock.advance(1000);
  run.made.recorder.stop();
  const total = frames(run.events).reduce((a, b) => a + b, 0);
  assert.equal(total, 9); // floor(800 ms × 10 / 1000) + 1
  assert.deepEqual(run.events.at(-1), { stop: true });
  assert.equal(run.made.recorder.state, 'inactive');
});

test('capture recorder: audio is PCM16 in events of four buffers, flushed on pause and stop', () => {
  const run = captureSetup({ video: false, audio: true });
  assert.equal(run.made.mimeType, 'audio/wav');
  assert.deepEqual(run.made.capture, { frameRate: 10, sampleRate: 48000 });
  run.made.recorder.start();
  const processor = run.nodes.find((n) => n.name === 'processor');
  assert.deepEqual([processor.size, processor.inputs, processor.outputs], [4096, 1, 1]);
  assert.equal(run.nodes.find((n) => n.name === 'gain').gain.value, 0);
  const buffer = { inputBuffer: { getChannelData: () => new Float32Array(4096) } };
  for (let i = 0; i < 5; i += 1) processor.onaudioprocess(buffer);
  assert.deepEqual(run.events, [{ track: 'audio', size: 32768 }]);
  run.made.recorder.pause();
  processor.onaudioprocess(buffer); // dropped while paused
  run.made.recorder.resume();
  processor.onaudioprocess(buffer);
  run.made.recorder.stop();
  assert.deepEqual(run.events, [{ track: 'audio', size: 32768 }, { track: 'audio', size: 8192 }, { track: 'audio', size: 8192 }, { stop: true }]);
  assert.ok(run.nodes.every((n) => n.disconnected));
  assert.equal(run.audioContext.state, 'running');

  assert.deepEqual([...pcm16([0, 1, -1, 2, -2, 0.5, -0.5])],
    [0, 0, 0xff, 0x7f, 0x00, 0x80, 0xff, 0x7f, 0x00, 0x80, 0xff, 0x3f, 0x00, 0xc0]);
});

test('capture recorder refuses to start without a running audio context', () => {
  const run = captureSetup({ video: false, audio: true });
  run.audioContext.state = 'suspended';
  assert.throws(() => run.made.recorder.start(), { message: 'Microphone audio processing could not be started.' });
  assert.equal(run.made.recorder.state, 'inactive');
});

test('releaseMedia takes the stream off the picture before any track stops, and never pauses the picture', () => {
  const log = [];
  const track = (name, fails = false) => ({ stop() { log.push(`stop ${name}`); if (fails) throw new Error('stopped'); } });
  const stream = (...tracks) => ({ getTracks: () => tracks });
  const video = (clearFails = false) => ({
    pause() { log.push('pause'); },
    set srcObject(value) { log.push(`srcObject ${value}`); if (clearFails) throw new Error('never shown'); },
  });
  const cases = [
    [[video(), stream(track('camera'), track('microphone'))], ['srcObject null', 'stop camera', 'stop microphone']],
    // The recording window: a camera and a separate microphone stream; a missing one is skipped.
    [[video(), stream(track('camera')), null, stream(track('microphone'))], ['srcObject null', 'stop camera', 'stop microphone']],
    // A picture that refuses to let go, and a track that was already stopped: the rest is still done.
    [[video(true), stream(track('camera', true), track('microphone'))], ['srcObject null', 'stop camera', 'stop microphone']],
    // A stream no picture showed.
    [[null, stream(track('camera'))], ['stop camera']],
    [[video(), null], ['srcObject null']],
  ];
  for (const [args, order] of cases) {
    log.length = 0;
    releaseMedia(...args);
    assert.deepEqual(log, order);
  }
});
