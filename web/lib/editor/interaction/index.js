// Canvas interaction as one import for the other sections of the editor.
export * from './selection.js';
export * from './pointer.js';
export * from './keys.js';
export * from './guides.js';
export * from './crop.js';
export * from './overlay.js';
export { finishDirectObjectEditBeforeSelection } from './edits.js';
export {
  addNearestSpacingMeasurements, bestObjectSnap, clampMovedPosition, closestSnap, computeSnappedMove, shiftAxisConstraint,
  snapSwitches,
} from './snapping.js';
export { aspectLockedResize } from './geometry.js';
export { installCanvasInteraction } from './install.js';
