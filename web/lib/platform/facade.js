// The platform facade `VeskaPlatform`: one fixed shape over the page's host object
// (`veskaDesktop`), falling back to the browser primitives for what the host lacks.
import { createFacadeClipboard } from './clipboard.js';
import { normalizeConfig } from './names.js';
import { shellApi } from './shell.js';
import { NULL_STORE } from './store.js';

export const VERSION = '1.4.0';

const unsupported = () => ({ canceled: true, unsupported: true });
const noop = () => {};

// The host member for one facade operation: the name `map` gives, else the first fallback.
function hostMember(api, map, mapKey, fallbacks) {
  if (!api) return null;
  const names = [];
  if (mapKey && map && typeof map[mapKey] === 'string') names.push(map[mapKey]);
  names.push(...fallbacks);
  for (const name of names) {
    if (typeof api[name] === 'function') return api[name].bind(api);
  }
  return null;
}

const asyncOf = (fn) => async (...args) => fn(...args);

export function createFacade(options = {}) {
  const mode = options.mode === 'desktop' ? 'desktop' : 'web';
  const api = options.api && typeof options.api === 'object' ? options.api : null;
  const web = options.web || null;
  const config = options.config ? normalizeConfig(options.config) : (web?.config || normalizeConfig({}));
  const map = options.map || {};
  const member = (key, ...fallbacks) => hostMember(api, map, key, fallbacks);

  const host = {
    openFile: member('openFile', 'openProject', 'openWorkbook'),
    saveFile: member('saveFile', 'saveProject', 'saveWorkbook', 'saveHestralDocument'),
    saveFileAs: member('saveFileAs', 'saveProjectAs'),
    pickMedia: member('pickMedia', 'openMedia', 'pickImage'),
    print: member('print', 'printDocument', 'printHtml'),
    exportFile: member('exportFile', 'saveExportFile', 'exportPdf'),
    openExternal: member('openExternal', 'openExternal'),
    recoverySave: member('recoverySave', 'saveRecovery'),
    recoveryGet: member('recoveryGet', 'getRecovery'),
    recoveryClear: member('recoveryClear', 'clearRecovery'),
    recoveryPrompt: member('recoveryPrompt', 'promptRecovery'),
    recentList: member('recentList', 'getRecentProjects'),
    recentRemove: member('recentRemove', 'removeRecentProject'),
    listSystemFonts: member('listSystemFonts', 'listSystemFonts'),
    suiteGet: member('suiteStorageGet', 'suiteStorageGet'),
    suiteSet: member('suiteStorageSet', 'suiteStorageSet'),
    suiteDelete: member('suiteStorageDelete', 'suiteStorageDelete'),
    suiteRecentList: member('suiteRecentList', 'suiteRecentList'),
    suiteRecentRecord: member('suiteRecentRecord', 'suiteRecentRecord'),
    suiteRecentRemove: member('suiteRecentRemove', 'suiteRecentRemove'),
    suiteNotify: member('suiteNotify', 'suiteNotify'),
    suiteIntentSend: member('suiteIntentSend', 'suiteIntentSend'),
    suiteIntentOn: member('suiteIntentOn', 'onSuiteIntent'),
  };

  const print = host.print || web?.print || null;
  const openExternal = host.openExternal || web?.openExternal || null;
  const recentList = host.recentList || web?.recentFiles?.list || null;
  const fontList = host.listSystemFonts || web?.fonts?.listSystemFonts || null;
  const webNotify = web?.notifications?.show || null;
  const suiteGet = host.suiteGet || web?.suiteStorage?.get || null;
  const suiteSet = host.suiteSet || web?.suiteStorage?.set || null;
  const suiteDelete = host.suiteDelete || web?.suiteStorage?.delete || null;
  const suiteRecentList = host.suiteRecentList || web?.suiteRecentFiles?.list || null;
  const suiteRecentRecord = host.suiteRecentRecord || web?.suiteRecentFiles?.record || null;
  const suiteRecentRemove = host.suiteRecentRemove || web?.suiteRecentFiles?.remove || null;

  const notifications = Object.freeze({
    show: webNotify ? asyncOf(webNotify) : async () => ({ shown: false, unsupported: true }),
  });
  const clipboard = createFacadeClipboard(api, web?.clipboard || null);
  const hasClipboardHost = (name) => Boolean(api && typeof api[name] === 'function');

  const capabilities = Object.freeze({
    fileOpen: Boolean(host.openFile),
    fileSave: Boolean(host.saveFile),
    fileSaveAs: Boolean(host.saveFileAs),
    mediaPicker: Boolean(host.pickMedia),
    export: Boolean(host.exportFile),
    clipboardRead: hasClipboardHost('clipboardReadText') || Boolean(web?.clipboard),
    clipboardWrite: hasClipboardHost('clipboardWriteText') || Boolean(web?.clipboard),
    recovery: Boolean(host.recoverySave && host.recoveryGet),
    print: Boolean(print),
    fonts: Boolean(fontList),
    recentFiles: Boolean(recentList),
    notifications: Boolean(webNotify),
    externalOpen: Boolean(openExternal),
    fileSystemAccess: Boolean(web?.canFsAccess?.()),
    suiteStorage: Boolean(suiteGet && suiteSet),
    suiteRecentFiles: Boolean(suiteRecentList && suiteRecentRecord),
    suiteNotifications: Boolean(host.suiteNotify || web?.suiteNotifications?.show || webNotify),
    suiteIntents: Boolean(host.suiteIntentSend),
  });

  return Object.freeze({
    VERSION,
    mode,
    isWeb: mode === 'web',
    config,
    formats: config.supportedFormats,
    primaryFormat: config.primaryFormat,
    canFsAccess: capabilities.fileSystemAccess,
    api,
    capabilities,
    openFile: host.openFile ? asyncOf(host.openFile) : async () => unsupported(),
    saveFile: host.saveFile ? asyncOf(host.saveFile) : async () => unsupported(),
    saveFileAs: host.saveFileAs ? asyncOf(host.saveFileAs) : async () => unsupported(),
    pickMedia: host.pickMedia ? asyncOf(host.pickMedia) : async () => unsupported(),
    print: print ? asyncOf(print) : async () => unsupported(),
    exportFile: host.exportFile ? asyncOf(host.exportFile) : async () => unsupported(),
    clipboard,
    recovery: Object.freeze({
      save: host.recoverySave ? asyncOf(host.recoverySave) : async () => ({ ok: false, unsupported: true }),
      get: host.recoveryGet ? asyncOf(host.recoveryGet) : async () => null,
      clear: host.recoveryClear ? asyncOf(host.recoveryClear) : async () => false,
      prompt: host.recoveryPrompt ? asyncOf(host.recoveryPrompt) : async () => 'discard',
    }),
    fonts: Object.freeze({ listSystemFonts: fontList ? asyncOf(fontList) : async () => [] }),
    recentFiles: Object.freeze({
      list: recentList ? asyncOf(recentList) : async () => [],
      record: web?.recentFiles?.record ? asyncOf(web.recentFiles.record) : async () => [],
      remove: host.recentRemove || web?.recentFiles?.remove
        ? asyncOf(host.recentRemove || web.recentFiles.remove)
        : async () => [],
    }),
    notifications,
    suiteStorage: Object.freeze({
      get: suiteGet ? asyncOf(suiteGet) : async () => null,
      set: suiteSet ? asyncOf(suiteSet) : async () => false,
      delete: suiteDelete ? asyncOf(suiteDelete) : async () => false,
    }),
    suiteRecentFiles: Object.freeze({
      list: suiteRecentList ? asyncOf(suiteRecentList) : async () => [],
      record: suiteRecentRecord ? asyncOf(suiteRecentRecord) : async () => [],
      remove: suiteRecentRemove ? asyncOf(suiteRecentRemove) : async () => [],
    }),
    suiteNotifications: Object.freeze({
      show: asyncOf(host.suiteNotify || web?.suiteNotifications?.show || notifications.show),
    }),
    suiteIntents: Object.freeze({
      send: host.suiteIntentSend
        ? asyncOf(host.suiteIntentSend)
        : async () => ({ delivered: false, launched: false, unavailable: true }),
      on(callback) {
        if (!host.suiteIntentOn) return noop;
        const off = host.suiteIntentOn(callback);
        return typeof off === 'function' ? off : noop;
      },
    }),
    openExternal: openExternal ? asyncOf(openExternal) : async () => false,
    storage: web?.storage || NULL_STORE,
    web,
  });
}

// F11 in the editor window toggles the window's maximised state; a held key toggles once.
function installFullScreenKey(global, shell) {
  const win = shell?.currentWindow();
  if (!win || win.label !== 'main' || typeof win.toggleMaximize !== 'function') return;
  let busy = false;
  global.addEventListener('keydown', (event) => {
    if (event.key !== 'F11') return;
    event.preventDefault();
    event.stopPropagation();
    if (event.repeat || busy) return;
    busy = true;
    Promise.resolve()
      .then(() => win.toggleMaximize())
      .catch((error) => global.console?.error?.('[Veska] Full screen:', error))
      .finally(() => { busy = false; });
  }, true);
}

export function install(global, options = {}) {
  if (options.mode === 'desktop') installFullScreenKey(global, shellApi(global));
  const facade = createFacade(options);
  global.VeskaPlatform = facade;
  if (options.legacyGlobal && options.api) global[options.legacyGlobal] = options.api;
  for (const alias of options.aliases || []) {
    if (alias) global[alias] = facade;
  }
  try {
    global.document.documentElement.dataset.platform = facade.mode;
  } catch { /* no document */ }
  return facade;
}
