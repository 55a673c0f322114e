// The gradient fill that the gradient panel edits, held in an object's `style` or a slide's
// `background`: preparing a style as a gradient, writing the panel's result into the first target
// and copying its gradient to the others.
import { normalizeHexColor } from '../../model/colors.js';
import { gradientTypeValue, normalizeGradientStops, syncGradientStops } from '../../model/gradient.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';

export const GRADIENT_KEYS = Object.freeze([
  'fillType', 'fill', 'gradientType', 'gradientStops', 'gradientColor1', 'gradientColor2', 'gradientUseMid',
  'gradientColorMid', 'gradientMidpoint', 'gradientCenterX', 'gradientCenterY', 'gradientAngle', 'gradientShape',
  'gradientCustomSize', 'gradientRadiusX', 'gradientRadiusY',
]);

const clamp = (value, min, max, fallback) => {
  const n = finiteNumber(value);
  return n === undefined ? fallback : Math.min(max, Math.max(min, n));
};

function geometry(target, source) {
  const type = gradientTypeValue(source.gradientType);
  target.gradientType = type;
  target.gradientShape = source.gradientShape === 'ellipse' ? 'ellipse' : 'circle';
  target.gradientAngle = finiteNumber(source.gradientAngle) ?? (type === 'linear' ? 90 : 0);
  target.gradientCenterX = clamp(source.gradientCenterX, 0, 100, 50);
  target.gradientCenterY = clamp(source.gradientCenterY, 0, 100, 50);
  target.gradientRadiusX = clamp(source.gradientRadiusX, 2, 300, 70);
  target.gradientRadiusY = clamp(source.gradientRadiusY, 2, 300, target.gradientRadiusX);
}

// Prepares a style as a gradient fill in place and answers it.
export function ensureRibbonGradientStyle(style, fallback = '#f5840b') {
  const s = isPlainObject(style) ? style : {};
  s.fillType = 'gradient';
  s.fill = normalizeHexColor(s.fill, null) || normalizeHexColor(s.color, null) || normalizeHexColor(fallback, '#f5840b');
  geometry(s, s);
  s.gradientCustomSize = s.gradientCustomSize !== false;
  syncGradientStops(s, s.fill);
  return s;
}

// Writes the gradient editor's style into the first target's style, then copies its gradient keys
// to every other target. targets: [{ style, slide }] where `style` is the object's style or the
// slide's background (a slide's colour and image follow the first slide's).
export function applyGradientToTargets(targets, edited, fallback = '#f5840b') {
  if (!Array.isArray(targets) || !targets.length || !isPlainObject(edited)) return null;
  const first = targets[0].style;
  first.fillType = 'gradient';
  geometry(first, edited);
  first.gradientCustomSize = true;
  const base = normalizeHexColor(first.fill, null) || normalizeHexColor(first.color, null) || fallback;
  first.gradientStops = normalizeGradientStops(edited.gradientStops, base, base);
  syncGradientStops(first, base);
  if (targets[0].slide) {
    first.image = '';
    first.fill = normalizeHexColor(first.color, base);
  }
  for (const target of targets.slice(1)) {
    for (const key of GRADIENT_KEYS) {
      if (key === 'gradientStops') target.style[key] = first[key].map((stop) => ({ ...stop }));
      else if (Object.hasOwn(first, key)) target.style[key] = first[key];
      else delete target.style[key];
    }
    if (target.slide) {
      target.style.color = first.color;
      target.style.image = '';
    }
  }
  return first;
}
