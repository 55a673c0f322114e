// The authorship journal: notes of active work, pastes and imports between two saves. The
// pending events live in local storage under the draft id until a save acknowledges them.

import { randomUuid } from './uuid.js';

export const IDLE_THRESHOLD_MS = 60000;
export const CHECKPOINT_MS = 15000;
export const DRAFT_PREFIX = 'veska:authorship-draft:';
export const CHANGE_EVENT = 'veska:authorship-journal-change';
const ACTIVITY_EVENTS = ['pointerdown', 'keydown', 'wheel', 'input'];
const WORK_AREAS = 'main, .app-shell, .ribbon-panel, .hestral-ribbon';
const MODAL = 'dialog, [aria-modal="true"]';

export const validDraftId = (id) => typeof id === 'string' && /^[A-Za-z0-9-]{16,80}$/.test(id);

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// Words are runs of letters and digits; runs joined by one apostrophe, right single
// quotation mark or hyphen-minus count as one word.
const WORD_RE = /[\p{L}\p{N}]+(?:['\u2019-][\p{L}\p{N}]+)*/gu;
export function countWords(text) {
  return (String(text).match(WORD_RE) || []).length;
}

export function createAuthorshipJournal({
  storage = () => globalThis.localStorage,
  clock = () => globalThis.performance.now(),
  wallClock = () => new Date(),
  timers = { setInterval: (fn, ms) => globalThis.setInterval(fn, ms), clearInterval: (id) => globalThis.clearInterval(id) },
  uuid = () => randomUuid(),
  events = globalThis,
  logger = globalThis.console,
  workAreas = WORK_AREAS,
} = {}) {
  let draftId = uuid();
  let pending = [];
  let status = 'ok';
  let activity = null; // { lastInput, writtenUpTo, timer }

  const store = () => {
    const s = typeof storage === 'function' ? storage() : storage;
    if (!s) throw new Error('Local storage is unavailable.');
    return s;
  };
  const keyOf = (id) => `${DRAFT_PREFIX}${id}`;
  const warn = (text, error) => {
    try {
      logger && logger.warn && logger.warn(`[Veska authorship] ${text}`, error);
    } catch { /* logging never stops the editor */ }
  };
  const announce = () => {
    try {
      if (events && typeof events.dispatchEvent === 'function') events.dispatchEvent(new Event(CHANGE_EVENT));
    } catch { /* nothing listens */ }
  };

  function write() {
    try {
      if (pending.length) store().setItem(keyOf(draftId), JSON.stringify(pending));
      else store().removeItem(keyOf(draftId));
      status = 'ok';
    } catch (error) {
      status = 'error';
      warn('Could not store the pending authorship events.', error);
    }
    announce();
  }

  function record(type, details) {
    pending.push({
      id: uuid(),
      type: String(type),
      time: wallClock().toISOString(),
      details: { schemaVersion: 1, ...(isObject(details) ? details : {}) },
    });
    write();
    return true;
  }

  function paste(text, context) {
    const value = text == null ? '' : String(text);
    if (!value) return false;
    const words = countWords(value);
    const characters = [...value].length;
    record('text-paste', { ...(isObject(context) ? context : {}), words, characters, large: words >= 50 || characters >= 300 });
    return true;
  }

  function stopActivity({ checkpoint = true } = {}) {
    if (!activity) return;
    if (checkpoint) checkpointActivity();
    if (activity) {
      if (activity.timer !== null) timers.clearInterval(activity.timer);
      activity = null;
    }
  }

  function checkpointActivity() {
    if (!activity) return;
    const now = clock();
    const end = Math.min(now, activity.lastInput + IDLE_THRESHOLD_MS);
    const activeMs = Math.floor(end - activity.writtenUpTo);
    if (activeMs > 0) {
      activity.writtenUpTo += activeMs;
      record('active-work', { activeMs, idleThresholdMs: IDLE_THRESHOLD_MS });
    }
    if (now - activity.lastInput >= IDLE_THRESHOLD_MS) stopActivity({ checkpoint: false });
  }

  // One qualifying input at the page's monotonic time.
  function noteInput() {
    const now = clock();
    if (!activity || now - activity.lastInput >= IDLE_THRESHOLD_MS) {
      stopActivity();
      activity = { lastInput: now, writtenUpTo: now, timer: null };
    }
    activity.lastInput = now;
    if (activity.timer === null) activity.timer = timers.setInterval(checkpointActivity, CHECKPOINT_MS);
  }

  function qualifies(event, doc) {
    if (!event || !event.isTrusted) return false;
    if (!doc || doc.visibilityState !== 'visible' || (typeof doc.hasFocus === 'function' && !doc.hasFocus())) return false;
    const target = event.target && event.target.nodeType === 1 ? event.target : event.target && event.target.parentElement;
    if (!target || typeof target.closest !== 'function') return false;
    return !!target.closest(workAreas) && !target.closest(MODAL);
  }

  // Watches the page; returns a function that removes the listeners.
  function attach(doc, win) {
    const onInput = (event) => {
      if (qualifies(event, doc)) noteInput();
    };
    const onStop = () => stopActivity();
    const onVisibility = () => {
      if (doc.visibilityState !== 'visible') stopActivity();
    };
    for (const type of ACTIVITY_EVENTS) doc.addEventListener(type, onInput, { capture: true, passive: true });
    doc.addEventListener('visibilitychange', onVisibility);
    win.addEventListener('blur', onStop);
    win.addEventListener('pagehide', onStop);
    return () => {
      for (const type of ACTIVITY_EVENTS) doc.removeEventListener(type, onInput, { capture: true });
      doc.removeEventListener('visibilitychange', onVisibility);
      win.removeEventListener('blur', onStop);
      win.removeEventListener('pagehide', onStop);
    };
  }

  function reset({ restoreId, discardPrevious = false } = {}) {
    stopActivity({ checkpoint: false });
    if (discardPrevious && restoreId !== draftId) {
      try {
        store().removeItem(keyOf(draftId));
      } catch (error) {
        warn('Could not remove the previous authorship draft.', error);
      }
    }
    draftId = validDraftId(restoreId) ? restoreId : uuid();
    pending = [];
    let raw = null;
    try {
      raw = store().getItem(keyOf(draftId));
      if (raw !== null && raw !== undefined) {
        const list = JSON.parse(raw);
        if (!Array.isArray(list)) throw new Error('Invalid authorship draft.');
        pending = list;
      }
    } catch (error) {
      pending = [];
      status = 'error';
      warn('Could not read the authorship draft.', error);
      announce();
      return;
    }
    if (raw !== null && raw !== undefined) write();
    else announce();
  }

  function acknowledge(saved, id) {
    if (!Array.isArray(saved) || !saved.length || id !== draftId) return;
    const ids = new Set(saved.map((event) => (isObject(event) ? event.id : undefined)));
    pending = pending.filter((event) => !(isObject(event) && ids.has(event.id)));
    write();
  }

  function discard(id) {
    if (!validDraftId(id)) return;
    try {
      store().removeItem(keyOf(id));
    } catch (error) {
      warn('Could not discard the authorship draft.', error);
    }
  }

  return {
    reset,
    record,
    paste,
    acknowledge,
    discard,
    checkpointActivity,
    pending: () => JSON.parse(JSON.stringify(pending)),
    draftId: () => draftId,
    status: () => status,
    // wiring and tests
    attach,
    noteInput,
    stopActivity,
  };
}
