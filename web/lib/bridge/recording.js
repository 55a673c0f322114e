// Recording members of the desktop bridge: the committed take waiting to be saved, the
// current recording, its bytes, and the native asset-capture commands.
import { base64Bytes } from '../platform/bytes.js';
import { openPlaybackOverlay } from './playback.js';

export const COMMITTED_EVENT = 'veska-recording-committed';

const editorOf = (global) => global.VeskaSlidesEditor || null;

function call(editor, name, ...args) {
  return editor && typeof editor[name] === 'function' ? editor[name](...args) : undefined;
}

// One per page: `pendingTake` and the change listeners live here.
// ctx: { global, shell, state (the bridge's page state) }
export function createRecordingState({ global, shell, state }) {
  let pendingTake = null;
  const listeners = new Set();

  function activeTake() {
    if (!pendingTake) return null;
    return call(editorOf(global), 'getPresentationId') === pendingTake.projectId ? pendingTake : null;
  }

  function getRecording() {
    const editor = editorOf(global);
    if (editor && typeof editor.getPresentationRecording === 'function' && editor.getPresentationRecording() === null) {
      return null;
    }
    const take = activeTake();
    if (take) return take.metadata;
    return state.project?.manifest?.recording || null;
  }

  function notify() {
    const info = getRecording();
    for (const listener of [...listeners]) {
      try {
        listener(info);
      } catch (error) {
        global.console?.error?.('[Veska Orvane] Recording listener failed:', error);
      }
    }
  }

  async function getRecordingBlob() {
    const recording = getRecording();
    if (!recording) return null;
    const take = activeTake();
    let bytes;
    if (take) {
      bytes = base64Bytes(await shell.invoke('read_recording_take', { id: String(take.metadata?.id ?? '') }));
    } else {
      if (!recording.path) return null;
      const core = global.VeskaPackageCore;
      const packageBytes = state.project?.bytes;
      if (!packageBytes || !core || typeof core.open !== 'function') return null;
      const session = await core.open(packageBytes);
      bytes = (await session.read(recording.path)) || new Uint8Array(0);
    }
    const blob = new global.Blob([bytes], { type: recording.mimeType || 'video/webm' });
    const media = global.VeskaOrvaneRecordingMedia;
    if (!media || typeof media.identify !== 'function') return blob;
    const options = recording.mode === 'camera-overlay' ? { camera: recording.camera } : {};
    const identified = await media.identify(blob, options);
    return identified?.blob || blob;
  }

  // Members for one `bridge` call; also subscribes to committed takes.
  function membersFor({ saveExportFile }) {
    let recordingProjectId = null;

    shell.listen(COMMITTED_EVENT, (event) => {
      const metadata = event?.payload ?? null;
      pendingTake = { projectId: recordingProjectId, metadata };
      if (activeTake()) call(editorOf(global), 'setPresentationRecording', metadata);
      notify();
    }).catch((error) => global.console?.error?.('[Veska Orvane] Recording events unavailable:', error));

    return {
      allowRecordingSetup: (open) => shell.invoke('allow_recording_setup', { open }),
      beginAssetCapture: () => shell.invoke('begin_asset_capture', {}),
      appendAssetCaptureChunk: (track, bytes) => shell.invoke('append_asset_capture_chunk', { track, bytes }),
      encodeAssetCapture: (sampleRate, frameRate, durationMs, camera) => shell.invoke('encode_asset_capture', {
        sampleRate, frameRate, durationMs, camera,
      }),
      readAssetCaptureChunk: (offset, length) => shell.invoke('read_asset_capture_chunk', { offset, length }),
      discardAssetCapture: () => shell.invoke('discard_asset_capture', {}),

      async startPresentationRecording(project, config) {
        recordingProjectId = project?.metadata?.id ?? null;
        const settings = project.settings && typeof project.settings === 'object' ? project.settings : {};
        const next = { ...settings };
        const firstSlide = Array.isArray(project.slides) ? project.slides[0] : null;
        if (firstSlide && firstSlide.id !== undefined) next.startSlideId = firstSlide.id;
        else delete next.startSlideId;
        next.startup = { ...(settings.startup || {}), showLoading: false, showStartScreen: false, autoFullscreen: true };
        next.navigation = {
          ...(settings.navigation || {}), show: false, showCounter: false, keyboard: true, clickAdvance: true,
        };
        project.settings = next;
        return shell.invoke('open_recording', { payload: { project, config } });
      },
      getCurrentRecordingInfo: async () => getRecording(),
      onCurrentRecordingChanged(listener) {
        if (typeof listener !== 'function') return () => {};
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
      async clearCurrentRecording() {
        const take = activeTake();
        if (take) {
          const answer = await shell.invoke('discard_recording_take', { id: String(take.metadata?.id ?? '') });
          if (answer !== true) throw new Error('The temporary recording could not be removed.');
          if (pendingTake === take) pendingTake = null;
        }
        call(editorOf(global), 'clearPresentationRecording');
        notify();
        return true;
      },
      async playRecording(project, options = {}) {
        const blob = await getRecordingBlob();
        if (!blob) return false;
        return openPlaybackOverlay(global, { project, recording: getRecording(), blob, startAtMs: options?.startAtMs });
      },
      async exportRecording() {
        const blob = await getRecordingBlob();
        if (!blob) return { canceled: true };
        const media = global.VeskaOrvaneRecordingMedia;
        const ext = typeof media?.extensionForMime === 'function' ? media.extensionForMime(blob.type) : 'webm';
        return saveExportFile({ defaultPath: `${state.title || 'Presentation'}.${ext}`, blob });
      },
    };
  }

  return {
    membersFor,
    notify,
    activeTake,
    getRecording,
    getRecordingBlob,
    get pendingTake() { return pendingTake; },
    dropPendingTake(take) {
      if (take === undefined || pendingTake === take) pendingTake = null;
    },
  };
}
