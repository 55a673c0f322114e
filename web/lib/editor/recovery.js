// The crash-recovery copy: written while the document has unsaved changes (on a timer, shortly
// after authorship-journal changes and when the page is hidden), offered at the next start.
import { deepCopy } from '../model/index.js';
import { slidesDocumentState, setDirty } from './dirty.js';
import { bridge, editorGlobal, journal, platform, settingsModule, suite } from './host.js';
import { t, tf } from './i18n.js';
import { showToast } from './toast.js';
import { state } from './state.js';

export const RECOVERY_INTERVAL_DEFAULT_S = 30;
export const RECOVERY_INTERVAL_MIN_S = 15;
export const RECOVERY_INTERVAL_MAX_S = 300;
export const JOURNAL_WRITE_DELAY_MS = 250;
const JOURNAL_CHANGE_EVENT = 'veska:authorship-journal-change';

// The timer's period in seconds: `files.autosaveIntervalSeconds` clamped to 15..300, 30 when it is
// missing, zero or not a number.
export function recoveryIntervalSeconds(value) {
  const number = Number(value);
  if (value === null || value === undefined || value === '' || !Number.isFinite(number) || number === 0) {
    return RECOVERY_INTERVAL_DEFAULT_S;
  }
  return Math.min(RECOVERY_INTERVAL_MAX_S, Math.max(RECOVERY_INTERVAL_MIN_S, number));
}

const recoveryStore = () => {
  const facade = platform();
  return facade && facade.capabilities?.recovery ? facade.recovery : null;
};

// The record written: the document with the journal's draft id.
export function recoveryPayload(project = state.project) {
  const data = deepCopy(project);
  const draftId = journal()?.draftId?.();
  if (draftId) data.authorshipDraftId = draftId;
  return { data };
}

export async function persistRecovery() {
  // The copy of an earlier session stays untouched until start-up has asked about it.
  if (!state.recoveryReady) return false;
  if (!state.dirty || !state.project || state.recoveryWriteInFlight) return false;
  // A save that succeeds clears the copy: writing the whole document beside it would only slow it
  // down and double its memory. The copy is written when the save ends and left changes unsaved.
  if (state.saveInFlight) {
    state.recoveryAfterSave = true;
    return false;
  }
  const store = recoveryStore();
  if (!store) return false;
  state.recoveryWriteInFlight = true;
  try {
    const result = await store.save(recoveryPayload());
    if (result && result.ok === false) return false;
    state.recoveryFailureShown = false;
    return true;
  } catch (error) {
    if (!state.recoveryFailureShown) {
      state.recoveryFailureShown = true;
      showToast(t('recoverySaveFailed'), 'error');
    }
    editorGlobal().console?.warn?.('[Veska Orvane] recovery write failed:', error);
    return false;
  } finally {
    state.recoveryWriteInFlight = false;
  }
}

// The end of a save: a write asked for while it ran is made now when changes are still unsaved.
export function recoveryAfterSave() {
  if (!state.recoveryAfterSave) return Promise.resolve(false);
  state.recoveryAfterSave = false;
  return persistRecovery();
}

export async function clearRecovery() {
  const store = recoveryStore();
  if (store) await store.clear();
}

async function recoverySettings() {
  const settings = settingsModule();
  if (settings && typeof settings.current === 'function') return settings.current()?.files || {};
  const service = suite();
  if (service?.settings?.all) {
    try {
      return (await service.settings.all())?.files || {};
    } catch {
      return {};
    }
  }
  return {};
}

let stopTriggers = () => {};
let generation = 0;

export function stopRecovery() {
  generation += 1;
  stopTriggers();
  stopTriggers = () => {};
}

// Sets up the triggers, replacing those of an earlier start.
export async function startRecovery() {
  stopRecovery();
  const ticket = generation;
  const files = await recoverySettings();
  if (ticket !== generation || files.autosaveRecovery === false) return false;
  const global = editorGlobal();
  const doc = global.document;
  const seconds = recoveryIntervalSeconds(files.autosaveIntervalSeconds);
  state.recoveryInterval = global.setInterval(() => {
    if (state.dirty) persistRecovery();
  }, seconds * 1000);
  let journalTimer = null;
  const onJournalChange = () => {
    if (journalTimer !== null) global.clearTimeout(journalTimer);
    journalTimer = global.setTimeout(() => {
      journalTimer = null;
      persistRecovery();
    }, JOURNAL_WRITE_DELAY_MS);
  };
  const onVisibility = () => {
    if (doc?.visibilityState === 'hidden' && state.dirty) persistRecovery();
  };
  global.addEventListener?.(JOURNAL_CHANGE_EVENT, onJournalChange);
  doc?.addEventListener?.('visibilitychange', onVisibility);
  const interval = state.recoveryInterval;
  stopTriggers = () => {
    global.clearInterval(interval);
    if (journalTimer !== null) global.clearTimeout(journalTimer);
    global.removeEventListener?.(JOURNAL_CHANGE_EVENT, onJournalChange);
    doc?.removeEventListener?.('visibilitychange', onVisibility);
    if (state.recoveryInterval === interval) state.recoveryInterval = null;
  };
  return true;
}

function savedAtText(savedAt) {
  const date = new Date(savedAt);
  if (!savedAt || Number.isNaN(date.getTime())) return 'recent';
  return date.toLocaleString();
}

// The program's own question over the editor where the page has it, else the browser's.
async function askToRestore(detail) {
  const settings = settingsModule();
  if (typeof settings?.confirmRecovery === 'function') return settings.confirmRecovery({ detail });
  return editorGlobal().confirm(detail);
}

// Offers the recovery copy of an earlier session; answers null when none was restored, else
// `{ projectPath }`: the file the copy's project was bound to ('' for a project never saved).
// loadProjectData is the editor's load (passed in to keep this module free of the flows).
export async function restoreRecoveryIfAvailable({ loadProjectData }) {
  try {
    const store = recoveryStore();
    if (!store) return null;
    const record = await store.get();
    if (!record || !record.data || typeof record.data !== 'object') return null;
    const accepted = await askToRestore(tf('recoveryAvailable', { time: savedAtText(record.savedAt) }));
    if (!accepted) {
      journal()?.discard?.(record.data.authorshipDraftId);
      await store.clear();
      return null;
    }
    loadProjectData(record.data, { recovery: true });
    const projectPath = typeof record.projectPath === 'string' ? record.projectPath : '';
    if (projectPath) await bridge()?.adoptProjectPath?.(projectPath);
    await store.clear();
    slidesDocumentState()?.setRecovered?.(true);
    setDirty(true);
    showToast(t('recoveryRestored'));
    return { projectPath };
  } catch (error) {
    editorGlobal().console?.warn?.('[Veska Orvane] recovery copy could not be restored:', error);
    return null;
  }
}
