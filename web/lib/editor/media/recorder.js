// The "Record media" dialog: records one clip from the camera and/or microphone, lets the user
// review and trim it, then stores it among the document's assets and inserts it on the slide.
// In the desktop program the page streams raw samples and camera frames to the native side, which
// encodes them; in a plain browser the web view's MediaRecorder records the clip.
import { assetHash, dataUrlKind } from '../../media/data-url.js';
import { base64Bytes, bytesBase64 } from '../../platform/bytes.js';
import { releaseMedia } from '../../recording-media/release.js';
import { commitHistory } from '../history.js';
import { bridge, editorGlobal } from '../host.js';
import { els, MAX_MEDIA_BYTES, state } from '../state.js';
import { showToast } from '../toast.js';
import { blobToDataUrl } from './library.js';
import { assetPanel, insertAsset, renderAssets } from './panel.js';
import {
  CAPTURE_FRAME_RATE, encodedSizeAcceptable, READ_SLICE_BYTES, readyStatus, recordedSeconds, recordingClock, recordingDefaultName,
  storedTrimEnd,
} from './recorder-logic.js';
import { currentNeeds, rec } from './recorder-state.js';
import {
  revokeAssetRecorderObjectUrl, scheduleAssetRecorderTrimTimeline, syncAssetRecorderReviewPlayer, updateAssetRecorderTrimUi,
} from './review.js';

const NONE = '__none__';
const ENCODE_FAILED = 'Unable to encode the recording.';

const g = () => editorGlobal();
const media = () => g().VeskaOrvaneRecordingMedia || null;
const NO_DEVICE = 'No camera or microphone was detected, or access was denied.';
const messageOf = (error, fallback) => (error && typeof error.message === 'string' && error.message ? error.message : fallback);

function setStatus(text, error = false) {
  const node = els.assetRecorderStatus;
  if (!node) return;
  node.textContent = text;
  node.classList.toggle('error', Boolean(error));
}

function show(node, visible) {
  if (!node) return;
  node.hidden = !visible;
  node.classList.toggle('hidden', !visible);
}

const card = () => els.assetRecorderDialog?.querySelector('.asset-recorder-dialog') || null;
const recorderRunning = () => Boolean(rec.assetMediaRecorder && rec.assetMediaRecorder.state && rec.assetMediaRecorder.state !== 'inactive');

// ----- phases and mode controls -----

let phase = 'setup';

export function setAssetRecorderPhase(next) {
  phase = next;
  const needs = currentNeeds();
  const c = card();
  c?.classList.toggle('recording', next === 'recording');
  c?.classList.toggle('review', next === 'review');
  c?.classList.toggle('uses-mic', needs.mic);
  show(els.startAssetRecordingButton, next === 'setup');
  show(els.cancelAssetRecorderButton, next !== 'review');
  show(els.pauseAssetRecordingButton, next === 'recording');
  show(els.stopAssetRecordingButton, next === 'recording');
  show(els.discardAssetRecordingButton, next === 'review');
  show(els.saveAssetRecordingButton, next === 'review');
  show(els.assetRecorderNameRow, next === 'review');
  show(els.assetRecorderReviewPlayer, next === 'review');
  show(els.assetRecorderTrimSection, next === 'review');
  const setup = next === 'setup';
  if (els.assetRecorderModeSelect) els.assetRecorderModeSelect.disabled = !setup;
  if (els.assetRecorderCameraSelect) els.assetRecorderCameraSelect.disabled = !setup || !(needs.camera || needs.screen);
  if (els.assetRecorderScreenSelect) els.assetRecorderScreenSelect.disabled = !setup || !needs.screen;
  if (els.assetRecorderMicrophoneSelect) els.assetRecorderMicrophoneSelect.disabled = !setup || !needs.mic;
  if (next === 'review') {
    syncAssetRecorderReviewPlayer();
    scheduleAssetRecorderTrimTimeline();
  }
}

export function updateAssetRecorderModeUi() {
  const mode = els.assetRecorderModeSelect?.value || 'camera-mic';
  const cameraType = mode === 'camera' || mode === 'camera-mic';
  const camera = els.assetRecorderCameraSelect;
  if (camera) {
    const none = [...camera.options].find((option) => option.value === NONE);
    if (none) none.disabled = cameraType;
    if (cameraType && (camera.value === NONE || !camera.value)) {
      const first = [...camera.options].find((option) => option.value !== NONE && !option.disabled);
      if (first) camera.value = first.value;
    }
  }
  const needs = currentNeeds();
  const systemAudio = needs.screen && rec.assetRecorderDesktopCapabilities.systemAudio === true;
  show(els.assetRecorderCameraRow, true);
  if (camera) camera.disabled = !(cameraType || needs.screen);
  show(els.assetRecorderScreenRow, needs.screen);
  show(els.assetRecorderQualityRow, needs.screen);
  show(els.assetRecorderSystemAudioRow, systemAudio);
  if (!systemAudio && els.assetRecorderSystemAudioInput) els.assetRecorderSystemAudioInput.checked = false;
  show(els.assetRecorderWebcamPositionRow, needs.webcamOverlay);
  show(els.assetRecorderMicrophoneRow, needs.mic);
  if (els.assetRecorderScreenSelect) els.assetRecorderScreenSelect.disabled = !needs.screen;
  if (els.assetRecorderMicrophoneSelect) els.assetRecorderMicrophoneSelect.disabled = !needs.mic;
  const c = card();
  c?.classList.toggle('screen-mode', needs.screen);
  c?.classList.toggle('uses-mic', needs.mic);
}

function addOption(select, value, text) {
  const option = g().document.createElement('option');
  option.value = value;
  option.textContent = text;
  select.append(option);
}

function populateAssetRecorderDevices(select, devices, kind, fallback, withNone) {
  if (!select) return;
  const remembered = select.value;
  select.textContent = '';
  const add = (value, text) => addOption(select, value, text);
  if (withNone) add(NONE, 'None');
  let unnamed = 0;
  for (const device of devices.filter((d) => d.kind === kind)) {
    let label = device.label;
    if (!label) {
      unnamed += 1;
      label = `${fallback} ${unnamed}`;
    }
    add(device.deviceId, label);
  }
  if ([...select.options].some((option) => option.value === remembered)) select.value = remembered;
}

async function populateDesktopCaptureSources() {
  const select = els.assetRecorderScreenSelect;
  if (!select) return;
  const remembered = select.value;
  let sources = [];
  const host = bridge();
  if (typeof host?.getDesktopCaptureSources === 'function') {
    try {
      const answer = await host.getDesktopCaptureSources();
      if (Array.isArray(answer)) sources = answer;
    } catch {
      sources = [];
    }
  }
  select.textContent = '';
  const add = (value, text) => addOption(select, value, text);
  for (const source of sources) add(String(source.id ?? ''), source.name || 'Screen / window');
  if (!sources.length) add('', 'No screen or window available');
  if ([...select.options].some((option) => option.value === remembered)) select.value = remembered;
}

async function unlockDeviceLabels(devices) {
  for (const constraints of [{ video: true, audio: true }, { video: true }, { audio: true }]) {
    try {
      releaseMedia(null, await devices.getUserMedia(constraints));
      if (constraints.video && constraints.audio) return;
    } catch {
      // Try the next combination.
    }
  }
}

// ----- live input -----

function stopAssetRecorderMeter() {
  const global = g();
  if (rec.assetRecorderMeterFrame) global.cancelAnimationFrame?.(rec.assetRecorderMeterFrame);
  rec.assetRecorderMeterFrame = 0;
  const context = rec.assetRecorderAudioContext;
  rec.assetRecorderAudioContext = null;
  if (context) Promise.resolve(context.close?.()).catch(() => {});
  if (els.assetRecorderMicLevel) els.assetRecorderMicLevel.style.width = '0%';
}

function startAssetRecorderMeter(stream) {
  const global = g();
  try {
    const track = stream.getAudioTracks()[0];
    const AudioContextClass = global.AudioContext || global.webkitAudioContext;
    if (!track || !AudioContextClass) return;
    const context = new AudioContextClass();
    rec.assetRecorderAudioContext = context;
    const analyser = context.createAnalyser();
    analyser.fftSize = 256;
    context.createMediaStreamSource(new global.MediaStream([track])).connect(analyser);
    const values = new Uint8Array(analyser.frequencyBinCount);
    let last = 0;
    const tick = (now) => {
      if (rec.assetRecorderAudioContext !== context) return;
      if (!last || now - last >= 66) {
        last = now;
        analyser.getByteFrequencyData(values);
        const mean = values.reduce((sum, v) => sum + v, 0) / (values.length || 1);
        if (els.assetRecorderMicLevel) els.assetRecorderMicLevel.style.width = `${Math.min(100, (mean / 110) * 100)}%`;
      }
      rec.assetRecorderMeterFrame = global.requestAnimationFrame(tick);
    };
    rec.assetRecorderMeterFrame = global.requestAnimationFrame(tick);
  } catch {
    stopAssetRecorderMeter();
  }
}

function stopAssetRecorderStream() {
  stopAssetRecorderMeter();
  const stream = rec.assetRecorderStream;
  rec.assetRecorderStream = null;
  releaseMedia(els.assetRecorderPreview, stream);
}

function resetPreviewElement() {
  const video = els.assetRecorderPreview;
  if (!video) return;
  video.srcObject = null;
  if (video.getAttribute('src')) {
    video.removeAttribute('src');
    video.load();
  }
  video.controls = false;
  video.disablePictureInPicture = true;
  video.muted = true;
}

function setPlaceholder(text, visible) {
  if (els.assetRecorderPreviewPlaceholderText) els.assetRecorderPreviewPlaceholderText.textContent = text;
  show(els.assetRecorderPreviewPlaceholder, visible);
}

export async function refreshAssetRecorderPreview({ keepStatus = false } = {}) {
  if (recorderRunning()) return;
  stopAssetRecorderStream();
  revokeAssetRecorderObjectUrl();
  rec.assetRecorderBlob = null;
  resetPreviewElement();
  updateAssetRecorderModeUi();
  setAssetRecorderPhase('setup');
  const needs = currentNeeds();
  if (needs.screen) {
    setPlaceholder('Screen / window', true);
    setStatus('Choose a screen or window to record.', true);
    return;
  }
  const global = g();
  try {
    const cameraId = els.assetRecorderCameraSelect?.value;
    const micId = els.assetRecorderMicrophoneSelect?.value;
    const constraints = {
      video: needs.camera
        ? { ...(cameraId && cameraId !== NONE ? { deviceId: { exact: cameraId } } : {}), width: { ideal: 1280 }, height: { ideal: 720 } }
        : false,
      audio: needs.mic
        ? { ...(micId ? { deviceId: { exact: micId } } : {}), echoCancellation: true, noiseSuppression: true, autoGainControl: true }
        : false,
    };
    const stream = await global.navigator.mediaDevices.getUserMedia(constraints);
    rec.assetRecorderStream = stream;
    if (needs.video) {
      setPlaceholder('Camera preview', false);
      const video = els.assetRecorderPreview;
      if (video) {
        video.srcObject = stream;
        Promise.resolve(video.play?.()).catch(() => {});
      }
    } else {
      setPlaceholder('Audio recording', true);
    }
    if (needs.mic) startAssetRecorderMeter(stream);
    if (!keepStatus) setStatus('Ready to record.');
  } catch (error) {
    rec.assetRecorderStream = null;
    setStatus(deviceFailureText(error), true);
  }
}

// The engine's own text for a device that could not be opened, after a sentence saying what it
// means where its name tells (a missing or refused device: the engine's "Invalid constraint" alone
// tells a user nothing, but it is what a helper needs).
export function deviceFailureText(error) {
  const engine = messageOf(error, '');
  if (['NotFoundError', 'OverconstrainedError', 'NotAllowedError'].includes(error?.name)) {
    return engine ? `${NO_DEVICE} (${engine})` : NO_DEVICE;
  }
  return engine || 'Camera or microphone is unavailable.';
}

// ----- opening and closing -----

export async function openAssetRecorder() {
  const global = g();
  const devices = global.navigator?.mediaDevices;
  if (!devices || typeof devices.getUserMedia !== 'function') {
    showToast('Audio/video recording is unavailable on this system.', 'error');
    return false;
  }
  const host = bridge();
  if (typeof host?.allowRecordingSetup === 'function') {
    try {
      await host.allowRecordingSetup(true);
    } catch {
      // The permission only matters to the native side; recording still opens.
    }
  }
  rec.assetRecorderBlob = null;
  revokeAssetRecorderObjectUrl();
  show(els.assetRecorderDialog, true);
  setAssetRecorderPhase('setup');
  setStatus('Preparing media devices…');
  if (els.assetRecorderTimer) els.assetRecorderTimer.textContent = '00:00';
  global.VeskaIcons?.hydrate?.(els.assetRecorderDialog);
  let listed = false;
  try {
    let list = await devices.enumerateDevices();
    if (list.some((d) => (d.kind === 'videoinput' || d.kind === 'audioinput') && !d.label)) {
      await unlockDeviceLabels(devices);
      list = await devices.enumerateDevices();
    }
    populateAssetRecorderDevices(els.assetRecorderCameraSelect, list, 'videoinput', 'Camera', true);
    populateAssetRecorderDevices(els.assetRecorderMicrophoneSelect, list, 'audioinput', 'Microphone', false);
    if (typeof host?.getDesktopCaptureCapabilities === 'function') {
      try {
        const capabilities = await host.getDesktopCaptureCapabilities();
        if (capabilities && typeof capabilities === 'object') rec.assetRecorderDesktopCapabilities = { ...rec.assetRecorderDesktopCapabilities, ...capabilities };
      } catch {
        // Keep the current capabilities.
      }
    }
    updateAssetRecorderModeUi();
    if (currentNeeds().screen) await populateDesktopCaptureSources();
    listed = true;
  } catch (error) {
    setStatus(messageOf(error, 'Media devices could not be listed.'), true);
  }
  // A listing failure stays on the status line: a preview that starts does not replace it (one
  // that fails reports its own failure).
  await refreshAssetRecorderPreview({ keepStatus: !listed });
  return true;
}

function resetPauseStop() {
  for (const button of [els.pauseAssetRecordingButton, els.stopAssetRecordingButton]) if (button) button.disabled = false;
  if (els.pauseAssetRecordingButton) els.pauseAssetRecordingButton.textContent = 'Pause';
}

function stopTimer() {
  g().clearInterval(rec.assetRecorderTimerInterval);
  rec.assetRecorderTimerInterval = 0;
}

function discardNative() {
  const host = bridge();
  if (typeof host?.discardAssetCapture === 'function') Promise.resolve().then(() => host.discardAssetCapture()).catch(() => {});
}

export function closeAssetRecorder() {
  rec.session += 1;
  const host = bridge();
  if (typeof host?.allowRecordingSetup === 'function') Promise.resolve().then(() => host.allowRecordingSetup(false)).catch(() => {});
  discardNative();
  rec.assetRecorderNativeCapture = null;
  for (const recorder of [rec.assetWaveformRecorder, rec.assetMediaRecorder]) {
    if (!recorder) continue;
    try {
      if (recorder.state !== 'inactive') recorder.stop();
    } catch {
      // Already stopped.
    }
  }
  rec.assetWaveformRecorder = null;
  rec.assetMediaRecorder = null;
  rec.assetRecorderChunks = [];
  stopTimer();
  stopAssetRecorderStream();
  revokeAssetRecorderObjectUrl();
  rec.assetRecorderBlob = null;
  resetPauseStop();
  setAssetRecorderPhase('setup');
  show(els.assetRecorderDialog, false);
}

// ----- recording -----

function supportedType(candidates) {
  const Recorder = g().MediaRecorder;
  if (!Recorder || typeof Recorder.isTypeSupported !== 'function') return '';
  return candidates.find((type) => Recorder.isTypeSupported(type)) || '';
}

function startSideRecorder(stream) {
  const global = g();
  rec.assetWaveformRecorder = null;
  rec.assetWaveformChunks = [];
  rec.assetWaveformBlob = null;
  rec.assetWaveformStopPromise = Promise.resolve();
  const audio = stream.getAudioTracks();
  if (!currentNeeds().video || !audio.length || typeof global.MediaRecorder !== 'function') return;
  try {
    const type = supportedType(['audio/webm;codecs=opus', 'audio/webm']);
    const options = { audioBitsPerSecond: 48000, ...(type ? { mimeType: type } : {}) };
    const side = new global.MediaRecorder(new global.MediaStream(audio), options);
    side.ondataavailable = (event) => {
      if (event.data && event.data.size > 0) rec.assetWaveformChunks.push(event.data);
    };
    rec.assetWaveformStopPromise = new Promise((resolve) => {
      rec.assetWaveformStopResolve = resolve;
      side.onstop = () => {
        const chunks = rec.assetWaveformChunks;
        rec.assetWaveformBlob = chunks.length ? new global.Blob(chunks, { type: side.mimeType || type || 'audio/webm' }) : null;
        resolve();
      };
    });
    side.start(1000);
    rec.assetWaveformRecorder = side;
  } catch {
    rec.assetWaveformRecorder = null;
    rec.assetWaveformStopPromise = Promise.resolve();
  }
}

function stopSideRecorder() {
  const side = rec.assetWaveformRecorder;
  try {
    if (side && side.state !== 'inactive') side.stop();
  } catch {
    // Already stopped.
  }
}

function failStart(error, fallback, { begun = false } = {}) {
  stopSideRecorder();
  rec.assetWaveformRecorder = null;
  if (begun || rec.assetRecorderNativeCapture) discardNative();
  rec.assetRecorderNativeCapture = null;
  rec.assetMediaRecorder = null;
  setStatus(messageOf(error, fallback), true);
  setAssetRecorderPhase('setup');
}

function elapsed() {
  const now = Date.now();
  const pausing = rec.assetRecorderPausedAt ? now - rec.assetRecorderPausedAt : 0;
  return now - rec.assetRecorderStartedAt - rec.assetRecorderPausedTotal - pausing;
}

export async function startAssetRecording() {
  if (recorderRunning()) return;
  if (!rec.assetRecorderStream) await refreshAssetRecorderPreview();
  const stream = rec.assetRecorderStream;
  if (!stream) return;
  const global = g();
  const needs = currentNeeds();
  const session = rec.session;
  rec.assetRecorderChunks = [];
  rec.assetRecorderBlob = null;
  rec.assetRecorderDuration = 0;
  rec.assetRecorderTrimStart = 0;
  rec.assetRecorderTrimEnd = 0;
  if (els.assetRecorderTrimStartInput) els.assetRecorderTrimStartInput.value = '0';
  if (els.assetRecorderTrimEndInput) els.assetRecorderTrimEndInput.value = '0';
  rec.assetRecorderNativeCapture = null;
  rec.assetRecorderAppendQueue = Promise.resolve();
  rec.assetRecorderChunkError = null;
  rec.assetRecorderFallbackType = needs.video
    ? supportedType(['video/webm;codecs=vp8,opus', 'video/webm', 'video/webm;codecs=vp9,opus'])
    : supportedType(['audio/webm;codecs=opus', 'audio/webm']);

  const host = bridge();
  const module = media();
  const nativeWay = typeof host?.beginAssetCapture === 'function' && typeof module?.createCaptureRecorder === 'function';
  let recorder;
  // Once the native side was asked to begin a capture, every way out of a failed start discards it.
  let begun = false;
  try {
    if (nativeWay) {
      let context = null;
      if (stream.getAudioTracks().length) {
        const AudioContextClass = global.AudioContext || global.webkitAudioContext;
        if (!rec.assetRecorderAudioContext && AudioContextClass) rec.assetRecorderAudioContext = new AudioContextClass();
        context = rec.assetRecorderAudioContext;
        await context?.resume?.();
      }
      begun = true;
      await host.beginAssetCapture();
      const made = module.createCaptureRecorder(stream, { cameraVideo: els.assetRecorderPreview, audioContext: context });
      recorder = made.recorder;
      rec.assetRecorderNativeCapture = made.capture || { frameRate: CAPTURE_FRAME_RATE, sampleRate: 0 };
    } else {
      const made = typeof module?.createRecorder === 'function' ? await module.createRecorder(stream, { probe: true }) : null;
      if (!made || !made.recorder) throw new Error('This browser could not produce a playable recording.');
      recorder = made.recorder;
    }
  } catch (error) {
    if (session !== rec.session) {
      if (begun) discardNative();
      return;
    }
    failStart(error, 'Recording could not start.', { begun });
    return;
  }
  if (session !== rec.session) {
    // Closed while the capture was being begun: the close's discard may have come first.
    if (begun) discardNative();
    return;
  }
  rec.assetMediaRecorder = recorder;
  startSideRecorder(stream);

  recorder.addEventListener('dataavailable', (event) => {
    const data = event.data;
    if (!data || !data.size || rec.assetMediaRecorder !== recorder) return;
    if (!rec.assetRecorderNativeCapture) {
      rec.assetRecorderChunks.push(data);
      return;
    }
    const track = event.track || 'audio';
    rec.assetRecorderAppendQueue = rec.assetRecorderAppendQueue.then(async () => {
      try {
        const bytes = new Uint8Array(await data.arrayBuffer());
        await host.appendAssetCaptureChunk(track, bytesBase64(bytes));
      } catch (error) {
        rec.assetRecorderChunkError = error ?? new Error(ENCODE_FAILED);
      }
    });
  });
  recorder.addEventListener('stop', () => {
    if (rec.assetMediaRecorder !== recorder) return;
    finishAssetRecording(recorder, session);
  });

  rec.assetRecorderStartedAt = Date.now();
  rec.assetRecorderPausedAt = 0;
  rec.assetRecorderPausedTotal = 0;
  try {
    recorder.start(1000);
  } catch (error) {
    failStart(error, 'Recording could not start.', { begun });
    return;
  }
  setAssetRecorderPhase('recording');
  setStatus('Recording…');
  if (els.assetRecorderTimer) els.assetRecorderTimer.textContent = '00:00';
  stopTimer();
  rec.assetRecorderTimerInterval = global.setInterval(() => {
    if (els.assetRecorderTimer) els.assetRecorderTimer.textContent = recordingClock(elapsed());
  }, 500);
}

export function pauseResumeAssetRecording() {
  const recorder = rec.assetMediaRecorder;
  if (!recorder) return;
  const side = rec.assetWaveformRecorder;
  try {
    if (recorder.state === 'recording') {
      recorder.pause();
      if (side?.state === 'recording') side.pause();
      rec.assetRecorderPausedAt = Date.now();
      if (els.pauseAssetRecordingButton) els.pauseAssetRecordingButton.textContent = 'Resume';
      setStatus('Recording paused.');
    } else if (recorder.state === 'paused') {
      recorder.resume();
      if (side?.state === 'paused') side.resume();
      rec.assetRecorderPausedTotal += Date.now() - rec.assetRecorderPausedAt;
      rec.assetRecorderPausedAt = 0;
      if (els.pauseAssetRecordingButton) els.pauseAssetRecordingButton.textContent = 'Pause';
      setStatus('Recording…');
    }
  } catch {
    // The recorder refused; it keeps its state.
  }
}

export function stopAssetRecording() {
  const recorder = rec.assetMediaRecorder;
  if (!recorderRunning()) return;
  if (els.pauseAssetRecordingButton) els.pauseAssetRecordingButton.disabled = true;
  if (els.stopAssetRecordingButton) els.stopAssetRecordingButton.disabled = true;
  stopSideRecorder();
  try {
    recorder.stop();
  } catch {
    // The stop event does not come; nothing more to do.
  }
}

// Uploads waited for, the clip encoded natively and read back in slices.
async function nativeClip(host, durationSeconds, needs) {
  await rec.assetRecorderAppendQueue;
  if (rec.assetRecorderChunkError) throw rec.assetRecorderChunkError;
  const capture = rec.assetRecorderNativeCapture || {};
  const answer = await host.encodeAssetCapture(
    Number(capture.sampleRate) || 0,
    Number(capture.frameRate) || CAPTURE_FRAME_RATE,
    Math.ceil(durationSeconds * 1000),
    needs.video,
  );
  const size = Number(answer?.size);
  if (!encodedSizeAcceptable(size, MAX_MEDIA_BYTES)) throw new Error('The encoded recording has an invalid size.');
  const parts = [];
  let offset = 0;
  while (offset < size) {
    const bytes = base64Bytes(await host.readAssetCaptureChunk(offset, Math.min(READ_SLICE_BYTES, size - offset)));
    if (!bytes.length) throw new Error('An encoded recording chunk is missing.');
    parts.push(bytes);
    offset += bytes.length;
  }
  await host.discardAssetCapture();
  return new (g().Blob)(parts, { type: String(answer.mimeType || '') });
}

function failFinish(text) {
  rec.assetRecorderBlob = null;
  setStatus(text, true);
  stopAssetRecorderStream();
  resetPauseStop();
  setAssetRecorderPhase('setup');
}

async function finishAssetRecording(recorder, session) {
  const global = g();
  stopTimer();
  const needs = currentNeeds();
  const duration = recordedSeconds(Date.now(), rec.assetRecorderStartedAt, rec.assetRecorderPausedTotal, rec.assetRecorderPausedAt);
  rec.assetRecorderDuration = duration;
  rec.assetRecorderTrimStart = 0;
  rec.assetRecorderTrimEnd = duration;
  const type = recorder.mimeType || rec.assetRecorderFallbackType || (needs.video ? 'video/webm' : 'audio/webm');
  let blob;
  if (rec.assetRecorderNativeCapture) {
    try {
      blob = await nativeClip(bridge(), duration, needs);
    } catch (error) {
      if (session !== rec.session) return;
      failFinish(messageOf(error, ENCODE_FAILED));
      return;
    }
  } else {
    blob = new global.Blob(rec.assetRecorderChunks, { type });
  }
  if (session !== rec.session) return;
  rec.assetMediaRecorder = null;
  if (!blob.size) {
    failFinish('The recorder returned no media data. Try another recording format or device.');
    return;
  }
  await rec.assetWaveformStopPromise;
  if (session !== rec.session) return;
  stopAssetRecorderStream();
  if (blob.size > MAX_MEDIA_BYTES) {
    rec.assetRecorderBlob = null;
    setStatus('Recording is larger than the 80 MB media limit.', true);
    resetPauseStop();
    setAssetRecorderPhase('setup');
    await refreshAssetRecorderPreview();
    return;
  }
  rec.assetRecorderBlob = blob;
  if (rec.assetRecorderObjectUrl) global.URL.revokeObjectURL(rec.assetRecorderObjectUrl);
  rec.assetRecorderObjectUrl = global.URL.createObjectURL(blob);
  const video = els.assetRecorderPreview;
  if (needs.video && video) {
    video.srcObject = null;
    video.src = rec.assetRecorderObjectUrl;
    video.controls = false;
    video.disablePictureInPicture = true;
    video.muted = false;
    video.load();
    show(els.assetRecorderPreviewPlaceholder, false);
  } else {
    resetPreviewElement();
    setPlaceholder('Audio recording', true);
    if (els.assetRecorderAudioPreview) {
      els.assetRecorderAudioPreview.src = rec.assetRecorderObjectUrl;
      els.assetRecorderAudioPreview.load();
    }
  }
  if (els.assetRecorderNameInput) els.assetRecorderNameInput.value = defaultName();
  setStatus(readyStatus(blob.size));
  resetPauseStop();
  setAssetRecorderPhase('review');
  updateAssetRecorderTrimUi();
}

function defaultName() {
  const extensionForMime = media()?.extensionForMime;
  const type = rec.assetRecorderBlob?.type || '';
  const extension = rec.assetRecorderBlob && typeof extensionForMime === 'function' ? extensionForMime(type) : 'webm';
  return recordingDefaultName(currentNeeds().video, new Date(), extension);
}

export function discardAssetRecording() {
  rec.assetRecorderBlob = null;
  revokeAssetRecorderObjectUrl();
  resetPauseStop();
  setAssetRecorderPhase('setup');
  return refreshAssetRecorderPreview();
}

export async function saveRecordedAsset() {
  const blob = rec.assetRecorderBlob;
  if (!blob || !state.project) return null;
  const needs = currentNeeds();
  const storage = blob.type || (needs.video ? 'video/webm' : 'audio/webm');
  let dataUrl;
  try {
    dataUrl = await blobToDataUrl(blob, storage, g());
  } catch {
    return null;
  }
  const kind = dataUrlKind(dataUrl) || (needs.video ? 'video' : 'audio');
  const name = String(els.assetRecorderNameInput?.value || '').trim() || defaultName();
  const duration = Math.max(0, Number(rec.assetRecorderDuration) || 0);
  const trimStart = Math.max(0, Number(rec.assetRecorderTrimStart) || 0);
  const trimEnd = storedTrimEnd(trimStart, Number(rec.assetRecorderTrimEnd) || 0, duration);
  const id = assetHash(dataUrl);
  const project = state.project;
  if (!Array.isArray(project.assets)) project.assets = [];
  project.assets = project.assets.filter((asset) => !(asset && typeof asset.dataUrl === 'string' && assetHash(asset.dataUrl) === id));
  project.assets.unshift({
    id, kind, name, dataUrl, size: blob.size, createdAt: new Date().toISOString(), source: 'recording', duration, trimStart, trimEnd,
  });
  commitHistory();
  assetPanel.activeAssetScope = 'project';
  renderAssets();
  closeAssetRecorder();
  return insertAsset(id, 'project');
}

export function bindAssetRecorder() {
  els.recordAssetButton?.addEventListener('click', () => openAssetRecorder());
  els.closeAssetRecorderButton?.addEventListener('click', closeAssetRecorder);
  els.cancelAssetRecorderButton?.addEventListener('click', closeAssetRecorder);
  els.assetRecorderDialog?.addEventListener('click', (event) => {
    if (event.target === els.assetRecorderDialog && !recorderRunning()) closeAssetRecorder();
  });
  els.startAssetRecordingButton?.addEventListener('click', () => startAssetRecording());
  els.pauseAssetRecordingButton?.addEventListener('click', pauseResumeAssetRecording);
  els.stopAssetRecordingButton?.addEventListener('click', stopAssetRecording);
  els.discardAssetRecordingButton?.addEventListener('click', () => discardAssetRecording());
  els.saveAssetRecordingButton?.addEventListener('click', () => saveRecordedAsset());
  els.assetRecorderModeSelect?.addEventListener('change', async () => {
    const mode = els.assetRecorderModeSelect.value;
    const camera = els.assetRecorderCameraSelect;
    if (mode === 'screen' || mode === 'screen-mic') {
      if (camera) camera.value = NONE;
      await populateDesktopCaptureSources();
    }
    updateAssetRecorderModeUi();
    refreshAssetRecorderPreview();
  });
  els.assetRecorderCameraSelect?.addEventListener('change', () => {
    updateAssetRecorderModeUi();
    refreshAssetRecorderPreview();
  });
  for (const id of ['assetRecorderScreenSelect', 'assetRecorderQualitySelect', 'assetRecorderSystemAudioInput',
    'assetRecorderWebcamPositionSelect', 'assetRecorderMicrophoneSelect']) {
    els[id]?.addEventListener('change', () => refreshAssetRecorderPreview());
  }
}

export const assetRecorderPhase = () => phase;
