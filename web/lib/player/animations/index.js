// The animation engine of the slide player (plugged in through createRuntime's `animations` factory):
// class-based entrances and exits, automatic motion paths, and the slide's animation sequence played
// as an automatic group and click groups. All timing uses the page's timers and element animations;
// every pending timer is tracked so that a slide render cancels them all.
import { record } from '../util.js';
import { runtimeAnimationFrames } from './frames.js';
import { motionPathFrames } from './motion-path.js';
import {
  animationStepDurationMs, scheduleGroup, sequenceGroups, stepAnimationOptions, stepDelayMs, stepSettleMs,
} from './sequence.js';

export { runtimeAnimationFrames } from './frames.js';
export { motionPathFrames, sampleMotionPath } from './motion-path.js';
export { animationStepDurationMs, scheduleGroup, sequenceGroups } from './sequence.js';

const ENTRANCE_CLEANUP_MS = 50;

const canAnimate = (element) => Boolean(element && typeof element.animate === 'function');

function visualOf(element) {
  if (!element) return null;
  const first = element.firstElementChild;
  return first && first.classList.contains('runtime-object-visual') ? first : element.querySelector('.runtime-object-visual');
}

export function createAnimations(ctx) {
  const win = ctx.document.defaultView || globalThis;
  let active = [];
  let clickGroups = [];
  let nextGroup = 0;
  let running = false;
  let timers = new Set();
  let exitWait = null;

  function later(ms, fn) {
    const id = win.setTimeout(() => {
      timers.delete(id);
      fn();
    }, Math.max(0, ms));
    timers.add(id);
    return id;
  }

  const hasStep = (objectId, phase) => active.some((step) => step.objectId === objectId && step.phase === phase);

  function slideObject(id) {
    const slide = ctx.currentSlide();
    return slide && Array.isArray(slide.objects) ? slide.objects.find((o) => o && o.id === id) || null : null;
  }

  function onStage(element) {
    return Boolean(element && ctx.stage.contains(element));
  }

  // ----- per-object animations -----

  function classEntrance(visual, object) {
    const enter = record(record(object.animation).enter);
    const type = String(enter.type || 'none');
    if (ctx.reducedMotion || hasStep(object.id, 'enter') || type === 'none') return;
    const duration = Math.max(0, Number(enter.duration) || 0);
    const delay = Math.max(0, Number(enter.delay) || 0);
    const name = `runtime-enter-${type}`;
    try {
      visual.classList.add(name);
    } catch {
      return;
    }
    visual.style.animationDuration = `${duration}s`;
    visual.style.animationDelay = `${delay}s`;
    later(Math.max(0, (delay + duration) * 1000 + ENTRANCE_CLEANUP_MS), () => visual.classList.remove(name));
  }

  // The object's own motion path, from a 0 ms timer so that the element is on the stage and laid out.
  function scheduleOwnMotionPath(element, object) {
    if (ctx.reducedMotion || hasStep(object.id, 'motionPath')) return;
    const frames = motionPathFrames(object);
    if (!frames) return;
    const path = record(record(object.animation).motionPath);
    later(0, () => {
      if (!canAnimate(element)) return;
      element.animate(frames, {
        duration: Math.max(50, (Number(path.duration) || 0) * 1000),
        delay: Math.max(0, (Number(path.delay) || 0) * 1000),
        easing: 'linear',
        iterations: 1,
        fill: 'forwards',
      });
    });
  }

  function objectBuilt(element, object, visual) {
    if (!element || !object) return;
    const layer = visual || visualOf(element);
    if (layer) classEntrance(layer, object);
    scheduleOwnMotionPath(element, object);
  }

  function playExits() {
    if (ctx.reducedMotion) return undefined;
    const slide = ctx.currentSlide();
    let longest = 0;
    let any = false;
    for (const object of slide && Array.isArray(slide.objects) ? slide.objects : []) {
      const exit = record(record(object.animation).exit);
      const type = String(exit.type || 'none');
      if (hasStep(object.id, 'exit') || type === 'none') continue;
      const visual = visualOf(ctx.objectElement(object.id));
      if (!onStage(visual)) continue;
      const duration = Math.max(0.05, Number(exit.duration) || 0);
      const delay = Math.max(0, Number(exit.delay) || 0);
      // an entrance still playing gives way to the exit
      for (const name of [...visual.classList]) if (name.startsWith('runtime-enter-')) visual.classList.remove(name);
      try {
        visual.classList.add(`runtime-exit-${type}`);
      } catch {
        continue;
      }
      visual.style.animationDuration = `${duration}s`;
      visual.style.animationDelay = `${delay}s`;
      any = true;
      longest = Math.max(longest, (delay + duration) * 1000);
    }
    if (!any) return undefined;
    // Not a sequence timer: the move that waits must always go on, even when a render came between.
    return new Promise((resolve) => {
      const id = win.setTimeout(() => {
        exitWait = null;
        resolve();
      }, longest);
      exitWait = { id, resolve };
    });
  }

  // ----- the sequence -----

  function stepTarget(step) {
    const object = slideObject(step.objectId);
    if (!object) return null;
    const element = ctx.objectElement(step.objectId);
    return onStage(element) ? { object, element } : null;
  }

  function runStep(step, target) {
    const { object, element } = target;
    const options = stepAnimationOptions(step);
    if (step.phase === 'enter') element.style.visibility = 'visible';
    if (step.phase === 'motionPath') {
      const frames = motionPathFrames(object);
      if (frames && canAnimate(element)) element.animate(frames, options);
    } else {
      const layer = visualOf(element) || element;
      if (canAnimate(layer)) layer.animate(runtimeAnimationFrames(step.type, step.phase), options);
    }
    later(stepSettleMs(step), () => {
      if ((step.phase === 'exit' && !step.autoReverse) || (step.phase === 'enter' && step.autoReverse)) {
        element.style.visibility = 'hidden';
      }
    });
  }

  function runGroup(steps) {
    if (!steps.length) return Promise.resolve();
    running = true;
    const targets = new Map(steps.map((step) => [step, stepTarget(step)]));
    const { plan, finishMs } = scheduleGroup(steps, (step) => (targets.get(step) ? animationStepDurationMs(step) : 0));
    for (const { step, start } of plan) {
      const target = targets.get(step);
      if (target) later(start + stepDelayMs(step), () => runStep(step, target));
    }
    return new Promise((resolve) => {
      later(finishMs, () => {
        running = false;
        resolve();
      });
    });
  }

  function enterSlide(slide) {
    active = Array.isArray(slide && slide.animationSequence) ? slide.animationSequence.slice() : [];
  }

  function prepare() {
    if (!active.length) return;
    for (const step of active) {
      if (step.phase !== 'enter') continue;
      const element = ctx.objectElement(step.objectId);
      if (element) element.style.visibility = 'hidden';
    }
    const groups = sequenceGroups(active);
    clickGroups = groups.clicks;
    nextGroup = 0;
    if (groups.automatic.length) runGroup(groups.automatic);
  }

  function advance() {
    if (running) return true;
    if (nextGroup >= clickGroups.length) return false;
    const group = clickGroups[nextGroup];
    nextGroup += 1;
    runGroup(group);
    return true;
  }

  function clear() {
    for (const id of timers) win.clearTimeout(id);
    timers = new Set();
    running = false;
    active = [];
    clickGroups = [];
    nextGroup = 0;
  }

  function destroy() {
    clear();
    if (exitWait) {
      win.clearTimeout(exitWait.id);
      exitWait.resolve();
      exitWait = null;
    }
  }

  return { enterSlide, objectBuilt, prepare, advance, playExits, clear, destroy };
}
