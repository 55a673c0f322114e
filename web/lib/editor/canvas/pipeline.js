// The render pipeline of the editor: the whole editor is redrawn by rebuilding the page list and the
// canvas from the document after every change. One object that fails to draw never blanks the
// canvas or a thumbnail: it is logged, stands as an empty placeholder on the canvas, and the rest is
// drawn.
import { rootObjects } from '../../core/objects.js';
import { assignedMasterPage, slideObjectsForRender, visibleMasterObjectsForSlide } from '../../model/scene.js';
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { refreshHistoryControls } from '../history-controls.js';
import { commitHistory } from '../history.js';
import { editorGlobal, logWarning } from '../host.js';
import { t, tf } from '../i18n.js';
import { els, state } from '../state.js';
import { renderConnectorVector, syncConnectorGeometry } from './connectors.js';
import { htmlNode } from './dom.js';
import { runCanvasHooks } from './hooks.js';
import { createEditorObject, createFailedObjectPlaceholder, SCOPE_BASES } from './objects.js';
import { facingPagesEnabled, hasDocumentBleed, pageSideForIndex, pageSizeOf } from './page-geometry.js';
import { renderDocumentPageGuides, renderSpreadCompanion } from './page-guides.js';
import { renderMotionPathEditOverlay, renderSelectedMotionPath } from './motion-path.js';
import { renderRulers, rulersShown } from './ruler-view.js';
import { canvasMasterPageFor, canvasObjectNode, currentCanvasSlide, editingMasterScope, scopeObjectList } from './scene.js';
import { renderBlendSelectionOverlay, renderMultiSelectionBox } from './selection.js';
import { appendThumbnailScope, pageBackgroundStyle, sortedByZ } from './thumbnails.js';
import { normalizeMeasurementUnit } from './units.js';
import { applyCanvasZoomVisuals } from './viewport.js';

export const CANVAS_FAILURE = '[Veska Orvane] Canvas object render failed; keeping the canvas available.';

const record = (value) => (isPlainObject(value) ? value : {});
const px = (value) => `${roundTo(value, 3)}px`;

function nextFrame(fn) {
  const global = editorGlobal();
  if (typeof global.requestAnimationFrame === 'function') return global.requestAnimationFrame(fn);
  return global.setTimeout(fn, 16);
}

export function isPresentationProtected(project = state.project) {
  return record(record(record(project).settings).protection).enabled === true;
}

function pageName(slide, index) {
  return typeof slide.name === 'string' && slide.name ? slide.name : tf('slideDefault', { n: index + 1 });
}

// The object lists of the canvas, scope by scope, in drawing order:
// [scope, objects to draw, the list they live in, z base].
export function canvasLayers(project = state.project, slide = currentCanvasSlide(project)) {
  const master = canvasMasterPageFor(project, slide);
  const masterObjects = master && Array.isArray(master.objects) ? master.objects : [];
  const masterTop = master && Array.isArray(master.topObjects) ? master.topObjects : [];
  if (editingMasterScope()) {
    return [['master', masterObjects, masterObjects, 0], ['masterTop', masterTop, masterTop, 20000]];
  }
  const own = slide && Array.isArray(slide.objects) ? slide.objects : [];
  return [
    ['master', visibleMasterObjectsForSlide(master, slide, 'master'), masterObjects, 0],
    ['slide', slideObjectsForRender(slide, 'master', project), own, 0],
    ['slide', slideObjectsForRender(slide, 'page', project), own, 10000],
    ['slide', slideObjectsForRender(slide, 'masterTop', project), own, 20000],
    ['masterTop', visibleMasterObjectsForSlide(master, slide, 'masterTop'), masterTop, 20000],
  ];
}

function appendCanvasScope(canvas, scope, objects, list, base, context) {
  const roots = new Set(rootObjects(list));
  const fragment = canvas.ownerDocument.createDocumentFragment();
  for (const object of sortedByZ(objects.filter((o) => isPlainObject(o) && roots.has(o)))) {
    let node;
    try {
      node = createEditorObject(object, scope, base, list, context);
    } catch (error) {
      logWarning(CANVAS_FAILURE, object.id, object.type, error);
      try { node = createFailedObjectPlaceholder(object, scope, base, list, canvas.ownerDocument); } catch { node = null; }
    }
    if (node) fragment.appendChild(node);
  }
  canvas.appendChild(fragment);
}

export function renderCanvas() {
  const canvas = els.canvas;
  const project = state.project;
  if (!canvas || !project) return;
  runCanvasHooks('canvas:start');
  applyCanvasZoomVisuals();
  if (els.canvasViewport) els.canvasViewport.classList.toggle('rulers-hidden', !rulersShown(project));
  const slide = currentCanvasSlide(project);
  const index = slide ? project.slides.indexOf(slide) : 0;
  const editor = record(project.editor);
  const grid = editor.showGrid === true ? Math.max(2, finiteNumber(editor.gridSize) ?? 20) : 0;
  Object.assign(canvas.style, pageBackgroundStyle(slide, project, { editingMaster: editingMasterScope(), grid }));
  canvas.classList.toggle('grid-on', grid > 0);
  canvas.classList.toggle('show-object-bounds', editor.showObjectBounds !== false);
  const bleed = hasDocumentBleed(project);
  for (const node of [canvas, els.canvasFrame, els.canvasStage]) if (node) node.classList.toggle('bleed-editable', bleed);
  canvas.replaceChildren();
  const layers = canvasLayers(project, slide);
  const context = { project, slide, pageIndex: Math.max(0, index), doc: canvas.ownerDocument };
  runCanvasHooks('canvas:layout', layers, context);
  renderDocumentPageGuides();
  renderSpreadCompanion();
  runCanvasHooks('canvas:underlay', canvas, context);
  for (const [scope, objects, list, base] of layers) appendCanvasScope(canvas, scope, objects, list, base, context);
  renderMultiSelectionBox(canvas);
  renderBlendSelectionOverlay(canvas);
  runCanvasHooks('canvas:overlay', canvas, context);
  renderSelectedMotionPath(canvas);
  renderMotionPathEditOverlay(canvas);
  renderRulers();
  nextFrame(() => runCanvasHooks('canvas:afterFrame'));
}

// ----- page list -----

let thumbnailFrame = 0;

export function updateSlideThumbnailScales(root = els.slidesList) {
  if (!root) return;
  // All sizes are read first and all scales written after, so the list is laid out once.
  const scenes = [...root.querySelectorAll('.slide-thumb-scene')].map((scene) => {
    const thumb = scene.parentElement;
    return { scene, width: thumb ? thumb.clientWidth : 0, height: thumb ? thumb.clientHeight : 0 };
  });
  for (const { scene, width, height } of scenes) {
    if (!width || !height) continue;
    const pageWidth = finiteNumber(scene.dataset.projectWidth) ?? 1;
    const pageHeight = finiteNumber(scene.dataset.projectHeight) ?? 1;
    scene.style.transform = `scale(${roundTo(width / pageWidth, 6)}, ${roundTo(height / pageHeight, 6)})`;
  }
}

export function scheduleSlideThumbnailScales() {
  if (thumbnailFrame) return;
  thumbnailFrame = nextFrame(() => {
    thumbnailFrame = 0;
    updateSlideThumbnailScales();
  });
}

// The thumbnail of a page: its background and the five object lists without editing chrome.
export function buildSlideThumbnail(doc, project, slide, index) {
  const page = pageSizeOf(project);
  const thumb = htmlNode(doc, 'div', 'slide-thumb');
  thumb.style.aspectRatio = `${page.width} / ${page.height}`;
  Object.assign(thumb.style, pageBackgroundStyle(slide, project));
  const scene = htmlNode(doc, 'div', 'slide-thumb-scene');
  scene.dataset.projectWidth = String(page.width);
  scene.dataset.projectHeight = String(page.height);
  Object.assign(scene.style, { width: px(page.width), height: px(page.height) });
  const context = { project, slide };
  const masterPage = assignedMasterPage(slide, project);
  appendThumbnailScope(scene, visibleMasterObjectsForSlide(masterPage, slide, 'master'), 0, index, context);
  appendThumbnailScope(scene, slideObjectsForRender(slide, 'master', project), 0, index, context);
  appendThumbnailScope(scene, slideObjectsForRender(slide, 'page', project), 10000, index, context);
  appendThumbnailScope(scene, slideObjectsForRender(slide, 'masterTop', project), 20000, index, context);
  appendThumbnailScope(scene, visibleMasterObjectsForSlide(masterPage, slide, 'masterTop'), 20000, index, context);
  thumb.appendChild(scene);
  return thumb;
}

export function renderSlides() {
  const list = els.slidesList;
  const project = state.project;
  if (!list || !project) return;
  const doc = list.ownerDocument;
  const { scrollTop, scrollLeft } = list;
  list.replaceChildren();
  const filter = String(state.pageFilter || '').trim().toLowerCase();
  const selected = state.selectedSlideIds instanceof Set ? state.selectedSlideIds : new Set();
  const facing = facingPagesEnabled(project);
  const draggable = !isPresentationProtected(project) && !filter && selected.size <= 1;
  let shown = 0;
  project.slides.forEach((slide, index) => {
    if (!isPlainObject(slide)) return;
    const name = pageName(slide, index);
    if (filter && !`${index + 1} ${name}`.toLowerCase().includes(filter)) return;
    shown += 1;
    const card = htmlNode(doc, 'div', 'slide-card');
    const current = slide.id === (currentCanvasSlide(project) || {}).id;
    if (current) card.classList.add('active');
    if (selected.has(slide.id)) card.classList.add('page-selected');
    const side = pageSideForIndex(index, project);
    if (facing) card.classList.add(`page-side-${side}`);
    card.dataset.slideId = slide.id;
    card.dataset.pageSide = side;
    card.tabIndex = 0;
    card.setAttribute('aria-selected', selected.has(slide.id) || current ? 'true' : 'false');
    card.draggable = draggable;
    card.title = filter ? t('clearPageSearchToReorder') : t('slideReorderHelp');
    card.appendChild(htmlNode(doc, 'span', 'slide-number', String(index + 1)));
    card.appendChild(buildSlideThumbnail(doc, project, slide, index));
    card.appendChild(htmlNode(doc, 'span', 'slide-label', name));
    const master = assignedMasterPage(slide, project);
    const masterName = master ? (master.name || t('master')) : 'None';
    const masterLabel = htmlNode(doc, 'span', 'slide-master-label', masterName);
    masterLabel.title = `Master: ${masterName}`;
    card.appendChild(masterLabel);
    list.appendChild(card);
  });
  if (!shown) list.appendChild(htmlNode(doc, 'div', 'pages-empty-filter', t('noPagesMatch')));
  list.scrollTop = scrollTop;
  list.scrollLeft = scrollLeft;
  scheduleSlideThumbnailScales();
}

export function renderCurrentPageName() {
  const node = els.currentPageName;
  const project = state.project;
  if (!node || !project) return;
  const slide = currentCanvasSlide(project);
  if (!slide) return;
  const index = project.slides.indexOf(slide);
  const name = pageName(slide, index);
  node.textContent = name;
  node.title = `${t('page')} ${index + 1}: ${name}`;
}

export function renderAll() {
  if (!state.project) return;
  runCanvasHooks('renderAll:start');
  renderSlides();
  renderCanvas();
  runCanvasHooks('renderAll:panels');
  renderCurrentPageName();
  if (els.statusText) els.statusText.textContent = t('ready');
  refreshHistoryControls();
  runCanvasHooks('renderAll:end');
}

// ----- page selection -----

export function pageSelectionIds(project = state.project) {
  const slides = isPlainObject(project) && Array.isArray(project.slides) ? project.slides : [];
  const selected = state.selectedSlideIds instanceof Set ? state.selectedSlideIds : new Set();
  const ids = slides.filter((slide) => selected.has(slide.id)).map((slide) => slide.id);
  if (ids.length) return ids;
  const current = currentCanvasSlide(project);
  return current ? [current.id] : [];
}

export function resetPageSelection(slideId) {
  state.selectedSlideIds = new Set(slideId ? [slideId] : []);
  state.pageSelectionAnchorId = slideId || '';
}

function focusCardLater(slideId) {
  nextFrame(() => {
    const card = [...(els.slidesList ? els.slidesList.querySelectorAll('.slide-card') : [])].find((c) => c.dataset.slideId === slideId);
    if (card && typeof card.focus === 'function') card.focus({ preventScroll: true });
  });
}

export function selectPageCard(slideId, event = {}) {
  const project = state.project;
  if (!project) return;
  const ids = project.slides.map((slide) => slide.id);
  if (!ids.includes(slideId)) return;
  const modifier = event.ctrlKey || event.metaKey;
  const selected = new Set(pageSelectionIds(project));
  if (event.shiftKey && state.pageSelectionAnchorId && ids.includes(state.pageSelectionAnchorId)) {
    const a = ids.indexOf(state.pageSelectionAnchorId);
    const b = ids.indexOf(slideId);
    const range = ids.slice(Math.min(a, b), Math.max(a, b) + 1);
    state.selectedSlideIds = new Set(modifier ? [...selected, ...range] : range);
    state.currentSlideId = slideId;
  } else if (modifier) {
    if (selected.has(slideId)) {
      if (selected.size > 1) {
        selected.delete(slideId);
        if (state.currentSlideId === slideId) {
          const remaining = ids.filter((id) => selected.has(id));
          state.currentSlideId = remaining[remaining.length - 1] || ids[0];
        }
      }
    } else {
      selected.add(slideId);
      state.currentSlideId = slideId;
    }
    state.selectedSlideIds = selected;
    state.pageSelectionAnchorId = slideId;
  } else {
    resetPageSelection(slideId);
    state.currentSlideId = slideId;
  }
  state.activeScope = 'slide';
  state.layoutCanvasEditMode = false;
  const slide = project.slides.find((s) => s.id === state.currentSlideId);
  const master = assignedMasterPage(slide, project);
  if (master) state.activeMasterPageId = master.id;
  state.isolationContext = null;
  state.selectedObjectId = '';
  state.selectedObjectIds = new Set();
  renderAll();
  focusCardLater(slideId);
}

// ----- live updates -----

// Re-syncs every attached connector of the list and redraws its element without a full render.
export function updateAttachedConnectorsLive(objects = scopeObjectList(), canvas = els.canvas) {
  for (const object of Array.isArray(objects) ? objects : []) {
    if (!isPlainObject(object) || object.type !== 'connector') continue;
    const c = record(object.content);
    if (!c.fromId && !c.toId) continue;
    if (!syncConnectorGeometry(object, objects)) continue;
    const node = canvasObjectNode(object.id, null, canvas);
    if (!node) continue;
    Object.assign(node.style, { left: px(object.x), top: px(object.y), width: px(object.width), height: px(object.height) });
    const inner = node.querySelector(':scope > .object-content');
    if (inner) {
      inner.replaceChildren();
      renderConnectorVector(inner, object);
    }
    for (const box of canvas ? canvas.querySelectorAll(':scope > .blend-selection-box') : []) {
      if (box.dataset.objectId === object.id) {
        Object.assign(box.style, { left: px(object.x), top: px(object.y), width: px(object.width), height: px(object.height) });
        for (const handle of box.querySelectorAll('.line-endpoint-handle')) {
          const side = handle.dataset.lineEndpoint;
          handle.style.left = `${roundTo(side === 'start' ? c.startX : c.endX, 3)}%`;
          handle.style.top = `${roundTo(side === 'start' ? c.startY : c.endY, 3)}%`;
        }
      }
    }
  }
}

// Sets the project's measurement unit (px, mm or inch; anything else is px).
export function setProjectMeasurementUnit(next, { history = true } = {}) {
  const project = state.project;
  if (!project) return false;
  const unit = normalizeMeasurementUnit(next);
  if (!isPlainObject(project.settings)) project.settings = {};
  if (project.settings.measurementUnit === unit) return false;
  project.settings.measurementUnit = unit;
  if (history) commitHistory();
  renderAll();
  runCanvasHooks('projectProperties:render');
  return true;
}

export { SCOPE_BASES };
