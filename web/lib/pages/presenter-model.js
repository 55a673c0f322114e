// The presenter console's rules without the page: the one-slide presentations of its previews, the
// start slide, the counter, the slide menu's entries, the timer and which key presses it takes.

const STILL = Object.freeze({
  enter: { type: 'none', duration: 0, delay: 0 },
  exit: { type: 'none', duration: 0, delay: 0 },
  motionPath: { points: '', curve: 'linear', duration: 0, delay: 0 },
});

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const still = (object) => (isRecord(object) ? { ...object, animation: globalThis.structuredClone(STILL) } : object);
const stillList = (list) => (Array.isArray(list) ? list.map(still) : list);

function stillMaster(master) {
  if (!isRecord(master)) return master;
  return { ...master, objects: stillList(master.objects), topObjects: stillList(master.topObjects) };
}

// A copy of the whole document showing only the slide at `index`, in its final state: no transition,
// no automatic advance, no animations (the slide's animation sequence is left out too, or objects
// with entrance steps would stay hidden), no navigation, loading or start screen. Null outside the slides.
export function oneSlideProject(project, index) {
  const slides = Array.isArray(project?.slides) ? project.slides : [];
  if (!Number.isInteger(index) || index < 0 || index >= slides.length) return null;
  const copy = globalThis.structuredClone(project);
  const slide = copy.slides[index];
  const shown = isRecord(slide) ? {
    ...slide,
    transition: { ...(isRecord(slide.transition) ? slide.transition : {}), type: 'none', duration: 0 },
    autoAdvance: 0,
    animationSequence: [],
    objects: stillList(slide.objects),
  } : slide;
  copy.slides = [shown];
  copy.master = stillMaster(copy.master);
  if (Array.isArray(copy.masterPages)) copy.masterPages = copy.masterPages.map(stillMaster);
  const settings = isRecord(copy.settings) ? copy.settings : {};
  copy.settings = settings;
  settings.startSlideId = isRecord(slide) ? slide.id : undefined;
  // The slide plays alone, as the first of its presentation: its page-number fields count from
  // its real place.
  const offset = Number(settings.pageNumberOffset);
  settings.pageNumberOffset = (Number.isFinite(offset) && offset > 0 ? offset : 0) + index;
  settings.loop = false;
  settings.navigation = {
    ...(isRecord(settings.navigation) ? settings.navigation : {}),
    show: false, showCounter: false, keyboard: false, clickAdvance: false, hideCursor: false,
  };
  settings.startup = {
    ...(isRecord(settings.startup) ? settings.startup : {}),
    showLoading: false, showStartScreen: false, autoFullscreen: false,
  };
  return copy;
}

export function startIndex(project) {
  const slides = Array.isArray(project?.slides) ? project.slides : [];
  const id = project?.settings?.startSlideId;
  const found = slides.findIndex((slide) => slide?.id === id);
  return found < 0 ? 0 : found;
}

export function counterText(index, count) {
  return `${Math.min(count, index + 1)} / ${count}`;
}

export function slideOptions(project) {
  return (Array.isArray(project?.slides) ? project.slides : []).map((slide, i) => ({
    value: String(slide?.id ?? ''),
    text: `${i + 1}. ${slide?.name || `Slide ${i + 1}`}`,
  }));
}

// Whether a reported audience slide index may be shown.
export function validSlideIndex(index, count) {
  return Number.isInteger(index) && index >= 0 && index < count;
}

// Whole elapsed seconds as minutes and seconds of at least two digits.
export function timerText(ms) {
  const seconds = Math.max(0, Math.floor(Number(ms) / 1000) || 0);
  return `${String(Math.floor(seconds / 60)).padStart(2, '0')}:${String(seconds % 60).padStart(2, '0')}`;
}

// The elapsed time of a timer record {start, pausedAt, pausedTotal, paused} at `now`.
export function timerElapsed(timer, now) {
  const end = timer.paused ? timer.pausedAt : now;
  return end - timer.start - timer.pausedTotal;
}

const FIELD_SELECTOR = 'input, select, textarea, button, [contenteditable=""], [contenteditable="true"], [role="combobox"], [role="textbox"]';

// The navigation action of a key press on the console, or null when the press is not the console's.
export function presenterKeyAction(event) {
  if (!event || event.defaultPrevented || event.isComposing || event.altKey || event.ctrlKey || event.metaKey) return null;
  const target = event.target;
  if (target && typeof target.closest === 'function' && (target.closest(FIELD_SELECTOR) || target.isContentEditable)) return null;
  switch (event.key) {
    case 'ArrowRight': case 'PageDown': case ' ': case 'Spacebar': return 'next';
    case 'ArrowLeft': case 'PageUp': return 'previous';
    case 'Home': return 'restart';
    default: return null;
  }
}
