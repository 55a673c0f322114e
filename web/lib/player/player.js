// The mounted player: builds the root, stage and navigation inside a host element and plays a
// normalised copy of the document slide by slide (backgrounds, masters, object layers, transitions,
// auto-advance, keyboard, click and button navigation, stage scaling, pointer idling, the live region
// and debounced progress reports). Animations and media plug in through extensions.js.
import { createExtensions } from './extensions.js';
import { icon, logError, rt, rtf, textFlowLibrary, textPathLibrary, textWrapLibrary, warn } from './env.js';
import { stageBackgroundStyle } from './fills.js';
import { normalizeProject } from './normalize.js';
import { createObjectBuilder, INTERACTIVE_SELECTOR } from './objects.js';
import {
  objectsContaining, relativeTarget, resolveSlideTarget, slideLayers,
} from './slide-plan.js';
import { isRecord, num, record } from './util.js';

export const STATE_REPORT_DELAY_MS = 40;
export const POINTER_IDLE_MS = 3000;
export const TRANSITION_FALLBACK_EXTRA_MS = 80;

const VISUALLY_HIDDEN = {
  position: 'absolute', width: '1px', height: '1px', padding: '0', margin: '-1px', overflow: 'hidden',
  clip: 'rect(0 0 0 0)', clipPath: 'inset(50%)', whiteSpace: 'nowrap', border: '0',
};

// The milliseconds after which a transition class is removed when the stage's animationend is missing.
export function transitionFallbackMs(durationSeconds) {
  return Math.max(TRANSITION_FALLBACK_EXTRA_MS, Math.max(0.05, num(durationSeconds, 0.35)) * 1000 + TRANSITION_FALLBACK_EXTRA_MS);
}

// Fits the text of a text object around the objects of its list (floats shaped by the wrap profile).
export function applyRuntimeTextWrap(inner, object, objects) {
  const wrap = textWrapLibrary();
  if (record(object && object.style).wrapAroundObjects !== true || !wrap || typeof wrap.computeProfile !== 'function') return;
  const profile = wrap.computeProfile(object, objects, { step: 2 });
  if (!profile) return;
  const doc = inner.ownerDocument;
  for (const side of ['left', 'right']) {
    const shape = wrap.cssShape(profile, side);
    if (!shape) continue;
    const polygon = Array.isArray(shape.polygon)
      ? `polygon(${shape.polygon.map((p) => (Array.isArray(p) ? `${p[0]}% ${p[1]}%` : String(p))).join(', ')})`
      : (String(shape.polygon).startsWith('polygon(') ? String(shape.polygon) : `polygon(${shape.polygon})`);
    const span = doc.createElement('span');
    span.className = `runtime-text-wrap-exclusion runtime-text-wrap-${side}`;
    span.setAttribute('aria-hidden', 'true');
    Object.assign(span.style, {
      float: side, width: `${num(shape.width, 0)}px`, height: `${num(profile.innerH, 0)}px`, shapeOutside: polygon,
      webkitShapeOutside: polygon, pointerEvents: 'none', opacity: '0', userSelect: 'none', webkitUserSelect: 'none',
    });
    inner.insertBefore(span, inner.firstChild);
  }
}

export function mountPlayer(host, document, options = {}, factories = {}) {
  if (!host) throw new Error(rt('runtimeHostRequired', 'Runtime host is required.'));
  const opts = isRecord(options) ? options : {};
  const project = normalizeProject(document);
  const settings = project.settings;
  const doc = host.ownerDocument;
  const win = doc.defaultView || globalThis;
  const slideCount = project.slides.length;
  const slideWidth = settings.width;
  const slideHeight = settings.height;

  host.setAttribute('lang', settings.accessibility.language);
  host.style.setProperty('--green', settings.projectColor);

  const reducedMotion = settings.accessibility.respectReducedMotion !== false
    && typeof win.matchMedia === 'function' && win.matchMedia('(prefers-reduced-motion: reduce)').matches;
  const audioPreference = String(opts.audioPreference ?? '').toLowerCase();
  const initialState = isRecord(opts.initialState) ? opts.initialState : null;

  let startIndex = project.slides.findIndex((slide) => slide.id === settings.startSlideId);
  if (startIndex < 0) startIndex = 0;
  const visited = new Set();
  let initialIndex = startIndex;
  if (initialState) {
    const found = project.slides.findIndex((slide) => slide.id === String(initialState.currentSlideId ?? ''));
    if (initialState.currentSlideId !== undefined && initialState.currentSlideId !== null && found >= 0) initialIndex = found;
    if (Array.isArray(initialState.visitedSlides)) for (const id of initialState.visitedSlides) visited.add(String(id));
  }

  let currentIndex = 0;
  let previousIndex = -1;
  let rendered = false;
  let busy = false;
  let destroyed = false;
  let transitionSerial = 0;
  let renderToken = 0;
  let autoAdvanceTimer = null;
  let transitionTimer = null;
  let stateTimer = null;
  let idleTimer = null;
  let fitFrame = null;
  let layoutCache = null;
  let slideUrls = new Set();
  let resizeObserver = null;

  // ----- elements -----
  host.replaceChildren();
  const root = doc.createElement('div');
  root.className = 'veska-runtime';
  root.style.background = settings.viewerBackground;
  root.tabIndex = 0;
  root.setAttribute('role', 'application');
  root.setAttribute('aria-label', String(project.metadata.title || project.title || rt('interactivePresentation')));
  const announcer = doc.createElement('div');
  announcer.className = 'sr-only';
  announcer.setAttribute('aria-live', 'polite');
  announcer.setAttribute('aria-atomic', 'true');
  Object.assign(announcer.style, VISUALLY_HIDDEN);
  const wrap = doc.createElement('div');
  wrap.className = 'veska-runtime-stage-wrap';
  const scaleLayer = doc.createElement('div');
  scaleLayer.className = 'veska-runtime-stage-scale';
  scaleLayer.style.width = `${slideWidth}px`;
  scaleLayer.style.height = `${slideHeight}px`;
  scaleLayer.style.transformOrigin = '0 0';
  const stage = doc.createElement('div');
  stage.className = 'veska-runtime-stage';
  stage.style.width = `${slideWidth}px`;
  stage.style.height = `${slideHeight}px`;
  scaleLayer.appendChild(stage);
  wrap.appendChild(scaleLayer);
  const nav = doc.createElement('div');
  nav.className = 'runtime-nav';
  const navButton = (direction, labelKey, iconName) => {
    const button = doc.createElement('button');
    button.type = 'button';
    button.setAttribute('data-nav', direction);
    button.setAttribute('aria-label', rt(labelKey));
    button.innerHTML = icon(iconName);
    return button;
  };
  const prevButton = navButton('prev', 'previousSlide', 'chevron-left');
  const counter = doc.createElement('span');
  counter.className = 'runtime-counter';
  const nextButton = navButton('next', 'nextSlide', 'chevron-right');
  nav.append(prevButton, counter, nextButton);
  if (!settings.navigation.show) nav.style.display = 'none';
  if (!settings.navigation.showCounter) counter.style.display = 'none';
  root.append(announcer, wrap, nav);

  // ----- context for object builders and extensions -----
  const context = {
    project,
    options: opts,
    document: doc,
    root,
    stage,
    host,
    reducedMotion,
    audioPreference,
    interpolate: null,
    currentIndex: () => currentIndex,
    currentSlide: () => project.slides[currentIndex],
    previousIndex: () => previousIndex,
    isDestroyed: () => destroyed,
    renderToken: () => renderToken,
    layoutCache: () => layoutCache,
    objectElement: (id) => [...stage.querySelectorAll('.veska-runtime-object[data-object-id]')]
      .find((el) => el.getAttribute('data-object-id') === String(id)) || null,
    objectsContaining: (object) => objectsContaining(project, object),
    applyRuntimeTextWrap,
    goRelative: (delta) => goRelative(delta),
    renderSlide: (index, skipTransition) => renderSlide(index, skipTransition),
    // Object URLs made for the current slide's media: released when the slide is left. A URL whose
    // slide was already left (or whose player was destroyed) is released at once; answers whether kept.
    trackObjectUrl(url, token = renderToken) {
      if (destroyed || token !== renderToken) {
        revokeUrl(url);
        return false;
      }
      slideUrls.add(url);
      return true;
    },
  };
  const extensions = createExtensions(factories, context);
  context.extensions = extensions;
  const builder = createObjectBuilder(context);

  function revokeUrl(url) {
    try { win.URL.revokeObjectURL(url); } catch { /* already gone */ }
  }

  function releaseSlideResources() {
    if (rendered) {
      try { extensions.media.slideLeave(currentIndex); } catch (error) { logError('media release failed', error); }
    }
    const urls = slideUrls;
    slideUrls = new Set();
    for (const url of urls) revokeUrl(url);
  }

  // ----- state reports -----
  function exportState() {
    const slide = project.slides[currentIndex];
    return { version: 1, currentSlideId: slide ? String(slide.id) : '', visitedSlides: [...visited] };
  }

  function deliverState() {
    if (destroyed || typeof opts.onStateChange !== 'function') return;
    try {
      opts.onStateChange(exportState());
    } catch (error) {
      logError('progress state callback failed', error);
    }
  }

  function reportState() {
    if (destroyed || typeof opts.onStateChange !== 'function') return;
    if (stateTimer) win.clearTimeout(stateTimer);
    stateTimer = win.setTimeout(() => {
      stateTimer = null;
      deliverState();
    }, STATE_REPORT_DELAY_MS);
  }

  function reportStateNow() {
    if (stateTimer) { win.clearTimeout(stateTimer); stateTimer = null; }
    deliverState();
  }

  // ----- fitting -----
  function scaleToFit() {
    if (destroyed) return false;
    let box = root.getBoundingClientRect();
    if (!(box.width > 1 && box.height > 1)) box = host.getBoundingClientRect();
    if (!(box.width > 1 && box.height > 1)) return false;
    const scale = Math.min(box.width / slideWidth, box.height / slideHeight);
    let applied = Number.isFinite(scale) && scale > 0 ? scale : 1;
    if (opts.respectViewerSizing !== false && settings.viewerDoNotScale) applied = 1;
    wrap.style.width = `${slideWidth * applied}px`;
    wrap.style.height = `${slideHeight * applied}px`;
    scaleLayer.style.transform = `scale(${applied})`;
    scaleLayer.style.transformOrigin = '0 0';
    return true;
  }

  function scheduleScaleToFit(tries) {
    if (fitFrame !== null) win.cancelAnimationFrame(fitFrame);
    let left = Math.max(1, tries);
    const attempt = () => {
      fitFrame = null;
      if (destroyed || scaleToFit()) return;
      left -= 1;
      if (left > 0) fitFrame = win.requestAnimationFrame(attempt);
    };
    fitFrame = win.requestAnimationFrame(() => { fitFrame = win.requestAnimationFrame(attempt); });
  }

  // ----- slides -----
  function fitTextPaths(lists) {
    const textPath = textPathLibrary();
    for (const list of lists) {
      for (const object of list) {
        if (object.type !== 'text' || !object.content.textPathTargetId) continue;
        const target = list.find((o) => o.id === object.content.textPathTargetId);
        if (target && textPath && typeof textPath.eligibleTarget === 'function' && textPath.eligibleTarget(object, target)) {
          textPath.syncGeometry(object, target);
        } else {
          delete object.content.textPathTargetId;
        }
      }
    }
  }

  function layoutStories() {
    const flow = textFlowLibrary();
    layoutCache = null;
    if (!flow || typeof flow.layoutAll !== 'function') return;
    try {
      layoutCache = flow.layoutAll(project) || null;
    } catch (error) {
      warn('linked text layout failed', error);
      layoutCache = null;
    }
  }

  function startTransition(slide, skipTransition) {
    transitionSerial += 1;
    const serial = transitionSerial;
    if (transitionTimer) { win.clearTimeout(transitionTimer); transitionTimer = null; }
    stage.className = 'veska-runtime-stage';
    stage.style.animationDuration = '';
    const type = slide.transition.type;
    if (reducedMotion || skipTransition || !type || type === 'none') return;
    void stage.offsetWidth; // restart the animation when the same class comes back
    try {
      stage.classList.add(`runtime-slide-${type}`);
    } catch {
      return; // a type that is no class name shows no animation
    }
    const seconds = Math.max(0.05, num(slide.transition.duration, 0.35));
    stage.style.animationDuration = `${seconds}s`;
    const end = () => {
      if (serial !== transitionSerial) return;
      stage.className = 'veska-runtime-stage';
      stage.style.animationDuration = '';
      if (transitionTimer) { win.clearTimeout(transitionTimer); transitionTimer = null; }
    };
    const onEnd = (event) => {
      if (event.target !== stage) return;
      stage.removeEventListener('animationend', onEnd);
      end();
    };
    stage.addEventListener('animationend', onEnd);
    transitionTimer = win.setTimeout(() => {
      stage.removeEventListener('animationend', onEnd);
      end();
    }, transitionFallbackMs(seconds));
  }

  function renderSlide(index, skipTransition = false) {
    if (destroyed) return;
    if (autoAdvanceTimer) { win.clearTimeout(autoAdvanceTimer); autoAdvanceTimer = null; }
    try { extensions.animations.clear(); } catch (error) { logError('animation reset failed', error); }
    releaseSlideResources();
    renderToken += 1;
    const target = Math.min(slideCount - 1, Math.max(0, Math.trunc(num(index, 0))));
    if (rendered && target !== currentIndex) previousIndex = currentIndex;
    currentIndex = target;
    rendered = true;
    const slide = project.slides[target];
    try { extensions.animations.enterSlide(slide, target); } catch (error) { logError('animation setup failed', error); }

    stage.replaceChildren();
    const label = slide.name || rtf('pageNumber', { n: target + 1 });
    stage.setAttribute('role', 'region');
    stage.setAttribute('aria-label', label);
    if (settings.accessibility.announcePageChanges !== false) announcer.textContent = label;
    Object.assign(stage.style, stageBackgroundStyle(slide.background, { width: slideWidth, height: slideHeight }));
    startTransition(slide, skipTransition);

    const plan = slideLayers(project, target);
    fitTextPaths([plan.visible.objects, slide.objects, plan.visible.topObjects]);
    layoutStories();
    const fragment = doc.createDocumentFragment();
    for (const layer of plan.layers) {
      for (const object of layer.objects) {
        try {
          fragment.appendChild(builder.createRuntimeObject(object, layer.base, layer.source));
        } catch (error) {
          logError('object render failed', object.id || object.name || object.type, error);
        }
      }
    }
    stage.appendChild(fragment);
    try { extensions.animations.prepare(); } catch (error) { logError('animation sequence failed', error); }

    counter.textContent = `${target + 1} / ${slideCount}`;
    prevButton.disabled = !settings.loop && target <= 0;
    nextButton.disabled = !settings.loop && target >= slideCount - 1;
    visited.add(String(slide.id));
    if (slide.autoAdvance > 0) {
      autoAdvanceTimer = win.setTimeout(() => {
        autoAdvanceTimer = null;
        goRelative(1);
      }, slide.autoAdvance * 1000);
    }
    if (typeof opts.onSlideChange === 'function') {
      try { opts.onSlideChange(target, slide); } catch (error) { logError('slide change callback failed', error); }
    }
    reportState();
    scheduleScaleToFit(3);
  }

  async function goRelative(delta) {
    if (busy || destroyed) return;
    const target = relativeTarget(project, currentIndex, delta, startIndex);
    if (target < 0) return;
    busy = true;
    try {
      try {
        await extensions.animations.playExits();
      } catch (error) {
        logError('exit animations failed', error);
      }
      if (!destroyed) renderSlide(target, false);
    } finally {
      busy = false;
    }
  }

  function advanceOrNext() {
    let taken = false;
    try { taken = extensions.animations.advance() === true; } catch (error) { logError('animation step failed', error); }
    if (!taken) goRelative(1);
  }

  // ----- input -----
  const isInteractive = (target) => Boolean(target && typeof target.closest === 'function' && target.closest(INTERACTIVE_SELECTOR));

  function onKeyDown(event) {
    if (isInteractive(event.target)) return;
    const key = event.key;
    if (key === 'ArrowRight' || key === 'ArrowDown' || key === 'PageDown' || key === ' ' || event.code === 'Space') {
      event.preventDefault();
      advanceOrNext();
    } else if (key === 'ArrowLeft' || key === 'ArrowUp' || key === 'PageUp') {
      event.preventDefault();
      goRelative(-1);
    } else if (key === 'Home') {
      event.preventDefault();
      renderSlide(0, false);
    } else if (key === 'End') {
      event.preventDefault();
      renderSlide(slideCount - 1, false);
    } else if (key === 'Escape' && doc.fullscreenElement && typeof doc.exitFullscreen === 'function') {
      Promise.resolve(doc.exitFullscreen()).catch(() => {});
    }
  }

  function onStageClick(event) {
    if (isInteractive(event.target)) return;
    event.preventDefault();
    advanceOrNext();
  }

  function onRootClick(event) {
    if (isInteractive(event.target)) return;
    root.focus({ preventScroll: true });
  }

  function onNavClick(event) {
    const button = event.target && event.target.closest ? event.target.closest('button[data-nav]') : null;
    if (!button) return;
    if (button.getAttribute('data-nav') === 'next') advanceOrNext();
    else goRelative(-1);
  }

  function pointerActive() {
    root.classList.remove('runtime-cursor-hidden');
    if (idleTimer) win.clearTimeout(idleTimer);
    idleTimer = win.setTimeout(() => {
      idleTimer = null;
      root.classList.add('runtime-cursor-hidden');
    }, POINTER_IDLE_MS);
  }

  const onResize = () => scheduleScaleToFit(4);
  for (const type of ['mousemove', 'mousedown', 'keydown', 'touchstart']) root.addEventListener(type, pointerActive, { passive: true });
  pointerActive();
  nav.addEventListener('click', onNavClick);
  root.addEventListener('keydown', onKeyDown);
  root.addEventListener('click', onRootClick);
  stage.addEventListener('click', onStageClick);
  if (typeof win.ResizeObserver === 'function') {
    resizeObserver = new win.ResizeObserver(onResize);
    resizeObserver.observe(host);
    resizeObserver.observe(root);
  }
  win.addEventListener('resize', onResize);
  doc.addEventListener('fullscreenchange', onResize);

  host.appendChild(root);
  renderSlide(initialIndex, true);
  scaleToFit();
  scheduleScaleToFit(6);
  win.requestAnimationFrame(() => {
    if (!destroyed) root.focus({ preventScroll: true });
  });

  function destroy() {
    if (destroyed) return;
    if (stateTimer) { win.clearTimeout(stateTimer); stateTimer = null; }
    releaseSlideResources();
    destroyed = true;
    try { extensions.animations.clear(); extensions.animations.destroy(); } catch (error) { logError('animation shutdown failed', error); }
    try { extensions.media.destroy(); } catch (error) { logError('media shutdown failed', error); }
    for (const timer of [autoAdvanceTimer, idleTimer, transitionTimer]) if (timer) win.clearTimeout(timer);
    autoAdvanceTimer = null;
    idleTimer = null;
    transitionTimer = null;
    if (fitFrame !== null) { win.cancelAnimationFrame(fitFrame); fitFrame = null; }
    if (resizeObserver) resizeObserver.disconnect();
    win.removeEventListener('resize', onResize);
    doc.removeEventListener('fullscreenchange', onResize);
    host.replaceChildren();
  }

  const controller = {
    project,
    get currentIndex() { return currentIndex; },
    goToSlide(target) {
      const index = resolveSlideTarget(project, currentIndex, target);
      if (index >= 0) renderSlide(index, false);
    },
    goToSlideInstant(target) {
      const index = resolveSlideTarget(project, currentIndex, target);
      if (index >= 0) renderSlide(index, true);
    },
    next() { advanceOrNext(); },
    previous() { goRelative(-1); },
    restart() {
      visited.clear();
      renderSlide(startIndex, true);
      reportStateNow();
      scheduleScaleToFit(4);
    },
    exportState,
    refreshLayout() {
      scaleToFit();
      scheduleScaleToFit(3);
    },
    destroy,
  };
  return Object.freeze(controller);
}
