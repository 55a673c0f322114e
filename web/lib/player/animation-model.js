// The animation data the player's normalisation writes into its copy of a document: the twelve
// animation types, an object's entrance and exit, its motion path (points kept as text) and a slide's
// animation sequence. Playing them belongs to the animation engine plugged into the player
// (see extensions.js); this module only shapes the data.
import { clamp, num, record, text } from './util.js';

export const ANIMATION_TYPES = Object.freeze([
  'none', 'fade', 'slide-up', 'slide-down', 'slide-left', 'slide-right', 'zoom', 'rotate', 'grow', 'spin', 'float',
  'bounce',
]);
export const ANIMATION_PHASES = Object.freeze(['enter', 'exit', 'motionPath']);
export const ANIMATION_TRIGGERS = Object.freeze(['on-click', 'with-previous', 'after-previous']);

export function animationTypeValue(value) {
  const type = text(value, 'none');
  return ANIMATION_TYPES.includes(type) ? type : 'none';
}

export function normalizeObjectAnimationPart(value, defaultDuration) {
  const part = record(value);
  return {
    type: animationTypeValue(part.type),
    duration: Math.max(0, num(part.duration, defaultDuration)),
    delay: Math.max(0, num(part.delay, 0)),
  };
}

// Points of a motion path text: one "x, y" a line (LF or CR LF) or separated by semicolons.
export function parseMotionPathPoints(value) {
  const points = [];
  for (const piece of String(value ?? '').split(/\r?\n|;/)) {
    const line = piece.trim();
    if (!line) continue;
    const parts = line.split(',');
    if (parts.length < 2) continue;
    const x = Number(parts[0]);
    const y = Number(parts[1]);
    points.push({ x: Number.isFinite(x) ? x : 0, y: Number.isFinite(y) ? y : 0 });
  }
  return points;
}

export function motionPathPointsText(points) {
  return points.map((p) => `${p.x}, ${p.y}`).join('\n');
}

export function normalizeMotionPath(value) {
  const path = record(value);
  return {
    points: motionPathPointsText(parseMotionPathPoints(typeof path.points === 'string' ? path.points : text(path.points))),
    curve: path.curve === 'linear' ? 'linear' : 'smooth',
    duration: clamp(num(path.duration, 1), 0.05, 20),
    delay: clamp(num(path.delay, 0), 0, 60),
  };
}

export function normalizeAnimationStep(value, index) {
  const step = record(value);
  const phase = ANIMATION_PHASES.includes(step.phase) ? step.phase : 'enter';
  let type = 'motionPath';
  if (phase !== 'motionPath') {
    type = animationTypeValue(text(step.type, 'fade'));
    if (type === 'none') type = 'fade';
  }
  return {
    id: text(step.id, `animation-step-${index + 1}`),
    objectId: text(step.objectId, ''),
    phase,
    type,
    trigger: ANIMATION_TRIGGERS.includes(step.trigger) ? step.trigger : 'on-click',
    duration: clamp(num(step.duration, phase === 'exit' ? 0.35 : 1), 0.05, 20),
    delay: clamp(num(step.delay, 0), 0, 60),
    repeat: clamp(Math.round(num(step.repeat, 1)), 1, 20),
    autoReverse: step.autoReverse === true,
  };
}

// The steps of a stored sequence that animate one of the given (slide) objects, in stored order.
export function normalizeAnimationSequence(list, objects) {
  const ids = new Set((Array.isArray(objects) ? objects : []).map((o) => o && o.id));
  return (Array.isArray(list) ? list : [])
    .map((step, index) => normalizeAnimationStep(step, index))
    .filter((step) => step.objectId && ids.has(step.objectId));
}
