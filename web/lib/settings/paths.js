// The settings object: defaults, dotted keys and merging over the defaults.

function deepFreeze(value) {
  if (value && typeof value === 'object') {
    for (const item of Object.values(value)) deepFreeze(item);
    Object.freeze(value);
  }
  return value;
}

export const SETTINGS_DEFAULTS = deepFreeze({
  ui: { appearance: 'system', language: 'system', scale: 100 },
  user: { name: '', initials: '', organization: '', email: '' },
  fonts: { disabled: [] },
  files: { autosaveRecovery: true, autosaveIntervalSeconds: 30 },
  updates: { channel: 'stable', autoCheck: true },
  recent: { limit: 30 },
});

export const INVALID_KEY = 'Invalid suite setting key.';
const MAX_KEY_LENGTH = 160;
const FORBIDDEN_PARTS = new Set(['__proto__', 'prototype', 'constructor']);

export function normalizeKey(key) {
  const text = String(key ?? '').trim().replace(/^\.+|\.+$/g, '');
  const parts = text.split('.');
  if (!text || text.length > MAX_KEY_LENGTH || parts.some((part) => !part || FORBIDDEN_PARTS.has(part))) {
    throw new Error(INVALID_KEY);
  }
  return text;
}

// A copy through JSON; a value that cannot be serialised is used as it is.
export function clone(value) {
  try {
    const text = JSON.stringify(value);
    return text === undefined ? value : JSON.parse(text);
  } catch {
    return value;
  }
}

const isPlainObject = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value);

// Own data property, also for names such as "__proto__" that parsed JSON may carry.
function put(target, name, value) {
  Object.defineProperty(target, name, { value, writable: true, enumerable: true, configurable: true });
}

function mergeInto(base, stored) {
  for (const name of Object.keys(stored)) {
    const incoming = stored[name];
    const current = Object.hasOwn(base, name) ? base[name] : undefined;
    if (isPlainObject(incoming) && isPlainObject(current)) mergeInto(current, incoming);
    else put(base, name, clone(incoming));
  }
  return base;
}

export function mergeDefaults(defaults, stored) {
  const result = clone(defaults);
  if (!isPlainObject(stored)) return result;
  return mergeInto(result, stored);
}

export function setPath(target, key, value) {
  const parts = normalizeKey(key).split('.');
  let node = target;
  for (const part of parts.slice(0, -1)) {
    if (!isPlainObject(node[part]) || !Object.hasOwn(node, part)) put(node, part, {});
    node = node[part];
  }
  put(node, parts[parts.length - 1], clone(value));
  return target;
}

// { found, value } for a dotted key.
export function lookupPath(source, key) {
  let node = source;
  for (const part of normalizeKey(key).split('.')) {
    if (!node || typeof node !== 'object' || !Object.hasOwn(node, part)) return { found: false, value: undefined };
    node = node[part];
  }
  return { found: true, value: node };
}

export function getPath(source, key, fallback) {
  const { found, value } = lookupPath(source, key);
  return found ? value : fallback;
}

export function deletePath(target, key) {
  const parts = normalizeKey(key).split('.');
  let node = target;
  for (const part of parts.slice(0, -1)) {
    if (!node || typeof node !== 'object' || !Object.hasOwn(node, part)) return false;
    node = node[part];
  }
  const last = parts[parts.length - 1];
  if (!node || typeof node !== 'object' || !Object.hasOwn(node, last)) return false;
  delete node[last];
  return true;
}
