// The render pipeline of the editor. A render brings the editor in line with the document, but
// draws only what changed: the canvas keeps the element of every object whose draw key is
// unchanged and builds the others (canvas-nodes.js); the page list keeps its cards, patches their
// numbers and states, and draws thumbnails later, when the editor is idle, for the cards on screen
// whose page changed (slide-list.js). One object that fails to draw never blanks the canvas or a
// thumbnail: it is logged, stands as an empty placeholder on the canvas, and the rest is drawn.
import { rootObjects } from '../../core/objects.js';
import { assignedMasterPage, slideObjectsForRender, visibleMasterObjectsForSlide } from '../../model/scene.js';
import { finiteNumber, isPlainObject, roundTo } from '../../model/util.js';
import { refreshHistoryControls } from '../history-controls.js';
import { commitHistory } from '../history.js';
import { editorGlobal, markPerformance } from '../host.js';
import { t, tf } from '../i18n.js';
import { editorCovered } from '../overlays.js';
import { els, state } from '../state.js';
import { idleSlices } from '../idle-slices.js';
import { objectsWritten } from '../written.js';
import { holdCanvasChrome } from './chrome.js';
import { renderConnectorVector, syncConnectorGeometry } from './connectors.js';
import { childrenMatching, htmlNode, setNodeText } from './dom.js';
import { runCanvasHooks } from './hooks.js';
import { CANVAS_FAILURE, checkKeptElements, notePlaced, objectNodesFor, placeChildren, sharedDrawKey } from './canvas-nodes.js';
import { SCOPE_BASES } from './objects.js';
import { facingPagesEnabled, hasDocumentBleed, pageSideForIndex, pageSizeOf } from './page-geometry.js';
import { DOCUMENT_GUIDE_SELECTOR, renderDocumentPageGuides, renderSpreadCompanion } from './page-guides.js';
import { renderMotionPathEditOverlay, renderSelectedMotionPath } from './motion-path.js';
import { renderRulers, rulersShown } from './ruler-view.js';
import { canvasMasterPageFor, canvasObjectNode, currentCanvasSlide, editingMasterScope, scopeObjectList } from './scene.js';
import { renderBlendSelectionOverlay, renderMultiSelectionBox } from './selection.js';
import { drawSlideThumbnailsNow, markSlideListChanged, rescaleSlideThumbnails, syncSlideList } from './slide-list.js';
import { pageBackgroundStyle, thumbnailObjectNode } from './thumbnails.js';
import { normalizeMeasurementUnit } from './units.js';
import { applyCanvasZoomVisuals } from './viewport.js';

export { CANVAS_FAILURE };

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

// How many elements of objects on other slides the canvas keeps built, for going back to them.
const PARKED_ELEMENTS = 400;

// Set when a document was loaded: the next canvas render marks the first slide drawn.
let loadPending = false;

export function noteDocumentLoaded() {
  loadPending = true;
}

// The document changed without a render: the page list checks its thumbnails once idle.
export function noteDocumentChanged() {
  if (els.slidesList && state.project) markSlideListChanged(els.slidesList);
}

// The page the last canvas render showed.
let lastRulerPage = null;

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
  const editingMaster = editingMasterScope();
  const background = pageBackgroundStyle(slide, project, { editingMaster, grid });
  for (const [key, value] of Object.entries(background)) if (canvas.style[key] !== value) canvas.style[key] = value;
  canvas.classList.toggle('grid-on', grid > 0);
  canvas.classList.toggle('show-object-bounds', editor.showObjectBounds !== false);
  const bleed = hasDocumentBleed(project);
  for (const node of [canvas, els.canvasFrame, els.canvasStage]) if (node) node.classList.toggle('bleed-editable', bleed);
  const layers = canvasLayers(project, slide);
  const context = { project, slide, pageIndex: Math.max(0, index), doc: canvas.ownerDocument };
  runCanvasHooks('canvas:layout', layers, context);
  const written = objectsWritten();
  const { nodes, entries } = objectNodesFor(canvas, layers, context, sharedDrawKey(project, `${editingMaster}`), { park: PARKED_ELEMENTS, written, watch: true });
  // Object elements stay where they can; the page's guides are kept as they are unless they
  // changed. Underlays and overlays are drawn anew, then matched with the ones drawn before.
  const objectNodes = new Set(nodes);
  const guide = (child) => child.nodeType === 1 && child.matches(DOCUMENT_GUIDE_SELECTOR);
  const chrome = holdCanvasChrome(canvas, (child) => objectNodes.has(child) || guide(child));
  renderDocumentPageGuides();
  renderSpreadCompanion();
  runCanvasHooks('canvas:underlay', canvas, context);
  const under = chrome.settle([...canvas.childNodes].filter((child) => !objectNodes.has(child) && !chrome.held(child)));
  placeChildren(canvas, [...under, ...nodes, ...chrome.remaining()]);
  notePlaced(entries, canvas);
  renderMultiSelectionBox(canvas);
  renderBlendSelectionOverlay(canvas);
  runCanvasHooks('canvas:overlay', canvas, context);
  renderSelectedMotionPath(canvas);
  renderMotionPathEditOverlay(canvas);
  const drawn = new Set([...under, ...nodes]);
  const over = chrome.settle([...canvas.childNodes].filter((child) => !drawn.has(child) && !chrome.held(child)));
  placeChildren(canvas, [...under, ...nodes, ...over]);
  // The rulers' shift is measured in the coming frame when the page shown stayed (an edit on it);
  // for another page it is measured at once: measured in the frame, a page added had the slide
  // list painted again with it (1097 against 948 kpx, twice the time to the frame).
  renderRulers({ shiftLater: Boolean(slide) && slide.id === lastRulerPage });
  lastRulerPage = slide?.id ?? null;
  if (loadPending) {
    loadPending = false;
    markPerformance('veska:first-slide');
  }
  nextFrame(() => runCanvasHooks('canvas:afterFrame'));
  if (written) {
    checkedCanvas = canvas;
    scheduleKeptCheck();
  }
}

// The elements an edit's render kept without comparing their objects (it said what it wrote) are
// compared once its frame is drawn, a few milliseconds at a time; one that changed after all has the
// canvas drawn again.
let checkedCanvas = null;
const scheduleKeptCheck = idleSlices((stop) => {
  const canvas = checkedCanvas;
  if (!canvas?.isConnected) return true;
  const { done, stale } = checkKeptElements(canvas, stop);
  if (stale) renderCanvas();
  return done || stale;
});

// ----- page list -----

let thumbnailFrame = 0;

export function updateSlideThumbnailScales(root = els.slidesList) {
  if (root) rescaleSlideThumbnails(root);
}

export function scheduleSlideThumbnailScales() {
  if (thumbnailFrame) return;
  thumbnailFrame = nextFrame(() => {
    thumbnailFrame = 0;
    updateSlideThumbnailScales();
  });
}

// Draws every thumbnail of the page list that waits, now (before printing the list; tests).
export function drawPendingSlideThumbnails() {
  if (els.slidesList) drawSlideThumbnailsNow(els.slidesList);
}

// The thumbnail of a page: its background and the five object lists without editing chrome. Given
// the page's previous thumbnail, that one is brought up to date instead: the pictures of objects
// that did not change stay in it, so a one-object change on a crowded page redraws one picture.
export function buildSlideThumbnail(doc, project, slide, index, previous = null) {
  const page = pageSizeOf(project);
  const kept = previous?.querySelector?.(':scope > .slide-thumb-scene');
  const thumb = kept ? previous : htmlNode(doc, 'div', 'slide-thumb');
  const scene = kept || htmlNode(doc, 'div', 'slide-thumb-scene');
  const look = { aspectRatio: `${page.width} / ${page.height}`, ...pageBackgroundStyle(slide, project) };
  for (const [key, value] of Object.entries(look)) if (thumb.style[key] !== value) thumb.style[key] = value;
  scene.dataset.projectWidth = String(page.width);
  scene.dataset.projectHeight = String(page.height);
  if (scene.style.width !== px(page.width)) scene.style.width = px(page.width);
  if (scene.style.height !== px(page.height)) scene.style.height = px(page.height);
  const layer = (scope, objects, base) => {
    const list = Array.isArray(objects) ? objects : [];
    return [scope, list.filter((object) => isPlainObject(object) && object.visible !== false), list, base];
  };
  const masterPage = assignedMasterPage(slide, project);
  const layers = [
    layer('master', visibleMasterObjectsForSlide(masterPage, slide, 'master'), 0),
    layer('slide', slideObjectsForRender(slide, 'master', project), 0),
    layer('slide', slideObjectsForRender(slide, 'page', project), 10000),
    layer('slide', slideObjectsForRender(slide, 'masterTop', project), 20000),
    layer('masterTop', visibleMasterObjectsForSlide(masterPage, slide, 'masterTop'), 20000),
  ];
  const context = { project, slide, pageIndex: index, doc };
  const { nodes, entries } = objectNodesFor(scene, layers, context, sharedDrawKey(project, '', { thumbnail: true }), { build: thumbnailObjectNode });
  placeChildren(scene, nodes);
  notePlaced(entries);
  if (!kept) thumb.appendChild(scene);
  return thumb;
}

// The page list: one card per page that matches the page search. Cards and thumbnails are kept
// between renders (slide-list.js); a thumbnail is drawn again only when what it shows changed.
export function renderSlides() {
  const list = els.slidesList;
  const project = state.project;
  if (!list || !project) return;
  const filter = String(state.pageFilter || '').trim().toLowerCase();
  const selected = state.selectedSlideIds instanceof Set ? state.selectedSlideIds : new Set();
  const facing = facingPagesEnabled(project);
  const draggable = !isPresentationProtected(project) && !filter && selected.size <= 1;
  const title = filter ? t('clearPageSearchToReorder') : t('slideReorderHelp');
  const currentId = (currentCanvasSlide(project) || {}).id;
  const pages = [];
  project.slides.forEach((slide, index) => {
    if (!isPlainObject(slide)) return;
    const name = pageName(slide, index);
    if (filter && !`${index + 1} ${name}`.toLowerCase().includes(filter)) return;
    const master = assignedMasterPage(slide, project);
    pages.push({
      slide, index, name,
      masterName: master ? (master.name || t('master')) : 'None',
      side: pageSideForIndex(index, project),
      facing,
      current: slide.id === currentId,
      selected: selected.has(slide.id),
      draggable,
      title,
    });
  });
  syncSlideList(list, project, pages, { buildThumbnail: buildSlideThumbnail, emptyText: t('noPagesMatch') });
}

export function renderCurrentPageName() {
  const node = els.currentPageName;
  const project = state.project;
  if (!node || !project) return;
  const slide = currentCanvasSlide(project);
  if (!slide) return;
  const index = project.slides.indexOf(slide);
  const name = pageName(slide, index);
  setNodeText(node, name, `${t('page')} ${index + 1}: ${name}`);
}

export function renderAll() {
  if (!state.project) return;
  runCanvasHooks('renderAll:start');
  renderSlides();
  renderCanvas();
  runCanvasHooks('renderAll:panels');
  renderCurrentPageName();
  setNodeText(els.statusText, t('ready'));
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

// The clicked card takes the keyboard in the same task as the page change, so both reach the
// screen in one frame: moved in the next frame's callbacks, the focus had the old and the new card
// painted again one frame after the new page (and, from the ringed canvas, the whole box between).
function focusCard(slideId) {
  const card = [...(els.slidesList ? els.slidesList.querySelectorAll('.slide-card') : [])].find((c) => c.dataset.slideId === slideId);
  const doc = card?.ownerDocument;
  if (!card || doc.activeElement === card || editorCovered(doc)) return;
  card.focus({ preventScroll: true });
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
  focusCard(slideId);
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
    for (const box of canvas ? childrenMatching(canvas, '.blend-selection-box') : []) {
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
