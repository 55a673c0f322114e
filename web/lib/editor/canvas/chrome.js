// The canvas's chrome (selection boxes, layout placeholders, guides, overlays of the sections) is
// drawn anew by every render. Taking the previous elements out of the page and putting new ones in
// has the web view paint the whole canvas again, even when they came out the same; so a render
// keeps the previous elements on the page while it draws, out of the way of the sections that look
// for their own (see `holdCanvasChrome`), and afterwards turns each previous element into the fresh
// one of its kind (`adoptElement`). Only chrome whose elements carry no listeners of their own is
// taken over this way; the rest is replaced as drawn.
import { adoptElement } from './dom.js';

// What a held element is called while the sections draw: none of their selectors finds it.
const HELD_CLASS = 'canvas-chrome-held';

// Chrome kinds (first class name) whose elements may be taken over: their events are handled by
// the canvas for the whole page, by the class names and data attributes they carry.
const ADOPTABLE = new Set([
  'blend-selection-box', 'multi-selection-box', 'slide-layout-placeholder', 'project-guide',
  'smart-guide', 'smart-guide-label', 'editor-motion-path-overlay', 'dtp-text-flow-links-overlay',
]);

const kindOf = (className) => String(className || '').trim().split(/\s+/, 1)[0];

// What tells two elements of one kind apart.
function chromeKey(node, className) {
  const { dataset } = node;
  return [node.namespaceURI, node.localName, kindOf(className), dataset.objectId ?? '', dataset.layoutPlaceholder ?? '', dataset.guideId ?? ''].join('\u0001');
}

// Holds every child of the canvas that `keep` does not claim: elements of chrome stay on the page
// under a neutral class name until `settle` matches them with fresh chrome; anything else (text,
// elements of objects no longer drawn) is taken out. Answers
//   held(node)      whether the node is still held
//   remaining()     the nodes still held, in page order
//   settle(nodes)   the fresh nodes, each fresh chrome element that matches a held one replaced by
//                   that one (which now looks like it); the fresh element leaves the page.
export function holdCanvasChrome(canvas, keep) {
  const held = new Map();
  for (const child of [...canvas.childNodes]) {
    if (keep(child)) continue;
    const className = child.nodeType === 1 ? child.getAttribute('class') : null;
    if (!ADOPTABLE.has(kindOf(className)) || child.classList.contains('canvas-object')) {
      child.remove();
      continue;
    }
    held.set(child, { className, key: chromeKey(child, className) });
    child.setAttribute('class', HELD_CLASS);
  }
  const settleOne = (node) => {
    if (node.nodeType !== 1 || !held.size) return node;
    const className = node.getAttribute('class');
    if (!ADOPTABLE.has(kindOf(className))) return node;
    const key = chromeKey(node, className);
    for (const [old, info] of held) {
      if (info.key !== key) continue;
      held.delete(old);
      old.setAttribute('class', info.className);
      adoptElement(old, node);
      node.remove();
      return old;
    }
    return node;
  };
  return {
    held: (node) => held.has(node),
    remaining: () => [...held.keys()],
    settle: (nodes) => nodes.map(settleOne),
  };
}
