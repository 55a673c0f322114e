// The "Record media" dialog in Chromium with its fake camera and microphone, in desktop mode with
// the fake shell: chunks streamed with append_asset_capture_chunk, the native encode, the clip read
// back in slices, review and trim, and the clip stored and inserted; an encoder failure, closing
// while recording, and the screen / window type. The recording-media module is replaced by a
// small stand-in that emits raw "audio" and "video" chunks.
// Needs the built tree: node web/build.mjs, and /usr/bin/ffmpeg to make the encoded fixture clip.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor, shellCalls } from './editor-harness.mjs';
import { pageShot } from '../support/shots.mjs';

const SLICE = 262144;
let browser;
let clip = null;
let folder;

before(async () => {
  browser = await launchBrowser({ args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'] });
  folder = await mkdtemp(path.join(os.tmpdir(), 'veska-media-'));
  const file = path.join(folder, 'clip.webm');
  try {
    // Two seconds of noisy video with sound: large enough to need several read-back slices.
    await promisify(execFile)('/usr/bin/ffmpeg', ['-nostdin', '-hide_banner', '-loglevel', 'error', '-y',
      '-f', 'lavfi', '-i', 'testsrc=size=320x180:rate=10', '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=48000',
      '-t', '2', '-vf', 'noise=alls=80:allf=t', '-c:v', 'libvpx', '-b:v', '2M', '-crf', '4', '-c:a', 'libopus', '-f', 'webm', file]);
    clip = await readFile(file);
  } catch {
    clip = null;
  }
});

after(async () => {
  await browser?.close();
  await rm(folder, { recursive: true, force: true });
});

// Stand-in for the recording-media module (kept even if the page loads the real one).
function installFakeRecordingMedia() {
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

function captureShell(encode, reads = []) {
  return {
    allow_recording_setup: { result: null },
    begin_asset_capture: { result: null },
    append_asset_capture_chunk: { result: true },
    encode_asset_capture: encode,
    read_asset_capture_chunk: reads.length ? reads : { result: '' },
    discard_asset_capture: { result: null },
  };
}

async function openRecorder(shell = null, { fake = true } = {}) {
  const editor = await openEditor(browser, { shell, init: fake ? installFakeRecordingMedia : null });
  const { page } = editor;
  await page.click('.veska-slides-ribbon [data-ribbon-tab="insert"]');
  await page.click('.veska-slides-ribbon [data-slides-command="record-media"]');
  await page.waitForSelector('#assetRecorderDialog:not([hidden])');
  await page.waitForFunction(() => document.getElementById('assetRecorderStatus').textContent === 'Ready to record.', null, { timeout: 60000 });
  return editor;
}

const status = (page) => page.textContent('#assetRecorderStatus');
const statusIs = (page, text) => page.waitForFunction((want) => document.getElementById('assetRecorderStatus').textContent === want, text, { timeout: 60000 });
const visible = (page, id) => page.isVisible(`#${id}`);

async function recordSomeChunks(page) {
  await page.click('#startAssetRecordingButton');
  await statusIs(page, 'Recording…');
  await page.waitForFunction(() => {
    const tracks = window.__fakeShell.calls.filter((c) => c.name === 'append_asset_capture_chunk').map((c) => c.args.track);
    return tracks.filter((t) => t === 'audio').length >= 3 && tracks.filter((t) => t === 'video').length >= 3;
  }, null, { timeout: 60000 });
}

async function setRange(page, id, value) {
  await page.$eval(`#${id}`, (input, v) => {
    input.value = String(v);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

describe('Record media dialog (desktop program)', () => {
  test('streams chunks, encodes, reads back in slices, reviews, trims and inserts the clip', async (t) => {
    if (!clip) {
      t.skip('no /usr/bin/ffmpeg to make the fixture clip');
      return;
    }
    const slices = [];
    for (let offset = 0; offset < clip.length; offset += SLICE) slices.push({ result: clip.subarray(offset, offset + SLICE).toString('base64') });
    assert.ok(slices.length >= 2, 'the fixture needs several slices');
    const editor = await openRecorder(captureShell({ result: { mimeType: 'video/webm', size: clip.length } }, slices));
    t.after(() => editor.close());
    const { page } = editor;

    assert.deepEqual(await shellCalls(page, 'allow_recording_setup'), [{ open: true }]);
    const cameras = await page.$$eval('#assetRecorderCameraSelect option', (options) => options.map((o) => [o.value, o.disabled]));
    assert.deepEqual(cameras[0], ['__none__', true], '"None" comes first and is disabled in the camera types');
    assert.notEqual(await page.inputValue('#assetRecorderCameraSelect'), '__none__');
    assert.equal(await visible(page, 'startAssetRecordingButton'), true);
    assert.equal(await visible(page, 'saveAssetRecordingButton'), false);
    await pageShot(page, 'media-recorder-setup');

    await recordSomeChunks(page);
    assert.equal(await page.evaluate(() => window.__captureStart.cameraVideo), 'assetRecorderPreview');
    assert.equal(await page.evaluate(() => window.__captureStart.audioState), 'running');
    assert.equal((await shellCalls(page, 'begin_asset_capture')).length, 1);
    assert.equal(await visible(page, 'stopAssetRecordingButton'), true);
    assert.equal(await page.isDisabled('#assetRecorderModeSelect'), true);

    await page.click('#stopAssetRecordingButton');
    await page.waitForFunction(() => document.getElementById('assetRecorderStatus').textContent.startsWith('Recording ready · '), null, { timeout: 60000 });
    assert.equal(await status(page), `Recording ready · ${(clip.length / 1048576).toFixed(clip.length > 1048576 ? 1 : 2)} MB`);

    const appends = await shellCalls(page, 'append_asset_capture_chunk');
    for (const call of appends) assert.ok(['AQACAA==', '/9j/2Q=='].includes(call.bytes), `chunk bytes are the Base64 of the data (${call.bytes})`);
    const [encode] = await shellCalls(page, 'encode_asset_capture');
    assert.ok(encode.sampleRate >= 8000, `sample rate of the audio context (${encode.sampleRate})`);
    assert.equal(encode.frameRate, 10);
    assert.equal(encode.camera, true);
    assert.ok(Number.isInteger(encode.durationMs) && encode.durationMs > 0);
    const reads = await shellCalls(page, 'read_asset_capture_chunk');
    assert.deepEqual(reads, slices.map((_, i) => ({ offset: i * SLICE, length: Math.min(SLICE, clip.length - i * SLICE) })));
    assert.equal((await shellCalls(page, 'discard_asset_capture')).length, 1, 'the capture is discarded once read back');
    const calls = await page.evaluate(() => window.__fakeShell.calls.map((c) => c.name).filter((n) => n.includes('asset_capture')));
    assert.ok(calls.lastIndexOf('append_asset_capture_chunk') < calls.indexOf('encode_asset_capture'), 'no chunk after the encode request');

    assert.match(await page.inputValue('#assetRecorderNameInput'), /^Video recording \d{4}-\d\d-\d\d \d\d-\d\d\.webm$/);
    assert.equal(await visible(page, 'saveAssetRecordingButton'), true);
    assert.equal(await visible(page, 'assetRecorderTrimSection'), true);
    assert.equal(await visible(page, 'startAssetRecordingButton'), false);

    // The clip's own length replaces the measured one once its metadata loads.
    await page.waitForFunction(() => document.getElementById('assetRecorderTrimTotalLabel').textContent === '00:02.0', null, { timeout: 60000 });
    await setRange(page, 'assetRecorderTrimStartInput', 1.98);
    assert.equal(await page.textContent('#assetRecorderTrimStartLabel'), '00:01.9', 'the start handle keeps 0.1 s before the end');
    await page.click('#resetAssetRecorderTrimButton');
    assert.equal(await page.textContent('#assetRecorderTrimStartLabel'), '00:00.0');
    await setRange(page, 'assetRecorderTrimStartInput', 0.5);
    await setRange(page, 'assetRecorderTrimEndInput', 1.5);
    assert.equal(await page.textContent('#assetRecorderTrimDurationLabel'), '00:01.0');
    assert.equal(await page.textContent('#assetRecorderTimeLabel'), '00:00 / 00:01');
    const trimStart = await page.$eval('#assetRecorderTrimTimeline', (n) => n.style.getPropertyValue('--trim-start'));
  assert.ok(Math.abs(parseFloat(trimStart) - 25) < 0.5, `the kept part starts a quarter in (${trimStart})`);
    await page.waitForTimeout(1500);
    await pageShot(page, 'media-recorder-review');

    await page.fill('#assetRecorderNameInput', '  Greeting.webm ');
    await page.click('#saveAssetRecordingButton');
    await page.waitForSelector('#assetRecorderDialog[hidden]', { state: 'attached' });
    const doc = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());
    const [asset] = doc.assets;
    assert.equal(asset.source, 'recording');
    assert.equal(asset.kind, 'video');
    assert.equal(asset.name, 'Greeting.webm');
    assert.equal(asset.size, clip.length);
    assert.equal(asset.trimStart, 0.5);
    assert.equal(asset.trimEnd, 1.5);
    assert.ok(Math.abs(asset.duration - 2) < 0.05, `the clip's own duration (${asset.duration})`);
    assert.ok(asset.dataUrl.startsWith('data:video/webm;base64,'));
    assert.ok(Buffer.from(asset.dataUrl.slice(asset.dataUrl.indexOf(',') + 1), 'base64').equals(clip), 'the stored clip is the encoded file');
    const video = doc.slides[0].objects.find((o) => o.type === 'video');
    assert.equal(video.content.src, asset.dataUrl);
    assert.equal(video.content.startTime, 0.5);
    assert.equal(video.content.endTime, 1.5);
    assert.equal(video.content.durationHint, asset.duration);
    assert.deepEqual(await shellCalls(page, 'allow_recording_setup'), [{ open: true }, { open: false }]);
  });

  test('with the page\'s own recording-media module, raw PCM and JPEG frames reach the native side', async (t) => {
    if (!clip) {
      t.skip('no /usr/bin/ffmpeg to make the fixture clip');
      return;
    }
    const slices = [];
    for (let offset = 0; offset < clip.length; offset += SLICE) slices.push({ result: clip.subarray(offset, offset + SLICE).toString('base64') });
    const editor = await openRecorder(captureShell({ result: { mimeType: 'video/webm', size: clip.length } }, slices), { fake: false });
    t.after(() => editor.close());
    const { page } = editor;
    await recordSomeChunks(page);
    await page.click('#stopAssetRecordingButton');
    await page.waitForFunction(() => document.getElementById('assetRecorderStatus').textContent.startsWith('Recording ready · '), null, { timeout: 60000 });
    const appends = await shellCalls(page, 'append_asset_capture_chunk');
    for (const { track, bytes } of appends) {
      const data = Buffer.from(bytes, 'base64');
      if (track === 'video') assert.deepEqual([...data.subarray(0, 2)], [0xff, 0xd8], 'video chunks are JPEG images');
      else assert.equal(data.length % 2, 0, 'audio chunks are whole 16-bit samples');
    }
    const [encode] = await shellCalls(page, 'encode_asset_capture');
    assert.equal(encode.frameRate, 10);
    assert.ok(encode.sampleRate >= 8000 && encode.sampleRate <= 192000);
    assert.equal(await page.inputValue('#assetRecorderNameInput').then((name) => name.endsWith('.webm')), true);
  });

  test('an encoder failure returns to setup with its message; closing while recording adds nothing', async (t) => {
    const editor = await openRecorder(captureShell({ error: 'The Linux recording encoder could not start: No such file or directory (os error 2)' }));
    t.after(() => editor.close());
    const { page } = editor;

    await recordSomeChunks(page);
    await page.click('#stopAssetRecordingButton');
    await statusIs(page, 'Unable to encode the recording.');
    assert.equal(await page.$eval('#assetRecorderStatus', (n) => n.classList.contains('error')), true);
    assert.equal(await visible(page, 'startAssetRecordingButton'), true);
    assert.equal(await visible(page, 'saveAssetRecordingButton'), false);
    assert.equal((await shellCalls(page, 'read_asset_capture_chunk')).length, 0);

    // A new recording can still be paused and stopped.
    await page.click('#startAssetRecordingButton');
    await statusIs(page, 'Recording…');
    await page.click('#pauseAssetRecordingButton');
    await statusIs(page, 'Recording paused.');
    assert.equal(await page.textContent('#pauseAssetRecordingButton'), 'Resume');
    await page.click('#stopAssetRecordingButton');
    await statusIs(page, 'Unable to encode the recording.');
    assert.equal((await shellCalls(page, 'encode_asset_capture')).length, 2);
    assert.equal(await page.textContent('#pauseAssetRecordingButton'), 'Pause');

    // The backdrop does nothing while recording; Close discards the capture.
    await page.click('#startAssetRecordingButton');
    await statusIs(page, 'Recording…');
    await page.mouse.click(5, 5);
    assert.equal(await visible(page, 'assetRecorderDialog'), true);
    const discards = (await shellCalls(page, 'discard_asset_capture')).length;
    await page.click('#closeAssetRecorderButton');
    await page.waitForSelector('#assetRecorderDialog[hidden]', { state: 'attached' });
    await page.waitForFunction((n) => window.__fakeShell.calls.filter((c) => c.name === 'discard_asset_capture').length > n, discards);
    assert.deepEqual((await shellCalls(page, 'allow_recording_setup')).at(-1), { open: false });
    const doc = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());
    assert.equal((doc.assets || []).length, 0);
    assert.equal(doc.slides[0].objects.length, 0);
  });

  test('a start that fails after the capture was begun discards it and says why', async (t) => {
    const editor = await openRecorder(captureShell({ result: { mimeType: 'video/webm', size: 100 } }));
    t.after(() => editor.close());
    const { page } = editor;
    await page.evaluate(() => { window.__captureFails = true; });
    await page.click('#startAssetRecordingButton');
    await statusIs(page, 'Camera frame capture is unavailable.');
    assert.equal((await shellCalls(page, 'begin_asset_capture')).length, 1);
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.name === 'discard_asset_capture'));
    const order = await page.evaluate(() => window.__fakeShell.calls.map((c) => c.name)
      .filter((name) => name === 'begin_asset_capture' || name === 'discard_asset_capture'));
    assert.deepEqual(order, ['begin_asset_capture', 'discard_asset_capture']);
    assert.equal(await visible(page, 'startAssetRecordingButton'), true);
  });

  test('a device list that cannot be read stays reported; a device the engine refuses shows the engine\'s words', async (t) => {
    const cases = [
      { what: 'listing fails', init: () => { navigator.mediaDevices.enumerateDevices = async () => { throw new Error('Device enumeration was interrupted.'); }; },
        status: 'Device enumeration was interrupted.', error: true },
      { what: 'listing fails without a text', init: () => { navigator.mediaDevices.enumerateDevices = async () => { throw new DOMException('', 'NotAllowedError'); }; },
        status: 'Media devices could not be listed.', error: true },
      { what: 'missing device', init: () => { navigator.mediaDevices.getUserMedia = async () => { throw new DOMException('Requested device not found', 'NotFoundError'); }; },
        status: 'No camera or microphone was detected, or access was denied. (Requested device not found)', error: true },
      { what: 'busy device', init: () => { navigator.mediaDevices.getUserMedia = async () => { throw new DOMException('Could not start video source', 'NotReadableError'); }; },
        status: 'Could not start video source', error: true },
    ];
    for (const c of cases) {
      const editor = await openEditor(browser, { shell: captureShell({ result: null }), init: c.init });
      try {
        const { page } = editor;
        await page.click('.veska-slides-ribbon [data-ribbon-tab="insert"]');
        await page.click('.veska-slides-ribbon [data-slides-command="record-media"]');
        await page.waitForSelector('#assetRecorderDialog:not([hidden])');
        // The preview has had its turn once the stream is shown or its failure reported.
        await page.waitForFunction(() => !!document.getElementById('assetRecorderPreview').srcObject
          || document.getElementById('assetRecorderStatus').classList.contains('error'), null, { timeout: 60000 });
        await page.waitForFunction(() => !!document.getElementById('assetRecorderPreview').srcObject
          || !['Preparing media devices…'].includes(document.getElementById('assetRecorderStatus').textContent), null, { timeout: 60000 });
        if (c.what.startsWith('listing')) {
          await page.waitForFunction(() => !!document.getElementById('assetRecorderPreview').srcObject, null, { timeout: 60000 });
        }
        assert.equal(await status(page), c.status, c.what);
        assert.equal(await page.$eval('#assetRecorderStatus', (n) => n.classList.contains('error')), c.error, c.what);
      } finally {
        await editor.close();
      }
    }
  });

  test('the screen / window types end with their message and start nothing', async (t) => {
    const editor = await openRecorder(captureShell({ result: { mimeType: 'video/webm', size: 100 } }));
    t.after(() => editor.close());
    const { page } = editor;

    await page.selectOption('#assetRecorderModeSelect', 'screen-mic');
    await statusIs(page, 'Choose a screen or window to record.');
    assert.deepEqual(await page.$$eval('#assetRecorderScreenSelect option', (o) => o.map((n) => [n.value, n.textContent])),
      [['', 'No screen or window available']]);
    assert.equal(await page.inputValue('#assetRecorderCameraSelect'), '__none__');
    assert.equal(await visible(page, 'assetRecorderQualityRow'), true);
    assert.equal(await visible(page, 'assetRecorderScreenRow'), true);
    assert.equal(await visible(page, 'assetRecorderWebcamPositionRow'), false);
    assert.equal(await visible(page, 'assetRecorderSystemAudioRow'), false);
    await page.click('#startAssetRecordingButton');
    await statusIs(page, 'Choose a screen or window to record.');
    assert.equal((await shellCalls(page, 'begin_asset_capture')).length, 0);

    // Back to a camera type: a camera is chosen again and the preview comes back.
    await page.selectOption('#assetRecorderModeSelect', 'camera');
    await statusIs(page, 'Ready to record.');
    assert.notEqual(await page.inputValue('#assetRecorderCameraSelect'), '__none__');
    assert.equal(await visible(page, 'assetRecorderMicrophoneRow'), false);
  });
});

describe('Record media dialog (web mode)', () => {
  test('records with the web view\'s MediaRecorder and adds the clip to the slide', async (t) => {
    const editor = await openRecorder();
    t.after(() => editor.close());
    const { page } = editor;
    await page.selectOption('#assetRecorderModeSelect', 'audio');
    await page.waitForSelector('#assetRecorderPreviewPlaceholder', { state: 'visible' });
    await statusIs(page, 'Ready to record.');
    assert.equal(await visible(page, 'assetRecorderCameraSelect'), true);
    assert.equal(await page.isDisabled('#assetRecorderCameraSelect'), true);
    assert.equal(await page.textContent('#assetRecorderPreviewPlaceholderText'), 'Audio recording');
    await page.click('#startAssetRecordingButton');
    await statusIs(page, 'Recording…');
    assert.deepEqual(await page.evaluate(() => window.__createRecorder), { probe: true });
    await page.waitForFunction(() => !['', '00:00'].includes(document.getElementById('assetRecorderTimer').textContent), null, { timeout: 60000 });
    await page.click('#stopAssetRecordingButton');
    await page.waitForFunction(() => document.getElementById('assetRecorderStatus').textContent.startsWith('Recording ready · '), null, { timeout: 60000 });
    assert.match(await page.inputValue('#assetRecorderNameInput'), /^Audio recording .+\.webm$/);
    await page.fill('#assetRecorderNameInput', '');
    await page.click('#saveAssetRecordingButton');
    await page.waitForSelector('#assetRecorderDialog[hidden]', { state: 'attached' });
    const doc = await page.evaluate(() => window.VeskaSlidesEditor.getProjectSnapshot());
    assert.equal(doc.assets.length, 1);
    assert.match(doc.assets[0].name, /^Audio recording .+\.webm$/, 'an empty name saves under the default name');
    assert.match(doc.assets[0].dataUrl, /^data:audio\/webm;base64,/, 'stored without codec parameters');
    assert.equal(doc.assets[0].trimEnd, 0);
    assert.equal(doc.slides[0].objects.filter((o) => o.type === 'audio').length, 1);
  });

  test('no usable MediaRecorder format stops the start with its message', async (t) => {
    const editor = await openRecorder();
    t.after(() => editor.close());
    const { page } = editor;
    await page.evaluate(() => { window.__noRecorder = true; });
    await page.click('#startAssetRecordingButton');
    await statusIs(page, 'This browser could not produce a playable recording.');
    assert.equal(await visible(page, 'startAssetRecordingButton'), true);
  });
});
