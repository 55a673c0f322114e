// The asset recorder's page state (one recorder per editor page), shared by the dialog and its
// review and trim part.
import { recordingNeeds } from './recorder-logic.js';
import { els } from '../state.js';

export const rec = {
  // Live input.
  assetRecorderStream: null,
  assetRecorderAudioContext: null,
  assetRecorderMeterFrame: 0,
  assetRecorderDesktopCapabilities: { platform: '', nativeWayland: false, pipeWirePortalSelection: false, systemAudio: false },
  // Recording.
  assetMediaRecorder: null,
  assetRecorderChunks: [],
  assetRecorderNativeCapture: null,
  assetRecorderAppendQueue: Promise.resolve(),
  assetRecorderChunkError: null,
  assetRecorderTimerInterval: 0,
  assetRecorderStartedAt: 0,
  assetRecorderPausedAt: 0,
  assetRecorderPausedTotal: 0,
  assetRecorderFallbackType: '',
  // Side recorder for the waveform.
  assetWaveformRecorder: null,
  assetWaveformChunks: [],
  assetWaveformBlob: null,
  assetWaveformStopPromise: Promise.resolve(),
  assetWaveformStopResolve: null,
  // Result.
  assetRecorderBlob: null,
  assetRecorderObjectUrl: '',
  assetRecorderDuration: 0,
  assetRecorderTrimStart: 0,
  assetRecorderTrimEnd: 0,
  assetRecorderTimelineRenderTimer: 0,
  // Bumped on every close, so that a finish still under way ends without effect.
  session: 0,
};

export const currentNeeds = () => recordingNeeds(els.assetRecorderModeSelect?.value || 'camera-mic',
  els.assetRecorderCameraSelect?.value || '');

// The element that plays the recorded clip: the video for video types, the hidden audio otherwise.
export const assetRecorderReviewMedia = () => (currentNeeds().video ? els.assetRecorderPreview : els.assetRecorderAudioPreview);
