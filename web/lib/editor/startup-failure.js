// The report of a start-up that could not finish: a log line, the error on the root element and an
// alert box in the toast region.
import { editorGlobal } from './host.js';

export const LOG_PREFIX = '[Veska Orvane] ';
const DETAIL_LIMIT = 500;

function detailOf(error) {
  if (error && typeof error.stack === 'string' && error.stack) return error.stack;
  if (error && typeof error.message === 'string' && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  return 'Unknown startup error';
}

function messageOf(error) {
  if (error && typeof error.message === 'string' && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  return 'Unknown error';
}

export function reportStartupFailure(error) {
  const global = editorGlobal();
  global.console?.error?.(`${LOG_PREFIX}editor initialization failed:`, error);
  const doc = global.document;
  if (!doc) return;
  doc.documentElement?.setAttribute?.('data-veska-editor-init-error', detailOf(error).slice(0, DETAIL_LIMIT));
  const host = doc.getElementById?.('toastRegion') || doc.body;
  if (!host || typeof doc.createElement !== 'function') return;
  const box = doc.createElement('div');
  box.className = 'startup-fatal-error';
  box.setAttribute('role', 'alert');
  box.textContent = `Veska Orvane could not finish starting: ${messageOf(error)}`;
  // Legible before (and whatever) the style sheets say about it.
  Object.assign(box.style, {
    maxWidth: '420px', padding: '12px 14px', borderRadius: '8px', background: '#7a1d16', color: '#fff',
    font: '500 13px/1.45 system-ui, sans-serif', boxShadow: '0 8px 24px rgba(0, 0, 0, .22)', pointerEvents: 'auto',
  });
  host.append(box);
}
