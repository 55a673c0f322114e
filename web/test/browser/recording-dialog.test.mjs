// The editor's "Record Presentation" dialog in Chromium with fake camera and microphone: it lists
// the devices, arms the recording setup while open, starts through the bridge with the device
// choice, keeps the recording controls in step with a committed take and deletes it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { openEditor, shellCalls } from './editor-harness.mjs';
import { pageShot } from '../support/shots.mjs';

const FAKE_MEDIA = ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'];
let browser;

before(async () => { browser = await launchBrowser({ args: FAKE_MEDIA }); });
after(async () => { await browser?.close(); });

const RECORDING_SHELL = {
  allow_recording_setup: { result: null },
  open_recording: { result: true },
  discard_recording_take: { result: true },
};

test('the dialog lists devices, arms the setup and starts with the chosen devices', async () => {
  const editor = await openEditor(browser, { shell: RECORDING_SHELL });
  const { page } = editor;
  try {
    // The ribbon's Record button (on the Slide tab, folded into the overflow menu at this width)
    // is there and sends its command.
    const record = page.locator('.veska-slides-ribbon [data-slides-command="record-presentation"]');
    await record.waitFor({ state: 'attached' });
    assert.equal(await record.evaluate((b) => b.hidden || b.disabled), false);
    assert.equal(await page.locator('[data-recording-playback]:not(.hidden)').count(), 0);
    await page.evaluate(() => { window.VeskaSlidesEditor.execute('record-presentation'); });
    const dialog = page.locator('#recordPresentationDialog');
    await dialog.waitFor({ state: 'visible' });
    await page.waitForFunction(() => document.querySelectorAll('#recordCameraSelect option').length > 1
      && document.querySelectorAll('#recordMicrophoneSelect option').length > 1);
    assert.equal(await page.locator('#recordCameraSelect option').first().textContent(), 'Off');
    assert.notEqual(await page.locator('#recordCameraSelect').inputValue(), '');
    assert.equal(await page.locator('#recordingSizeEstimate').textContent(), 'Estimated recording size: about 2.4 MB/min with camera.');
    assert.deepEqual(await shellCalls(page, 'allow_recording_setup'), [{ open: true }]);
    await page.waitForFunction(() => document.getElementById('recordCameraPreview').srcObject?.getVideoTracks().length === 1);
    await pageShot(page, 'recording-dialog');

    // Both off: no preview, and Start explains why it does nothing.
    await page.selectOption('#recordCameraSelect', '');
    await page.selectOption('#recordMicrophoneSelect', '');
    assert.equal(await page.locator('#recordingSizeEstimate').textContent(), 'Select a camera and/or microphone.');
    await page.click('#startRecordPresentationButton');
    assert.equal(await page.locator('#recordSetupStatus').textContent(), 'Select a camera and/or microphone before recording.');
    assert.ok(await page.locator('#recordSetupStatus').evaluate((node) => node.classList.contains('error')));
    assert.ok(await page.locator('#recordCameraOff').isVisible());

    // Microphone only, then start.
    const microphone = await page.locator('#recordMicrophoneSelect option').nth(1).getAttribute('value');
    await page.selectOption('#recordMicrophoneSelect', microphone);
    assert.equal(await page.locator('#recordingSizeEstimate').textContent(), 'Estimated recording size: about 0.5 MB/min for audio only.');
    await page.click('#startRecordPresentationButton');
    await dialog.waitFor({ state: 'hidden' });
    const [open] = await shellCalls(page, 'open_recording');
    assert.deepEqual(open.payload.config, { cameraDeviceId: '', microphoneDeviceId: microphone, camera: false, microphone: true });
    const { settings, slides } = open.payload.project;
    assert.equal(settings.startSlideId, slides[0].id);
    assert.deepEqual([settings.startup.autoFullscreen, settings.startup.showStartScreen, settings.navigation.show, settings.navigation.keyboard],
      [true, false, false, true]);
    assert.deepEqual(await shellCalls(page, 'allow_recording_setup'), [{ open: true }]);
    assert.deepEqual(editor.errors, []);
  } finally {
    await editor.close();
  }
});

test('Start waits for the device lists (pressed before them, it seemed to do nothing)', async () => {
  const editor = await openEditor(browser, { shell: { ...RECORDING_SHELL, allow_recording_setup: { hold: true } } });
  const { page } = editor;
  try {
    await page.evaluate(() => { window.VeskaSlidesEditor.execute('record-presentation'); });
    await page.locator('#recordPresentationDialog').waitFor({ state: 'visible' });
    assert.equal(await page.locator('#recordSetupStatus').textContent(), 'Preparing camera and microphone…');
    assert.equal(await page.locator('#startRecordPresentationButton').isDisabled(), true);
    await page.evaluate(() => window.__fakeShell.release('allow_recording_setup', { result: null }));
    await page.waitForFunction(() => document.querySelectorAll('#recordCameraSelect option').length > 1);
    await page.waitForFunction(() => !document.getElementById('startRecordPresentationButton').disabled);
    await page.click('#startRecordPresentationButton');
    await page.locator('#recordPresentationDialog').waitFor({ state: 'hidden' });
    assert.equal((await shellCalls(page, 'open_recording')).length, 1);
  } finally {
    await editor.close();
  }
});

test('a refused window re-arms the setup; closing withdraws it', async () => {
  const editor = await openEditor(browser, { shell: { ...RECORDING_SHELL, open_recording: { result: false } } });
  const { page } = editor;
  try {
    const alerts = [];
    page.on('dialog', (dialog) => { alerts.push(dialog.message()); dialog.accept(); });
    await page.evaluate(() => window.VeskaSlidesEditor.execute('record-presentation'));
    await page.waitForFunction(() => document.querySelectorAll('#recordCameraSelect option').length > 1);
    await page.click('#startRecordPresentationButton');
    await page.waitForFunction(() => window.__fakeShell.calls.filter((c) => c.name === 'allow_recording_setup').length === 2);
    assert.deepEqual(alerts, ['Recording window could not be opened.']);
    assert.ok(await page.locator('#recordPresentationDialog').isVisible());
    await page.waitForFunction(() => !document.getElementById('startRecordPresentationButton').disabled);
    await page.click('#cancelRecordPresentationButton');
    await page.locator('#recordPresentationDialog').waitFor({ state: 'hidden' });
    assert.deepEqual(await shellCalls(page, 'allow_recording_setup'), [{ open: true }, { open: true }, { open: false }]);
  } finally {
    await editor.close();
  }
});

test('a committed take shows Play and Delete; Delete discards it and hides them again', async () => {
  const editor = await openEditor(browser, { shell: RECORDING_SHELL });
  const { page } = editor;
  try {
    page.on('dialog', (dialog) => dialog.accept());
    const id = await page.evaluate(() => window.VeskaSlidesEditor.getPresentationId());
    // The bridge remembers the project when the window is opened; then the take arrives.
    await page.evaluate(() => window.veskaDesktop.startPresentationRecording(window.VeskaSlidesEditor.getProjectSnapshot(), {}));
    await page.evaluate(() => window.__fakeShell.emit('veska-recording-committed', {
      id: 'take-1', size: 40, mode: 'camera-overlay', durationMs: 2000, mimeType: 'audio/webm', camera: false, microphone: true,
    }));
    const playback = page.locator('.veska-slides-ribbon [data-recording-playback]');
    await page.waitForFunction(() => !document.querySelector('.veska-slides-ribbon [data-recording-playback]').hidden);
    assert.ok(id);
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getPresentationRecording().id), 'take-1');
    assert.ok(await page.locator('.veska-slides-ribbon [data-slides-command="record-presentation"]').evaluate((b) => b.classList.contains('has-recording')));
    await page.evaluate(() => { window.VeskaSlidesEditor.execute('delete-recording'); });
    await page.waitForFunction(() => document.querySelector('.veska-slides-ribbon [data-recording-playback]').hidden);
    assert.equal(await playback.evaluate((node) => node.classList.contains('hidden')), true);
    assert.deepEqual(await shellCalls(page, 'discard_recording_take'), [{ id: 'take-1' }]);
    assert.equal(await page.evaluate(() => window.VeskaSlidesEditor.getPresentationRecording()), null);
  } finally {
    await editor.close();
  }
});
