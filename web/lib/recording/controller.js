// The editor's "Record Presentation" dialog: cameras and microphones, a live camera preview and a
// microphone level meter, the size estimate, the one-shot setup permission while it is open, and
// the start through the desktop bridge. It also keeps the Record, Play Recording and Delete
// Recording controls in step with the stored recording, plays it and deletes it on request.
import { releaseMedia } from '../recording-media/release.js';
import { sizeEstimateText } from './model.js';

const RIBBON_COMMANDS = Object.freeze(['record-presentation', 'play-recording', 'delete-recording']);
const KINDS = Object.freeze([
  { kind: 'videoinput', media: 'video', word: 'Camera' },
  { kind: 'audioinput', media: 'audio', word: 'Microphone' },
]);

const messageOf = (error) => (error && typeof error === 'object' && typeof error.message === 'string' && error.message ? error.message : '');

// Select options for the devices of one kind: value (the id, `default` when empty) and text.
export function deviceOptions(devices, kind, word) {
  return devices.filter((device) => device && device.kind === kind).map((device, i) => ({
    value: device.deviceId ? String(device.deviceId) : 'default',
    text: device.label ? String(device.label) : `${word} ${i + 1}`,
  }));
}

// The device list with, for each kind that lacks labels or ids, the entries after access was asked.
export async function listRecordingDevices(mediaDevices) {
  let devices = [...await mediaDevices.enumerateDevices()];
  for (const { kind, media } of KINDS) {
    const ofKind = devices.filter((device) => device.kind === kind);
    if (ofKind.some((device) => device.label && device.deviceId)) continue;
    try {
      const stream = await mediaDevices.getUserMedia({ [media]: true });
      const track = stream.getTracks()[0];
      const noted = { kind, deviceId: track?.getSettings?.().deviceId || 'default', label: track?.label || '', groupId: '' };
      releaseMedia(null, stream);
      const fresh = (await mediaDevices.enumerateDevices()).filter((device) => device.kind === kind);
      devices = [...devices.filter((device) => device.kind !== kind), ...(fresh.length ? fresh : [noted])];
    } catch {
      // This kind stays as it was listed.
    }
  }
  return devices;
}

export function createRecordingController(global = globalThis) {
  const doc = global.document;
  const el = (id) => doc.getElementById(id);
  const t = (key, fallback) => {
    const i18n = global.VeskaI18n;
    try {
      const value = i18n && typeof i18n.t === 'function' ? i18n.t(key, fallback) : '';
      if (typeof value === 'string' && value) return value;
    } catch { /* the fallback */ }
    return fallback;
  };
  const desktop = () => global.veskaDesktop || null;
  const editor = () => global.VeskaSlidesEditor || null;
  const els = () => ({
    dialog: el('recordPresentationDialog'),
    close: el('closeRecordPresentationButton'),
    cancel: el('cancelRecordPresentationButton'),
    start: el('startRecordPresentationButton'),
    preview: el('recordCameraPreview'),
    cameraOff: el('recordCameraOff'),
    camera: el('recordCameraSelect'),
    microphone: el('recordMicrophoneSelect'),
    meter: el('recordMicLevel'),
    estimate: el('recordingSizeEstimate'),
    existing: el('recordExistingNote'),
    status: el('recordSetupStatus'),
  });

  let bound = false;
  let open = false;
  let previewToken = 0;
  let previewStream = null;
  let audioGraph = null;
  let lastSeen = null;

  // ----- ribbon controls -----

  async function updateButtons(metadata) {
    let info = metadata;
    if (info === undefined) {
      try {
        const ask = desktop()?.getCurrentRecordingInfo;
        info = typeof ask === 'function' ? await ask.call(desktop()) : null;
      } catch {
        info = null;
      }
    }
    const has = Boolean(info);
    for (const node of doc.querySelectorAll('[data-recording-playback]')) {
      node.classList.toggle('hidden', !has);
      node.hidden = !has;
    }
    const canRecord = typeof desktop()?.startPresentationRecording === 'function';
    for (const button of doc.querySelectorAll('[data-slides-command="record-presentation"]')) {
      button.classList.toggle('has-recording', has);
      button.classList.toggle('hidden', !canRecord);
      button.hidden = !canRecord;
    }
  }

  // ----- status, preview and meter -----

  function setStatus(text, error = false) {
    const { status } = els();
    if (!status) return;
    status.textContent = text || '';
    status.classList.toggle('error', Boolean(text) && error);
  }

  const chosen = () => {
    const { camera, microphone } = els();
    return { cameraId: camera?.value || '', microphoneId: microphone?.value || '' };
  };

  function setMeter(percent) {
    const { meter } = els();
    if (meter) meter.style.width = `${percent}%`;
  }

  function stopPreview() {
    previewToken += 1;
    if (audioGraph) {
      const graph = audioGraph;
      audioGraph = null;
      try { Promise.resolve(graph.close()).catch(() => {}); } catch { /* closed */ }
    }
    releaseMedia(els().preview, previewStream);
    previewStream = null;
    setMeter(0);
  }

  function startMeter(stream, token) {
    const Context = global.AudioContext || global.webkitAudioContext;
    const track = stream.getAudioTracks()[0];
    if (!Context || !track) return;
    const graph = new Context();
    audioGraph = graph;
    const analyser = graph.createAnalyser();
    analyser.fftSize = 256;
    graph.createMediaStreamSource(new global.MediaStream([track])).connect(analyser);
    const data = new Uint8Array(analyser.frequencyBinCount);
    const step = () => {
      if (token !== previewToken) return;
      analyser.getByteFrequencyData(data);
      let sum = 0;
      for (const value of data) sum += value;
      const mean = data.length ? sum / data.length : 0;
      setMeter(Math.min(100, Math.round(mean / 1.3)));
      global.requestAnimationFrame(step);
    };
    global.requestAnimationFrame(step);
  }

  async function refreshPreview() {
    const parts = els();
    const { cameraId, microphoneId } = chosen();
    if (parts.estimate) parts.estimate.textContent = sizeEstimateText(Boolean(cameraId), Boolean(microphoneId));
    stopPreview();
    const token = ++previewToken;
    if (parts.cameraOff) parts.cameraOff.classList.toggle('hidden', Boolean(cameraId));
    if (!cameraId && !microphoneId) return;
    const constraints = {};
    if (cameraId) {
      constraints.video = { width: { ideal: 1280 }, height: { ideal: 720 } };
      if (cameraId !== 'default') constraints.video.deviceId = { exact: cameraId };
    }
    if (microphoneId) {
      constraints.audio = { echoCancellation: true, noiseSuppression: true, autoGainControl: true };
      if (microphoneId !== 'default') constraints.audio.deviceId = { exact: microphoneId };
    }
    try {
      const stream = await global.navigator.mediaDevices.getUserMedia(constraints);
      if (token !== previewToken) {
        releaseMedia(null, stream);
        return;
      }
      previewStream = stream;
      if (parts.preview) {
        parts.preview.srcObject = stream;
        Promise.resolve(parts.preview.play?.()).catch(() => {});
      }
      if (microphoneId) startMeter(stream, token);
      setStatus('');
    } catch (error) {
      if (token !== previewToken) return;
      setStatus(messageOf(error) || 'The selected camera or microphone is unavailable.', true);
    }
  }

  function fillSelect(select, options, word) {
    if (!select) return;
    const remembered = select.value;
    select.replaceChildren();
    const off = doc.createElement('option');
    off.value = '';
    off.textContent = t('off', 'Off');
    select.append(off);
    for (const option of options) {
      const node = doc.createElement('option');
      node.value = option.value;
      node.textContent = option.text;
      select.append(node);
    }
    if (remembered && options.some((option) => option.value === remembered)) select.value = remembered;
    else select.value = options.length ? options[0].value : '';
    select.dataset.word = word;
  }

  // ----- the dialog -----

  function showDialog(shown) {
    const { dialog } = els();
    if (!dialog) return;
    dialog.classList.toggle('hidden', !shown);
    dialog.hidden = !shown;
  }

  async function openDialog() {
    const mediaDevices = global.navigator?.mediaDevices;
    const parts = els();
    if (!mediaDevices || typeof mediaDevices.enumerateDevices !== 'function') {
      // The dialog still opens, so the user sees why nothing can be recorded here; the setup
      // permission is not armed.
      open = true;
      fillSelect(parts.camera, [], 'Camera');
      fillSelect(parts.microphone, [], 'Microphone');
      showDialog(true);
      await refreshPreview();
      setStatus('Camera and microphone access is unavailable.', true);
      return;
    }
    open = true;
    showDialog(true);
    setStatus(t('recordingPreparingDevices', 'Preparing camera and microphone…'));
    // Start waits for the device lists: pressed before them, it found no device chosen and said so,
    // and the lists, arriving a moment later, wiped the sentence (the press seemed to do nothing).
    if (parts.start) parts.start.disabled = true;
    try {
      let info = null;
      try { info = await desktop()?.getCurrentRecordingInfo?.(); } catch { info = null; }
      if (parts.existing) {
        parts.existing.textContent = info
          ? 'A recording is already stored. Starting a new recording will replace it after you choose Done.'
          : '';
      }
      await desktop()?.allowRecordingSetup?.(true);
      const devices = await listRecordingDevices(mediaDevices);
      if (!open) return;
      const cameras = deviceOptions(devices, 'videoinput', 'Camera');
      const microphones = deviceOptions(devices, 'audioinput', 'Microphone');
      fillSelect(parts.camera, cameras, 'Camera');
      fillSelect(parts.microphone, microphones, 'Microphone');
      setStatus(cameras.length || microphones.length
        ? ''
        : t('recordingNoDevices', 'No camera or microphone was detected, or access was denied.'));
      if (parts.start) parts.start.disabled = false;
      parts.start?.focus?.({ preventScroll: true });
      await refreshPreview();
    } catch (error) {
      setStatus(messageOf(error) || 'Media devices could not be listed.', true);
    } finally {
      if (parts.start) parts.start.disabled = false;
    }
  }

  function closeDialog() {
    open = false;
    try {
      Promise.resolve(desktop()?.allowRecordingSetup?.(false)).catch(() => {});
    } catch { /* ignored */ }
    stopPreview();
    showDialog(false);
  }

  async function startRecording() {
    const parts = els();
    const { cameraId, microphoneId } = chosen();
    if (!cameraId && !microphoneId) {
      setStatus('Select a camera and/or microphone before recording.', true);
      return;
    }
    if (parts.start) parts.start.disabled = true;
    stopPreview();
    try {
      const snapshot = editor()?.getProjectSnapshot?.();
      if (!snapshot) throw new Error('Presentation data is unavailable.');
      const started = await desktop().startPresentationRecording(snapshot, {
        cameraDeviceId: cameraId, microphoneDeviceId: microphoneId, camera: Boolean(cameraId), microphone: Boolean(microphoneId),
      });
      if (started === false || started === null || started === undefined) throw new Error('Recording window could not be opened.');
      open = false;
      showDialog(false);
    } catch (error) {
      global.alert(messageOf(error) || 'Presentation recording could not start.');
      showDialog(true);
      open = true;
      try { await desktop()?.allowRecordingSetup?.(true); } catch { /* the next start says so */ }
      await refreshPreview();
    } finally {
      if (parts.start) parts.start.disabled = false;
    }
  }

  async function deleteRecording() {
    if (!global.confirm(t('confirmDeleteRecording', 'Delete the stored presentation recording?'))) return;
    const button = doc.querySelector('[data-slides-command="delete-recording"]');
    if (button) button.disabled = true;
    try {
      const clear = desktop()?.clearCurrentRecording;
      if (typeof clear === 'function') {
        const answer = await clear.call(desktop());
        if (answer === false) throw new Error(t('recordingDeleteFailed', 'The recording could not be deleted.'));
      }
      editor()?.clearPresentationRecording?.();
      await updateButtons(null);
    } catch (error) {
      global.alert(messageOf(error) || t('recordingDeleteFailed', 'The recording could not be deleted.'));
      await updateButtons();
    } finally {
      if (button && button.isConnected) button.disabled = false;
    }
  }

  async function playRecording() {
    const snapshot = editor()?.getProjectSnapshot?.();
    if (!snapshot) return false;
    try {
      const play = desktop()?.playRecording;
      const opened = typeof play === 'function' ? await play.call(desktop(), snapshot, { startAtMs: 0 }) : false;
      if (!opened) global.alert('No presentation recording is available.');
      return Boolean(opened);
    } catch (error) {
      global.alert(messageOf(error) || t('recordingMediaUnavailable', 'Recording cannot be decoded or loaded. Check the recording file.'));
      return false;
    }
  }

  function runCommand(command) {
    if (command === 'record-presentation') return openDialog();
    if (command === 'play-recording') return playRecording();
    if (command === 'delete-recording') return deleteRecording();
    return undefined;
  }

  function onRibbonClick(event) {
    const target = event.target && typeof event.target.closest === 'function' ? event.target.closest('[data-slides-command]') : null;
    const command = target?.getAttribute('data-slides-command');
    if (!command || !RIBBON_COMMANDS.includes(command)) return;
    event.preventDefault();
    event.stopPropagation();
    event.stopImmediatePropagation();
    Promise.resolve(runCommand(command)).catch((error) => global.console?.error?.('[Veska Orvane] recording command failed:', error));
  }

  function bind() {
    if (bound) return;
    bound = true;
    const parts = els();
    doc.addEventListener('click', onRibbonClick, true);
    parts.close?.addEventListener('click', closeDialog);
    parts.cancel?.addEventListener('click', closeDialog);
    parts.start?.addEventListener('click', () => { startRecording(); });
    parts.camera?.addEventListener('change', () => { refreshPreview(); });
    parts.microphone?.addEventListener('change', () => { refreshPreview(); });
    parts.dialog?.addEventListener('click', (event) => { if (event.target === parts.dialog) closeDialog(); });
    const subscribe = desktop()?.onCurrentRecordingChanged;
    if (typeof subscribe === 'function') subscribe.call(desktop(), (metadata) => { updateButtons(metadata ?? null); });
    global.addEventListener('veska:locale-changed', () => { updateButtons(); });
    global.addEventListener('veska:slides-state', () => {
      const api = editor();
      const pair = [api?.getPresentationId?.(), api?.getPresentationRecording?.()];
      if (lastSeen && lastSeen[0] === pair[0] && lastSeen[1] === pair[1]) return;
      lastSeen = pair;
      updateButtons();
    });
    updateButtons();
  }

  function install() {
    if (global.VeskaSlidesEditor) bind();
    else global.addEventListener('veska:slides-ready', bind, { once: true });
  }

  return {
    install, bind, openDialog, closeDialog, startRecording, deleteRecording, playRecording, updateButtons, runCommand,
    isOpen: () => open,
  };
}
