// The browser primitives of one page configuration: pickers, saving, the key-value
// store, recent lists, file hand-off, notifications, fonts, clipboard, links and printing.
import { base64Bytes, bytesBase64, bytesText, textBlob } from './bytes.js';
import { createBrowserClipboard } from './clipboard.js';
import { createFileAccess } from './files.js';
import { createFileHandoff } from './handoff.js';
import {
  MIME, fileExt, filterTypes, inputAccept, mimeForExt, normalizeConfig, safeBase,
} from './names.js';
import { createRecentList } from './recent.js';
import { createStores } from './store.js';

export const APP_RECENT_LIMIT = 20;
export const SUITE_RECENT_LIMIT = 100;

// The schemes the desktop URL opener accepts; anything else is never opened from a page.
const OPENABLE = new Set(['http:', 'https:', 'mailto:', 'tel:']);

export function openableUrl(value, base) {
  const text = String(value ?? '').trim();
  if (!text) return '';
  try {
    const url = new URL(text, base);
    return OPENABLE.has(url.protocol) ? url.href : '';
  } catch {
    return '';
  }
}

function createNotifier(global, config) {
  return Object.freeze({
    async show(title, body, tag) {
      const heading = title ? String(title) : config.appName;
      try {
        const N = global.Notification;
        if (typeof N === 'function' && N.permission === 'granted') {
          // eslint-disable-next-line no-new
          new N(heading, { body: body ?? '', tag: tag || undefined });
          return { shown: true, method: 'notification' };
        }
      } catch { /* fall back to the page event */ }
      const doc = global.document;
      if (doc && typeof doc.dispatchEvent === 'function' && typeof global.CustomEvent === 'function') {
        doc.dispatchEvent(new global.CustomEvent('veska:notification', {
          detail: { title: heading, body: body ?? '', tag: tag ?? '' },
        }));
        return { shown: true, method: 'event' };
      }
      return { shown: false, unsupported: true };
    },
  });
}

async function listSystemFonts(global) {
  try {
    if (typeof global.queryLocalFonts !== 'function') return [];
    const fonts = await global.queryLocalFonts();
    const names = new Set();
    for (const font of fonts || []) {
      const family = String(font?.family ?? '').trim();
      if (family) names.add(family);
    }
    return [...names];
  } catch {
    return [];
  }
}

export function createWebPrimitives(global, input) {
  const config = normalizeConfig(input);
  const files = createFileAccess(global, config);
  const { storage, suiteStorage } = createStores(global, config);
  const notifier = createNotifier(global, config);

  return Object.freeze({
    config,
    MIME,
    fileExt,
    safeBase,
    mimeForExt,
    filterTypes: (filters, fallbackExt) => filterTypes(filters, fallbackExt || config.primaryFormat, config.appName),
    inputAccept: (filters, fallbackExt) => inputAccept(filters, fallbackExt || config.primaryFormat, config.appName),
    canFsAccess: files.canFsAccess,
    fileInput: files.fileInput,
    pickFile: files.pickFile,
    chooseSaveHandle: files.chooseSaveHandle,
    writeHandle: files.writeHandle,
    downloadBlob: files.downloadBlob,
    saveBlob: files.saveBlob,
    textBlob,
    base64Bytes,
    bytesBase64,
    bytesText,
    readDataUrl: files.readDataUrl,
    storage,
    suiteStorage,
    suiteFileHandoff: createFileHandoff(global, suiteStorage, config),
    recentFiles: createRecentList(storage, { limit: APP_RECENT_LIMIT, appId: config.appId }),
    suiteRecentFiles: createRecentList(suiteStorage, { limit: SUITE_RECENT_LIMIT, appId: config.appId, suite: true }),
    notifications: notifier,
    suiteNotifications: notifier,
    fonts: Object.freeze({ listSystemFonts: () => listSystemFonts(global) }),
    clipboard: createBrowserClipboard(global),
    async openExternal(url) {
      const href = openableUrl(url, global.location?.href);
      if (!href) return false;
      try {
        global.open(href, '_blank', 'noopener,noreferrer');
        return true;
      } catch {
        return false;
      }
    },
    async print() {
      try {
        global.print();
        return { success: true, canceled: false, web: true };
      } catch (error) {
        return { success: false, error: String(error?.message || error) };
      }
    },
  });
}
