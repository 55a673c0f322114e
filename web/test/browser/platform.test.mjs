// The editor page's host scripts in Chromium under the product's CSP: the platform store
// with and without IndexedDB, web mode against desktop mode, and the splash start parameter.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { installFakeShell } from '../support/fake-shell.mjs';
import { bundleServed, startServer } from '../support/server.mjs';

const JS = '/editor/assets/js';
const HOST_SCRIPTS = [
  `${JS}/veska-hestral/veska-platform.js`,
  `${JS}/veska-hestral/veska-suite-services.js`,
  `${JS}/orvane-platform-config.js`,
  `${JS}/veska-orvane-desktop.js`,
  `${JS}/veska-web-platform.js`,
  `${JS}/orvane-splash-startup.js`,
];

// Stand-ins for modules of other areas that the web API checks for at load time, and the
// page's inline configuration (inline scripts are refused by the CSP, so it is a file here).
const FIXTURES = {
  '/test/page-config.js': `window.VeskaWebPlatformConfig = Object.freeze({ appName: "Veska Orvane", appId: "veska-orvane",
    projectType: "presentation", extension: "vorxe", mime: "application/vnd.veska.orvane+zip", version: "0.74.0-WIP",
    formats: { primary: "vorxe", supported: ["vorxe"] } });`,
  '/test/package-stubs.js': 'window.VeskaPembrixPackageBrowser = {}; window.VeskaPembrixSchema = {};',
  '/viewer/index.html': '<!doctype html><title>Viewer</title>',
  '/test/ribbon.js': `window.__clicks = [];
    document.addEventListener('click', (event) => {
      const command = event.target.closest('[data-slides-command]');
      if (command) window.__clicks.push(command.dataset.slidesCommand);
    });
    const enableAfter = Number(new URL(location.href).searchParams.get('enableAfter') || 0);
    if (enableAfter) setTimeout(() => { document.querySelector('[data-slides-command="file-open"]').disabled = false; }, enableAfter);`,
};

function page(scripts, body = '') {
  const tags = scripts.map((src) => `<script src="${src}"></script>`).join('\n');
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Veska Orvane</title>
${tags}</head><body>${body}</body></html>`;
}

const EDITOR_SCRIPTS = [
  '/test/page-config.js', HOST_SCRIPTS[0], HOST_SCRIPTS[1], '/test/package-stubs.js',
  HOST_SCRIPTS[2], HOST_SCRIPTS[3], HOST_SCRIPTS[4],
];

let browser;
let bundles;

before(async () => {
  bundles = await bundleServed(HOST_SCRIPTS);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// A fresh server per test, so every test has an origin (and storage) of its own.
async function openPage(t, { path = '/editor/host.html', html = page(EDITOR_SCRIPTS), shell, init, clock = false } = {}) {
  const server = await startServer({ files: { ...bundles, ...FIXTURES, [path.split('?')[0]]: html } });
  const tab = await browser.newPage();
  const errors = [];
  tab.on('pageerror', (error) => errors.push(error.message));
  tab.on('console', (message) => {
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) errors.push(message.text());
  });
  tab.on('response', (response) => {
    if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) errors.push(`${response.status()} ${response.url()}`);
  });
  if (init) await tab.addInitScript(init);
  if (shell) await installFakeShell(tab, shell.table, shell.options);
  if (clock) await tab.clock.install();
  t.after(async () => {
    await tab.close();
    await server.close();
  });
  await tab.goto(server.url(path));
  return { tab, errors };
}

function readIndexedDb(key) {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('veska-pembrix-platform', 1);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('kv', 'readonly').objectStore('kv').get(key);
      get.onsuccess = () => resolve(get.result ?? null);
      get.onerror = () => reject(get.error);
    };
  });
}

test('web mode: the web API is the host object and the store is IndexedDB', async (t) => {
  const { tab, errors } = await openPage(t);
  const shape = await tab.evaluate(() => ({
    host: window.VeskaPlatform.api === window.veskaDesktop,
    bridge: typeof window.VeskaOrvaneDesktopBridge,
    evidence: typeof window.VeskaDesktopEvidence,
    platform: document.documentElement.dataset.platform,
    suite: document.documentElement.dataset.suite,
    mode: window.VeskaPlatform.mode,
    version: window.VeskaPlatform.config.version,
    appId: window.VeskaSuite.app.id,
    about: window.VeskaAboutConfig.icon,
    hasOpenPreview: 'openPreviewWindow' in window.veskaDesktop,
  }));
  assert.deepEqual(shape, {
    host: true, bridge: 'undefined', evidence: 'undefined', platform: 'web', suite: 'veska-pembrix',
    mode: 'web', version: '0.9.11', appId: 'veska-orvane', about: 'assets/images/veska-orvane-icon.png', hasOpenPreview: false,
  });

  const stored = await tab.evaluate(async () => {
    const blob = new Blob(['structured']);
    const ok = await window.VeskaPlatform.storage.set('recovery', { data: { slides: [] }, blob });
    await window.VeskaSuite.settings.set('ui.language', 'hr');
    return { ok, back: await window.VeskaPlatform.storage.get('recovery'), local: localStorage.length };
  });
  assert.equal(stored.ok, true);
  assert.deepEqual(stored.back.data, { slides: [] });
  assert.equal(stored.local, 0, 'nothing in local storage while IndexedDB works');
  const raw = await tab.evaluate(readIndexedDb, 'veska-pembrix:platform:veska-orvane:recovery');
  assert.deepEqual(raw.data, { slides: [] });
  const settings = await tab.evaluate(readIndexedDb, 'veska-pembrix:suite:settings');
  assert.equal(settings.ui.language, 'hr');
  assert.equal(settings.files.autosaveIntervalSeconds, 30);
  assert.deepEqual(errors, []);
});

test('without IndexedDB the store falls back to local storage under the same keys', async (t) => {
  const { tab, errors } = await openPage(t, {
    init: () => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }),
  });
  const result = await tab.evaluate(async () => {
    const ok = await window.veskaDesktop.saveRecovery({ data: { slides: [1] }, projectPath: 'Deck.vorxe' });
    return {
      ok,
      text: localStorage.getItem('veska-pembrix:platform:veska-orvane:recovery'),
      back: await window.veskaDesktop.getRecovery(),
    };
  });
  assert.deepEqual(result.ok, { ok: true });
  const record = JSON.parse(result.text);
  assert.deepEqual([record.data, record.projectPath], [{ slides: [1] }, 'Deck.vorxe']);
  assert.deepEqual(result.back, record);
  assert.deepEqual(errors, []);
});

test('desktop mode: the bridge serves settings, recent files and F11 through the shell', async (t) => {
  const { tab, errors } = await openPage(t, {
    shell: {
      table: {
        preferences_read: { result: { ui: { scale: 150 } } },
        preferences_write: { result: null },
        list_recent_projects: { result: ['/home/ana/Talks/Deck.vorxe'] },
        'window.toggleMaximize': { result: null },
      },
    },
  });
  const shape = await tab.evaluate(() => ({
    bridge: typeof window.VeskaOrvaneDesktopBridge.bridge,
    evidence: Object.keys(window.VeskaDesktopEvidence),
    platform: document.documentElement.dataset.platform,
    mode: window.VeskaPlatform.mode,
    hasOpenPreview: typeof window.veskaDesktop.openPreviewWindow,
    slideImages: typeof window.veskaDesktop.exportSlideImage,
  }));
  assert.deepEqual(shape, {
    bridge: 'function', evidence: ['identity', 'sign', 'verify'], platform: 'desktop', mode: 'desktop',
    hasOpenPreview: 'function', slideImages: 'function',
  });

  const recent = await tab.evaluate(() => window.VeskaPlatform.recentFiles.list());
  assert.deepEqual(recent, [{ path: '/home/ana/Talks/Deck.vorxe', name: 'Deck.vorxe', format: 'vorxe' }]);
  assert.equal(await tab.evaluate(() => window.VeskaSuite.settings.get('ui.scale')), 150);
  await tab.evaluate(() => window.VeskaSuite.settings.set('ui.language', 'sl'));
  await tab.keyboard.press('F11');
  await tab.waitForFunction(() => window.__fakeShell.calls.some((call) => call.name === 'window.toggleMaximize'));
  const calls = await tab.evaluate(() => window.__fakeShell.calls.filter((call) => call.name !== 'event.listen'));
  const written = calls.find((call) => call.name === 'preferences_write').args.settings;
  assert.deepEqual([written.ui.scale, written.ui.language, written.recent.limit], [150, 'sl', 30]);
  assert.deepEqual(errors, []);
});

const SPLASH_BODY = '<button type="button" data-slides-command="file-new">New</button>'
  + '<button type="button" data-slides-command="file-open" disabled>Open</button>';
const SPLASH_PAGE = page(['/test/ribbon.js', `${JS}/orvane-splash-startup.js`], SPLASH_BODY);

test('pembrixStart=open clicks File Open once it is enabled and drops the parameter', async (t) => {
  const { tab } = await openPage(t, { path: '/editor/splash.html?x=1&pembrixStart=open&enableAfter=900#slide-2', html: SPLASH_PAGE, clock: true });
  // Every try the page makes (the first after 650 ms, then each 100 ms for 5 s), at once.
  await tab.clock.runFor(6000);
  const state = await tab.evaluate(() => ({ clicks: window.__clicks, search: location.search, hash: location.hash }));
  assert.deepEqual(state, { clicks: ['file-open'], search: '?x=1&enableAfter=900', hash: '#slide-2' });
});

test('pembrixStart=new clicks File New; other values do nothing', async (t) => {
  const { tab } = await openPage(t, { path: '/editor/splash.html?pembrixStart=new', html: SPLASH_PAGE, clock: true });
  await tab.clock.runFor(6000);
  assert.deepEqual(await tab.evaluate(() => [window.__clicks, location.search]), [['file-new'], '']);

  const other = await openPage(t, { path: '/editor/splash.html?pembrixStart=print', html: SPLASH_PAGE, clock: true });
  await other.tab.evaluate(() => document.querySelector('[data-slides-command="file-open"]').removeAttribute('disabled'));
  await other.tab.clock.runFor(6000);
  assert.deepEqual(await other.tab.evaluate(() => [window.__clicks, location.search]), [[], '?pembrixStart=print']);
});

test('desktop mode: a committed take plays in the overlay, and Escape closes it', async (t) => {
  const { tab, errors } = await openPage(t, {
    shell: { table: { open_recording: { result: true }, read_recording_take: { result: 'GkXfo0AAAAAAAAAA' } } },
    init: () => {
      window.VeskaSlidesEditor = {
        getPresentationId: () => 'p-1',
        getPresentationRecording: () => undefined,
        setPresentationRecording: (value) => { window.__recording = value; },
      };
    },
  });
  await tab.evaluate(() => window.veskaDesktop.startPresentationRecording({ metadata: { id: 'p-1' }, slides: [] }, {}));
  await tab.waitForFunction(() => window.__fakeShell.listenerCount('veska-recording-committed') > 0);
  const opened = await tab.evaluate(async () => {
    window.__fakeShell.emit('veska-recording-committed', { id: 't-1', mimeType: 'video/webm', mode: 'camera-overlay', camera: true });
    const shown = await window.veskaDesktop.playRecording({ slides: [] }, { startAtMs: 1500 });
    const handoff = window.VeskaOrvaneEmbeddedPlayback;
    const overlay = document.getElementById('veskaSynchronizedPlayback');
    return {
      shown,
      committed: window.__recording.id,
      label: overlay.getAttribute('aria-label'),
      frame: overlay.querySelector('iframe').getAttribute('src'),
      focused: document.activeElement.hasAttribute('data-close-synchronized-playback'),
      recording: { ...handoff.payload.recording, sourceUrl: handoff.payload.recording.sourceUrl.slice(0, 5) },
    };
  });
  assert.deepEqual(opened, {
    shown: true,
    committed: 't-1',
    label: 'Play recorded presentation',
    frame: '../viewer/index.html?playback=1&embedded=1',
    focused: true,
    recording: { id: 't-1', mimeType: 'video/webm', mode: 'camera-overlay', camera: true, sourceUrl: 'blob:', startAtMs: 1500, size: 12 },
  });
  await tab.keyboard.press('Escape');
  const closed = await tab.evaluate(() => [document.getElementById('veskaSynchronizedPlayback'), window.VeskaOrvaneEmbeddedPlayback]);
  assert.deepEqual(closed, [null, undefined]);
  assert.deepEqual(errors, []);
});
