// Node editing on the canvas: anchors and Bézier handles of one path inside its element (so they
// turn and flip with it), node selection by click and marquee, dragging anchors and handles, the
// corner/curve toggle and node removal. Shapes become paths when their nodes are edited.
import { absolutePosition } from '../../model/scene.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { commitHistory } from '../history.js';
import { t, tf } from '../i18n.js';
import { rebuildObjectElement } from '../interaction/live.js';
import { activeObjects, objectInScope, setSelection } from '../interaction/selection.js';
import { renderAll } from '../render.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { updateToolUi } from '../objects/tool-state.js';
import {
  editableSubpaths, fitPathObjectToGeometry, localToPageTransform, nodeHasHandles, pageToPercent, parsePathNodeKey,
  pathEditSubpath, pathNodeKey, removePathNodes, shapePercentSubpaths, toggleNodeCurve,
} from './geometry.js';
import { childrenMatching } from '../canvas/dom.js';

export { pathEditSubpath, pathNodeKey };

const SVG_NS = 'http://www.w3.org/2000/svg';
const zoomFactor = () => Math.max(0.25, Number(state.zoom) || 1);
const num = (value, fallback = 0) => (Number.isFinite(Number(value)) ? Number(value) : fallback);
const closest = (target, selector) => (target && target.closest ? target.closest(selector) : null);
const r4 = (v) => Math.round(v * 10000) / 10000;

const selectedKeys = () => (state.pathSelectedNodes instanceof Set ? state.pathSelectedNodes : new Set());

export function pathNodeSelected(subpath, index) {
  return selectedKeys().has(pathNodeKey(subpath, index));
}

export function setSinglePathNodeSelection(subpath, index) {
  state.pathSelectedNode = { subpath, index };
  state.pathSelectedNodes = new Set(index >= 0 ? [pathNodeKey(subpath, index)] : []);
}

export function editedPathObject() {
  const object = state.pathEditId ? objectInScope(state.pathEditId) : null;
  return object && object.type === 'path' ? object : null;
}

// A shape turned into a closed Bézier path with the nodes of its outline (in place).
export function promoteShapeToPathForNodeEdit(object) {
  if (!object || object.type !== 'shape') return object;
  const shapeType = String(object.content?.shapeType || 'rectangle');
  const parts = shapePercentSubpaths(object);
  const nodes = (parts[0]?.nodes || []).map((node) => ({
    x: r4(node.x), y: r4(node.y), inX: r4(node.inX), inY: r4(node.inY), outX: r4(node.outX), outY: r4(node.outY), smooth: node.smooth === true,
  }));
  object.type = 'path';
  object.content = { pathType: 'bezier', closed: true, nodes, subpaths: [], booleanOperation: '', sourceShapeType: shapeType };
  if (object.style && typeof object.style === 'object') {
    if (object.style.fillType === undefined) object.style.fillType = 'color';
  }
  return object;
}

export function beginPathEdit(objectId) {
  const object = objectInScope(objectId);
  if (!object || object.locked === true || !['path', 'shape'].includes(object.type)) return false;
  if (state.pathEditId && state.pathEditId !== object.id) finishPathEdit({ render: false });
  runCanvasHooks('edit:finish');
  runCanvasHooks('path:cancelDraft');
  if (object.type === 'shape') {
    promoteShapeToPathForNodeEdit(object);
    commitHistory('');
  }
  const parts = editableSubpaths(object.content);
  let primary = { subpath: 0, index: 0 };
  const withHandles = parts.findIndex((part) => part.nodes.some(nodeHasHandles));
  if (withHandles >= 0) primary = { subpath: withHandles, index: parts[withHandles].nodes.findIndex(nodeHasHandles) };
  state.pathEditId = object.id;
  setSinglePathNodeSelection(primary.subpath, primary.index);
  setSelection([object.id], object.id);
  state.activeTool = 'select';
  updateToolUi();
  renderAll();
  return true;
}

export function finishPathEdit({ render = true } = {}) {
  if (!state.pathEditId) return false;
  state.pathEditId = '';
  state.pathSelectedNode = { subpath: 0, index: -1 };
  state.pathSelectedNodes = new Set();
  if (state.interaction && ['path-node', 'path-handle', 'path-node-marquee'].includes(state.interaction.mode)) state.interaction = null;
  for (const old of els.canvas?.querySelectorAll?.(':scope > .path-node-selection-marquee') || []) old.remove();
  if (render) renderAll();
  return true;
}

// Where a handle is drawn, in percent of the box: a zero-length handle is shown as `virtual`
// 18 screen px beside its node.
export function pathHandleVisual(node, kind, object) {
  const hx = kind === 'in' ? num(node.inX) : num(node.outX);
  const hy = kind === 'in' ? num(node.inY) : num(node.outY);
  if (Math.abs(hx) + Math.abs(hy) > 0.0005) return { x: num(node.x) + hx, y: num(node.y) + hy, virtual: false };
  const offset = ((18 / zoomFactor()) / Math.max(8, num(object?.width, 8))) * 100;
  return { x: num(node.x) + (kind === 'in' ? -offset : offset), y: num(node.y), virtual: true };
}

function controlButton(doc, classes, x, y, title) {
  const button = doc.createElement('button');
  button.type = 'button';
  button.className = classes;
  button.title = title;
  button.setAttribute('aria-label', title);
  button.tabIndex = -1;
  const size = 10 / zoomFactor();
  button.style.cssText = `position:absolute;left:${x}%;top:${y}%;width:${size}px;height:${size}px;`
    + `margin:${-size / 2}px 0 0 ${-size / 2}px;border-width:${1.5 / zoomFactor()}px`;
  return button;
}

// The node editor layer of the path being edited (appended inside the object's element).
export function renderPathNodeEditor(node, object) {
  if (!node || !object || object.type !== 'path' || state.pathEditId !== object.id) return null;
  const doc = node.ownerDocument;
  for (const old of node.querySelectorAll(':scope > .path-node-editor')) old.remove();
  const layer = doc.createElement('div');
  layer.className = 'path-node-editor';
  layer.style.cssText = 'position:absolute;inset:0;pointer-events:none;z-index:5';
  const lines = doc.createElementNS(SVG_NS, 'svg');
  lines.setAttribute('class', 'path-handle-lines');
  lines.setAttribute('viewBox', '0 0 100 100');
  lines.setAttribute('preserveAspectRatio', 'none');
  lines.style.cssText = 'position:absolute;inset:0;width:100%;height:100%;overflow:visible;pointer-events:none';
  layer.appendChild(lines);
  const parts = editableSubpaths(object.content);
  const primary = state.pathSelectedNode || { subpath: 0, index: -1 };
  let n = 0;
  parts.forEach((part, s) => {
    part.nodes.forEach((item, i) => {
      n += 1;
      const isPrimary = primary.subpath === s && primary.index === i;
      const selected = pathNodeSelected(s, i);
      const anchor = controlButton(doc, `path-control path-anchor${selected ? ' selected' : ''}${isPrimary ? ' primary' : ''}`,
        num(item.x), num(item.y), tf('pathNodeNumber', { n }));
      anchor.dataset.pathNode = pathNodeKey(s, i);
      anchor.style.pointerEvents = 'auto';
      layer.appendChild(anchor);
      if (!isPrimary) return;
      for (const kind of ['in', 'out']) {
        const visual = pathHandleVisual(item, kind, object);
        const line = doc.createElementNS(SVG_NS, 'line');
        line.setAttribute('x1', String(num(item.x)));
        line.setAttribute('y1', String(num(item.y)));
        line.setAttribute('x2', String(visual.x));
        line.setAttribute('y2', String(visual.y));
        line.setAttribute('vector-effect', 'non-scaling-stroke');
        if (visual.virtual) line.setAttribute('stroke-dasharray', '3 3');
        lines.appendChild(line);
        const handle = controlButton(doc, `path-control path-handle${visual.virtual ? ' virtual' : ''}`, visual.x, visual.y, t('pathHandle'));
        handle.dataset.pathHandle = kind;
        handle.dataset.pathVirtual = visual.virtual ? '1' : '0';
        handle.dataset.pathNode = pathNodeKey(s, i);
        handle.style.pointerEvents = 'auto';
        layer.appendChild(handle);
      }
    });
  });
  node.appendChild(layer);
  return layer;
}

function redrawEdited(object) {
  if (!rebuildObjectElement(object)) renderAll();
}

function capture(event) {
  try { els.canvas?.setPointerCapture?.(event.pointerId); } catch { /* the drag still follows the canvas */ }
}

function controlAt(event) {
  const direct = closest(event.target, '.path-control');
  if (direct) return direct;
  const doc = els.canvas?.ownerDocument;
  const hit = doc?.elementFromPoint?.(num(event.clientX), num(event.clientY));
  return closest(hit, '.path-control');
}

// A press while editing nodes (answers true: every press belongs to node editing).
export function handlePathControlPointerDown(event, point) {
  const object = editedPathObject();
  if (!object) {
    finishPathEdit();
    return false;
  }
  if ((event.button ?? 0) !== 0) return false;
  event.preventDefault?.();
  const control = controlAt(event);
  const owner = closest(control, '.canvas-object');
  const parts = editableSubpaths(object.content);
  const parsed = control && owner?.dataset.objectId === object.id ? parsePathNodeKey(control.dataset.pathNode) : null;
  const position = absolutePosition(object, activeObjects());
  if (!parsed || !parts[parsed.subpath]?.nodes[parsed.index]) {
    state.interaction = {
      mode: 'path-node-marquee', pointerId: event.pointerId, start: point, current: point, moved: false,
      additive: Boolean(event.shiftKey || event.ctrlKey || event.metaKey),
    };
    capture(event);
    renderPathNodeMarquee();
    return true;
  }
  const key = pathNodeKey(parsed.subpath, parsed.index);
  const selected = new Set(selectedKeys());
  if (control.classList.contains('path-anchor')) {
    // A second press on the same anchor (the element may have been rebuilt in between, so the
    // page's own double click cannot be relied on) toggles it between corner and curve.
    const now = Number(event.timeStamp) > 0 ? Number(event.timeStamp) : Date.now();
    const last = state.lastPathPointerDown;
    state.lastPathPointerDown = { objectId: object.id, key, time: now, x: num(event.clientX), y: num(event.clientY) };
    if (!event.shiftKey && !event.ctrlKey && !event.metaKey && last && last.objectId === object.id && last.key === key
      && now - last.time >= 0 && now - last.time <= 520 && Math.abs(num(event.clientX) - last.x) <= 9 && Math.abs(num(event.clientY) - last.y) <= 9) {
      state.lastPathPointerDown = null;
      state.suppressDoubleClickUntil = now + 700;
      setSinglePathNodeSelection(parsed.subpath, parsed.index);
      togglePathNodeCurve(object, parsed.subpath, parsed.index);
      return true;
    }
    if (event.ctrlKey || event.metaKey || (event.shiftKey && !selected.has(key))) {
      if (selected.has(key)) selected.delete(key);
      else selected.add(key);
      state.pathSelectedNodes = selected;
      const first = parsePathNodeKey([...selected][0] || '');
      state.pathSelectedNode = selected.has(key) ? parsed : (first || { subpath: 0, index: -1 });
      redrawEdited(object);
      return true;
    }
    const primary = state.pathSelectedNode;
    const unchanged = selected.has(key) && primary?.subpath === parsed.subpath && primary?.index === parsed.index;
    if (!selected.has(key)) setSinglePathNodeSelection(parsed.subpath, parsed.index);
    else state.pathSelectedNode = parsed;
    const moving = [...selectedKeys()].map(parsePathNodeKey).filter((k) => k && parts[k.subpath]?.nodes[k.index]);
    state.interaction = {
      mode: 'path-node', pointerId: event.pointerId, start: point, startPercent: pageToPercent(object, position, point),
      objectId: object.id, moved: false,
      nodes: moving.map((k) => ({ ...k, x: num(parts[k.subpath].nodes[k.index].x), y: num(parts[k.subpath].nodes[k.index].y) })),
    };
    capture(event);
    if (!unchanged) redrawEdited(object);
    return true;
  }
  // A handle.
  setSinglePathNodeSelection(parsed.subpath, parsed.index);
  const kind = control.dataset.pathHandle === 'in' ? 'in' : 'out';
  const item = parts[parsed.subpath].nodes[parsed.index];
  if (control.dataset.pathVirtual === '1') {
    const visual = pathHandleVisual(item, kind, object);
    const hx = visual.x - num(item.x);
    const hy = visual.y - num(item.y);
    const other = kind === 'in' ? 'out' : 'in';
    item[`${kind}X`] = r4(hx); item[`${kind}Y`] = r4(hy);
    item[`${other}X`] = r4(-hx); item[`${other}Y`] = r4(-hy);
    item.smooth = true;
  }
  state.interaction = {
    mode: 'path-handle', pointerId: event.pointerId, start: point, objectId: object.id, moved: control.dataset.pathVirtual === '1',
    subpath: parsed.subpath, index: parsed.index, kind,
  };
  capture(event);
  redrawEdited(object);
  return true;
}

export function updatePathNodeInteraction(interaction, event, point) {
  const object = objectInScope(interaction.objectId);
  if (interaction.mode === 'path-node-marquee') {
    interaction.current = point;
    if (Math.abs(point.x - interaction.start.x) > 2 || Math.abs(point.y - interaction.start.y) > 2) interaction.moved = true;
    renderPathNodeMarquee();
    return;
  }
  if (!object || !point) return;
  const parts = editableSubpaths(object.content);
  const position = absolutePosition(object, activeObjects());
  let pagePoint = point;
  if (event?.shiftKey) {
    const dx = point.x - interaction.start.x;
    const dy = point.y - interaction.start.y;
    pagePoint = Math.abs(dx) >= Math.abs(dy) ? { x: point.x, y: interaction.start.y } : { x: interaction.start.x, y: point.y };
  }
  const now = pageToPercent(object, position, pagePoint);
  if (interaction.mode === 'path-node') {
    const dx = now.x - interaction.startPercent.x;
    const dy = now.y - interaction.startPercent.y;
    for (const item of interaction.nodes) {
      const node = parts[item.subpath]?.nodes[item.index];
      if (node) { node.x = r4(item.x + dx); node.y = r4(item.y + dy); }
    }
    interaction.moved = interaction.moved || Math.abs(point.x - interaction.start.x) + Math.abs(point.y - interaction.start.y) > 0.5;
  } else if (interaction.mode === 'path-handle') {
    const node = parts[interaction.subpath]?.nodes[interaction.index];
    if (!node) return;
    const w = Math.max(1, num(object.width, 1));
    const h = Math.max(1, num(object.height, 1));
    const hx = now.x - num(node.x);
    const hy = now.y - num(node.y);
    const kind = interaction.kind;
    const other = kind === 'in' ? 'out' : 'in';
    node[`${kind}X`] = r4(hx); node[`${kind}Y`] = r4(hy);
    if (node.smooth) {
      // The opposite handle points the other way in pixels, keeping its own length.
      const px = (hx * w) / 100;
      const py = (hy * h) / 100;
      const length = Math.hypot(px, py);
      let otherLength = Math.hypot((num(node[`${other}X`]) * w) / 100, (num(node[`${other}Y`]) * h) / 100);
      if (otherLength < 1e-6) otherLength = length;
      if (length > 1e-6) {
        node[`${other}X`] = r4(((-px / length) * otherLength * 100) / w);
        node[`${other}Y`] = r4(((-py / length) * otherLength * 100) / h);
      }
    }
    interaction.moved = true;
  }
  redrawEdited(object);
}

export function finishPathNodeInteraction(interaction) {
  state.interaction = null;
  if (interaction.mode === 'path-node-marquee') {
    finishPathNodeMarquee(interaction);
    return;
  }
  const object = objectInScope(interaction.objectId);
  if (!object) return;
  if (interaction.moved) {
    fitPathObjectToGeometry(object);
    commitHistory('');
    state.suppressNextCanvasClick = true;
  }
  renderAll();
}

export function renderPathNodeMarquee(canvas = els.canvas) {
  if (!canvas) return;
  for (const old of childrenMatching(canvas, '.path-node-selection-marquee')) old.remove();
  const interaction = state.interaction;
  if (!interaction || interaction.mode !== 'path-node-marquee' || !interaction.moved) return;
  const box = canvas.ownerDocument.createElement('div');
  box.className = 'path-node-selection-marquee';
  const left = Math.min(interaction.start.x, interaction.current.x);
  const top = Math.min(interaction.start.y, interaction.current.y);
  box.style.cssText = `position:absolute;left:${left}px;top:${top}px;width:${Math.abs(interaction.current.x - interaction.start.x)}px;`
    + `height:${Math.abs(interaction.current.y - interaction.start.y)}px;pointer-events:none;z-index:40001`;
  canvas.appendChild(box);
}

export function finishPathNodeMarquee(interaction) {
  for (const old of els.canvas?.querySelectorAll?.(':scope > .path-node-selection-marquee') || []) old.remove();
  const object = editedPathObject();
  if (!object) return;
  const left = Math.min(interaction.start.x, interaction.current.x);
  const right = Math.max(interaction.start.x, interaction.current.x);
  const top = Math.min(interaction.start.y, interaction.current.y);
  const bottom = Math.max(interaction.start.y, interaction.current.y);
  const width = Math.max(1, num(object.width, 1));
  const height = Math.max(1, num(object.height, 1));
  const toPage = localToPageTransform(object, absolutePosition(object, activeObjects()));
  const hits = [];
  editableSubpaths(object.content).forEach((part, s) => part.nodes.forEach((node, i) => {
    const [x, y] = toPage([(num(node.x) / 100) * width, (num(node.y) / 100) * height]);
    if (x >= left && x <= right && y >= top && y <= bottom) hits.push({ subpath: s, index: i });
  }));
  const keys = new Set(interaction.additive ? selectedKeys() : []);
  for (const hit of hits) keys.add(pathNodeKey(hit.subpath, hit.index));
  if (!keys.size) {
    finishPathEdit();
    return;
  }
  state.pathSelectedNodes = keys;
  state.pathSelectedNode = hits.length ? hits[hits.length - 1] : parsePathNodeKey([...keys].pop());
  renderAll();
}

export function togglePathNodeCurve(object, subpath, index) {
  const part = pathEditSubpath(object, subpath);
  if (!object || object.locked || !toggleNodeCurve(part, index)) return false;
  fitPathObjectToGeometry(object);
  commitHistory('');
  renderAll();
  return true;
}

export function deleteSelectedPathNode() {
  const object = editedPathObject();
  if (!object || object.locked) return false;
  const keys = selectedKeys().size ? [...selectedKeys()]
    : (state.pathSelectedNode?.index >= 0 ? [pathNodeKey(state.pathSelectedNode.subpath, state.pathSelectedNode.index)] : []);
  if (!keys.length) return false;
  const removed = removePathNodes(object.content, keys);
  if (!removed) {
    showToast(t('pathMinimumNodes'), 'error');
    return false;
  }
  const parts = editableSubpaths(object.content);
  const primary = state.pathSelectedNode || { subpath: 0, index: 0 };
  let s = parts[primary.subpath]?.nodes.length ? primary.subpath : parts.findIndex((part) => part.nodes.length);
  if (s < 0) s = 0;
  const count = parts[s]?.nodes.length || 0;
  setSinglePathNodeSelection(s, count ? Math.min(Math.max(0, primary.index), count - 1) : -1);
  fitPathObjectToGeometry(object);
  commitHistory('');
  renderAll();
  return true;
}

// A double click on an anchor of the edited path toggles it; answers whether it did.
export function toggleNodeAtEvent(event) {
  const object = editedPathObject();
  if (!object) return false;
  const control = controlAt(event);
  if (!control || !control.classList.contains('path-anchor')) return false;
  if (closest(control, '.canvas-object')?.dataset.objectId !== object.id) return false;
  const parsed = parsePathNodeKey(control.dataset.pathNode);
  if (!parsed) return false;
  setSinglePathNodeSelection(parsed.subpath, parsed.index);
  return togglePathNodeCurve(object, parsed.subpath, parsed.index);
}
