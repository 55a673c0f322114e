// Project guides: the document's vertical and horizontal guide lines on the canvas, made by
// pressing on a ruler, dragged, selected and deleted there, and listed with their axis and position
// in the project settings.
import { isPlainObject, makeId, roundTo } from '../../model/util.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { pageSizeOf } from '../canvas/page-geometry.js';
import { configureMeasurementInput, formatMeasurement, measurementToPx } from '../canvas/units.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { renderAll, renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import { itx, itxf } from './texts.js';
import { childrenMatching } from '../canvas/dom.js';

const px = (value) => `${roundTo(value, 3)}px`;

export function guideSettings(project = state.project, create = false) {
  if (!isPlainObject(project)) return { show: true, snap: true, items: [] };
  if (create) {
    if (!isPlainObject(project.editor)) project.editor = {};
    if (!isPlainObject(project.editor.guides)) project.editor.guides = { show: true, snap: true, items: [] };
    if (!Array.isArray(project.editor.guides.items)) project.editor.guides.items = [];
    return project.editor.guides;
  }
  const guides = isPlainObject(project.editor) && isPlainObject(project.editor.guides) ? project.editor.guides : {};
  return { show: guides.show !== false, snap: guides.snap !== false, items: Array.isArray(guides.items) ? guides.items : [] };
}

export const guideById = (id) => guideSettings().items.find((guide) => isPlainObject(guide) && guide.id === id) || null;

// The guide's position kept on the page (width for vertical guides, height for horizontal ones).
export function clampGuidePosition(axis, position, project = state.project) {
  const page = pageSizeOf(project);
  const max = axis === 'y' ? page.height : page.width;
  const value = Number(position);
  return Math.min(max, Math.max(0, Number.isFinite(value) ? value : 0));
}

function icon(doc, name) {
  const host = doc.createElement('i');
  host.setAttribute('data-lucide', name);
  host.setAttribute('aria-hidden', 'true');
  try { editorGlobal().VeskaIcons?.hydrate?.(host); } catch { /* the empty host stays */ }
  return host;
}

export function guideTitle(guide) {
  return itxf('dragGuide', { position: formatMeasurement(guide.position, { suffix: true }) });
}

function placeGuide(node, guide, page) {
  if (guide.axis === 'y') Object.assign(node.style, { left: '0px', top: px(guide.position), width: px(page.width) });
  else Object.assign(node.style, { left: px(guide.position), top: '0px', height: px(page.height) });
}

export function renderProjectGuides(canvas = els.canvas) {
  if (!canvas || !state.project) return;
  for (const old of childrenMatching(canvas, '.project-guide')) old.remove();
  const settings = guideSettings();
  if (!settings.show) return;
  const doc = canvas.ownerDocument;
  const page = pageSizeOf(state.project);
  for (const guide of settings.items) {
    if (!isPlainObject(guide) || (guide.axis !== 'x' && guide.axis !== 'y')) continue;
    const node = doc.createElement('div');
    const selected = guide.id === state.selectedGuideId;
    node.className = `project-guide ${guide.axis === 'y' ? 'horizontal' : 'vertical'}${selected ? ' selected' : ''}`;
    node.dataset.guideId = guide.id;
    node.dataset.guideAxis = guide.axis;
    node.title = guideTitle(guide);
    placeGuide(node, guide, page);
    if (selected) {
      const button = doc.createElement('button');
      button.type = 'button';
      button.className = 'guide-canvas-delete';
      button.title = itx('deleteGuide');
      button.setAttribute('aria-label', itx('deleteGuide'));
      button.appendChild(icon(doc, 'trash-2'));
      node.appendChild(button);
    }
    canvas.appendChild(node);
  }
}

// Moves a guide's element and tooltip while it is dragged.
export function updateGuideElementLive(guide, canvas = els.canvas) {
  if (!canvas || !guide) return;
  const page = pageSizeOf(state.project);
  for (const node of childrenMatching(canvas, '.project-guide')) {
    if (node.dataset.guideId !== guide.id) continue;
    placeGuide(node, guide, page);
    node.title = guideTitle(guide);
  }
}

export function addProjectGuide(axis) {
  if (!state.project) return null;
  const a = axis === 'y' ? 'y' : 'x';
  const page = pageSizeOf(state.project);
  const guide = { id: makeId('guide'), axis: a, position: Math.round((a === 'y' ? page.height : page.width) / 2) };
  guideSettings(state.project, true).items.push(guide);
  commitHistory('');
  renderCanvas();
  renderGuidesList();
  return guide;
}

// patch: {axis} (y, else x) and/or {position} in the project's measurement unit.
export function updateProjectGuide(guideId, patch = {}) {
  const guide = guideById(guideId);
  if (!guide) return false;
  if (patch.axis !== undefined) guide.axis = patch.axis === 'y' ? 'y' : 'x';
  if (patch.position !== undefined) guide.position = measurementToPx(patch.position, guide.position);
  guide.position = clampGuidePosition(guide.axis, guide.position);
  commitHistory('');
  renderCanvas();
  renderGuidesList();
  return true;
}

export function deleteProjectGuide(guideId) {
  const settings = guideSettings(state.project, true);
  const index = settings.items.findIndex((guide) => isPlainObject(guide) && guide.id === guideId);
  if (index < 0) return false;
  settings.items.splice(index, 1);
  if (state.selectedGuideId === guideId) state.selectedGuideId = '';
  commitHistory('');
  renderAll();
  renderGuidesList();
  return true;
}

// Every guide pulled back onto the page after a change of page size.
export function clampProjectGuidesToCanvas() {
  let changed = false;
  for (const guide of guideSettings().items) {
    if (!isPlainObject(guide)) continue;
    const position = clampGuidePosition(guide.axis, guide.position);
    if (position !== guide.position) {
      guide.position = position;
      changed = true;
    }
  }
  return changed;
}

// The guide list of the project settings: axis, position in the project's unit, delete.
export function renderGuidesList(list = els.guidesList) {
  if (!list || !state.project) return;
  const doc = list.ownerDocument;
  list.replaceChildren();
  const items = guideSettings().items.filter(isPlainObject);
  if (!items.length) {
    const empty = doc.createElement('div');
    empty.className = 'guides-empty';
    empty.textContent = itx('noGuides');
    list.appendChild(empty);
    return;
  }
  const page = pageSizeOf(state.project);
  for (const guide of items) {
    const row = doc.createElement('div');
    row.className = 'guide-row';
    row.dataset.guideRow = guide.id;
    const axis = doc.createElement('select');
    axis.className = 'select';
    axis.dataset.guideAxisSelect = guide.id;
    for (const [value, key] of [['x', 'verticalGuide'], ['y', 'horizontalGuide']]) {
      const option = doc.createElement('option');
      option.value = value;
      option.textContent = itx(key);
      option.selected = guide.axis === value;
      axis.appendChild(option);
    }
    const position = doc.createElement('input');
    position.type = 'number';
    position.className = 'input';
    position.dataset.guidePosition = guide.id;
    configureMeasurementInput(position, { minPx: 0, maxPx: guide.axis === 'y' ? page.height : page.width });
    position.value = formatMeasurement(guide.position);
    const remove = doc.createElement('button');
    remove.type = 'button';
    remove.className = 'icon-button';
    remove.dataset.guideDelete = guide.id;
    remove.title = itx('deleteGuide');
    remove.setAttribute('aria-label', itx('deleteGuide'));
    remove.appendChild(icon(doc, 'trash-2'));
    row.append(axis, position, remove);
    list.appendChild(row);
  }
}

// The list's own events (bound once).
export function bindGuidesList(list = els.guidesList) {
  if (!list || list.dataset.guidesBound === '1') return;
  list.dataset.guidesBound = '1';
  list.addEventListener('change', (event) => {
    const target = event.target;
    if (target?.dataset?.guideAxisSelect) updateProjectGuide(target.dataset.guideAxisSelect, { axis: target.value });
    else if (target?.dataset?.guidePosition && String(target.value).trim() !== '') {
      updateProjectGuide(target.dataset.guidePosition, { position: target.value });
    }
  });
  list.addEventListener('click', (event) => {
    const button = event.target?.closest?.('[data-guide-delete]');
    if (button) deleteProjectGuide(button.dataset.guideDelete);
  });
}

// ----- guides from the rulers -----

// The document coordinate of the pointer along the axis (x for vertical guides).
export function rulerPointerPosition(event, axis) {
  const canvas = els.canvas;
  const zoom = Math.max(0.01, Number(state.zoom) || 1);
  const rect = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0 };
  const value = axis === 'y' ? (event.clientY - rect.top) / zoom : (event.clientX - rect.left) / zoom;
  return clampGuidePosition(axis, value);
}

// A primary press on a ruler: a guide of that ruler's axis at the pointer, guides shown, dragged.
export function startGuideFromRuler(axis, event) {
  if (!state.project || (event && event.button !== undefined && event.button !== 0)) return false;
  const a = axis === 'y' ? 'y' : 'x';
  const settings = guideSettings(state.project, true);
  settings.show = true;
  const guide = { id: makeId('guide'), axis: a, position: rulerPointerPosition(event, a) };
  settings.items.push(guide);
  state.selectedGuideId = guide.id;
  state.interaction = { mode: 'new-guide', pointerId: event?.pointerId, guideId: guide.id, axis: a, moved: false, host: event?.currentTarget || null };
  try { event?.currentTarget?.setPointerCapture?.(event.pointerId); } catch { /* not capturable */ }
  event?.preventDefault?.();
  renderCanvas();
  return true;
}

export function moveGuideFromRuler(event) {
  const interaction = state.interaction;
  if (!interaction || (interaction.mode !== 'new-guide' && interaction.mode !== 'guide')) return false;
  if (interaction.pointerId !== undefined && event.pointerId !== undefined && event.pointerId !== interaction.pointerId) return false;
  const guide = guideById(interaction.guideId);
  if (!guide) return false;
  guide.position = rulerPointerPosition(event, guide.axis);
  interaction.moved = true;
  updateGuideElementLive(guide);
  return true;
}

export function finishGuideFromRuler(event) {
  const interaction = state.interaction;
  if (!interaction || (interaction.mode !== 'new-guide' && interaction.mode !== 'guide')) return false;
  if (event && interaction.pointerId !== undefined && event.pointerId !== undefined && event.pointerId !== interaction.pointerId) return false;
  try { interaction.host?.releasePointerCapture?.(interaction.pointerId); } catch { /* released already */ }
  state.interaction = null;
  commitHistory('');
  renderAll();
  runCanvasHooks('projectProperties:render');
  renderGuidesList();
  return true;
}
