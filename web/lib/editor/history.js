// The undo history: one snapshot per edit (at most 80), labelled, with coalescing of quick runs of
// typing, the saved position and the unsaved-changes flag that follows from it.
import { normalizeProject } from '../model/index.js';
import { beforeEveryCommand } from './commands.js';
import { setDirty } from './dirty.js';
import { hideHistoryPopover, refreshHistoryControls } from './history-controls.js';
import { inferHistoryLabel, labelFromShapes, objectsById } from './history-labels.js';
import { t, tf } from './i18n.js';
import { idleSlices } from './idle-slices.js';
import { noteDocumentChanged, renderAll } from './render.js';
import { createSnapshotCodec } from './snapshots.js';
import { state } from './state.js';
import { noteObjectsWritten, objectsWritten } from './written.js';

export const HISTORY_LIMIT = 80;
export const COALESCE_MS = 1000;

const codec = createSnapshotCodec();
let clock = () => Date.now();

// Hooks of the inline text editing (they end or reopen an edit around a restore).
const restoreHooks = { beforeRestore: null, afterRestore: null };

export function setHistoryRestoreHooks(hooks = {}) {
  Object.assign(restoreHooks, hooks);
}

// Tests and benchmarks replace the clock.
export function setHistoryClock(fn) {
  clock = typeof fn === 'function' ? fn : () => Date.now();
}

export const historyCodec = () => codec;

// An edit is recorded by comparing the objects of the page shown and of the master pages (where an
// edit acts; only the objects it wrote to when it said so, see written.js) with what the last entry
// holds; the other objects are taken as they were and checked once the editor is idle, after the
// edit's frame is drawn, a few milliseconds at a time so that input is handled in between (on a
// large document the check takes longer than the edit): the edit's entry takes those of them that
// differ as they are then. Every other reading or
// writing of the history finishes that check first. An edit that changed nothing on the pages
// compared is compared whole at once.
let unchecked = null;
const SETTLE_SLICE_MS = 4;

function commitScope(project = state.project, slideId = state.currentSlideId) {
  const ids = new Set();
  const add = (list) => {
    for (const object of Array.isArray(list) ? list : []) if (object && typeof object === 'object') ids.add(object.id);
  };
  const slide = (Array.isArray(project.slides) ? project.slides : []).find((s) => s && s.id === slideId);
  if (slide) add(slide.objects);
  for (const page of [project.master, ...(Array.isArray(project.masterPages) ? project.masterPages : [])]) {
    if (page && typeof page === 'object') { add(page.objects); add(page.topObjects); }
  }
  return ids;
}

// An edit that said which objects it wrote acts on the page shown: what it may have written besides
// them lies there, on the master pages, or in a linked story with a frame there (whose text its
// first frame holds, maybe on another page). Of the objects it took as unchanged, those are checked
// when idle; the objects of other pages are left to the next check of everything. Where the
// stories cannot be followed, everything is checked. `slideId` names the page shown at the edit:
// they are picked out by the check itself, when idle (following the stories reads every object of
// the document), which every later edit or history step finishes first.
function nearTrusted(trusted, slideId) {
  const project = state.project;
  const near = commitScope(project, slideId);
  const slide = project.slides.find((s) => s && s.id === slideId);
  if (!addLinkedStories(project, slide?.objects, near)) return trusted;
  return trusted.filter(({ object }) => near.has(object?.id));
}

// Adds to `ids` every frame of the linked stories that have a frame among `objects`, and their
// roots. Answers false when the stories cannot be followed (no linked-text library).
function addLinkedStories(project, objects, ids) {
  const linked = (Array.isArray(objects) ? objects : []).filter((object) => {
    const content = object && typeof object === 'object' && object.content && typeof object.content === 'object' ? object.content : {};
    return Boolean(content.prevFrameId || content.nextFrameId || content.storyRootId);
  });
  if (!linked.length) return true;
  const flow = globalThis.VeskaDtpTextFlow;
  if (!flow || typeof flow.chain !== 'function' || typeof flow.byId !== 'function') return false;
  const map = flow.byId(project);
  for (const object of linked) {
    for (const entry of flow.chain(project, object, map)) ids.add(entry.object.id);
    if (object.content.storyRootId) ids.add(object.content.storyRootId);
  }
  return true;
}

const scheduleSettle = idleSlices((stop) => {
  if (!unchecked) return true;
  if (!checkOf(unchecked).step(stop)) return false;
  settleHistory();
  return true;
}, SETTLE_SLICE_MS);

// The check of the objects an edit took as unchanged, begun when first needed.
const checkOf = (pending) => (pending.check ||= codec.settling(pending.entry, pending.near ? nearTrusted(pending.trusted, pending.slideId) : pending.trusted));

// Finishes the check of the objects the last edit took as unchanged. Answers true when the history
// changed.
export function settleHistory() {
  const pending = unchecked;
  unchecked = null;
  if (!pending || !state.project) return false;
  const index = state.historyIndex;
  if (state.history[index] === pending.entry) {
    const check = checkOf(pending);
    check.step();
    const settled = check.result();
    if (settled === pending.entry) return false;
    state.history[index] = settled;
    // The make-up of the entry is read again from the snapshots when next needed.
    currentShape = null;
  } else {
    // Not reached while every history step settles first; compared whole to be sure.
    const snapshot = codec.snapshot(state.project);
    if (index >= 0 && codec.same(state.history[index], snapshot)) return false;
    const shapes = { before: currentShape, after: codec.lastEncodedShape() };
    currentShape = shapes.after;
    addEntry(snapshot, '', { key: '', inlineText: null, shapes });
  }
  afterChange();
  return true;
}

// A command first lets the last edit's entry take what that edit changed on other pages, so that
// each undo step takes back exactly its own edit.
beforeEveryCommand(() => { settleHistory(); });

// The snapshot text of a document (comparable: equal documents give equal texts).
export const snapshotOf = (doc) => codec.encode(doc);
// The document of history entry `index`, sharing the history's large strings.
export const snapshotDocument = (index) => { settleHistory(); return codec.decode(state.history[index]); };
// The plain JSON text of history entry `index`.
export const snapshotJson = (index) => { settleHistory(); return codec.expand(state.history[index]); };

// The make-up of the document of the current entry (see the codec), or null when not known (after a
// restore, until the document is written again).
let currentShape = null;

function label(previousSnapshot, doc) {
  let previous = null;
  try {
    previous = previousSnapshot ? codec.decode(previousSnapshot) : null;
  } catch {
    previous = null;
  }
  return inferHistoryLabel(previous, doc, { text: t, textf: tf, json: codec.encode });
}

// The entry's record. Without a given text its label is inferred by comparing the make-up of the
// two documents, which reads no more than the objects that changed; when the earlier make-up is
// not known the label is inferred from the two snapshots when it is first read (the history list).
// A label from the make-ups is worked out once the editor is idle, or when first read if earlier:
// the comparison goes through the ids of every object of the document (3 ms of a one-object change
// on a 500-object page in Chromium).
const labelledByShapes = new WeakSet();
const labelsToInfer = [];
const inferLabels = idleSlices((stop) => {
  while (labelsToInfer.length) {
    void labelsToInfer.shift().label;
    if (stop()) break;
  }
  return !labelsToInfer.length;
});

function entryMeta(text, previousSnapshot, snapshot, fields, shapes = null) {
  const meta = { ...fields };
  if (text) {
    meta.label = text;
    return meta;
  }
  let made = shapes?.before && shapes.after ? shapes : null;
  let inferred = null;
  const infer = () => {
    if (made) {
      try {
        return labelFromShapes(made.before, made.after, { text: t, textf: tf, objectOf: codec.decode });
      } catch {
        // inferred from the snapshots below
      }
    }
    try {
      return label(previousSnapshot, codec.decode(snapshot));
    } catch {
      return t('historyProjectEdit');
    }
  };
  Object.defineProperty(meta, 'label', {
    enumerable: true,
    configurable: true,
    get() {
      if (inferred === null) {
        inferred = infer();
        made = null;
      }
      return inferred;
    },
    set(value) {
      inferred = value;
      made = null;
    },
  });
  if (made) {
    labelledByShapes.add(meta);
    labelsToInfer.push(meta);
    inferLabels();
  }
  return meta;
}

function afterChange() {
  noteDocumentChanged();
  codec.sweep(state.history);
  setDirty(state.historyIndex !== state.savedHistoryIndex);
  refreshHistoryControls();
}

export function resetHistory() {
  unchecked = null;
  labelsToInfer.length = 0;
  state.history = state.project ? [codec.snapshot(state.project)] : [];
  currentShape = state.project ? codec.lastEncodedShape() : null;
  state.historyMeta = state.project
    ? [{ label: t('historyProjectOpened'), time: clock(), coalesceKey: '', inlineText: null }]
    : [];
  state.historyIndex = state.history.length - 1;
  state.savedHistoryIndex = state.historyIndex;
  codec.sweep(state.history, { force: true });
  setDirty(false);
  refreshHistoryControls();
}

// Records the current document after an edit. Answers true when the history changed.
export function commitHistory(text, options = {}) {
  if (!state.project) return false;
  settleHistory();
  const given = options.changed instanceof Set;
  const index = state.historyIndex;
  // An edit that said what it wrote is compared there; the rest of the page is checked when idle.
  const written = given ? null : objectsWritten();
  let snapshot = codec.snapshot(state.project, { changed: given ? options.changed : written ?? commitScope() });
  let trusted = codec.lastTrustedObjects();
  // Nothing changed on the pages compared: the edit may have acted elsewhere, so everything is.
  if (!given && trusted.length && index >= 0 && codec.same(state.history[index], snapshot)) {
    snapshot = codec.snapshot(state.project);
    trusted = [];
  }
  const shapes = { before: currentShape, after: codec.lastEncodedShape() };
  // A scope given by the caller is vouched for; the next edit's check covers the rest.
  const check = (entry) => {
    if (given || !trusted.length) return;
    unchecked = { trusted, entry, near: Boolean(written), slideId: state.currentSlideId };
    scheduleSettle();
  };
  if (index >= 0 && codec.same(state.history[index], snapshot)) {
    check(null);
    return false;
  }
  currentShape = shapes.after;
  const key = options.coalesceKey ? String(options.coalesceKey) : '';
  const inlineText = options.inlineText ?? null;
  const now = clock();
  const previousSnapshot = state.history[index];
  const meta = state.historyMeta[index];

  if (key && index >= 0 && index === state.history.length - 1 && index !== state.savedHistoryIndex
    && meta && meta.coalesceKey === key && now - meta.time < COALESCE_MS) {
    state.history[index] = snapshot;
    // A run of the same edit keeps the label its first step was given.
    const fields = { time: now, coalesceKey: key, inlineText: inlineText || meta.inlineText || null };
    const known = !text && (Object.getOwnPropertyDescriptor(meta, 'label')?.value || (labelledByShapes.has(meta) && meta.label));
    state.historyMeta[index] = known ? { ...fields, label: known } : entryMeta(text, previousSnapshot, snapshot, fields, shapes);
    afterChange();
    check(snapshot);
    return true;
  }

  addEntry(snapshot, text, { key, inlineText, shapes, now });
  afterChange();
  check(snapshot);
  return true;
}

// Adds an entry after the current one (dropping the entries that could be redone).
function addEntry(snapshot, text, { key, inlineText, shapes, now = clock() }) {
  const index = state.historyIndex;
  const previousSnapshot = state.history[index];
  if (state.savedHistoryIndex > index) state.savedHistoryIndex = -1;
  state.history.splice(index + 1);
  state.historyMeta.splice(index + 1);
  state.history.push(snapshot);
  state.historyMeta.push(entryMeta(text, previousSnapshot, snapshot, { time: now, coalesceKey: key, inlineText }, shapes));
  state.historyIndex = state.history.length - 1;
  const excess = state.history.length - HISTORY_LIMIT;
  if (excess > 0) {
    state.history.splice(0, excess);
    state.historyMeta.splice(0, excess);
    state.historyIndex -= excess;
    if (state.savedHistoryIndex >= 0) state.savedHistoryIndex = Math.max(-1, state.savedHistoryIndex - excess);
  }
}

// Replaces the current entry's snapshot with the document as it is now (after a clean save, so
// that the entry holds the saved metadata).
export function replaceCurrentSnapshot() {
  if (!state.project || state.historyIndex < 0) return;
  unchecked = null;
  state.history[state.historyIndex] = codec.snapshot(state.project);
  currentShape = codec.lastEncodedShape();
}

// The family of an inline text edit's input type: typing and deleting coalesce, the rest never.
export function inlineTextFamily(inputType) {
  const type = String(inputType || '');
  if (type === 'insertText' || type === 'insertReplacementText') return 'typing';
  if (type.startsWith('delete')) return 'delete';
  if (type === 'insertParagraph' || type === 'insertLineBreak') return 'break';
  if (type === 'insertFromPaste') return 'paste';
  return 'edit';
}

// What typing into a frame writes to: that frame and every frame of the linked stories that have a
// frame on the page shown (their text lives in the story's first frame, which may stand on another
// page). Null where that is not known (editing a master page, no linked-text library).
function typingScope(rootId) {
  if ((state.activeScope || 'slide') !== 'slide' || !rootId) return null;
  const slide = state.project.slides.find((s) => s && s.id === state.currentSlideId);
  if (!slide || !Array.isArray(slide.objects)) return null;
  const ids = new Set([rootId]);
  return addLinkedStories(state.project, slide.objects, ids) ? ids : null;
}

// The objects of the document with those ids (the frames a keystroke writes to).
function objectsWithIds(project, ids) {
  const found = [];
  const add = (list) => { for (const object of Array.isArray(list) ? list : []) if (object && typeof object === 'object' && ids.has(object.id)) found.push(object); };
  for (const page of [project.master, ...(project.masterPages || []), ...project.slides]) if (page && typeof page === 'object') { add(page.objects); add(page.topObjects); }
  return found;
}

// rootId: the story root of the frame being edited; inlineText: the edit's history record. Typing
// and deleting write to the frame typed into and the frames of its story: those are compared at
// once, the rest of the page shown once the editor is idle, like any edit that said what it wrote
// (comparing the 500 objects of a crowded page took 8 ms of every keystroke).
export function commitInlineTextMutation(inputType, { rootId = state.inlineTextEditId, inlineText = null } = {}) {
  const family = inlineTextFamily(inputType);
  const coalesce = family === 'typing' || family === 'delete';
  const coalesceKey = coalesce ? `inline-text:${rootId}:${family}` : '';
  const scope = coalesce ? typingScope(rootId) : null;
  if (scope) noteObjectsWritten(objectsWithIds(state.project, scope));
  return commitHistory('', { coalesceKey, inlineText });
}

export function commitInlineFormatMutation(key, coalesce = true, { rootId = state.inlineTextEditId, inlineText = null } = {}) {
  if (!rootId) return commitHistory('');
  return commitHistory('', { coalesceKey: coalesce ? `inline-format:${rootId}:${key}` : '', inlineText });
}

// Records the inline edit's selection on the current entry when it has none.
export function stampInlineHistoryBase(inlineText) {
  const meta = state.historyMeta[state.historyIndex];
  if (meta && !meta.inlineText && inlineText) meta.inlineText = inlineText;
}

export function restoreHistory(index) {
  settleHistory();
  if (!Number.isInteger(index) || index < 0 || index >= state.history.length) return false;
  const selected = [...state.selectedObjectIds];
  const primary = state.selectedObjectId;
  const context = restoreHooks.beforeRestore ? restoreHooks.beforeRestore() : null;
  // The entry is the document exactly as it was (every entry was taken from the shown document);
  // objects the step left alone are taken over from the document shown now, by the text they were
  // last written as. Only those where an edit not yet recorded acts are compared with their copies:
  // the objects of the page shown, of the master pages and of the linked stories with a frame there.
  // Every other object was compared when the last edit was recorded or by the check after it (which
  // settleHistory finished), or is one that an edit which said what it wrote changed on another page
  // besides: such a change is kept as the document shows it until the next check of everything
  // records it (no entry holds it, so reading the object from an entry would lose it).
  if (state.project) {
    const compare = commitScope();
    const slide = state.project.slides.find((s) => s && s.id === state.currentSlideId);
    addLinkedStories(state.project, slide?.objects, compare);
    state.project = codec.restore(state.history[index], state.project, { compare });
  } else {
    state.project = normalizeProject(codec.decode(state.history[index]));
  }
  state.historyIndex = index;
  // Written once now, so that the next edit finds every object's text and the make-up to compare.
  // Every object of the restored document is either one the restore found unchanged (its text is
  // known) or one read afresh (not known yet, so written): no object needs comparing again.
  codec.snapshot(state.project, { changed: new Set() });
  currentShape = codec.lastEncodedShape();
  const slides = state.project.slides;
  if (!slides.some((slide) => slide.id === state.currentSlideId)) {
    state.currentSlideId = slides[0].id;
    state.selectedSlideIds = new Set([slides[0].id]);
    state.pageSelectionAnchorId = slides[0].id;
  }
  const existing = objectsById(state.project);
  const kept = selected.filter((id) => existing.has(id));
  state.selectedObjectIds = new Set(kept);
  state.selectedObjectId = kept.includes(primary) ? primary : kept[0] || '';
  setDirty(state.historyIndex !== state.savedHistoryIndex);
  // The objects taken over from the document shown were found unchanged just now; those read afresh
  // are new objects, which the canvas compares in any case.
  noteObjectsWritten([]);
  renderAll();
  refreshHistoryControls();
  if (restoreHooks.afterRestore) restoreHooks.afterRestore(context, state.historyMeta[index]);
  return true;
}

export const undo = () => restoreHistory(state.historyIndex - 1);
export const redo = () => restoreHistory(state.historyIndex + 1);

export function historyUndo() {
  hideHistoryPopover();
  undo();
  return true;
}

export function historyRedo() {
  hideHistoryPopover();
  redo();
  return true;
}
