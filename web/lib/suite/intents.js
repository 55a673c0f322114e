// Suite intents: requests from one application page to another, delivered at once to the
// current page, handed to the intent host, or queued in the suite store and broadcast.
import { appById } from './registry.js';

export const INTENT_SCHEMA = 'veska-pembrix-intent';
export const INTENT_QUEUE_KEY = 'pembrix:intents:v1';
export const INTENT_CHANNEL = 'veska-pembrix-suite-intents-v1';
export const INTENT_EVENT = 'veska:suite-intent';
const QUEUE_LIMIT = 100;

function jsonCopy(value) {
  if (value === undefined) return undefined;
  try {
    return JSON.parse(JSON.stringify(value));
  } catch {
    return undefined;
  }
}

function deepFreeze(value) {
  if (value && typeof value === 'object' && !Object.isFrozen(value)) {
    for (const item of Object.values(value)) deepFreeze(item);
    Object.freeze(value);
  }
  return value;
}

function intentId() {
  const random = Math.random().toString(36).slice(2, 9);
  return `intent-${Date.now().toString(36)}-${random}`;
}

// Accepts one object of fields, or the fields as positional arguments.
export function createIntent(input, ...rest) {
  const fields = input && typeof input === 'object'
    ? input
    : {
      action: input,
      targetApp: rest[0],
      sourceApp: rest[1],
      payload: rest[2],
      resource: rest[3],
      id: rest[4],
      createdAt: rest[5],
    };
  const action = String(fields.action ?? '').trim();
  if (!action) throw new Error('Suite intent action is required.');
  const target = appById(fields.targetApp);
  if (!target) throw new Error('Suite intent target app is required or is not currently available.');
  const source = appById(fields.sourceApp);
  return deepFreeze({
    schema: INTENT_SCHEMA,
    version: 1,
    id: fields.id ? String(fields.id) : intentId(),
    action,
    targetApp: target.id,
    sourceApp: source ? source.id : String(fields.sourceApp ?? ''),
    payload: jsonCopy(fields.payload) ?? null,
    resource: jsonCopy(fields.resource) ?? null,
    createdAt: fields.createdAt ? String(fields.createdAt) : new Date().toISOString(),
  });
}

export function validIntent(value) {
  return Boolean(value) && typeof value === 'object'
    && value.schema === INTENT_SCHEMA
    && value.version === 1
    && typeof value.id === 'string'
    && typeof value.action === 'string'
    && Boolean(appById(value.targetApp));
}

// The intent service of one page. store: {get, set}; host: {send, on}.
export function createIntents({ global, store, host, currentApp }) {
  const subscribers = new Set();
  let disposed = false;
  let channel = null;
  let hostOff = null;

  async function readQueue() {
    const value = store ? await store.get(INTENT_QUEUE_KEY) : null;
    return Array.isArray(value) ? value.filter(validIntent) : [];
  }
  async function writeQueue(list) {
    if (store) await store.set(INTENT_QUEUE_KEY, list.slice(-QUEUE_LIMIT));
  }
  async function dequeue(id) {
    const list = await readQueue();
    const rest = list.filter((item) => item.id !== id);
    if (rest.length !== list.length) await writeQueue(rest);
  }

  function deliver(intent) {
    if (disposed) return;
    for (const callback of [...subscribers]) {
      try {
        callback(intent);
      } catch { /* one subscriber's failure does not stop the others */ }
    }
    if (typeof global?.dispatchEvent === 'function' && typeof global.CustomEvent === 'function') {
      global.dispatchEvent(new global.CustomEvent(INTENT_EVENT, { detail: intent }));
    }
  }

  async function receive(value) {
    if (disposed || !validIntent(value) || value.targetApp !== currentApp.id) return;
    const intent = deepFreeze(jsonCopy(value));
    await dequeue(intent.id);
    deliver(intent);
  }

  async function send(value) {
    const intent = validIntent(value)
      ? deepFreeze(jsonCopy(value))
      : createIntent({ ...(value && typeof value === 'object' ? value : {}), sourceApp: value?.sourceApp || currentApp.id });
    if (intent.targetApp === currentApp.id) {
      deliver(intent);
      return { delivered: true, queued: false, intent };
    }
    await writeQueue([...(await readQueue()), intent]);
    if (typeof host?.send === 'function') {
      try {
        const answer = await host.send(intent);
        if (answer?.delivered === true) {
          await dequeue(intent.id);
          return { ...answer, delivered: true, queued: false, intent };
        }
        if (answer?.launched === true) return { ...answer, delivered: false, queued: true, intent };
      } catch { /* fall back to the broadcast channel */ }
    }
    try {
      channel?.postMessage(intent);
    } catch { /* no other page listens */ }
    return { delivered: false, queued: true, intent };
  }

  async function consumePending() {
    const list = await readQueue();
    const mine = list.filter((item) => item.targetApp === currentApp.id);
    if (mine.length) await writeQueue(list.filter((item) => item.targetApp !== currentApp.id));
    for (const intent of mine) deliver(deepFreeze(intent));
    return mine;
  }

  function on(callback) {
    if (typeof callback !== 'function') return () => {};
    subscribers.add(callback);
    return () => subscribers.delete(callback);
  }

  function create(fields = {}) {
    return createIntent({ ...fields, sourceApp: fields.sourceApp || currentApp.id });
  }

  try {
    const off = host?.on?.((value) => { receive(value); });
    if (typeof off === 'function') hostOff = off;
  } catch { /* no host subscription */ }
  try {
    if (typeof global?.BroadcastChannel === 'function') {
      channel = new global.BroadcastChannel(INTENT_CHANNEL);
      channel.onmessage = (event) => { receive(event.data); };
    }
  } catch {
    channel = null;
  }

  function dispose() {
    disposed = true;
    subscribers.clear();
    try { hostOff?.(); } catch { /* already ended */ }
    try { channel?.close(); } catch { /* already closed */ }
    channel = null;
  }

  return {
    service: Object.freeze({ create, validate: validIntent, send, consumePending, on }),
    dispose,
  };
}
