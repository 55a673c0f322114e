// Object animations, slide animation sequences and motion paths.
import { finiteNumber, flagFalse, intRange, isPlainObject, makeId, oneOf, range, roundTo, text, trimmed } from './util.js';

export const ANIMATION_TYPES = Object.freeze([
  'none', 'fade', 'slide-up', 'slide-down', 'slide-left', 'slide-right', 'zoom', 'rotate', 'grow', 'spin', 'float',
  'bounce',
]);
export const ANIMATION_PHASES = Object.freeze(['enter', 'exit', 'motionPath']);
export const ANIMATION_TRIGGERS = Object.freeze(['on-click', 'with-previous', 'after-previous']);

export function animationType(value) {
  return oneOf(value, ANIMATION_TYPES, 'none');
}

// Waypoints "x, y" one per line (or separated by semicolons); parts that are not numbers read as 0.
export function parseMotionPathPoints(value) {
  if (Array.isArray(value)) {
    return value.map((p) => (Array.isArray(p) ? { x: p[0], y: p[1] } : (isPlainObject(p) ? p : null)))
      .filter(Boolean)
      .map((p) => ({ x: finiteNumber(p.x) ?? 0, y: finiteNumber(p.y) ?? 0 }));
  }
  const points = [];
  for (const raw of text(value).split(/\r\n|\r|\n|;/)) {
    const line = raw.trim();
    if (!line || !line.includes(',')) continue;
    const parts = line.split(',');
    points.push({ x: finiteNumber(parts[0].trim()) ?? 0, y: finiteNumber(parts[1].trim()) ?? 0 });
  }
  return points;
}

export function serializeMotionPathPoints(points) {
  return (Array.isArray(points) ? points : [])
    .filter(isPlainObject)
    .map((p) => `${roundTo(finiteNumber(p.x) ?? 0, 2)}, ${roundTo(finiteNumber(p.y) ?? 0, 2)}`)
    .join('\n');
}

export function normalizeMotionPathAnimation(value) {
  const v = isPlainObject(value) ? value : {};
  return {
    ...v,
    points: serializeMotionPathPoints(parseMotionPathPoints(v.points)),
    curve: oneOf(v.curve, ['smooth', 'linear'], 'smooth'),
    duration: range(v.duration, 0.05, 20, 1),
    delay: range(v.delay, 0, 60, 0),
  };
}

function phaseAnimation(value, duration) {
  const v = isPlainObject(value) ? value : {};
  return {
    type: animationType(v.type),
    duration: Math.max(0, finiteNumber(v.duration) ?? duration),
    delay: Math.max(0, finiteNumber(v.delay) ?? 0),
  };
}

// The animation record of an object: entrance, exit and motion path.
export function normalizeObjectAnimation(value) {
  const v = isPlainObject(value) ? value : {};
  return {
    ...v,
    enter: phaseAnimation(v.enter, 0.5),
    exit: phaseAnimation(v.exit, 0.35),
    motionPath: normalizeMotionPathAnimation(v.motionPath),
  };
}

export function normalizeAnimationSequenceStep(step, index = 0) {
  const s = isPlainObject(step) ? step : {};
  const phase = oneOf(s.phase, ANIMATION_PHASES, 'enter');
  let type = 'motionPath';
  if (phase !== 'motionPath') {
    type = animationType(s.type);
    if (type === 'none') type = 'fade';
  }
  return {
    id: trimmed(s.id) || makeId('animation-step'),
    objectId: text(s.objectId),
    phase,
    type,
    trigger: oneOf(s.trigger, ANIMATION_TRIGGERS, 'on-click'),
    duration: range(s.duration, 0.05, 20, phase === 'exit' ? 0.35 : 1),
    delay: range(s.delay, 0, 60, 0),
    repeat: intRange(s.repeat, 1, 20, 1),
    autoReverse: flagFalse(s.autoReverse),
  };
}

// The steps of a slide whose object is one of the given objects.
export function normalizeSlideAnimationSequence(sequence, objects) {
  const ids = new Set((Array.isArray(objects) ? objects : []).filter(isPlainObject).map((o) => o.id));
  return (Array.isArray(sequence) ? sequence : [])
    .filter(isPlainObject)
    .map((step, index) => normalizeAnimationSequenceStep(step, index))
    .filter((step) => step.objectId !== '' && ids.has(step.objectId));
}

function catmullRom(p0, p1, p2, p3, t) {
  const t2 = t * t;
  const t3 = t2 * t;
  const axis = (a, b, c, d) => 0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  return { x: axis(p0.x, p1.x, p2.x, p3.x), y: axis(p0.y, p1.y, p2.y, p3.y) };
}

function pointList(points) {
  return (Array.isArray(points) ? points : parseMotionPathPoints(points))
    .filter(isPlainObject)
    .map((p) => ({ x: finiteNumber(p.x) ?? 0, y: finiteNumber(p.y) ?? 0 }));
}

// The path from the object's own position {0, 0} through the waypoints, sampled along a Catmull-Rom
// spline unless the curve is linear.
export function sampleMotionPath(points, curve, steps = 14) {
  const path = [{ x: 0, y: 0 }, ...pointList(points)];
  if (curve === 'linear' || path.length < 3) return path;
  const count = Math.max(1, Math.round(finiteNumber(steps) ?? 14));
  const out = [path[0]];
  const last = path.length - 1;
  for (let i = 0; i < last; i += 1) {
    const p0 = path[Math.max(0, i - 1)];
    const p3 = path[Math.min(last, i + 2)];
    for (let j = 1; j <= count; j += 1) out.push(catmullRom(p0, path[i], path[i + 1], p3, j / count));
  }
  return out;
}

export function motionPathSvgD(points, curve, origin) {
  const o = isPlainObject(origin) ? { x: finiteNumber(origin.x) ?? 0, y: finiteNumber(origin.y) ?? 0 } : { x: 0, y: 0 };
  const path = [o, ...pointList(points).map((p) => ({ x: p.x + o.x, y: p.y + o.y }))];
  if (path.length < 2) return '';
  const f = (p) => `${roundTo(p.x, 2)} ${roundTo(p.y, 2)}`;
  if (curve !== 'linear' && path.length > 2) {
    const parts = [`M ${f(path[0])}`];
    for (let i = 1; i < path.length; i += 1) {
      const prev = path[i - 1];
      const mid = { x: (prev.x + path[i].x) / 2, y: (prev.y + path[i].y) / 2 };
      parts.push(`Q ${f(prev)} ${f(mid)}`);
    }
    parts.push(`T ${f(path[path.length - 1])}`);
    return parts.join(' ');
  }
  return [`M ${f(path[0])}`, ...path.slice(1).map((p) => `L ${f(p)}`)].join(' ');
}
