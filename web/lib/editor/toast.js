// Short notices in the page's live region (`toastRegion`): plain text, removed after their time.
import { editorGlobal } from './host.js';
import { els } from './state.js';

export const TOAST_DURATION_MS = 3000;
const MIN_DURATION_MS = 1000;

// Long notices (a refusal that says what to remove) stay long enough to be read.
const READING_MS_PER_CHARACTER = 50;

export function showToast(message, type = '', duration = 0) {
  const global = editorGlobal();
  const doc = global.document;
  const region = els.toastRegion || doc?.getElementById?.('toastRegion');
  if (!region || typeof doc?.createElement !== 'function') return null;
  const toast = doc.createElement('div');
  toast.className = type ? `toast ${type}` : 'toast';
  toast.textContent = String(message ?? '');
  region.append(toast);
  const reading = Math.max(TOAST_DURATION_MS, String(message ?? '').length * READING_MS_PER_CHARACTER);
  const wait = Math.max(MIN_DURATION_MS, Number(duration) || reading);
  global.setTimeout(() => toast.remove(), wait);
  return toast;
}
