// The page's listeners of the project life cycle: the new-project dialog, the undo-history
// popover, the host's hooks (save before close, open requests,
// menu commands) and the re-application of settings; then the keyboard, the page-level listeners
// and the plain controls of the page (wiring/).
import { execute } from './commands.js';
import { setDirty } from './dirty.js';
import { restoreHistory } from './history.js';
import { hideHistoryPopover } from './history-controls.js';
import { bridge, editorGlobal, logError, settingsModule } from './host.js';
import { setEditorCatalog } from './i18n.js';
import { bindNewProjectDialog } from './new-project-dialog.js';
import { openProjectPath, saveBeforeClose } from './project-flows.js';
import { fitAgainIfFitted, zoomActualSize, zoomIn, zoomOut } from './canvas/viewport.js';
import { startRecovery } from './recovery.js';
import { renderAll } from './render.js';
import { els, state } from './state.js';
import { installEditorWiring } from './wiring/index.js';
import { shortcutFor } from './wiring/shortcuts.js';

const MENU_COMMANDS = Object.freeze({
  new: 'file-new',
  open: 'file-open',
  save: 'file-save',
  'save-as': 'file-save-as',
  export: 'file-export',
  undo: 'history-undo',
  redo: 'history-redo',
});
// Menu entries that are view operations rather than commands.
const MENU_VIEW = Object.freeze({ 'zoom-in': zoomIn, 'zoom-out': zoomOut, 'actual-size': zoomActualSize });

function run(command, payload) {
  Promise.resolve(execute(command, payload)).catch((error) => logError('[Veska Orvane] command failed:', error));
}

// The shortcut's command for a key event, or '' (Mod is Ctrl or Cmd): the file and history
// shortcuts of the shortcut table, as they act outside fields.
export function shortcutCommand(event) {
  const shortcut = shortcutFor(event, { inField: false, formField: false });
  return shortcut && shortcut.command && /^(file-save|file-save-as|history-undo|history-redo)$/.test(shortcut.command)
    ? shortcut.command : '';
}

function bindHistoryPopover(doc) {
  els.historyList?.addEventListener('click', (event) => {
    const entry = event.target.closest?.('[data-history-index]');
    if (!entry) return;
    restoreHistory(Number(entry.dataset.historyIndex));
  });
  doc.addEventListener('click', (event) => {
    const popover = els.historyPopover;
    if (!popover || popover.hidden) return;
    if (popover.contains(event.target) || event.target.closest?.('[data-slides-command="history-show"]')) return;
    hideHistoryPopover();
  });
}

function subscribe(host, name, handler) {
  if (!host || typeof host[name] !== 'function') return;
  try {
    host[name](handler);
  } catch (error) {
    logError(`[Veska Orvane] ${name} unavailable:`, error);
  }
}

function bindHost() {
  const host = bridge();
  subscribe(host, 'onRequestSaveAndClose', () => saveBeforeClose());
  subscribe(host, 'onOpenProjectPath', (path) => openProjectPath(typeof path === 'string' ? path : ''));
  subscribe(host, 'onMenu', (name) => {
    if (MENU_COMMANDS[name]) run(MENU_COMMANDS[name]);
    else if (Object.hasOwn(MENU_VIEW, name)) MENU_VIEW[name]();
  });
  subscribe(host, 'onMenuCommand', (command, payload) => run(command, payload));
}

// `veska:hestral-settings-applied`: language and theme again, a redraw, a fitted page fitted to
// the room the interface scaling left, the recovery triggers restarted with the new interval, and
// the unsaved state sent again.
function bindSettingsApplied(global) {
  global.addEventListener('veska:hestral-settings-applied', async (event) => {
    const settings = settingsModule();
    const values = event.detail || settings?.current?.() || {};
    const doc = global.document;
    try {
      const language = settings?.resolveLanguage?.(values.ui?.language) || state.project?.settings?.accessibility?.language || 'en';
      const appearance = settings?.resolveAppearance?.(values.ui?.appearance)
        || doc.documentElement.getAttribute('data-theme') || 'light';
      const loader = global.VeskaI18n;
      if (loader && typeof loader.load === 'function') {
        try {
          setEditorCatalog((await loader.load(language)).catalog);
        } catch {
          // The language stays as it was.
        }
      }
      doc.documentElement.setAttribute('lang', language);
      doc.documentElement.setAttribute('data-theme', appearance);
      renderAll();
      // The interface scaling gives the canvas more or less room.
      fitAgainIfFitted();
      await startRecovery();
      setDirty(state.dirty);
    } catch (error) {
      logError('[Veska Orvane] settings could not be applied:', error);
    }
  });
}

export function bindLifecycleEvents() {
  const global = editorGlobal();
  const doc = global.document;
  bindNewProjectDialog();
  bindHistoryPopover(doc);
  installEditorWiring(global);
  bindHost();
  bindSettingsApplied(global);
}
