// The page-level listeners and the plain controls of the editor page: the wheel zoom, the leave
// question of web mode, window resizing, files dropped on the canvas, the slides panel's buttons,
// search, card clicks, keys and drag reordering, the zoom controls of the status bar, the motion-path toolbar,
// the duplicate button of the layers tab and the inspector tabs. A control the page does not have
// is skipped.
import { deleteSelectedMotionPathWaypoint, finishMotionPathCanvasEdit } from '../canvas/motion-path.js';
import { selectPageCard } from '../canvas/pipeline.js';
import { scheduleRulerRender } from '../canvas/ruler-view.js';
import {
  fitCanvasToWindow, handleCanvasWheelZoom, setZoom, zoomActualSize, zoomIn, zoomOut,
} from '../canvas/viewport.js';
import { bridge, editorGlobal } from '../host.js';
import { finishDirectObjectEditBeforeSelection } from '../interaction/edits.js';
import { pointerToCanvas } from '../interaction/pointer.js';
import { activateRightTab } from '../media/panel.js';
import { renderSlides } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { addSlide, deleteSlide, duplicateSlide, dropPlacesAfter, reorderSlides } from '../slides/pages.js';
import { els, state } from '../state.js';
import { insertDroppedFiles, droppedMediaFiles } from './drop.js';
import { modalOpen, runCommand } from './keyboard.js';

const on = (element, type, handler, options) => {
  if (element && typeof element.addEventListener === 'function') element.addEventListener(type, handler, options);
};

// ----- wheel -----

// Ctrl or Cmd with the wheel zooms (around the pointer over the page); with a dialog open it is
// only suppressed, so the web view does not zoom the page either.
export function handleWheel(event) {
  if (!(event.ctrlKey || event.metaKey)) return;
  const doc = editorGlobal().document;
  if (modalOpen(doc)) {
    event.preventDefault();
    return;
  }
  if (!event.deltaY) return;
  if (handleCanvasWheelZoom(event)) notifyRibbonState();
}

// ----- leaving and resizing -----

// Web mode only (the desktop shell asks its own close question through the unsaved flag).
export function handleBeforeUnload(event) {
  const host = bridge();
  if (host && typeof host.setDirtyState === 'function') return;
  if (!state.dirty) return;
  event.preventDefault();
  event.returnValue = '';
}

const SIDE_PANEL_TOP = 128;
const SIDE_PANEL_BOTTOM = 34;

// Thumbnails and rulers follow the window through the render pipeline's own listener.
function handleResize() {
  const popover = els.imageAdjustmentsPopover;
  if (popover && !popover.hidden && !popover.classList.contains('hidden')) {
    const global = editorGlobal();
    const workspace = global.document.querySelector('.workspace');
    const status = global.document.querySelector('.status-bar, .statusbar');
    const top = workspace ? Math.round(workspace.getBoundingClientRect().top) : SIDE_PANEL_TOP;
    const bottom = status ? Math.max(0, Math.round(global.innerHeight - status.getBoundingClientRect().top)) : SIDE_PANEL_BOTTOM;
    popover.style.setProperty('--veska-ui-side-panel-top', `${top || SIDE_PANEL_TOP}px`);
    popover.style.setProperty('--veska-ui-side-panel-bottom', `${bottom || SIDE_PANEL_BOTTOM}px`);
  }
}

// ----- files dropped on the canvas -----

function bindCanvasFileDrop(canvas) {
  on(canvas, 'dragover', (event) => {
    if (!droppedMediaFiles(event.dataTransfer, { probe: true }).length) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    canvas.classList.add('asset-drop-target');
  });
  on(canvas, 'dragleave', (event) => {
    if (!canvas.contains(event.relatedTarget)) canvas.classList.remove('asset-drop-target');
  });
  on(canvas, 'drop', (event) => {
    canvas.classList.remove('asset-drop-target');
    const files = droppedMediaFiles(event.dataTransfer);
    if (!files.length) return;
    event.preventDefault();
    insertDroppedFiles(files, pointerToCanvas(event));
  });
  // Files from a file manager reach the desktop page through its host, with the drop point; a drop
  // beside the canvas lands on the slide's nearest edge.
  bridge()?.onFilesDropped?.((files, point) => {
    const at = pointerToCanvas({ clientX: point.x, clientY: point.y });
    const width = Number(state.project?.settings?.width) || 0;
    const height = Number(state.project?.settings?.height) || 0;
    const clamp = (value, most) => (most > 0 ? Math.min(Math.max(0, value), most) : value);
    insertDroppedFiles(files, { x: clamp(at.x, width), y: clamp(at.y, height) });
  });
}

// The web view opens a file dropped anywhere else on the page in place of the editor: refuse that.
function guardPageFileDrop(doc) {
  const hasFiles = (event) => Array.from(event.dataTransfer?.types || []).includes('Files');
  on(doc, 'dragover', (event) => {
    if (!event.defaultPrevented && hasFiles(event)) {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'none';
    }
  });
  on(doc, 'drop', (event) => {
    if (hasFiles(event)) event.preventDefault();
  });
}

// ----- slides panel -----

function slideCard(target) {
  return target?.closest?.('[data-slide-id]') || null;
}

// A card chosen with a click (Shift: the range from the anchor; Ctrl or Cmd: toggled). The edits in
// place on the canvas end first, so none stays open on a page that is no longer shown.
function chooseCard(card, event) {
  if (!card || !state.project) return;
  finishDirectObjectEditBeforeSelection('');
  if (state.motionPathCanvasEdit) finishMotionPathCanvasEdit(true);
  selectPageCard(card.dataset.slideId, event);
}

// A field that commits when it loses the focus (a panel field, the speaker notes) may redraw the
// list between the press on a card and the release; the browser then sends the click to no card,
// and the release on the new card of the same page stands for it.
function bindCardClicks(list) {
  let pressed = null;
  let released = false;
  on(list, 'pointerdown', (event) => {
    pressed = event.button === 0 ? slideCard(event.target) : null;
    released = false;
  });
  on(list, 'pointerup', (event) => {
    const before = pressed;
    pressed = null;
    if (!before || before.isConnected || event.button !== 0) return;
    const card = slideCard(event.target);
    if (!card || card.dataset.slideId !== before.dataset.slideId) return;
    released = true;
    chooseCard(card, event);
  });
  on(list, 'pointercancel', () => { pressed = null; });
  on(list, 'click', (event) => {
    // A pointer's click that may still follow such a release is the same choice.
    const repeated = released && event.detail > 0;
    released = false;
    if (repeated) return;
    chooseCard(slideCard(event.target), event);
  });
}

function bindSlidesPanel() {
  on(els.addSlideButton, 'click', () => { addSlide(); notifyRibbonState(); });
  on(els.duplicateSlideButton, 'click', () => { duplicateSlide(); notifyRibbonState(); });
  on(els.deleteSlideButton, 'click', () => { deleteSlide(); notifyRibbonState(); });
  on(els.pagesSearchInput, 'input', () => {
    state.pageFilter = els.pagesSearchInput.value || '';
    renderSlides();
  });
  const list = els.slidesList;
  bindCardClicks(list);
  on(list, 'keydown', (event) => {
    const card = slideCard(event.target);
    if (!card || event.defaultPrevented || event.altKey) return;
    const mod = event.ctrlKey || event.metaKey;
    const key = String(event.key || '');
    if ((key === 'Delete' || key === 'Backspace') && !mod) {
      event.preventDefault();
      deleteSlide();
      notifyRibbonState();
    } else if (mod && !event.shiftKey && key.toLowerCase() === 'd') {
      event.preventDefault();
      duplicateSlide();
      notifyRibbonState();
    } else if (key === 'Enter' && !mod) {
      event.preventDefault();
      card.click();
    }
  });
  bindSlideReorder(list);
}

const DRAG_CLASSES = ['drag-over-before', 'drag-over-after', 'drag-over-end'];

function clearDragMarks(list) {
  for (const node of list.querySelectorAll('.drag-over-before, .drag-over-after')) node.classList.remove(...DRAG_CLASSES);
  list.classList.remove('drag-over-end');
}

// The picture that follows the pointer while a card is dragged: a copy of the card, lying under the
// page where it stands. The web view makes a dragged element's picture from everything its box and
// its descendants' boxes reach; a card's thumbnail is the whole page drawn scaled down, so dragged
// as it is, the card showed as a grey plate of half the window. The copy stays until the drag ends:
// one that left the page before the drag picture was made would show an empty frame.
let dragGhost = null;

function removeDragGhost() {
  dragGhost?.remove();
  dragGhost = null;
}

function showDragGhost(card, event) {
  removeDragGhost();
  const doc = card.ownerDocument;
  if (typeof event.dataTransfer?.setDragImage !== 'function' || !doc?.body) return;
  const box = card.getBoundingClientRect();
  const ghost = card.cloneNode(true);
  ghost.removeAttribute('data-slide-id');
  ghost.removeAttribute('tabindex');
  ghost.setAttribute('aria-hidden', 'true');
  ghost.classList.add('slide-drag-ghost');
  Object.assign(ghost.style, { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px` });
  doc.body.append(ghost);
  dragGhost = ghost;
  event.dataTransfer.setDragImage(ghost, event.clientX - box.left, event.clientY - box.top);
}

function bindSlideReorder(list) {
  if (!list) return;
  on(list, 'dragstart', (event) => {
    const card = slideCard(event.target);
    const selected = state.selectedSlideIds instanceof Set ? state.selectedSlideIds.size : 0;
    if (!card || String(state.pageFilter || '').trim() || selected > 1) {
      if (card) event.preventDefault();
      return;
    }
    state.dragSlideId = card.dataset.slideId;
    event.dataTransfer.effectAllowed = 'move';
    event.dataTransfer.setData('text/plain', card.dataset.slideId);
    showDragGhost(card, event);
  });
  on(list, 'dragover', (event) => {
    if (!state.dragSlideId) return;
    event.preventDefault();
    clearDragMarks(list);
    const card = slideCard(event.target);
    if (card) card.classList.add(dropPlacesAfter(event.clientY, card.getBoundingClientRect()) ? 'drag-over-after' : 'drag-over-before');
    else list.classList.add('drag-over-end');
  });
  on(list, 'dragleave', (event) => {
    if (!list.contains(event.relatedTarget)) clearDragMarks(list);
  });
  on(list, 'drop', (event) => {
    const source = state.dragSlideId;
    state.dragSlideId = '';
    clearDragMarks(list);
    removeDragGhost();
    if (!source) return;
    event.preventDefault();
    const card = slideCard(event.target);
    if (card) {
      reorderSlides(source, card.dataset.slideId, dropPlacesAfter(event.clientY, card.getBoundingClientRect()));
      return;
    }
    const slides = state.project?.slides || [];
    const last = slides[slides.length - 1];
    if (last && last.id !== source) reorderSlides(source, last.id, true);
  });
  // The card a drag began on may have been drawn anew meanwhile: its end is heard on the document.
  on(list.ownerDocument, 'dragend', () => {
    state.dragSlideId = '';
    clearDragMarks(list);
    removeDragGhost();
  });
}

// ----- status bar, canvas toolbars, inspector -----

function zoomControl(fn) {
  return () => {
    fn();
    notifyRibbonState();
  };
}

function bindZoomControls() {
  on(els.fitZoomButton, 'click', zoomControl(fitCanvasToWindow));
  on(els.actualSizeButton, 'click', zoomControl(zoomActualSize));
  on(els.zoomOutButton, 'click', zoomControl(zoomOut));
  on(els.zoomInButton, 'click', zoomControl(zoomIn));
  on(els.zoomRange, 'input', zoomControl(() => {
    const percent = Number(els.zoomRange.value);
    setZoom((Number.isFinite(percent) && els.zoomRange.value !== '' ? percent : 75) / 100);
  }));
}

function bindCanvasToolbars() {
  on(els.motionPathDeleteWaypointButton, 'click', () => deleteSelectedMotionPathWaypoint());
  on(els.motionPathCancelButton, 'click', () => finishMotionPathCanvasEdit(false));
  on(els.motionPathDoneButton, 'click', () => finishMotionPathCanvasEdit(true));
  on(els.duplicateObjectButton, 'click', () => runCommand('duplicate'));
  on(els.canvasScroll, 'scroll', () => scheduleRulerRender(), { passive: true });
}

function bindInspectorTabs(doc) {
  on(doc, 'click', (event) => {
    const tab = event.target?.closest?.('.tab[data-tab]');
    if (tab && tab.dataset.tab) activateRightTab(tab.dataset.tab);
  });
}

let bound = false;

export function bindPageListeners(global = editorGlobal()) {
  const doc = global.document;
  if (bound || !doc) return;
  bound = true;
  on(doc, 'wheel', handleWheel, { capture: true, passive: false });
  on(global, 'beforeunload', handleBeforeUnload);
  on(global, 'resize', handleResize);
  bindCanvasFileDrop(els.canvas);
  guardPageFileDrop(doc);
  bindSlidesPanel();
  bindZoomControls();
  bindCanvasToolbars();
  bindInspectorTabs(doc);
}
