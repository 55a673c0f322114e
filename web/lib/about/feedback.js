// The "Report a bug" button in the ribbon's tab row, and the suite's feedback report queue.
import { FEEDBACK_URL, openBrowserWindow } from './addresses.js';

export const FEEDBACK_LABELS = Object.freeze({ en: 'Report a bug', hr: 'Prijavi grešku', sl: 'Prijavi napako' });
export const DEFAULT_ENDPOINT = '/test/pembrix/api/feedback';
const DB_NAME = 'veska-pembrix-feedback';
const DB_VERSION = 2;
const STORE = 'reports';
const MAX_DESCRIPTION = 20000;

export function feedbackLabel(lang, browserLang = '') {
  const code = String(lang || browserLang || '').toLowerCase();
  if (code.startsWith('hr')) return FEEDBACK_LABELS.hr;
  if (code.startsWith('sl')) return FEEDBACK_LABELS.sl;
  return FEEDBACK_LABELS.en;
}

const STYLE = `
.veska-feedback-button{display:inline-flex;align-items:center;gap:5px;height:24px;margin:0 6px;padding:0 9px;border:1px solid var(--line,#d9dee5);border-radius:12px;background:var(--panel,#fff);color:var(--muted,#697586);font:500 11px/1 var(--veska-hestral-ui-font-family,Inter,"Segoe UI",Arial,sans-serif);white-space:nowrap;cursor:pointer;align-self:center}
.veska-feedback-button:hover{color:var(--text,#1b2430);border-color:var(--line-strong,#c8cfd8);background:var(--surface-subtle,#f6f8fa)}
.veska-feedback-button:focus-visible{outline:2px solid var(--green,#f5840b);outline-offset:1px}
.veska-feedback-button svg{width:13px;height:13px}
.veska-feedback-slot-fixed{position:fixed;top:4px;right:6px;z-index:2147482400}
.veska-feedback-slot-panel{display:flex;justify-content:flex-end;padding:4px 6px}
`;

export function createFeedback(win = globalThis) {
  const doc = () => win.document;
  let button = null;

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
      if (platform && typeof platform.openExternal === 'function') return await platform.openExternal(FEEDBACK_URL);
      if (bridge && typeof bridge.openExternal === 'function') return await bridge.openExternal(FEEDBACK_URL);
      throw new Error('No system browser opener is available.');
    } catch (error) {
      console.warn('Feedback page could not be opened:', error);
      return openBrowserWindow(FEEDBACK_URL, win);
    }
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

  return { open, submit, flushPending, technicalInfo, endpoint, setup };
}
