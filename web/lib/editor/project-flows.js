// The project flows of the editor: replacing the current document, loading, opening (dialog and
// path), saving (save and save as), and saving before the window closes.
import { createBlankProject, deepCopy, normalizeProject } from '../model/index.js';
import { contentSizeProblem, documentLimitProblem, nearlyFullNotice } from '../model/limits.js';
import { setDirty, slidesDocumentState } from './dirty.js';
import { slugify } from './file-names.js';
import { resetHistory, replaceCurrentSnapshot, snapshotOf } from './history.js';
import {
  bridge, editorGlobal, errorText, journal, logError, logWarning, markPerformance, settingsModule, suite,
} from './host.js';
import { t } from './i18n.js';
import { clearRecovery, recoveryAfterSave } from './recovery.js';
import { fitCanvasToWindow, noteDocumentLoaded, renderAll } from './render.js';
import { execute } from './commands.js';
import { refreshHistoryControls } from './history-controls.js';
import { showToast } from './toast.js';
import { els, state } from './state.js';

const APP_NAME = 'Veska Orvane';
// A nearly full project is reported long enough to be read.
const NEARLY_FULL_NOTICE_MS = 10000;

// Hooks of other sections that a load resets (find and replace, inline edits, isolation).
const loadHooks = [];

export function onProjectLoaded(fn) {
  if (typeof fn === 'function') loadHooks.push(fn);
}

// Hooks of sections whose pending trial edits a save settles first (the gradient panel), so the
// file holds what the page shows and the history agrees with it.
const beforeSaveHooks = [];

export function onBeforeSave(fn) {
  if (typeof fn === 'function') beforeSaveHooks.push(fn);
}

function logCleanupFailure(message, error) {
  logWarning(message, error);
}

async function recordSuiteRecent(answer, path = '') {
  const recent = suite()?.recent;
  if (!recent || typeof recent.record !== 'function' || !answer) return;
  const filePath = answer.path || path || answer.name || '';
  await recent.record({ name: answer.name || filePath, path: filePath, format: answer.format || 'vorxe' });
}

// A project just opened or created is fitted at once and again while the window's layout settles
// (panels, rulers and the ribbon may still change the room the page has).
export function fitOpenedProject() {
  fitCanvasToWindow();
  Promise.resolve(execute('fit-canvas', { stable: true })).catch(() => {});
}

export function selectFirstSlide() {
  const first = state.project?.slides?.[0];
  state.currentSlideId = first ? first.id : '';
  state.selectedSlideIds = new Set(first ? [first.id] : []);
  state.pageSelectionAnchorId = state.currentSlideId;
  state.activeScope = 'slide';
  state.isolationContext = null;
  state.selectedObjectIds = new Set();
  state.selectedObjectId = '';
}

// A blank document of that title and size, normalised.
export function createProjectFromTemplate(templateId, title, width, height) {
  const doc = createBlankProject();
  if (title) doc.metadata.title = String(title);
  doc.settings.width = Number(width) || doc.settings.width;
  doc.settings.height = Number(height) || doc.settings.height;
  delete doc.pageSizeMm;
  delete doc.pageReferencePx;
  return normalizeProject(doc);
}

export function loadProjectData(data, { recovery = false } = {}) {
  markPerformance('veska:load');
  const { authorshipDraftId, ...rest } = data && typeof data === 'object' ? data : {};
  const project = normalizeProject(rest);
  markPerformance('veska:load-normalized');
  journal()?.reset?.({ restoreId: recovery ? authorshipDraftId : undefined, discardPrevious: true });
  state.project = project;
  for (const hook of loadHooks) hook({ recovery });
  selectFirstSlide();
  resetHistory();
  markPerformance('veska:load-history');
  noteDocumentLoaded();
  renderAll();
  markPerformance('veska:load-done');
}

// True when the current document may be replaced (saved, discarded or clean).
export async function confirmReplaceCurrent() {
  if (!state.dirty) return true;
  const host = bridge();
  if (host && typeof host.confirmReplace === 'function') {
    const answer = await host.confirmReplace();
    if (answer === 'save') return saveProject(false);
    if (answer === 'discard') {
      try {
        await clearRecovery();
      } catch (error) {
        logCleanupFailure('[Veska Orvane] recovery cleanup failed:', error);
      }
      return true;
    }
    return false;
  }
  return Boolean(editorGlobal().confirm(t('unsavedConfirm')));
}

export async function restoreDesktopProjectPath(previousPath) {
  const host = bridge();
  try {
    if (previousPath) await host?.adoptProjectPath?.(previousPath);
    else await host?.clearProjectPath?.();
  } catch (error) {
    logWarning('[Veska Orvane] project binding could not be restored:', error);
  }
}

async function boundPath() {
  try {
    return (await bridge()?.getProjectPath?.()) || '';
  } catch {
    return '';
  }
}

// Runs `fn` once the frame that shows what this task drew is on screen (at once without frames).
function afterNextFrame(fn) {
  const global = editorGlobal();
  if (typeof global.requestAnimationFrame !== 'function') {
    fn();
    return;
  }
  global.requestAnimationFrame(() => global.setTimeout(fn, 0));
}

// Runs `fn` once the pictures the canvas shows are decoded (or failed) and a frame has shown them.
function afterCanvasPictures(fn) {
  const pictures = els.canvas ? [...els.canvas.querySelectorAll('img')] : [];
  const decoded = pictures.map((img) => (typeof img.decode === 'function' ? img.decode().catch(() => {}) : null));
  Promise.all(decoded).then(() => afterNextFrame(fn));
}

// Loads an opened answer: the document, the recovery record cleared, the suite's recent list.
// Whether the project is nearly full is measured once its first page is on screen with its pictures
// (the measure reads every embedded picture: 0.2 s for 100 MB of them, which, made before the first
// page's picture was decoded, held up its drawing).
async function adoptOpened(answer, path = '') {
  loadProjectData(answer.data);
  const opened = state.project;
  afterNextFrame(() => {
    markPerformance('veska:load-frame');
    afterCanvasPictures(() => {
      const notice = nearlyFullNotice(opened);
      if (notice) showToast(notice, 'warning', NEARLY_FULL_NOTICE_MS);
    });
  });
  try {
    await clearRecovery();
  } catch (error) {
    logCleanupFailure('[Veska Orvane] recovery cleanup failed:', error);
  }
  try {
    await recordSuiteRecent(answer, path);
  } catch (error) {
    logCleanupFailure('[Veska Orvane] recent-files update failed:', error);
  }
}

export async function openProject() {
  if (!(await confirmReplaceCurrent())) return false;
  const previousPath = await boundPath();
  try {
    const answer = await bridge()?.openProject?.();
    if (!answer || answer.canceled) return false;
    if (!answer.data) throw new Error('Presentation codec returned no project data.');
    await adoptOpened(answer);
    showToast(t('projectOpened'));
    fitOpenedProject();
    return true;
  } catch (error) {
    await restoreDesktopProjectPath(previousPath);
    showToast(errorText(error) || t('invalidProject'), 'error');
    return false;
  }
}

export async function openProjectPath(path) {
  if (!path) return false;
  if (!(await confirmReplaceCurrent())) return false;
  const previousPath = await boundPath();
  try {
    const answer = await bridge()?.openProjectPath?.(path);
    if (!answer || answer.canceled || !answer.data) return false;
    await adoptOpened(answer, path);
    showToast(t('projectOpened'));
    fitOpenedProject();
    return true;
  } catch (error) {
    await restoreDesktopProjectPath(previousPath);
    showToast(errorText(error) || t('invalidProject'), 'error');
    return false;
  }
}

// A project handed over by the suite as a stored payload (kept when `persistent`), opened like a
// project from a path.
export async function openProjectWebPayload(key, persistent = false) {
  const host = bridge();
  if (!key || typeof host?.openWebPayload !== 'function') return false;
  if (!(await confirmReplaceCurrent())) return false;
  try {
    const answer = await host.openWebPayload(key, persistent === true);
    if (!answer || answer.canceled || !answer.data) {
      if (answer?.missing) showToast(t('invalidProject'), 'error');
      return false;
    }
    await adoptOpened(answer);
    showToast(t('projectOpened'));
    fitOpenedProject();
    return true;
  } catch (error) {
    showToast(errorText(error) || t('invalidProject'), 'error');
    return false;
  }
}

const sameProjectId = (a, b) => {
  const id = a?.metadata?.id;
  return typeof id === 'string' && id !== '' && id === b?.metadata?.id;
};

// The launch project at start-up: loaded without questions; a failure unbinds the file again so
// that a later save never writes the blank document over it, and is reported by the caller.
// `restored` is the recovery copy restored just before (`{ projectPath }`, or null). A copy of the
// launch file's own project (bound to that file, the same project id) is newer than the file: it
// stays, unsaved, bound to that file, and the file is not opened over it. A copy of another
// project is replaced only when `confirm` (asked once a launch project is known to be there)
// agrees; answering false leaves the restored copy with the binding it had, so that a save never
// writes it over the launch file.
export async function openLaunchProject({ confirm = null, restored = null } = {}) {
  const host = bridge();
  if (!host || typeof host.getLaunchProject !== 'function') return false;
  const before = restored ? await boundPath() : '';
  const answer = await host.getLaunchProject();
  const path = typeof answer === 'string' ? answer.trim() : '';
  if (typeof answer === 'string' ? !path : (!answer || typeof answer !== 'object' || !answer.data)) return false;
  if (!path && restored?.projectPath && answer.path === restored.projectPath && sameProjectId(answer.data, state.project)) {
    await host.adoptProjectPath?.(answer.path);
    return true;
  }
  if (confirm && !(await confirm())) {
    if (!path) await restoreDesktopProjectPath(before);
    return false;
  }
  if (path) return openProjectPath(answer);
  try {
    await adoptOpened(answer);
  } catch (error) {
    await restoreDesktopProjectPath('');
    // The refusal names the file it refused.
    const refusal = error instanceof Error ? error : new Error(errorText(error));
    refusal.projectPath ||= String(answer.path || '');
    throw refusal;
  }
  return true;
}

function profileMetadata() {
  const settings = settingsModule();
  if (settings && typeof settings.metadataFromProfile === 'function') {
    const profile = typeof settings.profile === 'function' ? settings.profile() : {};
    return settings.metadataFromProfile(profile, APP_NAME);
  }
  return { creator: APP_NAME, lastModifiedBy: APP_NAME, initials: '', organization: '', email: '' };
}

function fillAuthorMetadata(project) {
  const profile = profileMetadata();
  const metadata = project.metadata && typeof project.metadata === 'object' ? project.metadata : {};
  project.metadata = metadata;
  if (!String(metadata.author ?? '').trim()) metadata.author = profile.creator;
  metadata.lastModifiedBy = profile.lastModifiedBy;
  metadata.initials = profile.initials;
  metadata.organization = profile.organization;
  metadata.authorEmail = profile.email;
  metadata.updatedAt = new Date().toISOString();
}

export async function saveProject(asNew = false) {
  // A second press while a save runs is dropped before it touches the document: stamping the
  // save time here would make the running save find the document changed and leave it unsaved.
  if (state.saveInFlight) return false;
  const documentState = slidesDocumentState();
  documentState?.setSaving?.(true);
  state.saveInFlight = true;
  try {
    if (!state.project) throw new Error('Save failed.');
    for (const hook of beforeSaveHooks) hook();
    fillAuthorMetadata(state.project);
    // Refused here with what to remove, before the package writer refuses it without saying.
    const tooLarge = documentLimitProblem(state.project) || contentSizeProblem(state.project);
    if (tooLarge) throw new Error(tooLarge);
    const host = bridge();
    const member = asNew ? 'saveProjectAs' : 'saveProject';
    if (!host || typeof host[member] !== 'function') throw new Error('Desktop save API unavailable.');
    const notes = journal();
    notes?.checkpointActivity?.();
    const draftId = notes?.draftId?.();
    const events = notes?.pending?.() || [];
    const copy = deepCopy(state.project);
    const copyText = snapshotOf(copy);
    const index = state.historyIndex;

    const answer = await host[member](copy, slugify(copy.metadata?.title), events);
    if (!answer || answer.canceled) return false;

    notes?.acknowledge?.(events, draftId);
    const clean = (notes?.draftId?.() ?? draftId) === draftId
      && state.historyIndex === index
      && snapshotOf(state.project) === copyText;
    if (clean) {
      state.savedHistoryIndex = state.historyIndex;
      replaceCurrentSnapshot();
      documentState?.setRecovered?.(false);
      setDirty(false);
      try {
        await clearRecovery();
      } catch (error) {
        logCleanupFailure('Saved document, but recovery cleanup failed:', error);
      }
    }
    try {
      await recordSuiteRecent(answer);
    } catch (error) {
      logCleanupFailure('Saved document, but recent-files update failed:', error);
    }
    showToast(answer.notice ? `${t('projectSaved')} ${answer.notice}` : t('projectSaved'));
    refreshHistoryControls();
    return true;
  } catch (error) {
    showToast(errorText(error) || 'Save failed.', 'error');
    return false;
  } finally {
    state.saveInFlight = false;
    documentState?.setSaving?.(false);
    recoveryAfterSave();
  }
}

// The save-before-close routine that the host runs when the window is asked to close with
// unsaved changes and the user chose Save.
export async function saveBeforeClose() {
  let saved = false;
  try {
    saved = await saveProject(false);
  } catch (error) {
    logError('Save before close failed', error);
    showToast(errorText(error) || t('commandFailed'), 'error');
  }
  bridge()?.closeSaveResult?.(saved === true);
  return saved === true;
}

// Reports text pasted into the presentation to the authorship journal.
export function notePresentationPaste(text, objectId) {
  if (state.project?.settings?.protection?.enabled) return false;
  const slideIndex = state.project?.slides?.findIndex((slide) => slide.id === state.currentSlideId) ?? -1;
  return Boolean(journal()?.paste?.(text, { slideId: state.currentSlideId, slideIndex, objectId: objectId || '' }));
}
