// The find (and replace) dialog.
import { h, hasDom, trapFocus, uid } from './dom.js';

const DEFAULT_LABELS = {
  find: 'Find', replace: 'Replace With', findNext: 'Find next', replaceAll: 'Replace All', close: 'Close',
  matchCase: 'Match case', wholeWords: 'Whole words', scope: 'Scope',
};

export function openSearchReplaceDialog(options = {}) {
  if (!hasDom()) throw new Error('VeskaUI.openSearchReplaceDialog requires DOM.');
  const mode = options.mode === 'replace' ? 'replace' : 'find';
  const labels = { ...DEFAULT_LABELS, ...(options.labels || {}) };
  const title = options.title || labels.find;
  const titleId = uid('veska-search-title-');
  const field = (label, input) => h('label', { class: 'veska-ui-field' }, [h('span', { class: 'veska-ui-field-label', text: label }), input]);
  const findInput = h('input', { type: 'text', class: 'veska-ui-input', 'data-veska-search': 'find', autocomplete: 'off' });
  findInput.value = String(options.query ?? '');
  const replaceInput = mode === 'replace' ? h('input', { type: 'text', class: 'veska-ui-input', 'data-veska-search': 'replace', autocomplete: 'off' }) : null;
  if (replaceInput) replaceInput.value = String(options.replacement ?? '');
  let scopeSelect = null;
  const scopes = Array.isArray(options.scopes) ? options.scopes : (Array.isArray(options.scopeOptions) ? options.scopeOptions : []);
  if (scopes.length) {
    scopeSelect = h('select', { class: 'veska-ui-select', 'data-veska-search': 'scope' });
    for (const s of scopes) {
      const o = s && typeof s === 'object' ? s : { value: s, label: s };
      scopeSelect.append(h('option', { value: String(o.value), text: String(o.label ?? o.value) }));
    }
    if (options.scope !== undefined || options.defaultScope !== undefined) scopeSelect.value = String(options.scope ?? options.defaultScope);
  }
  const matchCase = h('input', { type: 'checkbox', class: 'veska-ui-check', 'data-veska-search': 'match-case' });
  matchCase.checked = Boolean(options.matchCase);
  const wholeWords = h('input', { type: 'checkbox', class: 'veska-ui-check', 'data-veska-search': 'whole-words' });
  wholeWords.checked = Boolean(options.wholeWords);
  const status = h('p', { class: 'veska-search-status', role: 'status', 'aria-live': 'polite' });
  const closeButton = h('button', { type: 'button', class: 'veska-ui-button', 'data-veska-dialog-action': 'close', text: labels.close });
  const findButton = h('button', { type: 'button', class: `veska-ui-button${mode === 'find' ? ' primary' : ''}`, 'data-veska-dialog-action': 'find-next', text: labels.findNext });
  const replaceButton = mode === 'replace'
    ? h('button', { type: 'button', class: 'veska-ui-button primary', 'data-veska-dialog-action': 'replace-all', text: labels.replaceAll }) : null;
  const body = h('div', { class: 'veska-ui-dialog-body veska-search-body' }, [
    field(labels.find, findInput),
    replaceInput ? field(labels.replace, replaceInput) : null,
    scopeSelect ? field(labels.scope, scopeSelect) : null,
    h('div', { class: 'veska-search-options' }, [
      h('label', { class: 'veska-ui-field-check' }, [matchCase, h('span', { text: labels.matchCase })]),
      h('label', { class: 'veska-ui-field-check' }, [wholeWords, h('span', { text: labels.wholeWords })]),
    ]),
    status,
  ]);
  const card = h('div', { class: 'veska-ui-dialog-card veska-search-replace-dialog', role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': titleId }, [
    h('div', { class: 'veska-ui-dialog-header' }, [h('h2', { class: 'veska-ui-dialog-title', id: titleId, text: title })]),
    body,
    h('div', { class: 'veska-ui-dialog-footer' }, [closeButton, findButton, replaceButton]),
  ]);
  const layer = h('div', { class: 'veska-ui-dialog-layer veska-search-replace-layer' }, [card]);

  const setStatus = (text) => { status.textContent = String(text ?? ''); };
  const current = () => ({ matchCase: matchCase.checked, wholeWords: wholeWords.checked, scope: scopeSelect ? scopeSelect.value : undefined });
  let closed = false;
  let trap = null;
  const dialog = { layer, overlay: layer, card, findInput, replaceInput, setStatus, close: () => close() };
  const helpers = { setStatus, dialog };
  const close = () => {
    if (closed) return;
    closed = true;
    layer.remove();
    if (trap) trap.destroy();
    if (typeof options.onClose === 'function') options.onClose();
  };
  const findNext = () => {
    if (!findInput.value) { findInput.focus(); return; }
    if (typeof options.onFind === 'function') options.onFind(findInput.value, current(), helpers);
  };
  const replaceAll = () => {
    if (!findInput.value) { findInput.focus(); return; }
    if (typeof options.onReplaceAll === 'function') options.onReplaceAll(findInput.value, replaceInput.value, current(), helpers);
  };
  closeButton.addEventListener('click', close);
  findButton.addEventListener('click', findNext);
  if (replaceButton) replaceButton.addEventListener('click', replaceAll);
  layer.addEventListener('click', (event) => { if (event.target === layer) close(); });
  layer.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault(); event.stopPropagation(); close(); return;
    }
    if (event.key !== 'Enter' || event.shiftKey || event.altKey) return;
    if (event.target instanceof HTMLTextAreaElement || event.target.tagName === 'BUTTON') return;
    event.preventDefault();
    if (mode === 'replace' && (event.ctrlKey || event.metaKey)) replaceAll();
    else findNext();
  });
  (options.appendTo || document.body).append(layer);
  trap = trapFocus(card, { initialFocus: findInput });
  dialog.focusTrap = trap;
  return dialog;
}
