// The animation pane's sequence logic: new steps from an object's own animation, field values with
// their ranges, moves and deletions with the selected row following, and the preview timetable.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  applyStepField, clampStepNumber, createPaneStep, moveStep, previewAnimationOptions, previewPlan, removeStep,
  selectionAfterMove, slideSequence, steppedValue, stepRunMs,
} from '../../lib/editor/animations/sequence.js';

const step = (id, extra = {}) => ({
  id, objectId: `o-${id}`, phase: 'enter', type: 'fade', trigger: 'on-click', duration: 1, delay: 0, repeat: 1, autoReverse: false, ...extra,
});

describe('new steps', () => {
  test('from the object\'s own animation, with defaults and the refusals', () => {
    const cases = [
      // [object animation, phase, expected {type, duration, delay} or error key]
      [{ enter: { type: 'none' } }, 'enter', { type: 'fade', duration: 0.5, delay: 0 }],
      [{}, 'enter', { type: 'fade', duration: 0.5, delay: 0 }],
      [{}, 'exit', { type: 'fade', duration: 0.35, delay: 0 }],
      [{ exit: { type: 'spin', duration: 2, delay: 1.5 } }, 'exit', { type: 'spin', duration: 2, delay: 1.5 }],
      [{ enter: { type: 'bogus', duration: 0 } }, 'enter', { type: 'fade', duration: 0.05, delay: 0 }],
      [{ motionPath: { points: '10, 0\n20, 5', duration: 3, delay: 0.25 } }, 'motionPath', { type: 'motionPath', duration: 3, delay: 0.25 }],
      [{ motionPath: { points: '10, 0' } }, 'motionPath', { type: 'motionPath', duration: 1, delay: 0 }],
      [{ motionPath: { points: '' } }, 'motionPath', 'drawMotionPathFirst'],
      [{}, 'motionPath', 'drawMotionPathFirst'],
    ];
    for (const [animation, phase, expected] of cases) {
      const result = createPaneStep({ id: 'shape-1', type: 'shape', animation }, phase);
      const label = `${phase} ${JSON.stringify(animation)}`;
      if (typeof expected === 'string') {
        assert.deepEqual(result, { error: expected }, label);
        continue;
      }
      const { step: made } = result;
      assert.match(made.id, /^animation-step-/, label);
      assert.deepEqual(
        { type: made.type, duration: made.duration, delay: made.delay },
        expected, label,
      );
      assert.deepEqual([made.objectId, made.phase, made.trigger, made.repeat, made.autoReverse], ['shape-1', phase, 'on-click', 1, false], label);
    }
    assert.deepEqual(createPaneStep(null, 'enter'), { error: 'selectObject' });
  });
});

describe('field values', () => {
  test('numbers are rounded to 2 decimals and kept in range; not-a-number is refused', () => {
    const cases = [
      ['duration', 25, 20], ['duration', 0, 0.05], ['duration', '1.234', 1.23], ['duration', -3, 0.05],
      ['delay', 61, 60], ['delay', -1, 0], ['delay', 0.125, 0.13],
      ['repeat', 2.5, 3], ['repeat', 0, 1], ['repeat', 99, 20], ['repeat', '4', 4],
      ['duration', 'abc', undefined], ['duration', '', undefined], ['delay', NaN, undefined], ['repeat', null, undefined],
    ];
    for (const [field, value, expected] of cases) {
      assert.equal(clampStepNumber(field, value), expected, `${field} ${String(value)}`);
    }
  });

  test('steps of the spin buttons, wheel and arrow keys start from the typed number, else the stored one', () => {
    assert.equal(steppedValue('duration', '0.5', 1, 1), 0.55);
    assert.equal(steppedValue('duration', '', 1, -1), 0.95);
    assert.equal(steppedValue('delay', 'x', 0.1, 1), 0.15);
    assert.equal(steppedValue('repeat', '3', 1, 1), 4);
    assert.equal(steppedValue('duration', '0.1', 1, 1), 0.15, 'no float noise: 0.1 + 0.05');
  });

  test('edits copy timing (and the effect of entrances and exits) into the object\'s own animation', () => {
    const object = { id: 'o', animation: { enter: { type: 'none', duration: 0.5, delay: 0 }, motionPath: { points: '1, 1', curve: 'linear' } } };
    const enter = step('a', { objectId: 'o' });
    assert.equal(applyStepField(enter, object, 'type', 'none'), true);
    assert.equal(enter.type, 'fade', 'none is read as fade');
    assert.equal(applyStepField(enter, object, 'type', 'bounce'), true);
    assert.equal(applyStepField(enter, object, 'duration', 25), true);
    assert.equal(applyStepField(enter, object, 'delay', '2.5'), true);
    assert.deepEqual(object.animation.enter, { type: 'bounce', duration: 20, delay: 2.5 });
    assert.equal(applyStepField(enter, object, 'duration', 'soon'), false, 'a value that is not a number is not applied');
    assert.equal(enter.duration, 20);

    const motion = step('m', { objectId: 'o', phase: 'motionPath', type: 'motionPath' });
    assert.equal(applyStepField(motion, object, 'type', 'zoom'), false, 'a motion step keeps its type');
    assert.equal(applyStepField(motion, object, 'duration', 3), true);
    assert.deepEqual(object.animation.motionPath, { points: '1, 1', curve: 'linear', duration: 3, delay: 0 });
    assert.equal(object.animation.enter.type, 'bounce');

    for (const [value, expected] of [['with-previous', 'with-previous'], ['after-previous', 'after-previous'], ['later', 'on-click']]) {
      applyStepField(enter, object, 'trigger', value);
      assert.equal(enter.trigger, expected);
    }
    applyStepField(enter, object, 'autoReverse', true);
    assert.equal(enter.autoReverse, true);
    applyStepField(enter, object, 'autoReverse', 'yes');
    assert.equal(enter.autoReverse, false);
    assert.equal(applyStepField(enter, object, 'objectId', 'x'), false);
  });
});

describe('sequence reorder', () => {
  test('moving keeps the selected step selected, or shifts the selection by one', () => {
    // [from, to, selected before, selected after]
    const cases = [
      [0, 2, 1, 0], // step 1 below step 3 while step 2 is selected: step 2 now at index 0
      [0, 2, 0, 2], // the moved step carries the selection
      [2, 0, 1, 2], // moving up over the selection shifts it down
      [2, 0, 0, 1],
      [1, 2, 0, 0], // a move that does not pass the selection leaves it
      [0, 1, -1, -1],
    ];
    for (const [from, to, before, expected] of cases) {
      const list = [step('a'), step('b'), step('c')];
      const selectedId = list[before]?.id;
      const selected = moveStep(list, from, to, before);
      assert.equal(selected, expected, `${from}->${to} selected ${before}`);
      assert.equal(selectionAfterMove(from, to, before), expected);
      if (selectedId) assert.equal(list[selected].id, selectedId, 'the selection stays on the same step');
    }
    const list = [step('a'), step('b'), step('c')];
    moveStep(list, 0, 2);
    assert.deepEqual(list.map((s) => s.id), ['b', 'c', 'a']);
    for (const [from, to] of [[0, 0], [-1, 1], [0, 3], [1.5, 0]]) {
      assert.equal(moveStep(list, from, to, 0), null, `${from}->${to} is refused`);
    }
    assert.deepEqual(list.map((s) => s.id), ['b', 'c', 'a'], 'refused moves change nothing');
  });

  test('deleting moves the selection to the step now at that index, else the last; below it moves up', () => {
    const cases = [
      // [index, selected before, selected after]
      [2, 2, 1], // the selected last step: the new last step
      [0, 0, 0],
      [1, 2, 1],
      [2, 0, 0],
      [1, -1, -1],
    ];
    for (const [index, before, expected] of cases) {
      const list = [step('a'), step('b'), step('c')];
      assert.equal(removeStep(list, index, before), expected, `delete ${index} selected ${before}`);
      assert.equal(list.length, 2);
    }
    const single = [step('a')];
    assert.equal(removeStep(single, 0, 0), -1, 'the last step gone: nothing selected');
    assert.equal(removeStep([step('a')], 1, 0), null);
  });

  test('the slide\'s sequence is normalised in place and loses steps of objects no longer on it', () => {
    const slide = {
      objects: [{ id: 'o-a' }, { id: 'o-b' }],
      animationSequence: [step('a'), step('gone', { objectId: 'deleted' }), { objectId: 'o-b', phase: 'exit', type: 'none', repeat: 2.4 }, 'junk'],
    };
    const steps = slideSequence(slide);
    assert.equal(steps, slide.animationSequence);
    assert.deepEqual(steps.map((s) => [s.objectId, s.phase, s.type, s.repeat]), [['o-a', 'enter', 'fade', 1], ['o-b', 'exit', 'fade', 2]]);
    assert.match(steps[1].id, /^animation-step-/);
  });
});

describe('timing normalisation of the preview', () => {
  test('start times follow the triggers', () => {
    const cases = [
      {
        name: 'on click, with previous, after previous',
        steps: [step('a'), step('b', { trigger: 'with-previous' }), step('c', { trigger: 'after-previous' })],
        starts: [0, 0, 1000], end: 2000,
      },
      {
        name: 'a later on-click step waits 500 ms after everything before it',
        steps: [step('a'), step('b', { trigger: 'on-click', duration: 0.5 })],
        starts: [0, 1500], end: 2000,
      },
      {
        name: 'after previous waits for all earlier steps, not just the last',
        steps: [step('a', { duration: 3 }), step('b', { trigger: 'with-previous' }), step('c', { trigger: 'after-previous' })],
        starts: [0, 0, 3000], end: 4000,
      },
      {
        name: 'the first step starts at 0 whatever its trigger; delays shift the effect, not the start',
        steps: [step('a', { trigger: 'after-previous', delay: 0.5 }), step('b', { trigger: 'with-previous', delay: 0.25 })],
        starts: [0, 0], effects: [500, 250], end: 1500,
      },
    ];
    for (const c of cases) {
      const { plan, endMs } = previewPlan(c.steps);
      assert.deepEqual(plan.map((p) => p.start), c.starts, c.name);
      if (c.effects) assert.deepEqual(plan.map((p) => p.effectStart), c.effects, c.name);
      assert.equal(endMs, c.end, c.name);
    }
    assert.deepEqual(previewPlan([]), { plan: [], endMs: 0 });
  });

  test('run time counts repeats, doubled with auto-reverse, plus the delay; effects last at least 50 ms', () => {
    assert.equal(stepRunMs(step('a', { autoReverse: true, repeat: 2 })), 4000);
    assert.equal(stepRunMs(step('a', { repeat: 3, delay: 0.5 })), 3500);
    assert.deepEqual(previewAnimationOptions(step('a', { autoReverse: true, repeat: 2 })), {
      duration: 1000, iterations: 4, direction: 'alternate', easing: 'ease-in-out', fill: 'none',
    });
    const motion = previewAnimationOptions(step('m', { phase: 'motionPath', type: 'motionPath', duration: 0.01 }));
    assert.equal(motion.duration, 50);
    assert.equal(motion.easing, 'linear');
  });
});
