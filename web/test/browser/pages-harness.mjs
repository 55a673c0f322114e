// Serves the player pages (preview, viewer, presenter) from web/app/ as the build does: served
// scripts bundled, the icon script generated, the runtime with its animation and media engines, and
// empty stand-ins for page scripts that are not in the tree yet. Used by pages-*.test.mjs.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { generate } from '../../generators/icons.mjs';
import { engineRuntimeScript, RUNTIME_PATH } from '../player-anim/engine.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { bundleServed, REPO_ROOT, startServer } from '../support/server.mjs';

export { pageTurn } from '../support/browser.mjs';

const APP = path.join(REPO_ROOT, 'web', 'app');
const JS = '/editor/assets/js';

export const PAGE_SCRIPTS = [
  `${JS}/veska-hestral/veska-i18n.js`, '/assets/i18n/i18n.js', `${JS}/text-wrap-geometry.js`, `${JS}/dtp-text-flow.js`,
  `${JS}/dtp-text-path.js`, `${JS}/veska-hestral/veska-charts.js`, `${JS}/presentation-core.js`, `${JS}/veska-hestral/veska-ui.js`,
  `${JS}/orvane-recording-media.js`, '/viewer/recording-desktop.js', '/preview/preview-desktop.js', '/preview/preview.js',
  '/viewer/viewer.js', '/presenter/presenter.js',
];

// {server, browser, close()}; files replace or add served files.
export async function openPages({ files = {}, args = [] } = {}) {
  const present = PAGE_SCRIPTS.filter((served) => existsSync(path.join(APP, served)));
  const missing = Object.fromEntries(PAGE_SCRIPTS.filter((served) => !present.includes(served)).map((served) => [served, '']));
  const server = await startServer({
    root: APP,
    files: {
      ...missing,
      ...await generate({ root: REPO_ROOT }),
      ...await bundleServed(present),
      [RUNTIME_PATH]: await engineRuntimeScript(),
      ...files,
    },
  });
  const browser = await launchBrowser({ args: ['--autoplay-policy=no-user-gesture-required', '--mute-audio', ...args] });
  return {
    server,
    browser,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// A new tab that collects page errors and dialogs; `init` runs before the page's scripts.
export async function newTab(h, { init, initArg, clock = false } = {}) {
  const page = await h.browser.newPage();
  const errors = [];
  const alerts = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    // the browser's own favicon request is no page error
    if (message.type() === 'error' && !/\/favicon\.ico$/.test(message.location().url || '')) errors.push(message.text());
  });
  const alertWaiters = [];
  page.on('dialog', (dialog) => {
    alerts.push(dialog.message());
    dialog.dismiss().catch(() => {});
    for (const wake of alertWaiters.splice(0)) wake();
  });
  if (clock) await page.clock.install({ time: new Date('2025-01-01T00:00:00Z') });
  if (init) await page.addInitScript(init, initArg);
  // Resolves once `count` dialogs have been shown.
  const untilAlerts = async (count = 1) => {
    while (alerts.length < count) await new Promise((wake) => { alertWaiters.push(wake); });
  };
  return { page, errors, alerts, untilAlerts };
}

// Init script: a page-level `veskaDesktop` whose members answer from `setup.answers` (name ->
// {result} | {error} | [answers in turn]) and record their calls in window.desktopLog; the members
// named in `setup.listeners` keep their listener in window.desktopListeners. Top frame only.
export function fakeDesktop(setup) {
  if (window.top !== window) return;
  const log = [];
  const listeners = {};
  const counters = {};
  const desktop = {};
  for (const [name, answer] of Object.entries(setup.answers || {})) {
    desktop[name] = (...args) => {
      log.push([name, ...args]);
      const list = Array.isArray(answer) ? answer : [answer];
      const reply = list[Math.min(counters[name] || 0, list.length - 1)];
      counters[name] = (counters[name] || 0) + 1;
      return reply && 'error' in reply ? Promise.reject(reply.error) : Promise.resolve(reply ? reply.result : undefined);
    };
  }
  for (const name of setup.listeners || []) {
    desktop[name] = (listener) => {
      log.push([name]);
      listeners[name] = listener;
    };
  }
  window.desktopLog = log;
  window.desktopListeners = listeners;
  window.veskaDesktop = desktop;
}
