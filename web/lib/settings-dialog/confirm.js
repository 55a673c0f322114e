// The unsaved-changes question: Don't Save, Cancel or Save.
import { TEXT } from './texts.js';
import { isTabKey } from '../ui/dom.js';

export function confirmUnsavedChanges(options = {}, lang = 'en') {
  if (typeof document === 'undefined' || !document.body) return Promise.resolve('cancel');
  const T = TEXT[lang] || TEXT.en;
  const pick = (value, key) => (String(value ?? '').trim() ? String(value) : T[key] || TEXT.en[key]);
  const title = pick(options.title, 'unsavedChanges');
  const detail = pick(options.detail ?? options.message, 'saveBeforeContinuing');
  const saveLabel = pick(options.saveLabel, 'save');
  const discardLabel = pick(options.discardLabel ?? options.dontSaveLabel, 'dontSave');
  const cancelLabel = pick(options.cancelLabel, 'cancel');
  return new Promise((resolve) => {
    const previous = document.activeElement;
    const backdrop = document.createElement('div');
    backdrop.className = 'veska-settings-backdrop veska-confirm-backdrop';
    const card = document.createElement('div');
    card.className = 'veska-confirm-dialog';
    card.setAttribute('role', 'alertdialog');
    card.setAttribute('aria-modal', 'true');
    card.setAttribute('aria-labelledby', 'veskaConfirmTitle');
    card.setAttribute('aria-describedby', 'veskaConfirmDetail');
    const heading = document.createElement('h2');
    heading.id = 'veskaConfirmTitle';
    heading.className = 'veska-confirm-title';
    heading.textContent = title;
    const text = document.createElement('p');
    text.id = 'veskaConfirmDetail';
    text.className = 'veska-confirm-detail';
    text.textContent = detail;
    const footer = document.createElement('div');
    footer.className = 'veska-confirm-actions';
    const button = (label, answer, cls) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = cls;
      b.textContent = label;
      b.dataset.answer = answer;
      b.addEventListener('click', () => done(answer));
      footer.append(b);
      return b;
    };
    button(discardLabel, 'discard', 'veska-settings-button veska-confirm-discard');
    button(cancelLabel, 'cancel', 'veska-settings-button');
    const save = button(saveLabel, 'save', 'veska-settings-button primary');
    card.append(heading, text, footer);
    backdrop.append(card);
    let settled = false;
    function done(answer) {
      if (settled) return;
      settled = true;
      backdrop.remove();
      if (previous && previous.isConnected && typeof previous.focus === 'function') previous.focus({ preventScroll: true });
      resolve(answer);
    }
    backdrop.addEventListener('click', (event) => { if (event.target === backdrop) done('cancel'); });
    backdrop.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') { event.preventDefault(); event.stopPropagation(); done('cancel'); return; }
      if (!isTabKey(event)) return;
      const items = Array.from(footer.querySelectorAll('button'));
      const i = items.indexOf(document.activeElement);
      event.preventDefault();
      items[(i + (event.shiftKey ? -1 : 1) + items.length) % items.length].focus();
    });
    document.body.append(backdrop);
    save.focus();
  });
}
