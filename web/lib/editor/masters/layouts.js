// Slide layouts in the editor: applying them to slides, creating, renaming and duplicating them,
// their placeholders drawn on the canvas (click to fill, or move and resize in the layout editing
// mode with its floating toolbar), and resetting a slide's formatting.
import { normalizePresentationLayout } from '../../model/layouts.js';
import { normalizeObject } from '../../model/objects.js';
import { deepCopy, isPlainObject, roundTo } from '../../model/util.js';
import { childrenMatching, htmlNode } from '../canvas/dom.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { applyImageIntrinsicGeometry } from '../canvas/image-geometry.js';
import { pageSelectionIds } from '../canvas/pipeline.js';
import { canvasObjectNode, currentCanvasSlide } from '../canvas/scene.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { defaultObject } from '../objects/defaults.js';
import { clearSelection, commitAndRender, finishInPlaceEdits, setSelection } from '../objects/scope.js';
import { objectServices } from '../objects/services.js';
import { shapeToolController, updateToolUi } from '../objects/tool-state.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import {
  bindSlideObjectsToLayout, centredPlaceholder, duplicateLayoutRecord, layoutByName, layoutDisplayName,
  MIN_PLACEHOLDER_PX, objectTypeForKind, pageSizeMm, placeholderFontSize, placeholderFromRect, placeholderRect,
  removePlaceholder, slideSizeOf, uniqueSlideLayoutName, unbindSlideObjects, writePlaceholderRect,
} from './layout-logic.js';
import { kindLabel, mt, mtf } from './texts.js';

const px = (value) => `${roundTo(value, 3)}px`;

export const presentationLayoutByName = (name) => layoutByName(state.project, name);
export const currentPresentationLayout = () => presentationLayoutByName(currentCanvasSlide(state.project)?.layoutName);
export const presentationPageSizeMm = () => pageSizeMm(state.project);
export const presentationPlaceholderRect = (placeholder) => placeholderRect(state.project, placeholder);
export const presentationPlaceholderFromRect = (rect) => placeholderFromRect(state.project, rect);

export function bindSlidePresentationObjectsToLayout(slide, layoutName, options = {}) {
  bindSlideObjectsToLayout(state.project, slide, layoutName, options);
}

function selectedSlides(slideIds) {
  const project = state.project;
  const ids = new Set(Array.isArray(slideIds) && slideIds.length ? slideIds : pageSelectionIds(project));
  return (project?.slides || []).filter((slide) => isPlainObject(slide) && ids.has(slide.id));
}

// Applies the layout (or none, for the empty name) to the given slides, else the selected ones.
export function assignRibbonPresentationLayout(layoutName, slideIds) {
  const project = state.project;
  if (!project) return false;
  const name = typeof layoutName === 'string' ? layoutName.trim() : '';
  if (name && !presentationLayoutByName(name)) return false;
  const slides = selectedSlides(slideIds);
  if (!slides.length) return false;
  for (const slide of slides) {
    slide.layoutName = name;
    if (name) bindSlideObjectsToLayout(project, slide, name, { reposition: true });
    else unbindSlideObjects(slide);
  }
  commitAndRender();
  return true;
}

// `page-layout`: the document's first layout on the current slide.
export function applyFirstLayoutToCurrentSlide() {
  const project = state.project;
  const slide = currentCanvasSlide(project);
  const first = (project?.presentationLayouts || []).find(isPlainObject);
  if (!slide || !first) return false;
  slide.layoutName = first.name;
  bindSlideObjectsToLayout(project, slide, first.name, { reposition: true });
  commitAndRender();
  return true;
}

// ----- layout records -----

function startEditMode() {
  state.layoutDrag = null;
  finishInPlaceEdits();
  state.activeScope = 'slide';
  clearSelection();
  state.layoutCanvasEditMode = true;
}

export async function createNewSlideLayout() {
  const project = state.project;
  const slide = currentCanvasSlide(project);
  if (!slide) return false;
  if (!Array.isArray(project.presentationLayouts)) project.presentationLayouts = [];
  const n = project.presentationLayouts.length + 1;
  const name = uniqueSlideLayoutName(project, `VeskaLayout${n}`);
  const fallback = mtf('layoutDefaultName', { n });
  const answer = await objectServices.openTextInputDialog({
    title: mt('newLayout'), label: mt('name'), value: fallback, confirmLabel: mt('create'),
  });
  if (typeof answer !== 'string' || !answer.trim()) return false;
  const layout = normalizePresentationLayout({
    name, displayName: layoutDisplayName(answer, fallback), placeholders: [], objects: [], masterPageId: '',
  }, (objects) => (Array.isArray(objects) ? objects.map((o, i) => normalizeObject(o, i + 1, project)) : []));
  project.presentationLayouts.push(layout);
  slide.layoutName = layout.name;
  startEditMode();
  commitAndRender();
  showToast(mt('layoutCanvasEditMode'));
  return true;
}

export async function renameCurrentSlideLayout() {
  const layout = currentPresentationLayout();
  if (!layout) return false;
  const answer = await objectServices.openTextInputDialog({
    title: mt('rename'), label: mt('name'), value: layout.displayName || layout.name, confirmLabel: mt('save'),
  });
  if (typeof answer !== 'string') return false;
  const next = layoutDisplayName(answer, layout.displayName);
  if (next === layout.displayName) return false;
  layout.displayName = next;
  commitAndRender();
  return true;
}

export function duplicateCurrentSlideLayout() {
  const project = state.project;
  const layout = currentPresentationLayout();
  const slide = currentCanvasSlide(project);
  if (!layout || !slide) return false;
  const copy = duplicateLayoutRecord(project, layout);
  project.presentationLayouts.push(copy);
  slide.layoutName = copy.name;
  bindSlideObjectsToLayout(project, slide, copy.name);
  startEditMode();
  commitAndRender();
  return true;
}

export function openSlideLayoutDesignerCanvas() {
  if (!currentPresentationLayout()) return createNewSlideLayout();
  startEditMode();
  renderAll();
  notifyRibbonState();
  showToast(mt('layoutCanvasEditMode'));
  return true;
}

export function setLayoutCanvasEditMode(on) {
  if (!currentPresentationLayout()) {
    state.layoutCanvasEditMode = false;
    showToast(mt('selectLayoutFirst'));
    renderAll();
    notifyRibbonState();
    return false;
  }
  const next = typeof on === 'boolean' ? on : !state.layoutCanvasEditMode;
  state.layoutDrag = null;
  finishInPlaceEdits();
  clearSelection();
  state.layoutCanvasEditMode = next;
  renderAll();
  notifyRibbonState();
  return true;
}

export function addLayoutCanvasPlaceholder(kind = 'object') {
  const layout = currentPresentationLayout();
  if (!state.layoutCanvasEditMode || !layout) return false;
  if (!Array.isArray(layout.placeholders)) layout.placeholders = [];
  layout.placeholders.push(centredPlaceholder(state.project, kind || 'object'));
  commitAndRender();
  return true;
}

export function removeLayoutCanvasPlaceholder(index) {
  const layout = currentPresentationLayout();
  if (!layout || !removePlaceholder(state.project, layout, Number(index))) return false;
  commitAndRender();
  return true;
}

export function resetCurrentSlideFormatting() {
  const slides = selectedSlides();
  for (const slide of slides) {
    slide.background = { color: '#ffffff', image: '', fit: 'cover', fillType: 'color' };
    slide.transition = { type: 'none', duration: 0.35 };
    slide.autoAdvance = 0;
  }
  commitAndRender();
  return true;
}

// ----- objects from placeholders -----

export async function createObjectFromLayoutPlaceholder(index, requestedType) {
  const project = state.project;
  if (!project || (state.activeScope || 'slide') !== 'slide') return false;
  const slide = currentCanvasSlide(project);
  const layout = currentPresentationLayout();
  const placeholder = layout?.placeholders?.[index];
  if (!slide || !placeholder) return false;
  finishInPlaceEdits();
  const kind = placeholder.object || 'object';
  const type = ['text', 'image', 'chart', 'table'].includes(requestedType) ? requestedType : objectTypeForKind(kind);
  const object = defaultObject(type, { project, objects: slide.objects });
  if (!object) return false;
  const rect = placeholderRect(project, placeholder);
  Object.assign(object, rect);
  object.presentation = { class: kind, layoutName: layout.name, placeholderIndex: index };
  if (type === 'text') {
    object.content = { ...(isPlainObject(object.content) ? object.content : {}), text: '', html: '' };
    const style = isPlainObject(object.style) ? object.style : (object.style = {});
    style.fontSize = placeholderFontSize(kind, rect.height);
    if (kind === 'title') style.fontWeight = 700;
  } else if (type === 'image') {
    const picked = await objectServices.pickMedia('image');
    if (!picked || !picked.dataUrl) return false;
    object.content = { ...(isPlainObject(object.content) ? object.content : {}), src: picked.dataUrl, fileName: picked.name || '' };
    const intrinsic = await objectServices.readImageIntrinsicSize(picked.dataUrl);
    if (intrinsic) {
      applyImageIntrinsicGeometry(object, intrinsic, {}, project);
      Object.assign(object, rect);
    }
    if (!isPlainObject(object.style)) object.style = {};
    object.style.objectFit = 'contain';
  }
  if (!Array.isArray(slide.objects)) slide.objects = [];
  slide.objects.push(object);
  setSelection([object.id], object.id);
  state.activeTool = 'select';
  shapeToolController.cancel?.();
  updateToolUi();
  commitAndRender();
  if (type === 'chart') objectServices.openChartEditor(object);
  // The new frame is open for typing before this click's task ends: keys typed at once land in it.
  if (type === 'text') runCanvasHooks('text:beginEdit', object.id);
  return true;
}

// ----- the canvas -----

function occupiedIndices(slide, layoutName) {
  const used = new Set();
  for (const object of slide?.objects || []) {
    const p = isPlainObject(object) ? object.presentation : null;
    if (isPlainObject(p) && p.layoutName === layoutName && Number.isInteger(p.placeholderIndex)) used.add(p.placeholderIndex);
  }
  return used;
}

function button(doc, className, text, data = {}) {
  const node = htmlNode(doc, 'button', className, text);
  node.type = 'button';
  Object.assign(node.dataset, data);
  return node;
}

// The middle of a placeholder, where its name, "Click to insert" and its buttons are drawn (at most
// 320 × 120 document px).
function hintBox(rect) {
  const width = Math.min(rect.width, 320);
  const height = Math.min(rect.height, 120);
  return { x: rect.x + (rect.width - width) / 2, y: rect.y + (rect.height - height) / 2, width, height };
}

const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// Whether an object of the slide lies over the placeholder's hint: the hint is then not drawn (it
// would show through the object), and the placeholder lies beneath the objects.
function hintCovered(slide, rect) {
  const hint = hintBox(rect);
  return (slide?.objects || []).some((object) => isPlainObject(object) && object.hidden !== true
    && overlaps(hint, { x: Number(object.x) || 0, y: Number(object.y) || 0, width: Number(object.width) || 0, height: Number(object.height) || 0 }));
}

export function renderSlideLayoutPlaceholders(canvas = els.canvas) {
  if (!canvas || !state.project || (state.activeScope || 'slide') !== 'slide') return;
  const slide = currentCanvasSlide(state.project);
  const layout = presentationLayoutByName(slide?.layoutName);
  if (!layout) return;
  const editing = Boolean(state.layoutCanvasEditMode);
  const used = occupiedIndices(slide, layout.name);
  const doc = canvas.ownerDocument;
  (layout.placeholders || []).forEach((placeholder, index) => {
    const occupied = used.has(index);
    if (occupied && !editing) return;
    const rect = placeholderRect(state.project, placeholder);
    const node = htmlNode(doc, 'div', 'slide-layout-placeholder');
    node.classList.toggle('layout-editing', editing);
    node.classList.toggle('occupied', occupied);
    node.classList.toggle('covered', !editing && hintCovered(slide, rect));
    node.dataset.layoutPlaceholder = String(index);
    Object.assign(node.style, { left: px(rect.x), top: px(rect.y), width: px(rect.width), height: px(rect.height) });
    const kind = placeholder.object || 'object';
    const label = htmlNode(doc, 'div', 'slide-layout-placeholder-label');
    label.append(htmlNode(doc, 'strong', '', kindLabel(kind)), htmlNode(doc, 'span', '', editing ? mt('dragToEditLayout') : mt('clickToInsert')));
    node.append(label);
    if (editing) {
      const remove = button(doc, 'slide-layout-placeholder-delete', '×', { layoutPlaceholderDeleteCanvas: String(index) });
      remove.title = mt('delete');
      remove.setAttribute('aria-label', mt('delete'));
      node.append(remove, htmlNode(doc, 'span', 'slide-layout-resize-handle'));
      node.lastChild.dataset.layoutResize = 'se';
    } else {
      const buttons = htmlNode(doc, 'div', 'slide-layout-placeholder-buttons');
      const types = kind === 'object' ? ['text', 'image', 'chart', 'table'] : [objectTypeForKind(kind)];
      for (const type of types) {
        buttons.append(button(doc, 'btn slide-layout-placeholder-insert', kind === 'object' ? mt(type) : mt('insert'), { placeholderType: type }));
      }
      node.append(buttons);
    }
    canvas.append(node);
  });
}

const TOOLBAR_KINDS = ['title', 'outline', 'object', 'image', 'chart', 'table'];

export function renderLayoutCanvasToolbar() {
  const viewport = els.canvasViewport || els.canvasWrap;
  const doc = editorGlobal().document;
  if (!doc) return;
  // The bar is a child of the body (a query of the whole page visits every element of the canvas).
  let bar = childrenMatching(doc.body, '.layout-canvas-toolbar')[0] ?? null;
  const layout = currentPresentationLayout();
  const show = Boolean(state.layoutCanvasEditMode && layout && (state.activeScope || 'slide') === 'slide' && viewport);
  if (!show) {
    bar?.remove();
    return;
  }
  if (!bar) {
    bar = htmlNode(doc, 'div', 'layout-canvas-toolbar');
    bar.setAttribute('role', 'toolbar');
    doc.body.append(bar);
  }
  bar.replaceChildren(htmlNode(doc, 'strong', 'layout-canvas-toolbar-name', layout.displayName || layout.name));
  bar.append(
    button(doc, 'btn', mt('rename'), { layoutToolbarAction: 'rename' }),
    button(doc, 'btn', mt('duplicate'), { layoutToolbarAction: 'duplicate' }),
    htmlNode(doc, 'span', 'layout-canvas-toolbar-sep'),
    ...TOOLBAR_KINDS.map((kind) => button(doc, 'btn', kindLabel(kind), { layoutToolbarAdd: kind })),
    htmlNode(doc, 'span', 'layout-canvas-toolbar-sep'),
    button(doc, 'btn primary', mt('done'), { layoutToolbarAction: 'done' }),
  );
  const frame = viewport.getBoundingClientRect();
  const global = editorGlobal();
  const width = bar.offsetWidth || 0;
  const maxLeft = Math.max(8, (global.innerWidth || frame.right) - width - 8);
  const left = Math.min(maxLeft, Math.max(8, frame.left + (frame.width - width) / 2));
  Object.assign(bar.style, { left: px(left), top: px(Math.max(8, frame.top + 8)) });
}

// ----- pointer on placeholders -----

function pointOf(event) {
  const canvas = els.canvas;
  const zoom = Math.max(0.01, Number(state.zoom) || 1);
  const rect = canvas.getBoundingClientRect();
  return { x: (event.clientX - rect.left) / zoom, y: (event.clientY - rect.top) / zoom };
}

function boundObjects(slide, layoutName, index) {
  return (slide?.objects || []).filter((o) => isPlainObject(o) && o.presentation?.layoutName === layoutName
    && o.presentation?.placeholderIndex === index);
}

function moveDrag(event) {
  const drag = state.layoutDrag;
  if (!drag || event.pointerId !== drag.pointerId) return;
  const project = state.project;
  const layout = currentPresentationLayout();
  const placeholder = layout?.placeholders?.[drag.index];
  if (!placeholder) return;
  const page = slideSizeOf(project);
  const point = pointOf(event);
  const dx = point.x - drag.startPoint.x;
  const dy = point.y - drag.startPoint.y;
  const start = drag.startFrame;
  const frame = { ...start };
  if (drag.mode === 'resize') {
    frame.width = Math.min(page.width - start.x, Math.max(MIN_PLACEHOLDER_PX, start.width + dx));
    frame.height = Math.min(page.height - start.y, Math.max(MIN_PLACEHOLDER_PX, start.height + dy));
  } else {
    frame.x = Math.min(Math.max(0, start.x + dx), Math.max(0, page.width - start.width));
    frame.y = Math.min(Math.max(0, start.y + dy), Math.max(0, page.height - start.height));
  }
  writePlaceholderRect(project, placeholder, frame);
  drag.moved = true;
  const node = drag.node;
  Object.assign(node.style, { left: px(frame.x), top: px(frame.y), width: px(frame.width), height: px(frame.height) });
  const slide = currentCanvasSlide(project);
  for (const object of boundObjects(slide, layout.name, drag.index)) {
    Object.assign(object, { x: frame.x, y: frame.y, width: frame.width, height: frame.height });
    const element = canvasObjectNode(object.id, 'slide', els.canvas);
    if (element) Object.assign(element.style, { left: px(frame.x), top: px(frame.y), width: px(frame.width), height: px(frame.height) });
  }
}

function endDrag(event) {
  const drag = state.layoutDrag;
  if (!drag || event.pointerId !== drag.pointerId) return;
  state.layoutDrag = null;
  if (drag.moved) commitHistory();
  renderAll();
}

// With a drawing tool chosen, a press on an empty placeholder draws like anywhere else on the
// slide; filling a placeholder by click belongs to the select tool.
// The click that ends such a drawing press (the tool is back to select by then) fills nothing.
const drawingToolActive = () => !state.layoutCanvasEditMode && (state.activeTool || 'select') !== 'select';
let drawingPress = false;

function onPlaceholderPointerDown(event) {
  const node = event.target?.closest?.('.slide-layout-placeholder');
  drawingPress = Boolean(node) && drawingToolActive();
  if (!node || !els.canvas?.contains(node) || drawingPress) return;
  event.stopPropagation();
  const index = Number(node.dataset.layoutPlaceholder);
  if (!state.layoutCanvasEditMode) {
    // The click handler creates the object; the press must not reach the canvas selection.
    event.preventDefault();
    return;
  }
  if ((event.button ?? 0) !== 0) return;
  event.preventDefault();
  if (event.target.closest('[data-layout-placeholder-delete-canvas]')) {
    removeLayoutCanvasPlaceholder(index);
    return;
  }
  const layout = currentPresentationLayout();
  const placeholder = layout?.placeholders?.[index];
  if (!placeholder) return;
  state.layoutDrag = {
    pointerId: event.pointerId,
    index,
    mode: event.target.closest('[data-layout-resize]') ? 'resize' : 'move',
    startFrame: placeholderRect(state.project, placeholder),
    startPoint: pointOf(event),
    node,
    moved: false,
  };
  node.setPointerCapture?.(event.pointerId);
}

function onPlaceholderClick(event) {
  const node = event.target?.closest?.('.slide-layout-placeholder');
  const drawn = drawingPress;
  drawingPress = false;
  if (!node || !els.canvas?.contains(node) || state.layoutCanvasEditMode || drawn) return;
  event.stopPropagation();
  event.preventDefault();
  const typeButton = event.target.closest('[data-placeholder-type]');
  createObjectFromLayoutPlaceholder(Number(node.dataset.layoutPlaceholder), typeButton ? typeButton.dataset.placeholderType : '');
}

async function onToolbarClick(event) {
  const target = event.target?.closest?.('.layout-canvas-toolbar button');
  if (!target) return;
  const action = target.dataset.layoutToolbarAction;
  if (target.dataset.layoutToolbarAdd) addLayoutCanvasPlaceholder(target.dataset.layoutToolbarAdd);
  else if (action === 'rename') await renameCurrentSlideLayout();
  else if (action === 'duplicate') duplicateCurrentSlideLayout();
  else if (action === 'done') setLayoutCanvasEditMode(false);
}

let installed = false;

export function installLayoutCanvas() {
  if (installed || !els.canvas) return;
  installed = true;
  const canvas = els.canvas;
  const doc = canvas.ownerDocument;
  canvas.addEventListener('pointerdown', onPlaceholderPointerDown, true);
  canvas.addEventListener('click', onPlaceholderClick, true);
  doc.addEventListener('pointermove', moveDrag, true);
  doc.addEventListener('pointerup', endDrag, true);
  doc.addEventListener('pointercancel', endDrag, true);
  doc.addEventListener('click', onToolbarClick);
  editorGlobal().addEventListener?.('resize', () => renderLayoutCanvasToolbar());
}

export { deepCopy };
