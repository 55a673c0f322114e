// The web API: every operation the editor asks of its host, served by the browser
// (pickers, downloads, storage, clipboard). It is `veskaDesktop` in a plain browser and
// the base that the desktop bridge overrides in the desktop program.
import { base64Bytes, bytesBase64, toBytes } from '../platform/bytes.js';
import { knownMime } from '../platform/names.js';
import { documentLimitProblem } from '../model/limits.js';
import {
  PACKAGE_OPTIONS, PROJECT_EXTENSION, PROJECT_FILTERS, PRODUCT_NAME, SCHEMA_APP, cleanProjectName,
} from './config.js';
import { createRecoveryStore } from './recovery-store.js';

const PAYLOAD_PREFIX = 'pembrix-recent-payload:';
const noop = () => {};
const unsubscribe = () => noop;

const MEDIA_FILTERS = {
  image: { name: 'Images', extensions: ['png', 'jpg', 'jpeg', 'webp', 'svg'] },
  audio: { name: 'Audio', extensions: ['mp3', 'wav', 'ogg', 'm4a', 'webm'] },
  video: { name: 'Video', extensions: ['mp4', 'webm', 'mov', 'm4v'] },
  file: { name: 'Files', extensions: ['pdf', 'txt', 'html'] },
};

function mediaFilter(kind) {
  if (kind === 'image' || kind === 'icon') return MEDIA_FILTERS.image;
  return MEDIA_FILTERS[kind] || MEDIA_FILTERS.file;
}

// Extension of an export name: the text after its last dot, lower-cased ("dat" when empty).
export function exportExtension(name) {
  const text = String(name ?? '');
  return text.slice(text.lastIndexOf('.') + 1).toLowerCase() || 'dat';
}

// The bytes of a web export, first found: blob, Base64, bytes, text.
export function exportBlob(global, options, type) {
  const Blob = global.Blob;
  if (options.blob && options.blob instanceof Blob) return options.blob;
  const base64 = options.base64 ?? (options.dataType === 'base64' ? options.data : undefined);
  if (typeof base64 === 'string') return new Blob([base64Bytes(base64)], { type });
  if (options.bytes instanceof ArrayBuffer || ArrayBuffer.isView(options.bytes)) {
    return new Blob([toBytes(options.bytes)], { type });
  }
  return new Blob([String(options.text ?? options.data ?? '')], { type });
}

export function recoveryMessage(info) {
  let text = 'An unsaved presentation was recovered';
  if (info && info.savedAt) {
    const when = new Date(info.savedAt);
    text += ` from ${Number.isNaN(when.getTime()) ? String(info.savedAt) : when.toLocaleString()}`;
  }
  return `${text}. Restore it?`;
}

// deps: { global, web (browser primitives), config (normalised), packageBrowser, schema }
export function createWebApi({ global, web, config, packageBrowser, schema }) {
  const recovery = createRecoveryStore(web.storage);
  const state = {
    projectHandle: null,
    projectName: '',
    previousBytes: null,
    dirty: false,
    manifest: null,
    authorship: null,
    verification: null,
  };

  function clearState() {
    Object.assign(state, {
      projectHandle: null,
      projectName: '',
      previousBytes: null,
      dirty: false,
      manifest: null,
      authorship: null,
      verification: null,
    });
  }

  async function cachePayload(name, bytes) {
    if (!bytes || !bytes.length) return false;
    const key = PAYLOAD_PREFIX + encodeURIComponent(String(name).trim().toLowerCase());
    return web.storage.set(key, {
      version: 1,
      name,
      format: PROJECT_EXTENSION,
      mime: config.mime,
      updatedAt: new Date().toISOString(),
      base64: bytesBase64(bytes),
    });
  }

  async function remember(name, bytes) {
    await web.recentFiles.record({ name, path: name, format: PROJECT_EXTENSION });
    await cachePayload(name, bytes);
  }

  async function openBytes(input, name, handle) {
    const bytes = toBytes(input);
    const inspected = await packageBrowser.inspect(bytes, PACKAGE_OPTIONS);
    const tooLarge = documentLimitProblem(inspected.content);
    if (tooLarge) throw new Error(tooLarge);
    const data = schema.migrate(SCHEMA_APP, inspected.content).content;
    const projectName = name || cleanProjectName(inspected.manifest?.title);
    Object.assign(state, {
      projectHandle: handle || null,
      projectName,
      previousBytes: bytes,
      manifest: inspected.manifest ?? null,
      authorship: inspected.authorship ?? null,
      verification: inspected.verification ?? null,
    });
    await remember(projectName, bytes);
    return {
      canceled: false,
      format: PROJECT_EXTENSION,
      data,
      path: projectName,
      name: projectName,
      verification: state.verification,
      manifest: state.manifest,
      authorship: state.authorship,
      web: true,
    };
  }

  async function openProject() {
    const picked = await web.pickFile(PROJECT_FILTERS, PROJECT_EXTENSION);
    if (!picked || !picked.file) return { canceled: true };
    const bytes = new Uint8Array(await picked.file.arrayBuffer());
    return openBytes(bytes, picked.file.name, picked.handle);
  }

  async function openWebPayload(key, persistent) {
    const record = persistent ? await web.suiteFileHandoff.get(key) : await web.suiteFileHandoff.take(key);
    if (!record) return { canceled: true, missing: true };
    return openBytes(record.bytes, record.name || cleanProjectName('presentation'), null);
  }

  async function getLaunchProject() {
    const url = new URL(global.location.href);
    const key = url.searchParams.get('webPayloadKey');
    if (url.searchParams.get('splashBackground') === '1' || !key) return null;
    const result = await openWebPayload(key, false);
    if (result && !result.canceled) {
      url.searchParams.delete('webPayloadKey');
      global.history?.replaceState?.(global.history.state, '', url.pathname + url.search + url.hash);
    }
    return result;
  }

  async function save(document, name, events, asNew) {
    if (!document || typeof document !== 'object' || Array.isArray(document)) {
      throw new Error('Presentation payload is missing.');
    }
    const normalized = schema.normalize(SCHEMA_APP, document);
    const hadPrevious = Boolean(state.previousBytes && state.previousBytes.length);
    let eventType = 'create-and-save';
    if (hadPrevious) eventType = asNew ? 'save-as' : 'save';
    const built = await packageBrowser.build(normalized, {
      ...PACKAGE_OPTIONS,
      previousBytes: hadPrevious ? state.previousBytes : undefined,
      extraEvidenceEvents: Array.isArray(events) ? events : [],
      title: name || document.title || document.metadata?.title || 'Presentation',
      eventType,
    });
    const bytes = toBytes(built.buffer);
    const fileName = cleanProjectName(name || state.projectName || document.title || document.metadata?.title || 'presentation');
    const blob = new global.Blob([bytes], { type: config.mime });
    const result = await web.saveBlob(blob, fileName, PROJECT_FILTERS, asNew ? null : state.projectHandle);
    if (!result || result.canceled) return result || { canceled: true };
    const savedName = result.name || fileName;
    Object.assign(state, {
      projectHandle: result.handle || (asNew ? null : state.projectHandle),
      projectName: savedName,
      previousBytes: bytes,
      manifest: built.manifest ?? null,
      authorship: built.authorship ?? null,
      verification: built.verification ?? null,
      dirty: false,
    });
    await remember(savedName, bytes);
    return {
      ...result,
      format: PROJECT_EXTENSION,
      manifest: state.manifest,
      authorship: state.authorship,
      verification: state.verification,
    };
  }

  async function saveExportFile(options = {}) {
    const name = options.defaultPath || 'export.dat';
    const ext = exportExtension(name);
    const type = knownMime(ext) || options.mime || 'application/octet-stream';
    const blob = exportBlob(global, options, type);
    const filters = Array.isArray(options.filters) && options.filters.length
      ? options.filters
      : [{ name: 'File', extensions: [ext] }];
    return web.saveBlob(blob, name, filters, null);
  }

  async function openMedia(kind) {
    const picked = await web.pickFile([mediaFilter(kind)], mediaFilter(kind).extensions[0]);
    if (!picked || !picked.file) return { canceled: true };
    const { file } = picked;
    const dataUrl = await web.readDataUrl(file);
    return {
      canceled: false,
      name: file.name,
      fileName: file.name,
      path: '',
      url: dataUrl,
      dataUrl,
      mime: file.type || '',
      size: file.size,
      web: true,
    };
  }

  async function confirmReplace() {
    const settings = global.VeskaSettings;
    if (settings && typeof settings.confirmUnsavedChanges === 'function') {
      return settings.confirmUnsavedChanges({});
    }
    if (global.confirm('Save changes before continuing?')) return 'save';
    return global.confirm('Discard unsaved changes?') ? 'discard' : 'cancel';
  }

  async function saveRecovery(payload) {
    const data = payload && typeof payload === 'object' && payload.data !== undefined ? payload.data : payload;
    const projectPath = typeof payload?.projectPath === 'string' && payload.projectPath
      ? payload.projectPath
      : state.projectName;
    const ok = await recovery.save({ data, savedAt: new Date().toISOString(), projectPath });
    return { ok: ok === true };
  }

  const codeGenerator = (name) => {
    const generator = global.VeskaCodeGenerator;
    if (!generator || typeof generator[name] !== 'function') {
      throw new Error('Veska code generator is unavailable.');
    }
    return generator;
  };

  const api = {
    openProject,
    openProjectPath: async () => ({ canceled: true, unsupported: true }),
    getLaunchProject,
    openWebPayload,
    saveProject: (document, name, events) => save(document, name, events, false),
    saveProjectAs: (document, name, events) => save(document, name, events, true),
    getProjectPath: async () => state.projectName || '',
    async adoptProjectPath(name) {
      state.projectName = cleanProjectName(name || 'presentation');
      return state.projectName;
    },
    async clearProjectPath() {
      clearState();
      return true;
    },
    getRecentProjects: () => web.recentFiles.list(),
    async removeRecentProject(path) {
      await web.recentFiles.remove(path);
      return true;
    },
    async getCurrentEvidence() {
      if (!state.authorship) return { available: false, reason: 'unsaved', app: PRODUCT_NAME };
      return {
        available: true,
        app: PRODUCT_NAME,
        path: state.projectName,
        manifest: state.manifest,
        authorship: state.authorship,
        verification: state.verification,
        dirty: state.dirty,
      };
    },
    saveRecovery,
    getRecovery: () => recovery.get(),
    clearRecovery: () => recovery.clear(),
    async promptRecovery(info) {
      return global.confirm(recoveryMessage(info)) ? 'restore' : 'discard';
    },
    confirmReplace,
    setDirtyState(flag) {
      state.dirty = flag === true;
    },
    setDocumentTitle: () => true,
    closeSaveResult: noop,
    onRequestSaveAndClose: unsubscribe,
    async getAboutInfo() {
      return { appName: config.appName, version: config.version || '', platform: 'web' };
    },
    showAbout() {
      global.document.dispatchEvent(new global.CustomEvent('veska:about'));
      return true;
    },
    openExternal: (url) => web.openExternal(url),
    generateQrCode: async (text, options) => codeGenerator('generateQrCode').generateQrCode(text, options),
    generateBarcode: async (text, format) => codeGenerator('generateBarcode').generateBarcode(text, format),
    updateMenuState: noop,
    onMenu: unsubscribe,
    onMenuCommand: unsubscribe,
    onOpenProjectPath: unsubscribe,
    clearRecoveryOnUnload: false,
    clipboardReadText: () => web.clipboard.readText(),
    clipboardWriteText: (text) => web.clipboard.writeText(text),
    openMedia,
    saveExportFile,
    printDocument: () => web.print(),
  };

  return { api, isDirty: () => state.dirty };
}
