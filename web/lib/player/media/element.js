// A media element configured from its object: speed, volume, muting, poster, and the played segment
// with its own loop and end; the reliable seek that waits for the media when it is not ready, and the
// effective duration that falls back to the object's duration hint.
import { num, record } from '../util.js';
import { mediaPlaybackRate, mediaPreload, mediaSegment, mediaVolume } from './model.js';

const SEEK_RETRY_EVENTS = ['loadedmetadata', 'durationchange', 'loadeddata', 'canplay', 'progress'];
const HAVE_METADATA = 1;

const hasOwn = (object, key) => Object.prototype.hasOwnProperty.call(object, key);

// The element's own duration when known, else its stored duration hint, else the fallback.
export function effectiveMediaDuration(element, fallback = 0) {
  const own = Number(element && element.duration);
  if (Number.isFinite(own) && own > 0) return own;
  const hint = element && hasOwn(element, '_veskaDurationHint') ? num(element._veskaDurationHint, 0) : num(fallback, 0);
  if (hint > 0) return hint;
  return Math.max(0, num(fallback, 0));
}

function retryPendingSeek(element) {
  const pending = element._veskaPendingSeek;
  if (pending) setMediaCurrentTimeReliable(element, pending.seconds, pending.start, pending.end);
}

// Seeks within [start, end] (or the known duration) now when the media allows it, else keeps the
// seek pending until the media is ready; answers whether it was applied now.
export function setMediaCurrentTimeReliable(element, seconds, start = 0, end = 0) {
  const from = Math.max(0, num(start, 0));
  const to = Math.max(0, num(end, 0));
  const asked = Number(seconds);
  const wanted = Math.max(0, Number.isNaN(asked) || seconds === null || seconds === undefined || seconds === '' ? from : asked);
  const duration = effectiveMediaDuration(element, 0);
  const ready = num(element.readyState, 0) >= HAVE_METADATA || duration > 0;
  if (ready) {
    let upper = Infinity;
    if (to > from) upper = to;
    else if (duration > 0) upper = duration;
    const applied = Math.max(from, Math.min(wanted, upper));
    try {
      element.currentTime = applied;
      element._veskaPendingSeek = null;
      return true;
    } catch {
      // kept pending below
    }
  }
  element._veskaPendingSeek = { seconds: wanted, start: from, end: to };
  if (!element._veskaPendingSeekBound) {
    element._veskaPendingSeekBound = true;
    for (const type of SEEK_RETRY_EVENTS) element.addEventListener(type, () => retryPendingSeek(element));
  }
  return false;
}

// options: {audioPreference} (lower-cased "off" mutes).
export function configureMediaElement(element, object, options = {}) {
  const content = record(object && object.content);
  const { start, end, hint, hasSegment } = mediaSegment(content);
  const isVideo = String(element.tagName).toLowerCase() === 'video';
  element._veskaDurationHint = hint;
  element.preload = mediaPreload(content);
  const rate = mediaPlaybackRate(content);
  element.defaultPlaybackRate = rate;
  element.playbackRate = rate;
  element.volume = mediaVolume(content);
  element.loop = content.loop === true && !hasSegment;
  if (String(options.audioPreference ?? '').toLowerCase() === 'off' || (isVideo && content.muted === true)) element.muted = true;
  if (isVideo && content.posterSrc) element.poster = String(content.posterSrc);
  element._veskaSegmentEnded = false;

  const atEnd = () => hasSegment && element.currentTime >= end - 0.02;
  const seekToStart = () => setMediaCurrentTimeReliable(element, start, start, end);

  element.addEventListener('loadedmetadata', () => {
    if (start > 0 && effectiveMediaDuration(element, hint) > 0 && element.currentTime < start - 0.05) seekToStart();
  });
  element.addEventListener('play', () => {
    if (element.currentTime < start - 0.05 || atEnd()) seekToStart();
    element._veskaSegmentEnded = false;
  });
  element.addEventListener('seeking', () => {
    if (!atEnd()) element._veskaSegmentEnded = false;
  });
  if (!hasSegment) return;
  element.addEventListener('timeupdate', () => {
    if (element.currentTime < end) return;
    if (content.loop === true) {
      seekToStart();
      element._veskaSegmentEnded = false;
      try {
        Promise.resolve(element.play()).catch(() => {});
      } catch { /* refused */ }
      return;
    }
    if (element._veskaSegmentEnded) return;
    element._veskaSegmentEnded = true;
    element.pause();
    setMediaCurrentTimeReliable(element, end, start, end);
    element.dispatchEvent(new Event('ended'));
  });
}
