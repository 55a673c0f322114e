// Data-URL helpers for embedded media: codec-list removal, media family and content key.

// Only the header of a data URL is ever inspected; the media bytes after it are never scanned or copied
// unless the header changes.
const HEADER_WINDOW = 4096;
const MEDIA_PREFIX = /^data:(video|audio)\//i;
const FAMILY_PREFIX = /^data:(image|video|audio)\//i;
const CODECS_PARAM = /;[ \t]*codecs[ \t]*=[ \t]*("[^"]*"|[^;]*)/gi;

// Removes a `;codecs=` parameter from the media type of a video or audio data URL; any other text is
// returned unchanged. A Map passed as cache makes every occurrence of one source give one and the same
// result string, so a large medium used many times is rebuilt (and held in memory) once.
export function normalizeEmbeddedMediaDataUrl(src, cache) {
  if (typeof src !== 'string' || !MEDIA_PREFIX.test(src.slice(0, 12))) return src;
  const end = src.slice(0, HEADER_WINDOW).toLowerCase().indexOf(';base64,');
  if (end < 0) return src;
  const header = src.slice(0, end);
  if (!/codecs/i.test(header)) return src;
  const cleaned = header.replace(CODECS_PARAM, '');
  if (cleaned === header) return src;
  if (cache && cache.has(src)) return cache.get(src);
  const result = cleaned + src.slice(end);
  if (cache) cache.set(src, result);
  return result;
}

// "image", "video" or "audio" for a data URL of that media family, else the empty text. (Removing a
// codec list never changes the media family, so only the start of the text is read.)
export function dataUrlKind(src) {
  if (typeof src !== 'string') return '';
  const match = FAMILY_PREFIX.exec(src.slice(0, 12));
  return match ? match[1].toLowerCase() : '';
}

// Content key of a media data URL: 32-bit FNV-1a over a sample of its UTF-16 code units (every
// step-th one, step = max(1, floor(length / 2048))), as "asset-<base36>-<length>".
export function assetHash(src) {
  const value = typeof src === 'string' ? src : String(src ?? '');
  const length = value.length;
  const step = Math.max(1, Math.floor(length / 2048));
  let hash = 2166136261;
  for (let i = 0; i < length; i += step) {
    hash = Math.imul((hash ^ value.charCodeAt(i)) >>> 0, 16777619) >>> 0;
  }
  return `asset-${hash.toString(36)}-${length}`;
}
