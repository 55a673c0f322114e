// The view of the page: zoom (25 % to 500 %), the inverse-zoom sizes of the editing chrome,
// fitting the page into the window, scrolling a document point into view and wheel zoom anchored at
// the pointer. The rulers and guides follow every change.
import { visualObjectBounds, unionBounds } from '../../graphics/bounds.js';
import { absolutePosition } from '../../model/scene.js';
import { finiteNumber, roundTo } from '../../model/util.js';
import { editorGlobal } from '../host.js';
import { renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import { facingPagesEnabled, pageSizeOf, spreadDisplayExtent } from './page-geometry.js';
import { RULER_THICKNESS } from './rulers.js';
import { currentCanvasSlide, editingMasterScope, scopeObjectList, selectedCanvasObjects } from './scene.js';
import { childrenMatching, setNodeText } from './dom.js';

export const ZOOM_MIN = 0.25;
export const ZOOM_MAX = 5;
export const ZOOM_STEP = 0.1;
export const WHEEL_ZOOM_FACTOR = 1.12;
export const WHEEL_FINALISE_MS = 130;
const VIEWPORT_GUTTER = 28;
const UI_SIZES = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 34, 42];

let wheelTimer = 0;

export function clampZoom(value, current = state.zoom) {
  const n = finiteNumber(value);
  if (n === undefined) return current;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, n));
}

const raf = (fn) => {
  const global = editorGlobal();
  if (typeof global.requestAnimationFrame === 'function') return global.requestAnimationFrame(fn);
  return global.setTimeout(fn, 16);
};

export function scrollViewport() {
  return els.canvasScroll || els.canvasViewport || null;
}

// The custom properties that size the page and the chrome for the zoom (set on the root element).
export function zoomCustomProperties(zoom, page) {
  const u = 1 / Math.max(0.01, zoom);
  const out = {
    '--canvas-w': `${roundTo(page.width, 3)}px`,
    '--canvas-h': `${roundTo(page.height, 3)}px`,
    '--canvas-scale': String(roundTo(zoom, 6)),
    '--veska-ui-inverse-scale': String(roundTo(u, 6)),
    '--veska-ui-handle-size': `${roundTo(9 * u, 4)}px`,
    '--veska-ui-handle-offset': `${roundTo(-5 * u, 4)}px`,
    '--veska-ui-selection-stroke': `${roundTo(1.5 * u, 4)}px`,
    '--veska-ui-rotation-margin': `${roundTo(-4.5 * u, 4)}px`,
    '--veska-ui-rotation-top': `${roundTo(-29 * u, 4)}px`,
    '--veska-ui-rotation-line-top': `${roundTo(7 * u, 4)}px`,
    '--veska-ui-rotation-line-height': `${roundTo(20 * u, 4)}px`,
    '--veska-ui-rotation-line-width': `${roundTo(1 * u, 4)}px`,
    '--canvas-display-w': `${roundTo(page.width * zoom, 3)}px`,
    '--canvas-display-h': `${roundTo(page.height * zoom, 3)}px`,
  };
  for (const n of UI_SIZES) out[`--canvas-ui-${n}`] = `${roundTo(n * u, 4)}px`;
  return out;
}

// Custom properties, stage and frame sizes, companion scale and the zoom read-outs.
export function applyCanvasZoomVisuals() {
  const doc = editorGlobal().document;
  const project = state.project;
  if (!doc || !project) return;
  const page = pageSizeOf(project);
  const zoom = state.zoom;
  const root = doc.documentElement;
  for (const [key, value] of Object.entries(zoomCustomProperties(zoom, page))) root.style.setProperty(key, value);
  const spread = !editingMasterScope() && facingPagesEnabled(project);
  if (els.canvasFrame) {
    els.canvasFrame.style.width = `${roundTo(page.width * zoom, 3)}px`;
    els.canvasFrame.style.height = `${roundTo(page.height * zoom, 3)}px`;
  }
  if (els.canvasStage) {
    els.canvasStage.style.width = `${roundTo(page.width * zoom * (spread ? 2 : 1), 3)}px`;
    els.canvasStage.style.height = `${roundTo(page.height * zoom, 3)}px`;
    els.canvasStage.classList.toggle('facing-spread', spread);
    // The companion page's scene is a child of its frame, a child of the stage (a query under the
    // stage would visit every element of the canvas's objects).
    for (const frame of childrenMatching(els.canvasStage, '.spread-companion-frame')) {
      for (const scene of childrenMatching(frame, '.spread-companion-canvas')) scene.style.transform = `scale(${roundTo(zoom, 6)})`;
    }
  }
  const percent = Math.round(zoom * 100);
  if (els.zoomRange) els.zoomRange.value = String(percent);
  setNodeText(els.zoomLabel, `${percent}%`);
}

// The centre of the selection's visual bounds, else the page centre.
export function zoomFocusPoint() {
  const page = pageSizeOf(state.project);
  const objects = scopeObjectList();
  const selected = selectedCanvasObjects();
  const bounds = selected.length
    ? unionBounds(selected.map((object) => visualObjectBounds(object, (o) => absolutePosition(o, objects))))
    : null;
  return bounds ? { x: bounds.cx, y: bounds.cy } : { x: page.width / 2, y: page.height / 2 };
}

function frameOffsetInViewport(viewport) {
  const frame = els.canvasFrame || els.canvas;
  if (!frame || !viewport) return { x: 0, y: 0 };
  const frameRect = frame.getBoundingClientRect();
  const viewRect = viewport.getBoundingClientRect();
  return { x: frameRect.left - viewRect.left + viewport.scrollLeft, y: frameRect.top - viewRect.top + viewport.scrollTop };
}

// Scrolls so that the document point (clamped to the page) sits in the middle of the viewport.
export function centerCanvasPointInViewport(point) {
  const viewport = scrollViewport();
  if (!viewport || !state.project) return;
  const page = pageSizeOf(state.project);
  const x = Math.min(page.width, Math.max(0, finiteNumber(point && point.x) ?? page.width / 2));
  const y = Math.min(page.height, Math.max(0, finiteNumber(point && point.y) ?? page.height / 2));
  const offset = frameOffsetInViewport(viewport);
  viewport.scrollLeft = Math.max(0, offset.x + x * state.zoom - viewport.clientWidth / 2);
  viewport.scrollTop = Math.max(0, offset.y + y * state.zoom - viewport.clientHeight / 2);
}

export function centerSpreadInViewport() {
  const viewport = scrollViewport();
  if (!viewport) return;
  viewport.scrollLeft = Math.max(0, (viewport.scrollWidth - viewport.clientWidth) / 2);
  viewport.scrollTop = Math.max(0, (viewport.scrollHeight - viewport.clientHeight) / 2);
}

// Counts the zooms chosen (by the user or a command): a fit still waiting for the window's layout
// to settle is dropped once a zoom was chosen after it was asked for.
let zoomsChosen = 0;
// The zoom of the last fit, until a zoom is chosen: the page is shown fitted while it holds.
let fittedZoom = null;

export function setZoom(next, { focus = true, focusPoint } = {}) {
  zoomsChosen += 1;
  fittedZoom = null;
  const point = focusPoint || zoomFocusPoint();
  state.zoom = clampZoom(next);
  renderCanvas();
  if (focus) raf(() => centerCanvasPointInViewport(point));
  return state.zoom;
}

function documentPointAt(clientX, clientY) {
  const canvas = els.canvas;
  const rect = canvas.getBoundingClientRect();
  const page = pageSizeOf(state.project);
  return {
    x: Math.min(page.width, Math.max(0, (clientX - rect.left) / state.zoom)),
    y: Math.min(page.height, Math.max(0, (clientY - rect.top) / state.zoom)),
  };
}

function keepPointUnderPointer(point, clientX, clientY) {
  const viewport = scrollViewport();
  const canvas = els.canvas;
  if (!viewport || !canvas) return;
  const rect = canvas.getBoundingClientRect();
  const dx = rect.left + point.x * state.zoom - clientX;
  const dy = rect.top + point.y * state.zoom - clientY;
  const maxLeft = Math.max(0, viewport.scrollWidth - viewport.clientWidth);
  const maxTop = Math.max(0, viewport.scrollHeight - viewport.clientHeight);
  viewport.scrollLeft = Math.min(maxLeft, Math.max(0, viewport.scrollLeft + dx));
  viewport.scrollTop = Math.min(maxTop, Math.max(0, viewport.scrollTop + dy));
}

// Zoom anchored at a pointer position over the page; the fast path (wheel) only resizes and
// renders the whole canvas 130 ms after the last step.
export function setZoomAtClientPoint(next, clientX, clientY, { fast = false } = {}) {
  const viewport = scrollViewport();
  const frame = els.canvasFrame || els.canvas;
  const inside = (() => {
    if (!frame || !Number.isFinite(clientX) || !Number.isFinite(clientY)) return false;
    const r = frame.getBoundingClientRect();
    return clientX >= r.left && clientX <= r.right && clientY >= r.top && clientY <= r.bottom;
  })();
  if (!viewport || !els.canvas || !inside) return setZoom(next);
  zoomsChosen += 1;
  fittedZoom = null;
  const point = documentPointAt(clientX, clientY);
  const zoom = clampZoom(next);
  if (Math.abs(zoom - state.zoom) < 0.0001) return state.zoom;
  state.zoom = zoom;
  const global = editorGlobal();
  if (fast) {
    applyCanvasZoomVisuals();
    if (wheelTimer) global.clearTimeout(wheelTimer);
    wheelTimer = global.setTimeout(() => { wheelTimer = 0; renderCanvas(); }, WHEEL_FINALISE_MS);
  } else {
    renderCanvas();
  }
  keepPointUnderPointer(point, clientX, clientY);
  raf(() => raf(() => keepPointUnderPointer(point, clientX, clientY)));
  return state.zoom;
}

// Ctrl or Cmd with the wheel: one step up multiplies the zoom by 1.12, one step down divides it.
export function handleCanvasWheelZoom(event) {
  if (!event || !(event.ctrlKey || event.metaKey) || !event.deltaY) return false;
  event.preventDefault?.();
  const next = event.deltaY < 0 ? state.zoom * WHEEL_ZOOM_FACTOR : state.zoom / WHEEL_ZOOM_FACTOR;
  setZoomAtClientPoint(next, event.clientX, event.clientY, { fast: true });
  return true;
}

// The smaller of the room's width over the spread width and its height over the page height. The
// rulers' room is kept whether they show or not (the page does not move when they are toggled).
export function fitZoomFor(roomWidth, roomHeight, project) {
  const width = Math.max(100, roomWidth - VIEWPORT_GUTTER - RULER_THICKNESS);
  const height = Math.max(100, roomHeight - VIEWPORT_GUTTER - RULER_THICKNESS);
  const extent = spreadDisplayExtent(project);
  return clampZoom(Math.min(width / extent.width, height / extent.height), 1);
}

export function fitCanvasToWindow() {
  const viewport = scrollViewport();
  if (!viewport || !state.project) return state.zoom;
  state.zoom = fitZoomFor(viewport.clientWidth, viewport.clientHeight, state.project);
  fittedZoom = state.zoom;
  renderCanvas();
  raf(() => centerSpreadInViewport());
  return state.zoom;
}

// The canvas's room changed by something that could not measure it before (the interface
// scaling): a page shown fitted is fitted to the new room; a zoom the user chose stays.
export function fitAgainIfFitted() {
  const now = fitZoomNow();
  if (now === null || fittedZoom === null || Math.abs(state.zoom - fittedZoom) >= 0.005) return;
  if (Math.abs(now - state.zoom) >= 0.005) fitCanvasToWindow();
}

// The zoom that fits the spread into the canvas's room as it is laid out now.
function fitZoomNow() {
  const viewport = scrollViewport();
  if (!viewport || !state.project) return null;
  return fitZoomFor(viewport.clientWidth, viewport.clientHeight, state.project);
}

// Runs `change`, which gives the canvas more or less room (a panel under or beside it opened or
// closed), and fits the page again where it was wholly in view before and the new room would cut it
// off, or where it was fitted (a room that grows back shows it as large as before). A zoom the user
// chose larger than the fit is left as it is.
export function keepPageInView(change) {
  const before = fitZoomNow();
  const answer = change();
  const after = fitZoomNow();
  if (before === null || after === null) return answer;
  const fitted = Math.abs(state.zoom - before) < 0.005;
  const cutOff = state.zoom <= before + 0.005 && state.zoom > after + 0.005;
  if ((fitted && Math.abs(after - before) >= 0.005) || cutOff) fitCanvasToWindow();
  return answer;
}

// Fits the page in the next frame, once a panel that gives or takes the canvas's room has been laid
// out; dropped when a zoom was chosen meanwhile (a document opened at its own zoom keeps it).
export function fitCanvasToWindowNextFrame() {
  const chosen = zoomsChosen;
  raf(() => { if (zoomsChosen === chosen) fitCanvasToWindow(); });
}

export function fitCanvasToWindowStable() {
  const global = editorGlobal();
  const chosen = zoomsChosen;
  const fit = () => { if (zoomsChosen === chosen) fitCanvasToWindow(); };
  for (const delay of [0, 50, 140, 300]) global.setTimeout(() => raf(fit), delay);
}

export const zoomIn = () => setZoom(roundTo(state.zoom + ZOOM_STEP, 4));
export const zoomOut = () => setZoom(roundTo(state.zoom - ZOOM_STEP, 4));
export const zoomActualSize = () => setZoom(1);

export function currentPageSize() {
  return pageSizeOf(state.project);
}

export { currentCanvasSlide };
