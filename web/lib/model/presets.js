// Object style presets and image-adjustment presets of a document.
import { modelText } from './i18n.js';
import { OBJECT_TYPES } from './deps.js';
import { deepCopy, isPlainObject, makeId, oneOf, range, trimmed } from './util.js';

export const STYLE_PRESET_FAMILIES = Object.freeze(['text', 'formula', 'vector', 'flowchart', 'table', 'line', 'media', 'generic']);

export const FILL_STYLE_KEYS = Object.freeze([
  'fillType', 'fill', 'gradientType', 'gradientStops', 'gradientColor1', 'gradientColor2', 'gradientUseMid',
  'gradientColorMid', 'gradientMidpoint', 'gradientCenterX', 'gradientCenterY', 'gradientAngle', 'gradientShape',
  'gradientCustomSize', 'gradientRadiusX', 'gradientRadiusY', 'fillImageSrc', 'fillImageFileName', 'fillImageFit',
]);
export const RADIUS_STYLE_KEYS = Object.freeze(['radius', 'radiusTL', 'radiusTR', 'radiusBR', 'radiusBL', 'radiusLinked']);
export const EFFECT_STYLE_KEYS = Object.freeze([
  'effectShadow', 'shadowColor', 'shadowAngle', 'shadowDistance', 'shadowBlur', 'shadowOpacity', 'effectGlow',
  'glowColor', 'glowRadius', 'glowOpacity', 'softEdges', 'effectReflection', 'reflectionDistance',
  'reflectionOpacity', 'reflectionBlur', 'reflectionSize', 'blur', 'blendMode',
]);
export const TYPOGRAPHY_STYLE_KEYS = Object.freeze([
  'fontFamily', 'fontSize', 'fontWeight', 'color', 'lineHeight', 'textAlign', 'fontStyle', 'textDecoration',
  'letterSpacing', 'verticalAlign', 'textTransform',
]);

export const STYLE_PRESET_FAMILY_KEYS = Object.freeze({
  text: Object.freeze([...TYPOGRAPHY_STYLE_KEYS, ...EFFECT_STYLE_KEYS]),
  formula: Object.freeze(['fontSize', 'color', 'textAlign', 'verticalAlign', ...EFFECT_STYLE_KEYS]),
  vector: Object.freeze([
    ...FILL_STYLE_KEYS, 'color', 'fontFamily', 'borderColor', 'borderWidth', 'lineStyle', ...RADIUS_STYLE_KEYS,
    ...EFFECT_STYLE_KEYS,
  ]),
  line: Object.freeze(['color', 'lineWidth', 'lineStyle', 'startMarker', 'endMarker', ...EFFECT_STYLE_KEYS]),
  media: Object.freeze(['objectFit', 'imageMask', 'maskRadius', 'borderColor', 'borderWidth', ...EFFECT_STYLE_KEYS]),
  flowchart: Object.freeze([...FILL_STYLE_KEYS, 'borderColor', 'borderWidth', ...TYPOGRAPHY_STYLE_KEYS, ...EFFECT_STYLE_KEYS]),
  table: Object.freeze([
    'background', 'headerBackground', 'color', 'headerColor', 'borderColor', 'borderWidth', 'fontFamily', 'fontSize',
    'fontWeight', 'textAlign', 'cellPadding', 'radius', ...EFFECT_STYLE_KEYS,
  ]),
  generic: EFFECT_STYLE_KEYS,
});

export function stylePresetFamily(type) {
  switch (type) {
    case 'text': return 'text';
    case 'formula': return 'formula';
    case 'shape':
    case 'path': return 'vector';
    case 'flowchart': return 'flowchart';
    case 'line':
    case 'connector': return 'line';
    case 'table': return 'table';
    case 'image':
    case 'video': return 'media';
    default: return 'generic';
  }
}

export function stylePresetKeysForType(type) {
  if (type === 'image') return ['objectFit', 'imageMask', 'maskRadius', 'borderColor', 'borderWidth', ...EFFECT_STYLE_KEYS];
  if (type === 'video') return ['objectFit', ...EFFECT_STYLE_KEYS];
  return [...STYLE_PRESET_FAMILY_KEYS[stylePresetFamily(type)]];
}

function pickKeys(style, keys) {
  const source = isPlainObject(style) ? style : {};
  const out = {};
  for (const key of keys) {
    if (source[key] === undefined) continue;
    const value = deepCopy(source[key]);
    if (value !== undefined) out[key] = value;
  }
  return out;
}

export function normalizeStylePreset(raw, index = 0) {
  const r = isPlainObject(raw) ? raw : {};
  const sourceType = OBJECT_TYPES.includes(r.sourceType) ? r.sourceType : 'shape';
  const family = STYLE_PRESET_FAMILIES.includes(r.family) ? r.family : stylePresetFamily(sourceType);
  return {
    id: trimmed(r.id) || makeId('style-preset'),
    name: trimmed(r.name) || `${modelText('stylePreset')} ${index + 1}`,
    sourceType,
    family,
    style: pickKeys(r.style, STYLE_PRESET_FAMILY_KEYS[family]),
    opacity: range(r.opacity, 0, 1, 1),
  };
}

const HSL_RANGES = ['Red', 'Yellow', 'Green', 'Cyan', 'Blue', 'Magenta'];
const BALANCE_KEYS = ['Shadows', 'Midtones', 'Highlights']
  .flatMap((tone) => ['CyanRed', 'MagentaGreen', 'YellowBlue'].map((axis) => `imageColorBalance${tone}${axis}`));

// Every adjustment key of a picture (the image-adjustment panel edits these).
export const IMAGE_ADJUSTMENT_KEYS = Object.freeze([
  'imageBrightness', 'imageContrast', 'imageSaturation', 'imageHue', 'imageHslMasterLightness',
  ...HSL_RANGES.flatMap((r) => [`imageHsl${r}Hue`, `imageHsl${r}Saturation`, `imageHsl${r}Lightness`]),
  'imageLevelsBlack', 'imageLevelsMid', 'imageLevelsWhite', 'imageExposure', 'imageGamma', 'imageHighlights',
  'imageShadows', 'imageClarity', 'imageTemperature', 'imageTint', 'imageDehaze', 'imageNoise', 'imagePosterize',
  'imagePixelate', 'imageMosaic', 'imageUnsharpAmount', 'imageUnsharpRadius', 'imageUnsharpThreshold',
  'imageVignetteAmount', 'imageVignetteMidpoint', 'imageVignetteFeather', 'imageFeatherEdges', ...BALANCE_KEYS, 'blur',
  'imageGrayscale', 'imageSepia', 'imageInvert', 'imageThreshold', 'imageCurves', 'imageRemoveColorEnabled',
  'imageReplaceColorEnabled', 'imageRemoveColorTarget', 'imageReplaceColorTarget', 'imageReplaceColorWith',
  'imageRemoveColorTolerance', 'imageReplaceColorTolerance', 'imageRemoveColorSoftness', 'imageReplaceColorSoftness',
  'imageAdjustmentSections', 'imageAdjustmentBypass',
]);

// The keys an adjustment preset or copy carries: all of them except the bypass map and the replace-colour
// switch.
export const IMAGE_ADJUSTMENT_PRESET_KEYS = Object.freeze(
  IMAGE_ADJUSTMENT_KEYS.filter((key) => key !== 'imageAdjustmentBypass' && key !== 'imageReplaceColorEnabled'),
);

export function normalizeImageAdjustmentPreset(raw, index = 0) {
  const r = isPlainObject(raw) ? raw : {};
  return {
    id: trimmed(r.id) || makeId('image-preset'),
    name: trimmed(r.name) || `${modelText('imageAdjustmentPresets')} ${index + 1}`,
    category: oneOf(r.category, ['color', 'tone', 'document', 'creative', 'custom'], 'custom'),
    style: pickKeys(r.style, IMAGE_ADJUSTMENT_PRESET_KEYS),
  };
}
