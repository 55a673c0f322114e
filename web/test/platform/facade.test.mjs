import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createFacade, install } from '../../lib/platform/facade.js';
import { createWebPrimitives } from '../../lib/platform/primitives.js';
import { fakeGlobal } from '../support/fake-global.mjs';
import { fakeShell } from '../support/fake-shell.mjs';

const ORVANE = { appName: 'Veska Orvane', appId: 'veska-orvane', extension: 'vorxe', formats: ['vorxe'] };

test('host members: the mapped name wins, then the fallbacks in order, called on the host', async () => {
  const host = {
    tag: 'host',
    openProject() { return `openProject:${this.tag}`; },
    openWorkbook: () => 'openWorkbook',
    customSave() { return `customSave:${this.tag}`; },
    saveWorkbook: () => 'saveWorkbook',
    pickImage: () => 'pickImage',
    getRecentProjects: async () => [{ path: '/x/Deck.vorxe' }],
  };
  const facade = createFacade({ mode: 'desktop', api: host, config: ORVANE, map: { saveFile: 'customSave' } });
  assert.equal(await facade.openFile(), 'openProject:host');
  assert.equal(await facade.saveFile(), 'customSave:host');
  assert.equal(await facade.pickMedia('image'), 'pickImage');
  assert.deepEqual(await facade.recentFiles.list(), [{ path: '/x/Deck.vorxe' }]);
  assert.deepEqual(await facade.saveFileAs(), { canceled: true, unsupported: true });
  assert.equal(facade.api, host);
  assert.equal(facade.isWeb, false);
  assert.deepEqual(facade.formats, ['vorxe']);
  assert.ok(Object.isFrozen(facade));
});

test('without host members or primitives every operation answers its empty result', async () => {
  const facade = createFacade({ mode: 'web', api: {}, config: ORVANE });
  assert.deepEqual(await facade.print(), { canceled: true, unsupported: true });
  assert.deepEqual(await facade.recovery.save({}), { ok: false, unsupported: true });
  assert.equal(await facade.recovery.get(), null);
  assert.equal(await facade.recovery.clear(), false);
  assert.equal(await facade.recovery.prompt(), 'discard');
  assert.deepEqual(await facade.recentFiles.list(), []);
  assert.equal(await facade.suiteStorage.get('settings'), null);
  assert.equal(await facade.suiteStorage.set('settings', {}), false);
  assert.deepEqual(await facade.suiteIntents.send({}), { delivered: false, launched: false, unavailable: true });
  assert.equal(typeof facade.suiteIntents.on(() => {}), 'function');
  assert.deepEqual(await facade.notifications.show('t'), { shown: false, unsupported: true });
  assert.equal(await facade.openExternal('https://example.org'), false);
  assert.equal(await facade.storage.set('a', 1), false);
  assert.equal(await facade.clipboard.readText(), '');
  assert.equal(await facade.clipboard.write({ text: 'x' }), false);
  assert.deepEqual(await facade.clipboard.read(), { text: '', html: '', hestral: '' });
  assert.deepEqual(
    Object.entries(facade.capabilities).filter(([, on]) => on).map(([name]) => name),
    [],
  );
});

test('browser primitives fill what the host lacks; the host keeps what it has', async () => {
  const global = fakeGlobal();
  const web = createWebPrimitives(global, ORVANE);
  const host = { suiteStorageGet: async (key) => `host:${key}` };
  const facade = createFacade({ mode: 'desktop', api: host, config: ORVANE, web });
  assert.equal(await facade.suiteStorage.get('settings'), 'host:settings');
  assert.equal(await facade.suiteStorage.set('x', 1), true, 'set falls to the browser suite store');
  assert.equal(global.localStorage.getItem('veska-pembrix:suite:x'), '1');
  await facade.recentFiles.record({ path: 'a.vorxe' });
  assert.equal((await facade.recentFiles.list())[0].path, 'a.vorxe');
  assert.equal(facade.storage, web.storage);
  const { capabilities } = facade;
  assert.equal(capabilities.suiteStorage, true);
  assert.equal(capabilities.recentFiles, true);
  assert.equal(capabilities.recovery, false);
  assert.equal(capabilities.clipboardRead, true);
  assert.equal(capabilities.fileSystemAccess, false);
});

test('clipboard: host first, then the browser, then host HTML or text for writes', async () => {
  const calls = [];
  const host = {
    clipboardReadText: async () => 'host text',
    clipboardWriteHtml: async (html, text) => { calls.push(['html', html, text]); return true; },
    clipboardWriteText: async (text) => { calls.push(['text', text]); return true; },
    clipboardReadHestral: async () => ({ html: '<b>x</b>', text: 'x' }),
  };
  const noBrowser = createFacade({ mode: 'desktop', api: host, config: ORVANE });
  assert.equal(await noBrowser.clipboard.readText(), 'host text');
  assert.deepEqual(await noBrowser.clipboard.read(), { html: '<b>x</b>', text: 'x' });
  await noBrowser.clipboard.write({ html: '<i>a</i>', text: 'a' });
  await noBrowser.clipboard.write({ text: 'plain' });
  assert.deepEqual(calls, [['html', '<i>a</i>', 'a'], ['text', 'plain']]);

  const written = [];
  const global = fakeGlobal({
    extra: {
      navigator: {
        clipboard: {
          readText: async () => 'browser text',
          writeText: async (text) => { written.push(text); },
        },
      },
    },
  });
  const web = createWebPrimitives(global, ORVANE);
  const browserOnly = createFacade({ mode: 'web', api: {}, config: ORVANE, web });
  assert.equal(await browserOnly.clipboard.readText(), 'browser text');
  assert.equal(await browserOnly.clipboard.writeText(42), true);
  assert.equal(await browserOnly.clipboard.write({ text: 'plain', html: '<p>rich</p>' }), true, 'no rich writing: plain text');
  assert.deepEqual(written, ['42', 'plain']);
  assert.deepEqual(await browserOnly.clipboard.read(), { text: 'browser text', html: '', hestral: '', svg: '', items: [] });
});

test('install publishes the facade, the host and the mode; F11 toggles the editor window once per press', async () => {
  const global = fakeGlobal();
  const { shell, control } = fakeShell({ install: false, table: { 'window.toggleMaximize': { result: null } } });
  global.__SHELL__ = shell;
  const host = { openProject: async () => ({ canceled: true }) };
  const facade = install(global, {
    mode: 'desktop', api: host, config: ORVANE, legacyGlobal: 'veskaDesktop', aliases: ['VeskaHost'],
  });
  assert.equal(global.VeskaPlatform, facade);
  assert.equal(global.VeskaHost, facade);
  assert.equal(global.veskaDesktop, host);
  assert.equal(global.document.documentElement.dataset.platform, 'desktop');

  const press = (repeat) => {
    const event = new Event('keydown', { cancelable: true });
    Object.assign(event, { key: 'F11', repeat });
    global.dispatchEvent(event);
    return event.defaultPrevented;
  };
  assert.equal(press(false), true);
  assert.equal(press(true), true, 'a held key is still taken from the page');
  assert.equal(press(false), true, 'a press while the toggle runs is ignored');
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(press(false), true);
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(control.calls.filter((call) => call.name === 'window.toggleMaximize').length, 2);

  const preview = fakeGlobal();
  preview.__SHELL__ = fakeShell({ install: false, label: 'orvane-preview' }).shell;
  install(preview, { mode: 'desktop', api: {}, config: ORVANE });
  const event = new Event('keydown', { cancelable: true });
  event.key = 'F11';
  preview.dispatchEvent(event);
  assert.equal(event.defaultPrevented, false, 'other windows keep F11');
});

test('a failed maximise toggle is logged', async () => {
  const global = fakeGlobal();
  global.__SHELL__ = fakeShell({ install: false, table: { 'window.toggleMaximize': { error: 'not allowed' } } }).shell;
  install(global, { mode: 'desktop', api: {}, config: ORVANE });
  const event = new Event('keydown', { cancelable: true });
  event.key = 'F11';
  global.dispatchEvent(event);
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.deepEqual(global.logged, [['error', '[Veska] Full screen:', 'not allowed']]);
});
