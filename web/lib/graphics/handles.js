// Selection handles of one object: eight resize handles and a rotate handle.
import { isObject } from './numbers.js';
import { RESIZE_HANDLES } from './vocab.js';

export function selectionHandleDescriptors(options = {}) {
  const o = isObject(options) ? options : {};
  const list = RESIZE_HANDLES.map((name) => ({ kind: 'resize', handle: name }));
  if (o.rotation !== false) list.push({ kind: 'rotate', handle: 'rotate' });
  return list;
}

function setData(node, key, value) {
  if (/^[a-z][a-zA-Z0-9]*$/.test(key) && node.dataset) node.dataset[key] = value;
  else node.setAttribute(`data-${key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`).replace(/^-+/, '')}`, value);
}

export function renderSelectionHandles(target, options = {}) {
  const doc = target && target.ownerDocument;
  if (!doc) return [];
  const o = {
    rotation: true,
    locked: false,
    resizeClass: 'resize-handle',
    rotationClass: 'rotation-handle',
    resizeDataset: 'handle',
    rotationDataset: 'rotateHandle',
    clearSelector: '[data-veska-graphics-handle]',
    rotateTitle: 'Rotate',
    rotationAtBottom: false,
    selectionBox: true,
    ...(isObject(options) ? options : {}),
  };
  for (const old of target.querySelectorAll(o.clearSelector)) old.remove();
  target.classList.add('veska-graphics-selection-host');
  if (o.locked) return [];
  if (o.selectionBox !== false) {
    const box = doc.createElement('span');
    box.className = 'veska-graphics-selection-box';
    box.setAttribute('data-veska-graphics-handle', 'selection-box');
    target.appendChild(box);
  }
  const nodes = [];
  for (const d of selectionHandleDescriptors({ rotation: o.rotation })) {
    const node = doc.createElement('span');
    node.setAttribute('aria-hidden', 'true');
    if (d.kind === 'resize') {
      node.className = [o.resizeClass, d.handle, 'veska-graphics-resize-handle'].filter(Boolean).join(' ');
      setData(node, o.resizeDataset, d.handle);
      node.setAttribute('data-veska-graphics-handle', 'resize');
    } else {
      node.className = [o.rotationClass, o.rotationAtBottom ? 'bottom' : '', 'veska-graphics-rotation-handle'].filter(Boolean).join(' ');
      setData(node, o.rotationDataset, '1');
      node.title = o.rotateTitle;
      node.setAttribute('data-veska-graphics-handle', 'rotate');
    }
    target.appendChild(node);
    nodes.push(node);
  }
  return nodes;
}
