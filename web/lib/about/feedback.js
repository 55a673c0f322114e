// The "Report a bug" button in the ribbon's tab row, the suite's feedback report queue and the
// report form.
import { FEEDBACK_URL, isPublishedAddress, openBrowserWindow } from './addresses.js';

export const FEEDBACK_LABELS = Object.freeze({ en: 'Report a bug', hr: 'Prijavi grešku', sl: 'Prijavi napako' });
export const DEFAULT_ENDPOINT = '/test/pembrix/api/feedback';
const DB_NAME = 'veska-pembrix-feedback';
const DB_VERSION = 2;
const STORE = 'reports';
const MAX_DESCRIPTION = 20000;

const languageOf = (lang, browserLang = '') => {
  const code = String(lang || browserLang || '').toLowerCase();
  return code.startsWith('hr') ? 'hr' : code.startsWith('sl') ? 'sl' : 'en';
};

export function feedbackLabel(lang, browserLang = '') {
  return FEEDBACK_LABELS[languageOf(lang, browserLang)];
}

// The report form's texts.
export const REPORT_FORM_TEXT = Object.freeze({
  en: Object.freeze({
    title: 'Report a bug', type: 'Type', bug: 'Bug', suggestion: 'Suggestion', other: 'Other', description: 'Description',
    send: 'Send', cancel: 'Cancel', close: 'Close', empty: 'Describe what happened.',
    sent: 'Thank you. The report was sent.',
    queued: 'The report could not be sent now; it is kept and sent later. It was also copied to the clipboard.',
    copied: 'The report could not be sent. It was copied to the clipboard: paste it into an e-mail or a message to your teacher.',
    kept: 'The report could not be sent or copied. Select the text above and copy it yourself.',
  }),
  hr: Object.freeze({
    title: 'Prijavi grešku', type: 'Vrsta', bug: 'Greška', suggestion: 'Prijedlog', other: 'Ostalo', description: 'Opis',
    send: 'Pošalji', cancel: 'Odustani', close: 'Zatvori', empty: 'Opišite što se dogodilo.',
    sent: 'Hvala. Prijava je poslana.',
    queued: 'Prijava se sada ne može poslati; sačuvana je i bit će poslana kasnije. Kopirana je i u međuspremnik.',
    copied: 'Prijava se ne može poslati. Kopirana je u međuspremnik: zalijepite je u e-poruku ili poruku nastavniku.',
    kept: 'Prijava se ne može poslati ni kopirati. Označite gornji tekst i kopirajte ga sami.',
  }),
  sl: Object.freeze({
    title: 'Prijavi napako', type: 'Vrsta', bug: 'Napaka', suggestion: 'Predlog', other: 'Drugo', description: 'Opis',
    send: 'Pošlji', cancel: 'Prekliči', close: 'Zapri', empty: 'Opišite, kaj se je zgodilo.',
    sent: 'Hvala. Prijava je bila poslana.',
    queued: 'Prijave zdaj ni mogoče poslati; shranjena je in bo poslana pozneje. Kopirana je tudi v odložišče.',
    copied: 'Prijave ni mogoče poslati. Kopirana je v odložišče: prilepite jo v e-pošto ali sporočilo učitelju.',
    kept: 'Prijave ni mogoče poslati ali kopirati. Označite zgornje besedilo in ga kopirajte sami.',
  }),
});

export const REPORT_TYPES = Object.freeze(['bug', 'suggestion', 'other']);

// The report as plain text, for the clipboard when it cannot be sent.
export function reportText(report) {
  const info = report.technicalInfo && typeof report.technicalInfo === 'object' ? report.technicalInfo : {};
  const lines = [
    `${report.application || 'veska-orvane'} ${report.version || ''}`.trim(),
    `Type: ${report.type}`,
    '',
    String(report.description ?? ''),
    '',
    ...Object.entries(info).filter(([, value]) => value !== '' && value !== undefined).map(([key, value]) => `${key}: ${value}`),
  ];
  return lines.join('\n');
}

const STYLE = `
.veska-feedback-button{display:inline-flex;align-items:center;gap:5px;height:24px;margin:0 6px;padding:0 9px;border:1px solid var(--line,#d9dee5);border-radius:12px;background:var(--panel,#fff);color:var(--muted,#697586);font:500 11px/1 var(--veska-hestral-ui-font-family,Inter,"Segoe UI",Arial,sans-serif);white-space:nowrap;cursor:pointer;align-self:center}
.veska-feedback-button[hidden]{display:none}
.veska-feedback-button:hover{color:var(--text,#1b2430);border-color:var(--line-strong,#c8cfd8);background:var(--surface-subtle,#f6f8fa)}
.veska-feedback-button:focus-visible{outline:2px solid var(--green,#f5840b);outline-offset:1px}
.veska-feedback-button svg{width:13px;height:13px}
.veska-feedback-slot-fixed{position:fixed;top:4px;right:6px;z-index:2147482400}
.veska-feedback-slot-panel{display:flex;justify-content:flex-end;padding:4px 6px}
.veska-feedback-form{display:grid;gap:10px;padding:18px 18px 14px;text-align:left}
.veska-feedback-form label{display:grid;gap:4px;font-size:12px;font-weight:600;color:var(--about-text,#1b2430)}
.veska-feedback-form select,.veska-feedback-form textarea{box-sizing:border-box;width:100%;border:1px solid var(--about-line,#e3e7ec);border-radius:5px;background:var(--about-panel,#fff);color:var(--about-text,#1b2430);font-family:inherit;font-size:12px;font-weight:400;line-height:1.4;padding:6px 8px}
.veska-feedback-form textarea{min-height:150px;resize:vertical}
.veska-feedback-status{margin:0;min-height:16px;font-size:12px;line-height:1.4;color:var(--about-muted,#697586)}
.veska-feedback-status[data-kind="error"]{color:#b42318}
`;

export function createFeedback(win = globalThis, { page = FEEDBACK_URL } = {}) {
  const doc = () => win.document;
  let button = null;
  let form = null;

  function endpoint() {
    const config = win.VeskaFeedbackConfig || win.veskaFeedbackConfig;
    let value = config && config.endpoint;
    if (!value) {
      const meta = doc().querySelector('meta[name="veska-feedback-endpoint"]');
      value = meta && meta.getAttribute('content');
    }
    return new URL(value || DEFAULT_ENDPOINT, doc().baseURI || win.location.href).href;
  }

  function technicalInfo() {
    const nav = win.navigator || {};
    const ua = String(nav.userAgent || '');
    const browser = /Edg\//.test(ua) ? 'Edge' : /Chrom(e|ium)\//.test(ua) ? 'Chromium' : /Firefox\//.test(ua) ? 'Firefox'
      : /AppleWebKit\//.test(ua) ? 'WebKit' : 'Unknown';
    const versionMatch = /(?:Edg|Chrome|Chromium|Firefox|Version|AppleWebKit)\/([\d.]+)/.exec(ua);
    const os = /Windows NT ([\d.]+)/.exec(ua) ? ['Windows', /Windows NT ([\d.]+)/.exec(ua)[1]]
      : /Mac OS X ([\d_]+)/.exec(ua) ? ['macOS', /Mac OS X ([\d_]+)/.exec(ua)[1].replace(/_/g, '.')]
        : /Linux/.test(ua) ? ['Linux', ''] : ['Unknown', ''];
    const arch = /x86_64|Win64|x64|amd64/i.test(ua) ? 'x86_64' : /arm64|aarch64/i.test(ua) ? 'arm64' : '';
    const loc = win.location || {};
    return {
      browser, browserVersion: versionMatch ? versionMatch[1] : '', os: os[0], osVersion: os[1], architecture: arch,
      locale: nav.language || '', userAgent: ua,
      screen: win.screen ? `${win.screen.width}x${win.screen.height}` : '',
      viewport: `${win.innerWidth || 0}x${win.innerHeight || 0}`,
      page: `${loc.origin || ''}${loc.pathname || ''}`,
    };
  }

  function openDb() {
    return new Promise((resolve, reject) => {
      if (!win.indexedDB) { reject(new Error('IndexedDB is unavailable.')); return; }
      const request = win.indexedDB.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(STORE)
          ? request.transaction.objectStore(STORE) : db.createObjectStore(STORE, { keyPath: 'id', autoIncrement: true });
        for (const index of ['createdAt', 'application', 'pending']) if (!store.indexNames.contains(index)) store.createIndex(index, index);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  const tx = (db, mode, fn) => new Promise((resolve, reject) => {
    const t = db.transaction(STORE, mode);
    const result = fn(t.objectStore(STORE));
    t.oncomplete = () => resolve(result && 'result' in result ? result.result : undefined);
    t.onerror = () => reject(t.error);
  });

  async function post(report) {
    const response = await win.fetch(endpoint(), {
      method: 'POST', credentials: 'same-origin', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report),
    });
    let body = null;
    try { body = await response.json(); } catch { body = null; }
    if (!response.ok || !body || body.ok !== true) {
      const error = new Error((body && body.error) || `Feedback server returned ${response.status}`);
      error.status = response.status;
      throw error;
    }
    return body;
  }

  function makeId() {
    try { if (win.crypto && win.crypto.randomUUID) return win.crypto.randomUUID(); } catch { /* fall through */ }
    return `r-${Date.now()}-${Math.random().toString(36).slice(2, 10)}`;
  }

  async function submit(report = {}) {
    const bridge = win.veskaDesktop;
    if (bridge && typeof bridge.suiteFeedbackSubmit === 'function') return bridge.suiteFeedbackSubmit(report);
    const full = {
      ...report,
      description: String(report.description ?? '').slice(0, MAX_DESCRIPTION),
      clientReportId: report.clientReportId || makeId(),
      submittedAt: new Date().toISOString(),
    };
    try {
      return await post(full);
    } catch (error) {
      const status = error && error.status;
      if (!status || status === 429 || status >= 500) {
        const db = await openDb();
        try {
          await tx(db, 'readwrite', (store) => store.add({ ...full, createdAt: new Date().toISOString(), pending: 1, application: full.application || 'veska-orvane' }));
        } finally { db.close(); }
        return { ok: false, queued: true };
      }
      throw error;
    }
  }

  async function flushPending() {
    let db;
    try { db = await openDb(); } catch { return 0; }
    let sent = 0;
    try {
      const pending = await tx(db, 'readonly', (store) => store.getAll());
      for (const entry of pending || []) {
        if (!entry.pending) continue;
        const { id, createdAt, pending: flag, ...report } = entry;
        try { await post(report); } catch { break; }
        await tx(db, 'readwrite', (store) => store.delete(id));
        sent += 1;
      }
    } finally { db.close(); }
    return sent;
  }

  async function open() {
    const platform = win.VeskaPlatform;
    const bridge = win.veskaDesktop;
    try {
      if (!isPublishedAddress(page)) throw new Error('No feedback page is published.');
      if (platform && typeof platform.openExternal === 'function') return await platform.openExternal(page);
      if (bridge && typeof bridge.openExternal === 'function') return await bridge.openExternal(page);
      throw new Error('No system browser opener is available.');
    } catch (error) {
      console.warn('Feedback page could not be opened:', error);
      return isPublishedAddress(page) ? openBrowserWindow(page, win) : false;
    }
  }

  const formText = () => REPORT_FORM_TEXT[languageOf(doc().documentElement.getAttribute('lang'), win.navigator && win.navigator.language)];

  async function copyText(text) {
    const clipboard = (win.VeskaPlatform && win.VeskaPlatform.clipboard) || (win.navigator && win.navigator.clipboard);
    if (!clipboard || typeof clipboard.writeText !== 'function') return false;
    try {
      return (await clipboard.writeText(text)) !== false;
    } catch {
      return false;
    }
  }

  function buildForm() {
    const d = doc();
    const el = (tag, cls, attrs = {}) => {
      const node = d.createElement(tag);
      if (cls) node.className = cls;
      for (const [key, value] of Object.entries(attrs)) node.setAttribute(key, value);
      return node;
    };
    const overlay = el('div', 'veska-about-overlay veska-feedback-overlay', { role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'veskaFeedbackTitle', hidden: '' });
    const card = el('form', 'veska-about-dialog veska-feedback-dialog', { novalidate: '' });
    const header = el('div', 'veska-about-header');
    const title = el('strong', 'veska-about-header-name', { id: 'veskaFeedbackTitle' });
    const closeButton = el('button', 'veska-about-close', { type: 'button' });
    closeButton.append(el('span', '', { 'data-lucide': 'x', 'aria-hidden': 'true' }));
    header.append(title, closeButton);
    const body = el('div', 'veska-feedback-form');
    const typeLabel = el('label');
    const typeText = el('span');
    const type = el('select', '', { name: 'type' });
    for (const value of REPORT_TYPES) type.append(el('option', '', { value }));
    typeLabel.append(typeText, type);
    const descriptionLabel = el('label');
    const descriptionText = el('span');
    const description = el('textarea', '', { name: 'description', maxlength: String(MAX_DESCRIPTION) });
    descriptionLabel.append(descriptionText, description);
    const status = el('p', 'veska-feedback-status', { role: 'status', 'aria-live': 'polite' });
    body.append(typeLabel, descriptionLabel, status);
    const footer = el('div', 'veska-about-footer');
    const cancel = el('button', 'veska-about-button veska-feedback-cancel', { type: 'button' });
    const send = el('button', 'veska-about-button primary veska-feedback-send', { type: 'submit' });
    footer.append(cancel, send);
    card.append(header, body, footer);
    overlay.append(card);
    d.body.append(overlay);
    const parts = { overlay, title, closeButton, typeText, type, descriptionText, description, status, cancel, send, previous: null };
    closeButton.addEventListener('click', closeForm);
    cancel.addEventListener('click', closeForm);
    overlay.addEventListener('click', (event) => { if (event.target === overlay) closeForm(); });
    overlay.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      closeForm();
    });
    card.addEventListener('submit', (event) => {
      event.preventDefault();
      sendForm();
    });
    if (win.VeskaIcons && typeof win.VeskaIcons.hydrate === 'function') win.VeskaIcons.hydrate(overlay);
    return parts;
  }

  function showStatus(text, kind = '') {
    form.status.textContent = text;
    form.status.dataset.kind = kind;
  }

  // The report form: type and description. Sent as a report (`submit`); a report that cannot be
  // sent is copied to the clipboard and stays in the form, so the user can pass it on.
  function openForm() {
    if (!form) form = buildForm();
    const T = formText();
    form.title.textContent = T.title;
    form.closeButton.setAttribute('aria-label', T.close);
    form.typeText.textContent = T.type;
    for (const option of form.type.options) option.textContent = T[option.value];
    form.descriptionText.textContent = T.description;
    form.cancel.textContent = T.cancel;
    form.send.textContent = T.send;
    if (form.overlay.hidden) {
      form.previous = doc().activeElement;
      showStatus('');
    }
    form.send.disabled = false;
    form.overlay.hidden = false;
    form.description.focus({ preventScroll: true });
    return true;
  }

  function closeForm() {
    if (!form || form.overlay.hidden) return false;
    form.overlay.hidden = true;
    const target = form.previous;
    form.previous = null;
    if (target && target.isConnected && typeof target.focus === 'function') target.focus({ preventScroll: true });
    return true;
  }

  async function sendForm() {
    const T = formText();
    const text = form.description.value.trim();
    if (!text) {
      showStatus(T.empty, 'error');
      form.description.focus({ preventScroll: true });
      return { ok: false, empty: true };
    }
    const meta = doc().querySelector('meta[name="veska-pembrix-desktop-profile"]');
    const report = {
      type: REPORT_TYPES.includes(form.type.value) ? form.type.value : 'other',
      description: text.slice(0, MAX_DESCRIPTION),
      application: 'veska-orvane',
      version: (meta && meta.getAttribute('content')) || '',
      technicalInfo: technicalInfo(),
    };
    form.send.disabled = true;
    let outcome;
    try {
      outcome = await submit(report);
    } catch (error) {
      console.warn('Feedback report could not be sent:', error);
      outcome = { ok: false };
    }
    form.send.disabled = false;
    if (outcome && outcome.ok === true) {
      form.description.value = '';
      showStatus(T.sent);
      form.description.focus({ preventScroll: true });
      return { ok: true };
    }
    const copied = await copyText(reportText(report));
    if (outcome && outcome.queued) showStatus(T.queued, copied ? '' : 'error');
    else showStatus(copied ? T.copied : T.kept, 'error');
    return { ok: false, queued: Boolean(outcome && outcome.queued), copied };
  }

  function relabel() {
    if (!button) return;
    const label = feedbackLabel(doc().documentElement.getAttribute('lang'), win.navigator && win.navigator.language);
    button.querySelector('.veska-feedback-label').textContent = label;
    button.title = label;
  }

  function place() {
    if (!button) return;
    const row = doc().querySelector('.ribbon-tabs, .slides-ribbon-tabs');
    if (row) {
      const preview = Array.from(row.children).find((c) => c.classList.contains('preview-split'));
      if (button.parentElement !== row || (preview && button.nextElementSibling !== preview)) row.insertBefore(button, preview || null);
      return;
    }
    if (button.isConnected) return;
    const panel = doc().querySelector('.properties-panel, .inspector, #propertiesPanel');
    if (panel) {
      let slot = panel.querySelector(':scope > .veska-feedback-slot-panel');
      if (!slot) { slot = doc().createElement('div'); slot.className = 'veska-feedback-slot-panel'; panel.prepend(slot); }
      slot.append(button);
      return;
    }
    let slot = doc().querySelector('.veska-feedback-slot-fixed');
    if (!slot) { slot = doc().createElement('div'); slot.className = 'veska-feedback-slot-fixed'; doc().body.append(slot); }
    slot.append(button);
  }

  function schedule(extra) {
    const run = () => { place(); relabel(); };
    win.requestAnimationFrame(run);
    win.setTimeout(run, 25);
    win.setTimeout(run, 100);
    if (extra) win.setTimeout(run, 150);
  }

  function setup() {
    const d = doc();
    if (d.querySelector('[data-veska-feedback-button]')) return null;
    if (!d.getElementById('veskaFeedbackStyle')) {
      const style = d.createElement('style');
      style.id = 'veskaFeedbackStyle';
      style.textContent = STYLE;
      d.head.append(style);
    }
    button = d.createElement('button');
    button.type = 'button';
    button.className = 'veska-feedback-button';
    button.setAttribute('data-veska-feedback-button', '1');
    const icon = d.createElement('span');
    icon.setAttribute('data-lucide', 'bug');
    icon.setAttribute('aria-hidden', 'true');
    const label = d.createElement('span');
    label.className = 'veska-feedback-label';
    label.setAttribute('data-i18n', 'reportFeedback');
    button.append(icon, label);
    button.addEventListener('click', () => { open(); });
    // Without a published feedback page the button would lead nowhere: it stays out of sight.
    button.hidden = !isPublishedAddress(page);
    relabel();
    place();
    if (win.VeskaIcons && typeof win.VeskaIcons.hydrate === 'function') win.VeskaIcons.hydrate(button);
    let pending = false;
    new win.MutationObserver(() => {
      if (pending || (button.isConnected && button.parentElement && button.parentElement.matches('.ribbon-tabs, .slides-ribbon-tabs'))) return;
      pending = true;
      win.requestAnimationFrame(() => { pending = false; schedule(false); });
    }).observe(d.documentElement, { childList: true, subtree: true });
    new win.MutationObserver(relabel).observe(d.documentElement, { attributes: true, attributeFilter: ['lang'] });
    win.addEventListener('veska:locale-changed', () => { queueMicrotask(relabel); schedule(true); });
    win.addEventListener('veska:slides-ready', () => schedule(true));
    win.addEventListener('veska:suite-settings-changed', () => { relabel(); schedule(true); });
    win.setTimeout(() => { flushPending().catch(() => {}); }, 1200);
    win.addEventListener('online', () => { flushPending().catch(() => {}); });
    return button;
  }

  return { open, openForm, closeForm, submit, flushPending, technicalInfo, endpoint, setup };
}
