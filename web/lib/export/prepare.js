// The copy of a presentation that every export renders: nothing moves, plays or advances, so
// each slide is captured with every object in its final place.

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const NONE = Object.freeze({ type: 'none' });

function copyOf(project) {
  if (typeof structuredClone === 'function') return structuredClone(project);
  return JSON.parse(JSON.stringify(project));
}

function stillObject(object) {
  if (!isObject(object)) return;
  object.animation = { enter: { ...NONE }, exit: { ...NONE } };
  if (object.type === 'video' || object.type === 'audio') {
    object.content = { ...(isObject(object.content) ? object.content : {}), autoplay: false };
  }
}

function stillPage(page) {
  if (!isObject(page)) return;
  for (const list of [page.objects, page.topObjects]) {
    if (Array.isArray(list)) list.forEach(stillObject);
  }
  page.transition = { ...NONE };
  page.animationSequence = [];
  page.autoAdvance = 0;
  page.timers = [];
  page.events = { enter: [], leave: [] };
}

export function prepare(project) {
  const copy = copyOf(project);
  if (!isObject(copy)) return copy;
  const settings = isObject(copy.settings) ? copy.settings : {};
  copy.settings = settings;
  settings.loop = false;
  settings.navigation = {
    ...(isObject(settings.navigation) ? settings.navigation : {}), show: false, keyboard: false, hideCursor: false,
  };
  settings.startup = {
    ...(isObject(settings.startup) ? settings.startup : {}),
    showLoading: false,
    showStartScreen: false,
    autoFullscreen: false,
    endBehavior: 'stay',
  };
  stillPage(copy.master);
  if (Array.isArray(copy.masterPages)) copy.masterPages.forEach(stillPage);
  if (Array.isArray(copy.slides)) copy.slides.forEach(stillPage);
  return copy;
}
