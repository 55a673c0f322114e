// Normalisation of one object of a slide, a master page or a layout.
import { normalizeFontFamilyName } from '../fonts/names.js';
import { formulaRenderResult } from '../formula/render.js';
import { sanitizeFormulaMathml } from '../formula/mathml.js';
import { normalizeEmbeddedMediaDataUrl } from '../media/data-url.js';
import { normalizeRichTextContent, plainTextToRichHtml } from '../richtext/sanitize.js';
import { DEFAULT_PROJECT_COLOR, normalizeBlendMode, normalizeHexColor, normalizePaintColor } from './colors.js';
import {
  OBJECT_TYPES, canonicalGraphicType, graphicsNormalizeObject, normalizeAdvancedEffects, normalizeChartContent,
  normalizeConnectorAnchor, normalizeImageAdjustmentSections, normalizeImageCurvePoints, normalizePathContent,
  normalizeShapeType,
} from './deps.js';
import { gradientTypeValue, syncGradientStops } from './gradient.js';
import { normalizeObjectAnimation } from './animation.js';
import { normalizeTableContent } from './tables.js';
import { normalizeActionLink, normalizeWebUrl } from './links.js';
import {
  atLeast, deepCopy, finiteNumber, flagFalse, flagTrue, intRange, isPlainObject, makeId, numberOr, oneOf, range,
  text, textOr, trimmed,
} from './util.js';
import { currentProject } from './state.js';

export const GRAPHIC_TYPES = Object.freeze(['shape', 'line', 'arrow', 'connector', 'text', 'image']);
const GRAPHIC_OBJECT_TYPES = new Set(['shape', 'line', 'connector', 'text', 'image']);
const LINE_LIKE = new Set(['line', 'connector']);
export const OBJECT_CURSORS = Object.freeze([
  'default', 'pointer', 'text', 'crosshair', 'move', 'help', 'not-allowed', 'grab',
]);
export const ACCESSIBILITY_ROLES = Object.freeze([
  'auto', 'heading1', 'heading2', 'heading3', 'heading4', 'heading5', 'heading6', 'region', 'image', 'button',
]);
export const SHADOW_MODES = Object.freeze(['none', 'soft', 'medium', 'strong', 'custom']);
export const IMAGE_MASKS = Object.freeze(['none', 'ellipse', 'rounded', 'hexagon', 'star', 'heart']);
export const FLOWCHART_TYPES = Object.freeze(['process', 'decision', 'terminator', 'data', 'document', 'database']);
const LINE_STYLES = ['solid', 'dashed', 'dotted'];
const LINE_CAPS = ['butt', 'round', 'square'];
const MARKERS = ['none', 'arrow', 'circle', 'square'];
const V_ALIGN = ['flex-start', 'center', 'flex-end'];
const TEXT_ALIGN = ['left', 'center', 'right', 'justify'];
const CORNERS = ['radiusTL', 'radiusTR', 'radiusBR', 'radiusBL'];
const HSL_RANGES = ['Red', 'Yellow', 'Green', 'Cyan', 'Blue', 'Magenta'];
const BALANCE_TONES = ['Shadows', 'Midtones', 'Highlights'];
const BALANCE_AXES = ['CyanRed', 'MagentaGreen', 'YellowBlue'];

// Document-dependent defaults: the typography defaults, the project colour and the language.
export function objectContextFromProject(project) {
  const settings = isPlainObject(project) && isPlainObject(project.settings) ? project.settings : {};
  const typography = isPlainObject(settings.typographyDefaults) ? settings.typographyDefaults : {};
  const projectColor = typeof settings.projectColor === 'string' && settings.projectColor.trim()
    ? settings.projectColor : DEFAULT_PROJECT_COLOR;
  const accessibility = isPlainObject(settings.accessibility) ? settings.accessibility : {};
  return {
    fontFamily: normalizeFontFamilyName(typography.fontFamily),
    fontWeight: String(intRange(typography.fontWeight, 100, 900, 400)),
    projectColor,
    language: trimmed(accessibility.language) || 'en',
    mediaCache: new Map(),
  };
}

function cornerRadii(style, max) {
  for (const key of CORNERS) style[key] = range(style[key], 0, max, style.radius);
}

function normalizeLineBlock(obj, style, rawHeight) {
  style.color = textOr(style.color, '#667085');
  style.lineWidth = range(style.lineWidth, 1, 40, 3);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, 'solid');
  style.lineCap = oneOf(style.lineCap, LINE_CAPS, 'round');
  style.startMarker = oneOf(style.startMarker, MARKERS, 'none');
  style.endMarker = oneOf(style.endMarker, MARKERS, 'none');
  // The box height always equals the line width; the line's centre stays where it was.
  const height = finiteNumber(rawHeight);
  if (height !== undefined && height !== style.lineWidth) {
    obj.y = numberOr(obj.y, 100) + (height - style.lineWidth) / 2;
  }
  obj.height = style.lineWidth;
}

function normalizeGeometryFreeBlocks(obj, content, style, ctx, raw) {
  switch (obj.type) {
    case 'web':
      content.url = normalizeWebUrl(content.url, { placeholder: true });
      content.title = text(content.title);
      style.borderWidth = atLeast(style.borderWidth, 0, 1);
      style.borderColor = textOr(style.borderColor, '#cfd8d3');
      style.radius = atLeast(style.radius, 0, 6);
      break;
    case 'shape':
      content.shapeType = normalizeShapeType(content.shapeType);
      content.text = text(content.text);
      style.fill = textOr(style.fill, '#e8eef2');
      style.borderColor = textOr(style.borderColor, '#667085');
      style.borderWidth = range(style.borderWidth, 0, 40, 1);
      style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, 'solid');
      style.radius = range(style.radius, 0, 300, 0);
      style.fontFamily = textOr(style.fontFamily, ctx.fontFamily);
      style.fontSize = range(style.fontSize, 6, 240, 18);
      style.fontWeight = textOr(style.fontWeight, ctx.fontWeight);
      style.color = textOr(style.color, '#17202a');
      style.textAlign = oneOf(style.textAlign, TEXT_ALIGN, 'center');
      style.verticalAlign = oneOf(style.verticalAlign, V_ALIGN, 'center');
      break;
    case 'path':
      obj.content = normalizePathContent(content);
      style.fill = textOr(style.fill, '#e8eef2');
      style.borderColor = textOr(style.borderColor, '#667085');
      style.borderWidth = range(style.borderWidth, 0, 40, 3);
      style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, 'solid');
      style.lineCap = oneOf(style.lineCap, LINE_CAPS, 'round');
      style.lineJoin = oneOf(style.lineJoin, ['miter', 'round', 'bevel'], 'round');
      break;
    case 'line':
      normalizeLineBlock(obj, style, raw.height);
      break;
    case 'flowchart':
      content.flowType = oneOf(content.flowType, FLOWCHART_TYPES, 'process');
      content.text = textOr(content.text, 'Process');
      style.fill = textOr(style.fill, '#ffffff');
      style.borderColor = textOr(style.borderColor, '#667085');
      style.borderWidth = range(style.borderWidth, 0, 30, 2);
      style.color = textOr(style.color, '#17202a');
      style.fontFamily = normalizeFontFamilyName(textOr(style.fontFamily, ctx.fontFamily));
      style.fontSize = range(style.fontSize, 8, 120, 22);
      style.fontWeight = textOr(style.fontWeight, '600');
      style.textAlign = oneOf(style.textAlign, ['left', 'center', 'right'], 'center');
      break;
    case 'connector':
      content.fromId = text(content.fromId);
      content.toId = text(content.toId);
      content.routing = oneOf(content.routing, ['straight', 'elbow'], 'straight');
      content.startX = range(content.startX, 0, 100, 3);
      content.startY = range(content.startY, 0, 100, 50);
      content.endX = range(content.endX, 0, 100, 97);
      content.endY = range(content.endY, 0, 100, 50);
      content.fromAnchor = normalizeConnectorAnchor(content.fromAnchor);
      content.toAnchor = normalizeConnectorAnchor(content.toAnchor);
      style.color = textOr(style.color, '#667085');
      style.lineWidth = range(style.lineWidth, 1, 40, 3);
      style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, 'solid');
      style.startMarker = oneOf(style.startMarker, ['none', 'arrow'], 'none');
      style.endMarker = oneOf(style.endMarker, ['arrow', 'none'], 'arrow');
      break;
    case 'table':
      obj.content = normalizeTableContent(content);
      style.background = textOr(style.background, '#ffffff');
      style.headerBackground = textOr(style.headerBackground, '#eef4f1');
      style.color = textOr(style.color, '#17202a');
      style.headerColor = textOr(style.headerColor, style.color);
      style.borderColor = textOr(style.borderColor, '#cfd8d3');
      style.borderWidth = range(style.borderWidth, 0, 12, 1);
      style.fontFamily = normalizeFontFamilyName(textOr(style.fontFamily, ctx.fontFamily));
      style.fontSize = range(style.fontSize, 8, 80, 18);
      style.fontWeight = textOr(style.fontWeight, '400');
      style.textAlign = oneOf(style.textAlign, ['left', 'center', 'right'], 'left');
      style.cellPadding = range(style.cellPadding, 0, 40, 10);
      style.radius = range(style.radius, 0, 1000, 6);
      style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, 'solid');
      cornerRadii(style, 1000);
      break;
    default:
      break;
  }
}

function normalizePresentation(value) {
  if (!isPlainObject(value)) return undefined;
  const index = finiteNumber(value.placeholderIndex);
  const out = {
    class: text(value.class),
    layoutName: text(value.layoutName),
    placeholderIndex: index === undefined || index < 0 ? -1 : Math.round(index),
  };
  if (value.userTransformed !== undefined) {
    out.userTransformed = value.userTransformed === true || value.userTransformed === 'true' ? 'true' : 'false';
  }
  return out;
}

function normalizeCommonFields(obj, fallbackZ) {
  const type = obj.type;
  const lineLike = LINE_LIKE.has(type);
  obj.name = textOr(obj.name, type);
  obj.x = numberOr(obj.x, 100);
  obj.y = numberOr(obj.y, 100);
  obj.width = atLeast(obj.width, 10, lineLike ? 220 : 200);
  let defaultHeight = GRAPHIC_OBJECT_TYPES.has(type) ? 100 : 80;
  if (type === 'connector') defaultHeight = 10;
  obj.height = type === 'line' ? atLeast(obj.height, 1, 3) : atLeast(obj.height, 10, defaultHeight);
  obj.z = numberOr(obj.z, fallbackZ);
  obj.rotation = type === 'connector' ? 0 : numberOr(obj.rotation, 0);
  obj.opacity = range(obj.opacity, 0, 1, 1);
  obj.visible = flagTrue(obj.visible);
  obj.locked = flagFalse(obj.locked);
  obj.lockAspectRatio = type === 'image' ? flagTrue(obj.lockAspectRatio) : flagFalse(obj.lockAspectRatio);
  obj.cursor = oneOf(obj.cursor, OBJECT_CURSORS, '');
  obj.tooltip = text(obj.tooltip);
  obj.tooltipPosition = oneOf(obj.tooltipPosition, ['top', 'bottom', 'left', 'right'], 'top');
  obj.focusable = flagFalse(obj.focusable);
  obj.tabOrder = intRange(obj.tabOrder, 0, 9999, 0);
  obj.groupId = text(obj.groupId);
  obj.parentId = '';
  obj.masterOverrideOf = text(obj.masterOverrideOf);
  obj.masterOverrideRootId = text(obj.masterOverrideRootId);
  obj.masterOverrideMasterPageId = text(obj.masterOverrideMasterPageId);
  obj.masterOverrideScope = oneOf(obj.masterOverrideScope, ['', 'master', 'masterTop'], '');
  const presentation = normalizePresentation(obj.presentation);
  if (presentation) obj.presentation = presentation;
  else if ('presentation' in obj) delete obj.presentation;
  if (!isPlainObject(obj.content)) obj.content = {};
  if (!isPlainObject(obj.style)) obj.style = {};
  if ('events' in obj) delete obj.events;
  if ('states' in obj) delete obj.states;
}

function normalizeCommonStyle(obj) {
  const { content, style } = obj;
  if (Object.prototype.hasOwnProperty.call(content, 'actionLink')) {
    const link = normalizeActionLink(content.actionLink);
    if (link) content.actionLink = link;
    else delete content.actionLink;
  }
  if (style.fontFamily !== undefined) style.fontFamily = normalizeFontFamilyName(style.fontFamily);
  style.blendMode = normalizeBlendMode(style.blendMode);
  // Older files carried the flips on the object itself; they belong to the style.
  for (const key of ['flipX', 'flipY']) {
    if (key in obj) {
      if (obj[key] === true) style[key] = true;
      delete obj[key];
    }
    style[key] = flagFalse(style[key]);
  }
  style.effectShadow = oneOf(style.effectShadow, SHADOW_MODES, 'none');
  style.shadowColor = normalizeHexColor(style.shadowColor, '#101828');
  const angle = finiteNumber(style.shadowAngle) ?? 90;
  style.shadowAngle = ((angle % 360) + 360) % 360;
  style.shadowDistance = range(style.shadowDistance, 0, 100, 6);
  style.shadowBlur = range(style.shadowBlur, 0, 100, 12);
  style.shadowOpacity = range(style.shadowOpacity, 0, 100, 25);
  Object.assign(style, normalizeAdvancedEffects(style));
  style.blur = range(style.blur, 0, 40, 0);
}

function normalizeTextBlock(obj, rawContent) {
  const { content, style } = obj;
  // Plain text without stored HTML is escaped, never read as markup.
  const source = isPlainObject(rawContent) && Object.prototype.hasOwnProperty.call(rawContent, 'html')
    ? { html: rawContent.html }
    : { html: plainTextToRichHtml(textOr(content.text, 'Text')) };
  const rich = normalizeRichTextContent(source);
  content.html = rich.html;
  content.text = rich.text;
  content.storyRootId = textOr(content.storyRootId, obj.id);
  content.prevFrameId = text(content.prevFrameId);
  content.nextFrameId = text(content.nextFrameId);
  content.textPathTargetId = text(content.textPathTargetId);
  style.fontFamily = normalizeFontFamilyName(style.fontFamily);
  style.fontSize = range(style.fontSize, 6, 240, 18);
  style.fontWeight = textOr(style.fontWeight, '400');
  style.fontStyle = textOr(style.fontStyle, 'normal');
  style.color = textOr(style.color, '#17202a');
  style.textAlign = oneOf(style.textAlign, TEXT_ALIGN, 'left');
  style.verticalAlign = oneOf(style.verticalAlign, V_ALIGN, 'flex-start');
  style.padding = range(style.padding, 0, 96, 7);
  style.letterSpacing = range(style.letterSpacing, -20, 100, 0);
  style.textTransform = oneOf(style.textTransform, ['none', 'uppercase', 'lowercase', 'capitalize'], 'none');
  style.textDecoration = oneOf(style.textDecoration, ['none', 'underline', 'line-through'], 'none');
  for (const key of ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft']) style[key] = range(style[key], 0, 500, 0);
  style.wrapAroundObjects = flagFalse(style.wrapAroundObjects);
  style.wrapMargin = range(style.wrapMargin, 0, 100, 10);
  style.columns = intRange(style.columns, 1, 8, 1);
  style.columnGap = range(style.columnGap, 0, 200, 24);
  style.textPathStartOffset = range(style.textPathStartOffset, 0, 100, 0);
  style.textPathBaseline = range(style.textPathBaseline, -300, 300, 0);
  style.textPathAlign = oneOf(style.textPathAlign, ['start', 'middle', 'end'], 'start');
}

function normalizeFormulaBlock(obj) {
  const { content, style } = obj;
  content.latex = text(content.latex);
  content.mathml = sanitizeFormulaMathml(text(content.mathml));
  content.mathError = text(content.mathError);
  if ('displayMode' in content) delete content.displayMode;
  if (!content.mathml && !content.mathError && content.latex.trim()) {
    const result = formulaRenderResult(content.latex);
    // Without the formula library nothing is stored, so the formula is rendered once it is available.
    if (!result.unavailable) {
      content.mathml = result.mathml;
      content.mathError = result.error;
    }
  }
  style.color = textOr(style.color, '#17202a');
  style.fontSize = range(style.fontSize, 10, 200, 40);
  style.textAlign = oneOf(style.textAlign, ['left', 'center', 'right'], 'center');
  style.verticalAlign = oneOf(style.verticalAlign, V_ALIGN, 'center');
}

function normalizeChartBlock(obj, ctx) {
  const { style } = obj;
  obj.content = normalizeChartContent(obj.content);
  if (!isPlainObject(obj.content)) obj.content = {};
  style.background = textOr(style.background, '#ffffff');
  style.borderColor = textOr(style.borderColor, '#cfd8d3');
  style.borderWidth = range(style.borderWidth, 0, 20, 1);
  style.color = textOr(style.color, '#17202a');
  style.gridColor = textOr(style.gridColor, '#d9dee5');
  style.fontFamily = normalizeFontFamilyName(textOr(style.fontFamily, ctx.fontFamily));
  style.fontSize = range(style.fontSize, 8, 72, 16);
  style.radius = range(style.radius, 0, 1000, 8);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, 'solid');
  cornerRadii(style, 1000);
}

const MEDIA_STYLE_DEFAULTS = {
  video: {
    background: '#111820', color: '#ffffff', trackColor: '#65716d', controlColor: '#ffffff', borderColor: '#2f3a40',
    borderWidth: 0,
  },
  audio: {
    background: '#ffffff', color: '#344054', trackColor: '#dbe7e2', controlColor: '#ffffff', borderColor: '#c8d0d8',
    borderWidth: 1,
  },
};

function normalizeMediaBlock(obj, ctx) {
  const { content, style, type } = obj;
  content.src = text(normalizeEmbeddedMediaDataUrl(text(content.src), ctx.mediaCache));
  for (const key of ['controls', 'showSeek', 'showDuration', 'showVolume']) content[key] = flagTrue(content[key]);
  content.autoplay = flagFalse(content.autoplay);
  content.loop = flagFalse(content.loop);
  if (type === 'video') content.muted = flagFalse(content.muted);
  content.volume = range(content.volume, 0, 100, 100);
  if (type === 'video') {
    content.posterSrc = text(content.posterSrc);
    content.posterFileName = text(content.posterFileName);
  }
  content.startTime = atLeast(content.startTime, 0, 0);
  content.endTime = atLeast(content.endTime, 0, 0);
  content.durationHint = atLeast(content.durationHint, 0, 0);
  content.playbackRate = range(content.playbackRate, 0.25, 4, 1);
  content.preload = oneOf(content.preload, ['none', 'metadata', 'auto'], 'metadata');
  const d = MEDIA_STYLE_DEFAULTS[type];
  style.background = textOr(style.background, d.background);
  style.color = textOr(style.color, d.color);
  style.fill = textOr(style.fill, ctx.projectColor);
  style.trackColor = textOr(style.trackColor, d.trackColor);
  style.controlColor = textOr(style.controlColor, d.controlColor);
  style.borderColor = textOr(style.borderColor, d.borderColor);
  style.borderWidth = range(style.borderWidth, 0, 20, d.borderWidth);
  style.radius = range(style.radius, 0, 100, 8);
}

const IMAGE_RANGES = [
  [['imageBrightness', 'imageContrast', 'imageSaturation'], 0, 200, 100],
  [['imageHue'], -180, 180, 0],
  [['imageLevelsBlack'], 0, 95, 0],
  [['imageLevelsMid'], 0.2, 3, 1],
  [['imageLevelsWhite'], 5, 100, 100],
  [['imageHslMasterLightness'], -100, 100, 0],
  [['imageExposure'], -3, 3, 0],
  [['imageGamma'], 0.2, 3, 1],
  [['imageHighlights', 'imageShadows', 'imageClarity', 'imageTemperature', 'imageTint', 'imageDehaze'], -100, 100, 0],
  [['imageNoise', 'imageGrayscale', 'imageSepia', 'imageInvert', 'imageThreshold', 'imageFeatherEdges',
    'imageVignetteAmount', 'imageUnsharpThreshold'], 0, 100, 0],
  [['imageRemoveColorTolerance', 'imageReplaceColorTolerance'], 0, 100, 20],
  [['imageRemoveColorSoftness', 'imageReplaceColorSoftness'], 0, 100, 10],
  [['imageUnsharpAmount'], 0, 200, 0],
  [['imageUnsharpRadius'], 0.1, 10, 1],
  [['imageVignetteMidpoint'], 10, 90, 55],
  [['imageVignetteFeather'], 5, 100, 55],
  [HSL_RANGES.map((r) => `imageHsl${r}Hue`), -180, 180, 0],
  [HSL_RANGES.flatMap((r) => [`imageHsl${r}Saturation`, `imageHsl${r}Lightness`]), -100, 100, 0],
  [BALANCE_TONES.flatMap((t) => BALANCE_AXES.map((a) => `imageColorBalance${t}${a}`)), -100, 100, 0],
];

function strictHexOr(value, fallback) {
  return typeof value === 'string' && /^#[0-9a-f]{6}$/i.test(value.trim()) ? value.trim().toLowerCase() : fallback;
}

function normalizeImageAdjustments(style) {
  for (const [keys, min, max, fallback] of IMAGE_RANGES) {
    for (const key of keys) style[key] = range(style[key], min, max, fallback);
  }
  style.imagePosterize = intRange(style.imagePosterize, 0, 16, 0);
  style.imagePixelate = intRange(style.imagePixelate, 0, 40, 0);
  style.imageMosaic = intRange(style.imageMosaic, 0, 60, 0);
  style.imageRemoveColorEnabled = flagFalse(style.imageRemoveColorEnabled);
  style.imageReplaceColorEnabled = flagFalse(style.imageReplaceColorEnabled);
  style.imageRemoveColorTarget = strictHexOr(style.imageRemoveColorTarget, '#00ff00');
  style.imageReplaceColorTarget = strictHexOr(style.imageReplaceColorTarget, '#ff0000');
  style.imageReplaceColorWith = strictHexOr(style.imageReplaceColorWith, '#f5840b');
  const curves = isPlainObject(style.imageCurves) ? style.imageCurves : {};
  style.imageCurves = {
    rgb: normalizeImageCurvePoints(curves.rgb),
    red: normalizeImageCurvePoints(curves.red),
    green: normalizeImageCurvePoints(curves.green),
    blue: normalizeImageCurvePoints(curves.blue),
  };
  style.imageAdjustmentSections = normalizeImageAdjustmentSections(style.imageAdjustmentSections);
}

// The shared graphics step keeps fit and mask of a picture in its content; they belong to the style.
const IMAGE_STYLE_KEYS_FROM_CONTENT = ['objectFit', 'imageMask', 'maskRadius'];

function normalizeImageBlock(obj, rawContent) {
  const { content, style } = obj;
  const raw = isPlainObject(rawContent) ? rawContent : {};
  for (const key of IMAGE_STYLE_KEYS_FROM_CONTENT) {
    if (style[key] === undefined && content[key] !== undefined) style[key] = content[key];
    if (!Object.prototype.hasOwnProperty.call(raw, key)) delete content[key];
  }
  content.src = text(content.src);
  // A stored file name wins over the object name that the shared step falls back to.
  content.fileName = text(Object.prototype.hasOwnProperty.call(raw, 'fileName') ? raw.fileName : content.fileName);
  const crop = isPlainObject(content.crop) ? content.crop : {};
  content.crop = {
    left: range(crop.left, 0, 100, 0), top: range(crop.top, 0, 100, 0),
    right: range(crop.right, 0, 100, 0), bottom: range(crop.bottom, 0, 100, 0),
  };
  content.naturalWidth = atLeast(content.naturalWidth, 0, 0);
  content.naturalHeight = atLeast(content.naturalHeight, 0, 0);
  content.aspectRatio = atLeast(content.aspectRatio, 0, 0);
  style.objectFit = oneOf(style.objectFit, ['cover', 'contain', 'fill'], 'contain');
  style.cropZoom = range(style.cropZoom, 10, 500, 100);
  style.cropX = range(style.cropX, 0, 100, 50);
  style.cropY = range(style.cropY, 0, 100, 50);
  style.cropManual = flagFalse(style.cropManual);
  style.cropImageX = numberOr(style.cropImageX, 0);
  style.cropImageY = numberOr(style.cropImageY, 0);
  style.cropImageWidth = atLeast(style.cropImageWidth, 0, 0);
  style.cropImageHeight = atLeast(style.cropImageHeight, 0, 0);
  style.imageMask = oneOf(style.imageMask, IMAGE_MASKS, 'none');
  style.maskRadius = range(style.maskRadius, 0, 1000, 0);
  style.borderColor = textOr(style.borderColor, '#667085');
  style.borderWidth = range(style.borderWidth, 0, 40, 0);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, 'solid');
  style.radius = range(style.radius, 0, 1000, style.imageMask === 'rounded' ? style.maskRadius : 0);
  cornerRadii(style, 1000);
  normalizeImageAdjustments(style);
}

function normalizeFillFields(obj) {
  const { style, type } = obj;
  const types = type === 'flowchart' ? ['color', 'gradient', 'none'] : ['color', 'gradient', 'image', 'none'];
  style.fillType = oneOf(style.fillType, types, 'color');
  if (style.fillType === 'image') {
    style.fillImageSrc = text(style.fillImageSrc);
    style.fillImageFileName = text(style.fillImageFileName);
    style.fillImageFit = oneOf(style.fillImageFit, ['cover', 'contain', 'stretch'], 'cover');
  } else if (style.fillType === 'gradient') {
    style.gradientType = gradientTypeValue(style.gradientType);
    style.gradientShape = oneOf(style.gradientShape, ['circle', 'ellipse'], 'circle');
    style.gradientColor1 = normalizePaintColor(style.gradientColor1, normalizePaintColor(style.fill, '#f5840b'));
    style.gradientColor2 = normalizePaintColor(style.gradientColor2, '#ffffff');
    style.gradientUseMid = flagFalse(style.gradientUseMid);
    style.gradientColorMid = normalizePaintColor(style.gradientColorMid, style.gradientColor1);
    style.gradientMidpoint = range(style.gradientMidpoint, 1, 99, 50);
    style.gradientAngle = numberOr(style.gradientAngle, 90);
    style.gradientCenterX = range(style.gradientCenterX, 0, 100, 50);
    style.gradientCenterY = range(style.gradientCenterY, 0, 100, 50);
    style.gradientCustomSize = flagFalse(style.gradientCustomSize);
    style.gradientRadiusX = range(style.gradientRadiusX, 2, 300, 70);
    style.gradientRadiusY = range(style.gradientRadiusY, 2, 300, style.gradientRadiusX);
    syncGradientStops(style, normalizePaintColor(style.fill, '#f5840b'));
  }
}

function normalizeAccessibility(value, ctx) {
  const v = isPlainObject(value) ? value : {};
  return {
    ...v,
    label: text(v.label),
    description: text(v.description),
    decorative: flagFalse(v.decorative),
    role: oneOf(v.role, ACCESSIBILITY_ROLES, 'auto'),
    transcript: text(v.transcript),
    captionsVtt: text(v.captionsVtt),
    captionsFileName: text(v.captionsFileName),
    captionsLanguage: trimmed(v.captionsLanguage) || ctx.language || 'en',
    captionsLabel: textOr(v.captionsLabel, 'Captions'),
    captionsDefault: flagTrue(v.captionsDefault),
  };
}

// Flat fields of older documents that the shared graphics step reads into content and style; once read
// they are dropped, so a later value in content or style is never overridden by them again.
const LEGACY_FLAT_FIELDS = [
  'fillColor', 'lineColor', 'lineWidth', 'fontFamily', 'fontSize', 'textColor', 'textAlign', 'text', 'bold', 'italic',
  'dataUrl', 'src', 'fileName', 'shape', 'shapeType', 'lineKind', 'accessibilityTitle', 'accessibilityDescription',
];

function runGraphicsStep(obj, ctx) {
  if (!canonicalGraphicType(obj.type)) return obj;
  const result = graphicsNormalizeObject(obj, { defaultFontFamily: ctx.fontFamily });
  if (!isPlainObject(result)) return obj;
  const merged = { ...obj, ...result };
  for (const key of LEGACY_FLAT_FIELDS) if (key in merged) delete merged[key];
  merged.content = isPlainObject(result.content) ? result.content : {};
  merged.style = isPlainObject(result.style) ? result.style : {};
  if (merged.type === 'arrow') {
    merged.type = 'line';
    merged.style.endMarker = 'arrow';
  }
  return merged;
}

// A normalised deep copy of one object; fallbackZ is the z of an object stored without one.
export function normalizeObjectWith(raw, fallbackZ, ctx) {
  const rawObject = isPlainObject(raw) ? raw : {};
  const rawContent = rawObject.content;
  let obj = deepCopy(rawObject);
  obj = runGraphicsStep(obj, ctx);
  obj.id = trimmed(obj.id) || makeId('object');
  if (!OBJECT_TYPES.includes(obj.type)) obj.type = 'shape';
  if (!isPlainObject(obj.content)) obj.content = {};
  if (!isPlainObject(obj.style)) obj.style = {};
  normalizeGeometryFreeBlocks(obj, obj.content, obj.style, ctx, rawObject);
  normalizeCommonFields(obj, fallbackZ);
  normalizeCommonStyle(obj);
  switch (obj.type) {
    case 'text': normalizeTextBlock(obj, rawContent); break;
    case 'formula': normalizeFormulaBlock(obj); break;
    case 'comment':
      obj.content = { text: text(obj.content.text) };
      obj.width = 32;
      obj.height = 32;
      obj.style.background = textOr(obj.style.background, '#f5840b');
      obj.style.color = '#ffffff';
      obj.style.borderColor = textOr(obj.style.borderColor, '#d97706');
      obj.style.borderWidth = range(obj.style.borderWidth, 0, 8, 1);
      obj.style.radius = 16;
      break;
    case 'chart': normalizeChartBlock(obj, ctx); break;
    case 'video':
    case 'audio': normalizeMediaBlock(obj, ctx); break;
    case 'image': normalizeImageBlock(obj, rawContent); break;
    default: break;
  }
  if (obj.type === 'shape' || obj.type === 'path' || obj.type === 'flowchart') normalizeFillFields(obj);
  obj.accessibility = normalizeAccessibility(obj.accessibility, ctx);
  obj.animation = normalizeObjectAnimation(obj.animation);
  return obj;
}

export function normalizeObject(raw, fallbackZ = 1, project = currentProject()) {
  const z = finiteNumber(fallbackZ) ?? 1;
  return normalizeObjectWith(raw, z, objectContextFromProject(project));
}

// Objects kept in a document's object lists: the fourteen types, and the suite's graphic types that the
// shared graphics step turns into one of them (an arrow becomes a line, a text box a text frame).
export function isPresentationObject(value) {
  return isPlainObject(value) && (OBJECT_TYPES.includes(value.type) || !!canonicalGraphicType(value.type));
}
