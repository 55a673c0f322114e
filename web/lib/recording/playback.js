// Recorded playback on the viewer page: the start card, the plain-video card, and the media that
// the live player follows slide by slide, with the page's own control bar. Used in playback mode
// (the editor's overlay frame) and by the recording window for the preview of a finished take.
import { playbackSequence, megabytesLabel, slideTarget } from './model.js';

const BACKWARD_JUMP_MS = 120;
const DUE_AHEAD_MS = 30;

export function createRecordedPlayback(page) {
  const { global, modes, t } = page;
  const doc = global.document;
  const win = global;
  const el = (id) => doc.getElementById(id);
  const hide = (node, hidden) => { if (node) node.classList.toggle('hidden', Boolean(hidden)); };
  const durationLabel = (ms) => page.durationLabel(ms);
  const els = {};
  for (const id of [
    'recordedPlaybackStart', 'recordedPlaybackStartMeta', 'recordedPlaybackStartButton', 'recordedCameraPlayback',
    'recordedAudioPlayback', 'recordedPlaybackControls', 'recordedPlaybackBackButton', 'recordedPlaybackToggleButton',
    'recordedPlaybackSeek', 'recordedPlaybackTime', 'recordedPlaybackNotice', 'recordedPlaybackForwardButton',
    'recordedPlaybackExitButton', 'recordingResult', 'recordingResultTitle', 'recordingResultMeta', 'recordingPlayback',
    'recordAgainButton', 'recordingDoneButton', 'recordingPlaybackCloseButton',
  ]) els[id] = el(id);

  let payload = null;
  let media = null;
  let recording = null;
  let failure = false;
  let sequence = [];
  let nextIndex = 0;
  let recordedPlaybackLastElapsed = -1;
  let frame = 0;
  let binding = null;
  let generation = 0;
  let attached = false;

  const player = () => page.player();

  // ----- synchronisation -----

  function replay(entry, instant) {
    const controller = player();
    if (!controller || entry.kind !== 'slide') return;
    const target = slideTarget(entry.item);
    if (instant && typeof controller.goToSlideInstant === 'function') controller.goToSlideInstant(target);
    else controller.goToSlide(target);
  }

  function resetTo(ms) {
    const controller = player();
    if (!controller) return;
    controller.restart();
    nextIndex = 0;
    recordedPlaybackLastElapsed = -1;
    while (nextIndex < sequence.length && sequence[nextIndex].elapsedMs <= ms + DUE_AHEAD_MS) {
      replay(sequence[nextIndex], true);
      nextIndex += 1;
    }
    recordedPlaybackLastElapsed = ms;
  }

  function synchronize() {
    if (!media || !player() || media.seeking || !sequence) return;
    const elapsed = Math.max(0, (Number(media.currentTime) || 0) * 1000);
    if (recordedPlaybackLastElapsed >= 0 && elapsed + BACKWARD_JUMP_MS < recordedPlaybackLastElapsed) {
      resetTo(elapsed);
      return;
    }
    while (nextIndex < sequence.length && sequence[nextIndex].elapsedMs <= elapsed + DUE_AHEAD_MS) {
      replay(sequence[nextIndex], false);
      nextIndex += 1;
    }
    recordedPlaybackLastElapsed = elapsed;
  }

  function stopLoop() {
    if (frame) win.cancelAnimationFrame(frame);
    frame = 0;
  }

  function startLoop() {
    stopLoop();
    const owner = media;
    const step = () => {
      frame = 0;
      if (!owner || owner !== media) return;
      synchronize();
      if (!owner.paused && !owner.ended) frame = win.requestAnimationFrame(step);
    };
    frame = win.requestAnimationFrame(step);
  }

  // ----- the control bar -----

  function durationSeconds() {
    if (media && Number.isFinite(media.duration)) return Math.max(0, media.duration);
    return Math.max(0, Number(recording?.durationMs) || 0) / 1000;
  }

  function setToggle(playing) {
    const button = els.recordedPlaybackToggleButton;
    if (!button) return;
    const label = playing ? t('pause', 'Pause') : t('play', 'Play');
    button.title = label;
    button.setAttribute('aria-label', label);
    const icon = playing ? 'pause' : 'play';
    if (button.dataset.icon !== icon) {
      button.dataset.icon = icon;
      const icons = global.VeskaIcons;
      button.innerHTML = icons && typeof icons.svg === 'function' ? String(icons.svg(icon) || '') : '';
      if (!button.innerHTML) button.textContent = label;
    }
  }

  function updateBar() {
    const duration = durationSeconds();
    const position = media ? Math.max(0, Number(media.currentTime) || 0) : 0;
    if (els.recordedPlaybackSeek) {
      els.recordedPlaybackSeek.value = String(duration > 0 ? Math.round(Math.min(1, position / duration) * 1000) : 0);
      els.recordedPlaybackSeek.disabled = failure || duration === 0;
    }
    if (els.recordedPlaybackTime) {
      els.recordedPlaybackTime.textContent = `${durationLabel(position * 1000)} / ${durationLabel(duration * 1000)}`;
    }
    setToggle(Boolean(media && !media.paused && !media.ended));
    if (els.recordedPlaybackToggleButton) els.recordedPlaybackToggleButton.disabled = failure;
  }

  function setRecordedPlaybackNotice(message, unrecoverable = false) {
    const text = message ? String(message) : '';
    failure = Boolean(text) && Boolean(unrecoverable);
    if (els.recordedPlaybackNotice) {
      els.recordedPlaybackNotice.textContent = text;
      hide(els.recordedPlaybackNotice, !text);
    }
    updateBar();
  }

  function reportFailure(error, gen, element) {
    if (gen !== generation || element !== media) return;
    if (error && error.name === 'AbortError') return;
    if (element.error) {
      stopLoop();
      try { element.pause(); } catch { /* nothing to pause */ }
      setRecordedPlaybackNotice(t('recordingMediaUnavailable', 'Recording cannot be decoded or loaded. Check the recording file.'), true);
    } else {
      setRecordedPlaybackNotice(t('recordingPlaybackCannotStart', 'Playback did not start. Select Play to retry.'), false);
    }
    updateBar();
  }

  function playMedia() {
    const element = media;
    const gen = generation;
    if (!element) return;
    try {
      const started = element.play();
      if (started && typeof started.catch === 'function') started.catch((error) => reportFailure(error, gen, element));
    } catch (error) {
      reportFailure(error, gen, element);
    }
  }

  function unbind() {
    if (!binding) return;
    for (const [type, listener] of binding.listeners) binding.element.removeEventListener(type, listener);
    binding = null;
  }

  function bind(element) {
    unbind();
    media = element;
    setRecordedPlaybackNotice('');
    try { element.disablePictureInPicture = true; } catch { /* not offered */ }
    try { element.disableRemotePlayback = true; } catch { /* not offered */ }
    try {
      if (element.controlsList && typeof element.controlsList.add === 'function') {
        element.controlsList.add('nofullscreen', 'noremoteplayback', 'nodownload');
      }
    } catch { /* not offered */ }
    const gen = generation;
    const guard = (fn) => (event) => { if (binding && binding.element === element && gen === generation) fn(event); };
    const listeners = [
      ['loadedmetadata', guard(updateBar)],
      ['durationchange', guard(updateBar)],
      ['timeupdate', guard(() => { updateBar(); synchronize(); })],
      ['play', guard(() => { setRecordedPlaybackNotice(''); updateBar(); synchronize(); startLoop(); })],
      ['pause', guard(() => { updateBar(); stopLoop(); })],
      ['ended', guard(() => { updateBar(); stopLoop(); })],
      ['seeked', guard(() => { updateBar(); resetTo(Math.max(0, (Number(element.currentTime) || 0) * 1000)); })],
      ['error', guard((event) => reportFailure(event, gen, element))],
    ];
    for (const [type, listener] of listeners) element.addEventListener(type, listener);
    binding = { element, listeners };
    hide(els.recordedPlaybackControls, false);
    hide(els.recordedPlaybackExitButton, Boolean(modes.record));
    updateBar();
  }

  function whenMetadata(element, fn) {
    if (element.readyState >= 1) fn();
    else element.addEventListener('loadedmetadata', fn, { once: true });
  }

  // Starts at `startAtMs`; `follow` resets the player to the start position too.
  function startAt(element, rec, follow) {
    const gen = generation;
    const start = Math.max(0, (Number(rec.startAtMs) || 0) / 1000);
    if (start > 0) {
      whenMetadata(element, () => {
        if (gen !== generation || element !== media) return;
        const position = Number.isFinite(element.duration) ? Math.min(start, element.duration) : start;
        element.currentTime = position;
        if (follow) resetTo(position * 1000);
        playMedia();
      });
    } else {
      playMedia();
    }
  }

  // ----- teardown and the two ways of playing -----

  function hideRecordedPlaybackMedia() {
    generation += 1;
    stopLoop();
    unbind();
    media = null;
    setRecordedPlaybackNotice('');
    for (const element of [els.recordedCameraPlayback, els.recordedAudioPlayback, els.recordingPlayback]) {
      if (!element) continue;
      try { element.pause(); } catch { /* not playing */ }
    }
    for (const element of [els.recordedCameraPlayback, els.recordedAudioPlayback]) {
      if (!element) continue;
      hide(element, true);
      element.removeAttribute('src');
      try { element.load(); } catch { /* nothing loaded */ }
    }
    hide(els.recordedPlaybackControls, true);
    nextIndex = 0;
    recordedPlaybackLastElapsed = -1;
  }

  function startSynchronizedRecordingPreview(rec) {
    hideRecordedPlaybackMedia();
    recording = rec || {};
    sequence = playbackSequence(recording.timeline, recording.events);
    const controller = player();
    if (controller) controller.restart();
    nextIndex = 0;
    recordedPlaybackLastElapsed = -1;
    const element = recording.camera === true ? els.recordedCameraPlayback : els.recordedAudioPlayback;
    if (!element || !recording.sourceUrl) return;
    element.src = recording.sourceUrl;
    if (element === els.recordedCameraPlayback) hide(element, false);
    bind(element);
    startAt(element, recording, true);
  }

  function playPlainVideo(rec) {
    hideRecordedPlaybackMedia();
    recording = rec;
    sequence = [];
    if (els.recordingResultTitle) els.recordingResultTitle.textContent = t('recordedPresentation', 'Recorded presentation');
    if (els.recordingResultMeta) els.recordingResultMeta.textContent = `${durationLabel(rec.durationMs)} · ${megabytesLabel(rec.size)}`;
    const video = els.recordingPlayback;
    if (!video) return;
    video.src = rec.sourceUrl;
    els.recordingResult?.classList.add('playback-legacy');
    els.recordingResult?.classList.remove('take-preview');
    hide(els.recordingResult, false);
    for (const button of [els.recordAgainButton, els.recordingDoneButton, els.recordingPlaybackCloseButton]) hide(button, true);
    bind(video);
    startAt(video, rec, false);
  }

  function hideResultCard() {
    hide(els.recordingResult, true);
    els.recordingResult?.classList.remove('playback-legacy');
  }

  function prepareRecordedPresentationPlayback(data) {
    payload = data || null;
    hideRecordedPlaybackMedia();
    hideResultCard();
    sequence = [];
    recording = null;
    const rec = payload?.recording;
    if (!rec || !rec.sourceUrl) return;
    const parts = [durationLabel(rec.durationMs)];
    if (rec.camera === true) parts.push(t('cameraLower', 'camera'));
    if (rec.microphone === true) parts.push(t('microphoneLower', 'microphone'));
    if (els.recordedPlaybackStartMeta) els.recordedPlaybackStartMeta.textContent = parts.join(' · ');
    hide(els.recordedPlaybackStart, false);
    els.recordedPlaybackStartButton?.focus({ preventScroll: true });
  }

  function beginRecordedPresentationPlayback() {
    const rec = payload?.recording;
    if (!rec || !rec.sourceUrl) return;
    hide(els.recordedPlaybackStart, true);
    if (rec.mode !== 'camera-overlay') {
      playPlainVideo(rec);
      return;
    }
    hideResultCard();
    startSynchronizedRecordingPreview(rec);
  }

  function closeParent() {
    let handoff = null;
    try {
      const parent = win.parent && win.parent !== win ? win.parent : null;
      handoff = parent ? parent.VeskaOrvaneEmbeddedPlayback : null;
    } catch {
      handoff = null;
    }
    if (handoff && typeof handoff.close === 'function') handoff.close();
    else {
      const desktop = global.veskaDesktop;
      if (desktop && typeof desktop.closeWindow === 'function') Promise.resolve(desktop.closeWindow()).catch(() => {});
    }
  }

  function closeRecordedPresentationPlayback() {
    hideRecordedPlaybackMedia();
    hideResultCard();
    hide(els.recordedPlaybackStart, true);
    if (modes.playback) {
      closeParent();
      return;
    }
    const controller = player();
    if (controller) {
      controller.restart();
      const root = doc.querySelector('#viewerHost .veska-runtime');
      if (root) root.focus({ preventScroll: true });
    }
  }

  function attach() {
    if (attached) return;
    attached = true;
    els.recordedPlaybackStartButton?.addEventListener('click', () => beginRecordedPresentationPlayback());
    els.recordedPlaybackToggleButton?.addEventListener('click', () => {
      if (!media) return;
      if (media.paused || media.ended) playMedia();
      else media.pause();
    });
    els.recordedPlaybackBackButton?.addEventListener('click', () => {
      if (media) media.currentTime = Math.max(0, (Number(media.currentTime) || 0) - 10);
    });
    els.recordedPlaybackForwardButton?.addEventListener('click', () => {
      if (!media) return;
      const limit = Number.isFinite(media.duration) ? media.duration : Infinity;
      media.currentTime = Math.min(limit, (Number(media.currentTime) || 0) + 10);
    });
    els.recordedPlaybackSeek?.addEventListener('input', () => {
      if (!media || !Number.isFinite(media.duration) || media.duration <= 0) return;
      media.currentTime = media.duration * Number(els.recordedPlaybackSeek.value) / 1000;
      resetTo(media.currentTime * 1000);
    });
    els.recordedPlaybackExitButton?.addEventListener('click', () => closeRecordedPresentationPlayback());
  }

  return {
    attach,
    prepare: (data) => prepareRecordedPresentationPlayback(data),
    escape: () => closeParent(),
    prepareRecordedPresentationPlayback,
    beginRecordedPresentationPlayback,
    startSynchronizedRecordingPreview,
    hideRecordedPlaybackMedia,
    setRecordedPlaybackNotice,
    closeRecordedPresentationPlayback,
    state: () => ({ generation, nextIndex, lastElapsed: recordedPlaybackLastElapsed, failure, sequenceLength: sequence.length }),
  };
}
