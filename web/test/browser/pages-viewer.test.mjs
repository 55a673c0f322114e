// The viewer page in Chromium under the product's CSP: its modes (record, playback in a frame,
// preview, export and standalone) with their payload sources, forced settings, classes, keys and
// hooks; loading and start screens; resume progress; and a newer showing cancelling an older one.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import * as esbuild from 'esbuild';
import { pngDataUrl } from '../player/deck.mjs';
import { REPO_ROOT } from '../support/server.mjs';
import { fakeDesktop, newTab, openPages, pageTurn } from './pages-harness.mjs';

const COVER = pngDataUrl(8, 8, () => [245, 132, 11, 255]);

const deck = (extra = {}) => ({
  projectType: 'presentation',
  metadata: { id: ' deck-1 ', title: 'Field trip', description: 'Three slides', coverSrc: COVER, updatedAt: 'u1', ...extra.metadata },
  settings: {
    width: 1280, height: 720, projectColor: '#0e9f6e',
    navigation: { show: true, showCounter: true },
    startup: { showLoading: true, showStartScreen: false, restartBehavior: 'beginning' },
    ...extra.settings,
  },
  slides: ['one', 'two', 'three'].map((id) => ({
    id, name: id, objects: [{ id: `${id}-t`, type: 'text', x: 40, y: 40, width: 600, height: 80, content: { text: id } }],
  })),
  ...extra.top,
});

// The viewer page with hooks that log what they are asked, published as window.viewerPage.
async function probeScript() {
  const result = await esbuild.build({
    stdin: {
      resolveDir: path.join(REPO_ROOT, 'web', 'test', 'browser'),
      sourcefile: 'viewer-probe.js',
      contents: `
        import { startViewerPage } from '../../lib/pages/viewer.js';
        const log = (globalThis.hookLog = []);
        const { page } = startViewerPage({ global: globalThis, hooks: {
          recording: () => ({
            attach: () => log.push('rec:attach'),
            keepConfig: (config) => log.push(['rec:config', config]),
            playerOptions: () => ({ onSlideChange: (index) => log.push(['rec:slide', index]) }),
            launched: () => log.push('rec:launched'),
            escape: () => log.push('rec:escape'),
          }),
          playback: () => ({
            attach: () => log.push('play:attach'),
            prepare: (payload) => log.push(['play:prepare', Object.keys(payload).sort()]),
          }),
        } });
        globalThis.viewerPage = page;
      `,
    },
    bundle: true, format: 'iife', platform: 'browser', target: ['es2022'], write: false, logLevel: 'silent',
  });
  return Buffer.from(result.outputFiles[0].contents);
}

const PARENT = `window.closeCount = 0;
window.VeskaOrvaneEmbeddedPlayback = { payload: window.playbackPayload, close: () => { window.closeCount += 1; } };
const frame = document.createElement('iframe');
frame.style.cssText = 'width:800px;height:450px;border:0';
frame.src = new URLSearchParams(location.search).get('src');
document.body.appendChild(frame);`;

let h;

before(async () => {
  const index = readFileSync(path.join(REPO_ROOT, 'web', 'app', 'viewer', 'index.html'), 'utf8');
  h = await openPages({
    files: {
      '/viewer/probe.html': index.replace('<script src="viewer.js">', '<script src="probe.js">'),
      '/viewer/probe.js': await probeScript(),
      '/test/parent.html': '<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body><script src="/test/parent.js"></script></body></html>',
      '/test/parent.js': PARENT,
      '/test/blank.html': '<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body></body></html>',
    },
  });
});

after(async () => {
  await h?.close();
});

async function open(t, url, setup) {
  const tab = await newTab(h, setup ? { init: fakeDesktop, initArg: setup } : {});
  t.after(() => tab.page.close());
  await tab.page.goto(h.server.url(url));
  return tab;
}

const shown = (page, id) => page.evaluate((name) => {
  const el = document.getElementById(name);
  return Boolean(el) && getComputedStyle(el).display !== 'none';
}, id);
const desktopLog = (page) => page.evaluate(() => window.desktopLog.map(([name]) => name));
const playerReady = (page) => page.waitForFunction(() => document.activeElement?.classList.contains('veska-runtime'));

test('without a mode or a desktop object the page stays on its empty screen', async (t) => {
  const { page, errors, alerts } = await open(t, '/viewer/index.html');
  await page.waitForFunction(() => document.querySelector('#openButton svg'));
  await page.click('#openButton');
  await pageTurn(page);
  assert.deepEqual([await shown(page, 'viewerEmpty'), await shown(page, 'viewerControls'), await page.title()], [true, false, 'Veska Orvane']);
  assert.equal(await page.evaluate(() => document.documentElement.className), '');
  assert.deepEqual([errors, alerts], [[], []]);
});

test('record mode: the recording payload, forced settings, the recording hooks and Escape', async (t) => {
  const setup = {
    answers: {
      getRecordingData: { result: { project: deck(), config: { cameraDeviceId: 'cam' } } },
      enterFullscreen: { result: true }, cancelRecording: { result: true }, configureViewerWindow: { result: true },
    },
  };
  const { page, errors } = await open(t, '/viewer/probe.html?record=1', setup);
  await playerReady(page);
  assert.deepEqual(await page.evaluate(() => window.hookLog), [
    'rec:attach', 'play:attach', ['rec:config', { cameraDeviceId: 'cam' }], ['rec:slide', 0], 'rec:launched',
  ]);
  assert.deepEqual(await desktopLog(page), ['getRecordingData', 'enterFullscreen'], 'no window configuration in record mode');
  const facts = await page.evaluate(() => ({
    classes: document.documentElement.className,
    nav: getComputedStyle(document.querySelector('.runtime-nav')).display,
    startup: viewerPage.player().project.settings.startup,
    title: document.title,
  }));
  assert.equal(facts.classes, 'viewer-recording-mode');
  assert.equal(facts.nav, 'none');
  assert.deepEqual([facts.startup.autoFullscreen, facts.startup.showLoading, facts.startup.showStartScreen], [true, false, false]);
  assert.equal(facts.title, 'Field trip');
  assert.deepEqual(await Promise.all(['viewerOpenButton', 'viewerFullscreenButton', 'viewerRecordingButton', 'viewerLoading'].map((id) => shown(page, id))),
    [false, true, false, false]);
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => window.hookLog.at(-1)), 'rec:escape');

  // the page's own script: Escape cancels the recording; a refused payload shows the catalogue text
  const plain = await open(t, '/viewer/index.html?record=1', setup);
  // The recording window offers its start control first.
  await plain.page.waitForFunction(() => document.activeElement?.id === 'viewerStartRecording');
  await plain.page.keyboard.press('Escape');
  assert.deepEqual(await desktopLog(plain.page), ['getRecordingData', 'enterFullscreen', 'cancelRecording']);

  const refused = await open(t, '/viewer/index.html?record=1', { answers: { getRecordingData: { error: 'Wrong recording window.' } } });
  await refused.page.waitForFunction(() => window.desktopLog.length === 1);
  await refused.untilAlerts(1);
  await pageTurn(refused.page);
  assert.deepEqual(refused.alerts, ['Project could not be opened.']);
  assert.deepEqual([await shown(refused.page, 'viewerEmpty'), await shown(refused.page, 'openButton')], [true, false]);
  assert.deepEqual([...errors, ...plain.errors, ...refused.errors], []);
});

test('playback mode in a frame takes the parent hand-off; its forced settings win over record', async (t) => {
  const payload = { project: deck(), recording: { mode: 'camera-overlay', sourceUrl: 'blob:x', durationMs: 5000 } };
  const tab = await newTab(h, { init: (p) => { if (window.top === window) window.playbackPayload = p; }, initArg: payload });
  t.after(() => tab.page.close());
  await tab.page.goto(h.server.url(`/test/parent.html?src=${encodeURIComponent('/viewer/probe.html?playback=1&embedded=1&record=1')}`));
  const frame = () => tab.page.frames().find((f) => f.url().includes('/viewer/'));
  await tab.page.waitForFunction(() => document.querySelector('iframe')?.contentDocument?.querySelector('.veska-runtime'));
  const facts = await frame().evaluate(() => ({
    classes: document.documentElement.className,
    log: window.hookLog,
    startup: viewerPage.player().project.settings.startup.autoFullscreen,
    controls: getComputedStyle(document.getElementById('viewerControls')).display,
    background: getComputedStyle(document.body).backgroundColor,
  }));
  assert.deepEqual(facts.classes.split(' ').sort(), ['viewer-playback-mode', 'viewer-recording-mode']);
  assert.deepEqual(facts.log.filter((entry) => Array.isArray(entry) && entry[0] === 'play:prepare'), [['play:prepare', ['project', 'recording']]]);
  assert.equal(facts.startup, false, 'the playback row is applied after the record row');
  assert.equal(facts.controls, 'none');

  await tab.page.goto(h.server.url(`/test/parent.html?src=${encodeURIComponent('/viewer/index.html?playback=1&embedded=1')}`));
  await tab.page.waitForFunction(() => document.querySelector('iframe')?.contentDocument?.querySelector('.veska-runtime'));
  await frame().focus('.veska-runtime');
  await tab.page.keyboard.press('Escape');
  assert.equal(await tab.page.evaluate(() => window.closeCount), 1, 'Escape closes the overlay through the parent');

  const missing = await open(t, '/viewer/index.html?playback=1', { answers: { getRecordingPlaybackData: { result: { project: deck() } } } });
  await missing.page.waitForFunction(() => window.desktopLog.length === 1);
  await missing.untilAlerts(1);
  await pageTurn(missing.page);
  assert.deepEqual(missing.alerts, ['Recorded presentation data is unavailable.']);
  assert.deepEqual(tab.errors, []);
});

test('preview mode: navigation messages, the black layer and Escape; export mode marks itself ready', async (t) => {
  const setup = {
    answers: { getPreviewData: { result: { project: deck() } }, enterFullscreen: { result: true }, closeWindow: { result: true }, configureViewerWindow: { result: true } },
    listeners: ['onPreviewNavigate', 'onOpenProjectPath'],
  };
  const { page, errors } = await open(t, '/viewer/index.html?preview=1', setup);
  await playerReady(page);
  assert.deepEqual(await desktopLog(page), ['onPreviewNavigate', 'onOpenProjectPath', 'getPreviewData', 'configureViewerWindow', 'enterFullscreen']);
  assert.deepEqual(await page.evaluate(() => window.desktopLog.find(([name]) => name === 'configureViewerWindow')[1]), {
    width: 1280, height: 720, doNotScale: false, title: 'Field trip', iconDataUrl: '',
  });
  const counter = () => page.textContent('.runtime-counter');
  const send = (message) => page.evaluate((m) => window.desktopListeners.onPreviewNavigate(m), message);
  await send({ action: 'next' });
  await page.waitForFunction(() => document.querySelector('.runtime-counter').textContent === '2 / 3');
  await send({ action: 'goto', target: 'three' });
  assert.equal(await counter(), '3 / 3');
  await send({ action: 'restart' });
  assert.equal(await counter(), '1 / 3');
  await send({ action: 'blank', target: true });
  assert.equal(await shown(page, 'presenterBlankScreen'), true);
  await send({ action: 'blank', target: 'yes' });
  assert.equal(await shown(page, 'presenterBlankScreen'), false);
  await send({ action: 'explode' });
  assert.equal(await shown(page, 'viewerOpenButton'), false);
  await page.keyboard.press('Escape');
  assert.equal((await desktopLog(page)).at(-1), 'closeWindow');

  const exported = await open(t, '/viewer/index.html?export=1', { answers: { getSlideExportData: { result: { project: deck() } } } });
  await exported.page.waitForFunction(() => document.body.getAttribute('data-slide-export-ready') === '1');
  assert.deepEqual([await shown(exported.page, 'viewerControls'), await shown(exported.page, 'viewerEmpty')], [false, false]);
  assert.equal(await exported.page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(255, 255, 255)');
  assert.deepEqual([...errors, ...exported.errors], []);
});

test('standalone: launch project, loading and start screens, the start button look and resume progress', async (t) => {
  const project = deck({
    settings: {
      startup: { showLoading: true, showStartScreen: true, restartBehavior: 'resume', startButtonText: 'Begin' },
      buttonDefaults: { fill: '#222222', color: '#fafafa', radius: 12, shadow: 'soft', fontSize: 0, fontWeight: 600 },
      typographyDefaults: { fontFamily: 'Georgia' },
    },
    top: { recording: { durationMs: 65000 } },
  });
  const setup = {
    answers: {
      getLaunchProject: { result: '/home/u/trip.vorxe' }, openProjectPath: { result: { data: project } },
      configureViewerWindow: { error: 'no window' },
    },
  };
  const { page, errors } = await open(t, '/viewer/index.html', setup);
  await page.waitForSelector('#viewerStartScreen:not(.hidden)');
  const start = await page.evaluate(() => {
    const b = document.getElementById('startPresentationButton');
    const s = getComputedStyle(b);
    return {
      focused: document.activeElement === b, label: b.textContent.trim(), title: document.getElementById('startTitle').textContent,
      description: document.getElementById('startDescription').textContent, cover: document.querySelector('#startCover img')?.src.slice(0, 15),
      style: [s.backgroundColor, s.color, s.borderRadius, s.boxShadow, s.fontFamily, s.fontSize, s.fontWeight],
      progress: document.getElementById('loadingProgressBar').style.width, label2: document.getElementById('loadingLabel').textContent,
      recording: [!document.getElementById('viewerRecordingButton').classList.contains('hidden'), document.getElementById('viewerRecordingButton').title],
    };
  });
  assert.deepEqual(start, {
    focused: true, label: 'Begin', title: 'Field trip', description: 'Three slides', cover: 'data:image/png;',
    style: ['rgb(34, 34, 34)', 'rgb(250, 250, 250)', '12px', 'rgba(16, 24, 40, 0.16) 0px 2px 6px 0px', 'Georgia', '22px', '600'],
    progress: '100%', label2: 'Preparing presentation… 1 / 1',
    recording: [true, 'Recorded presentation duration'],
  });
  assert.deepEqual(await desktopLog(page), ['getLaunchProject', 'openProjectPath', 'configureViewerWindow']);
  await page.click('#startPresentationButton');
  await playerReady(page);
  assert.deepEqual([await shown(page, 'viewerStartScreen'), await shown(page, 'viewerControls')], [false, true]);

  // progress is saved under the trimmed id, with the document's updatedAt, and resumed on reload
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => localStorage.getItem('veskaOrvaneProgress:deck-1')?.includes('"two"'));
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('veskaOrvaneProgress:deck-1'))), {
    version: 1, currentSlideId: 'two', visitedSlides: ['one', 'two'], projectUpdatedAt: 'u1',
  });
  await page.evaluate(() => localStorage.setItem('veskaOrvaneResume:deck-1', 'three'));
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => localStorage.getItem('veskaOrvaneResume:deck-1') === null);
  await page.reload();
  await page.click('#startPresentationButton');
  await playerReady(page);
  assert.equal(await page.textContent('.runtime-counter'), '3 / 3');
  assert.deepEqual(errors.filter((e) => !e.includes('no window')), []);
});

test('resume keys: a stale save falls back to the older key; other restart behaviours clear both', async (t) => {
  // storage is seeded from a page of the same origin that runs no viewer
  const seeded = async (project, entries) => {
    const tab = await newTab(h, { init: fakeDesktop, initArg: { answers: { getLaunchProject: { result: 'p' }, openProjectPath: { result: { data: project } } } } });
    t.after(() => tab.page.close());
    await tab.page.goto(h.server.url('/test/blank.html'));
    await tab.page.evaluate((pairs) => { localStorage.clear(); for (const [k, v] of pairs) localStorage.setItem(k, v); }, entries);
    await tab.page.goto(h.server.url('/viewer/index.html'));
    await playerReady(tab.page);
    return tab.page;
  };
  const resume = deck({ metadata: { updatedAt: 'u2' }, settings: { startup: { showLoading: false, restartBehavior: 'resume' } } });
  const stale = await seeded(resume, [
    ['veskaOrvaneProgress:deck-1', JSON.stringify({ version: 1, currentSlideId: 'three', projectUpdatedAt: 'u1' })],
    ['veskaOrvaneResume:deck-1', 'two'],
  ]);
  assert.equal(await stale.textContent('.runtime-counter'), '2 / 3');
  await stale.waitForFunction(() => localStorage.getItem('veskaOrvaneProgress:deck-1')?.includes('"u2"'));

  const unknown = await seeded(resume, [['veskaOrvaneProgress:deck-1', '{"currentSlideId":"gone"}'], ['veskaOrvaneResume:deck-1', 'nope']]);
  assert.equal(await unknown.textContent('.runtime-counter'), '1 / 3');

  const other = deck({ settings: { startup: { showLoading: false, restartBehavior: 'beginning' } } });
  const cleared = await seeded(other, [['veskaOrvaneProgress:deck-1', '{"currentSlideId":"three"}'], ['veskaOrvaneResume:deck-1', 'two']]);
  assert.equal(await cleared.textContent('.runtime-counter'), '1 / 3');
  await cleared.keyboard.press('ArrowRight');
  await cleared.waitForFunction(() => document.querySelector('.runtime-counter').textContent === '2 / 3');
  await pageTurn(cleared);
  assert.deepEqual(await cleared.evaluate(() => Object.keys(localStorage).filter((k) => k.includes('deck-1'))), []);
});

test('a newer showing abandons one that is still preloading', async (t) => {
  const tab = await newTab(h, { init: fakeDesktop, initArg: { answers: { openProjectPath: [{ result: { data: 'slow' } }] }, listeners: ['onOpenProjectPath'] } });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  t.after(() => {
    release();
    return tab.page.close();
  });
  await tab.page.route('**/slow.png', async (route) => {
    await held;
    await route.fulfill({ status: 404, body: '' });
  });
  await tab.page.goto(h.server.url('/viewer/index.html'));
  await tab.page.waitForFunction(() => window.desktopListeners.onOpenProjectPath);
  const slow = deck({ metadata: { title: 'Slow', coverSrc: `${h.server.origin}/slow.png` }, settings: { startup: { showStartScreen: true } } });
  const fast = deck({ metadata: { title: 'Fast', coverSrc: '' }, settings: { startup: { showLoading: true } } });
  await tab.page.evaluate(([a, b]) => {
    let turn = 0;
    window.veskaDesktop.openProjectPath = async () => ({ data: [a, b][turn++] });
  }, [slow, fast]);
  // The abandoned showing's picture ends with an error once released: counted here.
  await tab.page.evaluate(() => {
    const Native = window.Image;
    window.imagesEnded = 0;
    window.Image = class extends Native {
      constructor(...args) {
        super(...args);
        this.addEventListener('error', () => { window.imagesEnded += 1; });
        this.addEventListener('load', () => { window.imagesEnded += 1; });
      }
    };
  });
  await tab.page.evaluate(() => { window.desktopListeners.onOpenProjectPath('slow.vorxe'); });
  await tab.page.waitForSelector('#viewerLoading:not(.hidden)');
  assert.equal(await tab.page.textContent('#loadingTitle'), 'Slow');
  await tab.page.evaluate(() => window.desktopListeners.onOpenProjectPath('fast.vorxe'));
  await playerReady(tab.page);
  assert.equal(await tab.page.title(), 'Fast');
  release();
  await tab.page.waitForFunction(() => window.imagesEnded >= 1);
  await pageTurn(tab.page);
  assert.deepEqual([await shown(tab.page, 'viewerStartScreen'), await tab.page.title()], [false, 'Fast']);
  assert.equal(await tab.page.evaluate(() => document.querySelectorAll('.veska-runtime').length), 1);
});
