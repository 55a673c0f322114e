// The generic one-line text dialog: a promise of the trimmed text, or null when cancelled.
import { els, state } from '../state.js';
import { label as text } from './html.js';

function hide() {
  const dialog = els.textInputDialog;
  if (!dialog) return;
  dialog.hidden = true;
  dialog.classList.add('hidden');
}

export function closeTextInputDialog(value = null) {
  const resolve = state.textInputDialogResolve;
  state.textInputDialogResolve = null;
  hide();
  if (typeof resolve === 'function') resolve(value);
}

export function confirmTextInputDialog() {
  const input = els.textInputDialogInput;
  const value = String(input?.value ?? '').trim();
  if (!value) {
    input?.focus();
    return false;
  }
  closeTextInputDialog(value);
  return true;
}

export function openTextInputDialog({ title, label, value = '', confirmLabel } = {}) {
  const dialog = els.textInputDialog;
  const input = els.textInputDialogInput;
  if (!dialog || !input) return Promise.resolve(null);
  if (typeof state.textInputDialogResolve === 'function') closeTextInputDialog(null);
  return new Promise((resolve) => {
    state.textInputDialogResolve = resolve;
    if (els.textInputDialogTitle) els.textInputDialogTitle.textContent = title || text('name', 'Name');
    if (els.textInputDialogLabel) els.textInputDialogLabel.textContent = label || text('name', 'Name');
    if (els.confirmTextInputDialogButton) els.confirmTextInputDialogButton.textContent = confirmLabel || text('save', 'Save');
    input.value = value == null ? '' : String(value);
    dialog.hidden = false;
    dialog.classList.remove('hidden');
    input.focus();
    input.select();
  });
}

let bound = false;
export function bindTextInputDialog() {
  if (bound) return;
  bound = true;
  els.confirmTextInputDialogButton?.addEventListener('click', () => confirmTextInputDialog());
  els.cancelTextInputDialogButton?.addEventListener('click', () => closeTextInputDialog(null));
  els.closeTextInputDialogButton?.addEventListener('click', () => closeTextInputDialog(null));
  els.textInputDialogInput?.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      confirmTextInputDialog();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      closeTextInputDialog(null);
    }
  });
  els.textInputDialog?.addEventListener('click', (event) => {
    if (event.target === els.textInputDialog) closeTextInputDialog(null);
  });
}
