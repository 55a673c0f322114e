// The slide's ordered animation steps without the page: the pane's lists of effects and starts, new
// steps from an object's own animation, field edits with their ranges, moving and deleting with the
// selected row following along, and the timing of the on-canvas preview.
import {
  ANIMATION_TRIGGERS, animationType, normalizeSlideAnimationSequence, parseMotionPathPoints,
} from '../../model/animation.js';
import { finiteNumber, isPlainObject, makeId, roundTo } from '../../model/util.js';

// [value, catalogue key, English]
export const PANE_EFFECTS = Object.freeze([
  ['fade', 'fade', 'Fade'],
  ['slide-up', 'slideUp', 'Slide up'],
  ['slide-down', 'slideDown', 'Slide down'],
  ['slide-left', 'slideLeftAnimation', 'Slide left'],
  ['slide-right', 'slideRightAnimation', 'Slide right'],
  ['zoom', 'zoomAnimation', 'Zoom'],
  ['rotate', 'rotateAnimation', 'Rotate'],
  ['grow', 'growAnimation', 'Grow'],
  ['spin', 'spinAnimation', 'Spin'],
  ['float', 'floatAnimation', 'Float'],
  ['bounce', 'bounceAnimation', 'Bounce'],
]);

export const PANE_TRIGGERS = Object.freeze([
  ['on-click', 'onClick', 'On Click'],
  ['with-previous', 'withPrevious', 'With Previous'],
  ['after-previous', 'afterPrevious', 'After Previous'],
]);

export const PHASE_LABELS = Object.freeze({
  enter: ['entrance', 'Entrance'],
  exit: ['exitAnimation', 'Exit'],
  motionPath: ['motionPath', 'Motion path'],
});

// The number fields of a row, in their order: range, step and label.
export const NUMBER_FIELDS = Object.freeze({
  duration: Object.freeze({ min: 0.05, max: 20, step: 0.05, key: 'duration', label: 'Duration (s)' }),
  delay: Object.freeze({ min: 0, max: 60, step: 0.05, key: 'delay', label: 'Delay (s)' }),
  repeat: Object.freeze({ min: 1, max: 20, step: 1, key: 'repeat', label: 'Repeat' }),
});

export const STEP_FIELDS = Object.freeze(['type', 'trigger', 'duration', 'delay', 'repeat', 'autoReverse']);

// Fields whose successive edits make one undo entry.
export const COALESCED_FIELDS = Object.freeze(['duration', 'delay', 'repeat']);

const OWN_DEFAULT_DURATION = Object.freeze({ enter: 0.5, exit: 0.35 });
const ON_CLICK_GAP_MS = 500;
export const PREVIEW_MIN_EFFECT_MS = 50;
export const PREVIEW_END_EXTRA_MS = 80;

const record = (value) => (isPlainObject(value) ? value : {});
const clamp = (n, min, max) => Math.min(max, Math.max(min, n));

// The slide's sequence normalised (steps of objects no longer on the slide dropped) and written back.
export function slideSequence(slide) {
  if (!isPlainObject(slide)) return [];
  slide.animationSequence = normalizeSlideAnimationSequence(slide.animationSequence, slide.objects);
  return slide.animationSequence;
}

// A number typed or stepped into a field: rounded to 2 decimals, then kept in the field's range
// (repeat is a whole number). Answers undefined for a value that is not a number.
export function clampStepNumber(field, value) {
  const spec = NUMBER_FIELDS[field];
  if (!spec) return undefined;
  const raw = typeof value === 'string' ? (value.trim() === '' ? undefined : Number(value)) : value;
  const n = finiteNumber(raw);
  if (n === undefined) return undefined;
  const rounded = roundTo(n, 2);
  return field === 'repeat' ? clamp(Math.round(rounded), spec.min, spec.max) : clamp(rounded, spec.min, spec.max);
}

// The value a spin button, the wheel or an arrow key gives: the field's number (else the stored
// value) moved by one step, rounded to 2 decimals. Range limits are applied when it is stored.
export function steppedValue(field, current, stored, direction) {
  const spec = NUMBER_FIELDS[field];
  if (!spec) return undefined;
  const typed = typeof current === 'string' && current.trim() !== '' ? finiteNumber(Number(current)) : finiteNumber(current);
  const base = typed ?? finiteNumber(stored) ?? spec.min;
  return roundTo(base + (direction < 0 ? -spec.step : spec.step), 2);
}

// A new step of the phase for the object, from the object's own animation of that phase.
// Answers { step } or { error } with the catalogue key of the notice.
export function createPaneStep(object, phase) {
  if (!isPlainObject(object) || !object.id) return { error: 'selectObject' };
  const animation = record(object.animation);
  let type;
  let duration;
  let delay;
  if (phase === 'motionPath') {
    const motion = record(animation.motionPath);
    if (!parseMotionPathPoints(motion.points).length) return { error: 'drawMotionPathFirst' };
    type = 'motionPath';
    duration = finiteNumber(motion.duration) ?? 1;
    delay = finiteNumber(motion.delay) ?? 0;
  } else if (phase === 'enter' || phase === 'exit') {
    const own = record(animation[phase]);
    type = animationType(own.type);
    if (type === 'none') type = 'fade';
    duration = finiteNumber(own.duration) ?? OWN_DEFAULT_DURATION[phase];
    delay = finiteNumber(own.delay) ?? 0;
  } else {
    return { error: 'selectObject' };
  }
  return {
    step: {
      id: makeId('animation-step'),
      objectId: object.id,
      phase,
      type,
      trigger: 'on-click',
      duration: clampStepNumber('duration', duration),
      delay: clampStepNumber('delay', delay),
      repeat: 1,
      autoReverse: false,
    },
  };
}

// Writes the step's timing (and for entrances and exits its effect) into the object's own animation.
export function copyStepToObject(step, object) {
  if (!isPlainObject(step) || !isPlainObject(object)) return;
  if (!isPlainObject(object.animation)) object.animation = {};
  const animation = object.animation;
  if (step.phase === 'motionPath') {
    animation.motionPath = { ...record(animation.motionPath), duration: step.duration, delay: step.delay };
  } else if (step.phase === 'enter' || step.phase === 'exit') {
    animation[step.phase] = { ...record(animation[step.phase]), type: step.type, duration: step.duration, delay: step.delay };
  }
}

// Changes one field of the step (and the object's own animation along with it). Answers whether
// the value was applied.
export function applyStepField(step, object, field, value) {
  if (!isPlainObject(step)) return false;
  switch (field) {
    case 'type': {
      if (step.phase === 'motionPath') return false;
      const type = animationType(value);
      step.type = type === 'none' ? 'fade' : type;
      break;
    }
    case 'trigger':
      step.trigger = ANIMATION_TRIGGERS.includes(value) && value !== 'on-click' ? value : 'on-click';
      break;
    case 'duration':
    case 'delay':
    case 'repeat': {
      const n = clampStepNumber(field, value);
      if (n === undefined) return false;
      step[field] = n;
      break;
    }
    case 'autoReverse':
      step.autoReverse = value === true || value === 'true';
      break;
    default:
      return false;
  }
  copyStepToObject(step, object);
  return true;
}

// The selected index after moving a step from `from` to `to` (both valid): it follows the moved
// step, or shifts by one when the move passes over it.
export function selectionAfterMove(from, to, selected) {
  if (selected === from) return to;
  if (from < selected && to >= selected) return selected - 1;
  if (from > selected && to <= selected) return selected + 1;
  return selected;
}

// Moves a step inside the list in place. Answers the new selected index, or null when nothing moved.
export function moveStep(list, from, to, selected = -1) {
  if (!Array.isArray(list)) return null;
  const valid = (i) => Number.isInteger(i) && i >= 0 && i < list.length;
  if (!valid(from) || !valid(to) || from === to) return null;
  const [step] = list.splice(from, 1);
  list.splice(to, 0, step);
  return selectionAfterMove(from, to, selected);
}

// Deletes a step in place. Answers the new selected index, or null when the index was not valid.
export function removeStep(list, index, selected = -1) {
  if (!Array.isArray(list) || !Number.isInteger(index) || index < 0 || index >= list.length) return null;
  list.splice(index, 1);
  if (selected === index) return Math.min(index, list.length - 1);
  if (selected > index) return selected - 1;
  return selected;
}

export function stepIterations(step) {
  return Math.max(1, Math.round(finiteNumber(step && step.repeat) ?? 1)) * (step && step.autoReverse === true ? 2 : 1);
}

// How long a step runs in the preview, its delay included, in milliseconds.
export function stepRunMs(step) {
  const delay = Math.max(0, finiteNumber(step && step.delay) ?? 0);
  const duration = Math.max(0, finiteNumber(step && step.duration) ?? 0);
  return (delay + duration * stepIterations(step)) * 1000;
}

// The preview's timetable: every step's start, the start of its effect (after its delay) and its
// end, and the time when the whole sequence has ended.
export function previewPlan(steps) {
  const plan = [];
  let previousStart = 0;
  let allEnded = 0;
  (Array.isArray(steps) ? steps : []).forEach((step, index) => {
    let start = 0;
    if (index > 0) {
      if (step.trigger === 'with-previous') start = previousStart;
      else if (step.trigger === 'after-previous') start = allEnded;
      else start = allEnded + ON_CLICK_GAP_MS;
    }
    const runMs = stepRunMs(step);
    const effectStart = start + Math.max(0, finiteNumber(step.delay) ?? 0) * 1000;
    plan.push({ step, start, effectStart, end: start + runMs });
    previousStart = start;
    allEnded = Math.max(allEnded, start + runMs);
  });
  return { plan, endMs: allEnded };
}

// Element-animation options of a step in the preview: at least 50 ms, alternating with auto-reverse,
// linear along a motion path and eased otherwise, the end state not kept.
export function previewAnimationOptions(step) {
  const auto = step.autoReverse === true;
  return {
    duration: Math.max(PREVIEW_MIN_EFFECT_MS, (finiteNumber(step.duration) ?? 0) * 1000),
    iterations: stepIterations(step),
    direction: auto ? 'alternate' : 'normal',
    easing: step.phase === 'motionPath' ? 'linear' : 'ease-in-out',
    fill: 'none',
  };
}

// A number as the pane shows it: at most 2 decimals.
export const shownNumber = (value) => {
  const n = finiteNumber(value);
  return n === undefined ? '' : String(roundTo(n, 2));
};
