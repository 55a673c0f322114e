// Video and sound in the real program: a short H.264/AAC MP4 and an MP3, made with ffmpeg for the
// test, are put on a slide (as a user's inserted files are, inside the document); the web view can
// play both types, the video on the editor's canvas decodes its frames and plays, and in the preview
// window and in the viewer page (the recording window) the video and the sound both play. With VESKA_E2E_SHOTS naming a folder, the preview
// window is kept there as a picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { makeMedia } from './support/media-files.mjs';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';

const deckWith = ({ video, audio }) => ({
  projectType: 'presentation',
  metadata: { id: 'presentation-media', title: 'Media check' },
  settings: { width: 1280, height: 720 },
  slides: [{
    id: 'slide-media-1', name: 'Media', background: { color: '#ffffff' },
    objects: [
      { id: 'object-media-video', type: 'video', name: 'Clip', x: 100, y: 100, width: 640, height: 360,
        content: { src: video, fileName: 'clip.mp4' }, style: {} },
      { id: 'object-media-audio', type: 'audio', name: 'Tone', x: 100, y: 520, width: 400, height: 44,
        content: { src: audio, fileName: 'tone.mp3' }, style: {} },
    ],
  }],
});

// Plays the page's media element found by `selector` (muted, so that no sound device is needed) and
// answers what it reached: its error, its decoded size and whether its time moved on.
const PLAY = `
  const done = arguments[arguments.length - 1];
  const element = document.querySelector(arguments[0]);
  if (!element) return done({ missing: true });
  element.muted = true;
  const report = (played) => done({
    error: element.error ? element.error.code : null, played, ready: element.readyState,
    size: element.videoWidth !== undefined ? [element.videoWidth, element.videoHeight] : null,
    duration: Math.round(element.duration),
  });
  element.play().then(() => {
    const start = element.currentTime;
    element.addEventListener('timeupdate', function moved() {
      if (element.currentTime - start < 0.3) return;
      element.removeEventListener('timeupdate', moved);
      report(true);
    });
  }, (error) => done({ refused: String(error && error.message || error), error: element.error ? element.error.code : null }));`;

test('an MP4 and an MP3 play on the canvas, in the preview window and in the viewer page', { timeout: 240000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-media-'));
  const app = await startProgram();
  try {
    const deck = deckWith(await makeMedia(folder));
    await app.restoreDeck(deck);
    await app.setScriptTimeout(60000);

    const types = await app.execute(`const v = document.createElement('video'); const a = document.createElement('audio');
      return [v.canPlayType('video/mp4; codecs="avc1.42E01E, mp4a.40.2"'), a.canPlayType('audio/mpeg')];`);
    assert.equal(types[0], 'probably', 'an H.264/AAC MP4 can be played');
    assert.notEqual(types[1], '', 'an MP3 can be played');

    // The canvas shows the video's frames and plays them; the sound object is drawn as its player.
    const canvasVideo = '#canvas [data-object-id="object-media-video"] video';
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0]);', [canvasVideo]), { timeout: 20000, what: 'the video on the canvas' });
    const onCanvas = await app.executeAsync(PLAY, [canvasVideo]);
    assert.deepEqual(onCanvas, { error: null, played: true, ready: onCanvas.ready, size: [320, 180], duration: 3 });
    assert.ok(await app.execute('return !!document.querySelector(\'#canvas [data-object-id="object-media-audio"] .editor-audio-toggle\');'));

    // The preview window plays both.
    const editor = (await app.windowHandles())[0];
    assert.equal(await app.execute("return window.VeskaSlidesEditor.execute('preview', {}).then((v) => v === true);"), true);
    await app.switchToNewWindow([editor], 'the preview window');
    await app.setScriptTimeout(60000);
    const stage = '.veska-runtime-stage [data-object-id="object-media-';
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0]) && !!document.querySelector(arguments[1]);',
      [`${stage}video"] video`, `${stage}audio"] audio`]), { timeout: 20000, what: 'the media in the preview window' });
    const video = await app.executeAsync(PLAY, [`${stage}video"] video`]);
    assert.deepEqual(video, { error: null, played: true, ready: video.ready, size: [320, 180], duration: 3 });
    const audio = await app.executeAsync(PLAY, [`${stage}audio"] audio`]);
    assert.deepEqual(audio, { error: null, played: true, ready: audio.ready, size: null, duration: 3 });
    if (SHOTS) {
      await mkdir(SHOTS, { recursive: true });
      await writeFile(path.join(SHOTS, 'media-preview.png'), await app.screenshot());
    }

    // The viewer page (the recording window presents the deck in it) plays both as well.
    await app.closeWindow();
    await app.switchToWindow(editor);
    await app.waitFor(async () => (await app.windowHandles()).length === 1, { timeout: 30000, what: 'the preview window to close' });
    await app.execute("window.VeskaSlidesEditor.execute('record-presentation'); return true;");
    await app.waitFor(() => app.execute(`const b = document.getElementById('startRecordPresentationButton');
      const listed = (id) => [...(document.getElementById(id)?.options || [])].some((o) => o.value);
      return !!b && !b.disabled && listed('recordCameraSelect') && listed('recordMicrophoneSelect');`),
    { timeout: 30000, what: 'the recording dialog with its devices' });
    await app.execute("document.getElementById('startRecordPresentationButton').click(); return true;");
    await app.switchToNewWindow([editor], 'the recording window');
    await app.setScriptTimeout(60000);
    const viewerStage = '#viewerHost .veska-runtime-stage [data-object-id="object-media-';
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0]) && !!document.querySelector(arguments[1]);',
      [`${viewerStage}video"] video`, `${viewerStage}audio"] audio`]), { timeout: 20000, what: 'the media in the viewer page' });
    for (const [kind, size] of [['video', [320, 180]], ['audio', null]]) {
      const played = await app.executeAsync(PLAY, [`${viewerStage}${kind}"] ${kind}`]);
      assert.deepEqual(played, { error: null, played: true, ready: played.ready, size, duration: 3 }, `the ${kind} in the viewer page`);
    }
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    await app.stop();
    await rm(folder, { recursive: true, force: true });
  }
});
