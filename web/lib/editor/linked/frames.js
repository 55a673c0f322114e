// Creating, linking, unlinking and breaking linked text frames, and the flow ports and link labels
// drawn on the canvas for the selected frame.
import { commitHistory } from '../history.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { t } from '../i18n.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import { defaultObject } from '../objects/defaults.js';
import { activeObjects, objectInScope, setSelection } from '../interaction/selection.js';
import { record, flowLib, linkedChain, dtpTextInfo, refreshDtpTextLayout } from './layout.js';
import { childrenMatching } from '../canvas/dom.js';

const num = (v, d) => (Number.isFinite(Number(v)) && v !== '' && v !== null && v !== undefined ? Number(v) : d);
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

function finishEdit() {
  if (state.inlineTextEditId) runCanvasHooks('edit:finish');
}

function pageSize() {
  const s = record(record(state.project).settings);
  return { width: num(s.width, 1280), height: num(s.height, 720) };
}

function listOf(object) {
  const flow = flowLib();
  const entry = flow && state.project ? flow.byId(state.project).get(object.id) : null;
  return entry || null;
}

export function createLinkedTextFrameAfter(source) {
  const flow = flowLib();
  if (!flow || !source || source.type !== 'text' || source.locked || record(source.content).nextFrameId) return null;
  finishEdit();
  const entry = listOf(source);
  if (!entry) return null;
  const list = entry.list;
  const frame = defaultObject('text', { objects: list });
  if (!frame) return null;
  const s = record(source.style);
  frame.content = { ...record(frame.content), html: '', text: '', storyRootId: frame.id, prevFrameId: '', nextFrameId: '' };
  frame.parentId = source.parentId || '';
  frame.width = Math.max(40, num(source.width, 520));
  frame.height = Math.max(28, num(source.height, 120));
  frame.rotation = 0;
  frame.style = { ...record(frame.style), columns: clamp(Math.round(num(s.columns, 1)), 1, 8), columnGap: clamp(num(s.columnGap, 24), 0, 200) };
  for (const key of ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'wrapAroundObjects', 'wrapMargin']) {
    if (s[key] !== undefined) frame.style[key] = s[key];
  }
  const page = pageSize();
  let x = num(source.x, 0) + num(source.width, 0) + 36;
  let y = num(source.y, 0);
  let targetList = list;
  let targetSlideId = '';
  if (x + frame.width > page.width - 8) {
    x = num(source.x, 0);
    y = num(source.y, 0) + num(source.height, 0) + 36;
    if (y + frame.height > page.height - 8) {
      const slides = Array.isArray(state.project.slides) ? state.project.slides : [];
      const index = entry.kind === 'slide' ? slides.findIndex((sl) => sl.id === entry.slideId) : -1;
      if (index >= 0 && index + 1 < slides.length) {
        const next = slides[index + 1];
        next.objects = Array.isArray(next.objects) ? next.objects : [];
        targetList = next.objects;
        targetSlideId = next.id;
        frame.parentId = '';
        x = clamp(num(source.x, 0), 8, Math.max(8, page.width - 8 - frame.width));
        y = clamp(num(source.y, 0), 8, Math.max(8, page.height - 8 - frame.height));
      } else {
        x = clamp(num(source.x, 0) + 24, 8, Math.max(8, page.width - 8 - frame.width));
        y = clamp(num(source.y, 0) + 24, 8, Math.max(8, page.height - 8 - frame.height));
      }
    }
  }
  frame.x = Math.round(x);
  frame.y = Math.round(y);
  frame.z = targetList.reduce((m, o) => Math.max(m, num(record(o).z, 0)), 0) + 1;
  targetList.push(frame);
  if (!flow.link(state.project, source.id, frame.id)) {
    targetList.splice(targetList.indexOf(frame), 1);
    return null;
  }
  if (targetSlideId) state.currentSlideId = targetSlideId;
  refreshDtpTextLayout();
  setSelection([frame.id], frame.id);
  commitHistory('');
  renderAll();
  return frame;
}

export function breakTextFlowBefore(object) {
  const flow = flowLib();
  if (!flow || !object) return false;
  finishEdit();
  if (!flow.breakBefore(state.project, object.id)) return false;
  refreshDtpTextLayout();
  setSelection([object.id], object.id);
  commitHistory('');
  renderAll();
  return true;
}

export function linkTextFrames(fromId, toId) {
  const flow = flowLib();
  if (!flow || !state.project) return false;
  finishEdit();
  const map = flow.byId(state.project);
  for (const id of [fromId, toId]) {
    const e = map.get(id);
    if (e && record(e.object.content).textPathTargetId) e.object.content = { ...record(e.object.content), textPathTargetId: '' };
  }
  const from = map.get(fromId);
  if (from && record(from.object.content).nextFrameId) flow.breakBefore(state.project, from.object.content.nextFrameId) || flow.unlinkNext(state.project, fromId);
  if (!flow.link(state.project, fromId, toId)) return false;
  refreshDtpTextLayout();
  commitHistory('');
  renderAll();
  return true;
}

export function unlinkNextFrame(object) {
  const flow = flowLib();
  const nextId = record(record(object).content).nextFrameId;
  if (!flow || !nextId) return false;
  finishEdit();
  if (!flow.breakBefore(state.project, nextId) && !flow.unlinkNext(state.project, object.id)) return false;
  refreshDtpTextLayout();
  commitHistory('');
  renderAll();
  return true;
}

export function unlinkPreviousFrame(object) {
  const flow = flowLib();
  if (!flow || !record(record(object).content).prevFrameId) return false;
  finishEdit();
  if (!flow.breakBefore(state.project, object.id)) return false;
  refreshDtpTextLayout();
  commitHistory('');
  renderAll();
  return true;
}

// Frames that may follow the object: text frames alone in their own story, not on a path, outside
// this chain.
export function dtpFrameCandidates(object) {
  const flow = flowLib();
  if (!flow || !state.project || !object) return [];
  const inChain = new Set(linkedChain(object).map((e) => e.object.id));
  return flow.entries(state.project).filter((e) => {
    const o = e.object;
    const c = record(o.content);
    return o.type === 'text' && !inChain.has(o.id) && o.id !== object.id && !c.prevFrameId && !c.nextFrameId && !c.textPathTargetId
      && (!c.storyRootId || c.storyRootId === o.id);
  });
}

export function dtpFrameLabel(entry) {
  const slides = Array.isArray(record(state.project).slides) ? state.project.slides : [];
  let scope;
  if (entry.kind === 'master') scope = t('master') || 'Master';
  else if (entry.kind === 'masterTop') scope = t('keepOnTop') || 'Keep on top';
  else {
    const slide = slides.find((s) => s.id === entry.slideId);
    scope = (slide && slide.name) || t('slide') || 'Slide';
  }
  return `${scope} — ${entry.object.name || t('text') || 'Text'}`;
}

// ----- ports and links -----

function onCanvasObject(object) {
  return objectInScope(object.id, activeObjects());
}

export function renderDtpFlowPorts(canvas) {
  for (const old of childrenMatching(canvas, '.dtp-text-flow-port')) old.remove();
  if (record(record(state.project).editor).showLinkedTextFrames === false) return;
  const ids = state.selectedObjectIds instanceof Set ? [...state.selectedObjectIds] : (Array.isArray(state.selectedObjectIds) ? state.selectedObjectIds : []);
  if (ids.length !== 1) return;
  const object = onCanvasObject({ id: ids[0] });
  if (!object || object.type !== 'text' || object.locked || record(object.content).textPathTargetId) return;
  const c = record(object.content);
  const d = canvas.ownerDocument;
  const zoom = Math.max(0.05, num(state.zoom, 1));
  const make = (kind) => {
    const button = d.createElement('button');
    button.type = 'button';
    button.className = `dtp-text-flow-port dtp-text-flow-overlay-port dtp-text-flow-${kind}`;
    const info = dtpTextInfo(object);
    if (kind === 'out' && info && info.overset) button.classList.add('overset');
    const label = kind === 'out'
      ? (button.classList.contains('overset') ? (t('addFrameForOverset') || 'Add frame for overset text') : (t('addLinkedTextFrame') || 'Add linked text frame'))
      : (t('breakTextFlowBefore') || 'Break text flow before this frame');
    button.title = label;
    button.setAttribute('aria-label', label);
    button.textContent = kind === 'out' ? '+' : '×';
    const w = num(object.width, 0);
    const h = num(object.height, 0);
    const flipX = object.style?.flipX === true ? -1 : 1;
    const flipY = object.style?.flipY === true ? -1 : 1;
    let lx = kind === 'out' ? w / 2 + 18 : -w / 2 - 18;
    let ly = kind === 'out' ? h / 2 - 28 : -h / 2 + 28;
    lx *= flipX; ly *= flipY;
    const a = (num(object.rotation, 0) * Math.PI) / 180;
    const cx = num(object.x, 0) + w / 2 + lx * Math.cos(a) - ly * Math.sin(a);
    const cy = num(object.y, 0) + h / 2 + lx * Math.sin(a) + ly * Math.cos(a);
    const size = 20 / zoom;
    Object.assign(button.style, {
      position: 'absolute', left: `${cx - size / 2}px`, top: `${cy - size / 2}px`, width: `${size}px`, height: `${size}px`,
      fontSize: `${12 / zoom}px`, zIndex: '950000',
    });
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      event.stopPropagation();
      const current = onCanvasObject(object) || object;
      if (kind === 'out') createLinkedTextFrameAfter(current);
      else breakTextFlowBefore(current);
    });
    button.addEventListener('click', (event) => event.stopPropagation());
    canvas.appendChild(button);
  };
  if (!c.nextFrameId) make('out');
  if (c.prevFrameId) make('in');
}

export function clearDtpFlowLinks(canvas) {
  for (const old of childrenMatching(canvas, '.dtp-text-flow-frame-label, .dtp-text-flow-links-overlay')) old.remove();
}

export function renderDtpFlowLinks(canvas) {
  clearDtpFlowLinks(canvas);
  if (record(record(state.project).editor).showLinkedTextFrames === false) return;
  const ids = state.selectedObjectIds instanceof Set ? [...state.selectedObjectIds] : (Array.isArray(state.selectedObjectIds) ? state.selectedObjectIds : []);
  if (ids.length !== 1) return;
  const object = onCanvasObject({ id: ids[0] });
  if (!object || object.type !== 'text') return;
  const frames = linkedChain(object);
  if (frames.length < 2) return;
  const d = canvas.ownerDocument;
  const zoom = Math.max(0.05, num(state.zoom, 1));
  const onCanvas = frames.filter((e) => onCanvasObject(e.object));
  const labels = new Map();
  const page = pageSize();
  frames.forEach((entry, i) => {
    if (!onCanvas.includes(entry)) return;
    const o = entry.object;
    const mk = (side, neighbour) => {
      const el = d.createElement('div');
      el.className = `dtp-text-flow-frame-label dtp-text-flow-frame-label-${side}`;
      const name = neighbour.object.name || t('text') || 'Text';
      el.textContent = side === 'next' ? `${name} →` : `→ ${name}`;
      el.style.position = 'absolute';
      el.style.transformOrigin = side === 'next' ? 'right top' : 'left bottom';
      el.style.transform = `scale(${1 / zoom})`;
      el.style.zIndex = '950000';
      if (side === 'prev') {
        el.style.left = `${Math.max(2, num(o.x, 0))}px`;
        const top = num(o.y, 0) - 6;
        el.style.top = top < 2 ? `${num(o.y, 0) + 2}px` : `${top}px`;
        if (top >= 2) el.style.transform += ' translateY(-100%)';
      } else {
        const right = Math.max(2, page.width - (num(o.x, 0) + num(o.width, 0)));
        el.style.right = `${right}px`;
        const top = num(o.y, 0) + num(o.height, 0) + 6;
        el.style.top = top > page.height - 20 ? `${top - 30}px` : `${top}px`;
      }
      canvas.appendChild(el);
      labels.set(`${o.id}:${side}`, el);
    };
    if (i > 0) mk('prev', frames[i - 1]);
    if (i + 1 < frames.length) mk('next', frames[i + 1]);
  });
  const ns = 'http://www.w3.org/2000/svg';
  const svg = d.createElementNS(ns, 'svg');
  svg.setAttribute('class', 'dtp-text-flow-links-overlay');
  svg.setAttribute('viewBox', `0 0 ${page.width} ${page.height}`);
  Object.assign(svg.style, { position: 'absolute', left: '0', top: '0', width: `${page.width}px`, height: `${page.height}px`, pointerEvents: 'none', overflow: 'visible', zIndex: '949999' });
  for (let i = 0; i + 1 < frames.length; i += 1) {
    const a = frames[i].object;
    const b = frames[i + 1].object;
    if (!labels.has(`${a.id}:next`) || !labels.has(`${b.id}:prev`)) continue;
    const line = d.createElementNS(ns, 'line');
    line.setAttribute('class', 'dtp-text-flow-link-line');
    line.setAttribute('x1', String(num(a.x, 0) + num(a.width, 0) - 2));
    line.setAttribute('y1', String(num(a.y, 0) + num(a.height, 0) + 6));
    line.setAttribute('x2', String(num(b.x, 0) + 2));
    line.setAttribute('y2', String(num(b.y, 0) - 6));
    line.setAttribute('vector-effect', 'non-scaling-stroke');
    line.setAttribute('stroke-width', String(Math.max(0.8, 1.4 / zoom)));
    svg.appendChild(line);
  }
  if (svg.childNodes.length) canvas.appendChild(svg);
}

export { canvasHookValue };
