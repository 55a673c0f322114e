// The asset recorder's arithmetic, without the page: recording types, clocks, the default name,
// the size line, the recorded duration, the trim handles and bounds, the timeline layout and the
// waveform bins.

export const MIN_CLIP_SECONDS = 0.05;
export const MIN_ENCODED_BYTES = 80;
export const READ_SLICE_BYTES = 262144;
export const CAPTURE_FRAME_RATE = 10;

const fin = (value, fallback) => {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : fallback;
};
const clamp = (value, min, max) => Math.min(max, Math.max(min, value));

// What a recording type needs. `cameraId` is the camera list's value ("__none__" = no camera).
export function recordingNeeds(mode, cameraId = '') {
  const type = mode || 'camera-mic';
  const screen = type === 'screen' || type === 'screen-mic';
  const cameraChosen = Boolean(cameraId) && cameraId !== '__none__';
  const webcamOverlay = screen && cameraChosen;
  const camera = type === 'camera' || type === 'camera-mic' || webcamOverlay;
  return {
    mode: type,
    screen,
    webcamOverlay,
    camera,
    video: camera || screen,
    mic: type === 'audio' || type === 'camera-mic' || type === 'screen-mic',
  };
}

// 65 000 ms -> "01:05" (minutes not limited to two digits).
export function recordingClock(ms) {
  const total = Math.max(0, Math.floor(fin(ms, 0) / 1000));
  return `${String(Math.floor(total / 60)).padStart(2, '0')}:${String(total % 60).padStart(2, '0')}`;
}

// 5.25 s -> "00:05.3", 65 s -> "01:05.0".
export function recordingTrimClock(seconds) {
  const total = Math.max(0, fin(seconds, 0));
  const minutes = Math.floor(total / 60);
  const rest = (total - minutes * 60).toFixed(1).padStart(4, '0');
  return `${String(minutes).padStart(2, '0')}:${rest}`;
}

// "Video recording 2025-03-07 09-05.webm".
export function recordingDefaultName(isVideo, date, extension = 'webm') {
  const p = (n) => String(n).padStart(2, '0');
  const stamp = `${date.getFullYear()}-${p(date.getMonth() + 1)}-${p(date.getDate())} ${p(date.getHours())}-${p(date.getMinutes())}`;
  return `${isVideo ? 'Video' : 'Audio'} recording ${stamp}.${extension || 'webm'}`;
}

// "Recording ready · 1.5 MB" (two decimals up to 1 MiB).
export function readyStatus(bytes) {
  const mb = bytes / 1048576;
  return `Recording ready · ${mb.toFixed(bytes > 1048576 ? 1 : 2)} MB`;
}

// Seconds recorded: the time since the start less every pause, at least 0.05.
export function recordedSeconds(now, startedAt, pausedTotal, pausedAt) {
  const pausing = pausedAt ? now - pausedAt : 0;
  return Math.max(MIN_CLIP_SECONDS, (now - startedAt - pausedTotal - pausing) / 1000);
}

// Whether an encoded size may be read back and embedded.
export const encodedSizeAcceptable = (size, limit) => Number.isFinite(size) && size >= MIN_ENCODED_BYTES && size <= limit;

// The kept part for playing and drawing.
export function trimBounds(duration, trimStart, trimEnd) {
  const d = Math.max(MIN_CLIP_SECONDS, fin(duration, 0));
  const start = clamp(fin(trimStart, 0), 0, Math.max(0, d - 0.01));
  const endRaw = fin(trimEnd, 0);
  const end = clamp(endRaw !== 0 ? endRaw : d, start + 0.01, d);
  return { duration: d, start, end };
}

// The handles after an input: `changed` is "start", "end" or empty; `input` the moved input's value.
export function trimHandles({ duration, trimStart, trimEnd, changed = '', input }) {
  const d = Math.max(MIN_CLIP_SECONDS, fin(duration, 0));
  const gap = Math.min(0.1, d / 2);
  const storedStart = fin(trimStart, 0);
  const storedEnd = fin(trimEnd, 0) || d;
  let start = clamp(changed === 'start' ? fin(input, storedStart) : storedStart, 0, d);
  let end = clamp(changed === 'end' ? fin(input, storedEnd) : storedEnd, 0, d);
  if (changed === 'start' && start > end - gap) start = Math.max(0, end - gap);
  if (changed === 'end' && end < start + gap) end = Math.min(d, start + gap);
  if (end <= start) {
    start = 0;
    end = d;
  }
  return { duration: d, start, end };
}

// The trim end stored with a saved clip: 0 (= to the end) unless it ends the kept part early.
export function storedTrimEnd(trimStart, trimEnd, duration) {
  return trimEnd > trimStart && trimEnd < duration - MIN_CLIP_SECONDS ? trimEnd : 0;
}

// Percent positions of the timeline (each 0..100) and the seek progress.
export function timelinePercents({ start, end, duration, time }) {
  const pct = (value) => clamp((value / duration) * 100, 0, 100);
  const current = clamp(fin(time, start), start, end);
  return {
    start: pct(start),
    end: pct(end),
    playhead: pct(fin(time, start)),
    seek: clamp(((current - start) / Math.max(0.001, end - start)) * 100, 0, 100),
    current,
  };
}

// The canvas size in device pixels.
export function timelineCanvasSize(cssWidth, cssHeight, devicePixelRatio) {
  const ratio = clamp(fin(devicePixelRatio, 1) || 1, 1, 2);
  return {
    width: Math.max(320, Math.round((cssWidth || 720) * ratio)),
    height: Math.max(96, Math.round((cssHeight || 72) * ratio)),
  };
}

// Thumbnail layout of the video timeline.
export function thumbnailLayout(width, height, duration) {
  const count = clamp(Math.round(width / 150), 6, 12);
  const slot = width / count;
  const d = Math.max(MIN_CLIP_SECONDS, fin(duration, MIN_CLIP_SECONDS));
  const times = Array.from({ length: count }, (_, i) => Math.min(Math.max(0, d - 0.05), (d * (i + 0.5)) / count));
  return { count, slot, thumbHeight: Math.max(1, Math.round(height * 0.64)), times };
}

// The peak of each bin over every channel (channels: arrays of samples of equal length).
export function waveformBins(channels, width) {
  const frames = channels.length ? channels[0].length : 0;
  const bins = Math.max(80, Math.floor(width / 3));
  const step = Math.max(1, Math.floor(frames / bins));
  const stride = Math.max(1, Math.floor(step / 40));
  const out = new Array(bins).fill(0);
  for (let i = 0; i < bins; i += 1) {
    const from = i * step;
    const to = Math.min(frames, from + step);
    let peak = 0;
    for (const channel of channels) {
      for (let f = from; f < to; f += stride) peak = Math.max(peak, Math.abs(channel[f]));
    }
    out[i] = peak;
  }
  return out;
}
