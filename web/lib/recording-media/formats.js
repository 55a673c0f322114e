// Media types of recordings: the extension table, plain forms of types and the candidate
// container formats a media recorder is tried with.

export const formatExtensions = Object.freeze({
  'video/webm': 'webm',
  'audio/webm': 'webm',
  'video/mp4': 'mp4',
  'audio/mp4': 'm4a',
  'video/ogg': 'ogv',
  'audio/ogg': 'ogg',
  'audio/wav': 'wav',
});

// The type without parameters, trimmed and lower-cased ("" for a missing value).
export function baseMime(value) {
  return String(value ?? '').split(';')[0].trim().toLowerCase();
}

export function extensionForMime(type) {
  const base = baseMime(type);
  return Object.hasOwn(formatExtensions, base) ? formatExtensions[base] : 'webm';
}

const CANDIDATES = Object.freeze({
  audiovisual: ['video/webm;codecs=vp8,opus', 'video/webm', 'video/mp4;codecs=avc1.42E01E,mp4a.40.2', 'video/mp4'],
  video: ['video/webm;codecs=vp8', 'video/webm', 'video/mp4;codecs=avc1.42E01E', 'video/mp4'],
  audio: ['audio/webm;codecs=opus', 'audio/webm', 'audio/mp4;codecs=mp4a.40.2', 'audio/mp4'],
});

export function streamKinds(stream) {
  const count = (name) => {
    try {
      return typeof stream?.[name] === 'function' ? stream[name]().length : 0;
    } catch {
      return 0;
    }
  };
  return { video: count('getVideoTracks') > 0, audio: count('getAudioTracks') > 0 };
}

export function candidateFormats(kinds) {
  if (kinds.video && kinds.audio) return [...CANDIDATES.audiovisual];
  if (kinds.video) return [...CANDIDATES.video];
  return [...CANDIDATES.audio];
}

// The order in which recorder formats are tried: supported types the page can also play, then the
// web view's default (the empty type), then supported types it cannot play.
export function recordingFormats(stream, global = globalThis) {
  const kinds = streamKinds(stream);
  const Recorder = global.MediaRecorder;
  const supported = Recorder && typeof Recorder.isTypeSupported === 'function'
    ? candidateFormats(kinds).filter((type) => {
      try { return Boolean(Recorder.isTypeSupported(type)); } catch { return false; }
    })
    : [];
  let element = null;
  try {
    element = global.document?.createElement?.(kinds.video ? 'video' : 'audio') || null;
  } catch {
    element = null;
  }
  const playable = (type) => {
    try { return Boolean(element && typeof element.canPlayType === 'function' && element.canPlayType(type)); } catch { return false; }
  };
  const yes = supported.filter(playable);
  const no = supported.filter((type) => !playable(type));
  return [...yes, '', ...no];
}
