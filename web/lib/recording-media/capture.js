// The page side of the capture stream: raw microphone samples (mono 16-bit little-endian PCM) and
// camera frames (JPEG, 10 per second, counted by the recording time without pauses), handed out as
// `dataavailable` events for the native encoder.
import { base64Bytes } from '../platform/bytes.js';
import { streamKinds } from './formats.js';

export const captureFrameRate = 10;
const FRAME_WIDTH = 320;
const FRAME_HEIGHT = 180;
const JPEG_QUALITY = 0.76;
const JPEG_PREFIX = 'data:image/jpeg;base64,';
const SAMPLE_FRAMES = 4096;
const AUDIO_BUFFERS_PER_EVENT = 4;
const MAX_FRAMES_PER_TICK = 12;
const TICK_MS = 1000 / captureFrameRate;

// Samples of -1..1 as signed 16-bit little-endian integers.
export function pcm16(samples) {
  const out = new ArrayBuffer(samples.length * 2);
  const view = new DataView(out);
  for (let i = 0; i < samples.length; i += 1) {
    const s = Math.max(-1, Math.min(1, Number(samples[i]) || 0));
    view.setInt16(i * 2, Math.trunc(s < 0 ? s * 32768 : s * 32767), true);
  }
  return new Uint8Array(out);
}

// Frames the recording should hold at `elapsed` milliseconds of recording time.
export function expectedFrames(elapsed) {
  return Math.floor(Math.max(0, elapsed) * captureFrameRate / 1000) + 1;
}

export function createCaptureRecorderFactory(global = globalThis) {
  return function createCaptureRecorder(stream, options = {}) {
    const { cameraVideo = null, audioContext = null } = options || {};
    const kinds = streamKinds(stream);
    const now = () => global.performance.now();
    const recorder = new global.EventTarget();
    let state = 'inactive';
    let startedAt = 0;
    let pausedAt = 0;
    let pausedMs = 0;
    let timer = 0;
    let pendingAudio = [];
    let audioNodes = null;
    let canvas = null;
    let context2d = null;
    let latestFrame = null;
    let sentFrames = 0;

    function emit(track, parts) {
      const event = new global.Event('dataavailable');
      event.track = track;
      event.data = new global.Blob(parts);
      recorder.dispatchEvent(event);
    }

    function flushAudio() {
      if (!pendingAudio.length) return;
      const parts = pendingAudio;
      pendingAudio = [];
      emit('audio', parts);
    }

    function buildAudio() {
      const source = audioContext.createMediaStreamSource(new global.MediaStream(stream.getAudioTracks()));
      const processor = audioContext.createScriptProcessor(SAMPLE_FRAMES, 1, 1);
      const gain = audioContext.createGain();
      gain.gain.value = 0;
      processor.onaudioprocess = (event) => {
        if (state !== 'recording') return;
        pendingAudio.push(pcm16(event.inputBuffer.getChannelData(0)));
        if (pendingAudio.length >= AUDIO_BUFFERS_PER_EVENT) flushAudio();
      };
      source.connect(processor);
      processor.connect(gain);
      gain.connect(audioContext.destination);
      audioNodes = { source, processor, gain };
    }

    function releaseAudio() {
      if (!audioNodes) return;
      const { source, processor, gain } = audioNodes;
      audioNodes = null;
      processor.onaudioprocess = null;
      for (const node of [source, processor, gain]) {
        try { node.disconnect(); } catch { /* already disconnected */ }
      }
    }

    function captureFrame(at) {
      const video = cameraVideo;
      if (video && video.readyState >= 2 && video.videoWidth > 0 && video.videoHeight > 0) {
        try {
          context2d.drawImage(video, 0, 0, FRAME_WIDTH, FRAME_HEIGHT);
          const url = canvas.toDataURL('image/jpeg', JPEG_QUALITY);
          if (typeof url === 'string' && url.startsWith(JPEG_PREFIX)) latestFrame = base64Bytes(url.slice(JPEG_PREFIX.length));
        } catch (error) {
          global.console?.debug?.('Camera frame was not captured:', error);
        }
      }
      if (!latestFrame) return;
      const count = Math.min(MAX_FRAMES_PER_TICK, expectedFrames(at - startedAt - pausedMs) - sentFrames);
      if (count <= 0) return;
      emit('video', Array.from({ length: count }, () => latestFrame));
      sentFrames += count;
    }

    Object.defineProperty(recorder, 'state', { get: () => state, enumerable: true });
    Object.defineProperty(recorder, 'mimeType', { value: kinds.video ? 'video/mp4' : 'audio/wav', enumerable: true });

    recorder.start = () => {
      if (kinds.audio && (!audioContext || audioContext.state !== 'running')) {
        throw new Error('Microphone audio processing could not be started.');
      }
      if (kinds.video) {
        canvas = global.document.createElement('canvas');
        canvas.width = FRAME_WIDTH;
        canvas.height = FRAME_HEIGHT;
        context2d = canvas.getContext('2d');
        if (!context2d) throw new Error('Camera frame capture is unavailable.');
      }
      if (kinds.audio) buildAudio();
      startedAt = now();
      pausedMs = 0;
      sentFrames = 0;
      latestFrame = null;
      state = 'recording';
      if (kinds.video) {
        captureFrame(startedAt);
        timer = global.setInterval(() => {
          if (state === 'recording') captureFrame(now());
        }, TICK_MS);
      }
    };
    recorder.pause = () => {
      pausedAt = now();
      flushAudio();
      state = 'paused';
    };
    recorder.resume = () => {
      pausedMs += now() - pausedAt;
      state = 'recording';
    };
    recorder.stop = () => {
      if (kinds.video) {
        global.clearInterval(timer);
        timer = 0;
        captureFrame(state === 'paused' ? pausedAt : now());
      }
      state = 'inactive';
      releaseAudio();
      flushAudio();
      recorder.dispatchEvent(new global.Event('stop'));
    };

    const sampleRate = kinds.audio ? Number(audioContext?.sampleRate) || 0 : 0;
    return {
      recorder,
      mimeType: recorder.mimeType,
      capture: { frameRate: captureFrameRate, sampleRate },
    };
  };
}
