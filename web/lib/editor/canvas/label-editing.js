// In-place editing of the plain-text label of a shape or flowchart: typing writes content.text,
// a paste inserts only its plain text (and is noted in the authorship journal), Escape finishes,
// and key, pointer and click events stay in the label.
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { keepKeyboardOnCanvas } from '../overlays.js';
import { notePresentationPaste } from '../project-flows.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import { replaceSelectionWithText } from '../text/selection.js';
import { hasCanvasHook, runCanvasHooks } from './hooks.js';

const STOPPED = ['keydown', 'keyup', 'keypress', 'pointerdown', 'pointerup', 'mousedown', 'mouseup', 'click', 'dblclick'];

// Ends a label edit: the editing section's own finish when one is installed, else the edit id is
// cleared, the text committed and the editor redrawn.
export function finishLabelEdit(kind) {
  if (hasCanvasHook('edit:finish')) {
    runCanvasHooks('edit:finish');
    return;
  }
  if (kind === 'flowchart') state.flowchartTextEditId = '';
  else state.shapeTextEditId = '';
  commitHistory();
  renderAll();
}

function insertPlainText(label, text) {
  const doc = label.ownerDocument;
  const selection = doc.getSelection ? doc.getSelection() : null;
  if (!selection || !selection.rangeCount || !label.contains(selection.anchorNode)) {
    label.append(doc.createTextNode(text));
    return;
  }
  replaceSelectionWithText(doc, selection, text);
}

// Makes a shape (`kind` shape) or flowchart label the editable surface of its object.
export function attachLabelEditing(label, object, kind = 'shape') {
  label.contentEditable = 'plaintext-only';
  if (label.contentEditable !== 'plaintext-only') label.contentEditable = 'true';
  label.spellcheck = false;
  label.style.pointerEvents = 'auto';
  const write = () => {
    if (!object.content || typeof object.content !== 'object') object.content = {};
    object.content.text = label.innerText.replace(/\n$/, '');
    setDirty(true);
  };
  label.addEventListener('input', write);
  label.addEventListener('paste', (event) => {
    event.preventDefault();
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!text) return;
    insertPlainText(label, text);
    write();
    notePresentationPaste(text, object.id);
  });
  label.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      finishLabelEdit(kind);
      keepKeyboardOnCanvas();
    }
  });
  if (kind === 'shape') for (const type of STOPPED) label.addEventListener(type, (event) => event.stopPropagation());
  return label;
}
