// The asset recorder's arithmetic: recording types, clocks, names, the recorded duration, the
// encoded-size test, trim handles and bounds, the stored trim end, the timeline layout and the
// waveform bins.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  encodedSizeAcceptable, readyStatus, recordedSeconds, recordingClock, recordingDefaultName, recordingNeeds,
  recordingTrimClock, storedTrimEnd, thumbnailLayout, timelineCanvasSize, timelinePercents, trimBounds, trimHandles,
  waveformBins,
} from '../../lib/editor/media/recorder-logic.js';

describe('recording types', () => {
  test('what each type needs', () => {
    const pick = ({ screen, webcamOverlay, camera, video, mic }) => ({ screen, webcamOverlay, camera, video, mic });
    const table = [
      ['', '', { screen: false, webcamOverlay: false, camera: true, video: true, mic: true }],
      ['camera', 'cam1', { screen: false, webcamOverlay: false, camera: true, video: true, mic: false }],
      ['screen-mic', '__none__', { screen: true, webcamOverlay: false, camera: false, video: true, mic: true }],
      ['screen', 'cam1', { screen: true, webcamOverlay: true, camera: true, video: true, mic: false }],
      ['audio', 'cam1', { screen: false, webcamOverlay: false, camera: false, video: false, mic: true }],
    ];
    for (const [mode, cameraId, want] of table) assert.deepEqual(pick(recordingNeeds(mode, cameraId)), want, mode || 'empty');
  });
});

describe('clocks, names and sizes', () => {
  test('clocks', () => {
    assert.equal(recordingClock(65000), '01:05');
    assert.equal(recordingClock(-5), '00:00');
    assert.equal(recordingClock(6000 * 1000 + 999), '100:00');
    assert.equal(recordingTrimClock(5.25), '00:05.3');
    assert.equal(recordingTrimClock(65), '01:05.0');
    assert.equal(recordingTrimClock(NaN), '00:00.0');
  });

  test('default name and ready line', () => {
    const when = new Date(2025, 2, 7, 9, 5);
    assert.equal(recordingDefaultName(true, when, 'webm'), 'Video recording 2025-03-07 09-05.webm');
    assert.equal(recordingDefaultName(false, when, 'wav'), 'Audio recording 2025-03-07 09-05.wav');
    assert.equal(readyStatus(524288), 'Recording ready · 0.50 MB');
    assert.equal(readyStatus(1048576), 'Recording ready · 1.00 MB');
    assert.equal(readyStatus(3 * 1048576 + 1), 'Recording ready · 3.0 MB');
  });

  test('recorded duration leaves out every pause, the one in progress too', () => {
    assert.equal(recordedSeconds(10000, 0, 0, 0), 10);
    assert.equal(recordedSeconds(10000, 0, 2000, 7000), 5);
    assert.equal(recordedSeconds(1000, 1000, 0, 0), 0.05);
  });

  test('encoded size bounds', () => {
    const limit = 83886080;
    for (const [size, ok] of [[79, false], [80, true], [limit, true], [limit + 1, false], [NaN, false]]) {
      assert.equal(encodedSizeAcceptable(size, limit), ok, String(size));
    }
  });
});

describe('trim', () => {
  test('handles keep their gap and fall back to the whole clip', () => {
    const cases = [
      ['start dragged near the end stops 0.1 s before it', { duration: 10, trimStart: 0, trimEnd: 10, changed: 'start', input: 9.97 }, [9.9, 10]],
      ['end dragged past the start stops at start + gap', { duration: 10, trimStart: 4, trimEnd: 8, changed: 'end', input: 2 }, [4, 4.1]],
      ['a short clip keeps half its duration as gap', { duration: 0.12, trimStart: 0, trimEnd: 0.12, changed: 'start', input: 0.1 }, [0.06, 0.12]],
      ['end 0 means the end of the clip', { duration: 6, trimStart: 1, trimEnd: 0 }, [1, 6]],
      ['handles crossing after a shorter duration reset', { duration: 2, trimStart: 3, trimEnd: 5 }, [0, 2]],
      ['an unreadable input keeps the stored value', { duration: 5, trimStart: 1, trimEnd: 4, changed: 'start', input: 'x' }, [1, 4]],
    ];
    for (const [name, input, [start, end]] of cases) {
      const out = trimHandles(input);
      assert.ok(Math.abs(out.start - start) < 1e-9 && Math.abs(out.end - end) < 1e-9, `${name}: ${out.start}..${out.end}`);
    }
  });

  test('bounds, stored end and timeline percents', () => {
    assert.deepEqual(trimBounds(0, 0, 0), { duration: 0.05, start: 0, end: 0.05 });
    assert.deepEqual(trimBounds(10, 12, 0), { duration: 10, start: 9.99, end: 10 });
    assert.equal(storedTrimEnd(0, 9.96, 10), 0, 'within 0.05 s of the end');
    assert.equal(storedTrimEnd(0, 10, 10), 0);
    assert.equal(storedTrimEnd(1, 8, 10), 8);
    assert.equal(storedTrimEnd(8, 8, 10), 0);
    const p = timelinePercents({ start: 2, end: 6, duration: 8, time: 7 });
    assert.deepEqual(p, { start: 25, end: 75, playhead: 87.5, seek: 100, current: 6 });
  });
});

describe('timeline', () => {
  test('canvas size, thumbnails and waveform bins', () => {
    assert.deepEqual(timelineCanvasSize(0, 0, undefined), { width: 720, height: 96 });
    assert.deepEqual(timelineCanvasSize(570, 72, 3), { width: 1140, height: 144 });
    assert.equal(thumbnailLayout(320, 96, 4).count, 6);
    assert.equal(thumbnailLayout(2000, 96, 4).count, 12);
    const layout = thumbnailLayout(900, 100, 6);
    assert.equal(layout.thumbHeight, 64);
    assert.deepEqual(layout.times, [0.5, 1.5, 2.5, 3.5, 4.5, 5.5].map((t) => Math.min(5.95, t)));
    const samples = new Float32Array(800);
    samples[5] = -0.8;
    samples[300] = 0.4;
    const bins = waveformBins([samples, new Float32Array(800)], 60);
    assert.equal(bins.length, 80);
    assert.equal(bins[0], Math.fround(0.8));
    assert.equal(bins[30], Math.fround(0.4));
    assert.equal(bins[79], 0);
    assert.equal(waveformBins([], 300).length, 100);
  });
});
