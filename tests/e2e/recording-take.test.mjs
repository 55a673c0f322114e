// A whole recorded take in the real program, with WebKit's mock camera and microphone (offered
// under automation): Record Presentation with both devices, three slides walked through while
// recording, Stop, Done; the take is in the document, survives Save and a new start with the file,
// and plays back. With VESKA_E2E_SHOTS naming a folder, the finished take is kept there as a picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, statSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { TIME_SCALE, answerSaveDialog, clickWithX, fillStudentNames, newWindow, startProgram, visibleWindows } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const shot = async (app, name) => {
  if (!SHOTS) return;
  await mkdir(SHOTS, { recursive: true });
  await writeFile(path.join(SHOTS, `${name}.png`), await app.screenshot());
};

const DECK = Object.freeze({
  projectType: 'presentation',
  metadata: { id: 'presentation-take', title: 'Take check' },
  settings: { width: 1280, height: 720 },
  slides: ['One', 'Two', 'Three'].map((word, index) => ({
    id: `slide-take-${index + 1}`, name: word, background: { color: '#ffffff' },
    objects: [{ id: `object-take-${index + 1}`, type: 'text', name: 'Title', x: 80, y: 80, width: 800, height: 120,
      content: { html: `<p>Slide ${word}</p>` }, style: { fontSize: 48 } }],
  })),
});

const pressRight = (app) => app.actions([{ type: 'key', id: 'keyboard', actions: [
  { type: 'keyDown', value: '\uE014' }, { type: 'keyUp', value: '\uE014' },
] }]);

test('a take with the mock camera and microphone is recorded, kept in the document and played back', { timeout: 300000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-take-'));
  const target = path.join(folder, 'take.vorxe');
  const app = await startProgram();
  try {
    await app.restoreDeck(DECK);
    const editor = (await app.windowHandles())[0];

    // The dialog lists the mock devices; both are chosen and the recording window opens.
    await app.execute("window.VeskaSlidesEditor.execute('record-presentation'); return true;");
    const devices = await app.waitFor(() => app.execute(`
      const camera = [...document.getElementById('recordCameraSelect').options].filter((o) => o.value);
      const microphone = [...document.getElementById('recordMicrophoneSelect').options].filter((o) => o.value);
      const start = document.getElementById('startRecordPresentationButton');
      return camera.length && microphone.length && !start.disabled
        && { camera: camera.length, microphone: microphone.length, status: document.getElementById('recordSetupStatus').textContent };`),
    { timeout: 30000, what: 'the mock devices in the dialog' });
    assert.ok(devices.camera >= 1 && devices.microphone >= 1, JSON.stringify(devices));
    const windowsBefore = visibleWindows(app);
    await app.execute("document.getElementById('startRecordPresentationButton').click(); return true;");
    await app.switchToNewWindow([editor], 'the recording window');
    await app.waitFor(() => app.execute(`const start = document.getElementById('viewerStartRecording');
      return !!document.querySelector('#viewerHost .veska-runtime') && !start.disabled
        && !document.getElementById('recordingSetupControls').classList.contains('hidden');`),
    { timeout: 30000, what: 'the start controls' });

    // Record: the countdown, then three slides, then Stop from the recording toolbar.
    await app.execute("document.getElementById('viewerStartRecording').click(); return true;");
    await app.waitFor(() => app.execute("return !document.getElementById('desktopRecordingToolbar').classList.contains('hidden');"),
      { timeout: 30000, what: 'the recording to start' });
    const counter = () => app.execute("return document.querySelector('.veska-runtime .runtime-counter')?.textContent || '';");
    // Each slide stays on screen until the take's clock has moved on by a second.
    const clock = () => app.execute("return document.querySelector('#desktopRecordingToolbar .recording-elapsed').textContent;");
    const seconds = (text) => text.split(':').reduce((total, part) => total * 60 + Number(part), 0);
    const waitSecond = async (at) => app.waitFor(async () => seconds(await clock()) >= at, { timeout: 30000, what: `the clock at ${at} s` });
    for (const [step, expected] of ['2 / 3', '3 / 3'].entries()) {
      await waitSecond(step + 1);
      await app.execute("document.querySelector('#viewerHost .veska-runtime')?.focus(); return true;");
      await pressRight(app);
      await app.waitFor(async () => (await counter()) === expected, { timeout: 20000, what: `slide ${expected}` });
    }
    await waitSecond(3);
    await app.execute("document.querySelector('#desktopRecordingToolbar [data-recording-command=\"stop\"]').click(); return true;");
    const result = await app.waitFor(() => app.execute(`const r = document.getElementById('recordingResult');
      return !r.classList.contains('hidden') && document.getElementById('recordingResultTitle').textContent;`),
    { timeout: 60000, what: 'the finished take' });
    assert.equal(result, 'Recording complete');
    await shot(app, 'recording-take-result');

    // Done: the take goes into the document and the window closes. The take's preview may still be
    // laying itself out (its video's size comes with its metadata), so Done is clicked once it is
    // enabled and has stood still for three frames; the page notes the click's arrival, so a
    // window that stays open tells a lost click from a take that was not handed over.
    await app.waitFor(() => app.executeAsync(`const done = arguments[arguments.length - 1];
      const button = document.getElementById('recordingDoneButton');
      const place = () => { const r = button.getBoundingClientRect(); return [r.left, r.top, r.width, r.height].join(); };
      const first = place();
      let frames = 0;
      const step = () => {
        if (button.disabled || place() !== first) return done(false);
        if (++frames === 3) return done(true);
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);`), { timeout: 30000, what: 'the Done button enabled and standing still' });
    await app.execute(`window.__doneClicks = 0;
      document.getElementById('recordingDoneButton').addEventListener('click', () => { window.__doneClicks += 1; }, true);
      return true;`);
    await clickWithX(app, await newWindow(app, windowsBefore, 'the recording window on the screen'), '#recordingDoneButton');
    await app.switchToWindow(editor);
    try {
      await app.waitFor(async () => (await app.windowHandles()).length === 1, { timeout: 30000, what: 'the recording window to close' });
    } catch (error) {
      const recorder = (await app.windowHandles()).find((handle) => handle !== editor);
      if (recorder) await app.switchToWindow(recorder);
      const state = await app.execute(`const button = document.getElementById('recordingDoneButton');
        const r = button.getBoundingClientRect();
        return { clicks: window.__doneClicks, disabled: button.disabled, at: [r.left, r.top, r.width, r.height].map(Math.round),
          focus: document.activeElement?.id || document.activeElement?.tagName,
          title: document.getElementById('recordingResultTitle')?.textContent };`).catch((e) => String(e));
      error.message += `\nthe recording window: ${JSON.stringify(state)}`;
      throw error;
    }
    const recording = await app.waitFor(() => app.execute(`const p = window.VeskaSlidesEditor.getProjectSnapshot();
      return p.recording || p.presentationRecording || p.settings?.recording || null;`), { timeout: 30000, what: 'the take in the document' });
    assert.equal(recording.mimeType, 'video/webm');
    assert.deepEqual([recording.camera, recording.microphone], [true, true]);
    assert.deepEqual(recording.timeline.map((entry) => entry.slideId), ['slide-take-1', 'slide-take-2', 'slide-take-3']);
    assert.ok(recording.durationMs >= 3000, `a take of ${recording.durationMs} ms`);

    // Save As (with the student's names), keeping the configuration for the next start.
    const before = visibleWindows(app);
    await app.execute(`window.__saved = null;
      window.VeskaSlidesEditor.execute('file-save-as').then(() => { window.__saved = 'done'; }, (e) => { window.__saved = String(e); });
      return true;`);
    await answerSaveDialog(app, target, before);
    await fillStudentNames(app);
    assert.equal(await app.waitFor(() => app.execute('return window.__saved;'), { timeout: 60000, what: 'the save' }), 'done');
    assert.ok(existsSync(target) && statSync(target).size > 10000, 'the project file holds the take');
    execFileSync('cp', ['-a', app.folders.XDG_CONFIG_HOME, path.join(folder, 'config')]);
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-6000)}`;
    throw error;
  } finally {
    await app.stop();
  }

  // A new start with the file: the take plays back, its camera picture moving and the slides
  // following it to the third.
  const again = await startProgram({
    args: [target],
    prepare: async (folders) => execFileSync('cp', ['-a', `${path.join(folder, 'config')}/.`, folders.XDG_CONFIG_HOME]),
  });
  try {
    await again.waitForEditor({ timeout: 30000 });
    await again.waitFor(() => again.execute('return window.VeskaSlidesEditor?.getProjectSnapshot()?.recording?.timeline?.length === 3;'),
      { timeout: 30000, what: 'the reopened project with its take' });
    await again.execute("window.VeskaSlidesEditor.execute('play-recording'); return true;");
    const frame = "document.querySelector('#veskaSynchronizedPlayback iframe')?.contentDocument";
    await again.waitFor(() => again.execute(`const d = ${frame};
      const start = d && d.getElementById('recordedPlaybackStartButton');
      if (!start || start.closest('.hidden')) return false;
      // Muted: the test machine has no sound output, and an unmuted player would fail to open one.
      for (const id of ['recordedCameraPlayback', 'recordedAudioPlayback']) d.getElementById(id).muted = true;
      start.click();
      return true;`), { timeout: 30000, what: 'the playback start' });
    const played = await again.waitFor(() => again.execute(`const d = ${frame};
      const video = d.getElementById('recordedCameraPlayback');
      const counter = d.querySelector('.veska-runtime .runtime-counter')?.textContent || '';
      return video.currentTime > 2.5 && counter === '3 / 3'
        && { error: video.error && video.error.code, size: [video.videoWidth > 0, video.videoHeight > 0], duration: video.duration >= 3 };`),
    { timeout: 60000, what: 'the take played to the third slide' });
    assert.deepEqual(played, { error: null, size: [true, true], duration: true });
    await shot(again, 'recording-take-playback');
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${again.log.join('').slice(-6000)}`;
    throw error;
  } finally {
    await again.stop();
    await rm(folder, { recursive: true, force: true });
  }
});
