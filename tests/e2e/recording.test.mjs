// Recording a presentation in the real program: the editor's `record-presentation` command opens
// the "Record Presentation" dialog (with WebKit's mock devices under automation), and
// opening the recording through the bridge opens `orvane-recording` on the viewer page in record
// mode, which shows the presentation and the start controls.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { TIME_SCALE, clickWithX, newWindow, startProgram, visibleWindows } from './support/webdriver.mjs';

// Pictures for people to look at, written only when VESKA_E2E_SHOTS names a folder.
async function shot(app, name) {
  const folder = process.env.VESKA_E2E_SHOTS;
  if (!folder) return;
  await mkdir(folder, { recursive: true });
  await writeFile(path.join(folder, `${name}.png`), await app.screenshot());
}

test('the dialog lists the devices and the recording window shows the start controls', { timeout: 180000 * TIME_SCALE }, async () => {
  const app = await startProgram();
  try {
    await app.waitForEditor({ timeout: 30000 });
    await app.waitFor(() => app.execute('return !!window.VeskaSlidesEditor && !!window.VeskaOrvaneRecordingController;'),
      { timeout: 30000, what: 'the editor' });
    const editor = (await app.windowHandles())[0];

    // The dialog: opened by the editor command, it lists WebKit's mock camera and microphone (offered
    // under automation), shows the camera's picture and estimates the size of a take.
    await app.execute("window.VeskaSlidesEditor.execute('record-presentation'); return true;");
    const dialog = await app.waitFor(() => app.execute(`
      const dialog = document.getElementById('recordPresentationDialog');
      const preview = document.getElementById('recordCameraPreview');
      const start = document.getElementById('startRecordPresentationButton');
      return !dialog.hidden && !start.disabled && preview.videoWidth > 0 && {
        title: document.getElementById('recordPresentationTitle').textContent,
        cameras: [...document.querySelectorAll('#recordCameraSelect option')].map((o) => Boolean(o.value)),
        microphones: [...document.querySelectorAll('#recordMicrophoneSelect option')].filter((o) => o.value).length,
        estimate: document.getElementById('recordingSizeEstimate').textContent,
        cameraOff: !document.getElementById('recordCameraOff').classList.contains('hidden'),
        status: document.getElementById('recordSetupStatus').textContent,
      };`), { timeout: 30000, what: 'the mock devices in the dialog' });
    assert.equal(dialog.title, 'Record Presentation');
    assert.equal(dialog.cameras[0], false, '"Off" comes first');
    assert.ok(dialog.cameras.filter(Boolean).length >= 1 && dialog.microphones >= 1, JSON.stringify(dialog));
    assert.equal(dialog.cameraOff, false);
    assert.match(dialog.estimate, /^Estimated recording size: about [\d.]+ MB\/min with camera\.$/);
    await shot(app, 'recording-dialog');
    await app.execute("document.getElementById('cancelRecordPresentationButton').click(); return true;");
    await app.waitFor(() => app.execute("return document.getElementById('recordPresentationDialog').hidden;"), { what: 'the dialog to close' });
    // Opened and closed again and again with the camera's picture showing, the dialog always
    // closes and the editor keeps answering (stopping a camera the picture still drew could leave
    // the editor window waiting for ever).
    for (let round = 0; round < 8; round += 1) {
      await app.execute("window.VeskaSlidesEditor.execute('record-presentation'); return true;");
      await app.waitFor(() => app.execute(`return !document.getElementById('recordPresentationDialog').hidden
        && document.getElementById('recordCameraPreview').videoWidth > 0;`), { timeout: 30000, what: `the camera picture, round ${round}` });
      await app.execute("document.getElementById('cancelRecordPresentationButton').click(); return true;");
      await app.waitFor(() => app.execute("return document.getElementById('recordPresentationDialog').hidden;"), { what: `the dialog to close, round ${round}` });
    }

    // The recording window through the bridge (a microphone-only choice; nothing is captured here).
    const windowsBefore = visibleWindows(app);
    const opened = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const desktop = window.veskaDesktop;
      desktop.allowRecordingSetup(true)
        .then(() => desktop.startPresentationRecording(window.VeskaSlidesEditor.getProjectSnapshot(),
          { cameraDeviceId: '', microphoneDeviceId: 'default', camera: false, microphone: true }))
        .then((value) => done(value), (error) => done({ error: String(error) }));`);
    assert.equal(opened, true);
    const handles = await app.waitFor(async () => {
      const all = await app.windowHandles();
      return all.length === 2 && all;
    }, { timeout: 20000, what: 'the recording window' });
    // The editor cannot read the window's payload.
    assert.deepEqual(await app.invoke('recording_payload', {}), { ok: false, error: 'Wrong recording window.', type: 'string' });
    await app.switchToWindow(handles.find((h) => h !== editor));
    assert.equal(await app.url(), 'app://localhost/viewer/index.html?record=1');
    await app.waitFor(() => app.execute(`
      const start = document.getElementById('viewerStartRecording');
      return !!document.querySelector('#viewerHost .veska-runtime')
        && !document.getElementById('recordingSetupControls').classList.contains('hidden')
        && document.activeElement === start;`), { timeout: 30000, what: 'the presentation and the start controls' });
    const page = await app.execute(`return {
      mode: document.documentElement.classList.contains('viewer-recording-mode'),
      start: document.getElementById('viewerStartRecording').textContent,
      cancel: document.getElementById('viewerCancelRecording').textContent,
      desktop: typeof window.veskaDesktop?.commitRecording,
      toolbarHidden: document.getElementById('desktopRecordingToolbar').classList.contains('hidden'),
    };`);
    assert.deepEqual(page, { mode: true, start: 'Start recording', cancel: 'Cancel', desktop: 'function', toolbarHidden: true });
    await shot(app, 'recording-window');
    // The payload the page took is the presentation sent, with the device choice.
    const payload = await app.invoke('recording_payload', {});
    assert.equal(payload.ok, true);
    assert.ok(Array.isArray(payload.value.project.slides) && payload.value.project.slides.length >= 1);
    assert.deepEqual(payload.value.config, { camera: false, cameraDeviceId: '', microphone: true, microphoneDeviceId: 'default' });

    // Cancel closes the window.
    await clickWithX(app, await newWindow(app, windowsBefore, 'the recording window on the screen'), '#viewerCancelRecording');
    await app.switchToWindow(editor);
    await app.waitFor(async () => (await app.windowHandles()).length === 1, { timeout: 20000, what: 'the window to close' });
  } finally {
    await app.stop();
  }
});
