// Motion paths on the canvas: the path of the selected object, its on-canvas editing (waypoints,
// curve handles, adding and deleting points), storing it as the page's motion step, and a preview
// of the movement on the canvas.
import {
  motionPathSvgD, normalizeAnimationSequenceStep, parseMotionPathPoints, sampleMotionPath, serializeMotionPathPoints,
} from '../../model/animation.js';
import { absolutePosition } from '../../model/scene.js';
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { commitHistory } from '../history.js';
import { t, tf } from '../i18n.js';
import { renderAll, renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import { setProperty } from '../../ui/writes.js';
import { showToast } from '../toast.js';
import { childrenMatching, htmlNode, svgNode } from './dom.js';
import { runCanvasHooks } from './hooks.js';
import { pageSizeOf } from './page-geometry.js';
import { canvasObjectNode, currentCanvasSlide, scopeObjectList, selectedCanvasObjects } from './scene.js';

const record = (value) => (isPlainObject(value) ? value : {});

export function motionOf(object) {
  return record(record(object && object.animation).motionPath);
}

export function motionPathPoints(object) {
  return parseMotionPathPoints(motionOf(object).points);
}

// The object's centre on the page: its absolute position plus half its size (at least 1).
export function motionPathCentre(object, objects = scopeObjectList()) {
  const p = absolutePosition(object, objects);
  return {
    x: p.x + Math.max(1, finiteNumber(object.width) ?? 1) / 2,
    y: p.y + Math.max(1, finiteNumber(object.height) ?? 1) / 2,
  };
}

function onlySelected() {
  const selected = selectedCanvasObjects();
  return selected.length === 1 ? selected[0] : null;
}

function overlaySvg(doc, className) {
  const page = pageSizeOf(state.project);
  return svgNode(doc, 'svg', {
    class: className, viewBox: `0 0 ${page.width} ${page.height}`, width: page.width, height: page.height, 'aria-hidden': 'true',
  });
}

export function renderSelectedMotionPath(canvas = els.canvas) {
  if (!canvas) return null;
  for (const old of childrenMatching(canvas, '.editor-motion-path-overlay')) old.remove();
  const object = onlySelected();
  if (!object || (state.motionPathCanvasEdit && state.motionPathCanvasEdit.objectId === object.id)) return null;
  const points = motionPathPoints(object);
  if (!points.length) return null;
  const doc = canvas.ownerDocument;
  const z = Math.max(0.01, state.zoom);
  const centre = motionPathCentre(object);
  const svg = overlaySvg(doc, 'editor-motion-path-overlay');
  svg.appendChild(svgNode(doc, 'path', { class: 'editor-motion-path-line', d: motionPathSvgD(points, motionOf(object).curve, centre) }));
  svg.appendChild(svgNode(doc, 'circle', { class: 'editor-motion-path-start', cx: centre.x, cy: centre.y, r: roundTo(4 / z, 3) }));
  const last = points[points.length - 1];
  const label = svgNode(doc, 'text', {
    class: 'editor-motion-path-label', x: roundTo(centre.x + last.x + 7 / z, 2), y: roundTo(centre.y + last.y - 7 / z, 2),
  });
  label.textContent = t('motionPath');
  svg.appendChild(label);
  canvas.appendChild(svg);
  return svg;
}

function editState() {
  return isPlainObject(state.motionPathCanvasEdit) ? state.motionPathCanvasEdit : null;
}

function editedObject() {
  const edit = editState();
  return edit ? scopeObjectList().find((o) => o && o.id === edit.objectId) || null : null;
}

export function renderMotionPathEditOverlay(canvas = els.canvas) {
  if (!canvas) return null;
  for (const old of childrenMatching(canvas, '.motion-path-edit-overlay')) old.remove();
  const edit = editState();
  const object = editedObject();
  setProperty(els.motionPathDeleteWaypointButton, 'disabled', !(state.motionPathSelectedWaypoint >= 0));
  if (!edit || !object) return null;
  const doc = canvas.ownerDocument;
  const centre = motionPathCentre(object);
  const overlay = htmlNode(doc, 'div', 'motion-path-edit-overlay');
  const svg = overlaySvg(doc, 'motion-path-edit-svg');
  svg.appendChild(svgNode(doc, 'path', { class: 'motion-path-edit-line', d: motionPathSvgD(edit.points, edit.curve, centre) }));
  overlay.appendChild(svg);
  const place = (node, p) => Object.assign(node.style, { left: `${roundTo(p.x, 2)}px`, top: `${roundTo(p.y, 2)}px` });
  const start = htmlNode(doc, 'span', 'motion-path-waypoint start');
  start.title = t('motionPathSource');
  place(start, centre);
  overlay.appendChild(start);
  if (edit.curve !== 'linear') {
    edit.points.forEach((point, index) => {
      const previous = index === 0 ? { x: 0, y: 0 } : edit.points[index - 1];
      const handle = htmlNode(doc, 'span', 'motion-path-curve-handle');
      handle.dataset.motionCurveSegment = String(index);
      handle.title = t('bezierPath');
      place(handle, { x: centre.x + (previous.x + point.x) / 2, y: centre.y + (previous.y + point.y) / 2 });
      overlay.appendChild(handle);
    });
  }
  edit.points.forEach((point, index) => {
    const button = htmlNode(doc, 'button', 'motion-path-waypoint', String(index + 1));
    button.type = 'button';
    button.dataset.motionWaypoint = String(index);
    button.title = tf('waypoint', { n: index + 1 });
    if (index === state.motionPathSelectedWaypoint) button.classList.add('selected');
    place(button, { x: centre.x + point.x, y: centre.y + point.y });
    overlay.appendChild(button);
  });
  canvas.appendChild(overlay);
  return overlay;
}

// The Delete waypoint / Cancel / Done toolbar shows while a motion path is edited.
function showToolbar(shown) {
  const bar = els.motionPathCanvasToolbar;
  if (!bar) return;
  bar.hidden = !shown;
  bar.classList.toggle('hidden', !shown);
}

export function startMotionPathCanvasEdit() {
  const object = onlySelected();
  if (!object || object.locked) return false;
  runCanvasHooks('edit:finish');
  const motion = motionOf(object);
  const points = motionPathPoints(object);
  state.motionPathCanvasEdit = {
    objectId: object.id, original: JSON.parse(JSON.stringify(motion)), points, curve: motion.curve === 'linear' ? 'linear' : 'smooth',
  };
  state.motionPathSelectedWaypoint = points.length - 1;
  showToolbar(true);
  runCanvasHooks('animationPane:open');
  showToast(t('motionPathCanvasActive'));
  renderCanvas();
  return true;
}

export function addMotionPathWaypointAt(point) {
  const edit = editState();
  const object = editedObject();
  if (!edit || !object) return -1;
  const centre = motionPathCentre(object);
  edit.points.push({ x: roundTo((finiteNumber(point && point.x) ?? 0) - centre.x, 2), y: roundTo((finiteNumber(point && point.y) ?? 0) - centre.y, 2) });
  state.motionPathSelectedWaypoint = edit.points.length - 1;
  renderMotionPathEditOverlay();
  return state.motionPathSelectedWaypoint;
}

// Sets a dragged waypoint to the pointer position relative to the centre.
export function moveMotionPathWaypoint(index, point) {
  const edit = editState();
  const object = editedObject();
  if (!edit || !object || !edit.points[index]) return;
  const centre = motionPathCentre(object);
  edit.points[index] = { x: roundTo(point.x - centre.x, 2), y: roundTo(point.y - centre.y, 2) };
  state.motionPathSelectedWaypoint = index;
  renderMotionPathEditOverlay();
}

// A press on a curve handle first inserts a waypoint at the middle of its segment; answers its index.
export function insertMotionPathWaypointOnSegment(segment) {
  const edit = editState();
  if (!edit || !edit.points[segment]) return -1;
  const previous = segment === 0 ? { x: 0, y: 0 } : edit.points[segment - 1];
  const point = edit.points[segment];
  edit.points.splice(segment, 0, { x: roundTo((previous.x + point.x) / 2, 2), y: roundTo((previous.y + point.y) / 2, 2) });
  state.motionPathSelectedWaypoint = segment;
  renderMotionPathEditOverlay();
  return segment;
}

export function deleteSelectedMotionPathWaypoint() {
  const edit = editState();
  const index = state.motionPathSelectedWaypoint;
  if (!edit || !(index >= 0) || index >= edit.points.length) return false;
  edit.points.splice(index, 1);
  state.motionPathSelectedWaypoint = index - 1 >= 0 ? index - 1 : edit.points.length - 1;
  renderMotionPathEditOverlay();
  return true;
}

function sequenceOf(slide) {
  if (!Array.isArray(slide.animationSequence)) slide.animationSequence = [];
  return slide.animationSequence;
}

// The page's motion step for the object, updated or created (searching from the end).
export function upsertMotionPathStep(slide, object, preferredStepId = '') {
  const sequence = sequenceOf(slide);
  const motion = motionOf(object);
  let step = preferredStepId ? sequence.find((s) => s && s.id === preferredStepId && s.objectId === object.id && s.phase === 'motionPath') : null;
  if (!step) {
    for (let i = sequence.length - 1; i >= 0; i -= 1) {
      if (sequence[i] && sequence[i].objectId === object.id && sequence[i].phase === 'motionPath') { step = sequence[i]; break; }
    }
  }
  const values = {
    type: 'motionPath', phase: 'motionPath', duration: range(motion.duration, 0.05, 20, 1), delay: range(motion.delay, 0, 60, 0),
  };
  if (step) {
    Object.assign(step, values);
  } else {
    step = normalizeAnimationSequenceStep({ objectId: object.id, trigger: 'on-click', repeat: 1, autoReverse: false, ...values });
    sequence.push(step);
  }
  return step;
}

function writeMotion(object, points, curve) {
  if (!isPlainObject(object.animation)) object.animation = {};
  object.animation.motionPath = { ...motionOf(object), points: serializeMotionPathPoints(points), curve };
}

export function finishMotionPathCanvasEdit(save = true) {
  const edit = editState();
  if (!edit) return false;
  const object = editedObject();
  const slide = currentCanvasSlide();
  let saved = false;
  if (save && object) {
    writeMotion(object, edit.points, edit.curve);
    if (edit.points.length && slide) {
      const step = upsertMotionPathStep(slide, object);
      state.animationPaneSelectedIndex = sequenceOf(slide).indexOf(step);
    }
    commitHistory();
    saved = edit.points.length > 0;
  }
  state.motionPathCanvasEdit = null;
  state.motionPathSelectedWaypoint = -1;
  showToolbar(false);
  renderAll();
  if (saved) runCanvasHooks('animationPane:open');
  return true;
}

export function clearSelectedMotionPath() {
  const object = onlySelected();
  const slide = currentCanvasSlide();
  if (!object || !slide) return false;
  writeMotion(object, [], motionOf(object).curve === 'linear' ? 'linear' : 'smooth');
  slide.animationSequence = sequenceOf(slide).filter((step) => !(step.objectId === object.id && step.phase === 'motionPath'));
  const count = slide.animationSequence.length;
  if (Number.isInteger(state.animationPaneSelectedIndex)) state.animationPaneSelectedIndex = Math.min(state.animationPaneSelectedIndex, count - 1);
  commitHistory();
  renderAll();
  return true;
}

export function applyRibbonMotionPathField(field, value) {
  const slide = currentCanvasSlide();
  const objects = selectedCanvasObjects().filter((object) => !object.locked);
  if (!slide || !objects.length) return false;
  for (const object of objects) {
    const motion = { ...motionOf(object) };
    if (field === 'curve') motion.curve = value === 'linear' ? 'linear' : 'smooth';
    else if (field === 'duration') motion.duration = range(value, 0.05, 20, motion.duration ?? 1);
    else if (field === 'delay') motion.delay = range(value, 0, 60, motion.delay ?? 0);
    else return false;
    if (!isPlainObject(object.animation)) object.animation = {};
    object.animation.motionPath = motion;
    const edit = editState();
    if (field === 'curve' && edit && edit.objectId === object.id) edit.curve = motion.curve;
    if (motionPathPoints(object).length) {
      const selectedStep = sequenceOf(slide)[state.animationPaneSelectedIndex];
      upsertMotionPathStep(slide, object, selectedStep ? selectedStep.id : '');
    }
  }
  commitHistory();
  renderAll();
  runCanvasHooks('animationPane:refresh');
  return true;
}

// Animates the object's element through the sampled path; answers the total time in ms.
export function previewMotionPathOnCanvas(object) {
  const points = motionPathPoints(object);
  const node = canvasObjectNode(object && object.id, null, els.canvas);
  if (!points.length || !node || typeof node.animate !== 'function') return 0;
  const motion = motionOf(object);
  const p = absolutePosition(object, scopeObjectList());
  const frames = sampleMotionPath(points, motion.curve).map((s) => ({ left: `${roundTo(p.x + s.x, 2)}px`, top: `${roundTo(p.y + s.y, 2)}px` }));
  const duration = Math.max(50, range(motion.duration, 0.05, 20, 1) * 1000);
  const delay = Math.max(0, range(motion.delay, 0, 60, 0) * 1000);
  node.animate(frames, { duration, delay, easing: 'linear', fill: 'none' });
  return duration + delay;
}
