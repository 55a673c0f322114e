// The rulers beside the canvas: tick steps for the zoom, tick lists, the selection band, and the
// rendering that rebuilds a ruler's ticks only when the zoom or the page size changes, moves its
// selection band in place and otherwise just shifts it with the scrolled canvas.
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

// The key of a ruler's ticks: the page size and the zoom. The selection band is not part of it; it
// is one element of the ruler, moved in place.
export function rulerRenderKey(axis, pageWidth, pageHeight, zoom) {
  const r = (v) => roundTo(v, 2);
  return [r(pageWidth), r(pageHeight), r(zoom), r(rulerMajorStep(zoom)), axis].join('|');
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

function setStyle(node, name, value) {
  if (node.style[name] !== value) node.style[name] = value;
}

// The selection band of a ruler: shown over the selection's extent on that axis, hidden (but kept)
// without a selection. Moving it repaints the band alone, where building the ruler again would
// repaint the whole ruler and, with it, in the web view, everything between the ruler and the edit.
function placeBand(host, axis, zoom, bounds) {
  let band = host.querySelector(':scope > .ruler-selection-range');
  if (!band) {
    band = host.ownerDocument.createElement('div');
    band.className = 'ruler-selection-range';
    host.prepend(band);
  }
  if (!bounds) {
    setStyle(band, 'visibility', 'hidden');
    return;
  }
  const start = (axis === 'x' ? bounds.left : bounds.top) * zoom;
  const length = (axis === 'x' ? bounds.width : bounds.height) * zoom;
  setStyle(band, axis === 'x' ? 'left' : 'top', `${roundTo(start, 2)}px`);
  setStyle(band, axis === 'x' ? 'width' : 'height', `${roundTo(length, 2)}px`);
  setStyle(band, 'visibility', '');
}

// Brings one ruler up to date: its ticks are built again only when their key changed (answers
// whether they were), its selection band is moved in place.
export function buildRuler(ruler, axis, { pageWidth, pageHeight, zoom, bounds }) {
  const key = rulerRenderKey(axis, pageWidth, pageHeight, zoom);
  const current = ruler.dataset.renderKey === key && ruler.querySelector(':scope > .ruler-track');
  const host = track(ruler);
  if (current) {
    placeBand(host, axis, zoom, bounds);
    return false;
  }
  ruler.dataset.renderKey = key;
  const doc = ruler.ownerDocument;
  host.replaceChildren();
  const size = axis === 'x' ? pageWidth : pageHeight;
  host.style[axis === 'x' ? 'width' : 'height'] = `${roundTo(size * zoom, 2)}px`;
  placeBand(host, axis, zoom, bounds);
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
