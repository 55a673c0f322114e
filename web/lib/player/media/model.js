// What the player reads from an audio or video object's content, without the page: the played
// segment, preload, speed, volume and switches of the custom players, the media clock, data
// addresses of embedded media and the check of WebVTT caption text.
import { clamp, num, record } from '../util.js';

export const DEFAULT_FILL = '#f5840b';

// Start, end and duration hint in seconds (each at least 0); a segment exists only when the end lies
// after the start.
export function mediaSegment(content) {
  const c = record(content);
  const start = Math.max(0, num(c.startTime, 0));
  const end = Math.max(0, num(c.endTime, 0));
  const hint = Math.max(0, num(c.durationHint, 0));
  return { start, end, hint, hasSegment: end > start };
}

export function mediaPreload(content) {
  const c = record(content);
  if (c.preload === 'none' && (c.showSeek !== false || c.showDuration !== false)) return 'metadata';
  return c.preload ? String(c.preload) : 'metadata';
}

export function mediaPlaybackRate(content) {
  return clamp(num(record(content).playbackRate, 1), 0.25, 4);
}

export function mediaVolume(content) {
  return clamp(num(record(content).volume, 100), 0, 100) / 100;
}

// The custom players' switches: every control shows unless switched off with exactly false.
export function mediaControls(content) {
  const c = record(content);
  return {
    toggle: c.controls !== false,
    seek: c.showSeek !== false,
    time: c.showDuration !== false,
    volume: c.showVolume !== false,
  };
}

// Seconds as minutes, a colon and two-digit seconds ("0:00", "1:15", "60:00").
export function mediaClock(seconds) {
  const n = Number(seconds);
  const whole = Number.isFinite(n) && n > 0 ? Math.floor(n) : 0;
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

// Percent of the way from start to end, clamped 0..100 (0 for an empty range).
export function progressPercent(now, start, end) {
  if (!(end > start)) return 0;
  return clamp(((now - start) / (end - start)) * 100, 0, 100);
}

// The custom properties of a custom player (kind "audio" or "video") from the object's style.
export function playerCustomProperties(kind, style, projectColor) {
  const s = record(style);
  const video = kind === 'video';
  const props = {
    [`--${kind}-bg`]: String(s.background || (video ? '#111820' : '#ffffff')),
    [`--${kind}-text`]: String(s.color || (video ? '#ffffff' : '#344054')),
    [`--${kind}-fill`]: String(s.fill || projectColor || DEFAULT_FILL),
    [`--${kind}-track`]: String(s.trackColor || (video ? '#65716d' : '#dbe7e2')),
    [`--${kind}-control`]: String(s.controlColor || '#ffffff'),
    [`--${kind}-radius`]: `${num(s.radius, 8)}px`,
  };
  if (video) {
    props['--video-border-color'] = String(s.borderColor || '#2f3a40');
    props['--video-border-width'] = `${num(s.borderWidth, 0)}px`;
  }
  return props;
}

// The inline border of the custom audio player.
export function audioPlayerBorder(style) {
  const s = record(style);
  return `${num(s.borderWidth, 1)}px solid ${String(s.borderColor || '#c8d0d8')}`;
}

const MEDIA_DATA_URL = /^data:(?:audio|video)\//i;

export function isMediaDataUrl(src) {
  return MEDIA_DATA_URL.test(String(src ?? ''));
}

// An audio or video data address without a codecs parameter right before ";base64," (the codec
// list may hold commas: "data:video/webm;codecs=vp8,opus;base64,…").
export function stripCodecsParameter(src) {
  const text = String(src ?? '');
  if (!isMediaDataUrl(text)) return text;
  const lower = text.toLowerCase();
  const marker = lower.indexOf(';base64,');
  if (marker < 0) return text;
  const codecs = lower.lastIndexOf(';codecs=', marker);
  if (codecs < 0 || lower.slice(codecs + 1, marker).includes(';')) return text;
  return text.slice(0, codecs) + text.slice(marker);
}

// The type of a data address: the text between "data:" and the first semicolon, lower-cased
// ("application/octet-stream" when empty).
export function dataUrlType(src) {
  const text = String(src ?? '');
  const head = text.slice(5, text.indexOf(',') < 0 ? text.length : text.indexOf(','));
  const type = head.split(';')[0].trim().toLowerCase();
  return type || 'application/octet-stream';
}

const VTT_HEADER = /^WEBVTT(?:[ \t][^\r\n]*)?(?:\r\n|\r|\n|$)/;
const VTT_TIME = '(?:\\d{2,}:)?\\d{2}:\\d{2}\\.\\d{3}';
const VTT_CUE_TIMING = new RegExp(`^[^\\S\\r\\n]*${VTT_TIME}[^\\S\\r\\n]+-->[^\\S\\r\\n]+${VTT_TIME}(?=\\s|$)`, 'm');

// The caption text ready for a track (its byte-order mark removed), or null when it is no WebVTT
// text with at least one cue timing.
export function captionText(value) {
  const text = String(value ?? '').replace(/^\uFEFF/, '');
  if (!VTT_HEADER.test(text) || !VTT_CUE_TIMING.test(text)) return null;
  return text;
}

export function captionTrackSource(text) {
  return `data:text/vtt;charset=utf-8,${encodeURIComponent(text)}`;
}

// The track attributes of a video's captions, or null when it has no valid caption text.
export function captionTrack(accessibility, presentationLanguage) {
  const a = record(accessibility);
  const text = captionText(a.captionsVtt);
  if (text === null) return null;
  const language = String(a.captionsLanguage ?? '').trim() || String(presentationLanguage ?? '').trim() || 'en';
  return {
    kind: 'captions',
    srclang: language,
    label: a.captionsLabel ? String(a.captionsLabel) : 'Captions',
    default: a.captionsDefault !== false,
    src: captionTrackSource(text),
  };
}
