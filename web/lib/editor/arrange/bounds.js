// Bounds of objects and selections at their page positions, and the transform snapshot that scales a
// selection from one box into another (multi-selection resize and the multi-selection fields).
import {
  applySelectionTransformSnapshot as applySnapshot, objectBounds, selectionTransformSnapshot as snapshotOf, unionBounds,
  visualObjectBounds,
} from '../../graphics/bounds.js';
import { setAbsolutePosition } from '../../model/scene.js';
import { activeObjects, positionIn, record } from '../objects/scope.js';

export const MIN_OBJECT_SIZE = 10;

// The unrotated boxes' union at page positions.
export function selectionBounds(objects, scope = activeObjects()) {
  return unionBounds(objects.map((object) => objectBounds(object, positionIn(scope))));
}

// The axis-aligned box of the rotated object at its page position.
export function objectVisualBounds(object, scope = activeObjects()) {
  return visualObjectBounds(object, positionIn(scope));
}

export function visualSelectionBounds(objects, scope = activeObjects()) {
  return unionBounds(objects.map((object) => objectVisualBounds(object, scope)));
}

// Moves an object (and with it its own coordinates, whatever its parent) by a page offset.
export function moveObjectBy(object, dx, dy) {
  object.x = (Number(object.x) || 0) + dx;
  object.y = (Number(object.y) || 0) + dy;
}

const hasManualCrop = (style) => style.cropManual === true && Number(style.cropImageWidth) > 0 && Number(style.cropImageHeight) > 0;

export function selectionTransformSnapshot(objects, scope = activeObjects()) {
  return snapshotOf(objects, {
    getPosition: positionIn(scope),
    getExtra: (object) => {
      const style = record(object.style);
      if (object.type !== 'image' || !hasManualCrop(style)) return undefined;
      return { cropImageX: Number(style.cropImageX) || 0, cropImageY: Number(style.cropImageY) || 0,
        cropImageWidth: Number(style.cropImageWidth), cropImageHeight: Number(style.cropImageHeight) };
    },
  });
}

// Scales every object of the snapshot from the source box into the target box: positions about the
// source's top-left corner, sizes by the same factors (at least 10 x 10), manual crops too.
export function applySelectionTransformSnapshot(snapshot, sourceBounds, targetBounds, scope = activeObjects()) {
  return applySnapshot(snapshot, sourceBounds, targetBounds, {
    minWidth: MIN_OBJECT_SIZE,
    minHeight: MIN_OBJECT_SIZE,
    setPosition: (object, x, y) => setAbsolutePosition(object, x, y, scope),
    onScale: (entry, { sx, sy }) => {
      if (!entry.extra) return;
      Object.assign(entry.object.style, {
        cropImageX: entry.extra.cropImageX * sx,
        cropImageY: entry.extra.cropImageY * sy,
        cropImageWidth: entry.extra.cropImageWidth * sx,
        cropImageHeight: entry.extra.cropImageHeight * sy,
      });
    },
  });
}
