// The selection state that the ribbon and other listeners read, broadcast as `veska:slides-state`.
// It carries the document and history facts and the registered command names; the ribbon's
// property operations add the selection's own fields through `addRibbonStateFields`.
import { commandNames } from './commands.js';
import { editorGlobal } from './host.js';
import { state } from './state.js';

const extraFields = [];

// fn(state) answers an object of further fields (later sections of the editor add theirs).
export function addRibbonStateFields(fn) {
  if (typeof fn === 'function') extraFields.push(fn);
}

export function ribbonSelectionState() {
  const out = {
    ready: Boolean(state.project),
    canUndo: state.historyIndex > 0,
    canRedo: state.historyIndex >= 0 && state.historyIndex < state.history.length - 1,
    canHistory: state.history.length > 1,
    activeShapeType: state.activeShapeType,
    dirty: state.dirty,
    slideCount: Array.isArray(state.project?.slides) ? state.project.slides.length : 0,
    activeTool: state.activeTool,
    uiTheme: editorGlobal().document?.documentElement?.getAttribute?.('data-theme') === 'dark' ? 'dark' : 'light',
    // The registered command names: the ribbon disables controls whose command is missing.
    commands: commandNames(),
  };
  for (const fn of extraFields) {
    try {
      Object.assign(out, fn(state) || {});
    } catch (error) {
      editorGlobal().console?.warn?.('[Veska Orvane] ribbon state field failed:', error);
    }
  }
  return out;
}

// Broadcasts the state once for all the calls of one task: an edit that marks the document unsaved,
// records a history entry and redraws asks several times, and the listeners redraw the ribbon once.
let notifyQueued = false;

export function notifyRibbonState() {
  if (notifyQueued) return;
  notifyQueued = true;
  queueMicrotask(() => {
    notifyQueued = false;
    // A text edit's format frame is due (`scheduleInlineTextFormatUi`): it broadcasts the state, with
    // this change in it, before that frame is drawn, so a keystroke works the state out once.
    if (state.inlineTextSelectionRefreshFrame) return;
    broadcastRibbonState();
  });
}

function broadcastRibbonState() {
  try {
    const global = editorGlobal();
    const EventType = global.CustomEvent || globalThis.CustomEvent;
    if (typeof global.dispatchEvent !== 'function' || typeof EventType !== 'function') return;
    const detail = { activeTool: state.activeTool, inkColor: state.inkColor, ...ribbonSelectionState() };
    global.dispatchEvent(new EventType('veska:slides-state', { detail }));
  } catch {
    // A listener's failure does not stop the editor.
  }
}
