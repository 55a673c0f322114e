// The editor's start-up, in order: icons and elements, theme, language and fonts, a blank
// document rendered, the public object, the page's listeners, then the launch project or the
// recovery copy of an earlier session.
import {
  bindModelState, createBlankProject, normalizeProject, setInterfaceLanguageGetter, setModelTranslator,
} from '../model/index.js';
import { loadEditorLocale } from '../i18n/editor.js';
import { bindLifecycleEvents } from './bind-events.js';
import { hasCommand, registerCommand } from './commands.js';
import { refreshHistoryControls } from './history-controls.js';
import { resetHistory } from './history.js';
import { bridge, editorGlobal, errorText, markPerformance, settingsModule, suite } from './host.js';
import { setEditorCatalog, t } from './i18n.js';
import { registerLifecycleCommands } from './lifecycle-commands.js';
import { registerArrangeCommands } from './arrange/commands.js';
import { registerClipboardCommands } from './clipboard/commands.js';
import { registerObjectCommands } from './objects/commands.js';
import { registerSlideCommands } from './slides/commands.js';
import { installCanvasInteraction } from './interaction/install.js';
import { registerPreviewCommands } from './preview.js';
import { registerExportCommands } from '../export/export-dialog.js';
import { registerRibbonOperations } from './ribbon-ops/index.js';
import { installEditorAids } from './aids/index.js';
import { installEditorMedia } from './media/index.js';
import { installPropertyPanels } from './panels/index.js';
import { installObjectMenus } from './menus/index.js';
import { installMasters } from './masters/index.js';
import { installTables } from './tables/index.js';
import { installTextBars } from './textbars/index.js';
import { installFormulaLibrary } from './objects/formula-library.js';
import { installPaths } from './paths/index.js';
import { installImageAdjustments } from './image-adjust/index.js';
import { installAnimationPane } from './animations/index.js';
import { installLinkedText } from './linked/index.js';
import { confirmReplaceCurrent, loadProjectData, openLaunchProject, selectFirstSlide } from './project-flows.js';
import { publishEditorApi, editorState } from './public-api.js';
import { publishTestHooks } from './test-hooks.js';
import { loadFontCatalog } from './font-catalog.js';
import { installPropertyGroupMemory } from './panels/index.js';
import { restoreRecoveryIfAvailable, startRecovery } from './recovery.js';
import { fitCanvasToWindow, renderAll } from './render.js';
import { notifyRibbonState, ribbonSelectionState } from './ribbon-state.js';
import { collectElements, state } from './state.js';
import { initUiTheme, toggleUiTheme } from './theme.js';
import { showToast } from './toast.js';

const LAUNCH_WARNING = '[Veska Orvane] launch/recovery check failed.';

function bindModel(doc) {
  bindModelState({
    getProject: () => state.project,
    getCurrentSlideId: () => state.currentSlideId,
    getActiveMasterId: () => state.activeMasterPageId,
    setActiveMasterId: (id) => { state.activeMasterPageId = id; },
    getActiveScope: () => state.activeScope,
  });
  setModelTranslator((key) => {
    const value = state.translations?.[key];
    return typeof value === 'string' ? value : '';
  });
  setInterfaceLanguageGetter(() => doc.documentElement.getAttribute('lang') || 'en');
}

async function loadLanguage(global) {
  const loader = global.VeskaI18n;
  if (!loader || typeof loader.load !== 'function') return;
  const settings = suite()?.settings;
  const { catalog } = await loadEditorLocale({
    loader,
    readSetting: settings ? (key) => settings.get(key) : undefined,
    document: global.document,
    warn: (...args) => global.console?.warn?.(...args),
  });
  setEditorCatalog(catalog);
}

async function watchFullscreen() {
  const host = bridge();
  if (typeof host?.isFullscreen === 'function') {
    try {
      state.desktopFullscreenActive = Boolean(await host.isFullscreen());
    } catch {
      state.desktopFullscreenActive = false;
    }
  }
  if (typeof host?.onFullscreenChanged === 'function') {
    host.onFullscreenChanged((value) => {
      state.desktopFullscreenActive = Boolean(value);
      notifyRibbonState();
    });
  }
}

// The recovery copy of an earlier session is offered first, as at every start, so that opening a
// launch file never throws it away unasked; then the launch project opens. A restored copy of the
// launch file's own project is newer than the file and stays (unsaved, bound to the file); one of
// another project is replaced only after the unsaved-changes question (Cancel keeps the restored
// copy). Answers whether a project was launched. A launch file that cannot be opened is
// reported by a message that stays until it is dismissed (start-up does not wait for it).
async function launchOrRecover(global) {
  let launched = false;
  try {
    await startRecovery();
    const recovered = await restoreRecoveryIfAvailable({ loadProjectData });
    try {
      launched = await openLaunchProject({ confirm: recovered ? confirmReplaceCurrent : null, restored: recovered });
    } catch (error) {
      global.console?.warn?.(LAUNCH_WARNING, error);
      reportLaunchRefusal(global, error);
    }
  } catch (error) {
    global.console?.warn?.(LAUNCH_WARNING, error);
  } finally {
    state.recoveryReady = true;
    markPerformance('veska:launch-settled');
  }
  return launched;
}

// Resolves once the page is parsed and every DOMContentLoaded listener has run. Asked for while
// the page is still being parsed (the editor's script is a parser-blocking script), it listens on
// the window, where the event arrives after every listener of the document (the ribbon's among
// them) has run; what those listeners leave to the language load (the ribbon) is done by the time
// start-up has waited for that load. It no longer waits a task after that: under load that task
// came 0.03-0.07 s later, behind a drawing of the still hidden editor. Asked for later, it waits
// a task after the event, as the event may still be on its way.
function pageParsed(global) {
  const doc = global.document;
  if (doc.readyState === 'loading') {
    return new Promise((resolve) => global.addEventListener('DOMContentLoaded', () => resolve(), { once: true }));
  }
  return new Promise((resolve) => global.setTimeout(resolve, 0));
}

function reportLaunchRefusal(global, error) {
  const reason = errorText(error);
  const name = String(error?.projectPath || '').split(/[\\/]/).pop();
  const settings = settingsModule();
  if (typeof settings?.showProjectNotOpened === 'function') {
    Promise.resolve(settings.showProjectNotOpened({ name, reason })).catch((failure) => global.console?.warn?.(LAUNCH_WARNING, failure));
    return;
  }
  showToast(`${t('projectCouldNotOpen')} ${reason}`.trim(), 'error');
}

export async function startEditor() {
  const global = editorGlobal();
  const doc = global.document;

  // 0. A background splash page leaves the launch project to the real start.
  const splash = new URL(global.location.href).searchParams.get('splashBackground') === '1';

  markPerformance('veska:start');
  const parsed = pageParsed(global);
  // The host reads the launch project from the program's start. It is asked for first, so that its
  // bytes cross and the package is read and checked while the editor is set up; it is opened only
  // once the recovery copy was dealt with (step 11).
  if (!splash) bridge()?.prefetchLaunchProject?.();
  // 1. Icons and the page's elements.
  global.VeskaIcons?.hydrate?.(doc);
  collectElements(doc);
  bindModel(doc);
  registerLifecycleCommands();
  registerObjectCommands();
  registerSlideCommands();
  registerArrangeCommands();
  registerClipboardCommands();
  registerPreviewCommands();
  // The recording dialog script (loaded after the editor) takes these over when it is present.
  for (const name of ['record-presentation', 'play-recording', 'delete-recording']) {
    if (!hasCommand(name)) registerCommand(name, () => global.VeskaOrvaneRecordingController?.run(name));
  }
  registerExportCommands();
  registerRibbonOperations();
  installEditorAids();
  installTextBars();
  installFormulaLibrary();
  if (!hasCommand('toggle-theme')) {
    registerCommand('toggle-theme', () => {
      toggleUiTheme();
    });
  }

  markPerformance('veska:commands');
  // 2. The interface theme (reads the settings: an unreadable settings file stops here). The
  // language load is asked for first, before the page is parsed, so that the ribbon waits for it
  // (built when the page is parsed with no load under way, it was built twice).
  const language = loadLanguage(global);
  language.catch(() => {});
  await initUiTheme();

  // 3. The open and closed property groups, remembered before anything can fail later.
  installPropertyGroupMemory();

  // 4. Language and font catalogue.
  markPerformance('veska:theme');
  await language;
  markPerformance('veska:language');
  await loadFontCatalog(global);
  markPerformance('veska:fonts');

  // 5. Full-screen state, where the host reports it.
  await watchFullscreen();

  // 6-7. A blank document, its first slide current, fitted to the window. The editor is drawn
  // once, when everything its first frame needs is in place (step 10); fitting before that gives
  // the later fit (step 13) the same zoom, so nothing moves once the editor is on screen. The fit
  // waits for the whole page to be parsed and its own start-up listeners run (the ribbon is built
  // by one, above the canvas): fitted before it, the canvas would change its zoom once the ribbon
  // came, and the editor would be shown without it.
  await parsed;
  markPerformance('veska:parsed');
  state.project = normalizeProject(createBlankProject());
  const blank = state.project;
  selectFirstSlide();
  resetHistory();
  fitCanvasToWindow();
  doc.documentElement.setAttribute('data-veska-editor-ready', '1');

  markPerformance('veska:blank');
  // 8. The public object, then the ready event.
  publishEditorApi();
  publishTestHooks(global);
  refreshHistoryControls();
  global.dispatchEvent(new global.CustomEvent('veska:slides-ready', { detail: ribbonSelectionState() }));

  markPerformance('veska:ready-event');
  // 9. Every other listener of the page.
  bindLifecycleEvents();
  installEditorMedia();
  installCanvasInteraction();
  installPropertyPanels();
  installObjectMenus();
  installMasters();
  installTables();
  installPaths();
  installImageAdjustments();
  installAnimationPane();
  installLinkedText();
  // 10. The editor is drawn and shown (the page keeps it hidden until then) once its listeners and
  // canvas hooks are in place: its first frame on screen is the whole editor.
  markPerformance('veska:listeners');
  renderAll();
  doc.documentElement.setAttribute('data-veska-editor-shown', '1');
  markPerformance('veska:shown');

  // 11. Launch project or recovery copy (not for a background splash page).
  const launched = splash ? false : await launchOrRecover(global);

  // 13. Fit the page once the layout has settled (the blank one only: a document opened meanwhile
  // keeps the zoom it was opened with).
  global.requestAnimationFrame?.(() => {
    if (!launched && !state.dirty && state.project === blank) fitCanvasToWindow();
    notifyRibbonState();
  });
  return editorState();
}
