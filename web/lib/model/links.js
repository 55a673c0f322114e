// Addresses stored in objects: web-page URLs and object action links.
import { isPlainObject, text, trimmed } from './util.js';

const HAS_SCHEME = /^[a-z][a-z0-9+.-]*:\/\//i;
const OPAQUE_SCHEME = /^(?:javascript|vbscript|data|mailto|tel|file|about|blob|ftp|ws|wss):/i;
const PLACEHOLDER = /^(https?):\/?\/?$/i;

// An http or https address in its canonical form. With the placeholder option an empty or unusable
// value gives "https://" (or "http://" for a bare http prefix); without it, the empty text.
export function normalizeWebUrl(value, { placeholder = false } = {}) {
  const raw = trimmed(value);
  const fallback = placeholder ? 'https://' : '';
  if (!raw) return fallback;
  const bare = PLACEHOLDER.exec(raw);
  if (bare) return placeholder ? `${bare[1].toLowerCase()}://` : '';
  const candidate = HAS_SCHEME.test(raw) || OPAQUE_SCHEME.test(raw) ? raw : `https://${raw}`;
  try {
    const url = new URL(candidate);
    if ((url.protocol === 'http:' || url.protocol === 'https:') && url.hostname) return url.href;
  } catch {
    // not an address
  }
  return fallback;
}

export const ACTION_LINK_COMMANDS = Object.freeze([
  'previous-page', 'next-page', 'first-page', 'last-page', 'last-visited-page', 'hide', 'stop', 'fade-out', 'none',
  'sound', 'verb',
]);

function emailTarget(value) {
  let target = trimmed(value);
  if (!target) return '';
  if (!/^mailto:/i.test(target)) target = `mailto:${target}`;
  const address = target.slice(7).split('?')[0];
  if (!address.includes('@') || /[\r\n]/.test(target)) return '';
  try {
    new URL(target); // eslint-disable-line no-new
  } catch {
    return '';
  }
  return target;
}

function fileTarget(value) {
  const target = trimmed(value);
  const scheme = /^([a-z][a-z0-9+.-]*):/i.exec(target);
  // A one-letter "scheme" is a drive letter.
  if (!scheme || scheme[1].length === 1 || scheme[1].toLowerCase() === 'file') return target;
  return '';
}

// The object's link, or null when it leads nowhere.
export function normalizeActionLink(value) {
  if (!isPlainObject(value)) return null;
  const link = { ...value };
  link.type = ['web', 'email', 'slide', 'file'].includes(link.type) ? link.type : 'web';
  const action = trimmed(link.action).toLowerCase();
  if (action) link.action = action;
  else delete link.action;
  link.name = text(link.name);
  if (action && ACTION_LINK_COMMANDS.includes(action)) {
    link.target = trimmed(link.target);
    return link;
  }
  let target;
  if (link.type === 'web') target = normalizeWebUrl(link.target);
  else if (link.type === 'email') target = emailTarget(link.target);
  else if (link.type === 'file') target = fileTarget(link.target);
  else target = trimmed(link.target);
  if (!target) return null;
  link.target = target;
  return link;
}
