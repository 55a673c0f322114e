// The shape catalogue: 17 kinds drawn in a 100 x 100 box that stretches to the object's box.
// These tables are the single source for every page that draws shapes (the slide player imports them
// as its fallback copies).
import { clampTo, escapeAttr, isObject } from './numbers.js';

export const SHAPE_TYPES = Object.freeze([
  'rectangle', 'oval', 'triangle', 'diamond', 'pentagon', 'hexagon', 'octagon', 'parallelogram', 'trapezoid',
  'star', 'arrow-right', 'arrow-left', 'arrow-up', 'arrow-down', 'chevron', 'cross', 'heart',
]);

export const SHAPE_POINTS = Object.freeze({
  triangle: '50,0 100,100 0,100',
  diamond: '50,0 100,50 50,100 0,50',
  pentagon: '50,0 98,38 80,100 20,100 2,38',
  hexagon: '25,0 75,0 100,50 75,100 25,100 0,50',
  octagon: '29,0 71,0 100,29 100,71 71,100 29,100 0,71 0,29',
  parallelogram: '20,0 100,0 80,100 0,100',
  trapezoid: '20,0 80,0 100,100 0,100',
  star: '50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35',
  'arrow-right': '0,20 62,20 62,0 100,50 62,100 62,80 0,80',
  'arrow-left': '100,20 38,20 38,0 0,50 38,100 38,80 100,80',
  'arrow-up': '20,100 20,38 0,38 50,0 100,38 80,38 80,100',
  'arrow-down': '20,0 20,62 0,62 50,100 100,62 80,62 80,0',
  chevron: '0,0 62,0 100,50 62,100 0,100 38,50',
  cross: '35,0 65,0 65,35 100,35 100,65 65,65 65,100 35,100 35,65 0,65 0,35 35,35',
});

export const SHAPE_PATHS = Object.freeze({
  heart: 'M50 100 C41.6667 89.0244 0 63.4146 0 31.7073 C0 13.4146 13.0952 0 29.7619 0 C39.2857 0 46.4286 4.878 50 13.4146 C53.5714 4.878 60.7143 0 70.2381 0 C86.9048 0 100 13.4146 100 31.7073 C100 63.4146 58.3333 89.0244 50 100 Z',
});

export const SHAPE_LABELS = Object.freeze({
  rectangle: 'Rectangle', oval: 'Oval', triangle: 'Triangle', diamond: 'Diamond', pentagon: 'Pentagon',
  hexagon: 'Hexagon', octagon: 'Octagon', parallelogram: 'Parallelogram', trapezoid: 'Trapezoid', star: 'Star',
  'arrow-right': 'Right arrow', 'arrow-left': 'Left arrow', 'arrow-up': 'Up arrow', 'arrow-down': 'Down arrow',
  chevron: 'Chevron', cross: 'Cross', heart: 'Heart',
});

export function normalizeShapeType(kind) {
  const k = typeof kind === 'string' ? kind.toLowerCase() : '';
  if (k === 'ellipse') return 'oval';
  return SHAPE_TYPES.includes(k) ? k : 'rectangle';
}

export function shapeGeometry(kind, radius) {
  const k = normalizeShapeType(kind);
  if (k === 'rectangle') {
    const r = clampTo(radius, 0, 50);
    return { kind: k, tag: 'rect', attrs: { x: 1, y: 1, width: 98, height: 98, rx: r, ry: r } };
  }
  if (k === 'oval') return { kind: k, tag: 'ellipse', attrs: { cx: 50, cy: 50, rx: 49, ry: 49 } };
  if (SHAPE_PATHS[k]) return { kind: k, tag: 'path', attrs: { d: SHAPE_PATHS[k] } };
  return { kind: k, tag: 'polygon', attrs: { points: SHAPE_POINTS[k] || SHAPE_POINTS.triangle } };
}

function attrText(attrs) {
  return Object.entries(attrs)
    .filter(([, v]) => v !== undefined && v !== null && v !== false)
    .map(([k, v]) => ` ${k}="${escapeAttr(v)}"`).join('');
}

// The element of a shape with its attributes in markup order.
export function shapeElement(kind, options = {}) {
  const o = isObject(options) ? options : {};
  const geometry = shapeGeometry(kind, o.radius ?? 0);
  const attrs = {
    ...geometry.attrs,
    fill: o.fill ?? 'none',
    stroke: o.stroke ?? 'currentColor',
    'stroke-width': o.strokeWidth ?? 2,
    'stroke-linejoin': 'round',
    'stroke-linecap': 'round',
  };
  if (o.vectorEffect !== false) attrs['vector-effect'] = 'non-scaling-stroke';
  if (o.className) attrs.class = o.className;
  if (isObject(o.extraAttrs)) Object.assign(attrs, o.extraAttrs);
  return { kind: geometry.kind, tag: geometry.tag, attrs };
}

export function shapeElementMarkup(kind, options = {}) {
  const { tag, attrs } = shapeElement(kind, options);
  return `<${tag}${attrText(attrs)}></${tag}>`;
}

export function shapeSvgMarkup(kind, options = {}) {
  const o = isObject(options) ? options : {};
  const attrs = {
    viewBox: '0 0 100 100',
    preserveAspectRatio: 'none',
    class: o.svgClass ?? 'veska-shape-svg',
    xmlns: 'http://www.w3.org/2000/svg',
  };
  if (o.ariaHidden !== false) attrs['aria-hidden'] = 'true';
  const title = o.title ? `<title>${escapeAttr(o.title)}</title>` : '';
  return `<svg${attrText(attrs)}>${title}${shapeElementMarkup(kind, o)}</svg>`;
}

export function shapeMenuItems(labels) {
  const l = isObject(labels) ? labels : {};
  return SHAPE_TYPES.map((kind) => ({
    kind,
    label: typeof l[kind] === 'string' && l[kind] ? l[kind] : SHAPE_LABELS[kind],
  }));
}

export function shapeMenuMarkup(options = {}) {
  const o = isObject(options) ? options : {};
  const attribute = o.attribute || 'data-shape-kind';
  const swatchClass = o.swatchClass ?? 'shape-swatch';
  const buttonClass = o.buttonClass ? ` class="${escapeAttr(o.buttonClass)}"` : '';
  return shapeMenuItems(o.labels).map(({ kind, label }) => (
    `<button type="button"${buttonClass} ${escapeAttr(attribute)}="${escapeAttr(kind)}" title="${escapeAttr(label)}">`
    + `<span class="${escapeAttr(swatchClass)}" data-shape-preview="${escapeAttr(kind)}">`
    + shapeSvgMarkup(kind, { svgClass: 'veska-shape-preview-svg', strokeWidth: 1 })
    + `</span><span>${escapeAttr(label)}</span></button>`
  )).join('');
}

// --- page operations (touch the document only when called) ---

const SVG_NS = 'http://www.w3.org/2000/svg';

function documentOf(target) {
  const doc = target && target.ownerDocument;
  return doc && typeof doc.createElementNS === 'function' ? doc : null;
}

export function renderShapePreview(target, kind, options = {}) {
  const doc = documentOf(target);
  if (!doc) return null;
  const o = isObject(options) ? options : {};
  const { kind: k, tag, attrs } = shapeElement(kind, {
    radius: o.radius, fill: o.fill ?? 'none', stroke: o.stroke ?? 'currentColor', strokeWidth: o.strokeWidth ?? 1,
  });
  const svg = doc.createElementNS(SVG_NS, 'svg');
  svg.setAttribute('viewBox', '0 0 100 100');
  svg.setAttribute('preserveAspectRatio', 'none');
  svg.setAttribute('class', 'veska-shape-preview-svg');
  svg.setAttribute('aria-hidden', 'true');
  const el = doc.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attrs)) el.setAttribute(name, String(value));
  svg.appendChild(el);
  target.replaceChildren(svg);
  target.setAttribute('data-shape-preview', k);
  return svg;
}

export function hydrateShapeMenu(scope) {
  const root = scope || (typeof document !== 'undefined' ? document : null);
  if (!root || typeof root.querySelectorAll !== 'function') return 0;
  const nodes = root.querySelectorAll('[data-shape-kind] .shape-swatch, [data-shape-type] .shape-swatch, [data-shape-preview]');
  let count = 0;
  for (const node of nodes) {
    const owner = typeof node.closest === 'function' ? node.closest('[data-shape-kind], [data-shape-type]') : null;
    const kind = node.getAttribute('data-shape-preview')
      || (owner && (owner.getAttribute('data-shape-kind') || owner.getAttribute('data-shape-type')))
      || 'rectangle';
    if (renderShapePreview(node, kind)) count += 1;
  }
  return count;
}
