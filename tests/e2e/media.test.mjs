// Video and sound in the real program: a short H.264/AAC MP4 and an MP3, made with ffmpeg for the
// test, are put on a slide (as a user's inserted files are, inside the document); the web view can
// play both types. On the editor's canvas the video decodes its frames and plays, and the sound
// object's drawn player plays and pauses its sound with its play button, pressed as a user does,
// and from the keyboard (Tab to it, Enter and Space), while a press that drags from that button still
// moves the object and its handles still resize it;
// a sound deleted while it plays stops. In the preview window (the slide show) and in the viewer page
// (the recording window) the video and the sound play, the sound with the player's own play button.
// "Plays" means that the media's time moves on: every media element is muted as it starts, since
// the machines these tests run on have no sound device. With VESKA_E2E_SHOTS naming a folder, the
// canvas and the preview window are kept there as pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { makeMedia } from './support/media-files.mjs';
import { TIME_SCALE, startProgram } from './support/webdriver.mjs';

const SHOTS = process.env.VESKA_E2E_SHOTS || '';
const DELETE = '\uE017';
const TAB = '\uE004';
const ENTER = '\uE007';
const key = (value) => ({ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] });

// The sound loops, so that it is still playing whenever the test presses its button again.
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
        content: { src: audio, fileName: 'tone.mp3', loop: true }, style: {} },
    ],
  }],
});

const move = (x, y) => ({ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 });
const mouse = (actions) => ({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions });
const press = (p) => mouse([move(p.x, p.y), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 40 }, { type: 'pointerUp', button: 0 }]);
const drag = (from, dx, dy) => mouse([move(from.x, from.y), { type: 'pointerDown', button: 0 },
  ...[1, 2, 3, 4, 5, 6].map((i) => move(from.x + (dx * i) / 6, from.y + (dy * i) / 6)), { type: 'pointerUp', button: 0 }]);
const centreOf = (app, selector) => app.execute(`const r = document.querySelector(arguments[0]).getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`, [selector]);
// Every media element of the current page is muted as it starts playing (no sound device here).
const muteOnPlay = (app) => app.execute(`if (!window.__mediaMuted) {
  window.__mediaMuted = true;
  document.addEventListener('play', (event) => { event.target.muted = true; }, true);
} return true;`);

// The media element found by `selector`: whether it plays and its time.
const MEDIA = `const element = document.querySelector(arguments[0]);
  return element ? { paused: element.paused, time: element.currentTime, error: element.error ? element.error.code : null } : null;`;
// Waits until the media element found by `selector` plays and its time has moved on by 0.3 s.
const playing = async (app, selector, what) => {
  let first = null;
  return app.waitFor(async () => {
    const media = await app.execute(MEDIA, [selector]);
    assert.equal(media?.error ?? null, null, `${what}: no media error`);
    if (!media || media.paused) return false;
    first ??= media.time;
    return media.time - first >= 0.3 ? media : false;
  }, { timeout: 30000, what });
};

// Plays the page's media element found by `selector` from script and answers what it reached: its
// error, its decoded size and whether its time moved on.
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


const CANVAS_SOUND = '#canvas .canvas-object[data-object-id="object-media-audio"]';
const SOUND_ELEMENT = '.canvas-audio-holder audio[data-object-id="object-media-audio"]';
// The sound object as the canvas draws it and as the document holds it.
const drawnSound = (app) => app.execute(`const node = document.querySelector(arguments[0]);
  const object = window.VeskaSlidesEditor.getProjectSnapshot().slides[0].objects.find((o) => o.id === 'object-media-audio');
  if (!node || !object) return null;
  return { button: node.querySelector('.editor-audio-toggle').dataset.state, time: node.querySelector('.editor-audio-time').textContent,
    selected: node.classList.contains('selected'), x: object.x, y: object.y, width: object.width };`, [CANVAS_SOUND]);

test('an MP4 and an MP3 play on the canvas, in the preview window and in the viewer page', { timeout: 300000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-media-'));
  const app = await startProgram();
  try {
    const deck = deckWith(await makeMedia(folder));
    await app.restoreDeck(deck);
    await app.setScriptTimeout(60000);
    await muteOnPlay(app);

    const types = await app.execute(`const v = document.createElement('video'); const a = document.createElement('audio');
      return [v.canPlayType('video/mp4; codecs="avc1.42E01E, mp4a.40.2"'), a.canPlayType('audio/mpeg')];`);
    assert.equal(types[0], 'probably', 'an H.264/AAC MP4 can be played');
    assert.notEqual(types[1], '', 'an MP3 can be played');

    // The canvas shows the video's frames and plays them.
    const canvasVideo = '#canvas [data-object-id="object-media-video"] video';
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0]);', [canvasVideo]), { timeout: 20000, what: 'the video on the canvas' });
    const onCanvas = await app.executeAsync(PLAY, [canvasVideo]);
    assert.deepEqual(onCanvas, { error: null, played: true, ready: onCanvas.ready, size: [320, 180], duration: 3 });

    // The sound's play button plays it (the press also selects the object) and shows that it plays.
    const button = `${CANVAS_SOUND} .editor-audio-toggle`;
    await app.actions([press(await centreOf(app, button))]);
    await playing(app, SOUND_ELEMENT, 'the sound playing on the canvas');
    const started = await app.waitFor(async () => {
      const sound = await drawnSound(app);
      return sound.button === 'pause' && sound.time !== '0:00 / 0:00' ? sound : false;
    }, { timeout: 30000, what: 'the drawn player showing the sound playing' });
    assert.equal(started.selected, true, 'the press on the play button selects the sound');
    assert.match(started.time, /^0:0[0-3] \/ 0:03$/);
    if (SHOTS) {
      await mkdir(SHOTS, { recursive: true });
      await writeFile(path.join(SHOTS, 'media-canvas.png'), await app.screenshot());
    }
    // Pressed again, it pauses.
    await app.actions([press(await centreOf(app, button))]);
    await app.waitFor(async () => (await app.execute(MEDIA, [SOUND_ELEMENT]))?.paused === true
      && (await drawnSound(app)).button === 'play', { timeout: 30000, what: 'the sound paused on the canvas' });
    let paused = (await app.execute(MEDIA, [SOUND_ELEMENT])).time;

    // From the keyboard: Tab from the canvas reaches the play button; Enter plays, Space pauses.
    await app.execute('document.getElementById("canvas").focus(); return true;');
    await app.actions([key(TAB)]);
    assert.equal(await app.execute('return document.activeElement === document.querySelector(arguments[0]);', [button]), true,
      'Tab from the canvas reaches the play button');
    await app.actions([key(ENTER)]);
    await playing(app, SOUND_ELEMENT, 'the sound played with Enter');
    await app.waitFor(async () => (await drawnSound(app)).button === 'pause', { timeout: 30000, what: 'the pause icon after Enter' });
    await app.actions([key(' ')]);
    await app.waitFor(async () => (await app.execute(MEDIA, [SOUND_ELEMENT]))?.paused === true
      && (await drawnSound(app)).button === 'play', { timeout: 30000, what: 'the sound paused with Space' });
    paused = (await app.execute(MEDIA, [SOUND_ELEMENT])).time;

    // A drag that starts on the play button moves the object and plays nothing; its handle resizes it.
    const zoom = await app.execute('const r = document.getElementById("canvas").getBoundingClientRect(); return r.width / 1280;');
    await app.actions([drag(await centreOf(app, button), 90, 60)]);
    const moved = await app.waitFor(async () => {
      const sound = await drawnSound(app);
      return sound.x !== 100 ? sound : false;
    }, { timeout: 30000, what: 'the sound moved' });
    assert.ok(Math.abs(moved.x - (100 + 90 / zoom)) < 3 && Math.abs(moved.y - (520 + 60 / zoom)) < 3, `moved by the drag: ${JSON.stringify(moved)}`);
    await app.actions([drag(await centreOf(app, '#canvas .blend-selection-box .resize-handle.e'), 80, 0)]);
    const resized = await app.waitFor(async () => {
      const sound = await drawnSound(app);
      return sound.width !== 400 ? sound : false;
    }, { timeout: 30000, what: 'the sound resized' });
    assert.ok(Math.abs(resized.width - (400 + 80 / zoom)) < 3, `resized by the handle: ${JSON.stringify(resized)}`);
    const after = await app.execute(MEDIA, [SOUND_ELEMENT]);
    assert.deepEqual([after.paused, after.time], [true, paused], 'moving and resizing played nothing');
    assert.deepEqual([resized.selected, resized.button], [true, 'play']);

    // A sound deleted while it plays stops.
    await app.actions([press(await centreOf(app, button))]);
    await playing(app, SOUND_ELEMENT, 'the moved sound playing again');
    await app.actions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: DELETE }, { type: 'keyUp', value: DELETE }] }]);
    await app.waitFor(() => app.execute('return !document.querySelector(arguments[0]) && !document.querySelector(arguments[1]);', [CANVAS_SOUND, SOUND_ELEMENT]),
      { timeout: 30000, what: 'the deleted sound gone and silent' });
    await app.execute("window.VeskaSlidesEditor.execute('undo'); return true;");
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0]);', [CANVAS_SOUND]), { timeout: 30000, what: 'the sound back' });

    // The preview window plays both, the sound with its player's play button.
    const editor = (await app.windowHandles())[0];
    assert.equal(await app.execute("return window.VeskaSlidesEditor.execute('preview', {}).then((v) => v === true);"), true);
    await app.switchToNewWindow([editor], 'the preview window');
    await app.setScriptTimeout(60000);
    await muteOnPlay(app);
    const stage = '.veska-runtime-stage [data-object-id="object-media-';
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0]) && !!document.querySelector(arguments[1]);',
      [`${stage}video"] video`, `${stage}audio"] audio`]), { timeout: 20000, what: 'the media in the preview window' });
    const video = await app.executeAsync(PLAY, [`${stage}video"] video`]);
    assert.deepEqual(video, { error: null, played: true, ready: video.ready, size: [320, 180], duration: 3 });
    await app.actions([press(await centreOf(app, `${stage}audio"] .runtime-audio-toggle`))]);
    await playing(app, `${stage}audio"] audio`, 'the sound playing in the preview window');
    if (SHOTS) await writeFile(path.join(SHOTS, 'media-preview.png'), await app.screenshot());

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
    await muteOnPlay(app);
    const viewerStage = '#viewerHost .veska-runtime-stage [data-object-id="object-media-';
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0]) && !!document.querySelector(arguments[1]);',
      [`${viewerStage}video"] video`, `${viewerStage}audio"] audio`]), { timeout: 20000, what: 'the media in the viewer page' });
    const played = await app.executeAsync(PLAY, [`${viewerStage}video"] video`]);
    assert.deepEqual(played, { error: null, played: true, ready: played.ready, size: [320, 180], duration: 3 }, 'the video in the viewer page');
    await app.actions([press(await centreOf(app, `${viewerStage}audio"] .runtime-audio-toggle`))]);
    await playing(app, `${viewerStage}audio"] audio`, 'the sound playing in the viewer page');
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    await app.stop();
    await rm(folder, { recursive: true, force: true });
  }
});
