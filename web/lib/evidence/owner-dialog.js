// The dialog that asks for the student's names at the first signed save.

import { names } from './student-owner.js';
import { OWNER_TEXTS, textLanguage } from './texts.js';
import { isTabKey } from '../ui/dom.js';

export const OWNER_STYLE_ID = 'veskaOwnerStyle';

export const OWNER_STYLE = `
.veska-owner-backdrop{position:fixed;inset:0;z-index:100000;display:flex;align-items:center;justify-content:center;padding:18px;background:rgba(0,0,0,.56);box-sizing:border-box}
.veska-owner-dialog{width:100%;max-width:520px;box-sizing:border-box;padding:24px;border-radius:14px;border:1px solid var(--line,#d7dde5);background:var(--panel,#ffffff);color:var(--text,#1f2933);box-shadow:0 24px 64px rgba(0,0,0,.35);font:14px/1.45 system-ui,sans-serif}
.veska-owner-dialog h2{margin:0 0 8px;font-size:18px}
.veska-owner-dialog p{margin:0 0 12px}
.veska-owner-row{display:grid;grid-template-columns:1fr 1fr;gap:12px;margin:0 0 12px}
.veska-owner-row label{display:flex;flex-direction:column;gap:4px;font-weight:600}
.veska-owner-row input{font:inherit;padding:7px 9px;border-radius:6px;border:1px solid var(--line,#c5ccd6);background:var(--panel,#ffffff);color:inherit}
.veska-owner-confirm{display:flex;gap:8px;align-items:flex-start;margin:0 0 10px}
.veska-owner-confirm input{flex:none;width:15px;height:15px;margin:2px 0 0;accent-color:var(--green,#13875a)}
.veska-owner-error{min-height:1.2em;color:#bc3636;font-weight:600}
.veska-owner-info{font-size:12px;opacity:.8}
.veska-owner-actions{display:flex;justify-content:flex-end;gap:8px;margin-top:16px}
.veska-owner-actions button{font:inherit;padding:7px 14px;border-radius:6px;border:1px solid var(--line,#c5ccd6);background:transparent;color:inherit;cursor:pointer}
.veska-owner-actions .veska-owner-primary{background:var(--green,#13875a);border-color:transparent;color:#fff}
.veska-owner-actions .veska-owner-primary:hover{background:#0f6e49}
@media (max-width:520px){.veska-owner-row{grid-template-columns:1fr}}
html[data-interface-scale]:not([data-interface-scale="100"]) .veska-owner-dialog{zoom:var(--veska-interface-scale,1);max-width:min(520px,calc((100vw - 36px) / var(--veska-interface-scale,1)))}
[data-theme="dark"] .veska-owner-dialog{background:#20252c;color:var(--text,#e8edf3);border-color:var(--line,#39424e)}
[data-theme="dark"] .veska-owner-row input{background:#262d36;color:inherit;border-color:var(--line,#39424e)}
`;

export function installOwnerStyle(doc) {
  if (!doc || doc.getElementById(OWNER_STYLE_ID)) return;
  const style = doc.createElement('style');
  style.id = OWNER_STYLE_ID;
  style.textContent = OWNER_STYLE;
  (doc.head || doc.documentElement).appendChild(style);
}

// Language: the loaded catalogue's, else the suite i18n module's, else the document's, else
// the browser's, else English.
export function ownerLanguage(global, doc) {
  const pick = (...values) => values.find((v) => typeof v === 'string' && v);
  return textLanguage(pick(
    global.VeskaI18n && global.VeskaI18n.locale,
    global.VeskaHestralI18n && global.VeskaHestralI18n.locale,
    doc && doc.documentElement && doc.documentElement.lang,
    global.navigator && global.navigator.language,
    'en',
  ));
}

export function createOwnerPrompt({ global = globalThis, document: doc = global.document } = {}) {
  let pending = null;

  function build(texts, finish) {
    const el = (tag, props = {}, ...children) => {
      const node = doc.createElement(tag);
      for (const [key, value] of Object.entries(props)) {
        if (key === 'className') node.className = value;
        else if (key === 'text') node.textContent = value;
        else node.setAttribute(key, value);
      }
      for (const child of children) node.appendChild(child);
      return node;
    };
    const nameField = (label, name) => {
      const input = el('input', { type: 'text', name, required: '', maxlength: '80', autocomplete: 'off', spellcheck: 'false' });
      return { input, label: el('label', {}, el('span', { text: label }), input) };
    };
    const first = nameField(texts.first, 'firstName');
    const last = nameField(texts.last, 'lastName');
    const agree = el('input', { type: 'checkbox', name: 'agree' });
    const error = el('p', { className: 'veska-owner-error', role: 'alert', 'aria-live': 'assertive' });
    const cancel = el('button', { type: 'button', text: texts.cancel });
    const sign = el('button', { type: 'submit', className: 'veska-owner-primary', text: texts.sign });
    const form = el('form', { className: 'veska-owner-dialog', role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'veskaOwnerTitle', novalidate: '' },
      el('h2', { id: 'veskaOwnerTitle', text: texts.title }),
      el('p', { text: texts.explain }),
      el('div', { className: 'veska-owner-row' }, first.label, last.label),
      el('label', { className: 'veska-owner-confirm' }, agree, el('span', { text: texts.agree })),
      error,
      el('p', { className: 'veska-owner-info', text: texts.info }),
      el('div', { className: 'veska-owner-actions' }, cancel, sign));
    const backdrop = el('div', { className: 'veska-owner-backdrop' }, form);

    cancel.addEventListener('click', () => finish(null));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      if (!agree.checked) {
        error.textContent = texts.invalid;
        return;
      }
      try {
        finish(names({ firstName: first.input.value, lastName: last.input.value }));
      } catch (failure) {
        error.textContent = failure && failure.message ? failure.message : String(failure);
      }
    });
    return { backdrop, form, first: first.input };
  }

  function prompt() {
    if (pending) return pending;
    pending = new Promise((resolve) => {
      const texts = OWNER_TEXTS[ownerLanguage(global, doc)];
      let parts = null;
      const onKey = (event) => {
        if (event.key === 'Escape') {
          event.preventDefault();
          event.stopImmediatePropagation();
          finish(null);
        } else if (isTabKey(event)) {
          const items = Array.from(parts.form.querySelectorAll('input, button')).filter((n) => !n.disabled);
          const active = doc.activeElement;
          const edge = event.shiftKey ? items[0] : items[items.length - 1];
          if (parts.form.contains(active) && active !== edge) return;
          event.preventDefault();
          (parts.form.contains(active) ? (event.shiftKey ? items[items.length - 1] : items[0]) : parts.first).focus();
        }
      };
      // Listening on the window in the capture phase sees Escape before anything on the page.
      const win = doc.defaultView || global;
      function finish(result) {
        win.removeEventListener('keydown', onKey, true);
        parts.backdrop.remove();
        pending = null;
        resolve(result);
      }
      parts = build(texts, finish);
      installOwnerStyle(doc);
      doc.body.appendChild(parts.backdrop);
      const ui = global.VeskaUI;
      if (ui && typeof ui.hydrate === 'function') {
        try {
          ui.hydrate(parts.backdrop);
        } catch { /* the dialog works without the kit */ }
      }
      win.addEventListener('keydown', onKey, true);
      parts.first.focus();
    });
    return pending;
  }

  return { prompt };
}
