// The "Evidence of Authorship" dialog opened from the ribbon.

import { evidenceLines, viewedDetail } from './summary.js';
import { EVIDENCE_TEXTS, textLanguage } from './texts.js';

export const EVIDENCE_UI_VERSION = '1.3.0';
export const OPEN_ATTRIBUTE = 'data-veska-pembrix-evidence-open';

export function createEvidenceDialog({ global = globalThis, document: doc = global.document } = {}) {
  let dialog = null;
  let heading = null;
  let closeButton = null;
  let body = null;
  let requests = 0;

  const language = () => textLanguage(doc.documentElement && doc.documentElement.lang);
  const texts = () => EVIDENCE_TEXTS[language()];
  const isOpen = () => !!dialog && (dialog.open === true || dialog.hasAttribute('open'));

  function ensure() {
    if (dialog) return dialog;
    dialog = doc.createElement('dialog');
    dialog.id = 'veskaPembrixEvidenceDialog';
    dialog.className = 'veska-pembrix-evidence-dialog';
    dialog.setAttribute('aria-labelledby', 'veskaPembrixEvidenceTitle');
    const head = doc.createElement('div');
    head.className = 'veska-pembrix-evidence-head';
    heading = doc.createElement('h2');
    heading.id = 'veskaPembrixEvidenceTitle';
    closeButton = doc.createElement('button');
    closeButton.type = 'button';
    closeButton.textContent = '×';
    closeButton.addEventListener('click', () => close());
    head.append(heading, closeButton);
    body = doc.createElement('div');
    body.className = 'veska-pembrix-evidence-body';
    body.setAttribute('aria-live', 'polite');
    dialog.append(head, body);
    // A click on the backdrop lands on the dialog element outside its box.
    dialog.addEventListener('click', (event) => {
      if (event.target !== dialog) return;
      const box = dialog.getBoundingClientRect();
      const inside = event.clientX >= box.left && event.clientX <= box.right && event.clientY >= box.top && event.clientY <= box.bottom;
      if (!inside) close();
    });
    doc.body.appendChild(dialog);
    const ui = global.VeskaUI;
    if (ui && typeof ui.hydrate === 'function') {
      try {
        ui.hydrate(dialog);
      } catch { /* the dialog works without the kit */ }
    }
    return dialog;
  }

  async function currentEvidence() {
    const bridge = global.veskaDesktop;
    if (!bridge || typeof bridge.getCurrentEvidence !== 'function') return null;
    try {
      return await bridge.getCurrentEvidence();
    } catch {
      return null;
    }
  }

  function journalStatus() {
    const journal = global.VeskaAuthorshipJournal;
    try {
      return journal && typeof journal.status === 'function' ? journal.status() : 'error';
    } catch {
      return 'error';
    }
  }

  async function open() {
    requests += 1;
    const request = requests;
    ensure();
    const t = texts();
    heading.textContent = t.title;
    closeButton.setAttribute('aria-label', t.close);
    if (!isOpen()) {
      if (typeof dialog.showModal === 'function') dialog.showModal();
      else dialog.setAttribute('open', '');
    }
    body.textContent = t.loading;
    const summary = await currentEvidence();
    if (!isOpen() || request !== requests) return;
    body.textContent = '';
    for (const line of evidenceLines(summary, journalStatus(), language())) {
      const p = doc.createElement('p');
      p.textContent = line;
      body.appendChild(p);
    }
    const detail = viewedDetail(summary);
    if (detail) doc.dispatchEvent(new global.CustomEvent('veska:authorship-evidence-viewed', { detail }));
  }

  function close() {
    if (!isOpen()) return;
    if (typeof dialog.close === 'function') dialog.close();
    else dialog.removeAttribute('open');
  }

  function refreshText() {
    const t = texts();
    const button = doc.querySelector(`[${OPEN_ATTRIBUTE}]`);
    if (button) {
      const spans = button.querySelectorAll('span');
      if (spans.length) spans[spans.length - 1].textContent = t.title;
      const group = button.closest('[data-veska-ribbon-group], .ribbon-group, .hestral-ribbon-group');
      const caption = group && group.querySelector('.group-label, .hestral-ribbon-group-label, .ribbon-group-label');
      if (caption) caption.textContent = t.group;
    }
    if (isOpen()) open();
  }

  // Opens on any click on the ribbon's evidence button; refreshes on journal changes.
  function attach() {
    doc.addEventListener('click', (event) => {
      const target = event.target && typeof event.target.closest === 'function' ? event.target : null;
      if (target && target.closest(`[${OPEN_ATTRIBUTE}]`)) open();
    });
    global.addEventListener('veska:authorship-journal-change', () => {
      if (isOpen()) open();
    });
    global.addEventListener('veska:locale-changed', () => refreshText());
    if (doc.readyState === 'loading') doc.addEventListener('DOMContentLoaded', () => refreshText(), { once: true });
    else refreshText();
  }

  return { VERSION: EVIDENCE_UI_VERSION, open, close, refreshText, attach };
}
