// The recording window's capture (the viewer page in record mode): opening the chosen camera and
// microphone, the countdown, one take streamed to the window's desktop object while the presenter
// moves through the slides, its timeline and events, the preview of the finished take, Record
// Again, and Done, which commits the take.
import { releaseMedia } from '../recording-media/release.js';
import { elapsedMs, interactionDetails, megabytesLabel, recordingTimeLabel, slideEntry, takeDetails } from './model.js';

const COUNTDOWN = [3, 2, 1];
const COUNTDOWN_STEP_MS = 800;
const COUNTDOWN_TAIL_MS = 120;
const STATE_REPORT_MS = 500;
const CHUNK_MS = 1000;
const FIRST_CHUNK_WAIT_MS = 1200;
const PROBE_LATE_DATA_MS = 220;
const LINUX_STOP_DELAY_MS = 250;
const AUDIO_RESUME_WAIT_MS = 1500;
const MIN_TAKE_BYTES = 12;

function errorOf(failure, fallback) {
  if (failure instanceof Error) return failure;
  const text = typeof failure === 'string' && failure ? failure : fallback;
  return new Error(text);
}

export function capturePaths(global) {
  const shell = Boolean(global.__SHELL__ && typeof global.__SHELL__.invoke === 'function');
  const agent = String(global.navigator?.userAgent || '').toLowerCase();
  const linux = agent.includes('linux');
  const linuxWebKitCapture = shell && linux && !agent.includes('chrome') && !agent.includes('chromium');
  return { shell, linux, linuxWebKitCapture, probe: shell && !linuxWebKitCapture && linux };
}

export function createRecordingCapture(page, playback) {
  const { global, t, tf } = page;
  const doc = global.document;
  const win = global;
  const desktop = () => global.veskaDesktop || null;
  const el = (id) => doc.getElementById(id);
  const hide = (node, hidden) => { if (node) node.classList.toggle('hidden', Boolean(hidden)); };
  const sleep = (ms) => new Promise((resolve) => win.setTimeout(resolve, ms));
  const frames = (count) => new Promise((resolve) => {
    let left = count;
    const step = () => { left -= 1; if (left <= 0) resolve(); else win.requestAnimationFrame(step); };
    win.requestAnimationFrame(step);
  });
  const els = {};
  for (const id of [
    'recordingSetupControls', 'viewerStartRecording', 'viewerCancelRecording', 'recordingStartupStatus',
    'recordingCameraOverlay', 'recordingCameraVideo', 'recordingCountdown', 'recordingCountdownValue', 'recordingResult',
    'recordingResultTitle', 'recordingResultMeta', 'recordingPlayback', 'recordAgainButton', 'recordingDoneButton',
  ]) els[id] = el(id);
  const paths = capturePaths(global);

  let config = null;
  let recordingState = 'idle';
  let cameraStream = null;
  let microphoneStream = null;
  let recordingOutputStream = null;
  let recordingAudioContext = null;
  let mediaRecorder = null;
  let captureRecord = null;
  let recordingWriteQueue = Promise.resolve();
  let recordingWriteError = null;
  let recordingStartedAt = 0;
  let recordingStartedIso = '';
  let recordingStoppedAt = 0;
  let recordingPausedAt = 0;
  let recordingPausedMs = 0;
  let recordingTimer = 0;
  let recordingMicMuted = false;
  let recordingSlideTimeline = [];
  let recordingEvents = [];
  let recordingFinalMeta = null;
  let takeToken = 0;

  const hasCamera = () => Boolean(config && config.cameraDeviceId);
  const hasMicrophone = () => Boolean(config && config.microphoneDeviceId);
  const slideName = (n) => tf('slideDefault', { n }, 'Slide {n}');

  function recordingElapsedMs() {
    return elapsedMs({
      state: recordingState,
      finalDurationMs: recordingFinalMeta ? recordingFinalMeta.durationMs : undefined,
      startedAt: recordingStartedAt,
      stoppedAt: recordingStoppedAt,
      pausedAt: recordingPausedAt,
      pausedMs: recordingPausedMs,
    }, Date.now());
  }

  function recordingEvent(type, details) {
    recordingEvents.push({
      type: String(type || 'event'),
      time: new Date().toISOString(),
      elapsedMs: Math.round(recordingElapsedMs()),
      details: details && typeof details === 'object' ? details : {},
    });
  }

  function notifyRecordingState() {
    const target = desktop();
    if (!target || typeof target.notifyRecordingState !== 'function') return;
    target.notifyRecordingState({
      state: recordingState, elapsedMs: Math.round(recordingElapsedMs()), micMuted: recordingMicMuted, hasMicrophone: hasMicrophone(),
    });
  }

  function startRecordingClock() {
    stopRecordingClock();
    recordingTimer = win.setInterval(notifyRecordingState, STATE_REPORT_MS);
    notifyRecordingState();
  }

  function stopRecordingClock() {
    if (recordingTimer) win.clearInterval(recordingTimer);
    recordingTimer = 0;
  }

  function setStatus(text) {
    if (els.recordingStartupStatus) els.recordingStartupStatus.textContent = text || '';
  }

  // ----- devices -----

  function cleanupRecordingMedia() {
    stopRecordingClock();
    releaseMedia(els.recordingCameraVideo, cameraStream, microphoneStream);
    cameraStream = null;
    microphoneStream = null;
    recordingOutputStream = null;
    if (recordingAudioContext) {
      const context = recordingAudioContext;
      recordingAudioContext = null;
      try { Promise.resolve(context.close()).catch(() => {}); } catch { /* closed */ }
    }
    hide(els.recordingCameraOverlay, true);
  }

  async function openSelectedRecordingMedia() {
    const devices = global.navigator?.mediaDevices;
    recordingOutputStream = new global.MediaStream();
    if (hasCamera()) {
      const id = String(config.cameraDeviceId);
      const video = {
        width: { ideal: 320, max: 320 }, height: { ideal: 180, max: 180 }, frameRate: { ideal: 12, max: 12 },
      };
      if (id !== 'default') video.deviceId = { exact: id };
      cameraStream = await devices.getUserMedia({ video, audio: false });
      const track = cameraStream.getVideoTracks()[0];
      if (track) recordingOutputStream.addTrack(track);
      if (els.recordingCameraVideo) {
        els.recordingCameraVideo.srcObject = cameraStream;
        hide(els.recordingCameraOverlay, false);
        Promise.resolve(els.recordingCameraVideo.play()).catch(() => {});
      }
    } else {
      hide(els.recordingCameraOverlay, true);
    }
    if (hasMicrophone()) {
      const id = String(config.microphoneDeviceId);
      const audio = { echoCancellation: true, noiseSuppression: true, autoGainControl: true };
      if (id !== 'default') audio.deviceId = { exact: id };
      microphoneStream = await devices.getUserMedia({ audio, video: false });
      for (const track of microphoneStream.getAudioTracks()) recordingOutputStream.addTrack(track);
    }
    if (!recordingOutputStream.getTracks().length) {
      throw new Error('Select a camera and/or microphone before recording.');
    }
  }

  async function runRecordingCountdown() {
    hide(els.recordingCountdown, false);
    for (const n of COUNTDOWN) {
      if (els.recordingCountdownValue) els.recordingCountdownValue.textContent = String(n);
      await sleep(COUNTDOWN_STEP_MS);
    }
    hide(els.recordingCountdown, true);
    await sleep(COUNTDOWN_TAIL_MS);
  }

  function setMicrophoneEnabled(enabled) {
    for (const track of microphoneStream ? microphoneStream.getAudioTracks() : []) track.enabled = enabled;
  }

  function currentIndexOf(controller) {
    if (!controller) return 0;
    const value = typeof controller.currentIndex === 'function' ? controller.currentIndex() : controller.currentIndex;
    return Number.isFinite(Number(value)) ? Number(value) : 0;
  }

  function stopResultVideo() {
    const video = els.recordingPlayback;
    if (!video) return;
    try { video.pause(); } catch { /* not playing */ }
    video.removeAttribute('src');
    try { video.load(); } catch { /* nothing loaded */ }
  }

  // ----- one take -----

  async function chooseRecorder() {
    const media = global.VeskaOrvaneRecordingMedia;
    if (paths.linuxWebKitCapture) {
      const context = recordingAudioContext;
      if (context && context.state === 'suspended') {
        await Promise.race([Promise.resolve(context.resume()).catch(() => {}), sleep(AUDIO_RESUME_WAIT_MS)]);
      }
      return media.createCaptureRecorder(recordingOutputStream, { cameraVideo: els.recordingCameraVideo, audioContext: context });
    }
    if (typeof global.MediaRecorder !== 'function') throw new Error(t('mediaRecorderUnavailable', 'Media recording is unavailable.'));
    const made = await media.createRecorder(recordingOutputStream, { probe: paths.probe });
    if (!made) {
      throw new Error(paths.probe
        ? t('recordingNoMediaData', 'The selected microphone or camera produced no recording data. Check the device and try again.')
        : t('recordingMediaFormatUnavailable', 'No recording format is available for both recording and playback.'));
    }
    return made;
  }

  async function beginPresentationTake() {
    playback?.hideRecordedPlaybackMedia?.();
    hide(els.recordingResult, true);
    els.recordingResult?.classList.remove('take-preview');
    stopResultVideo();
    if (hasCamera() && cameraStream) hide(els.recordingCameraOverlay, false);
    page.player()?.restart();
    await frames(2);

    if (els.recordingDoneButton) els.recordingDoneButton.disabled = false;
    if (els.recordingResultTitle) els.recordingResultTitle.textContent = t('recordingCompleteTitle', 'Recording complete');
    recordingFinalMeta = null;
    recordingSlideTimeline = [];
    recordingEvents = [];
    recordingStoppedAt = 0;
    recordingPausedMs = 0;
    recordingPausedAt = 0;
    recordingStartedAt = 0;
    recordingMicMuted = false;
    setMicrophoneEnabled(true);

    const made = await chooseRecorder();
    const recorder = made.recorder;
    captureRecord = made.capture || null;
    let mediaType = made.mimeType || recorder.mimeType || '';
    await desktop().beginRecordingWrite(mediaType);

    await runRecordingCountdown();
    recordingStartedAt = Date.now();
    recordingStartedIso = new Date(recordingStartedAt).toISOString();
    recordingState = 'recording';
    recordingEvent('started', { camera: hasCamera(), microphone: hasMicrophone() });
    const controller = page.player();
    const index = currentIndexOf(controller);
    const slide = controller?.project?.slides?.[index] || page.activePresentation()?.slides?.[index] || null;
    recordingSlideTimeline.push(slideEntry([], 0, index, slide, slideName));

    recordingWriteQueue = Promise.resolve();
    recordingWriteError = null;
    mediaRecorder = recorder;
    const token = ++takeToken;
    let bytesReceived = 0;
    let raiseFirstChunk;
    const firstChunk = new Promise((resolve) => { raiseFirstChunk = resolve; });

    recorder.addEventListener('error', (event) => {
      if (token !== takeToken) return;
      recordingWriteError = recordingWriteError
        || (event && event.error instanceof Error ? event.error : new Error(t('recordingFinalizeFailed', 'Recording finalization failed.')));
      raiseFirstChunk();
    });
    recorder.addEventListener('dataavailable', (event) => {
      if (token !== takeToken) return;
      const chunk = event.data;
      if (!chunk || !chunk.size) return;
      bytesReceived += chunk.size;
      mediaType = chunk.type || recorder.mimeType || mediaType;
      const track = event.track;
      recordingWriteQueue = recordingWriteQueue.then(async () => {
        if (recordingWriteError) throw recordingWriteError;
        const bytes = new Uint8Array(await chunk.arrayBuffer());
        const written = await desktop().appendRecordingChunk(bytes, track);
        if (written === false) throw new Error(t('recordingChunkWriteFailed', 'Could not write a recording segment.'));
      }).catch((failure) => {
        if (!recordingWriteError) recordingWriteError = errorOf(failure, 'Recording chunk write failed.');
        global.console?.warn?.('Recording chunk write failed:', recordingWriteError);
      });
      raiseFirstChunk();
    });
    recorder.addEventListener('stop', () => {
      if (token !== takeToken) return;
      finalizeTake({ token, bytes: () => bytesReceived, firstChunk, mediaType: () => mediaType }).catch(() => {});
    });

    if (paths.probe || paths.linuxWebKitCapture) recorder.start();
    else recorder.start(CHUNK_MS);
    startRecordingClock();
    win.requestAnimationFrame(() => {
      const root = doc.querySelector('#viewerHost .veska-runtime');
      if (root) root.focus({ preventScroll: true });
    });
  }

  async function finalizeTake({ token, bytes, firstChunk, mediaType }) {
    if (!recordingStoppedAt) recordingStoppedAt = Date.now();
    stopRecordingClock();
    recordingState = 'finalizing';
    notifyRecordingState();
    try {
      if (!bytes() && !recordingWriteError) await Promise.race([firstChunk, sleep(FIRST_CHUNK_WAIT_MS)]);
      if (paths.probe && bytes()) await sleep(PROBE_LATE_DATA_MS);
      await recordingWriteQueue;
      if (recordingWriteError) throw recordingWriteError;
      if (bytes() < MIN_TAKE_BYTES) {
        throw new Error(t('recordingNoMediaData', 'The selected microphone or camera produced no recording data. Check the device and try again.'));
      }
      const durationMs = Math.round(recordingElapsedMs());
      const result = await desktop().finalizeRecordingWrite({
        mimeType: mediaType(), durationMs, createdAt: recordingStartedIso, camera: hasCamera(), microphone: hasMicrophone(),
        capture: captureRecord || undefined,
      });
      if (token !== takeToken) return;
      if (!result || !result.sourceUrl) throw new Error(t('recordingFinalizeFailed', 'Recording finalization failed.'));
      recordingEvent('completed', { durationMs });
      recordingFinalMeta = { ...result, durationMs };
      recordingState = 'complete';
      notifyRecordingState();
      hide(els.recordingCameraOverlay, true);
      if (els.recordingResultMeta) {
        els.recordingResultMeta.textContent = `${recordingTimeLabel(durationMs)} · ${megabytesLabel(result.size)}`;
      }
      els.recordingResult?.classList.add('take-preview');
      hide(els.recordingResult, false);
      global.VeskaIcons?.hydrate?.(els.recordingResult);
      els.recordingDoneButton?.focus({ preventScroll: true });
      try {
        playback.startSynchronizedRecordingPreview({
          ...recordingFinalMeta, mode: 'camera-overlay', camera: hasCamera(), microphone: hasMicrophone(),
          timeline: recordingSlideTimeline, events: recordingEvents,
        });
      } catch (error) {
        global.console?.warn?.('Recording preview could not start:', error);
        playback?.setRecordedPlaybackNotice?.(t('recordingPlaybackCannotStart', 'Playback did not start. Select Play to retry.'), false);
      }
    } catch (failure) {
      if (token !== takeToken) return;
      recordingState = 'error';
      notifyRecordingState();
      const message = failure && typeof failure === 'object' && failure.message
        ? failure.message
        : (typeof failure === 'string' && failure ? failure : t('recordingMediaUnavailable', 'Recording cannot be decoded or loaded. Check the recording file.'));
      hide(els.recordingCameraOverlay, true);
      if (els.recordingDoneButton) els.recordingDoneButton.disabled = true;
      if (els.recordingResultTitle) els.recordingResultTitle.textContent = t('recordingFinalizeFailed', 'Recording finalization failed.');
      if (els.recordingResultMeta) els.recordingResultMeta.textContent = message;
      els.recordingResult?.classList.add('take-preview');
      hide(els.recordingResult, false);
      els.recordAgainButton?.focus({ preventScroll: true });
    }
  }

  // ----- toolbar operations -----

  function pausePresentationRecording() {
    if (recordingState !== 'recording' || !mediaRecorder || mediaRecorder.state !== 'recording') return;
    mediaRecorder.pause();
    recordingPausedAt = Date.now();
    recordingState = 'paused';
    recordingEvent('paused');
    notifyRecordingState();
  }

  function resumePresentationRecording() {
    if (recordingState !== 'paused' || !mediaRecorder || mediaRecorder.state !== 'paused') return;
    recordingPausedMs += Math.max(0, Date.now() - recordingPausedAt);
    recordingPausedAt = 0;
    mediaRecorder.resume();
    recordingState = 'recording';
    recordingEvent('resumed');
    notifyRecordingState();
  }

  function toggleRecordingMicrophone() {
    const tracks = microphoneStream ? microphoneStream.getAudioTracks() : [];
    if (!tracks.length) return;
    recordingMicMuted = !recordingMicMuted;
    setMicrophoneEnabled(!recordingMicMuted);
    recordingEvent(recordingMicMuted ? 'microphone_muted' : 'microphone_unmuted');
    notifyRecordingState();
  }

  function stopPresentationRecording() {
    if ((recordingState !== 'recording' && recordingState !== 'paused') || !mediaRecorder || mediaRecorder.state === 'inactive') return;
    recordingStoppedAt = Date.now();
    recordingEvent('stopped');
    recordingState = 'finalizing';
    notifyRecordingState();
    const recorder = mediaRecorder;
    if (paths.shell && paths.linux && recorder.state === 'recording') {
      try { if (typeof recorder.requestData === 'function') recorder.requestData(); } catch { /* no pending data */ }
      win.setTimeout(() => {
        if (recorder.state !== 'inactive') recorder.stop();
      }, LINUX_STOP_DELAY_MS);
    } else {
      recorder.stop();
    }
  }

  async function recordAgain() {
    playback?.hideRecordedPlaybackMedia?.();
    stopResultVideo();
    await desktop().discardPendingRecording();
    recordingState = 'idle';
    notifyRecordingState();
    try {
      await beginPresentationTake();
    } catch (failure) {
      recordingState = 'error';
      notifyRecordingState();
      win.alert(failure && failure.message ? failure.message : t('recordingCouldNotStartShort', 'Recording could not start.'));
    }
  }

  async function commitPresentationRecording() {
    if (!recordingFinalMeta) return;
    if (els.recordingDoneButton) els.recordingDoneButton.disabled = true;
    playback?.hideRecordedPlaybackMedia?.();
    try {
      const details = takeDetails({
        startedIso: recordingStartedIso,
        completedIso: new Date().toISOString(),
        durationMs: recordingFinalMeta.durationMs,
        camera: hasCamera(),
        microphone: hasMicrophone(),
        timeline: recordingSlideTimeline,
        events: recordingEvents,
      });
      await desktop().commitRecording(details);
      cleanupRecordingMedia();
    } catch (failure) {
      if (els.recordingDoneButton) els.recordingDoneButton.disabled = false;
      win.alert(failure && failure.message ? failure.message : t('recordingCouldNotSave', 'The recording could not be saved.'));
    }
  }

  async function initializePresentationRecording() {
    const start = els.viewerStartRecording;
    if (!config || (start && start.disabled)) return;
    if (start) start.disabled = true;
    setStatus(t('recordingPreparingDevices', 'Preparing camera and microphone…'));
    try {
      cleanupRecordingMedia();
      if (paths.linuxWebKitCapture && hasMicrophone()) {
        const Context = global.AudioContext || global.webkitAudioContext;
        if (!Context) throw new Error(t('recordingMediaUnavailable', 'Recording cannot be decoded or loaded. Check the recording file.'));
        recordingAudioContext = new Context();
        Promise.resolve(recordingAudioContext.resume()).catch(() => {});
      }
      await openSelectedRecordingMedia();
      await beginPresentationTake();
      hide(els.recordingSetupControls, true);
      setStatus('');
    } catch (failure) {
      recordingState = 'error';
      notifyRecordingState();
      cleanupRecordingMedia();
      setStatus(failure && failure.message ? failure.message : t('recordingCouldNotStartShort', 'Recording could not start.'));
      if (start) {
        start.disabled = false;
        start.focus({ preventScroll: true });
      }
    }
  }

  // ----- player callbacks -----

  const takeRunning = () => recordingStartedAt > 0 && (recordingState === 'recording' || recordingState === 'paused');

  function recordingSlideChanged(index, slide) {
    if (!page.modes.record || !takeRunning()) return;
    const entry = slideEntry(recordingSlideTimeline, recordingElapsedMs(), index, slide, slideName);
    if (entry) recordingSlideTimeline.push(entry);
  }

  function recordingInteraction(record) {
    if (!page.modes.record || !takeRunning()) return;
    const details = interactionDetails(record);
    if (!details) return;
    recordingEvent('object_action', details);
    notifyRecordingState();
  }

  function runCommand(command) {
    if (command === 'pause') pausePresentationRecording();
    else if (command === 'resume') resumePresentationRecording();
    else if (command === 'mute') toggleRecordingMicrophone();
    else if (command === 'stop') stopPresentationRecording();
  }

  function cancel() {
    const target = desktop();
    if (target && typeof target.cancelRecording === 'function') Promise.resolve(target.cancelRecording()).catch(() => {});
  }

  return {
    attach() {
      els.viewerStartRecording?.addEventListener('click', () => { initializePresentationRecording(); });
      els.viewerCancelRecording?.addEventListener('click', cancel);
      els.recordAgainButton?.addEventListener('click', () => { recordAgain(); });
      els.recordingDoneButton?.addEventListener('click', () => { commitPresentationRecording(); });
      const target = desktop();
      if (target && typeof target.onRecordingCommand === 'function') target.onRecordingCommand(runCommand);
    },
    keepConfig(value) {
      config = value && typeof value === 'object' ? value : {};
    },
    playerOptions: () => ({ onSlideChange: recordingSlideChanged, onInteraction: recordingInteraction }),
    launched() {
      hide(els.recordingSetupControls, false);
      // After the frame in which the page focuses the freshly mounted player.
      win.requestAnimationFrame(() => {
        if (recordingState === 'idle') els.viewerStartRecording?.focus({ preventScroll: true });
      });
    },
    escape() {
      if (recordingState === 'recording' || recordingState === 'paused') stopPresentationRecording();
      else if (recordingState !== 'finalizing') cancel();
    },
    unload: cleanupRecordingMedia,
    // For tests and the toolbar.
    state: () => ({ recordingState, timeline: recordingSlideTimeline, events: recordingEvents, final: recordingFinalMeta }),
    runCommand,
  };
}
