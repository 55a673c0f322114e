// Pure pieces of presentation recording: size estimates, labels, recorded time, timeline entries,
// interaction events, TakeDetails and the playback sequence.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  elapsedMs, interactionDetails, megabytesLabel, playbackSequence, recordingTimeLabel, sizeEstimateText, slideEntry, slideTarget,
  takeDetails,
} from '../../lib/recording/model.js';
import { toolbarTimeLabel } from '../../lib/recording/desktop.js';

test('size estimate texts by device choice', () => {
  assert.equal(sizeEstimateText(false, false), 'Select a camera and/or microphone.');
  assert.equal(sizeEstimateText(true, true), 'Estimated recording size: about 2.4 MB/min with camera.');
  assert.equal(sizeEstimateText(true, false), 'Estimated recording size: about 1.9 MB/min with camera.');
  assert.equal(sizeEstimateText(false, true), 'Estimated recording size: about 0.5 MB/min for audio only.');
});

test('time and size labels', () => {
  for (const [ms, label] of [[0, '00:00'], [-5, '00:00'], [undefined, '00:00'], [125000, '02:05'], [7545999, '125:45']]) {
    assert.equal(recordingTimeLabel(ms), label);
  }
  for (const [ms, label] of [[0, '00:00:00'], [3723999, '01:02:03'], [86400000 + 5000, '00:00:05']]) {
    assert.equal(toolbarTimeLabel(ms), label);
  }
  assert.equal(megabytesLabel(10), '1 MB');
  assert.equal(megabytesLabel(3 * 1048576 + 10), '3 MB');
});

test('recorded time leaves out finished and running pauses', () => {
  const base = { state: 'recording', startedAt: 1000, stoppedAt: 0, pausedAt: 0, pausedMs: 0 };
  assert.equal(elapsedMs({ ...base, startedAt: 0 }, 5000), 0);
  assert.equal(elapsedMs(base, 5000), 4000);
  assert.equal(elapsedMs({ ...base, pausedMs: 1500 }, 5000), 2500);
  // Stopped while paused: the running pause ends at the stop.
  assert.equal(elapsedMs({ ...base, state: 'finalizing', pausedAt: 3000, stoppedAt: 6000, pausedMs: 500 }, 9000), 1500);
  assert.equal(elapsedMs({ ...base, state: 'complete', finalDurationMs: 777 }, 9000), 777);
});

test('timeline entries skip the repeated slide and name unnamed slides', () => {
  const name = (n) => `Slide ${n}`;
  const first = slideEntry([], 0, 0, { id: 'a', name: 'Intro' }, name);
  assert.deepEqual(first, { elapsedMs: 0, index: 0, slideId: 'a', slideName: 'Intro' });
  assert.equal(slideEntry([first], 900, 0, { id: 'a' }, name), null);
  assert.deepEqual(slideEntry([first], 1234.4, 2, { id: 'c' }, name), { elapsedMs: 1234, index: 2, slideId: 'c', slideName: 'Slide 3' });
  assert.deepEqual(slideEntry([first], 10, 'x', {}, name), { elapsedMs: 10, index: 0, slideId: '', slideName: 'Slide 1' });
});

test('interactions keep only object actions', () => {
  assert.equal(interactionDetails({ actions: [{ type: 'goToSlide' }] }), null);
  assert.equal(interactionDetails(null), null);
  assert.deepEqual(interactionDetails({
    objectId: 7, slideId: 's', index: -3, actions: [{ type: 'showObject', targetId: 'b', extra: 1 }, { type: 'nope' }],
  }), { objectId: '7', eventName: 'click', slideId: 's', index: 0, actions: [{ type: 'showObject', targetId: 'b' }] });
});

test('TakeDetails carry the summary with the pause count', () => {
  const timeline = [{ elapsedMs: 0, index: 0, slideId: 'a', slideName: 'A' }];
  const events = [
    { type: 'started', time: 't0', elapsedMs: 0, details: { camera: true, microphone: false } },
    { type: 'paused', time: 't1', elapsedMs: 500, details: {} },
    { type: 'stopped', time: 't2', elapsedMs: 500, details: {} },
    { type: 'completed', time: 't3', elapsedMs: 500, details: { durationMs: 500 } },
  ];
  const details = takeDetails({
    startedIso: '2026-01-01T00:00:00.000Z', completedIso: '2026-01-01T00:00:09.000Z', durationMs: 500.4, camera: 1, microphone: 0, timeline, events,
  });
  assert.deepEqual(Object.keys(details), ['mode', 'durationMs', 'createdAt', 'camera', 'microphone', 'timeline', 'events', 'summary']);
  assert.equal(details.mode, 'camera-overlay');
  assert.equal(details.durationMs, 500);
  assert.equal(details.camera, true);
  assert.equal(details.microphone, false);
  assert.deepEqual(details.summary, {
    startedAt: '2026-01-01T00:00:00.000Z', completedAt: '2026-01-01T00:00:09.000Z', durationMs: 500, timeline, events, pauseCount: 1,
  });
});

test('playback sequence: by time, slides before actions at equal times, each kind in order', () => {
  const timeline = [
    { elapsedMs: 2000, slideId: 'c' }, { slideId: 'a' }, { elapsedMs: 1000, slideId: 'b1' }, { elapsedMs: 1000, slideId: 'b2' },
  ];
  const events = [
    { type: 'object_action', elapsedMs: 1000, details: { n: 1 } }, { type: 'paused', elapsedMs: 10 }, { type: 'object_action', elapsedMs: 5 },
  ];
  const sequence = playbackSequence(timeline, events);
  assert.deepEqual(sequence.map((entry) => [entry.kind, entry.elapsedMs, entry.item.slideId ?? entry.item.details?.n ?? '-']),
    [['slide', 0, 'a'], ['action', 5, '-'], ['slide', 1000, 'b1'], ['slide', 1000, 'b2'], ['action', 1000, 1], ['slide', 2000, 'c']]);
  assert.deepEqual(playbackSequence(null, undefined), []);
  assert.equal(slideTarget({ slideId: 'x', index: 4 }), 'x');
  assert.equal(slideTarget({ index: 3 }), 4);
});
