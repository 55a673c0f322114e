// Presentation Properties (general data and the editing protection by password) and the protected
// state of the page. The password is kept only as the UI kit's salted PBKDF2 value.
import { isPresentationProtected } from '../canvas/pipeline.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { editorGlobal, logWarning } from '../host.js';
import { label as text } from '../panels/html.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import { protectionPasswordHash, verifyProtectionPassword } from '../../ui/protection.js';
import { applyPresentationValues, propertyTimestamp, protectionRecord } from './logic.js';

export const presentationProtected = () => isPresentationProtected(state.project);

let openSettings = () => false;
// The Properties dialog, opened by "More Settings…" and when the UI kit offers no dialog.
export function setProjectSettingsOpener(fn) {
  if (typeof fn === 'function') openSettings = fn;
}

let wasProtected = false;

// Runs on every full render: the body class, and on entering the protected state the open
// in-place edit is finished and the selection cleared.
export function applyPresentationProtectionState() {
  const doc = editorGlobal().document;
  const on = presentationProtected();
  doc?.body?.classList.toggle('presentation-protected', on);
  if (on && !wasProtected) {
    wasProtected = true;
    runCanvasHooks('edit:finish');
    const hasSelection = state.selectedObjectId || (Array.isArray(state.selectedObjectIds) && state.selectedObjectIds.length);
    if (hasSelection && !canvasHookValue('selection:clear')) {
      state.selectedObjectId = '';
      state.selectedObjectIds = [];
    }
  } else if (!on) {
    wasProtected = false;
  }
}

function fields(project) {
  const metadata = project.metadata || {};
  const protection = protectionRecord(project);
  const locked = protection.enabled === true;
  const lang = editorGlobal().document?.documentElement?.lang || undefined;
  return [
    { type: 'section', label: text('general', 'General') },
    { key: 'title', label: text('title', 'Title'), value: metadata.title || '' },
    { key: 'author', label: text('author', 'Author'), value: metadata.author || '' },
    { key: 'description', type: 'textarea', label: text('description', 'Description'), value: metadata.description || '', wide: true, rows: 3 },
    { key: 'createdAt', label: text('created', 'Created'), value: propertyTimestamp(metadata.createdAt, lang), readonly: true },
    { key: 'updatedAt', label: text('modified', 'Modified'), value: propertyTimestamp(metadata.updatedAt, lang), readonly: true },
    { type: 'section', label: text('protection', 'Protection') },
    locked && protection.passwordHash
      ? { key: 'currentPassword', type: 'password', label: text('currentPassword', 'Current password'), value: '', autocomplete: 'current-password' }
      : null,
    { key: 'protect', type: 'checkbox', label: text('protectEditing', 'Protect Editing'), value: locked },
    {
      key: 'newPassword', type: 'password', autocomplete: 'new-password', value: '',
      label: locked ? text('newPasswordOptional', 'New password (optional)') : text('password', 'Password'),
    },
    { key: 'confirmPassword', type: 'password', label: text('confirmPassword', 'Confirm password'), value: '', autocomplete: 'new-password' },
  ];
}

// The stored-value functions; a page without WebCrypto reports the refusal instead of storing a
// weaker value.
async function applyValues(values) {
  try {
    return await applyPresentationValues(state.project, values, {
      hash: protectionPasswordHash,
      verify: verifyProtectionPassword,
    });
  } catch (error) {
    logWarning('[Veska Orvane] presentation protection failed.', error);
    return { ok: false, error: 'protectionUnavailable' };
  }
}

const REFUSALS = {
  incorrectPassword: 'Incorrect password.',
  passwordsDoNotMatch: 'Passwords do not match.',
  passwordRequired: 'A password is required to enable protection.',
  protectionUnavailable: 'Password protection is not available on this system.',
};

// Applies the dialog's values; answers false (dialog stays open) after a refusal.
export async function applyPresentationProperties(values) {
  if (!state.project) return false;
  const result = await applyValues(values || {});
  if (!result.ok) {
    showToast(text(result.error, REFUSALS[result.error]), 'error');
    return false;
  }
  setDirty(true);
  commitHistory();
  renderAll();
  applyPresentationProtectionState();
  notifyRibbonState();
  return true;
}

export function openPresentationProperties() {
  if (!state.project) return false;
  const ui = editorGlobal().VeskaUI;
  if (!ui || typeof ui.openPropertiesDialog !== 'function') {
    openSettings();
    return false;
  }
  ui.openPropertiesDialog({
    title: text('presentationProperties', 'Presentation Properties'),
    cardClass: 'presentation-properties-dialog',
    applyLabel: text('apply', 'Apply'),
    cancelLabel: text('cancel', 'Cancel'),
    closeLabel: text('close', 'Close'),
    fields: fields(state.project),
    moreLabel: text('moreSettings', 'More Settings…'),
    onMore: (values, dialog) => {
      if (presentationProtected()) {
        showToast(text('unprotectFirst', 'Unprotect the presentation first.'), 'error');
        return;
      }
      dialog.close();
      openSettings();
    },
    onApply: (values) => applyPresentationProperties(values),
  });
  return true;
}
