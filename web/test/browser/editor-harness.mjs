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
// Notices leave the page after a few seconds of wall-clock time, which a busy machine can spend
// between two test steps: tests read them from the record kept here, never from the live region.
import { createHash } from 'node:crypto';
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
  query = '', shell = null, init = null, viewport = { width: 1400, height: 860 }, wait = true, files = {},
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
  await page.goto(server.url(EDITOR_PATH + query));
  if (wait) {
    await page.waitForFunction(() => document.documentElement.dataset.veskaEditorReady === '1'
      || document.documentElement.hasAttribute('data-veska-editor-init-error'));
  }
  return {
    page,
    server,
    errors,
    toasts: () => toastLog(page),
    waitForToast: (pattern, options) => waitForToast(page, pattern, options),
    async close() {
      await page.close().catch(() => {});
      await server.close();
    },
  };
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

// The texts of every notice shown on `page` so far (`type` keeps only notices of that class, e.g. 'error').
export const toastLog = (page, { type = null } = {}) => page.evaluate((only) => (window.__veskaToasts || [])
  .filter((toast) => only === null || toast.type.split(' ').includes(only)).map((toast) => toast.text), type);

// Waits until a notice whose text matches `pattern` (a RegExp or an exact text) was shown; its text.
export async function waitForToast(page, pattern, { type = null, timeout } = {}) {
  const source = pattern instanceof RegExp ? { regex: pattern.source, flags: pattern.flags } : { text: String(pattern) };
  const handle = await page.waitForFunction(([match, only]) => {
    const test = match.text !== undefined ? (text) => text === match.text : (text) => new RegExp(match.regex, match.flags).test(text);
    const found = (window.__veskaToasts || []).find((toast) => (only === null || toast.type.split(' ').includes(only)) && test(toast.text));
    return found ? found.text : null;
  }, [source, type], timeout === undefined ? {} : { timeout });
  return handle.jsonValue();
}

// Calls made to the fake shell, by command name.
export const shellCalls = (page, name) => page.evaluate((command) => window.__fakeShell.calls
  .filter((call) => call.name === command).map((call) => call.args), name);
