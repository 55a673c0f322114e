// The rulers beside the canvas: tick steps for the zoom, tick lists, the selection band, and the
// rendering that rebuilds a ruler only when its key changes and otherwise just shifts it with the
// scrolled canvas.
import { roundTo } from '../../model/util.js';

export const RULER_THICKNESS = 24;
const MAJOR_STEPS = [10, 20, 25, 50, 100, 200, 250, 500, 1000];

// The first step whose display size reaches 64 px, else 1000.
export function rulerMajorStep(zoom) {
  const z = Number(zoom) > 0 ? Number(zoom) : 1;
  return MAJOR_STEPS.find((step) => step * z >= 64) || 1000;
}

// Ticks from 0 to the page size every minor step (a fifth of the major step); major ticks below the
// page size carry a label with the rounded value.
export function rulerTicks(size, zoom) {
  const major = rulerMajorStep(zoom);
  const minor = major / 5;
  const count = Math.floor(size / minor + 1e-6);
  const ticks = [];
  for (let i = 0; i <= count; i += 1) {
    const value = i * minor;
    const ratio = value / major;
    const isMajor = Math.abs(ratio - Math.round(ratio)) < 1e-5;
    ticks.push({
      value,
      position: roundTo(value * zoom, 2),
      major: isMajor,
      label: isMajor && value < size ? String(Math.round(value)) : '',
    });
  }
  return ticks;
}

export function rulerRenderKey(axis, pageWidth, pageHeight, zoom, bounds) {
  const r = (v) => roundTo(v, 2);
  const selection = bounds ? [r(bounds.left), r(bounds.top), r(bounds.width), r(bounds.height)].join(',') : 'none';
  return [r(pageWidth), r(pageHeight), r(zoom), r(rulerMajorStep(zoom)), selection, axis].join('|');
}

function track(ruler) {
  let node = ruler.querySelector(':scope > .ruler-track');
  if (!node) {
    node = ruler.ownerDocument.createElement('div');
    node.className = 'ruler-track';
    ruler.replaceChildren(node);
  }
  return node;
}

// Rebuilds one ruler's ticks when its key changed; answers whether it did.
export function buildRuler(ruler, axis, { pageWidth, pageHeight, zoom, bounds }) {
  const key = rulerRenderKey(axis, pageWidth, pageHeight, zoom, bounds);
  if (ruler.dataset.renderKey === key && ruler.querySelector(':scope > .ruler-track')) return false;
  ruler.dataset.renderKey = key;
  const doc = ruler.ownerDocument;
  const host = track(ruler);
  host.replaceChildren();
  const size = axis === 'x' ? pageWidth : pageHeight;
  host.style[axis === 'x' ? 'width' : 'height'] = `${roundTo(size * zoom, 2)}px`;
  if (bounds) {
    const band = doc.createElement('div');
    band.className = 'ruler-selection-range';
    const start = (axis === 'x' ? bounds.left : bounds.top) * zoom;
    const length = (axis === 'x' ? bounds.width : bounds.height) * zoom;
    band.style[axis === 'x' ? 'left' : 'top'] = `${roundTo(start, 2)}px`;
    band.style[axis === 'x' ? 'width' : 'height'] = `${roundTo(length, 2)}px`;
    host.appendChild(band);
  }
  const fragment = doc.createDocumentFragment();
  for (const tick of rulerTicks(size, zoom)) {
    const mark = doc.createElement('span');
    mark.className = tick.major ? 'ruler-tick major' : 'ruler-tick';
    mark.style[axis === 'x' ? 'left' : 'top'] = `${tick.position}px`;
    fragment.appendChild(mark);
    if (tick.label) {
      const label = doc.createElement('span');
      label.className = 'ruler-label';
      label.textContent = tick.label;
      label.style[axis === 'x' ? 'left' : 'top'] = `${tick.position}px`;
      fragment.appendChild(label);
    }
  }
  host.appendChild(fragment);
  return true;
}

// Moves a ruler's content by the distance from its edge to the canvas frame's edge.
export function shiftRuler(ruler, axis, frame) {
  const host = ruler.querySelector(':scope > .ruler-track');
  if (!host || !frame) return;
  const rulerRect = ruler.getBoundingClientRect();
  const frameRect = frame.getBoundingClientRect();
  const offset = axis === 'x' ? frameRect.left - rulerRect.left : frameRect.top - rulerRect.top;
  host.style.transform = axis === 'x' ? `translate3d(${roundTo(offset, 2)}px, 0, 0)` : `translate3d(0, ${roundTo(offset, 2)}px, 0)`;
}
