// The desktop bridge: `bridge(webApi)` returns the editor's `veskaDesktop` for the desktop
// program, the web API's members with those the native side serves replaced by calls of
// the native commands.
import { base64Bytes, bytesBase64, textBytes, toBytes } from '../platform/bytes.js';
import { baseName, fileExt, mimeForExt } from '../platform/names.js';
import { PRODUCT_NAME, PROJECT_EXTENSION } from './config.js';
import { createProjectMembers } from './project.js';
import { createRecordingState } from './recording.js';
import { windowTitle } from './title.js';

export const DIRTY_CLOSE_EVENT = 'veska-dirty-close';
// Files dropped on the window from a file manager: { x, y } in page coordinates.
export const FILES_DROPPED_EVENT = 'veska-files-dropped';

const ATTACHMENT_TYPES = { mov: 'video/quicktime', m4v: 'video/mp4', m4a: 'audio/mp4', ogg: 'audio/ogg' };

function log(global, ...args) {
  global.console?.error?.(...args);
}

// Base64 of a desktop export's bytes, first found: base64, data as Base64, blob, bytes, text, data.
export async function exportBase64(options = {}) {
  if (typeof options.base64 === 'string') return options.base64;
  if (options.dataType === 'base64' && typeof options.data === 'string') return options.data;
  if (options.blob && typeof options.blob.arrayBuffer === 'function') {
    return bytesBase64(new Uint8Array(await options.blob.arrayBuffer()));
  }
  if (options.bytes instanceof ArrayBuffer || ArrayBuffer.isView(options.bytes)) return bytesBase64(toBytes(options.bytes));
  if (options.text !== undefined && options.text !== null) return bytesBase64(textBytes(options.text));
  if (options.data instanceof ArrayBuffer || ArrayBuffer.isView(options.data)) return bytesBase64(toBytes(options.data));
  return bytesBase64(textBytes(options.data ?? ''));
}

export function attachmentMime(extension) {
  const ext = String(extension ?? '').toLowerCase();
  return ATTACHMENT_TYPES[ext] || mimeForExt(ext);
}

// One per page. deps: { global, shell (the wrapper of platform/shell.js), suiteStorage }
export function createDesktopBridge({ global, shell, suiteStorage, notices = [] }) {
  // The page's private state: project bindings (owned by the project members) and the
  // window title's name and unsaved flag.
  const state = { project: null, previous: null, title: '', dirty: false };
  const recording = createRecordingState({ global, shell, state });
  const linux = /linux/i.test(String(global.navigator?.userAgent ?? ''));

  function updateTitle() {
    const text = windowTitle({ title: state.title, dirty: state.dirty, path: state.project?.path });
    const doc = global.document;
    if (doc && doc.title !== text) doc.title = text;
    shell.invoke('set_project_dirty', { dirty: state.dirty, title: text })
      .catch((error) => log(global, '[Veska Orvane] Could not update the window title:', error));
  }

  function remember(target) {
    return shell.invoke('record_recent_project', { token: target.token })
      .catch((error) => global.console?.warn?.('[Veska Orvane] Could not update recent files:', error));
  }

  function nativeExport() {
    const glue = global.VeskaOrvaneNativeExport;
    if (!glue) throw new Error('Veska Orvane native export is unavailable.');
    return glue;
  }

  async function saveExportFile(options = {}) {
    const title = options.defaultPath || 'export.pdf';
    const target = await shell.invoke('pick_save', { kind: fileExt(title), title });
    if (!target) return { canceled: true };
    const bytesBase64Text = await exportBase64(options);
    await shell.invoke('write_project', { token: target.token, bytesBase64: bytesBase64Text });
    return { canceled: false, path: target.path, name: baseName(target.path) };
  }

  function bridge(webApi = {}) {
    let closePending = false;

    async function askBeforeClose(callback) {
      if (closePending) return;
      closePending = true;
      try {
        const answer = await webApi.confirmReplace();
        if (answer === 'save') {
          await callback();
        } else if (answer === 'discard') {
          await webApi.clearRecovery();
          await shell.invoke('finish_close', {});
        }
      } catch (error) {
        log(global, '[Veska Orvane] Close request failed:', error);
      } finally {
        closePending = false;
      }
    }

    const desktop = {
      async getRecentProjects() {
        const paths = await shell.invoke('list_recent_projects', {});
        return (Array.isArray(paths) ? paths : []).map((path) => ({
          path,
          name: baseName(path),
          format: PROJECT_EXTENSION,
        }));
      },
      // The settings live in the settings file only: this program never keeps them in the
      // browser store, so a missing file means the defaults (looking in the browser store
      // opened its database at every start without a settings file, 0.03-0.15 s of it).
      async suiteStorageGet(key) {
        if (key === 'settings') return (await shell.invoke('preferences_read', {})) ?? null;
        return suiteStorage.get(key);
      },
      async suiteStorageSet(key, value) {
        if (key === 'settings') {
          await shell.invoke('preferences_write', { settings: value });
          return true;
        }
        return suiteStorage.set(key, value);
      },
      // Settings deleted (reset to the defaults) empty the settings file; deleting them from
      // the browser store left the file, and with it every setting, as it was.
      async suiteStorageDelete(key) {
        if (key === 'settings') {
          await shell.invoke('preferences_write', { settings: {} });
          return true;
        }
        return suiteStorage.delete(key);
      },
      saveRecovery(payload) {
        const data = payload && typeof payload === 'object' && payload.data !== undefined ? payload.data : payload;
        return webApi.saveRecovery({ data, projectPath: state.project?.path || '' });
      },
      async getCurrentEvidence() {
        const project = state.project;
        if (!project || !project.authorship) return { available: false, reason: 'unsaved', app: PRODUCT_NAME };
        return {
          available: true,
          app: PRODUCT_NAME,
          path: project.path,
          manifest: project.manifest,
          authorship: project.authorship,
          verification: project.verification,
          dirty: state.dirty,
        };
      },

      setDocumentTitle(title) {
        state.title = title ? String(title) : '';
        updateTitle();
      },
      setDirtyState(flag) {
        state.dirty = flag === true;
        updateTitle();
      },
      closeSaveResult(saved) {
        if (!saved) return;
        shell.invoke('finish_close', {}).catch((error) => log(global, '[Veska Orvane] Could not close:', error));
      },
      onRequestSaveAndClose(callback) {
        let unlisten = null;
        let ended = false;
        shell.listen(DIRTY_CLOSE_EVENT, () => askBeforeClose(callback))
          .then((off) => {
            if (ended) off();
            else unlisten = off;
          })
          .catch((error) => log(global, '[Veska Orvane] Close requests unavailable:', error));
        return () => {
          ended = true;
          if (unlisten) {
            const off = unlisten;
            unlisten = null;
            off();
          }
        };
      },

      // The program keeps no native menu bar: the editor's menu state record is accepted and left.
      updateMenuState: () => true,

      async getAboutInfo() {
        return { appName: PRODUCT_NAME, version: global.VeskaAboutConfig?.version || '', platform: 'desktop' };
      },
      // True when the desktop opened the address; false (the refusal logged) when it would not.
      async openExternal(url) {
        try {
          await shell.openUrl(String(url ?? ''));
          return true;
        } catch (error) {
          log(global, '[Veska Orvane] The address could not be opened:', error);
          return false;
        }
      },

      clipboardReadText: () => shell.clipboardReadText(),
      async clipboardWriteText(text) {
        await shell.clipboardWriteText(String(text ?? ''));
        return true;
      },
      clipboardReadHestral: async () => {
        const answer = await shell.invoke('read_rich_clipboard', {});
        return { html: answer?.html ?? '', text: answer?.text ?? '' };
      },
      async clipboardWriteHtml(html, text) {
        await shell.clipboardWriteHtml(String(html ?? ''), String(text ?? ''));
        return true;
      },

      async openMedia(kind) {
        const answer = await shell.invoke('pick_attachment', { kind });
        if (!answer) return { canceled: true };
        const mime = attachmentMime(answer.extension);
        const dataUrl = `data:${mime};base64,${answer.bytesBase64}`;
        return { ...answer, canceled: false, url: dataUrl, dataUrl, mime, fileName: answer.name };
      },
      // Calls `callback(files, point)` with the picture, sound and video files (File objects) of
      // each drop from a file manager and the drop point in page coordinates; answers the
      // function that stops listening.
      onFilesDropped(callback) {
        let off = null;
        let ended = false;
        shell.listen(FILES_DROPPED_EVENT, async (event) => {
          const point = { x: Number(event?.payload?.x) || 0, y: Number(event?.payload?.y) || 0 };
          const answer = await shell.invoke('take_dropped_files', {});
          const files = (Array.isArray(answer) ? answer : []).map((file) => new global.File(
            [base64Bytes(file.bytesBase64)], file.name, { type: attachmentMime(file.extension) }));
          if (files.length) callback(files, point);
        }).then((unlisten) => {
          if (ended) unlisten();
          else off = unlisten;
        }).catch((error) => log(global, '[Veska Orvane] File drops unavailable:', error));
        return () => {
          ended = true;
          off?.();
          off = null;
        };
      },
      saveExportFile,
      printDocument: async (project) => nativeExport().print(project),
      exportPdf: async (project, title, settings) => nativeExport().pdf(project, title, settings),
      openPreviewWindow: (project, title) => shell.invoke('open_preview', { payload: { project, title } }),
    };

    if (linux) {
      desktop.exportSlideImage = async (project, slideId, format, title, settings) => (
        nativeExport().image(project, slideId, format, title, settings));
      desktop.exportAllSlideImages = async (project, format, title, settings) => (
        nativeExport().image(project, null, format, title, settings));
    }

    const api = {
      ...webApi,
      ...desktop,
      ...recording.membersFor({ saveExportFile }),
      ...createProjectMembers({ global, shell, state, recording, updateTitle, remember, notices }),
    };
    return api;
  }

  return { bridge, state, recording };
}
