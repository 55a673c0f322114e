// A presenter's keys in the real program's preview window, typed with X input: the show starts at the
// current slide, and after a clip's own play button was pressed with the mouse (a video's control bar,
// a sound's player) the arrow keys, Page Down, Home and End still move through the slides, as a
// presenter's remote does. The show's own focus is not drawn as a frame around the slides.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { makeMedia } from './support/media-files.mjs';
import { TIME_SCALE, clickWithX, newWindow, startProgram, visibleWindows } from './support/webdriver.mjs';

const title = (id, text) => ({ id, type: 'text', name: 'Title', x: 80, y: 40, width: 800, height: 90,
  content: { html: text, text }, style: { fontSize: 48 } });

const deckWith = ({ video, audio }) => ({
  projectType: 'presentation',
  metadata: { id: 'presentation-keys', title: 'Keys' },
  settings: { width: 1280, height: 720 },
  slides: [
    { id: 'slide-keys-1', name: 'Start', background: { color: '#ffffff' }, objects: [title('t1', 'Start')] },
    { id: 'slide-keys-2', name: 'Clips', background: { color: '#ffffff' }, transition: { type: 'fade', duration: 0.3 },
      objects: [
        title('t2', 'Clips'),
        { id: 'clip-video', type: 'video', name: 'Clip', x: 80, y: 160, width: 640, height: 360,
          content: { src: video, fileName: 'clip.mp4' }, style: {} },
        { id: 'clip-audio', type: 'audio', name: 'Tone', x: 780, y: 160, width: 400, height: 44,
          content: { src: audio, fileName: 'tone.mp3' }, style: {} },
      ] },
    { id: 'slide-keys-3', name: 'End', background: { color: '#ffffff' }, transition: { type: 'push', duration: 0.3 },
      objects: [title('t3', 'End')] },
  ],
});

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

test('after a clip is started with the mouse, the presenter keys still move through the slides', { timeout: 240000 * TIME_SCALE }, async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'veska-keys-'));
  const app = await startProgram();
  try {
    await app.restoreDeck(deckWith(await makeMedia(folder)));
    const editor = (await app.windowHandles())[0];
    // The second slide is the current one: the show starts there.
    await app.execute("document.querySelectorAll('#slidesList .slide-card')[1].click(); return true;");
    await app.waitFor(() => app.execute("return document.querySelector('#slidesList .slide-card.active')?.dataset.slideId === 'slide-keys-2';"),
      { what: 'the second slide current' });
    const windowsBefore = visibleWindows(app);
    assert.equal(await app.execute("return window.VeskaSlidesEditor.execute('preview', { fromCurrent: true }).then((v) => v === true);"), true);
    await app.switchToNewWindow([editor], 'the preview window');
    const preview = await newWindow(app, windowsBefore, 'the preview window on screen');
    const counter = () => app.execute("return document.querySelector('.veska-runtime .runtime-counter')?.textContent || '';");
    const showFocused = () => app.execute("return document.activeElement?.classList.contains('veska-runtime') === true;");
    await app.waitFor(async () => (await counter()) === '2 / 3' && await showFocused(), { timeout: 30000, what: 'the show at the second slide, focused' });

    // The show holds the keyboard without a frame drawn around the slides.
    assert.equal(await app.execute("return getComputedStyle(document.querySelector('.veska-runtime')).boxShadow;"), 'none');

    const key = (name) => {
      xdotool('windowfocus', '--sync', preview);
      xdotool('key', name);
    };
    const reach = (expected, what) => app.waitFor(async () => (await counter()) === expected, { timeout: 20000, what });
    const pressPlay = async (kind) => {
      const media = `.veska-runtime-stage [data-object-id="clip-${kind}"] ${kind}`;
      await app.waitFor(() => app.execute('const m = document.querySelector(arguments[0]); if (m) m.muted = true; return !!m;', [media]),
        { timeout: 20000, what: `the ${kind} on the slide` });
      await app.waitFor(() => app.execute('return document.querySelector(arguments[0]).readyState >= 1;', [media]),
        { timeout: 20000, what: `the ${kind}'s metadata` });
      const toggle = `.veska-runtime-stage [data-object-id="clip-${kind}"] .runtime-${kind}-toggle`;
      // While the slide comes in, the slide going out lies over it: the button is clicked once it is the
      // one under its own middle.
      await app.waitFor(() => app.execute(`const t = document.querySelector(arguments[0]); if (!t) return false;
        const r = t.getBoundingClientRect();
        return t.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));`, [toggle]),
      { timeout: 20000, what: `the ${kind}'s play button uncovered` });
      await clickWithX(app, preview, toggle);
      try {
        await app.waitFor(() => app.execute('return document.querySelector(arguments[0]).played.length > 0;', [media]),
          { timeout: 20000, what: `the ${kind} playing after its play button` });
      } catch (error) {
        const state = await app.execute(`const m = document.querySelector(arguments[0]);
          const t = document.querySelector(arguments[1]);
          return JSON.stringify({ paused: m.paused, readyState: m.readyState, networkState: m.networkState,
            error: m.error && m.error.code, currentTime: m.currentTime, duration: m.duration, src: m.src.slice(0, 40),
            button: t && t.getAttribute('aria-label'), counter: document.querySelector('.veska-runtime .runtime-counter')?.textContent });`,
        [media, toggle]).catch((failure) => String(failure));
        error.message += `\n${kind} state: ${state}`;
        throw error;
      }
    };

    for (const [kind, forward] of [['video', 'Right'], ['audio', 'Next']]) {
      await pressPlay(kind);
      key(forward);
      await reach('3 / 3', `${forward} after the ${kind}'s play button`);
      key('Left');
      await reach('2 / 3', 'Left back to the clips');
    }
    await pressPlay('video');
    for (const [name, expected] of [['Home', '1 / 3'], ['End', '3 / 3'], ['Prior', '2 / 3'], ['space', '3 / 3']]) {
      key(name);
      await reach(expected, `${name} after the video's play button`);
    }

    // Escape ends the show.
    key('Escape');
    await app.waitFor(async () => (await app.windowHandles()).length === 1, { timeout: 30000, what: 'the preview window closed' });
    await app.switchToWindow(editor);
  } catch (error) {
    error.message += `\n--- driver and program output ---\n${app.log.join('').slice(-4000)}`;
    throw error;
  } finally {
    await app.stop();
    await rm(folder, { recursive: true, force: true });
  }
});
