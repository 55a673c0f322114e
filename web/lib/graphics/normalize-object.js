// Turns a loose object of one of the six graphic types into a full one.
import { strictHex } from '../colors/colors.js';
import { clampTo, isObject, num, text } from './numbers.js';
import { normalizeShapeType } from './shapes.js';
import { canonicalGraphicType, LINE_STYLES, MARKERS, LINE_CAPS } from './vocab.js';
import { normalizeConnectorAnchor } from './connectors.js';

const LINE_LIKE = ['line', 'arrow', 'connector'];

function present(v) {
  return v !== undefined && v !== null && v !== '';
}

function first(...values) {
  for (const v of values) if (present(v)) return v;
  return undefined;
}

function oneOf(value, allowed, fallback) {
  return allowed.includes(value) ? value : fallback;
}

function lineStyleOf(value) {
  if (value === 'dash') return 'dashed';
  if (value === 'dot') return 'dotted';
  return oneOf(value, LINE_STYLES, 'solid');
}

function verticalOf(value, fallback) {
  const mapped = { top: 'flex-start', middle: 'center', bottom: 'flex-end' }[value] || value;
  return oneOf(mapped, ['flex-start', 'center', 'flex-end'], fallback);
}

const CSS_COLOR = /^(transparent|#[0-9a-f]{3,8}|(rgb|rgba|hsl|hsla)\([0-9.,%\s/+-]*\))$/i;

// A stored colour: hex colours are lower-cased, other plain CSS colour texts are kept.
function colorOf(value, fallback) {
  if (!present(value)) return fallback;
  if (strictHex(value)) return strictHex(value);
  return typeof value === 'string' && CSS_COLOR.test(value.trim()) ? value.trim() : fallback;
}

function rangeOr(value, min, max, fallback) {
  return present(value) ? clampTo(value, min, max) : fallback;
}

export function normalizeObject(raw, options = {}) {
  if (!isObject(raw)) return null;
  const type = canonicalGraphicType(raw.type);
  if (!type) return null;
  const o = isObject(options) ? options : {};
  const lineLike = LINE_LIKE.includes(type);
  const obj = {
    ...raw,
    type,
    id: text(raw.id),
    x: num(raw.x, 100),
    y: num(raw.y, 100),
    width: Math.max(1, num(raw.width, lineLike ? 220 : 200)),
    height: Math.max(1, num(raw.height, lineLike ? 3 : 100)),
    z: num(raw.z, 1),
    rotation: type === 'connector' ? 0 : num(raw.rotation, 0),
    opacity: rangeOr(raw.opacity, 0, 1, 1),
    visible: raw.visible !== false,
    locked: raw.locked === true,
    lockAspectRatio: type === 'image' ? raw.lockAspectRatio !== false : raw.lockAspectRatio === true,
    groupId: text(raw.groupId),
    parentId: type === 'connector' ? '' : text(raw.parentId),
    name: present(raw.name) ? text(raw.name) : type,
    title: text(first(raw.title, raw.accessibilityTitle)),
    altText: text(first(raw.altText, raw.description, raw.accessibilityDescription)),
  };
  const content = isObject(raw.content) ? { ...raw.content } : {};
  const style = isObject(raw.style) ? { ...raw.style } : {};
  const fontFamily = o.defaultFontFamily || 'Inter';

  if (type === 'shape') {
    content.shapeType = normalizeShapeType(first(content.shapeType, raw.shapeType, raw.shape));
    content.text = text(first(content.text, raw.text));
    style.fillType = oneOf(style.fillType, ['color', 'solid', 'gradient', 'image', 'none'], 'color');
    style.fill = colorOf(first(style.fill, raw.fillColor), '#e8eef2');
    style.borderColor = colorOf(first(style.borderColor, raw.lineColor), '#667085');
    style.borderWidth = rangeOr(first(style.borderWidth, raw.lineWidth), 0, 40, 1);
    style.lineStyle = lineStyleOf(first(style.lineStyle, raw.lineStyle));
    style.radius = rangeOr(style.radius, 0, 300, 0);
    style.fontFamily = text(first(style.fontFamily, raw.fontFamily), fontFamily);
    style.fontSize = rangeOr(first(style.fontSize, raw.fontSize), 6, 240, 18);
    style.color = colorOf(first(style.color, raw.textColor), '#17202a');
    style.textAlign = oneOf(first(style.textAlign, raw.textAlign), ['left', 'center', 'right', 'justify'], 'center');
    style.verticalAlign = verticalOf(style.verticalAlign, 'center');
  } else if (type === 'line' || type === 'arrow') {
    const isArrow = type === 'arrow' || first(content.lineKind, raw.lineKind) === 'arrow';
    style.color = colorOf(first(style.color, raw.lineColor), '#667085');
    style.lineWidth = rangeOr(first(style.lineWidth, raw.lineWidth), 1, 40, 3);
    style.lineStyle = lineStyleOf(first(style.lineStyle, raw.lineStyle));
    style.lineCap = oneOf(style.lineCap, LINE_CAPS, 'round');
    style.startMarker = oneOf(style.startMarker, MARKERS, 'none');
    style.endMarker = oneOf(style.endMarker, MARKERS, isArrow ? 'arrow' : 'none');
  } else if (type === 'connector') {
    content.fromId = text(content.fromId);
    content.toId = text(content.toId);
    content.routing = oneOf(content.routing, ['elbow', 'straight'], 'straight');
    content.startX = rangeOr(content.startX, 0, 100, 3);
    content.startY = rangeOr(content.startY, 0, 100, 50);
    content.endX = rangeOr(content.endX, 0, 100, 97);
    content.endY = rangeOr(content.endY, 0, 100, 50);
    content.fromAnchor = normalizeConnectorAnchor(content.fromAnchor);
    content.toAnchor = normalizeConnectorAnchor(content.toAnchor);
    style.color = colorOf(first(style.color, raw.lineColor), '#667085');
    style.lineWidth = rangeOr(first(style.lineWidth, raw.lineWidth), 1, 40, 3);
    style.lineStyle = lineStyleOf(first(style.lineStyle, raw.lineStyle));
    style.startMarker = oneOf(style.startMarker, ['arrow', 'none'], 'none');
    style.endMarker = oneOf(style.endMarker, ['none', 'arrow'], 'arrow');
  } else if (type === 'text') {
    content.text = text(first(content.text, raw.text), 'Text');
    content.html = text(first(content.html), content.text);
    const bold = raw.bold === true || style.bold === true;
    const italic = raw.italic === true || style.italic === true;
    style.fontFamily = text(first(style.fontFamily, raw.fontFamily), fontFamily);
    style.fontSize = rangeOr(first(style.fontSize, raw.fontSize), 6, 240, 18);
    style.fontWeight = text(first(style.fontWeight), bold ? '700' : '400');
    style.fontStyle = text(first(style.fontStyle), italic ? 'italic' : 'normal');
    style.color = colorOf(first(style.color, raw.textColor), '#17202a');
    style.textAlign = oneOf(first(style.textAlign, raw.textAlign), ['left', 'center', 'right', 'justify'], 'left');
    style.verticalAlign = verticalOf(style.verticalAlign, 'flex-start');
    style.padding = rangeOr(style.padding, 0, 96, 7);
  } else if (type === 'image') {
    content.src = text(first(content.src, raw.src, raw.dataUrl));
    content.fileName = text(first(content.fileName, raw.fileName, raw.name));
    const crop = isObject(content.crop) ? content.crop : {};
    content.crop = {
      top: rangeOr(crop.top, 0, 100, 0), right: rangeOr(crop.right, 0, 100, 0),
      bottom: rangeOr(crop.bottom, 0, 100, 0), left: rangeOr(crop.left, 0, 100, 0),
    };
    content.objectFit = oneOf(content.objectFit, ['contain', 'cover', 'fill'], 'contain');
    content.imageMask = text(first(content.imageMask), 'none');
    content.maskRadius = rangeOr(content.maskRadius, 0, 1000, 0);
    style.borderColor = colorOf(first(style.borderColor, raw.lineColor), '#667085');
    style.borderWidth = rangeOr(style.borderWidth, 0, 40, 0);
  }
  obj.content = content;
  obj.style = style;
  return obj;
}
