// Review and trim of a recorded clip: the small player, the trim handles over a timeline of
// thumbnails and waveform (video) or the waveform alone (audio). Trimming only records the kept
// part; the clip itself is never cut.
import { editorGlobal } from '../host.js';
import { els } from '../state.js';
import {
  MIN_CLIP_SECONDS, recordingClock, recordingTrimClock, thumbnailLayout, timelineCanvasSize, timelinePercents, trimBounds,
  trimHandles, waveformBins,
} from './recorder-logic.js';
import { assetRecorderReviewMedia, currentNeeds, rec } from './recorder-state.js';

const PLAY_GLYPH = '<svg class="asset-recorder-filled-icon" viewBox="0 0 24 24" width="24" height="24" aria-hidden="true"><path fill="currentColor" d="M7 4.5v15l12.5-7.5z"/></svg>';
const PAUSE_GLYPH = '<svg class="asset-recorder-filled-icon" viewBox="0 0 24 24" width="24" height="24" aria-hidden="true"><rect fill="currentColor" x="6" y="4.5" width="4" height="15" rx="1"/><rect fill="currentColor" x="14" y="4.5" width="4" height="15" rx="1"/></svg>';

const fin = (value, fallback) => {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : fallback;
};

const bounds = () => trimBounds(rec.assetRecorderDuration, rec.assetRecorderTrimStart, rec.assetRecorderTrimEnd);

function setTime(media, seconds) {
  try {
    media.currentTime = seconds;
  } catch {
    // A refused seek leaves the medium where it was.
  }
}

export function syncAssetRecorderReviewPlayer() {
  const media = assetRecorderReviewMedia();
  const { start, end, duration } = bounds();
  const time = media ? fin(media.currentTime, start) : start;
  const p = timelinePercents({ start, end, duration, time });
  const seek = els.assetRecorderSeekInput;
  if (seek) {
    seek.min = String(start);
    seek.max = String(end);
    seek.value = String(p.current);
    seek.style.setProperty('--seek-progress', `${p.seek}%`);
  }
  if (els.assetRecorderTimeLabel) {
    els.assetRecorderTimeLabel.textContent = `${recordingClock((p.current - start) * 1000)} / ${recordingClock((end - start) * 1000)}`;
  }
  const button = els.assetRecorderPlayButton;
  if (button) {
    const paused = !media || media.paused;
    const label = paused ? 'Play' : 'Pause';
    if (button.dataset.glyph !== label) {
      button.innerHTML = paused ? PLAY_GLYPH : PAUSE_GLYPH;
      button.dataset.glyph = label;
    }
    button.title = label;
    button.setAttribute('aria-label', label);
  }
  const timeline = els.assetRecorderTrimTimeline;
  if (timeline) {
    timeline.style.setProperty('--trim-start', `${p.start}%`);
    timeline.style.setProperty('--trim-end', `${p.end}%`);
    timeline.style.setProperty('--trim-playhead', `${p.playhead}%`);
  }
  if (els.assetRecorderTrimSelection) {
    els.assetRecorderTrimSelection.style.left = `${p.start}%`;
    els.assetRecorderTrimSelection.style.width = `${Math.max(0, p.end - p.start)}%`;
  }
  if (els.assetRecorderTrimPlayhead) els.assetRecorderTrimPlayhead.style.left = `${p.playhead}%`;
  const label = (id, value) => {
    if (els[id]) els[id].textContent = recordingTrimClock(value);
  };
  label('assetRecorderTrimStartLabel', start);
  label('assetRecorderTrimEndLabel', end);
  label('assetRecorderTrimDurationLabel', end - start);
  label('assetRecorderTrimTotalLabel', duration);
}

export function updateAssetRecorderTrimUi(changed = '') {
  const startInput = els.assetRecorderTrimStartInput;
  const endInput = els.assetRecorderTrimEndInput;
  let input;
  if (changed === 'start') input = startInput?.value;
  if (changed === 'end') input = endInput?.value;
  const next = trimHandles({
    duration: rec.assetRecorderDuration,
    trimStart: rec.assetRecorderTrimStart,
    trimEnd: rec.assetRecorderTrimEnd,
    changed,
    input: input === '' ? undefined : input,
  });
  rec.assetRecorderTrimStart = next.start;
  rec.assetRecorderTrimEnd = next.end;
  for (const [node, value] of [[startInput, next.start], [endInput, next.end]]) {
    if (!node) continue;
    node.max = String(next.duration);
    node.step = '0.05';
    node.value = String(value);
  }
  const media = assetRecorderReviewMedia();
  if (rec.assetRecorderBlob && media) {
    const time = fin(media.currentTime, 0);
    if (time < next.start || time > next.end) setTime(media, next.start);
  }
  syncAssetRecorderReviewPlayer();
}

export function setAssetRecorderReviewDuration(value) {
  const n = fin(value, 0);
  if (n > 0) rec.assetRecorderDuration = n;
  rec.assetRecorderDuration = Math.max(MIN_CLIP_SECONDS, fin(rec.assetRecorderDuration, MIN_CLIP_SECONDS));
  rec.assetRecorderTrimStart = 0;
  rec.assetRecorderTrimEnd = rec.assetRecorderDuration;
  updateAssetRecorderTrimUi();
  scheduleAssetRecorderTrimTimeline();
}

export function handleAssetRecorderReviewTimeUpdate() {
  const media = assetRecorderReviewMedia();
  if (rec.assetRecorderBlob && media) {
    const { start, end } = bounds();
    const time = fin(media.currentTime, start);
    if (time < start - 0.03) setTime(media, start);
    else if (!media.paused && time >= end - 0.015) {
      media.pause();
      setTime(media, end);
    }
  }
  syncAssetRecorderReviewPlayer();
}

export function toggleAssetRecorderReviewPlayback() {
  const media = assetRecorderReviewMedia();
  if (rec.assetRecorderBlob && media) {
    if (!media.paused) {
      media.pause();
    } else {
      const { start, end } = bounds();
      const time = fin(media.currentTime, start);
      if (time < start - 0.02 || time >= end - 0.02) setTime(media, start);
      Promise.resolve(media.play?.()).catch(() => {});
    }
  }
  syncAssetRecorderReviewPlayer();
}

export function seekAssetRecorderReview() {
  const media = assetRecorderReviewMedia();
  if (rec.assetRecorderBlob && media) setTime(media, fin(els.assetRecorderSeekInput?.value, bounds().start));
  syncAssetRecorderReviewPlayer();
}

export function seekAssetRecorderTrimTimeline(event) {
  const timeline = els.assetRecorderTrimTimeline;
  if (!rec.assetRecorderBlob || !timeline) return;
  if (event.target?.closest?.('.asset-recorder-trim-range')) return;
  const rect = timeline.getBoundingClientRect();
  if (!rect.width) return;
  const ratio = Math.min(1, Math.max(0, (event.clientX - rect.left) / rect.width));
  const { start, end, duration } = bounds();
  const media = assetRecorderReviewMedia();
  if (media) setTime(media, Math.min(end, Math.max(start, duration * ratio)));
  syncAssetRecorderReviewPlayer();
}

export function resetAssetRecorderTrim() {
  rec.assetRecorderTrimStart = 0;
  rec.assetRecorderTrimEnd = Math.max(MIN_CLIP_SECONDS, fin(rec.assetRecorderDuration, 0));
  updateAssetRecorderTrimUi();
  const media = assetRecorderReviewMedia();
  if (media) setTime(media, 0);
  syncAssetRecorderReviewPlayer();
}

// ----- the timeline -----

function cssColor(name, fallback) {
  const global = editorGlobal();
  const value = global.getComputedStyle?.(global.document.documentElement).getPropertyValue(name).trim();
  return value || fallback;
}

function sizeAssetRecorderTimelineCanvas(canvas) {
  const rect = canvas.getBoundingClientRect();
  const size = timelineCanvasSize(Math.round(rect.width), Math.round(rect.height), editorGlobal().devicePixelRatio);
  if (canvas.width !== size.width) canvas.width = size.width;
  if (canvas.height !== size.height) canvas.height = size.height;
  return size;
}

function drawAssetRecorderTimelineEmpty(canvas, message = '') {
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = cssColor('--surface-subtle', '#eef1f4');
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  if (!message) return;
  ctx.fillStyle = cssColor('--muted', '#667085');
  ctx.font = `${Math.max(18, Math.round(canvas.height * 0.17))}px Inter, sans-serif`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(message, canvas.width / 2, canvas.height / 2);
}

export function waitForMediaEvent(target, name, limit = 1200) {
  const global = editorGlobal();
  return new Promise((resolve) => {
    let timer = 0;
    const done = () => {
      global.clearTimeout(timer);
      target.removeEventListener(name, done);
      resolve();
    };
    target.addEventListener(name, done, { once: true });
    timer = global.setTimeout(done, limit);
  });
}

export async function decodeAssetRecorderWaveform(blob, width) {
  const global = editorGlobal();
  const AudioContextClass = global.AudioContext || global.webkitAudioContext;
  if (!blob || !AudioContextClass) return null;
  let context = null;
  try {
    context = new AudioContextClass();
    const buffer = await context.decodeAudioData(await blob.arrayBuffer());
    const channels = [];
    for (let c = 0; c < buffer.numberOfChannels; c += 1) channels.push(buffer.getChannelData(c));
    return waveformBins(channels, width);
  } catch {
    return null;
  } finally {
    try {
      await context?.close?.();
    } catch {
      // Already closed.
    }
  }
}

function drawAssetRecorderWaveform(ctx, values, x, y, width, height, backdrop) {
  if (!values || !values.length) return false;
  if (backdrop) {
    ctx.fillStyle = 'rgba(7,13,18,.72)';
    ctx.fillRect(x, y, width, height);
  }
  ctx.fillStyle = cssColor('--green', '#f5840b');
  const centre = y + height / 2;
  const half = height * 0.4;
  const slot = width / values.length;
  const barWidth = Math.max(1, slot * 0.62);
  values.forEach((value, i) => {
    const reach = Math.max(1, value * half);
    ctx.fillRect(x + i * slot + (slot - barWidth) / 2, centre - reach, barWidth, reach * 2);
  });
  return true;
}

async function renderAssetRecorderVideoTimeline(canvas) {
  const global = editorGlobal();
  const url = rec.assetRecorderObjectUrl;
  if (!url) return;
  drawAssetRecorderTimelineEmpty(canvas, 'Loading thumbnails…');
  const video = global.document.createElement('video');
  try {
    video.muted = true;
    video.preload = 'auto';
    video.playsInline = true;
    video.disablePictureInPicture = true;
    const metadata = waitForMediaEvent(video, 'loadedmetadata', 1800);
    video.src = url;
    await metadata;
    const ctx = canvas.getContext('2d');
    const { width, height } = canvas;
    const layout = thumbnailLayout(width, height, fin(video.duration, rec.assetRecorderDuration));
    ctx.clearRect(0, 0, width, height);
    ctx.fillStyle = '#111820';
    ctx.fillRect(0, 0, width, height);
    for (let i = 0; i < layout.count; i += 1) {
      try {
        const seeked = waitForMediaEvent(video, 'seeked', 650);
        video.currentTime = layout.times[i];
        await seeked;
        const rw = Math.ceil(layout.slot + 1);
        const rh = layout.thumbHeight;
        const fw = video.videoWidth || 16;
        const fh = video.videoHeight || 9;
        const scale = Math.max(rw / fw, rh / fh);
        const sw = rw / scale;
        const sh = rh / scale;
        ctx.drawImage(video, (fw - sw) / 2, (fh - sh) / 2, sw, sh, Math.floor(i * layout.slot), 0, rw, rh);
      } catch {
        // Skip this thumbnail.
      }
    }
    const stripTop = layout.thumbHeight;
    const stripHeight = Math.max(1, height - stripTop);
    const values = await decodeAssetRecorderWaveform(rec.assetWaveformBlob, width);
    if (!drawAssetRecorderWaveform(ctx, values, 0, stripTop, width, stripHeight, true)) {
      ctx.fillStyle = 'rgba(7,13,18,.72)';
      ctx.fillRect(0, stripTop, width, stripHeight);
      ctx.strokeStyle = 'rgba(19,135,90,.72)';
      ctx.lineWidth = Math.max(1, Math.round(height / 70));
      ctx.beginPath();
      ctx.moveTo(0, stripTop + stripHeight / 2);
      ctx.lineTo(width, stripTop + stripHeight / 2);
      ctx.stroke();
    }
  } catch {
    drawAssetRecorderTimelineEmpty(canvas, 'Thumbnails unavailable');
  } finally {
    video.pause();
    video.removeAttribute('src');
    video.load();
  }
}

async function renderAssetRecorderAudioTimeline(canvas) {
  drawAssetRecorderTimelineEmpty(canvas, 'Loading waveform…');
  const values = await decodeAssetRecorderWaveform(rec.assetRecorderBlob, canvas.width);
  if (!values) {
    drawAssetRecorderTimelineEmpty(canvas, 'Waveform unavailable');
    return;
  }
  const ctx = canvas.getContext('2d');
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = cssColor('--surface-subtle', '#eef1f4');
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  drawAssetRecorderWaveform(ctx, values, 0, 0, canvas.width, canvas.height, false);
}

export async function renderAssetRecorderTrimTimeline() {
  const canvas = els.assetRecorderTimelineCanvas;
  if (!rec.assetRecorderBlob || !canvas || typeof canvas.getContext !== 'function') return;
  sizeAssetRecorderTimelineCanvas(canvas);
  if (currentNeeds().video) await renderAssetRecorderVideoTimeline(canvas);
  else await renderAssetRecorderAudioTimeline(canvas);
}

export function scheduleAssetRecorderTrimTimeline() {
  const global = editorGlobal();
  global.clearTimeout(rec.assetRecorderTimelineRenderTimer);
  rec.assetRecorderTimelineRenderTimer = global.setTimeout(() => {
    rec.assetRecorderTimelineRenderTimer = 0;
    global.requestAnimationFrame(() => {
      renderAssetRecorderTrimTimeline().catch(() => {});
    });
  }, 60);
}

// Back to no reviewed clip: no pending redraw, no side-recorder audio, both players emptied (the
// video keeps a live stream it shows), the clip's address revoked, duration and trim 0.
export function revokeAssetRecorderObjectUrl() {
  const global = editorGlobal();
  global.clearTimeout(rec.assetRecorderTimelineRenderTimer);
  rec.assetRecorderTimelineRenderTimer = 0;
  rec.assetWaveformBlob = null;
  rec.assetWaveformChunks = [];
  rec.assetWaveformStopPromise = Promise.resolve();
  rec.assetWaveformStopResolve = null;
  for (const media of [els.assetRecorderPreview, els.assetRecorderAudioPreview]) {
    if (!media) continue;
    try {
      media.pause();
    } catch {
      // Nothing playing.
    }
    if (media === els.assetRecorderPreview && media.srcObject) continue;
    if (media.getAttribute('src')) {
      media.removeAttribute('src');
      try {
        media.load();
      } catch {
        // Nothing loaded.
      }
    }
  }
  if (rec.assetRecorderObjectUrl) global.URL?.revokeObjectURL?.(rec.assetRecorderObjectUrl);
  rec.assetRecorderObjectUrl = '';
  rec.assetRecorderDuration = 0;
  rec.assetRecorderTrimStart = 0;
  rec.assetRecorderTrimEnd = 0;
}

export function bindAssetRecorderReview() {
  for (const media of [els.assetRecorderPreview, els.assetRecorderAudioPreview]) {
    if (!media) continue;
    media.addEventListener('loadedmetadata', () => {
      if (rec.assetRecorderBlob && media === assetRecorderReviewMedia() && Number.isFinite(media.duration) && media.duration > 0) {
        setAssetRecorderReviewDuration(media.duration);
      }
    });
    media.addEventListener('timeupdate', handleAssetRecorderReviewTimeUpdate);
    for (const name of ['play', 'pause', 'ended']) media.addEventListener(name, syncAssetRecorderReviewPlayer);
  }
  els.assetRecorderPlayButton?.addEventListener('click', toggleAssetRecorderReviewPlayback);
  els.assetRecorderSeekInput?.addEventListener('input', seekAssetRecorderReview);
  els.assetRecorderTrimStartInput?.addEventListener('input', () => updateAssetRecorderTrimUi('start'));
  els.assetRecorderTrimEndInput?.addEventListener('input', () => updateAssetRecorderTrimUi('end'));
  els.assetRecorderTrimTimeline?.addEventListener('pointerdown', seekAssetRecorderTrimTimeline);
  els.resetAssetRecorderTrimButton?.addEventListener('click', resetAssetRecorderTrim);
}
