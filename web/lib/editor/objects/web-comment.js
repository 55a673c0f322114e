// Web frames (an address asked for in the text dialog, checked as an http or https address) and
// comments (a small marker near the page's top-right corner with its own text editor).
import { normalizeWebUrl } from '../../model/links.js';
import { createDialog } from '../../ui/dialogs.js';
import { h } from '../../ui/dom.js';
import { editorGlobal } from '../host.js';
import { showToast } from '../toast.js';
import { addCreatedObject } from './create.js';
import { defaultObject } from './defaults.js';
import { deleteSelectedObject } from './delete.js';
import { commitAndRender, pageSize, record, setSelection } from './scope.js';
import { objectServices } from './services.js';
import { txt } from './texts.js';

// The checked address of a dialog answer: '' for a cancelled or empty one, null for a refused one.
async function askWebAddress(value, confirmLabel) {
  const answer = await objectServices.openTextInputDialog({ title: txt('webPage'), label: 'URL', value, confirmLabel });
  const text = String(answer ?? '').trim();
  if (!text) return '';
  const url = normalizeWebUrl(text);
  if (!url) {
    showToast(txt('invalidUrl'), 'error');
    return null;
  }
  return url;
}

export async function createWebObject() {
  const url = await askWebAddress('https://', txt('insert'));
  if (!url) return null;
  const object = defaultObject('web');
  object.content.url = url;
  return addCreatedObject(object);
}

export async function editWebObject(object) {
  if (!object || object.type !== 'web' || object.locked) return false;
  const url = await askWebAddress(record(object.content).url || 'https://', txt('apply'));
  if (!url) return false;
  object.content.url = url;
  commitAndRender();
  return true;
}

// --- Comments ----------------------------------------------------------------------------------

let editor = null;

export function createComment() {
  const object = defaultObject('comment');
  object.x = Math.max(16, pageSize().width - 32 - 32);
  object.y = 32;
  addCreatedObject(object);
  openCommentEditor(object);
  return object;
}

// Closes the open comment editor, storing its text first when `apply`.
export function closeCommentEditor(apply = false) {
  const current = editor;
  if (!current) return false;
  editor = null;
  if (apply) {
    current.object.content = record(current.object.content);
    current.object.content.text = current.textarea.value;
    commitAndRender();
  }
  current.dialog.close();
  return true;
}

export function openCommentEditor(object) {
  if (!object || object.type !== 'comment' || object.locked) return false;
  const doc = editorGlobal().document;
  if (!doc || !doc.body) return false;
  if (editor) closeCommentEditor(false);
  const textarea = h('textarea', { class: 'veska-ui-input comment-editor-text', rows: '5', placeholder: txt('commentPlaceholder') });
  textarea.value = record(object.content).text || '';
  const dialog = createDialog({
    title: txt('editComment'),
    applyLabel: txt('apply'),
    cancelLabel: txt('cancel'),
    closeLabel: txt('close'),
    showHeaderClose: true,
    cardClass: 'comment-editor-dialog',
    initialFocus: textarea,
    onCancel: () => { editor = null; },
    onApply: () => {
      const current = editor;
      editor = null;
      if (current) {
        object.content = record(object.content);
        object.content.text = textarea.value;
        commitAndRender();
      }
      return true;
    },
  });
  const remove = h('button', { type: 'button', class: 'veska-ui-button danger', 'data-comment-delete': '', text: txt('delete') });
  remove.addEventListener('click', () => {
    closeCommentEditor(false);
    setSelection([object.id], object.id);
    deleteSelectedObject();
  });
  dialog.footer.prepend(remove);
  dialog.body.append(textarea);
  textarea.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      closeCommentEditor(true);
    }
  });
  editor = { object, dialog, textarea };
  return true;
}
