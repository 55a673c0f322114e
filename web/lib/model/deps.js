// Adapter: the helpers the document model takes from the presentation core, the chart library and the
// graphics module. Everything the model needs from those modules goes through this one file.
import { modelApi as charts } from '../charts/index.js';
import { createPresentationCore } from '../core/presentation-core.js';
import { normalizeObject as graphicsNormalizeObject } from '../graphics/normalize-object.js';
import { normalizeAdvancedEffects } from '../graphics/effects.js';
import { normalizeShapeType } from '../graphics/shapes.js';
import { canonicalGraphicType } from '../graphics/vocab.js';
import { normalizeConnectorAnchor } from '../graphics/connectors.js';

const core = createPresentationCore(charts);

export const {
  OBJECT_TYPES, normalizeChartContent, normalizePathContent, normalizeImageCurvePoints,
  normalizeImageAdjustmentSections,
} = core;

export {
  graphicsNormalizeObject, normalizeAdvancedEffects, normalizeShapeType, normalizeConnectorAnchor, canonicalGraphicType,
};
