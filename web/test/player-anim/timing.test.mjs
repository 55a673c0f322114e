// The animation engine's pure parts: sequence frames, motion-path sampling, click groups and the
// schedule of a group's steps.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { normalizeAnimationStep } from '../../lib/player/animation-model.js';
import { runtimeAnimationFrames } from '../../lib/player/animations/frames.js';
import { motionPathFrames, sampleMotionPath } from '../../lib/player/animations/motion-path.js';
import {
  animationStepDurationMs, scheduleGroup, sequenceGroups, stepAnimationOptions, stepSettleMs,
} from '../../lib/player/animations/sequence.js';
import { parseMotionPathPoints } from '../../lib/player/animation-model.js';

const REST = { opacity: 1, transform: 'translate(0,0) scale(1) rotate(0deg)' };

test('sequence frames run to rest for entrances and from rest for exits', () => {
  const cases = [
    // type, phase, expected frames
    ['fade', 'enter', [{ opacity: 0, transform: 'translate(0px,0px) scale(1) rotate(0deg)' }, REST]],
    ['slide-up', 'enter', [{ opacity: 0, transform: 'translate(0px,34px) scale(1) rotate(0deg)' }, REST]],
    ['slide-up', 'exit', [REST, { opacity: 0, transform: 'translate(0px,-34px) scale(1) rotate(0deg)' }]],
    ['slide-left', 'enter', [{ opacity: 0, transform: 'translate(36px,0px) scale(1) rotate(0deg)' }, REST]],
    ['slide-right', 'exit', [REST, { opacity: 0, transform: 'translate(36px,0px) scale(1) rotate(0deg)' }]],
    ['rotate', 'exit', [REST, { opacity: 0, transform: 'translate(0px,0px) scale(1) rotate(14deg)' }]],
    ['spin', 'enter', [{ opacity: 0, transform: 'translate(0px,0px) scale(0.8) rotate(-180deg)' }, REST]],
    ['grow', 'exit', [REST, { opacity: 1, transform: 'translate(0px,0px) scale(1.06) rotate(0deg)' },
      { opacity: 0, transform: 'translate(0px,0px) scale(0.55) rotate(0deg)' }]],
    ['bounce', 'enter', [
      { opacity: 0, transform: 'translate(0px,28px) scale(1) rotate(0deg)' },
      { opacity: 1, transform: 'translate(0px,-8px) scale(1) rotate(0deg)' },
      { opacity: 1, transform: 'translate(0px,3px) scale(1) rotate(0deg)' }, REST]],
    ['float', 'exit', [REST, { opacity: 1, transform: 'translate(0px,-4px) scale(1) rotate(0deg)' },
      { opacity: 0, transform: 'translate(0px,-22px) scale(1) rotate(0deg)' }]],
    ['none', 'enter', [REST, REST]],
    ['toString', 'exit', [REST, REST]],
    ['fade', 'motionPath', [REST, REST]],
  ];
  for (const [type, phase, expected] of cases) {
    assert.deepEqual(runtimeAnimationFrames(type, phase), expected, `${type} ${phase}`);
  }
  // every listed type changes something in both phases
  for (const type of ['fade', 'slide-up', 'slide-down', 'slide-left', 'slide-right', 'zoom', 'rotate', 'grow', 'spin', 'float', 'bounce']) {
    for (const phase of ['enter', 'exit']) {
      const frames = runtimeAnimationFrames(type, phase);
      assert.ok(frames.length >= 2 && frames.some((f) => f.opacity !== 1 || f.transform !== REST.transform), `${type} ${phase}`);
    }
  }
});

test('motion paths: smooth paths pass through every point, linear ones are the polyline', () => {
  const points = parseMotionPathPoints('0, 0; 100, 0; 100, 100');
  const smooth = sampleMotionPath(points, 'smooth');
  assert.equal(smooth.length, 43);
  const near = (p, x, y) => Math.abs(p.x - x) < 1e-9 && Math.abs(p.y - y) < 1e-9;
  assert.ok(near(smooth[0], 0, 0) && near(smooth[14], 0, 0) && near(smooth[28], 100, 0) && near(smooth[42], 100, 100));
  assert.ok(smooth.slice(29, 42).some((p) => p.x > 100), 'the spline bends outward between the corners');
  assert.deepEqual(sampleMotionPath(points, 'linear'), [{ x: 0, y: 0 }, { x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }]);
  // fewer than three points with the origin: the polyline even when smooth
  assert.deepEqual(sampleMotionPath([{ x: 5, y: -5 }], 'smooth'), [{ x: 0, y: 0 }, { x: 5, y: -5 }]);
  assert.deepEqual(parseMotionPathPoints('abc\n10'), []);

  const object = { x: 40, y: 60, animation: { motionPath: { points: '10, 0\r\n20, 30', curve: 'linear' } } };
  assert.deepEqual(motionPathFrames(object), [
    { left: '40px', top: '60px' }, { left: '50px', top: '60px' }, { left: '60px', top: '90px' },
  ]);
  assert.equal(motionPathFrames({ x: 0, y: 0, animation: { motionPath: { points: 'abc\n10' } } }), null);
  assert.equal(motionPathFrames({ x: 0, y: 0 }), null);
});

const step = (objectId, trigger, extra = {}, index = 0) => normalizeAnimationStep({ objectId, trigger, ...extra }, index);

test('steps before the first click play automatically; later steps join the click group opened last', () => {
  const steps = [
    step('a', 'after-previous'), step('b', 'with-previous'),
    step('c', 'on-click'), step('d', 'with-previous'), step('e', 'after-previous'),
    step('f', 'on-click'),
    step('g', 'bogus'),
  ];
  const groups = sequenceGroups(steps);
  assert.deepEqual(groups.automatic.map((s) => s.objectId), ['a', 'b']);
  assert.deepEqual(groups.clicks.map((g) => g.map((s) => s.objectId)), [['c', 'd', 'e'], ['f'], ['g']]);
  assert.deepEqual(sequenceGroups([]), { automatic: [], clicks: [] });
});

test('step durations count delay, repeats and reverse; after-previous waits for the step just before it', () => {
  const table = [
    [{ duration: 1 }, 1000],
    [{ duration: 0.5, delay: 0.25 }, 750],
    [{ duration: 0.5, repeat: 3 }, 1500],
    [{ duration: 0.5, repeat: 2, autoReverse: true, delay: 1 }, 3000],
    [{ duration: 0.01 }, 50], // clamped to 0.05 s by normalisation
    [{ phase: 'exit' }, 350],
  ];
  for (const [fields, ms] of table) assert.equal(animationStepDurationMs(step('x', 'on-click', fields)), ms, JSON.stringify(fields));

  // A (on-click, 3 s) and B (with-previous, 0.5 s delay + 0.5 s x2 reversed) start together; C starts when B ends.
  const a = step('a', 'on-click', { duration: 3 });
  const b = step('b', 'with-previous', { duration: 0.5, delay: 0.5, autoReverse: true });
  const c = step('c', 'after-previous', { duration: 1 });
  const { plan, finishMs } = scheduleGroup([a, b, c]);
  assert.deepEqual(plan.map((p) => [p.step.objectId, p.start, p.end]), [['a', 0, 3000], ['b', 0, 1500], ['c', 1500, 2500]]);
  assert.equal(finishMs, 3040);

  // a step that cannot run counts 0, so the next after-previous step starts earlier
  const missing = scheduleGroup([a, c, step('d', 'after-previous')], (s) => (s.objectId === 'c' ? 0 : animationStepDurationMs(s)));
  assert.deepEqual(missing.plan.map((p) => p.start), [0, 3000, 3000]);
  assert.equal(scheduleGroup([step('z', 'on-click')], () => 0).finishMs, 40);
});

test('element-animation options and the settle time of a step', () => {
  assert.deepEqual(stepAnimationOptions(step('a', 'on-click', { phase: 'exit', duration: 2, repeat: 3, autoReverse: true })), {
    duration: 2000, iterations: 6, direction: 'alternate', easing: 'ease-in-out', fill: 'forwards',
  });
  assert.deepEqual(stepAnimationOptions(step('a', 'on-click', { phase: 'motionPath', type: 'zoom' })), {
    duration: 1000, iterations: 1, direction: 'normal', easing: 'linear', fill: 'forwards',
  });
  assert.equal(stepSettleMs(step('a', 'on-click', { duration: 0.5, repeat: 2, delay: 5 })), 1030);
});
