// The ribbon's animation actions on the selected objects: the entrance and exit effect with its
// duration and delay (each effect chosen also becomes a step of the slide's sequence), the preview
// of the selected object's own animation, and the selection fields the Animations tab shows.
import { animationType, parseMotionPathPoints } from '../../model/animation.js';
import { finiteNumber, isPlainObject, makeId, range } from '../../model/util.js';
import { runtimeAnimationFrames } from '../../player/animations/frames.js';
import { previewMotionPathOnCanvas } from '../canvas/motion-path.js';
import { canvasObjectNode, currentCanvasSlide, selectedCanvasObjects } from '../canvas/scene.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showAnimationPane } from './pane.js';
import { slideSequence } from './sequence.js';

const DEFAULT_DURATION = Object.freeze({ enter: 0.5, exit: 0.35 });
const PREVIEW_GAP_MS = 100;

const record = (value) => (isPlainObject(value) ? value : {});

function ownPhase(object, phase) {
  if (!isPlainObject(object.animation)) object.animation = {};
  if (!isPlainObject(object.animation[phase])) {
    object.animation[phase] = { type: 'none', duration: DEFAULT_DURATION[phase], delay: 0 };
  }
  return object.animation[phase];
}

// The step of the object and phase that is selected in the pane, else the last such step.
function stepToFollow(steps, object, phase) {
  const selected = steps[state.animationPaneSelectedIndex];
  if (selected && selected.objectId === object.id && selected.phase === phase) return selected;
  for (let i = steps.length - 1; i >= 0; i -= 1) {
    if (steps[i].objectId === object.id && steps[i].phase === phase) return steps[i];
  }
  return null;
}

// phase "enter" or "exit"; field "type", "duration" or "delay". Answers whether anything changed.
export function applyRibbonObjectAnimation(phase, field, value) {
  if (phase !== 'enter' && phase !== 'exit') return false;
  const slide = currentCanvasSlide();
  if (!slide || state.activeScope !== 'slide') return false;
  const onSlide = new Set((Array.isArray(slide.objects) ? slide.objects : []).filter(isPlainObject).map((o) => o.id));
  const objects = selectedCanvasObjects().filter((object) => !object.locked && onSlide.has(object.id));
  if (!objects.length) return false;
  const steps = slideSequence(slide);
  let touched = null;
  for (const object of objects) {
    const own = ownPhase(object, phase);
    if (field === 'type') {
      own.type = animationType(value);
      if (own.type !== 'none') {
        touched = {
          id: makeId('animation-step'),
          objectId: object.id,
          phase,
          type: own.type,
          trigger: 'on-click',
          duration: range(Math.max(0.05, finiteNumber(own.duration) ?? DEFAULT_DURATION[phase]), 0.05, 20, DEFAULT_DURATION[phase]),
          delay: range(Math.max(0, finiteNumber(own.delay) ?? 0), 0, 60, 0),
          repeat: 1,
          autoReverse: false,
        };
        steps.push(touched);
      }
    } else if (field === 'duration' || field === 'delay') {
      const [min, max, fallback] = field === 'duration' ? [0.05, 20, DEFAULT_DURATION[phase]] : [0, 60, 0];
      const n = finiteNumber(typeof value === 'string' ? Number(value) : value);
      if (n === undefined) continue;
      own[field] = range(n, min, max, finiteNumber(own[field]) ?? fallback);
      const step = stepToFollow(steps, object, phase);
      if (step) {
        step[field] = own[field];
        touched = step;
      }
    } else {
      return false;
    }
  }
  if (touched) {
    state.animationPaneSelectedIndex = steps.indexOf(touched);
    state.animationPaneScrollToSelected = true;
  }
  commitHistory();
  renderAll();
  if (touched) showAnimationPane();
  notifyRibbonState();
  return true;
}

function playEffect(element, object, phase, startMs, timers) {
  const own = record(record(object.animation)[phase]);
  const type = animationType(own.type);
  if (type === 'none') return startMs;
  const duration = Math.max(50, (finiteNumber(own.duration) ?? DEFAULT_DURATION[phase]) * 1000);
  const delay = Math.max(0, (finiteNumber(own.delay) ?? 0) * 1000);
  const content = element.querySelector(':scope > .object-content') || element;
  timers.push(editorGlobal().setTimeout(() => {
    content.animate?.(runtimeAnimationFrames(type, phase), { duration, delay, easing: 'ease-in-out', fill: 'none' });
  }, startMs));
  return startMs + delay + duration + PREVIEW_GAP_MS;
}

// Whether the object has an entrance, an exit or a motion path to play.
function hasOwnAnimation(object) {
  const animation = record(object?.animation);
  return animationType(record(animation.enter).type) !== 'none' || animationType(record(animation.exit).type) !== 'none'
    || parseMotionPathPoints(record(animation.motionPath).points).length > 0;
}

// Plays the first selected object's entrance, then its motion path, then its exit on the canvas.
export function previewRibbonObjectAnimation() {
  const [object] = selectedCanvasObjects();
  const element = object ? canvasObjectNode(object.id, null, els.canvas) : null;
  if (!object || !element || !hasOwnAnimation(object)) return false;
  const timers = [];
  let at = playEffect(element, object, 'enter', 0, timers);
  if (parseMotionPathPoints(record(record(object.animation).motionPath).points).length) {
    timers.push(editorGlobal().setTimeout(() => previewMotionPathOnCanvas(object), at));
    const motion = record(object.animation.motionPath);
    at += (range(motion.duration, 0.05, 20, 1) + range(motion.delay, 0, 60, 0)) * 1000 + PREVIEW_GAP_MS;
  }
  playEffect(element, object, 'exit', at, timers);
  return true;
}

// The Animations tab's view of the selection.
export function animationStateFields() {
  const selected = selectedCanvasObjects();
  const object = selected.length === 1 ? selected[0] : null;
  const animation = record(object && object.animation);
  const phase = (name) => record(animation[name]);
  const motion = record(animation.motionPath);
  const pane = state.animationPaneDialog;
  return {
    animationPaneOpen: Boolean(pane && pane.isConnected && !pane.hidden),
    animationEnter: animationType(phase('enter').type),
    animationEnterDuration: finiteNumber(phase('enter').duration) ?? 0.5,
    animationEnterDelay: finiteNumber(phase('enter').delay) ?? 0,
    animationExit: animationType(phase('exit').type),
    animationExitDuration: finiteNumber(phase('exit').duration) ?? 0.35,
    animationExitDelay: finiteNumber(phase('exit').delay) ?? 0,
    motionPathPresent: parseMotionPathPoints(motion.points).length > 0,
    motionPathCurve: motion.curve === 'linear' ? 'linear' : 'smooth',
    motionPathDuration: range(motion.duration, 0.05, 20, 1),
    motionPathDelay: range(motion.delay, 0, 60, 0),
    // Preview plays the first selected object's own animation.
    canPreviewAnimation: hasOwnAnimation(selected[0]),
  };
}
