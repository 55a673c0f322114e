// The recording window's desktop object over a fake shell: defined only in the recording window,
// slices uploads at 2 MiB, keeps only take chunks for the preview, reads a natively encoded take
// back, identifies the preview and commits with the identified type.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bytesBase64 } from '../../lib/platform/bytes.js';
import { createRecordingDesktop, CHUNK_BYTES } from '../../lib/recording/desktop.js';
import { createRecordingMedia } from '../../lib/recording-media/index.js';
import { fakeShell } from '../support/fake-shell.mjs';

const WEBM_HEAD = [0x1a, 0x45, 0xdf, 0xa3, 0, 0, 0, 0, 0, 0, 0, 0x1f];

function windowGlobal(table, search = '?record=1') {
  const { shell, control } = fakeShell({ table, label: 'orvane-recording', install: false });
  const target = new EventTarget();
  const global = {
    __SHELL__: shell,
    location: { search },
    Blob,
    URL,
    addEventListener: target.addEventListener.bind(target),
    dispatchEvent: target.dispatchEvent.bind(target),
    document: { getElementById: () => null, addEventListener() {} },
  };
  global.VeskaOrvaneRecordingMedia = createRecordingMedia(global);
  return { global, control };
}

test('the object exists only with the shell and record=1', () => {
  assert.equal(createRecordingDesktop(windowGlobal({}, '?playback=1').global), null);
  assert.equal(createRecordingDesktop({ location: { search: '?record=1' } }), null);
  assert.equal(typeof createRecordingDesktop(windowGlobal({}).global).commitRecording, 'function');
});

test('uploads slice at 2 MiB in order; the preview is identified and committed with its type', async () => {
  const { global, control } = windowGlobal({
    begin_recording_take: { result: null },
    append_recording_chunk: { result: true },
    commit_recording_take: { result: { id: 'x' } },
    control_preview: { result: null },
  });
  const desktop = createRecordingDesktop(global);
  await desktop.beginRecordingWrite('video/webm;codecs=vp8,opus');
  const big = new Uint8Array(CHUNK_BYTES + 5).map((_, i) => i % 251);
  big.set(WEBM_HEAD, 0);
  assert.equal(await desktop.appendRecordingChunk(big), true);
  assert.equal(await desktop.appendRecordingChunk(new Uint8Array([1, 2, 3]), 'audio'), true);
  const appended = control.calls.filter((c) => c.name === 'append_recording_chunk').map((c) => c.args);
  assert.deepEqual(appended.map((a) => [Buffer.from(a.bytes, 'base64').length, a.track]), [[CHUNK_BYTES, undefined], [5, undefined], [3, 'audio']]);
  assert.ok(!('track' in appended[0]));
  assert.equal(appended[0].bytes, bytesBase64(big.subarray(0, CHUNK_BYTES)));

  const result = await desktop.finalizeRecordingWrite({ camera: true, mimeType: 'video/webm;codecs=vp8,opus', durationMs: 10 });
  assert.equal(result.mimeType, 'video/webm');
  assert.equal(result.size, CHUNK_BYTES + 5); // the audio track chunk is not part of the preview
  assert.match(result.sourceUrl, /^blob:/);

  await desktop.commitRecording({ mode: 'camera-overlay', durationMs: 10 });
  const commit = control.calls.find((c) => c.name === 'commit_recording_take').args;
  assert.deepEqual(commit.details, { mode: 'camera-overlay', durationMs: 10, mimeType: 'video/webm' });
  assert.deepEqual(control.calls.at(-1), { name: 'control_preview', args: { action: 'close' } });

  // A false answer ends an upload with false.
  control.answer('append_recording_chunk', { result: false });
  assert.equal(await desktop.appendRecordingChunk(new Uint8Array(4)), false);
  // A refusal rejects with the native text.
  control.answer('append_recording_chunk', { error: 'No active recording.' });
  await assert.rejects(desktop.appendRecordingChunk(new Uint8Array(4)), (error) => error === 'No active recording.');
});

test('native capture: the encoded take is read back in slices and must be complete', async () => {
  const encoded = new Uint8Array(20);
  encoded.set(WEBM_HEAD, 0);
  const { global, control } = windowGlobal({
    begin_recording_take: { result: null },
    encode_recording_capture: { result: { mimeType: 'audio/webm', size: 20 } },
    read_active_recording_chunk: { result: bytesBase64(encoded) },
  });
  const desktop = createRecordingDesktop(global);
  await desktop.beginRecordingWrite('audio/wav');
  const result = await desktop.finalizeRecordingWrite({ camera: false, capture: { sampleRate: 48000, frameRate: 10 }, durationMs: 1500 });
  assert.deepEqual([result.mimeType, result.size], ['audio/webm', 20]);
  assert.deepEqual(control.calls.find((c) => c.name === 'encode_recording_capture').args, { sampleRate: 48000, frameRate: 10, durationMs: 1500, camera: false });
  assert.deepEqual(control.calls.find((c) => c.name === 'read_active_recording_chunk').args, { offset: 0, length: CHUNK_BYTES });

  control.answer('read_active_recording_chunk', { result: bytesBase64(encoded.subarray(0, 19)) });
  await assert.rejects(desktop.finalizeRecordingWrite({ camera: false, capture: { sampleRate: 48000, frameRate: 10 }, durationMs: 1500 }),
    { message: 'Recording preview is incomplete.' });
});

test('an unrecognised take is refused at finalizing', async () => {
  const { global } = windowGlobal({ begin_recording_take: { result: null }, append_recording_chunk: { result: true } });
  const desktop = createRecordingDesktop(global);
  await desktop.beginRecordingWrite('video/webm');
  await desktop.appendRecordingChunk(new Uint8Array(8));
  await assert.rejects(desktop.finalizeRecordingWrite({ camera: true }), { message: 'Recording is empty or incomplete.' });
});
