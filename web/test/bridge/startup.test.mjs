import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  applyPageConfig, defineDesktopBridge, runSplashStart, startWebPlatform,
} from '../../lib/bridge/startup.js';
import { platformModule } from '../../lib/platform/index.js';
import { suiteModule } from '../../lib/suite/services.js';
import { fakeGlobal } from '../support/fake-global.mjs';
import { fakeShell } from '../support/fake-shell.mjs';

test('the web platform script stops with the name of a missing runtime', () => {
  const global = fakeGlobal();
  assert.throws(() => startWebPlatform(global), { message: 'Veska Platform runtime is unavailable.' });
  global.VeskaHestralPlatform = platformModule;
  global.VeskaHestralSuiteServices = suiteModule;
  assert.throws(() => startWebPlatform(global), { message: 'Veska Pembrix browser package runtime is unavailable.' });
  global.VeskaPembrixPackageBrowser = {};
  assert.throws(() => startWebPlatform(global), { message: 'Veska Pembrix schema migration runtime is unavailable.' });
  assert.equal(global.veskaDesktop, undefined);
});

test('a host object set before the script only gets the facade and the suite services', () => {
  const global = fakeGlobal();
  global.VeskaHestralPlatform = platformModule;
  global.VeskaHestralSuiteServices = suiteModule;
  const host = { openProject: async () => ({ canceled: true }) };
  global.veskaDesktop = host;
  applyPageConfig(global);
  const facade = startWebPlatform(global);
  assert.equal(global.veskaDesktop, host);
  assert.equal(facade.mode, 'desktop');
  assert.equal(facade.web, null);
  assert.equal(facade.config.version, '0.9.11');
  assert.equal(facade.config.appId, 'veska-orvane');
  assert.equal(global.VeskaSuite.app.id, 'veska-orvane');
  assert.equal(global.VeskaSuite.updates.current.appVersion, '0.9.11');
  global.VeskaSuite.dispose();
});

test('the bridge script defines nothing without the shell, and its objects with it', () => {
  const plain = fakeGlobal();
  plain.VeskaHestralPlatform = platformModule;
  assert.equal(defineDesktopBridge(plain), null);
  assert.equal(plain.VeskaOrvaneDesktopBridge, undefined);
  assert.equal(plain.VeskaDesktopEvidence, undefined);

  const desktop = fakeGlobal();
  desktop.VeskaHestralPlatform = platformModule;
  desktop.__SHELL__ = fakeShell({ install: false }).shell;
  applyPageConfig(desktop);
  assert.equal(typeof defineDesktopBridge(desktop).bridge, 'function');
  assert.deepEqual(Object.keys(desktop.VeskaDesktopEvidence), ['identity', 'sign', 'verify']);
});

test('the splash start acts only on pembrixStart new or open', () => {
  for (const value of ['print', 'constructor', '']) {
    const global = fakeGlobal({ href: `http://127.0.0.1/editor/index.html?pembrixStart=${value}` });
    assert.equal(runSplashStart(global), false, value);
  }
});
