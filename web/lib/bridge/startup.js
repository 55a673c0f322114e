// Start-up of the editor page's host object, in script order: the page configuration, the
// desktop bridge (only under the desktop shell), the web API with the facade and the suite
// services, the settings module, and the splash start parameter.
import { shellApi } from '../platform/shell.js';
import { ABOUT_CONFIG, PAGE_CONFIG, WEB_DEFAULTS } from './config.js';
import { createDesktopBridge } from './desktop.js';
import { createDesktopEvidence } from './evidence.js';
import { createWebApi } from './web-api.js';

const FACADE_MAP = Object.freeze({
  openFile: 'openProject',
  saveFile: 'saveProject',
  saveFileAs: 'saveProjectAs',
  pickMedia: 'openMedia',
  print: 'printDocument',
  exportFile: 'saveExportFile',
});

function required(global, name, message) {
  const value = global[name];
  if (!value) throw new Error(message);
  return value;
}

const platformRuntime = (global) => required(global, 'VeskaHestralPlatform', 'Veska Platform runtime is unavailable.');

// orvane-platform-config.js
export function applyPageConfig(global) {
  global.VeskaWebPlatformConfig = PAGE_CONFIG;
  global.VeskaAboutConfig = ABOUT_CONFIG;
}

// veska-orvane-desktop.js: defines nothing without the desktop shell.
export function defineDesktopBridge(global) {
  const shell = shellApi(global);
  if (!shell) return null;
  const platform = platformRuntime(global);
  const notices = [];  // native notices for the user, shown with the next save's answer
  global.VeskaDesktopEvidence = createDesktopEvidence(shell, notices);
  const primitives = platform.createWebPrimitives(global, global.VeskaWebPlatformConfig);
  const { bridge } = createDesktopBridge({ global, shell, suiteStorage: primitives.suiteStorage, notices });
  global.VeskaOrvaneDesktopBridge = Object.freeze({ bridge });
  return global.VeskaOrvaneDesktopBridge;
}

// veska-web-platform.js
export function startWebPlatform(global) {
  const platform = platformRuntime(global);
  const suite = required(global, 'VeskaHestralSuiteServices', 'Veska Suite Services runtime is unavailable.');
  const config = platform.normalizeConfig({ ...WEB_DEFAULTS, ...(global.VeskaWebPlatformConfig || {}) });

  if (global.veskaDesktop) {
    const facade = platform.install(global, {
      mode: 'desktop', api: global.veskaDesktop, config, web: null, map: FACADE_MAP, legacyGlobal: 'veskaDesktop',
    });
    suite.install(global, facade, config.appId, config.version);
    return facade;
  }

  const packageBrowser = required(global, 'VeskaPembrixPackageBrowser',
    'Veska Pembrix browser package runtime is unavailable.');
  const schema = required(global, 'VeskaPembrixSchema', 'Veska Pembrix schema migration runtime is unavailable.');
  const web = platform.createWebPrimitives(global, config);
  const { api: webApi, isDirty } = createWebApi({ global, web, config, packageBrowser, schema });
  const bridgeModule = global.VeskaOrvaneDesktopBridge;
  const desktop = Boolean(bridgeModule && typeof bridgeModule.bridge === 'function');
  const host = desktop ? bridgeModule.bridge(webApi) : webApi;
  const facade = platform.install(global, {
    mode: desktop ? 'desktop' : 'web', api: host, config, web, map: FACADE_MAP, legacyGlobal: 'veskaDesktop',
  });
  suite.install(global, facade, config.appId, config.version);
  if (!desktop) {
    global.addEventListener('beforeunload', (event) => {
      if (!isDirty()) return;
      event.preventDefault();
      event.returnValue = '';
    });
  }
  return facade;
}

// orvane-startup.js: starts installing the settings module without waiting for it.
export function startSettings(global) {
  const settings = required(global, 'VeskaHestralSettings', 'Veska settings runtime is unavailable.');
  Promise.resolve()
    .then(() => settings.install(global))
    .catch((error) => global.console?.error?.('[Veska Orvane] Settings could not be installed:', error));
}

const START_COMMANDS = new Map([['new', 'file-new'], ['open', 'file-open']]);

// orvane-splash-startup.js: `?pembrixStart=new|open` clicks File New or File Open once the
// ribbon button is there and enabled, then drops the parameter from the address.
export function runSplashStart(global, { delay = 650, interval = 100, attempts = 50 } = {}) {
  const command = START_COMMANDS.get(new URL(global.location.href).searchParams.get('pembrixStart'));
  if (!command) return false;
  let tries = 0;
  const attempt = () => {
    tries += 1;
    const button = global.document.querySelector(`[data-slides-command="${command}"]`);
    if (button && !button.disabled && button.getAttribute('aria-disabled') !== 'true') {
      button.click();
      const url = new URL(global.location.href);
      url.searchParams.delete('pembrixStart');
      global.history.replaceState(global.history.state, '', url.pathname + url.search + url.hash);
      return;
    }
    if (tries < attempts) global.setTimeout(attempt, interval);
  };
  const begin = () => global.setTimeout(attempt, delay);
  if (global.document.readyState === 'complete') begin();
  else global.addEventListener('load', begin, { once: true });
  return true;
}
