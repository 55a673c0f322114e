// Adapter: the helpers the document model takes from the presentation core, the chart library and the
// graphics module. Everything the model needs from those modules goes through this one file.
import { modelApi as charts } from '../charts/index.js';
import { createPresentationCore } from '../core/presentation-core.js';
import { OBJECT_TYPES } from '../core/objects.js';
import { normalizeObject as graphicsNormalizeObject } from '../graphics/normalize-object.js';
import { normalizeAdvancedEffects } from '../graphics/effects.js';
import { normalizeShapeType } from '../graphics/shapes.js';
import { canonicalGraphicType } from '../graphics/vocab.js';
import { normalizeConnectorAnchor } from '../graphics/connectors.js';

// The page's published presentation core (`VeskaPresentationCore`) once the editor starts with
// it; where none is published (page-module tests), one built over the chart library on first use.
let core = null;

export function usePresentationCore(published) {
  if (published && typeof published.normalizeChartContent === 'function') core = published;
  return core;
}

const current = () => core || usePresentationCore(globalThis.VeskaPresentationCore) || (core = createPresentationCore(charts));

export const normalizeChartContent = (raw) => current().normalizeChartContent(raw);
export const normalizePathContent = (...args) => current().normalizePathContent(...args);
export const normalizeImageCurvePoints = (...args) => current().normalizeImageCurvePoints(...args);
export const normalizeImageAdjustmentSections = (...args) => current().normalizeImageAdjustmentSections(...args);
export { OBJECT_TYPES };

export {
  graphicsNormalizeObject, normalizeAdvancedEffects, normalizeShapeType, normalizeConnectorAnchor, canonicalGraphicType,
};
