// Object links and actions: which targets are accepted and what a link record asks for. Pure
// functions; the click wiring lives in objects.js.
import { isRecord } from './util.js';

export const COMMAND_ACTIONS = Object.freeze([
  'previous-page', 'next-page', 'first-page', 'last-page', 'last-visited-page', 'hide', 'stop', 'fade-out', 'none',
  'sound', 'verb',
]);

export function safeWebUrl(value) {
  const raw = String(value ?? '').trim();
  if (!raw) return '';
  try {
    const url = new URL(raw);
    return (url.protocol === 'http:' || url.protocol === 'https:') && url.host ? url.href : '';
  } catch {
    return '';
  }
}

export function safeEmailUrl(value) {
  const original = String(value ?? '');
  if (/[\r\n]/.test(original)) return '';
  const raw = original.trim();
  try {
    const url = new URL(raw);
    return url.protocol === 'mailto:' && url.pathname.includes('@') ? raw : '';
  } catch {
    return '';
  }
}

export function safeFileTarget(value) {
  const raw = String(value ?? '').trim();
  const scheme = /^[a-z][a-z0-9+.-]*:/i.exec(raw);
  if (!scheme) return raw;
  return scheme[0].toLowerCase() === 'file:' ? raw : '';
}

export function safeActionTarget(kind, value) {
  switch (kind) {
    case 'web': return safeWebUrl(value);
    case 'email': return safeEmailUrl(value);
    case 'file': return safeFileTarget(value);
    case 'slide': return String(value ?? '').trim();
    default: return '';
  }
}

// What an object's link record asks for: {kind, action, command, target, rawTarget, live}, or null
// when the object has no link record.
export function resolveActionLink(link) {
  if (!isRecord(link)) return null;
  const kind = String(link.type || 'web').toLowerCase();
  const rawTarget = link.target === undefined || link.target === null ? '' : String(link.target);
  let action = String(link.action || '').toLowerCase();
  if (!action && rawTarget.trim()) action = 'show';
  const command = COMMAND_ACTIONS.includes(action);
  const target = command ? rawTarget : safeActionTarget(kind, rawTarget);
  return { kind, action, command, target, rawTarget, live: command || Boolean(action && target) };
}
