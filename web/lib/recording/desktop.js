// The recording window's desktop object (`veskaDesktop` of the window `orvane-recording`): its
// payload, fullscreen and closing, the upload of a take to the native side, the local preview
// of the take, the commit, and the recording toolbar.
import { base64Bytes } from '../platform/bytes.js';
import { shellApi } from '../platform/shell.js';

export const CHUNK_BYTES = 2097152;
const BASE64_PIECE = 8192;

// Standard Base64 of the bytes, the character string built in pieces of 8192 bytes.
export function sliceBase64(bytes) {
  let binary = '';
  for (let offset = 0; offset < bytes.length; offset += BASE64_PIECE) {
    binary += String.fromCharCode.apply(null, bytes.subarray(offset, offset + BASE64_PIECE));
  }
  return btoa(binary);
}

// The time-of-day part (UTC) of that many milliseconds: "HH:MM:SS".
export function toolbarTimeLabel(ms) {
  const value = Math.max(0, Math.floor(Number(ms) || 0)) % 86400000;
  const seconds = Math.floor(value / 1000);
  const pad = (n) => String(n).padStart(2, '0');
  return `${pad(Math.floor(seconds / 3600))}:${pad(Math.floor(seconds / 60) % 60)}:${pad(seconds % 60)}`;
}

function toBytes(buffer) {
  if (buffer instanceof Uint8Array) return buffer;
  if (buffer instanceof ArrayBuffer) return new Uint8Array(buffer);
  if (ArrayBuffer.isView(buffer)) return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
  return new Uint8Array(0);
}

// Answers the object, or null when this page is not the recording window of the desktop program.
export function createRecordingDesktop(global = globalThis) {
  const shell = shellApi(global);
  let record = '';
  try {
    record = new URLSearchParams(global.location?.search || '').get('record') || '';
  } catch {
    record = '';
  }
  if (!shell || record !== '1') return null;

  let mime = 'video/webm';
  let chunks = [];
  let url = '';
  let commandListener = null;

  const text = (key, fallback) => {
    const i18n = global.VeskaI18n;
    try {
      const value = i18n && typeof i18n.t === 'function' ? i18n.t(key, '') : '';
      if (typeof value === 'string' && value && value !== key) return value;
    } catch { /* the fallback */ }
    return fallback;
  };

  function forgetPreview() {
    chunks = [];
    if (url) {
      try { global.URL.revokeObjectURL(url); } catch { /* already gone */ }
    }
    url = '';
  }

  const toolbar = () => global.document?.getElementById('desktopRecordingToolbar') || null;

  async function appendRecordingChunk(buffer, track) {
    const bytes = toBytes(buffer);
    for (let offset = 0; offset < bytes.length; offset += CHUNK_BYTES) {
      const args = { bytes: sliceBase64(bytes.subarray(offset, offset + CHUNK_BYTES)) };
      if (track !== undefined && track !== null) args.track = track;
      if (await shell.invoke('append_recording_chunk', args) === false) return false;
    }
    if (track === undefined || track === null) chunks.push(bytes.slice());
    return true;
  }

  async function finalizeRecordingWrite({ camera, mimeType, capture, durationMs } = {}) {
    let type;
    if (capture && typeof capture === 'object') {
      const encoded = await shell.invoke('encode_recording_capture', {
        sampleRate: capture.sampleRate, frameRate: capture.frameRate, durationMs, camera: Boolean(camera),
      });
      const size = Number(encoded?.size) || 0;
      chunks = [];
      for (let offset = 0; offset < size; offset += CHUNK_BYTES) {
        const piece = base64Bytes(await shell.invoke('read_active_recording_chunk', { offset, length: CHUNK_BYTES }));
        if (piece.length !== Math.min(CHUNK_BYTES, size - offset)) throw new Error('Recording preview is incomplete.');
        chunks.push(piece);
      }
      mime = String(encoded?.mimeType || mime);
      type = mime;
    } else {
      type = mimeType || mime;
    }
    const blob = new global.Blob(chunks, { type });
    const media = global.VeskaOrvaneRecordingMedia;
    const identified = await media.identify(blob, { camera, declaredType: mimeType || mime });
    chunks = [];
    mime = identified.type;
    if (url) global.URL.revokeObjectURL(url);
    url = global.URL.createObjectURL(identified.blob);
    return { sourceUrl: url, mimeType: mime, size: identified.blob.size };
  }

  function notifyRecordingState({ state, elapsedMs, hasMicrophone, micMuted } = {}) {
    const bar = toolbar();
    if (!bar) return;
    bar.classList.toggle('hidden', state !== 'recording' && state !== 'paused');
    const output = bar.querySelector('output');
    if (output) output.textContent = toolbarTimeLabel(elapsedMs);
    const mute = bar.querySelector('[data-recording-command="mute"]');
    if (mute) {
      mute.disabled = hasMicrophone === false;
      mute.setAttribute('aria-pressed', micMuted ? 'true' : 'false');
    }
    const pause = bar.querySelector('[data-recording-pause]');
    if (pause) {
      const command = state === 'paused' ? 'resume' : 'pause';
      pause.setAttribute('data-recording-command', command);
      pause.textContent = command === 'resume' ? text('recordingResume', command) : text('recordingPause', command);
    }
  }

  const desktop = {
    getRecordingData: () => shell.invoke('recording_payload', {}),
    enterFullscreen: () => shell.invoke('control_preview', { action: 'enter' }),
    closeWindow: () => shell.invoke('control_preview', { action: 'close' }),
    cancelRecording: () => shell.invoke('control_preview', { action: 'close' }),
    async beginRecordingWrite(type) {
      forgetPreview();
      mime = String(type || mime);
      return shell.invoke('begin_recording_take', {});
    },
    appendRecordingChunk,
    finalizeRecordingWrite,
    discardPendingRecording() {
      forgetPreview();
    },
    async commitRecording(details) {
      const answer = await shell.invoke('commit_recording_take', { details: { ...(details || {}), mimeType: mime } });
      await shell.invoke('control_preview', { action: 'close' });
      return answer;
    },
    onRecordingCommand(listener) {
      commandListener = typeof listener === 'function' ? listener : null;
    },
    notifyRecordingState,
  };

  global.document?.addEventListener?.('click', (event) => {
    const target = event.target && typeof event.target.closest === 'function' ? event.target.closest('[data-recording-command]') : null;
    if (!target || !commandListener) return;
    commandListener(target.getAttribute('data-recording-command'));
  });
  global.addEventListener?.('pagehide', forgetPreview);
  return desktop;
}
