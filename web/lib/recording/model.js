// Pure pieces of presentation recording: the dialog's size estimate, time labels, the take's
// timeline entries and events, the take details, and the playback sequence.

export const SIZE_ESTIMATES = Object.freeze({
  none: 'Select a camera and/or microphone.',
  both: 'Estimated recording size: about 2.4 MB/min with camera.',
  camera: 'Estimated recording size: about 1.9 MB/min with camera.',
  microphone: 'Estimated recording size: about 0.5 MB/min for audio only.',
});

export function sizeEstimateText(camera, microphone) {
  if (camera && microphone) return SIZE_ESTIMATES.both;
  if (camera) return SIZE_ESTIMATES.camera;
  if (microphone) return SIZE_ESTIMATES.microphone;
  return SIZE_ESTIMATES.none;
}

// "MM:SS" of whole seconds; minutes are not limited to 59.
export function recordingTimeLabel(ms) {
  const n = Number(ms);
  const seconds = Number.isFinite(n) && n > 0 ? Math.floor(n / 1000) : 0;
  return `${String(Math.floor(seconds / 60)).padStart(2, '0')}:${String(seconds % 60).padStart(2, '0')}`;
}

// Whole mebibytes, at least 1.
export function megabytesLabel(bytes) {
  return `${Math.max(1, Math.round((Number(bytes) || 0) / 1048576))} MB`;
}

// Recorded time in milliseconds (pauses excluded) from the take's clock fields.
export function elapsedMs({ state, finalDurationMs, startedAt, stoppedAt, pausedAt, pausedMs }, now) {
  if (state === 'complete' && Number.isFinite(finalDurationMs)) return finalDurationMs;
  if (!startedAt) return 0;
  const end = stoppedAt || now;
  const pause = pausedAt ? Math.max(0, end - pausedAt) : 0;
  return Math.max(0, end - startedAt - (pausedMs || 0) - pause);
}

export const OBJECT_ACTION_TYPES = Object.freeze(['showObject', 'hideObject', 'fadeInObject', 'fadeOutObject']);

// The timeline entry for a slide, or null when it repeats the last entry's slide.
export function slideEntry(timeline, elapsed, index, slide, slideName) {
  const slideId = slide && slide.id !== undefined && slide.id !== null ? String(slide.id) : '';
  const last = timeline[timeline.length - 1];
  if (last && last.slideId === slideId) return null;
  const position = Number.isFinite(Number(index)) && typeof index !== 'boolean' && index !== null && index !== '' ? Number(index) : 0;
  return {
    elapsedMs: Math.round(elapsed),
    index: position,
    slideId,
    slideName: slide && slide.name ? String(slide.name) : slideName(position + 1),
  };
}

// The details of an `object_action` event for an interaction record, or null when it holds no
// object action.
export function interactionDetails(record) {
  const source = record && typeof record === 'object' ? record : {};
  const actions = (Array.isArray(source.actions) ? source.actions : [])
    .filter((action) => action && OBJECT_ACTION_TYPES.includes(String(action.type)))
    .map((action) => ({ type: String(action.type), targetId: String(action.targetId ?? '') }));
  if (!actions.length) return null;
  const index = Number(source.index);
  return {
    objectId: String(source.objectId ?? ''),
    eventName: source.eventName ? String(source.eventName) : 'click',
    slideId: String(source.slideId ?? ''),
    index: Number.isFinite(index) ? Math.max(0, Math.floor(index)) : 0,
    actions,
  };
}

// `TakeDetails` as the recording window commits it (the desktop object adds `mimeType`).
export function takeDetails({ startedIso, completedIso, durationMs, camera, microphone, timeline, events }) {
  const duration = Math.max(0, Math.round(Number(durationMs) || 0));
  const lines = timeline.map((entry) => ({ ...entry }));
  const log = events.map((event) => ({ ...event, details: { ...(event.details || {}) } }));
  return {
    mode: 'camera-overlay',
    durationMs: duration,
    createdAt: startedIso,
    camera: Boolean(camera),
    microphone: Boolean(microphone),
    timeline: lines,
    events: log,
    summary: {
      startedAt: startedIso,
      completedAt: completedIso,
      durationMs: duration,
      timeline: lines,
      events: log,
      pauseCount: events.filter((event) => event.type === 'paused').length,
    },
  };
}

const at = (item) => {
  const n = Number(item && item.elapsedMs);
  return Number.isFinite(n) && n > 0 ? n : 0;
};

// The playback sequence: one `slide` entry per timeline entry, one `action` entry per object
// action, by time; at equal times slides come before actions, each kind in its own order.
export function playbackSequence(timeline, events) {
  const byTime = (list) => (Array.isArray(list) ? list : []).map((item, order) => ({ item, order }))
    .sort((a, b) => at(a.item) - at(b.item) || a.order - b.order).map(({ item }) => item);
  const slides = byTime(timeline).map((item) => ({ kind: 'slide', elapsedMs: at(item), item }));
  const actions = byTime(events).filter((item) => item && item.type === 'object_action')
    .map((item) => ({ kind: 'action', elapsedMs: at(item), item }));
  return [...slides, ...actions].map((entry, order) => ({ entry, order }))
    .sort((a, b) => a.entry.elapsedMs - b.entry.elapsedMs
      || (a.entry.kind === b.entry.kind ? a.order - b.order : (a.entry.kind === 'slide' ? -1 : 1)))
    .map(({ entry }) => entry);
}

// The player target of a slide entry: its slide id, else its 1-based position.
export function slideTarget(item) {
  const id = item && item.slideId !== undefined && item.slideId !== null ? String(item.slideId) : '';
  return id || (Math.max(0, Number(item && item.index) || 0) + 1);
}
