// A plain first renderer: the slide list with names and thumbnail boxes, and the current slide on
// the canvas with its background and its objects drawn simply (text as text, other objects as
// labelled boxes). It sits behind the seam of render.js; the full render pipeline replaces it.
import { assignedMasterPage, slideBackgroundFillCss, slideObjectsForRender, visibleMasterObjectsForSlide } from '../model/index.js';
import { editorGlobal } from './host.js';
import { refreshHistoryControls } from './history-controls.js';
import { t, tf } from './i18n.js';
import { els, state } from './state.js';
import { setNodeText } from './canvas/dom.js';

const ZOOM_MIN = 0.25;
const ZOOM_MAX = 5;
const SCOPE_BASE = Object.freeze({ master: 0, slide: 10000, masterTop: 20000 });

const doc = () => editorGlobal().document;

function element(tag, className, text) {
  const node = doc().createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export function currentSlide() {
  const slides = state.project?.slides || [];
  return slides.find((slide) => slide.id === state.currentSlideId) || slides[0] || null;
}

function pageSize() {
  const settings = state.project?.settings || {};
  return { width: Number(settings.width) || 1280, height: Number(settings.height) || 720 };
}

function plainText(object) {
  const content = object.content && typeof object.content === 'object' ? object.content : {};
  if (typeof content.text === 'string') return content.text;
  return '';
}

function layerLists(slide) {
  const master = assignedMasterPage(slide, state.project);
  return [
    ['master', [...visibleMasterObjectsForSlide(master, slide, 'master'), ...slideObjectsForRender(slide, 'master', state.project)]],
    ['slide', slideObjectsForRender(slide, 'page', state.project)],
    ['masterTop', [...visibleMasterObjectsForSlide(master, slide, 'masterTop'), ...slideObjectsForRender(slide, 'masterTop', state.project)]],
  ];
}

function objectElement(object, scope) {
  const node = element('div', `canvas-object object-${object.type} basic-object`);
  node.dataset.objectId = object.id;
  node.dataset.scope = scope;
  Object.assign(node.style, {
    left: `${Number(object.x) || 0}px`,
    top: `${Number(object.y) || 0}px`,
    width: `${Math.max(1, Number(object.width) || 1)}px`,
    height: `${Math.max(1, Number(object.height) || 1)}px`,
    zIndex: String(SCOPE_BASE[scope] + (Number(object.z) || 0)),
    opacity: String(object.opacity ?? 1),
    transform: `rotate(${Number(object.rotation) || 0}deg)`,
  });
  if (object.visible === false) node.classList.add('hidden-object');
  const inner = element('div', 'object-content');
  const style = object.style && typeof object.style === 'object' ? object.style : {};
  if (object.type === 'text') {
    Object.assign(inner.style, {
      whiteSpace: 'pre-wrap',
      overflow: 'hidden',
      width: '100%',
      height: '100%',
      color: style.color || '#17202a',
      fontFamily: style.fontFamily || 'Inter, sans-serif',
      fontSize: `${Number(style.fontSize) || 24}px`,
      fontWeight: String(style.fontWeight || '400'),
      textAlign: style.textAlign || 'left',
    });
    inner.textContent = plainText(object);
  } else {
    Object.assign(inner.style, {
      display: 'grid',
      placeItems: 'center',
      width: '100%',
      height: '100%',
      border: '1px dashed #98a2b3',
      background: 'rgba(152, 162, 179, .12)',
      color: '#475467',
      fontSize: '14px',
      overflow: 'hidden',
    });
    inner.textContent = object.name || object.type;
  }
  node.append(inner);
  return node;
}

function applyZoom() {
  const { width, height } = pageSize();
  const zoom = state.zoom;
  const host = els.canvasViewport || doc().documentElement;
  host.style.setProperty('--canvas-w', `${width}px`);
  host.style.setProperty('--canvas-h', `${height}px`);
  host.style.setProperty('--canvas-scale', String(zoom));
  host.style.setProperty('--canvas-display-w', `${Math.round(width * zoom)}px`);
  host.style.setProperty('--canvas-display-h', `${Math.round(height * zoom)}px`);
  setNodeText(els.zoomLabel, `${Math.round(zoom * 100)}%`);
  if (els.zoomRange) els.zoomRange.value = String(Math.round(zoom * 100));
}

export function renderCanvas() {
  const canvas = els.canvas;
  if (!canvas || !state.project) return;
  applyZoom();
  canvas.replaceChildren();
  const slide = currentSlide();
  if (!slide) return;
  const { width, height } = pageSize();
  canvas.style.background = slideBackgroundFillCss(slide.background, { width, height });
  for (const [scope, objects] of layerLists(slide)) {
    const sorted = objects.map((object, index) => ({ object, index }))
      .sort((a, b) => (Number(a.object.z) || 0) - (Number(b.object.z) || 0) || a.index - b.index);
    for (const { object } of sorted) canvas.append(objectElement(object, scope));
  }
}

function thumbnail(slide) {
  const { width, height } = pageSize();
  const thumb = element('div', 'slide-thumb');
  thumb.style.aspectRatio = `${width} / ${height}`;
  thumb.style.position = 'relative';
  thumb.style.background = slideBackgroundFillCss(slide.background, { width, height });
  for (const [, objects] of layerLists(slide)) {
    for (const object of objects) {
      if (object.visible === false) continue;
      const box = element('div', 'slide-thumb-object');
      Object.assign(box.style, {
        position: 'absolute',
        left: `${((Number(object.x) || 0) / width) * 100}%`,
        top: `${((Number(object.y) || 0) / height) * 100}%`,
        width: `${((Number(object.width) || 0) / width) * 100}%`,
        height: `${((Number(object.height) || 0) / height) * 100}%`,
        border: '1px solid rgba(102, 112, 133, .45)',
        borderRadius: '1px',
      });
      thumb.append(box);
    }
  }
  return thumb;
}

export function renderSlides() {
  const list = els.slidesList;
  if (!list || !state.project) return;
  list.replaceChildren();
  state.project.slides.forEach((slide, index) => {
    const card = element('div', 'slide-card');
    card.dataset.slideId = slide.id;
    card.setAttribute('role', 'button');
    card.tabIndex = 0;
    if (slide.id === state.currentSlideId) card.classList.add('active');
    const name = slide.name || tf('slideDefault', { n: index + 1 });
    card.title = `${t('page')} ${index + 1}: ${name}`;
    const body = element('div', 'slide-card-body');
    body.append(thumbnail(slide), element('div', 'slide-card-name', name));
    card.append(element('span', 'slide-card-number', String(index + 1)), body);
    list.append(card);
  });
}

export function renderCurrentPageName() {
  const node = els.currentPageName;
  if (!node || !state.project) return;
  const index = state.project.slides.findIndex((slide) => slide.id === state.currentSlideId);
  const slide = state.project.slides[index];
  if (!slide) return;
  const name = slide.name || tf('slideDefault', { n: index + 1 });
  node.textContent = name;
  node.title = `${t('page')} ${index + 1}: ${name}`;
}

export function renderAll() {
  if (!state.project) return;
  renderSlides();
  renderCanvas();
  renderCurrentPageName();
  setNodeText(els.statusText, t('ready'));
  refreshHistoryControls();
}

// The page fitted into the visible viewport (its content box less the gutter and the rulers),
// zoom 0.25..5.
export function fitCanvasToWindow() {
  const viewport = els.canvasViewport || els.canvasScroll;
  if (!viewport || !state.project) return;
  const rulers = state.project.editor?.rulers?.show === false ? 0 : 24;
  const style = editorGlobal().getComputedStyle?.(viewport);
  const padX = (parseFloat(style?.paddingLeft) || 0) + (parseFloat(style?.paddingRight) || 0);
  const padY = (parseFloat(style?.paddingTop) || 0) + (parseFloat(style?.paddingBottom) || 0);
  const roomWidth = Math.max(100, viewport.clientWidth - padX - 28 - rulers);
  const roomHeight = Math.max(100, viewport.clientHeight - padY - 28 - rulers);
  const { width, height } = pageSize();
  const spread = state.project.settings?.pageLayout?.facingPages ? 2 : 1;
  const zoom = Math.min(roomWidth / (width * spread), roomHeight / height);
  state.zoom = Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom));
  renderCanvas();
}

export const basicRenderer = Object.freeze({ renderAll, renderCanvas, renderSlides, renderCurrentPageName, fitCanvasToWindow });
