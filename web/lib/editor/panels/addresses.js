// Addresses of objects and links: web pages, e-mail, files and embeddable videos. The web-page and
// action-link rules live with the document model; this module adds the other three.
import { normalizeActionLink, normalizeWebUrl } from '../../model/links.js';

export { normalizeActionLink, normalizeWebUrl };

const trimmed = (value) => (typeof value === 'string' ? value.trim() : '');

export function normalizeEmailLink(value) {
  let target = trimmed(value);
  if (!target) return '';
  if (!/^mailto:/i.test(target)) target = `mailto:${target}`;
  let address;
  try {
    address = decodeURIComponent(target.slice(7).split('?')[0]);
  } catch {
    return '';
  }
  if (!address || !address.includes('@') || /[\r\n]/.test(address) || /[\r\n]/.test(target)) return '';
  return target;
}

// A local file reference; any scheme other than file: (a one-letter "scheme" is a drive letter) gives ''.
export function normalizeFileLinkTarget(value) {
  const target = trimmed(value);
  const scheme = /^([a-z][a-z0-9+.-]*):/i.exec(target);
  if (!scheme || scheme[1].length === 1 || scheme[1].toLowerCase() === 'file') return target;
  return '';
}

const YOUTUBE_HOSTS = new Set(['youtube.com', 'www.youtube.com', 'm.youtube.com']);
const YOUTUBE_SHORT = 'youtu.be';
const VIMEO_HOSTS = new Set(['vimeo.com', 'www.vimeo.com']);

// A page of a public video service becomes its embed address; other http(s) addresses come back in
// canonical form; anything else gives ''.
export function normalizeEmbedUrl(value) {
  const raw = trimmed(value);
  if (!raw) return '';
  let url;
  try {
    url = new URL(raw);
  } catch {
    return '';
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return '';
  const host = url.hostname.toLowerCase();
  const firstSegment = url.pathname.split('/').filter(Boolean)[0] || '';
  if (YOUTUBE_HOSTS.has(host) && url.pathname.replace(/\/+$/, '') === '/watch') {
    const id = url.searchParams.get('v') || '';
    return id ? `https://www.youtube.com/embed/${encodeURIComponent(id)}` : '';
  }
  if (host === YOUTUBE_SHORT) return firstSegment ? `https://www.youtube.com/embed/${encodeURIComponent(firstSegment)}` : '';
  if (VIMEO_HOSTS.has(host)) return firstSegment ? `https://player.vimeo.com/video/${encodeURIComponent(firstSegment)}` : '';
  return url.href;
}
