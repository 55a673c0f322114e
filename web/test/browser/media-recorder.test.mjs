// The "Record media" dialog recording in desktop mode with the fake shell: chunks streamed with
// append_asset_capture_chunk, the native encode, the clip read back in slices, review and trim, and
// the clip stored and inserted; raw PCM and JPEG frames from the page's own recording-media module;
// an encoder failure and closing while recording. The setup side of the dialog (devices, types,
// failed starts) and web mode: media-recorder-setup.test.mjs.
// Needs the built tree: node web/build.mjs, and /usr/bin/ffmpeg to make the encoded fixture clip.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { shellCalls } from './editor-harness.mjs';
import {
  captureShell, fixtureClip, openRecorder, recordSomeChunks, recorderBrowser, setRange, SLICE, status, statusIs, visible,
} from './media-recorder-harness.mjs';
import { pageShot } from '../support/shots.mjs';

let browser;
let clip = null;

before(async () => {
  [browser, clip] = await Promise.all([recorderBrowser(), fixtureClip()]);
});

after(async () => {
  await browser?.close();
});

describe('Record media dialog (desktop program)', () => {
  test('streams chunks, encodes, reads back in slices, reviews, trims and inserts the clip', async (t) => {
    if (!clip) {
      t.skip('no /usr/bin/ffmpeg to make the fixture clip');
      return;
    }
    const slices = [];
    for (let offset = 0; offset < clip.length; offset += SLICE) slices.push({ result: clip.subarray(offset, offset + SLICE).toString('base64') });
    assert.ok(slices.length >= 2, 'the fixture needs several slices');
    const editor = await openRecorder(browser, captureShell({ result: { mimeType: 'video/webm', size: clip.length } }, slices));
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
    if (process.env.VESKA_PAGE_SHOTS) {
      await page.waitForFunction(() => [...document.querySelectorAll('#assetRecorderDialog video')].every((video) => video.readyState >= 2));
      await pageShot(page, 'media-recorder-review');
    }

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
    const editor = await openRecorder(browser, captureShell({ result: { mimeType: 'video/webm', size: clip.length } }, slices), { fake: false });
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
    const editor = await openRecorder(browser, captureShell({ error: 'The Linux recording encoder could not start: No such file or directory (os error 2)' }));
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
});
