// The gradient stop editor of the fill controls in the page: ramp clicks, handle drags, the stop's
// colour and position fields and the remove and reverse buttons.
import { commitHistory } from '../history.js';
import { activeObjects, selectedObjects } from '../objects/scope.js';
import { renderCanvas, renderSlides } from '../render.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import {
  addGradientStopAt, gradientStopOffsetFromTrack, moveGradientStop, removeGradientStop, reverseGradientStops,
  setGradientStopColor, stopsOf,
} from './gradient-stops.js';
import { label as text } from './html.js';

// The selected stop of the object (clamped to its stop count).
export function gradientStopIndexFor(object) {
  if (!object || state.gradientPropertySelectionObjectId !== object.id) return 0;
  const count = stopsOf(object).length;
  return Math.max(0, Math.min(count - 1, state.gradientPropertyStopIndex | 0));
}

export function selectGradientPropertyStop(object, index, { render = true, rebuild } = {}) {
  state.gradientPropertySelectionObjectId = object.id;
  state.gradientPropertyStopIndex = index;
  if (render && rebuild) rebuild();
}

function single() {
  const selected = selectedObjects(activeObjects());
  return selected.length === 1 && !selected[0].locked ? selected[0] : null;
}

function committed(rebuild) {
  commitHistory();
  renderCanvas();
  renderSlides();
  rebuild();
}

// Handles input and change of the stop fields; answers true when the event was one of them.
export function handleGradientStopInput(event, commit, rebuild) {
  const control = event.target;
  if (!control?.closest?.('[data-gradient-stop-editor]')) return false;
  event.preventDefault();
  const object = single();
  if (!object) return true;
  const index = gradientStopIndexFor(object);
  if (control.dataset.gradientStopColor) {
    setGradientStopColor(object, index, control.dataset.colorValue === 'transparent' ? 'transparent' : control.value);
  } else if (control.dataset.gradientStopOffset) {
    if (String(control.value).trim() === '') return true;
    if (moveGradientStop(object, index, Number(control.value)) === null) return true;
  } else {
    return true;
  }
  if (commit) committed(rebuild);
  else renderCanvas();
  return true;
}

export function bindGradientStopEditor(host, { rebuild }) {
  host.addEventListener('input', (event) => handleGradientStopInput(event, false, rebuild));
  host.addEventListener('change', (event) => handleGradientStopInput(event, true, rebuild));
  host.addEventListener('click', (event) => {
    const target = event.target;
    if (!target?.closest?.('[data-gradient-stop-editor]')) return;
    const object = single();
    if (!object) return;
    const handle = target.closest('[data-gradient-property-stop]');
    if (handle) {
      selectGradientPropertyStop(object, Number(handle.dataset.gradientPropertyStop), { rebuild });
      return;
    }
    if (target.closest('[data-gradient-stop-remove]')) {
      const next = removeGradientStop(object, gradientStopIndexFor(object));
      if (next >= 0) {
        state.gradientPropertyStopIndex = next;
        committed(rebuild);
      }
      return;
    }
    if (target.closest('[data-gradient-stop-reverse]')) {
      state.gradientPropertySelectionObjectId = object.id;
      state.gradientPropertyStopIndex = reverseGradientStops(object, gradientStopIndexFor(object));
      committed(rebuild);
      return;
    }
    const track = target.closest('[data-gradient-stop-track]');
    if (track) {
      const result = addGradientStopAt(object, gradientStopOffsetFromTrack(track, event.clientX));
      if (result.full) {
        showToast(text('gradientStopLimit', 'A gradient can contain up to 10 stops.'), 'error');
        return;
      }
      state.gradientPropertySelectionObjectId = object.id;
      state.gradientPropertyStopIndex = result.added ?? result.selected;
      if (result.added !== undefined) committed(rebuild);
      else rebuild();
    }
  });
  host.addEventListener('dblclick', (event) => {
    const handle = event.target?.closest?.('[data-gradient-property-stop]');
    const object = single();
    if (!handle || !object) return;
    const next = removeGradientStop(object, Number(handle.dataset.gradientPropertyStop));
    if (next >= 0) {
      state.gradientPropertyStopIndex = next;
      committed(rebuild);
    }
  });
  host.addEventListener('pointerdown', (event) => {
    const handle = event.target?.closest?.('[data-gradient-property-stop]');
    const object = single();
    if (!handle || !object || event.button !== 0) return;
    const index = Number(handle.dataset.gradientPropertyStop);
    const count = stopsOf(object).length;
    if (index <= 0 || index >= count - 1) return;
    const track = handle.closest('[data-gradient-stop-track]');
    event.preventDefault();
    event.stopPropagation();
    state.gradientPropertySelectionObjectId = object.id;
    state.gradientPropertyStopIndex = index;
    state.gradientPropertyStopDrag = { objectId: object.id, index, track, pointerId: event.pointerId, moved: false };
    const win = host.ownerDocument.defaultView;
    const move = (e) => {
      const drag = state.gradientPropertyStopDrag;
      if (!drag || e.pointerId !== drag.pointerId) return;
      const offset = gradientStopOffsetFromTrack(track, e.clientX);
      const current = stopsOf(object)[index]?.offset;
      if (Math.abs(offset - current) < 0.1) return;
      const stored = moveGradientStop(object, index, offset);
      if (stored === null) return;
      drag.moved = true;
      handle.style.left = `${stored}%`;
      renderCanvas();
    };
    const end = (e) => {
      const drag = state.gradientPropertyStopDrag;
      if (!drag || e.pointerId !== drag.pointerId) return;
      win.removeEventListener('pointermove', move);
      win.removeEventListener('pointerup', end);
      win.removeEventListener('pointercancel', end);
      state.gradientPropertyStopDrag = null;
      if (e.type === 'pointerup' && drag.moved) committed(rebuild);
      else rebuild();
    };
    win.addEventListener('pointermove', move);
    win.addEventListener('pointerup', end);
    win.addEventListener('pointercancel', end);
  });
}
