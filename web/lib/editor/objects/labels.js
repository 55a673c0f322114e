// In-place editing of the plain-text labels of shapes and flowchart symbols. While a label is edited
// its element on the canvas is editable: typing writes `content.text` (dirty, no history entry),
// pasting inserts plain text only, Escape ends the edit; the history entry is made when it ends.
import { addCanvasHook, runCanvasHooks } from '../canvas/hooks.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { notePresentationPaste } from '../project-flows.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import {
  finishInPlaceEdits, isPresentationProtected, nextFrame, objectById, record, setSelection,
} from './scope.js';

const KINDS = Object.freeze({
  shape: { key: 'shapeTextEditId', selector: '.shape-text' },
  flowchart: { key: 'flowchartTextEditId', selector: '.flowchart-text' },
});

export const SHAPE_TEXT_TOOLBAR_CLASS = 'shape-text-toolbar';

function labelElement(objectId, type) {
  const node = canvasObjectNode(objectId, state.activeScope || 'slide', editorGlobal().document);
  return node ? node.querySelector(KINDS[type].selector) : null;
}

function labelText(label) {
  if (!label) return null;
  return typeof label.innerText === 'string' ? label.innerText : label.textContent || '';
}

function focusLabel(objectId, type) {
  const label = labelElement(objectId, type);
  if (!label) return;
  label.focus?.({ preventScroll: true });
  const doc = label.ownerDocument;
  const selection = doc.defaultView?.getSelection?.();
  if (!selection || typeof doc.createRange !== 'function') return;
  const range = doc.createRange();
  range.selectNodeContents(label);
  if (type === 'shape') range.collapse(false);
  selection.removeAllRanges();
  selection.addRange(range);
}

function beginLabelEdit(objectId, type) {
  const object = objectById(objectId);
  if (!object || object.type !== type || object.locked) return false;
  finishInPlaceEdits();
  state[KINDS[type].key] = object.id;
  setSelection([object.id], object.id);
  renderAll();
  nextFrame(() => {
    focusLabel(object.id, type);
    if (type === 'shape') runCanvasHooks('shapeText:toolbar', object.id);
  });
  return true;
}

function finishLabelEdit(type, commit = true, rerender = true) {
  const { key } = KINDS[type];
  const id = state[key];
  if (!id) return false;
  const object = objectById(id);
  const text = labelText(labelElement(id, type));
  if (object && text !== null) {
    object.content = record(object.content);
    object.content.text = text;
  }
  state[key] = '';
  if (type === 'shape') {
    for (const toolbar of editorGlobal().document?.querySelectorAll?.(`.${SHAPE_TEXT_TOOLBAR_CLASS}`) || []) toolbar.remove();
  }
  if (commit) commitHistory('');
  if (rerender) renderAll();
  return true;
}

export const beginShapeTextEdit = (objectId) => beginLabelEdit(objectId, 'shape');
export const beginFlowchartTextEdit = (objectId) => beginLabelEdit(objectId, 'flowchart');
export const finishShapeTextEdit = (commit = true, rerender = true) => finishLabelEdit('shape', commit, rerender);
export const finishFlowchartTextEdit = (commit = true, rerender = true) => finishLabelEdit('flowchart', commit, rerender);

// Makes the label of the object being edited an editing surface.
function attachLabelEditing(node, object, type) {
  const label = node.querySelector(KINDS[type].selector);
  if (!label) return;
  label.contentEditable = 'plaintext-only';
  label.spellcheck = false;
  label.addEventListener('input', () => {
    object.content = record(object.content);
    object.content.text = labelText(label) || '';
    setDirty(true);
  });
  label.addEventListener('paste', (event) => {
    event.preventDefault();
    const text = event.clipboardData?.getData?.('text/plain') || '';
    if (!text) return;
    label.ownerDocument.execCommand?.('insertText', false, text);
    if (!isPresentationProtected()) notePresentationPaste(text, object.id);
  });
  label.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      finishLabelEdit(type);
      return;
    }
    if (type === 'shape') event.stopPropagation();
  });
  if (type === 'shape') {
    for (const name of ['pointerdown', 'click', 'keyup']) label.addEventListener(name, (event) => event.stopPropagation());
  }
}

let installed = false;

export function installLabelEditing() {
  if (installed) return;
  installed = true;
  addCanvasHook('object:element', (node, inner, object, ctx) => {
    if (!object || (ctx && ctx.scope === 'thumbnail')) return;
    for (const type of Object.keys(KINDS)) {
      if (object.type === type && state[KINDS[type].key] === object.id) attachLabelEditing(node, object, type);
    }
  });
  addCanvasHook('edit:finish', () => {
    finishShapeTextEdit(true, false);
    finishFlowchartTextEdit(true, false);
  });
}
