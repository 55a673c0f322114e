// The recording window (viewer page in record mode) and recorded playback in Chromium with fake
// camera and microphone: the page takes its payload, records a short take, uploads its chunks in
// order, previews it, commits the TakeDetails and closes; the playback mode plays a take with the
// player following its timeline.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { installFakeShell } from '../support/fake-shell.mjs';
import { wavDataUrl } from '../player-anim/engine.mjs';
import { startServer } from '../support/server.mjs';
import { pageShot } from '../support/shots.mjs';

const FAKE_MEDIA = ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'];
let browser;
let server;

before(async () => {
  browser = await launchBrowser({ args: FAKE_MEDIA });
  server = await startServer();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const deck = () => ({
  projectType: 'presentation',
  metadata: { id: 'deck-rec', title: 'Rehearsal' },
  settings: { width: 1280, height: 720, navigation: { show: true, showCounter: true } },
  slides: ['one', 'two', 'three'].map((id) => ({
    id, name: `Slide ${id}`, background: { color: '#ffffff' },
    objects: [{ id: `${id}-t`, type: 'text', x: 80, y: 80, width: 800, height: 120, content: { text: `Slide ${id}` }, style: { fontSize: 64 } }],
  })),
});

async function openPage(url, table, label, { clock = false } = {}) {
  const page = await browser.newPage();
  // The page's clock runs on its own but can be moved on at once (page.clock.fastForward).
  if (clock) await page.clock.install();
  await page.setViewportSize({ width: 1152, height: 720 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const alerts = [];
  page.on('dialog', (dialog) => { alerts.push(dialog.message()); dialog.accept(); });
  if (table) await installFakeShell(page, table, { label });
  await page.goto(server.url(url));
  return { page, errors, alerts };
}

const calls = (page, name) => page.evaluate((command) => window.__fakeShell.calls
  .filter((call) => call.name === command).map((call) => call.args), name);

test('record mode: a take is recorded, uploaded in order, previewed and committed', async () => {
  const { page, errors, alerts } = await openPage('/viewer/index.html?record=1', {
    recording_payload: { result: { project: deck(), config: { cameraDeviceId: 'default', microphoneDeviceId: 'default', camera: true, microphone: true } } },
    control_preview: { result: null },
    begin_recording_take: { result: null },
    append_recording_chunk: { result: true },
    commit_recording_take: { result: { id: 'take-9' } },
  }, 'orvane-recording', { clock: true });
  try {
    const start = page.locator('#viewerStartRecording');
    await start.waitFor({ state: 'visible' });
    await page.waitForFunction(() => document.activeElement?.id === 'viewerStartRecording');
    assert.equal(await page.title(), 'Rehearsal');
    assert.deepEqual(await calls(page, 'control_preview'), [{ action: 'enter' }]);
    assert.ok(await page.evaluate(() => document.documentElement.classList.contains('viewer-recording-mode')));
    await pageShot(page, 'recording-window-setup');

    await start.click();
    await page.locator('#desktopRecordingToolbar').waitFor({ state: 'visible', timeout: 20000 });
    assert.deepEqual(await calls(page, 'begin_recording_take'), [{}]);
    await page.keyboard.press('ArrowRight');
    // The slide change is in the take's timeline once the second slide shows.
    await page.waitForFunction(() => document.querySelector('.veska-runtime')?.textContent.includes('Slide two'));
    await pageShot(page, 'recording-window-recording');
    // Pause, then stop while paused: the pause is left out of the duration.
    await page.click('[data-recording-command="pause"]');
    await page.waitForFunction(() => document.querySelector('[data-recording-pause]').textContent === 'Resume');
    assert.equal(await page.locator('[data-recording-pause]').getAttribute('data-recording-command'), 'resume');
    const pausedFor = 1500;
    await page.clock.fastForward(pausedFor);
    await page.click('[data-recording-command="stop"]');
    await page.locator('#recordingResult').waitFor({ state: 'visible', timeout: 20000 });
    assert.equal(await page.locator('#recordingResultTitle').textContent(), 'Recording complete');
    assert.match(await page.locator('#recordingResultMeta').textContent(), /^00:0\d · 1 MB$/);
    assert.ok(await page.locator('#desktopRecordingToolbar').evaluate((node) => node.classList.contains('hidden')));
    await page.waitForFunction(() => {
      const video = document.getElementById('recordedCameraPlayback');
      return !video.classList.contains('hidden') && video.currentTime > 0;
    }, null, { timeout: 20000 });
    await pageShot(page, 'recording-window-preview');

    // The uploaded chunks, joined, make the WebM file the preview plays.
    const appended = await calls(page, 'append_recording_chunk');
    assert.ok(appended.length >= 1);
    assert.ok(appended.every((args) => !('track' in args)));
    const head = Buffer.from(appended[0].bytes, 'base64');
    assert.deepEqual([...head.subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3]);

    await page.click('#recordingDoneButton');
    await page.waitForFunction(() => window.__fakeShell.calls.filter((c) => c.name === 'control_preview').length === 2);
    const [{ details }] = await calls(page, 'commit_recording_take');
    assert.equal(details.mode, 'camera-overlay');
    assert.equal(details.mimeType, 'video/webm');
    assert.equal(details.camera, true);
    assert.equal(details.microphone, true);
    assert.ok(details.durationMs > 0);
    const started = Date.parse(details.createdAt);
    const stopped = details.events.find((event) => event.type === 'stopped');
    assert.ok(Date.parse(stopped.time) - started - details.durationMs >= pausedFor - 100);
    assert.equal(stopped.elapsedMs, details.durationMs);
    assert.equal(details.createdAt, details.summary.startedAt);
    assert.deepEqual(details.timeline.map((entry) => [entry.index, entry.slideId, entry.slideName]),
      [[0, 'one', 'Slide one'], [1, 'two', 'Slide two']]);
    assert.equal(details.timeline[0].elapsedMs, 0);
    assert.deepEqual(details.events.map((event) => event.type), ['started', 'paused', 'stopped', 'completed']);
    assert.deepEqual(details.events[0].details, { camera: true, microphone: true });
    assert.equal(details.summary.pauseCount, 1);
    assert.deepEqual((await calls(page, 'control_preview')).at(-1), { action: 'close' });
    assert.deepEqual(alerts, []);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('record mode: no device chosen fails the start and re-enables it; Cancel closes', async () => {
  const { page } = await openPage('/viewer/index.html?record=1', {
    recording_payload: { result: { project: deck(), config: { cameraDeviceId: '', microphoneDeviceId: '' } } },
    control_preview: { result: null },
  }, 'orvane-recording');
  try {
    const start = page.locator('#viewerStartRecording');
    await start.waitFor({ state: 'visible' });
    await start.click();
    await page.waitForFunction(() => document.getElementById('recordingStartupStatus').textContent
      === 'Select a camera and/or microphone before recording.');
    assert.equal(await start.isDisabled(), false);
    await page.click('#viewerCancelRecording');
    await page.waitForFunction(() => window.__fakeShell.calls.some((c) => c.name === 'control_preview' && c.args.action === 'close'));
  } finally {
    await page.close();
  }
});

// A parent page that hands a recorded take to the viewer in a frame, as the editor's overlay does.
const PARENT_SCRIPT = `
  window.closeCount = 0;
  (async () => {
    // One second of sound made beforehand: the take's media without recording it in real time.
    const blob = await (await fetch('/test/take.wav')).blob();
    window.VeskaOrvaneEmbeddedPlayback = {
      payload: { project: window.deck, recording: {
        mode: 'camera-overlay', camera: false, microphone: true, durationMs: 1000, size: blob.size,
        sourceUrl: URL.createObjectURL(blob), startAtMs: 0,
        timeline: [{ elapsedMs: 0, index: 0, slideId: 'one' }, { elapsedMs: 300, index: 1, slideId: 'two' }, { elapsedMs: 600, index: 2, slideId: 'three' }],
        events: [],
      } },
      close: () => { window.closeCount += 1; },
    };
    const frame = document.createElement('iframe');
    frame.style.cssText = 'width:1000px;height:600px;border:0';
    frame.src = '/viewer/index.html?playback=1&embedded=1';
    document.body.appendChild(frame);
  })();
`;

test('playback mode plays a take and the player follows its timeline', async () => {
  const url = '/test/recording-parent.html';
  const files = {
    [url]: '<!doctype html><html><body><script src="/test/deck.js"></script><script src="/test/parent.js"></script></body></html>',
    '/test/deck.js': `window.deck = ${JSON.stringify(deck())};`,
    '/test/parent.js': PARENT_SCRIPT,
    '/test/take.wav': Buffer.from(wavDataUrl(1).split(',')[1], 'base64'),
  };
  const local = await startServer({ files });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.goto(local.url(url));
    const frame = await (await page.waitForSelector('iframe', { timeout: 20000 })).contentFrame();
    const startButton = frame.locator('#recordedPlaybackStartButton');
    await startButton.waitFor({ state: 'visible', timeout: 20000 });
    assert.equal(await frame.locator('#recordedPlaybackStartMeta').textContent(), '00:01 · microphone');
    await startButton.click();
    await frame.waitForFunction(() => {
      const root = document.querySelector('#viewerHost .veska-runtime');
      return root && root.textContent.includes('Slide three');
    }, null, { timeout: 20000 });
    assert.ok(await frame.locator('#recordedCameraPlayback').evaluate((node) => node.classList.contains('hidden')));
    assert.ok(await frame.locator('#recordedPlaybackControls').isVisible());
    await pageShot(page, 'recording-playback');
    await frame.locator('#recordedPlaybackExitButton').click();
    await page.waitForFunction(() => window.closeCount === 1);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
    await local.close();
  }
});
