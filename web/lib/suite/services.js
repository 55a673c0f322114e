// The suite services `VeskaSuite`: current application, registry, suite recent list,
// intents, notifications, updates and the settings store.
import { SETTINGS_DEFAULTS } from '../settings/paths.js';
import { createSettingsStore } from '../settings/store.js';
import { createIntent, createIntents, validIntent } from './intents.js';
import { createSuiteRecent, normalizeRecent } from './recent.js';
import {
  APP_REGISTRY, FILE_REGISTRY, PRODUCT_CATALOG, SUITE_ID,
  appById, appForFile, availableApps, catalogById, catalogForEdition, fileByExtension,
} from './registry.js';
import { compareVersions, evaluateManifest } from './versions.js';

export const VERSION = '0.74.0';
export const STATE_VERSION = 1;

function currentAppFor(appId, platform) {
  const config = platform.config || {};
  const id = appId || config.appId;
  const known = appById(id);
  if (known) return known;
  return Object.freeze({
    id: id || 'veska-app',
    product: 'app',
    name: config.appName || 'Veska',
    kind: config.projectType || 'app',
    formats: Object.freeze([...(platform.formats || [])]),
  });
}

export function create({ platform, appId, version, global = globalThis } = {}) {
  if (!platform) throw new Error('VeskaPlatform is required for Suite Services.');
  const app = currentAppFor(appId, platform);
  const storage = platform.suiteStorage || platform.storage || null;
  const recentHost = platform.suiteRecentFiles || platform.recentFiles || null;
  const notifyHost = platform.suiteNotifications || platform.notifications || null;

  const settings = createSettingsStore({ storage, global });
  const intents = createIntents({ global, store: storage, host: platform.suiteIntents || null, currentApp: app });
  const recent = createSuiteRecent({ host: recentHost, currentApp: app, settings });

  const current = Object.freeze({
    suite: SUITE_ID,
    runtime: typeof global?.VeskaHestralRuntimeVersion === 'string' ? global.VeskaHestralRuntimeVersion : '',
    appId: app.id,
    appVersion: String(version || platform.config?.version || ''),
  });

  return Object.freeze({
    VERSION,
    SUITE_ID,
    STATE_VERSION,
    app,
    registry: APP_REGISTRY,
    settings,
    recent,
    intents: intents.service,
    notifications: Object.freeze({
      async show(value = {}) {
        if (typeof notifyHost?.show !== 'function') return { shown: false, unsupported: true };
        const options = value && typeof value === 'object' ? value : { body: String(value) };
        return notifyHost.show(options.title || app.name, options.body ?? '', options.tag ?? '');
      },
    }),
    updates: Object.freeze({
      current,
      compareVersions,
      evaluateManifest: (manifest) => evaluateManifest(manifest, app, current.appVersion, current.runtime),
    }),
    dispose: intents.dispose,
  });
}

export function install(global, platform, appId, version) {
  const service = create({ platform: platform || global.VeskaPlatform, appId, version, global });
  global.VeskaSuite = service;
  try {
    global.document.documentElement.dataset.suite = SUITE_ID;
  } catch { /* no document */ }
  return service;
}

export const suiteModule = Object.freeze({
  VERSION,
  SUITE_ID,
  STATE_VERSION,
  PRODUCT_CATALOG,
  APP_REGISTRY,
  FILE_REGISTRY,
  SETTINGS_DEFAULTS,
  catalogById,
  appById,
  availableApps,
  catalogForEdition,
  fileByExtension,
  appForFile,
  compareVersions,
  normalizeRecent,
  createIntent,
  validIntent,
  create,
  install,
});
