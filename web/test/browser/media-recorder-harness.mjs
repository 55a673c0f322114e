// The "Record media" dialog for its browser tests: Chromium with a fake camera and microphone, a
// stand-in for the recording-media module that emits raw "audio" and "video" chunks, the fake
// shell's capture commands, and the dialog opened on the built editor page.
//
//   const browser = await recorderBrowser();
//   const editor = await openRecorder(browser, captureShell(encodeAnswer, readAnswers));
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor } from './editor-harness.mjs';

export const SLICE = 262144;

export const recorderBrowser = () => launchBrowser({ args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'] });

// Two seconds of noisy video with sound, large enough to need several read-back slices; null
// without /usr/bin/ffmpeg.
export async function fixtureClip() {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-media-'));
  const file = path.join(folder, 'clip.webm');
  try {
    await promisify(execFile)('/usr/bin/ffmpeg', ['-nostdin', '-hide_banner', '-loglevel', 'error', '-y',
      '-f', 'lavfi', '-i', 'testsrc=size=320x180:rate=10', '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=48000',
      '-t', '2', '-vf', 'noise=alls=80:allf=t', '-c:v', 'libvpx', '-b:v', '2M', '-crf', '4', '-c:a', 'libopus', '-f', 'webm', file]);
    return await readFile(file);
  } catch {
    return null;
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// Stand-in for the recording-media module (kept even if the page loads the real one).
export function installFakeRecordingMedia() {
  const fake = {
    createCaptureRecorder(stream, { cameraVideo, audioContext }) {
      if (window.__captureFails) throw new Error('Camera frame capture is unavailable.');
      const hasVideo = stream.getVideoTracks().length > 0;
      const hasAudio = stream.getAudioTracks().length > 0;
      const recorder = new EventTarget();
      recorder.state = 'inactive';
      recorder.mimeType = hasVideo ? 'video/mp4' : 'audio/wav';
      let timer = 0;
      const emit = (track, bytes) => {
        const event = new Event('dataavailable');
        event.track = track;
        event.data = new Blob([new Uint8Array(bytes)]);
        recorder.dispatchEvent(event);
      };
      const tick = () => {
        if (recorder.state !== 'recording') return;
        if (hasAudio) emit('audio', [1, 0, 2, 0]);
        if (hasVideo) emit('video', [0xff, 0xd8, 0xff, 0xd9]);
      };
      recorder.start = () => {
        if (hasAudio && (!audioContext || audioContext.state !== 'running')) throw new Error('Microphone audio processing could not be started.');
        window.__captureStart = { cameraVideo: cameraVideo && cameraVideo.id, audioState: audioContext && audioContext.state };
        recorder.state = 'recording';
        tick();
        timer = setInterval(tick, 100);
      };
      recorder.pause = () => { recorder.state = 'paused'; };
      recorder.resume = () => { recorder.state = 'recording'; };
      recorder.stop = () => {
        clearInterval(timer);
        recorder.state = 'inactive';
        recorder.dispatchEvent(new Event('stop'));
      };
      return { recorder, mimeType: recorder.mimeType, capture: { frameRate: 10, sampleRate: hasAudio ? audioContext.sampleRate : 0 } };
    },
    async createRecorder(stream, options) {
      window.__createRecorder = options;
      if (window.__noRecorder) return null;
      const recorder = new MediaRecorder(stream);
      return { recorder, mimeType: recorder.mimeType };
    },
    extensionForMime: (type) => ({ 'video/webm': 'webm', 'audio/wav': 'wav' }[String(type || '').split(';')[0].trim().toLowerCase()] || 'webm'),
    async identify(blob) { return { blob, type: blob.type, extension: 'webm' }; },
  };
  Object.defineProperty(window, 'VeskaOrvaneRecordingMedia', { configurable: true, get: () => fake, set: () => {} });
}

export function captureShell(encode, reads = []) {
  return {
    allow_recording_setup: { result: null },
    begin_asset_capture: { result: null },
    append_asset_capture_chunk: { result: true },
    encode_asset_capture: encode,
    read_asset_capture_chunk: reads.length ? reads : { result: '' },
    discard_asset_capture: { result: null },
  };
}

export async function openRecorder(browser, shell = null, { fake = true } = {}) {
  const editor = await openEditor(browser, { shell, init: fake ? installFakeRecordingMedia : null });
  const { page } = editor;
  await page.click('.veska-slides-ribbon [data-ribbon-tab="insert"]');
  await page.click('.veska-slides-ribbon [data-slides-command="record-media"]');
  await page.waitForSelector('#assetRecorderDialog:not([hidden])');
  await page.waitForFunction(() => document.getElementById('assetRecorderStatus').textContent === 'Ready to record.', null, { timeout: 60000 });
  return editor;
}

export const status = (page) => page.textContent('#assetRecorderStatus');
export const statusIs = (page, text) => page.waitForFunction((want) => document.getElementById('assetRecorderStatus').textContent === want, text, { timeout: 60000 });
export const visible = (page, id) => page.isVisible(`#${id}`);

export async function recordSomeChunks(page) {
  await page.click('#startAssetRecordingButton');
  await statusIs(page, 'Recording…');
  await page.waitForFunction(() => {
    const tracks = window.__fakeShell.calls.filter((c) => c.name === 'append_asset_capture_chunk').map((c) => c.args.track);
    return tracks.filter((t) => t === 'audio').length >= 3 && tracks.filter((t) => t === 'video').length >= 3;
  }, null, { timeout: 60000 });
}

export async function setRange(page, id, value) {
  await page.$eval(`#${id}`, (input, v) => {
    input.value = String(v);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}
