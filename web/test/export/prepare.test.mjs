// The copy that every export renders: still, silent and without navigation; the caller's
// document untouched.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { prepare } from '../../lib/export/prepare.js';

const animated = (id, type = 'text') => ({
  id,
  type,
  content: type === 'video' || type === 'audio' ? { src: 'data:video/mp4;base64,AA', autoplay: true } : { text: id },
  animation: { enter: { type: 'fade', duration: 1 }, exit: { type: 'zoom' }, motionPath: { points: [[0, 0], [1, 1]] } },
});

const page = (id, objects) => ({
  id,
  objects,
  topObjects: [animated(`${id}-top`)],
  transition: { type: 'fade', duration: 0.6 },
  animationSequence: [{ objectId: objects[0]?.id }],
  autoAdvance: 5,
  timers: [{ seconds: 2 }],
  events: { enter: [{ action: 'goto' }], leave: [{ action: 'sound' }] },
});

function sample() {
  return {
    settings: {
      width: 1280,
      loop: true,
      navigation: { show: true, showCounter: true, keyboard: true, clickAdvance: true, hideCursor: true },
      startup: { showLoading: true, showStartScreen: true, startButtonText: 'Go', autoFullscreen: true, endBehavior: 'restart' },
    },
    master: page('master', [animated('m1')]),
    masterPages: [page('mp', [animated('mp1', 'audio')]), null],
    slides: [page('s1', [animated('a'), animated('v', 'video')]), page('s2', [])],
  };
}

test('prepare: settings without navigation, start screen or looping; other keys kept', () => {
  const copy = prepare(sample());
  assert.equal(copy.settings.loop, false);
  assert.deepEqual(copy.settings.navigation, { show: false, showCounter: true, keyboard: false, clickAdvance: true, hideCursor: false });
  assert.deepEqual(copy.settings.startup, {
    showLoading: false, showStartScreen: false, startButtonText: 'Go', autoFullscreen: false, endBehavior: 'stay',
  });
  assert.equal(copy.settings.width, 1280);
  assert.deepEqual(prepare({}).settings, {
    loop: false,
    navigation: { show: false, keyboard: false, hideCursor: false },
    startup: { showLoading: false, showStartScreen: false, autoFullscreen: false, endBehavior: 'stay' },
  });
});

test('prepare: every page and object of master, master pages and slides is still; the original is untouched', () => {
  const original = sample();
  const before = JSON.stringify(original);
  const copy = prepare(original);
  assert.equal(JSON.stringify(original), before);
  const pages = [copy.master, copy.masterPages[0], ...copy.slides];
  for (const item of pages) {
    assert.deepEqual(item.transition, { type: 'none' });
    assert.deepEqual(item.animationSequence, []);
    assert.equal(item.autoAdvance, 0);
    assert.deepEqual(item.timers, []);
    assert.deepEqual(item.events, { enter: [], leave: [] });
    for (const object of [...item.objects, ...item.topObjects]) {
      assert.deepEqual(object.animation, { enter: { type: 'none' }, exit: { type: 'none' } }, object.id);
      if (object.type === 'video' || object.type === 'audio') {
        assert.equal(object.content.autoplay, false);
        assert.equal(object.content.src, 'data:video/mp4;base64,AA');
      }
    }
  }
  assert.equal(copy.masterPages[1], null);
});
