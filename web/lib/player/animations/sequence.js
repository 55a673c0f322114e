// The timing of a slide's animation sequence without the page: click groups, step durations, the
// start of each step inside a group, and the element-animation options of a step.
import { num } from '../util.js';

export const GROUP_FINISH_EXTRA_MS = 40;
export const GROUP_FINISH_MIN_MS = 30;
export const STEP_SETTLE_MS = 30;

// Steps before the first on-click step form the automatic group; every on-click step opens a click
// group, which the with-previous and after-previous steps after it join.
export function sequenceGroups(steps) {
  const automatic = [];
  const clicks = [];
  for (const step of Array.isArray(steps) ? steps : []) {
    if (step.trigger === 'on-click') clicks.push([step]);
    else if (clicks.length) clicks[clicks.length - 1].push(step);
    else automatic.push(step);
  }
  return { automatic, clicks };
}

export function stepIterations(step) {
  return Math.max(1, Math.round(num(step.repeat, 1))) * (step.autoReverse === true ? 2 : 1);
}

export function stepEffectMs(step) {
  return Math.max(50, num(step.duration, 1) * 1000);
}

export function stepDelayMs(step) {
  return Math.max(0, num(step.delay, 0) * 1000);
}

// The whole time a step takes, its delay included.
export function animationStepDurationMs(step) {
  return stepEffectMs(step) * stepIterations(step) + stepDelayMs(step);
}

// Start and end of every step of a group, in milliseconds from the group's start, and when the group
// finishes. durationOf(step) gives a step's time (0 for a step that cannot run).
export function scheduleGroup(steps, durationOf = animationStepDurationMs) {
  const plan = [];
  let latest = 0;
  for (let i = 0; i < steps.length; i += 1) {
    const step = steps[i];
    let start = 0;
    if (i > 0) start = step.trigger === 'with-previous' ? plan[i - 1].start : plan[i - 1].end;
    const end = start + Math.max(0, num(durationOf(step), 0));
    plan.push({ step, start, end });
    latest = Math.max(latest, end);
  }
  return { plan, finishMs: Math.max(GROUP_FINISH_MIN_MS, latest + GROUP_FINISH_EXTRA_MS) };
}

// Element-animation options of a step: its duration, repeats (doubled and alternating when it
// reverses), linear for motion paths and ease-in-out otherwise, the last frame held.
export function stepAnimationOptions(step) {
  return {
    duration: stepEffectMs(step),
    iterations: stepIterations(step),
    direction: step.autoReverse === true ? 'alternate' : 'normal',
    easing: step.phase === 'motionPath' ? 'linear' : 'ease-in-out',
    fill: 'forwards',
  };
}

// Milliseconds after the step's start (its delay passed) when its visibility is settled.
export function stepSettleMs(step) {
  return stepEffectMs(step) * stepIterations(step) + STEP_SETTLE_MS;
}
