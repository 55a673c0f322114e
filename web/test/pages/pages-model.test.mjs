// The player pages' rules without a browser: viewer modes and forced settings, resume progress in a
// storage stand-in, preloaded images, the start button's look, the presenter's one-slide copies,
// keys and timer, and the preview page's titles, failure texts and desktop object.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { oneSlideProject, presenterKeyAction, timerElapsed, timerText } from '../../lib/pages/presenter-model.js';
import { createPreviewDesktop, previewFailureText, previewTitle } from '../../lib/pages/preview.js';
import {
  clearProgress, durationLabel, forcedPresentation, loadProgress, modeClasses, payloadMode, preloadImageSources, saveProgress,
  startButtonStyle, viewerModes,
} from '../../lib/pages/viewer-model.js';
import { shellApi } from '../../lib/platform/shell.js';
import { fakeShell } from '../support/fake-shell.mjs';

test('viewer modes: exact "1" flags, payload order, classes and the forced settings in their order', () => {
  assert.deepEqual(viewerModes('?record=1&playback=true&preview=01'), {
    playback: false, record: true, export: false, evidence: false, preview: false, embedded: false, transient: true,
  });
  const both = viewerModes('?record=1&playback=1&embedded=1');
  assert.equal(payloadMode(both).flag, 'playback');
  assert.deepEqual(modeClasses(both), ['viewer-playback-mode', 'viewer-recording-mode']);
  assert.equal(payloadMode(viewerModes('')), null);
  assert.equal(viewerModes('').transient, false);

  const doc = { settings: { startup: { startButtonText: 'Go', autoFullscreen: false }, navigation: { hideCursor: true } }, slides: [] };
  const copy = forcedPresentation(doc, both);
  assert.deepEqual(copy.settings.startup, { startButtonText: 'Go', autoFullscreen: false, showLoading: false, showStartScreen: false });
  assert.deepEqual(copy.settings.navigation, { hideCursor: true, show: false, showCounter: false, keyboard: false, clickAdvance: false });
  assert.deepEqual(doc.settings.startup, { startButtonText: 'Go', autoFullscreen: false }, 'the caller\'s document is not changed');
  const record = forcedPresentation({}, viewerModes('?record=1'));
  assert.deepEqual(record.settings, {
    startup: { autoFullscreen: true, showLoading: false, showStartScreen: false },
    navigation: { show: false, showCounter: false, keyboard: true },
  });
  assert.deepEqual(forcedPresentation({ settings: [] }, viewerModes('?preview=1')).settings, {
    startup: { autoFullscreen: true, showLoading: false, showStartScreen: false },
  });
});

function memoryStorage(entries = {}, { failWrites = false, failReads = false } = {}) {
  const map = new Map(Object.entries(entries));
  return {
    map,
    getItem: (k) => { if (failReads) throw new Error('denied'); return map.has(k) ? map.get(k) : null; },
    setItem: (k, v) => { if (failWrites) throw new Error('quota'); map.set(k, String(v)); },
    removeItem: (k) => { map.delete(k); },
  };
}

test('resume progress: load rules, save with the document date, clear, and failures', () => {
  const doc = (updatedAt) => ({ metadata: { id: ' p1 ', updatedAt }, slides: [{ id: 'a' }, { id: 'b' }, { id: 'c' }] });
  const K = 'veskaOrvaneProgress:p1';
  const R = 'veskaOrvaneResume:p1';
  const state = (extra) => JSON.stringify({ version: 1, currentSlideId: 'c', visitedSlides: ['a', 'c'], ...extra });
  const cases = [
    // [entries, updatedAt, expected state or null, keys left]
    [{ [K]: state({ projectUpdatedAt: 'u1' }) }, 'u1', { version: 1, currentSlideId: 'c', visitedSlides: ['a', 'c'], projectUpdatedAt: 'u1' }, [K]],
    [{ [K]: state({ projectUpdatedAt: '' }) }, 'u2', { version: 1, currentSlideId: 'c', visitedSlides: ['a', 'c'], projectUpdatedAt: '' }, [K]],
    [{ [K]: state({ projectUpdatedAt: 'u1' }), [R]: 'b' }, 'u2', { version: 1, currentSlideId: 'b' }, [R]],
    [{ [K]: state({ projectUpdatedAt: 'u1' }) }, 'u2', null, []],
    [{ [K]: state({ currentSlideId: 'gone' }), [R]: 'a' }, undefined, { version: 1, currentSlideId: 'a' }, [K, R]],
    [{ [K]: state({ currentSlideId: '' }) }, undefined, { version: 1, currentSlideId: '', visitedSlides: ['a', 'c'] }, [K]],
    [{ [K]: '[1,2]', [R]: 'nope' }, undefined, null, [K, R]],
    [{ [K]: '{broken' }, undefined, null, [K]],
  ];
  for (const [entries, updatedAt, expected, left] of cases) {
    const storage = memoryStorage(entries);
    assert.deepEqual(loadProgress(storage, doc(updatedAt)), expected, JSON.stringify(entries));
    assert.deepEqual([...storage.map.keys()].sort(), left.sort());
  }
  assert.equal(loadProgress(memoryStorage({ [K]: state() }, { failReads: true }), doc()), null);
  assert.equal(loadProgress(memoryStorage({ 'veskaOrvaneProgress:': state() }), { metadata: { id: '  ' }, slides: [{ id: 'c' }] }), null);

  const storage = memoryStorage({ [R]: 'a' });
  saveProgress(storage, doc(20250101), { version: 1, currentSlideId: 'b', visitedSlides: ['b'] });
  assert.deepEqual(JSON.parse(storage.map.get(K)), { version: 1, currentSlideId: 'b', visitedSlides: ['b'], projectUpdatedAt: '20250101' });
  assert.equal(storage.map.has(R), false);
  saveProgress(storage, doc(), { version: 1, currentSlideId: 'a', visitedSlides: [] });
  assert.equal(JSON.parse(storage.map.get(K)).projectUpdatedAt, '');
  const logged = [];
  saveProgress(memoryStorage({}, { failWrites: true }), doc(), { version: 1 }, (...args) => logged.push(args[0]));
  assert.deepEqual(logged, ['Viewer progress could not be saved:']);
  clearProgress(storage, doc());
  assert.equal(storage.map.size, 0);
});

test('preloaded images, the start button look and the duration label', () => {
  const img = (src) => ({ type: 'image', content: { src } });
  const project = {
    metadata: { coverSrc: 'data:image/png;base64,AA' },
    slides: [
      { background: { image: 'HTTPS://x.org/bg.jpg' }, objects: [img('data:image/png;base64,AA'), img('blob:x'), { type: 'video', content: { posterSrc: 'http://x/p.png', src: 'http://x/v.mp4' } }] },
      { background: { image: 'data:image/gif;base64,R0' }, objects: [img('/local.png'), { type: 'shape', content: { src: 'https://x/s.png' } }] },
    ],
    master: { objects: [img('https://x/m.png')], topObjects: [img('https://x/t.png')] },
    masterPages: [{ objects: [img('https://x/other-master.png')] }],
  };
  assert.deepEqual(preloadImageSources(project), [
    'data:image/png;base64,AA', 'HTTPS://x.org/bg.jpg', 'data:image/gif;base64,R0', 'http://x/p.png', 'https://x/m.png', 'https://x/t.png',
  ]);
  assert.deepEqual(preloadImageSources({}), []);

  assert.deepEqual(startButtonStyle({}), {
    background: '#13875a', color: '#ffffff', border: 'none', borderRadius: '0px', boxShadow: 'none', fontFamily: 'Inter', fontSize: '22px',
    fontWeight: '700', lineHeight: '1',
  });
  const sizes = [[undefined, '22px'], [0, '22px'], ['abc', '22px'], [4, '8px'], ['30', '30px']];
  for (const [fontSize, css] of sizes) assert.equal(startButtonStyle({ buttonDefaults: { fontSize } }).fontSize, css, String(fontSize));
  const radii = [['x', '0px'], [-5, '0px'], [14, '14px']];
  for (const [radius, css] of radii) assert.equal(startButtonStyle({ buttonDefaults: { radius } }).borderRadius, css, String(radius));
  assert.equal(startButtonStyle({ buttonDefaults: { shadow: 'floating' } }).boxShadow, '0 12px 28px rgba(16,24,40,.26)');
  assert.equal(startButtonStyle({ buttonDefaults: { shadow: 'toString' } }).boxShadow, 'none');

  const labels = [[0, '00:00'], [425_900, '07:05'], [7_540_000, '125:40'], [-1, '00:00'], [undefined, '00:00']];
  for (const [ms, text] of labels) assert.equal(durationLabel(ms), text, String(ms));
});

test('presenter: one-slide copies in their final state, key actions and the timer', () => {
  const animated = { id: 'o', type: 'text', animation: { enter: { type: 'fade', duration: 2, delay: 1 } } };
  const project = {
    settings: { startSlideId: 'a', loop: true, navigation: { show: true, cursorIdleSeconds: 9 }, startup: { restartBehavior: 'resume', showLoading: true } },
    master: { objects: [animated], topObjects: [animated] },
    masterPages: [{ id: 'm2', objects: [animated] }],
    slides: [
      { id: 'a', objects: [] },
      { id: 'b', transition: { type: 'zoom', duration: 2 }, autoAdvance: 5, objects: [animated], animationSequence: [{ objectId: 'o' }] },
    ],
  };
  const copy = oneSlideProject(project, 1);
  const still = { enter: { type: 'none', duration: 0, delay: 0 }, exit: { type: 'none', duration: 0, delay: 0 }, motionPath: { points: '', curve: 'linear', duration: 0, delay: 0 } };
  assert.deepEqual(copy.slides.map((s) => s.id), ['b']);
  assert.deepEqual(copy.slides[0].transition, { type: 'none', duration: 0 });
  assert.deepEqual([copy.slides[0].autoAdvance, copy.slides[0].animationSequence], [0, []]);
  for (const object of [copy.slides[0].objects[0], copy.master.objects[0], copy.master.topObjects[0], copy.masterPages[0].objects[0]]) {
    assert.deepEqual(object.animation, still);
  }
  assert.deepEqual(copy.settings, {
    startSlideId: 'b', pageNumberOffset: 1, loop: false,
    navigation: { show: false, cursorIdleSeconds: 9, showCounter: false, keyboard: false, clickAdvance: false, hideCursor: false },
    startup: { restartBehavior: 'resume', showLoading: false, showStartScreen: false, autoFullscreen: false },
  });
  assert.deepEqual(project.slides[1].objects[0].animation.enter.type, 'fade', 'the caller\'s document is not changed');
  assert.equal(oneSlideProject(project, 2), null);
  assert.equal(oneSlideProject(project, -1), null);
  // Page-number fields count from the slide's real place, after the presentation's own offset.
  for (const [offset, index, want] of [[undefined, 0, 0], [4, 1, 5], [-3, 1, 1], ['x', 1, 1]]) {
    assert.equal(oneSlideProject({ ...project, settings: { pageNumberOffset: offset } }, index).settings.pageNumberOffset, want, String(offset));
  }

  const field = { closest: (selector) => (selector.includes('select') ? {} : null) };
  const page = { closest: () => null };
  const keys = [
    [{ key: 'ArrowRight', target: page }, 'next'], [{ key: 'PageDown', target: page }, 'next'], [{ key: ' ', target: page }, 'next'],
    [{ key: 'ArrowLeft', target: page }, 'previous'], [{ key: 'PageUp', target: page }, 'previous'], [{ key: 'Home', target: page }, 'restart'],
    [{ key: 'End', target: page }, null], [{ key: ' ', target: field }, null], [{ key: 'ArrowRight', target: page, altKey: true }, null],
    [{ key: 'ArrowRight', target: page, metaKey: true }, null], [{ key: 'ArrowRight', target: page, defaultPrevented: true }, null],
    [{ key: 'ArrowRight', target: page, isComposing: true }, null],
  ];
  for (const [event, action] of keys) assert.equal(presenterKeyAction(event), action, JSON.stringify(event));

  assert.deepEqual([timerText(0), timerText(65_999), timerText(6_000_000), timerText(-5)], ['00:00', '01:05', '100:00', '00:00']);
  assert.equal(timerElapsed({ start: 1000, pausedTotal: 10_000, paused: false, pausedAt: 0 }, 71_000), 60_000);
  assert.equal(timerElapsed({ start: 1000, pausedTotal: 0, paused: true, pausedAt: 31_000 }, 99_000), 30_000);
});

test('preview page: title, failure text and the desktop object over the preview commands', async () => {
  assert.equal(previewTitle({ title: 'Plan — 3', project: { metadata: { title: 'X' } } }), 'Plan — 3 — Veska Orvane');
  assert.equal(previewTitle({ title: '', project: { metadata: { title: 'Deck' } } }), 'Deck — Veska Orvane');
  assert.equal(previewTitle({ project: {} }), 'Preview — Veska Orvane');
  assert.equal(previewFailureText(new Error('Preview data is unavailable.')), 'Preview data is unavailable.');
  assert.equal(previewFailureText('The preview is unavailable.'), 'The preview is unavailable.');
  assert.equal(previewFailureText(undefined), 'Unable to open preview.');
  assert.equal(previewFailureText({}), 'Unable to open preview.');

  const { shell, control } = fakeShell({
    install: false,
    label: 'orvane-preview',
    table: { preview_payload: { result: { project: { slides: [] } } }, control_preview: [{ result: true }, { error: 'Unknown preview action.' }] },
  });
  const desktop = createPreviewDesktop(shellApi({ __SHELL__: shell }));
  assert.ok(Object.isFrozen(desktop));
  assert.deepEqual(await desktop.getPreviewData(), { project: { slides: [] } });
  assert.equal(await desktop.closeWindow(), true);
  await assert.rejects(desktop.isFullscreen(), (error) => error === 'Unknown preview action.');
  assert.deepEqual(control.calls.map((c) => [c.name, c.args]), [
    ['preview_payload', {}], ['control_preview', { action: 'close' }], ['control_preview', { action: 'fullscreen' }],
  ]);
});
