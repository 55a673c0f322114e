// The drawn feedback of drags on the canvas: smart-guide lines with their alignment and spacing
// labels, and the marquee rectangle. Sizes are divided by the zoom so that they keep their screen
// size.
import { roundTo } from '../../model/util.js';
import { pageSizeOf } from '../canvas/page-geometry.js';
import { els, state } from '../state.js';
import { childrenMatching } from '../canvas/dom.js';

const px = (value) => `${roundTo(value, 3)}px`;
const zoom = () => Math.max(0.01, Number(state.zoom) || 1);

export const emptySmartGuides = () => ({ x: [], y: [], labels: [] });

function line(doc, className, left, top, width, height) {
  const node = doc.createElement('div');
  node.className = className;
  Object.assign(node.style, { left: px(left), top: px(top), width: px(width), height: px(height) });
  node.setAttribute('aria-hidden', 'true');
  return node;
}

function label(doc, className, text, left, top, centred) {
  const node = doc.createElement('div');
  node.className = `smart-guide-label ${className}`;
  node.textContent = text;
  const u = 1 / zoom();
  Object.assign(node.style, {
    left: px(left),
    top: px(top),
    transform: `${centred ? 'translate(-50%, -100%) ' : 'translate(-100%, -50%) '}scale(${roundTo(u, 6)})`,
    transformOrigin: centred ? '50% 100%' : '100% 50%',
  });
  node.setAttribute('aria-hidden', 'true');
  return node;
}

export function clearSmartGuideElements(canvas = els.canvas) {
  if (!canvas) return;
  for (const old of childrenMatching(canvas, '.smart-guide, .smart-guide-label')) old.remove();
}

export function renderSmartGuides(canvas = els.canvas) {
  if (!canvas || !state.project) return;
  clearSmartGuideElements(canvas);
  const guides = state.smartGuides && typeof state.smartGuides === 'object' ? state.smartGuides : emptySmartGuides();
  const doc = canvas.ownerDocument;
  const page = pageSizeOf(state.project);
  const u = 1 / zoom();
  const fragment = doc.createDocumentFragment();
  for (const x of guides.x || []) fragment.appendChild(line(doc, 'smart-guide vertical', x - u / 2, 0, u, page.height));
  for (const y of guides.y || []) fragment.appendChild(line(doc, 'smart-guide horizontal', 0, y - u / 2, page.width, u));
  for (const item of guides.labels || []) {
    if (item.kind === 'align-x') {
      fragment.appendChild(label(doc, 'align', item.text, item.position, item.cross, true));
    } else if (item.kind === 'align-y') {
      fragment.appendChild(label(doc, 'align', item.text, item.cross, item.position, false));
    } else if (item.kind === 'distance-x') {
      fragment.appendChild(line(doc, 'smart-guide spacing horizontal', item.a, item.cross - u / 2, item.b - item.a, u));
      fragment.appendChild(label(doc, 'spacing', item.text, (item.a + item.b) / 2, item.cross - 4 * u, true));
    } else if (item.kind === 'distance-y') {
      fragment.appendChild(line(doc, 'smart-guide spacing vertical', item.cross - u / 2, item.a, u, item.b - item.a));
      fragment.appendChild(label(doc, 'spacing', item.text, item.cross - 4 * u, (item.a + item.b) / 2, false));
    }
  }
  canvas.appendChild(fragment);
}

export function renderSelectionMarquee(canvas = els.canvas) {
  if (!canvas) return;
  for (const old of childrenMatching(canvas, '.selection-marquee')) old.remove();
  const interaction = state.interaction;
  if (!interaction || interaction.mode !== 'marquee' || !interaction.current) return;
  const { start, current } = interaction;
  const node = line(canvas.ownerDocument, 'selection-marquee',
    Math.min(start.x, current.x), Math.min(start.y, current.y), Math.abs(current.x - start.x), Math.abs(current.y - start.y));
  canvas.appendChild(node);
}
