// Project members of the desktop bridge: open and save through the native project commands
// (`openProject`, `openProjectPath`, `prefetchLaunchProject`, `getLaunchProject`, `saveProject`,
// `saveProjectAs`, `getProjectPath`, `adoptProjectPath`, `clearProjectPath`).
//
// ctx (given by the bridge): { global, shell, state, recording, updateTitle, remember }
//   state.project / state.previous: the current and the previous binding
//     ({path, token, bytes, manifest, authorship, verification}; bytes: the package as the
//     package runtime keeps it for the next save, without its content entry); `updateTitle()` runs the
//   window-title update; `recording.notify()` tells the recording listeners;
//   `recording.dropPendingTake(take)` drops the committed take; `remember(target)` records a
//   granted file in the native recent list, only logging a failure.
import { base64Bytes, toBytes } from '../platform/bytes.js';
import { baseName } from '../platform/names.js';
import { documentLimitProblem } from '../model/limits.js';
import { byteParts } from '../platform/shell.js';
import { mark } from '../platform/timeline.js';
import { PACKAGE_OPTIONS, PROJECT_EXTENSION, SCHEMA_APP } from './config.js';

function moduleOf(global, name, message) {
  const value = global[name];
  if (!value) throw new Error(message);
  return value;
}

const packageBrowser = (global) => moduleOf(global, 'VeskaPembrixPackageBrowser',
  'Veska Pembrix browser package runtime is unavailable.');
const schemaModule = (global) => moduleOf(global, 'VeskaPembrixSchema',
  'Veska Pembrix schema migration runtime is unavailable.');

// Opens take the package as bytes where the shell can hand them over so (no Base64 text).
const TAKES_BYTES = Object.freeze({ bytes: true });

// The native side refuses a file it cannot read in the system's words, and one that is no ZIP
// archive of the project's entries (a truncated download, a renamed text file) in the ZIP
// reader's, which tell a student nothing ("invalid Zip archive: could not find central directory
// end"). Such refusals are said plainly; the original words go to the console. The program's own
// refusals (a missing entry, the size limits) already say what is wrong and stay as they are.
const NOT_A_PROJECT = 'The file is not a Veska Orvane project, or it is damaged or incomplete.';
const READER_WORDS = /^(?:invalid|unsupported) Zip archive\b/;
const SYSTEM_WORDS = new Map([
  ['Permission denied', 'You have no permission to read the file.'],
  ['No such file or directory', 'The file no longer exists.'],
  ['Is a directory', 'It is a folder, not a project file.'],
]);

function plainOpenRefusal(refusal) {
  if (typeof refusal !== 'string') return refusal;
  const plain = READER_WORDS.test(refusal) ? NOT_A_PROJECT : SYSTEM_WORDS.get(refusal);
  return plain ?? refusal;
}

// `invoke` of an open command whose refusal is said plainly.
async function invokeOpen(global, shell, name, args) {
  try {
    return await shell.invoke(name, args, TAKES_BYTES);
  } catch (refusal) {
    const plain = plainOpenRefusal(refusal);
    if (plain !== refusal) global.console?.warn?.(`[Veska Orvane] ${name} refused:`, refusal);
    throw plain;
  }
}

function saveEventType(previous, asNew) {
  if (!previous) return 'create-and-save';
  return asNew ? 'save-as' : 'save';
}

export function createProjectMembers({ global, shell, state, recording, updateTitle, remember, notices = [] }) {
  let savePending = false;
  // A save binds its file only when the binding it started from is still the current one and
  // the project was not unbound meanwhile: an open (or a new document) made while the save ran
  // keeps its own binding, so a later plain save never writes that document over this file.
  let clears = 0;
  // The launch project is asked for once. Start-up asks as its first step
  // (`prefetchLaunchProject`), and the answer is read and checked as soon as it comes, while the
  // editor is set up and the recovery copy is looked for; the first `getLaunchProject` takes it
  // and only then makes it the bound project.
  let launchAsked = false;
  let launchPending = null;
  const askLaunch = () => {
    launchAsked = true;
    mark('launch-asked');
    const pending = invokeOpen(global, shell, 'launch_project', {}).then(async (target) => {
      if (target === null || target === undefined) return null;
      try {
        return { target: { path: target.path, token: target.token }, read: await read(target) };
      } catch (error) {
        // A refused launch file is named by its refusal (the page tells the student which file).
        const refusal = error instanceof Error ? error : new Error(String(error));
        refusal.projectPath = String(target.path || '');
        throw refusal;
      }
    });
    pending.catch(() => {});  // a failure reaches the caller of getLaunchProject
    return pending;
  };

  function answerFor(binding, extra = {}) {
    return {
      canceled: false,
      path: binding.path,
      name: baseName(binding.path),
      format: PROJECT_EXTENSION,
      ...extra,
      manifest: binding.manifest,
      authorship: binding.authorship,
      verification: binding.verification,
    };
  }

  // What an open takes from a package, read and checked without changing anything yet.
  async function read(target) {
    mark('open-answered');
    // The package comes as bytes where the shell hands them over as they are, else as Base64.
    const given = target.packageBase64;
    const bytes = typeof given === 'string' ? base64Bytes(given) : toBytes(given);
    mark('open-bytes');
    // The host gives the digest of the content entry it read where that entry is stored as it is.
    const inspected = await packageBrowser(global).inspect(bytes, { ...PACKAGE_OPTIONS, storedContent: target.storedContent });
    mark('open-inspected');
    const tooLarge = documentLimitProblem(inspected.content);
    if (tooLarge) throw new Error(tooLarge);
    const data = schemaModule(global).migrate(SCHEMA_APP, inspected.content).content;
    const manifest = inspected.manifest ?? null;
    if (data && typeof data === 'object' && manifest && manifest.recording
      && (data.recording === undefined || data.recording === null)) {
      data.recording = manifest.recording;
    }
    // A later save takes the package's other entries from what is kept; its content, already
    // parsed, is not held a second time.
    const kept = await packageBrowser(global).keep(bytes);
    return {
      data,
      kept,
      manifest,
      authorship: inspected.authorship ?? null,
      verification: inspected.verification ?? null,
    };
  }

  // Makes a package read by `read` the bound project.
  function adopt(target, { data, kept, manifest, authorship, verification }) {
    state.previous = state.project;
    recording.dropPendingTake();
    state.project = {
      path: String(target.path ?? ''),
      token: target.token,
      bytes: kept,
      manifest,
      authorship,
      verification,
    };
    remember(target);
    recording.notify();
    return answerFor(state.project, { data });
  }

  async function open(target) {
    if (!target) return { canceled: true };
    return adopt(target, await read(target));
  }

  async function destinationFor(previous, asNew, suggested) {
    if (!asNew && previous) return { path: previous.path, token: previous.token };
    const target = await shell.invoke('pick_save', { kind: PROJECT_EXTENSION, title: suggested });
    return target ? { path: String(target.path ?? ''), token: target.token } : null;
  }

  async function ownerFor(previous) {
    if (previous && previous.authorship && previous.authorship.studentOwner) return null;
    const ui = moduleOf(global, 'VeskaStudentOwnerUI', 'Veska student owner dialog is unavailable.');
    return (await ui.prompt()) || false;
  }

  async function recordingFor(normalized, removeRecording) {
    const pending = recording.pendingTake;
    const take = pending && pending.projectId === normalized?.metadata?.id ? pending : null;
    if (!take || removeRecording) return { take: null, data: undefined };
    const encoded = await shell.invoke('read_recording_take', { id: String(take.metadata?.id ?? '') });
    const bytes = base64Bytes(encoded);
    const sha256 = await packageBrowser(global).sha256(bytes);
    const metadata = { ...(take.metadata || {}), sha256 };
    normalized.recording = metadata;
    return { take, data: { bytes, metadata } };
  }

  async function save(document, suggestedName, asNew, events) {
    if (savePending) return { canceled: true };
    savePending = true;
    try {
      const suggested = suggestedName || 'presentation';
      const previous = state.project;
      const clearsAtStart = clears;
      const destination = await destinationFor(previous, asNew, suggested);
      if (!destination) return { canceled: true };
      const owner = await ownerFor(previous);
      if (owner === false) return { canceled: true };

      mark('save-start');
      const normalized = schemaModule(global).normalize(SCHEMA_APP, document);
      const removeRecording = Boolean(document && document.recording === null);
      const { take, data: recordingData } = await recordingFor(normalized, removeRecording);
      const built = await packageBrowser(global).build(normalized, {
        ...PACKAGE_OPTIONS,
        previousBytes: previous ? previous.bytes : undefined,
        recording: recordingData,
        removeRecording,
        studentOwnerMode: 'required',
        studentOwner: owner || undefined,
        title: normalized?.metadata?.title || suggested,
        extraEvidenceEvents: Array.isArray(events) ? events : [],
        eventType: saveEventType(previous, asNew),
        asParts: true,
        // The content entry goes straight into what write_project hands over, where the shell can.
        stageContent: shell.stageBytes ?? undefined,
      });
      mark('save-built');
      // The package goes to the host as its list of parts (the pictures' text among them as it is),
      // never as one array of the whole package in this process.
      const written = await shell.invoke('write_project', { token: destination.token, bytesBase64: byteParts(built.parts) });
      // What the native side asked to tell the user (a key kept in a file, a backup not made).
      mark('save-written');
      const said = notices.splice(0);
      if (written && typeof written.notice === 'string') said.push(written.notice);

      // What the next save needs of the package, made with it; its parts are let go.
      const saved = {
        path: destination.path,
        token: destination.token,
        bytes: built.kept,
        manifest: built.manifest ?? null,
        authorship: built.authorship ?? null,
        verification: built.verification ?? null,
      };
      if (state.project === previous && clears === clearsAtStart) {
        state.project = saved;
        state.previous = null;
      }
      if (take && recording.pendingTake === take) recording.dropPendingTake(take);
      remember(destination);
      updateTitle();
      return answerFor(saved, said.length ? { notice: said.join(' ') } : {});
    } finally {
      savePending = false;
    }
  }

  return {
    openProject: async () => open(await invokeOpen(global, shell, 'pick_project', {})),
    openProjectPath: async (path) => open(await invokeOpen(global, shell, 'open_recent_project', { path: String(path ?? '') })),
    prefetchLaunchProject() {
      if (!launchAsked) launchPending = askLaunch();
    },
    async getLaunchProject() {
      const pending = launchPending || askLaunch();
      launchPending = null;
      const launched = await pending;
      return launched ? adopt(launched.target, launched.read) : null;
    },
    saveProject: (document, title, events) => save(document, title, false, events),
    saveProjectAs: (document, title, events) => save(document, title, true, events),
    getProjectPath: async () => state.project?.path || '',
    async adoptProjectPath(path) {
      if (state.previous && state.previous.path === path) state.project = state.previous;
      state.previous = null;
      updateTitle();
      recording.notify();
      return state.project?.path || '';
    },
    async clearProjectPath() {
      state.project = null;
      state.previous = null;
      clears += 1;
      updateTitle();
      recording.notify();
      return true;
    },
  };
}
