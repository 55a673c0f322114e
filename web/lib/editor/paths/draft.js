// Drawing paths: the pen (clicked nodes with dragged handles), freehand and the ink pen and
// highlighter. The draft lives in `state.pathDraft` (nodes in document pixels) and is drawn as an
// overlay over the page until it is finished into a path object (one history entry) or cancelled.
import { defaultObject } from '../objects/defaults.js';
import { activeObjects, commitAndRender, isPresentationProtected, setSelection } from '../objects/scope.js';
import { updateToolUi } from '../objects/tool-state.js';
import { t } from '../i18n.js';
import { renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import {
  draftDistance, nodeToPercent, pathGeometryBounds, simplifyPolyline, smoothFreehandNodes,
} from './geometry.js';
import { childrenMatching } from '../canvas/dom.js';

export const DOUBLE_PRESS_MS = 520;
export const DOUBLE_PRESS_PX = 9;
export const FREEHAND_NODE_LIMIT = 2048;
export const INK = Object.freeze({ 'ink-pen': { width: 4, opacity: 1 }, 'ink-marker': { width: 20, opacity: 0.32 } });
const SVG_NS = 'http://www.w3.org/2000/svg';

const zoomFactor = () => Math.max(0.25, Number(state.zoom) || 1);
const eventTime = (event) => {
  const stamp = Number(event?.timeStamp);
  return Number.isFinite(stamp) && stamp > 0 ? stamp : Date.now();
};
const blankNode = (point) => ({ x: point.x, y: point.y, inX: 0, inY: 0, outX: 0, outY: 0, smooth: false });

export const isPathTool = (tool = state.activeTool) => tool === 'pen' || tool === 'freehand' || Object.hasOwn(INK, tool);

export function pathDraftSubpath(draft = state.pathDraft) {
  if (!draft) return null;
  const nodes = draft.nodes.map((node) => ({ ...node }));
  if (draft.ink && nodes.length === 1) nodes.push({ ...nodes[0], x: nodes[0].x + 0.02 });
  return { nodes, closed: draft.closed === true };
}

function segmentD(a, b) {
  const curved = Math.abs(a.outX) + Math.abs(a.outY) + Math.abs(b.inX) + Math.abs(b.inY) > 0.001;
  return curved
    ? `C ${a.x + a.outX} ${a.y + a.outY} ${b.x + b.inX} ${b.y + b.inY} ${b.x} ${b.y}`
    : `L ${b.x} ${b.y}`;
}

function draftPathD(part) {
  const nodes = part.nodes;
  if (!nodes.length) return '';
  const out = [`M ${nodes[0].x} ${nodes[0].y}`];
  for (let i = 1; i < nodes.length; i += 1) out.push(segmentD(nodes[i - 1], nodes[i]));
  if (part.closed && nodes.length > 1) out.push(segmentD(nodes[nodes.length - 1], nodes[0]), 'Z');
  return out.join(' ');
}

function draftStroke(draft) {
  if (draft.ink) return draft.ink.color;
  const settings = state.project?.settings || {};
  return settings.projectColor || settings.brandColor || '#f5840b';
}

export function renderPathDraftOverlay(canvas = els.canvas) {
  if (!canvas) return;
  for (const old of childrenMatching(canvas, '.path-draft-overlay')) old.remove();
  const draft = state.pathDraft;
  if (!draft || !draft.nodes.length) return;
  const doc = canvas.ownerDocument;
  const z = zoomFactor();
  const svg = doc.createElementNS(SVG_NS, 'svg');
  svg.setAttribute('class', 'path-draft-overlay');
  const width = Number(state.project?.settings?.width) || 1280;
  const height = Number(state.project?.settings?.height) || 720;
  svg.setAttribute('width', String(width));
  svg.setAttribute('height', String(height));
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.style.cssText = 'position:absolute;left:0;top:0;overflow:visible;pointer-events:none;z-index:40000';
  const part = pathDraftSubpath(draft);
  const path = doc.createElementNS(SVG_NS, 'path');
  path.setAttribute('d', draftPathD(part));
  path.setAttribute('fill', draft.closed ? 'rgba(19,135,90,.10)' : 'none');
  path.setAttribute('stroke', draftStroke(draft));
  path.setAttribute('stroke-width', String(draft.ink ? draft.ink.width : 2 / z));
  path.setAttribute('stroke-linecap', 'round');
  path.setAttribute('stroke-linejoin', 'round');
  if (draft.ink) path.setAttribute('stroke-opacity', String(draft.ink.opacity));
  svg.appendChild(path);
  if (!draft.ink) {
    draft.nodes.forEach((node, index) => {
      const circle = doc.createElementNS(SVG_NS, 'circle');
      circle.setAttribute('class', index === 0 ? 'path-draft-start' : 'path-draft-node');
      circle.setAttribute('cx', String(node.x));
      circle.setAttribute('cy', String(node.y));
      circle.setAttribute('r', String((index === 0 ? 5 : 4) / z));
      svg.appendChild(circle);
    });
  }
  canvas.appendChild(svg);
}

export function cancelPathDraft({ render = true } = {}) {
  if (!state.pathDraft) return false;
  state.pathDraft = null;
  if (state.interaction && String(state.interaction.mode).startsWith('path-') && state.interaction.mode !== 'path-node' && state.interaction.mode !== 'path-handle' && state.interaction.mode !== 'path-node-marquee') {
    state.interaction = null;
  }
  if (render) renderPathDraftOverlay();
  return true;
}

// Finishes the draft into a path object. Answers the new object or null.
export function finalizePathDraft() {
  const draft = state.pathDraft;
  state.pathDraft = null;
  renderPathDraftOverlay();
  if (!draft) return null;
  let nodes = draft.nodes.map((node) => ({ ...node }));
  if (draft.ink && nodes.length === 1) nodes.push({ ...nodes[0], x: nodes[0].x + 0.02 });
  if (nodes.length < 2) return null;
  if (draft.mode === 'freehand') {
    const tolerance = Math.max(1.5, 2.5 / zoomFactor());
    nodes = smoothFreehandNodes(simplifyPolyline(nodes, tolerance));
  }
  const bounds = pathGeometryBounds([{ nodes, closed: draft.closed }]);
  if (!bounds) return null;
  const stroke = draft.ink ? draft.ink.width : 3;
  const left = bounds.left - stroke / 2;
  const top = bounds.top - stroke / 2;
  const width = Math.max(1, bounds.width + stroke);
  const height = Math.max(1, bounds.height + stroke);
  const objects = activeObjects();
  const object = defaultObject('path', { objects });
  if (!object) return null;
  Object.assign(object, {
    x: Math.round(left * 1000) / 1000,
    y: Math.round(top * 1000) / 1000,
    width: Math.round(width * 1000) / 1000,
    height: Math.round(height * 1000) / 1000,
  });
  object.content = {
    pathType: draft.mode === 'freehand' ? 'freehand' : 'bezier',
    closed: draft.closed === true,
    nodes: nodes.map((node) => nodeToPercent(node, left, top, width, height)),
    subpaths: [],
    booleanOperation: '',
  };
  object.style = {
    ...(object.style || {}),
    fillType: 'color',
    fill: '#e8eef2',
    borderColor: draft.ink ? draft.ink.color : '#667085',
    borderWidth: stroke,
    lineStyle: 'solid',
  };
  if (draft.ink) {
    const marker = draft.ink.opacity < 1;
    object.name = marker ? t('inkMarker') : t('inkPen');
    object.opacity = draft.ink.opacity;
    objects.push(object);
    commitAndRender();
    return object;
  }
  objects.push(object);
  setSelection([object.id], object.id);
  state.activeTool = 'select';
  updateToolUi();
  commitAndRender();
  return object;
}

function isDoublePress(draft, event) {
  if (Number(event?.detail) >= 2) return true;
  const last = draft.lastClick;
  if (!last) return false;
  const elapsed = eventTime(event) - last.time;
  return elapsed >= 0 && elapsed <= DOUBLE_PRESS_MS
    && Math.abs(Number(event.clientX) - last.x) <= DOUBLE_PRESS_PX && Math.abs(Number(event.clientY) - last.y) <= DOUBLE_PRESS_PX;
}

function capture(event) {
  try { els.canvas?.setPointerCapture?.(event.pointerId); } catch { /* not capturable; the drag still follows the canvas */ }
}

// Answers whether the press was taken by the pen, freehand or an ink tool.
// The browser's own double click follows the press that finished a drawing; on a busy machine it
// can come well after that press, and it must not open node editing on the new path.
const FINISH_DOUBLE_CLICK_MS = 2000;

export function handlePathToolPointerDown(event, point) {
  const tool = state.activeTool;
  if (!isPathTool(tool)) return false;
  if ((event.button ?? 0) !== 0) return true;
  event.preventDefault?.();
  if (tool === 'pen') {
    let draft = state.pathDraft;
    if (draft && draft.mode !== 'bezier') draft = null;
    if (draft && draft.nodes.length >= 2 && isDoublePress(draft, event)) {
      finalizePathDraft();
      state.suppressDoubleClickUntil = eventTime(event) + FINISH_DOUBLE_CLICK_MS;
      return true;
    }
    if (draft && draft.nodes.length >= 3 && draftDistance(point, draft.nodes[0]) <= 10 / zoomFactor()) {
      draft.closed = true;
      finalizePathDraft();
      state.suppressDoubleClickUntil = eventTime(event) + FINISH_DOUBLE_CLICK_MS;
      return true;
    }
    if (!draft) {
      draft = { mode: 'bezier', ink: null, closed: false, nodes: [], lastClick: null };
      state.pathDraft = draft;
    }
    draft.nodes.push(blankNode(point));
    draft.lastClick = { time: eventTime(event), x: Number(event.clientX) || 0, y: Number(event.clientY) || 0 };
    state.interaction = { mode: 'path-pen-handle', pointerId: event.pointerId, start: point, index: draft.nodes.length - 1, moved: false };
    capture(event);
    renderPathDraftOverlay();
    return true;
  }
  const ink = INK[tool] ? { color: state.inkColor || '#2563eb', ...INK[tool] } : null;
  if (ink && isPresentationProtected()) return true;
  state.pathDraft = { mode: 'freehand', ink, closed: false, nodes: [blankNode(point)], lastClick: null };
  state.interaction = { mode: 'path-freehand', pointerId: event.pointerId, start: point, moved: false };
  capture(event);
  renderPathDraftOverlay();
  return true;
}

export function updatePathDraftInteraction(interaction, event, point) {
  const draft = state.pathDraft;
  if (!draft || !point) return;
  if (interaction.mode === 'path-pen-handle') {
    const node = draft.nodes[interaction.index];
    if (!node) return;
    let dx = point.x - interaction.start.x;
    let dy = point.y - interaction.start.y;
    if (event?.shiftKey) {
      if (Math.abs(dx) >= Math.abs(dy)) dy = 0;
      else dx = 0;
    }
    Object.assign(node, { outX: dx, outY: dy, inX: -dx, inY: -dy, smooth: Math.hypot(dx, dy) > 1 });
    interaction.moved = true;
  } else if (interaction.mode === 'path-freehand') {
    const last = draft.nodes[draft.nodes.length - 1];
    if (last && draftDistance(point, last) < Math.max(0.7, 2 / zoomFactor())) return;
    if (draft.nodes.length >= FREEHAND_NODE_LIMIT) draft.nodes = draft.nodes.filter((_, i) => i % 2 === 0);
    draft.nodes.push(blankNode(point));
    interaction.moved = true;
  }
  renderPathDraftOverlay();
}

export function finishPathDraftInteraction(interaction, event, point) {
  // A dragged handle ends where the press is released, whether or not the last move was drawn.
  if (interaction.mode === 'path-pen-handle' && point && event?.type !== 'pointercancel') {
    updatePathDraftInteraction(interaction, event, point);
  }
  state.interaction = null;
  if (interaction.mode !== 'path-freehand') return;
  const draft = state.pathDraft;
  if (!draft) return;
  if (draft.ink && (event?.type === 'pointercancel' || isPresentationProtected())) {
    cancelPathDraft();
    return;
  }
  const last = draft.nodes[draft.nodes.length - 1];
  if (draft.ink && point && last && draftDistance(point, last) > 0.02) draft.nodes.push(blankNode(point));
  const made = finalizePathDraft();
  if (!made) renderCanvas();
}

// Enter finishes a draft of two or more nodes; Delete or Backspace drops the last pen node.
export function removeLastDraftNode() {
  const draft = state.pathDraft;
  if (!draft) return false;
  if (draft.mode === 'bezier') draft.nodes.pop();
  if (!draft.nodes.length || draft.mode !== 'bezier') cancelPathDraft();
  else renderPathDraftOverlay();
  return true;
}
