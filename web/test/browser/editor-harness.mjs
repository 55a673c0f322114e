// Opening the built editor page in Chromium for the editor's browser tests. The page is served
// from the built tree with the product's CSP; like the desktop shell, the CSP of the editor page
// also allows the hashes of that page's own inline scripts (its configuration script).
//
//   const editor = await openEditor(browser, { query: '?x=1', shell: { …fake shell table… } });
//   editor.page, editor.errors (page errors and console errors), editor.server
//   await editor.toasts()                 every notice shown since the page opened (texts, in order)
//   await editor.waitForToast(/saved/)    the first notice matching, however briefly it showed
//   await editor.close();
//
//   const open = editorForFile((browser) => openEditor(browser, { testHooks: true }));
//   test(…, async () => { const editor = await open(); … });   one browser and page for the file
//
// One page for many tests (cheaper than a page per test): `openEditor(browser, { testHooks: true })`
// gives `await editor.load(doc)`, which opens `doc` (without it, a new blank document like the one
// the editor starts with) in the same page as File Open does, after closing whatever the test before
// left open. Each test then starts clean: nothing open, nothing selected, no undo history, the
// selection tool, the page fitted, the start language, and `toasts()`/`waitForToast()` (and
// `errors`) count from there on. A test that changes more of the page (a panel shown, a stubbed
// function) puts it back itself.
//
// Notices leave the page after a few seconds of wall-clock time, which a busy machine can spend
// between two test steps: tests read them from the record kept here, never from the live region.
import { createHash, randomUUID } from 'node:crypto';
import { after, before } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { cspHash, inlineScripts } from '../../build.mjs';
import { installFakeShell } from '../support/fake-shell.mjs';
import { CSP, startServer } from '../support/server.mjs';

export const EDITOR_PATH = '/editor/index-pembrix.html';

// The answers every desktop-mode start needs; a test adds or replaces its own.
export const DESKTOP_BASE = Object.freeze({
  preferences_read: { result: null },
  preferences_write: { result: null },
  set_project_dirty: { result: null },
  launch_project: { result: null },
  list_recent_projects: { result: [] },
  record_recent_project: { result: null },
  finish_close: { result: null },
});

const SPKI = '-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEAdGVzdC1rZXktZm9yLXRoZS1mYWtlLXNoZWxsLTAwMDA=\n-----END PUBLIC KEY-----\n';
const SIGNER = createHash('sha256').update(SPKI).digest('hex').slice(0, 24);
// The fake shell's signing identity and answers for a desktop save.
export const EVIDENCE = Object.freeze({
  evidence_identity: { result: { signerId: SIGNER, publicSpki: SPKI } },
  evidence_sign: { result: 'c2lnbmF0dXJlLWZyb20tdGhlLWZha2Utc2hlbGw=' },
  evidence_verify: { result: true },
});

export async function openEditor(browser, {
  query = '', shell = null, init = null, viewport = { width: 1400, height: 860 }, wait = true, files = {}, testHooks = false,
} = {}) {
  const server = await startServer({ root: process.env.VESKA_WEB_ROOT || undefined, files });
  const page = await browser.newPage();
  await page.setViewportSize(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(`pageerror: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`${response.status()}: ${response.url()}`);
  });
  await page.route(`**${EDITOR_PATH}*`, async (route) => {
    const response = await route.fetch();
    const body = await response.text();
    const hashes = inlineScripts(body).map((script) => cspHash(Buffer.from(script, 'utf8')));
    const headers = { ...response.headers(), 'content-security-policy': CSP.replace("script-src 'self'", `script-src 'self' ${hashes.join(' ')}`) };
    await route.fulfill({ response, body, headers });
  });
  if (shell) await installFakeShell(page, { ...DESKTOP_BASE, ...shell });
  await page.addInitScript(recordToasts);
  if (init) await page.addInitScript(init);
  // The start-up publishes its test hooks for pages started with this address parameter.
  const address = testHooks ? `${query}${query.includes('?') ? '&' : '?'}veska-e2e` : query;
  await page.goto(server.url(EDITOR_PATH + address));
  if (wait) {
    await page.waitForFunction(() => document.documentElement.dataset.veskaEditorReady === '1'
      || document.documentElement.hasAttribute('data-veska-editor-init-error'));
  }
  const startLanguage = wait ? await page.evaluate(() => document.documentElement.lang) : 'en';
  let toastsFrom = 0;
  const editor = {
    page,
    server,
    errors,
    // The notices since the page opened or since the last `fresh()`/`load()`.
    toasts: (options) => toastLog(page, { ...options, from: toastsFrom }),
    waitForToast: (pattern, options) => waitForToast(page, pattern, { ...options, from: toastsFrom }),
    // Closes whatever the test before left open, runs `open` (which opens the next document in the
    // page) and waits until it is drawn; the notices and errors count from here on.
    async fresh(open) {
      await closeWhatIsOpen(page);
      await page.evaluate((language) => {
        window.VeskaSlidesEditor.execute('tool', { type: 'select' });
        if (document.documentElement.lang !== language) return window.VeskaI18n.load(language);
        return null;
      }, startLanguage);
      await page.waitForFunction((language) => document.documentElement.lang === language, startLanguage);
      errors.length = 0;
      toastsFrom = await toastCount(page);
      await open();
      await drawn(page);
    },
    async close() {
      await page.close().catch(() => {});
      await server.close();
    },
  };
  if (testHooks && wait) {
    // The document the editor starts with, kept to open again (with new ids) as a new blank one.
    const blank = await page.evaluate(() => window.VeskaOrvaneDeepAuditTestApi.project());
    editor.load = (data = renewIds(blank)) => editor.fresh(() => page.evaluate((doc) => {
      window.VeskaOrvaneDeepAuditTestApi.load(doc);
      return window.VeskaSlidesEditor.execute('fit-canvas');
    }, data));
  }
  return editor;
}

// One browser and one editor page for all the tests of a file (registers the file's `before` and
// `after`): `open(browser)` opens the page for the first test, and each test gets it back with a
// fresh document, `editor.load(...args)` of the answer's arguments.
export function editorForFile(open, { browser: options } = {}) {
  let browser = null;
  let editor = null;
  before(async () => { browser = await launchBrowser(options); });
  after(async () => {
    await editor?.close();
    await browser?.close();
  });
  return async (...args) => {
    if (!editor) editor = await open(browser);
    await editor.load(...args);
    return editor;
  };
}

// Resolves once the page has drawn two more frames: what an evaluated step changed is on screen.
export const drawn = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// A copy of a document whose ids (`kind-<uuid>`) are new, each id mapped alike wherever it occurs.
function renewIds(doc) {
  const renewed = new Map();
  return JSON.parse(JSON.stringify(doc).replace(/\b([a-z][a-z-]*)-([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\b/g,
    (_, kind, uuid) => {
      if (!renewed.has(uuid)) renewed.set(uuid, randomUUID());
      return `${kind}-${renewed.get(uuid)}`;
    }));
}

// What a test can leave open on the editor page, by what finds it (only while it is shown).
const OPEN_ON_PAGE = Object.freeze({
  dialog: '.modal-backdrop:not([hidden]):not(.hidden), .veska-settings-backdrop:not([hidden]):not(.hidden), .veska-owner-backdrop, .veska-ui-dialog-layer, .veska-confirm-dialog',
  preview: '#previewModal:not([hidden])',
  menu: '[data-hestral-popup]:not([hidden]), #objectContextMenu, #stackedObjectMenu, #masterOverrideContextMenu, #tableCellContextMenu, #historyPopover',
  panel: '.ribbon-gradient-panel, #imageAdjustmentsPopover, #stylePresetPopover, #presentationFindPanel',
  edit: '.inline-text-editing, .inline-shape-editing, .inline-flowchart-editing, .table-cell-editing, .dtp-story-edit-layer, .path-node-editor, .path-draft-overlay, .layout-canvas-toolbar, .image-crop-toolbar',
});

const openOnPage = (page) => page.evaluate((kinds) => Object.entries(kinds).flatMap(([kind, selector]) => [...document.querySelectorAll(selector)]
  .filter((element) => !element.hidden && !element.classList.contains('hidden') && element.checkVisibility())
  .map((element) => `${kind} ${element.id ? `#${element.id}` : `.${[...element.classList].join('.')}`}`)), OPEN_ON_PAGE);

// Closes what is open on the page the way a user does, with Escape (a held mouse button is let go
// first), one layer a press; fails naming what would still be open for the next test.
export async function closeWhatIsOpen(page) {
  await page.mouse.up().catch(() => {});
  let open = await openOnPage(page);
  for (let press = 0; press < 6 && open.length; press += 1) {
    await page.keyboard.press('Escape');
    await drawn(page);
    open = await openOnPage(page);
  }
  if (open.length) throw new Error(`still open after Escape, left by the test before: ${open.join(', ')}`);
}

// Runs in the page before its scripts: keeps `window.__veskaToasts`, one { text, type } for every
// notice added to the live region, in order.
function recordToasts() {
  const seen = [];
  Object.defineProperty(window, '__veskaToasts', { value: seen });
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.target.id !== 'toastRegion') continue;
      for (const node of record.addedNodes) {
        if (node.nodeType !== 1 || !node.classList.contains('toast')) continue;
        seen.push({ text: node.textContent, type: [...node.classList].filter((c) => c !== 'toast').join(' ') });
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

// How many notices were shown on `page` so far: a mark for the `from` of the two below.
export const toastCount = (page) => page.evaluate(() => (window.__veskaToasts || []).length);

// The texts of every notice shown on `page` so far, or after the first `from` (`type` keeps only
// notices of that class, e.g. 'error').
export const toastLog = (page, { type = null, from = 0 } = {}) => page.evaluate(([only, start]) => (window.__veskaToasts || [])
  .slice(start).filter((toast) => only === null || toast.type.split(' ').includes(only)).map((toast) => toast.text), [type, from]);

// Waits until a notice whose text matches `pattern` (a RegExp or an exact text) was shown (after
// the first `from`); its text.
export async function waitForToast(page, pattern, { type = null, timeout, from = 0 } = {}) {
  const source = pattern instanceof RegExp ? { regex: pattern.source, flags: pattern.flags } : { text: String(pattern) };
  const handle = await page.waitForFunction(([match, only, start]) => {
    const test = match.text !== undefined ? (text) => text === match.text : (text) => new RegExp(match.regex, match.flags).test(text);
    const found = (window.__veskaToasts || []).slice(start)
      .find((toast) => (only === null || toast.type.split(' ').includes(only)) && test(toast.text));
    return found ? found.text : null;
  }, [source, type, from], timeout === undefined ? {} : { timeout });
  return handle.jsonValue();
}

// Calls made to the fake shell, by command name.
export const shellCalls = (page, name) => page.evaluate((command) => window.__fakeShell.calls
  .filter((call) => call.name === command).map((call) => call.args), name);
