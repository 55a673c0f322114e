// On-canvas gradient handles of a selected shape, path or flowchart with a gradient fill: the
// geometry of the linear, radial and diamond handles (also used to turn drags into style values)
// and the overlay that shows them, in object-local pixels.
import { gradientStops, gradientTypeValue } from '../../model/gradient.js';
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { t } from '../i18n.js';
import { htmlNode } from './dom.js';

const record = (value) => (isPlainObject(value) ? value : {});
const GRADIENT_TYPES_WITH_HANDLES = new Set(['shape', 'path', 'flowchart']);

function size(object) {
  return { w: Math.max(1, finiteNumber(object && object.width) ?? 1), h: Math.max(1, finiteNumber(object && object.height) ?? 1) };
}

function centre(style, w, h) {
  return { x: (range(style.gradientCenterX, 0, 100, 50) / 100) * w, y: (range(style.gradientCenterY, 0, 100, 50) / 100) * h };
}

export function gradientCanvasEditable(object, { selectedIds, locked } = {}) {
  if (!isPlainObject(object) || !GRADIENT_TYPES_WITH_HANDLES.has(object.type)) return false;
  if (record(object.style).fillType !== 'gradient' || object.locked || locked) return false;
  if (selectedIds instanceof Set) return selectedIds.size === 1 && selectedIds.has(object.id);
  return true;
}

// Start and end of a linear gradient across the box, along the angle (90° runs left to right).
export function linearGradientCanvasPoints(object) {
  const s = record(object && object.style);
  const { w, h } = size(object);
  const a = ((finiteNumber(s.gradientAngle) ?? 90) * Math.PI) / 180;
  const dx = Math.sin(a);
  const dy = -Math.cos(a);
  const reaches = [];
  if (Math.abs(dx) >= 0.0001) reaches.push(w / 2 / Math.abs(dx));
  if (Math.abs(dy) >= 0.0001) reaches.push(h / 2 / Math.abs(dy));
  const reach = reaches.length ? Math.min(...reaches) : 0;
  const c = { x: w / 2, y: h / 2 };
  const at = (f) => ({ x: roundTo(c.x + f * reach * dx, 4), y: roundTo(c.y + f * reach * dy, 4) });
  return {
    center: c,
    direction: { x: dx, y: dy },
    reach,
    start: at(-1),
    end: at(1),
    width: w,
    height: h,
  };
}

// Centre and radii of a radial gradient; an unsized circle reaches the farthest corner.
export function radialGradientCanvasGeometry(object) {
  const s = record(object && object.style);
  const { w, h } = size(object);
  const c = centre(s, w, h);
  const ellipse = s.gradientShape === 'ellipse';
  const custom = s.gradientCustomSize === true;
  let rx;
  let ry;
  if (ellipse) {
    rx = ((custom ? range(s.gradientRadiusX, 2, 300, 70) : 70) / 100) * w;
    ry = ((custom ? range(s.gradientRadiusY, 2, 300, 70) : 70) / 100) * h;
  } else {
    rx = custom
      ? (Math.min(w, h) * range(s.gradientRadiusX, 2, 300, 70)) / 100
      : Math.max(...[[0, 0], [w, 0], [0, h], [w, h]].map(([x, y]) => Math.hypot(x - c.x, y - c.y)));
    ry = rx;
  }
  return { center: c, rx, ry, shape: ellipse ? 'ellipse' : 'circle', width: w, height: h };
}

// Centre, reach and angle handle of a diamond gradient (angle 0 points up).
export function angularGradientCanvasGeometry(object) {
  const s = record(object && object.style);
  const { w, h } = size(object);
  const c = centre(s, w, h);
  const angle = finiteNumber(s.gradientAngle) ?? 0;
  const radius = Math.max(24, 0.34 * Math.min(w, h));
  const a = (angle * Math.PI) / 180;
  const end = { x: roundTo(c.x + radius * Math.sin(a), 4), y: roundTo(c.y - radius * Math.cos(a), 4) };
  return { center: c, angle, radius, end, width: w, height: h };
}

function line(doc, kind, from, to) {
  const node = htmlNode(doc, 'span', `gradient-edit-line ${kind}`);
  const length = Math.hypot(to.x - from.x, to.y - from.y);
  const angle = (Math.atan2(to.y - from.y, to.x - from.x) * 180) / Math.PI;
  Object.assign(node.style, {
    left: `${roundTo(from.x, 2)}px`, top: `${roundTo(from.y, 2)}px`, width: `${roundTo(length, 2)}px`,
    transform: `rotate(${roundTo(angle, 3)}deg)`,
  });
  return node;
}

function handle(doc, className, point, data, title, color) {
  const node = htmlNode(doc, 'span', `gradient-handle ${className}`);
  for (const [key, value] of Object.entries(data)) node.dataset[key] = String(value);
  node.title = title;
  Object.assign(node.style, { left: `${roundTo(point.x, 2)}px`, top: `${roundTo(point.y, 2)}px` });
  if (color) node.style.background = color;
  return node;
}

const lerp = (a, b, f) => ({ x: a.x + (b.x - a.x) * f, y: a.y + (b.y - a.y) * f });

export function appendGradientCanvasHandles(host, object) {
  const doc = host.ownerDocument;
  for (const old of host.querySelectorAll(':scope > .gradient-edit-overlay')) old.remove();
  const s = record(object.style);
  const stops = gradientStops(s, typeof s.fill === 'string' && s.fill ? s.fill : '#f5840b');
  const { w, h } = size(object);
  const overlay = htmlNode(doc, 'div', 'gradient-edit-overlay');
  overlay.dataset.gradientObject = object.id;
  Object.assign(overlay.style, { width: `${roundTo(w, 2)}px`, height: `${roundTo(h, 2)}px` });
  const type = gradientTypeValue(s.gradientType);
  const stopHandle = (stop, index, point) => handle(doc, 'gradient-stop', point, { gradientStopIndex: index },
    `Gradient stop ${index + 1} · ${roundTo(stop.offset, 1)}%`, stop.color);
  if (type === 'radial') {
    const g = radialGradientCanvasGeometry(object);
    const xEnd = { x: g.center.x + g.rx, y: g.center.y };
    overlay.appendChild(line(doc, 'radial-x', g.center, xEnd));
    if (g.shape === 'ellipse') overlay.appendChild(line(doc, 'radial-y', g.center, { x: g.center.x, y: g.center.y + g.ry }));
    stops.forEach((stop, index) => {
      if (index > 0 && index < stops.length - 1) overlay.appendChild(stopHandle(stop, index, lerp(g.center, xEnd, stop.offset / 100)));
    });
    overlay.appendChild(handle(doc, 'radius-x', xEnd, { gradientHandle: 'radius-x' },
      t(g.shape === 'ellipse' ? 'gradientRadiusX' : 'gradientRadius'), stops[stops.length - 1].color));
    if (g.shape === 'ellipse') {
      overlay.appendChild(handle(doc, 'radius-y', { x: g.center.x, y: g.center.y + g.ry }, { gradientHandle: 'radius-y' },
        t('gradientRadiusY'), stops[stops.length - 1].color));
    }
    overlay.appendChild(handle(doc, 'center', g.center, { gradientHandle: 'center' }, t('gradientCenter'), stops[0].color));
  } else if (type === 'diamond') {
    const g = angularGradientCanvasGeometry(object);
    overlay.appendChild(line(doc, 'diamond', g.center, g.end));
    overlay.appendChild(handle(doc, 'center', g.center, { gradientHandle: 'center' }, t('gradientCenter'), stops[0].color));
    overlay.appendChild(handle(doc, 'angle gradient-end', g.end, { gradientHandle: 'angle' }, t('gradientAngle'),
      stops[stops.length - 1].color));
  } else {
    const g = linearGradientCanvasPoints(object);
    overlay.appendChild(line(doc, 'linear', g.start, g.end));
    stops.forEach((stop, index) => {
      const point = lerp(g.start, g.end, stop.offset / 100);
      if (index === 0) overlay.appendChild(handle(doc, 'gradient-start', point, { gradientHandle: 'start' }, 'Gradient start', stop.color));
      else if (index === stops.length - 1) overlay.appendChild(handle(doc, 'gradient-end', point, { gradientHandle: 'end' }, 'Gradient end', stop.color));
      else overlay.appendChild(stopHandle(stop, index, point));
    });
  }
  host.appendChild(overlay);
  return overlay;
}
