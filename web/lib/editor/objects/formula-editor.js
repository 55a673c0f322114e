// The formula editor: a LaTeX text area with a live preview in the object's own style. Apply stores
// the trimmed source, renders its MathML and refits the object about its centre.
import { createDialog } from '../../ui/dialogs.js';
import { h } from '../../ui/dom.js';
import { applyFormulaVisual, formulaRenderResult, updateFormulaMathml } from '../canvas/formula.js';
import { formulaRenderer, loadFormulaRenderer } from '../../formula/render.js';
import { editorGlobal } from '../host.js';
import { commitAndRender, record } from './scope.js';
import { objectServices } from './services.js';
import { txt } from './texts.js';

let open = null;

// The preview of a source: its MathML, or the raw text ("∑" when empty) with the error line.
export function formulaPreviewContent(latex) {
  const source = String(latex ?? '');
  const result = formulaRenderResult(source);
  if (result.mathml) return { content: { latex: source, mathml: result.mathml, mathError: '' }, error: '' };
  return { content: { latex: source.trim() ? source : '∑', mathml: '', mathError: result.error }, error: result.error };
}

// Stores a source in a formula object: trimmed, MathML rendered, display mode dropped, refitted.
export function applyFormulaSource(object, latex) {
  object.content = record(object.content);
  object.content.latex = String(latex ?? '').trim();
  delete object.content.displayMode;
  updateFormulaMathml(object);
  objectServices.fitFormula(object);
  return object;
}

function commitSource(current) {
  applyFormulaSource(current.object, current.textarea.value);
  commitAndRender();
}

// Closes the open editor, storing its source first when `commit`.
export function closeFormulaEditor(commit = false) {
  const current = open;
  if (!current) return false;
  open = null;
  if (commit) commitSource(current);
  current.dialog.close();
  return true;
}

export function openFormulaEditor(object) {
  if (!object || object.type !== 'formula' || object.locked) return false;
  const doc = editorGlobal().document;
  if (!doc || !doc.body) return false;
  // The first time, the editor opens once the formula library has loaded (or failed to).
  if (!formulaRenderer()) {
    loadFormulaRenderer().catch(() => null).then(() => showFormulaEditor(object));
    return true;
  }
  return showFormulaEditor(object);
}

function showFormulaEditor(object) {
  const doc = editorGlobal().document;
  if (open) closeFormulaEditor(false);
  const textarea = h('textarea', { class: 'veska-ui-input formula-editor-latex', 'data-formula-latex': '', rows: '7', spellcheck: 'false' });
  textarea.value = record(object.content).latex || '';
  const preview = h('div', { class: 'formula-editor-preview', 'aria-live': 'polite' });
  const error = h('p', { class: 'formula-editor-error', role: 'alert' });
  const refresh = () => {
    const { content, error: message } = formulaPreviewContent(textarea.value);
    preview.textContent = '';
    applyFormulaVisual(preview, content, record(object.style));
    error.textContent = message;
    error.hidden = !message;
  };
  const dialog = createDialog({
    title: txt('editFormula'),
    applyLabel: txt('apply'),
    cancelLabel: txt('cancel'),
    closeLabel: txt('close'),
    showHeaderClose: true,
    cardClass: 'formula-editor-dialog',
    initialFocus: textarea,
    onCancel: () => { open = null; },
    onApply: () => {
      const current = open;
      open = null;
      if (current) commitSource(current);
      return true;
    },
  });
  // The preview and its error line share a box of fixed height (scrolling what does not fit), so the
  // dialog keeps its size and place while the source is typed: Apply stays under the pointer.
  const output = h('div', { class: 'formula-editor-output' }, [preview, error]);
  dialog.body.append(h('p', { class: 'veska-ui-field-help', text: txt('formulaHelp') }), textarea, output);
  textarea.addEventListener('input', refresh);
  textarea.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      closeFormulaEditor(true);
    }
  });
  open = { object, dialog, textarea };
  refresh();
  return true;
}
