// The pane's preview of the slide's sequence on the editor canvas: the editor's approximation of the
// slide show. Entrances hide their object until their effect begins; motion paths move the object's
// element, other effects animate its content with the player's frames; at the end every object is
// shown again.
import { absolutePosition } from '../../model/scene.js';
import { parseMotionPathPoints, sampleMotionPath } from '../../model/animation.js';
import { isPlainObject, roundTo } from '../../model/util.js';
import { runtimeAnimationFrames } from '../../player/animations/frames.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { editorGlobal } from '../host.js';
import { els } from '../state.js';
import { PREVIEW_END_EXTRA_MS, previewAnimationOptions, previewPlan } from './sequence.js';

let running = null;

function stopRunning() {
  if (!running) return;
  const win = editorGlobal();
  for (const id of running.timers) win.clearTimeout(id);
  for (const animation of running.animations) {
    try { animation.cancel(); } catch { /* already gone */ }
  }
  for (const element of running.elements) element.style.visibility = '';
  running = null;
}

const contentOf = (element) => element.querySelector(':scope > .object-content') || element;

function motionFrames(object, objects) {
  const motion = isPlainObject(object.animation) && isPlainObject(object.animation.motionPath) ? object.animation.motionPath : {};
  const points = parseMotionPathPoints(motion.points);
  if (!points.length) return null;
  const origin = absolutePosition(object, objects);
  return sampleMotionPath(points, motion.curve).map((p) => ({ left: `${roundTo(origin.x + p.x, 2)}px`, top: `${roundTo(origin.y + p.y, 2)}px` }));
}

// Plays the steps; answers the preview's timetable (or false when nothing could be shown).
export function previewAnimationSequence(slide, steps, { root = els.canvas } = {}) {
  stopRunning();
  const win = editorGlobal();
  if (!root || typeof win.setTimeout !== 'function') return false;
  const objects = Array.isArray(slide.objects) ? slide.objects : [];
  const elementOf = (id) => canvasObjectNode(id, 'slide', root);
  const run = { timers: [], animations: [], elements: new Set() };
  running = run;
  const later = (ms, fn) => run.timers.push(win.setTimeout(fn, Math.max(0, ms)));

  // 1. Everything of the sequence visible.
  for (const step of steps) {
    const element = elementOf(step.objectId);
    if (element) {
      element.style.visibility = '';
      run.elements.add(element);
    }
  }
  const { plan, endMs } = previewPlan(steps);
  // 4. An object whose first step is an entrance waits hidden until that effect begins.
  const seen = new Set();
  for (const { step } of plan) {
    if (seen.has(step.objectId)) continue;
    seen.add(step.objectId);
    const element = elementOf(step.objectId);
    if (element && step.phase === 'enter') element.style.visibility = 'hidden';
  }
  for (const { step, effectStart } of plan) {
    const element = elementOf(step.objectId);
    const object = objects.find((o) => isPlainObject(o) && o.id === step.objectId);
    if (!element || !object) continue;
    later(effectStart, () => {
      if (running !== run) return;
      if (step.phase === 'enter') element.style.visibility = '';
      const options = previewAnimationOptions(step);
      let target = contentOf(element);
      let frames = runtimeAnimationFrames(step.type, step.phase);
      if (step.phase === 'motionPath') {
        target = element;
        frames = motionFrames(object, objects);
      }
      if (!frames || typeof target.animate !== 'function') return;
      run.animations.push(target.animate(frames, options));
    });
  }
  later(endMs + PREVIEW_END_EXTRA_MS, () => {
    if (running !== run) return;
    for (const element of run.elements) element.style.visibility = '';
    running = null;
  });
  return { plan: plan.map(({ step, start, effectStart, end }) => ({ id: step.id, start, effectStart, end })), endMs };
}

export const previewRunning = () => Boolean(running);
export const stopAnimationPreview = stopRunning;
