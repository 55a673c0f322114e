// Stacking, grouping, alignment, distribution, size matching and the multi-selection fields.
export { moveLayer, moveLayerExtreme, normalizeZ, enforceTextPathStacking } from './stacking.js';
export { groupSelected, ungroupSelected } from './grouping.js';
export { alignSelected, distributeSelected, matchSelectedSize, ALIGN_MODES } from './align.js';
export {
  selectionBounds, objectVisualBounds, visualSelectionBounds, selectionTransformSnapshot, applySelectionTransformSnapshot,
} from './bounds.js';
export { applyMultiSelectionInputs, applyMultiSelectionValues, MULTI_FIELD_IDS } from './multi-fields.js';
export { registerArrangeCommands } from './commands.js';
