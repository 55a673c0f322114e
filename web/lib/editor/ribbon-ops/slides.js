// Slide background colour and transitions from the ribbon: on the slides selected in the slide
// list, else the current slide.
import { normalizeHexColor } from '../../model/colors.js';
import { currentSlide } from '../../model/scene.js';
import { isPlainObject } from '../../model/util.js';
import { finish } from './finish.js';
import { els, state } from '../state.js';

export const TRANSITION_TYPES = Object.freeze([
  'none', 'fade', 'dissolve', 'push-left', 'push-right', 'push-up', 'push-down', 'wipe-left', 'wipe-right', 'wipe-up',
  'wipe-down', 'split-horizontal', 'split-vertical', 'slide-left', 'slide-right', 'slide-up', 'slide-down', 'zoom',
  'zoom-out', 'blur', 'flip-x', 'flip-y',
]);

const clamp = (value, min, max, fallback) => {
  const n = Number(value);
  return Number.isFinite(n) ? Math.min(max, Math.max(min, n)) : fallback;
};

export function affectedSlides(project = state.project) {
  const slides = Array.isArray(project?.slides) ? project.slides : [];
  const ids = state.selectedSlideIds instanceof Set ? state.selectedSlideIds : new Set();
  const chosen = slides.filter((slide) => ids.has(slide.id));
  if (chosen.length) return chosen;
  const current = currentSlide(project);
  return current ? [current] : [];
}


export function applyRibbonSlideBackgroundColor(value) {
  const slides = affectedSlides();
  for (const slide of slides) {
    const background = isPlainObject(slide.background) ? slide.background : {};
    const color = normalizeHexColor(value, background.color || '#ffffff');
    slide.background = { ...background, color, fillType: 'color', image: '', fill: color };
  }
  return finish(slides.length);
}

export function clearRibbonSlideBackgroundImage() {
  let changed = 0;
  for (const slide of affectedSlides()) {
    if (!slide.background?.image) continue;
    slide.background = { ...slide.background, image: '', fillType: 'color' };
    changed += 1;
  }
  return finish(changed);
}

// kind: type, duration or autoAdvance. Answers whether something changed.
export function applyRibbonSlideTransition(kind, value) {
  let changed = 0;
  for (const slide of affectedSlides()) {
    const transition = isPlainObject(slide.transition) ? { ...slide.transition } : { type: 'none', duration: 0.35 };
    if (kind === 'type') {
      const type = TRANSITION_TYPES.includes(value) ? value : 'none';
      if (transition.type === type) continue;
      transition.type = type;
    } else if (kind === 'duration') {
      transition.duration = clamp(value, 0.05, 10, 0.35);
    } else if (kind === 'autoAdvance') {
      slide.autoAdvance = clamp(value, 0, 3600, 0);
    } else {
      continue;
    }
    slide.transition = transition;
    changed += 1;
  }
  return finish(changed);
}

export function applyCurrentTransitionToAllSlides() {
  const project = state.project;
  const current = currentSlide(project);
  if (!current) return false;
  const transition = isPlainObject(current.transition) ? current.transition : { type: 'none', duration: 0.35 };
  for (const slide of project.slides) {
    slide.transition = { ...transition };
    slide.autoAdvance = current.autoAdvance || 0;
  }
  return finish(project.slides.length);
}

// Plays the current slide's transition on the canvas frame once (nothing with none, or when the
// user prefers reduced motion). Answers whether it plays.
export function previewCurrentSlideTransition() {
  const frame = els.canvasFrame || els.canvas;
  if (!frame) return false;
  const win = frame.ownerDocument?.defaultView || globalThis;
  for (const name of [...frame.classList]) if (name.startsWith('runtime-slide-')) frame.classList.remove(name);
  frame.style.animationDuration = '';
  const transition = currentSlide(state.project)?.transition;
  const type = TRANSITION_TYPES.includes(transition?.type) ? transition.type : 'none';
  if (type === 'none' || win.matchMedia?.('(prefers-reduced-motion: reduce)')?.matches) return false;
  void frame.offsetWidth;
  frame.style.animationDuration = `${clamp(transition.duration, 0.05, 10, 0.35)}s`;
  const name = `runtime-slide-${type}`;
  frame.classList.add(name);
  frame.addEventListener('animationend', function done(event) {
    if (event.target !== frame) return;
    frame.removeEventListener('animationend', done);
    frame.classList.remove(name);
    frame.style.animationDuration = '';
  });
  return true;
}
