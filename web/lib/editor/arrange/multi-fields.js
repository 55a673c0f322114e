// The numeric fields of a multi-selection (two or more objects, none locked): position and size of the
// selection's box in the project's unit, rotation and opacity for every object.
import { clamp, finiteNumber } from '../../model/util.js';
import { measurementToPx } from '../canvas/units.js';
import { els, state } from '../state.js';
import { activeObjects, commitAndRender, selectedObjects } from '../objects/scope.js';
import { applySelectionTransformSnapshot, selectionBounds, selectionTransformSnapshot } from './bounds.js';

export const MULTI_FIELD_IDS = Object.freeze([
  'multiXInput', 'multiYInput', 'multiWidthInput', 'multiHeightInput', 'multiRotationInput', 'multiOpacityInput',
]);

const given = (value) => (value === null || value === undefined || value === '' ? null : value);

// values: { left, top, width, height } in document px (null keeps the selection's value), rotation in
// degrees, opacity in percent (null leaves them alone).
export function applyMultiSelectionValues(objects, values = {}, scope = activeObjects()) {
  const rotation = finiteNumber(given(values.rotation));
  if (rotation !== undefined) for (const object of objects) object.rotation = clamp(rotation, -360, 360);
  const opacity = finiteNumber(given(values.opacity));
  if (opacity !== undefined) for (const object of objects) object.opacity = clamp(opacity / 100, 0, 1);
  const geometry = ['left', 'top', 'width', 'height'].map((key) => finiteNumber(given(values[key])));
  if (geometry.every((value) => value === undefined)) return;
  const source = selectionBounds(objects, scope);
  if (!source) return;
  const [left, top, width, height] = geometry;
  const target = {
    left: left ?? source.left,
    top: top ?? source.top,
    width: Math.max(1, width ?? source.width),
    height: Math.max(1, height ?? source.height),
  };
  applySelectionTransformSnapshot(selectionTransformSnapshot(objects, scope), source, target, scope);
}

function fieldPx(id) {
  const input = els[id];
  const raw = input && typeof input.value === 'string' ? input.value.trim() : '';
  return raw === '' ? null : measurementToPx(raw, null, state.project);
}

function fieldNumber(id) {
  const input = els[id];
  const raw = input && typeof input.value === 'string' ? input.value.trim().replace(',', '.') : '';
  return raw === '' ? null : finiteNumber(raw) ?? null;
}

// Applies the field that changed (rotation, opacity, or the box from the four geometry fields).
export function applyMultiSelectionInputs(changedId) {
  const objects = activeObjects();
  const selected = selectedObjects(objects);
  if (selected.length < 2 || selected.some((object) => object.locked)) return false;
  const values = {};
  if (changedId === 'multiRotationInput') values.rotation = fieldNumber('multiRotationInput');
  else if (changedId === 'multiOpacityInput') values.opacity = fieldNumber('multiOpacityInput');
  else {
    values.left = fieldPx('multiXInput');
    values.top = fieldPx('multiYInput');
    values.width = fieldPx('multiWidthInput');
    values.height = fieldPx('multiHeightInput');
  }
  applyMultiSelectionValues(selected, values, objects);
  commitAndRender();
  return true;
}
