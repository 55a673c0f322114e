// What a slide shows and where navigation goes, without the page: the slide's master page and the
// five object layers in stacking order, the lists objects belong to, the targets of goToSlide and
// the slide a relative move reaches.
import { num } from './util.js';

export const LAYER_BASES = Object.freeze({ master: 0, masterOverride: 0, page: 10000, masterTopOverride: 20000, masterTop: 20000 });

export function slideMaster(project, slide) {
  if (!slide || slide.masterPageId === 'none') return null;
  const pages = Array.isArray(project.masterPages) ? project.masterPages : [];
  return pages.find((page) => page.id === slide.masterPageId) || project.master || null;
}

function overrides(slide, master, object) {
  return slide.objects.some((o) => o.masterOverrideMasterPageId === master.id && o.masterOverrideOf === object.id);
}

// The master's objects and top objects that the slide does not override.
export function visibleMasterLists(slide, master) {
  if (!master) return { objects: [], topObjects: [] };
  return {
    objects: (master.objects || []).filter((o) => !overrides(slide, master, o)),
    topObjects: (master.topObjects || []).filter((o) => !overrides(slide, master, o)),
  };
}

function byZ(list) {
  return list
    .filter((o) => o && o.type !== 'comment')
    .map((o, i) => ({ o, i }))
    .sort((a, b) => (num(a.o.z, 0) - num(b.o.z, 0)) || (a.i - b.i))
    .map(({ o }) => o);
}

const overrideOf = (slide, master, scope) => (o) => o.masterOverrideScope === scope
  && o.masterOverrideMasterPageId === master.id && Boolean(o.masterOverrideOf);

// The five layers of a slide, bottom to top: {name, objects (by z), base, source}.
export function slideLayers(project, slideIndex) {
  const slide = project.slides[slideIndex];
  const master = slideMaster(project, slide);
  const visible = visibleMasterLists(slide, master);
  const pageObjects = slide.objects.filter((o) => o.masterOverrideScope !== 'master' && o.masterOverrideScope !== 'masterTop');
  const layers = [
    { name: 'master', objects: master ? visible.objects : [], base: LAYER_BASES.master, source: master ? master.objects : [] },
    { name: 'masterOverride', objects: master ? slide.objects.filter(overrideOf(slide, master, 'master')) : [], base: LAYER_BASES.masterOverride, source: slide.objects },
    { name: 'page', objects: pageObjects, base: LAYER_BASES.page, source: slide.objects },
    { name: 'masterTopOverride', objects: master ? slide.objects.filter(overrideOf(slide, master, 'masterTop')) : [], base: LAYER_BASES.masterTopOverride, source: slide.objects },
    { name: 'masterTop', objects: master ? visible.topObjects : [], base: LAYER_BASES.masterTop, source: master ? master.topObjects : [] },
  ];
  return { slide, master, visible, layers: layers.map((layer) => ({ ...layer, objects: byZ(layer.objects) })) };
}

// The list an object lives in: master objects, then top objects (default master first), then slides.
export function objectsContaining(project, object) {
  const lists = [];
  for (const master of [project.master, ...(project.masterPages || [])]) {
    if (!master) continue;
    lists.push(master.objects || [], master.topObjects || []);
  }
  for (const slide of project.slides) lists.push(slide.objects);
  return lists.find((list) => list.includes(object))
    || lists.find((list) => list.some((o) => o && object && o.id === object.id)) || [];
}

// The index a goToSlide target names, or -1.
export function resolveSlideTarget(project, current, target) {
  const count = project.slides.length;
  let index = -1;
  if (target === 'next') index = current + 1;
  else if (target === 'previous' || target === 'prev') index = current - 1;
  else if (target === 'first') index = 0;
  else if (target === 'last') index = count - 1;
  else if (typeof target === 'number') index = Number.isInteger(target) ? target - 1 : -1;
  else if (typeof target === 'string' && /^\d+$/.test(target)) index = Number.parseInt(target, 10) - 1;
  else if (typeof target === 'string') index = project.slides.findIndex((s) => s.id === target || s.name === target);
  return Number.isInteger(index) && index >= 0 && index < count ? index : -1;
}

// The slide a relative move reaches (loop, end behaviour), or -1 when it goes nowhere.
export function relativeTarget(project, current, delta, startIndex) {
  const count = project.slides.length;
  let target = current + delta;
  if (project.settings.loop) {
    if (target < 0) target = count - 1;
    else if (target >= count) target = 0;
  } else if (delta > 0 && target >= count && project.settings.startup.endBehavior === 'restart') {
    target = startIndex;
  }
  return target >= 0 && target < count ? target : -1;
}
