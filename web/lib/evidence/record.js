// The Creation Evidence record: constructors, the canonical JSON form and the SHA-256 chain.

import { sha256Hex } from './hash.js';
import { randomUuid } from './uuid.js';

export const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
export const deepCopy = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
const timeText = (value) => (value instanceof Date ? value.toISOString() : String(value));

export function defaultEnv(env = {}) {
  return {
    crypto: env.crypto || globalThis.crypto,
    now: env.now || (() => new Date()),
    uuid: env.uuid || (() => randomUuid(env.crypto || globalThis.crypto)),
  };
}

export function createRecord(createdAt, env) {
  const { now } = defaultEnv(env);
  return {
    version: 1,
    createdAt: createdAt == null ? now().toISOString() : timeText(createdAt),
    sessions: [],
    events: [],
    checkpoints: [],
    submission: null,
    integrity: null,
  };
}

const present = (value) => value !== undefined && value !== null && value !== '';

export function normalizeEvidenceEvent(event, env) {
  const { now, uuid } = defaultEnv(env);
  const e = isObject(event) ? event : {};
  const type = present(e.type) ? String(e.type) : 'edit';
  return {
    id: present(e.id) ? String(e.id) : uuid(),
    time: present(e.time) ? timeText(e.time) : now().toISOString(),
    sessionId: present(e.sessionId) ? String(e.sessionId) : '',
    type,
    label: present(e.label) ? String(e.label) : present(e.type) ? type : 'Edit',
    details: isObject(e.details) ? deepCopy(e.details) : {},
  };
}

export function appendEvent(record, event, env) {
  const copy = isObject(record) ? deepCopy(record) : createRecord(undefined, env);
  if (!Array.isArray(copy.events)) copy.events = [];
  copy.events.push(normalizeEvidenceEvent(event, env));
  copy.integrity = null;
  return copy;
}

const EXCLUDED = new Set(['integrity', 'signature']);

// Lists element by element; objects with their keys sorted by UTF-16 code units and the
// keys `integrity` and `signature` left out at every depth; everything else as it is.
export function canonical(value) {
  if (Array.isArray(value)) return value.map(canonical);
  if (value !== null && typeof value === 'object') {
    const out = {};
    for (const key of Object.keys(value).sort()) {
      // Defined, not assigned, so that a key named "__proto__" stays data and stays covered.
      if (!EXCLUDED.has(key)) Object.defineProperty(out, key, { value: canonical(value[key]), enumerable: true, writable: true, configurable: true });
    }
    return out;
  }
  return value;
}

export const canonicalJson = (value) => JSON.stringify(canonical(value));

export function eventCore(event) {
  const core = isObject(event) ? { ...event } : {};
  delete core.previousHash;
  delete core.chainHash;
  return canonical(core);
}

const chainStep = (running, event, crypto) => sha256Hex(`${running}\n${JSON.stringify(eventCore(event))}`, crypto);

export async function rebuildChain(record, env) {
  const { crypto } = defaultEnv(env);
  const copy = isObject(record) ? deepCopy(record) : {};
  delete copy.integrity;
  if (!Array.isArray(copy.events)) copy.events = [];
  let running = '';
  for (let i = 0; i < copy.events.length; i += 1) {
    const event = isObject(copy.events[i]) ? copy.events[i] : {};
    const hash = await chainStep(running, event, crypto);
    copy.events[i] = { ...event, previousHash: running, chainHash: hash };
    running = hash;
  }
  return copy;
}

export async function chainValid(record, env) {
  const { crypto } = defaultEnv(env);
  const events = isObject(record) && Array.isArray(record.events) ? record.events : [];
  let running = '';
  for (const event of events) {
    const e = isObject(event) ? event : {};
    const previous = e.previousHash == null ? '' : String(e.previousHash);
    if (previous !== running) return false;
    const hash = await chainStep(running, e, crypto);
    if (e.chainHash !== hash) return false;
    running = hash;
  }
  return true;
}
