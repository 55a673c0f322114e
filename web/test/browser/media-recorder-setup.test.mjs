// The "Record media" dialog's setup side in Chromium with its fake camera and microphone: a start
// that fails after the capture was begun, device lists and devices that fail, the screen / window
// types; and web mode, recording with the web view's MediaRecorder. Recording in desktop mode:
// media-recorder.test.mjs.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openEditor, shellCalls } from './editor-harness.mjs';
import { captureShell, openRecorder, recorderBrowser, status, statusIs, visible } from './media-recorder-harness.mjs';

let browser;

before(async () => {
  browser = await recorderBrowser();
});

after(async () => {
  await browser?.close();
});

describe('Record media dialog (desktop program)', () => {
  test('a start that fails after the capture was begun discards it and says why', async (t) => {
    const editor = await openRecorder(browser, captureShell({ result: { mimeType: 'video/webm', size: 100 } }));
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
      { what: 'listing fails', media: () => { navigator.mediaDevices.enumerateDevices = async () => { throw new Error('Device enumeration was interrupted.'); }; },
        status: 'Device enumeration was interrupted.', error: true },
      { what: 'listing fails without a text', media: () => { navigator.mediaDevices.enumerateDevices = async () => { throw new DOMException('', 'NotAllowedError'); }; },
        status: 'Media devices could not be listed.', error: true },
      { what: 'missing device', media: () => { navigator.mediaDevices.getUserMedia = async () => { throw new DOMException('Requested device not found', 'NotFoundError'); }; },
        status: 'No camera or microphone was detected, or access was denied. (Requested device not found)', error: true },
      { what: 'busy device', media: () => { navigator.mediaDevices.getUserMedia = async () => { throw new DOMException('Could not start video source', 'NotReadableError'); }; },
        status: 'Could not start video source', error: true },
    ];
    // One editor: each case gives the page its broken device call, opens the dialog and closes it again.
    const editor = await openEditor(browser, { shell: captureShell({ result: null }) });
    t.after(() => editor.close());
    const { page } = editor;
    await page.click('.veska-slides-ribbon [data-ribbon-tab="insert"]');
    for (const c of cases) {
      await page.evaluate(() => {
        delete navigator.mediaDevices.enumerateDevices;
        delete navigator.mediaDevices.getUserMedia;
      });
      await page.evaluate(c.media);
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
      await page.click('#closeAssetRecorderButton');
      await page.waitForSelector('#assetRecorderDialog[hidden]', { state: 'attached' });
    }
  });

  test('the screen / window types end with their message and start nothing', async (t) => {
    const editor = await openRecorder(browser, captureShell({ result: { mimeType: 'video/webm', size: 100 } }));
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
    const editor = await openRecorder(browser);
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
    const editor = await openRecorder(browser);
    t.after(() => editor.close());
    const { page } = editor;
    await page.evaluate(() => { window.__noRecorder = true; });
    await page.click('#startAssetRecordingButton');
    await statusIs(page, 'This browser could not produce a playable recording.');
    assert.equal(await visible(page, 'startAssetRecordingButton'), true);
  });
});
