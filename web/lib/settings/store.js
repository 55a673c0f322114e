// The suite settings store (`VeskaSuite.settings`) over a key-value storage with
// `get`, `set` and `delete` (the facade's suite storage). The whole object lives under
// `settings`; nothing is cached, every call reads the stored object again.
//
// `set`, `delete` and `reset` read, change and write the whole object, so they run one
// after another: two overlapping calls never lose one another's change. Reads wait for
// the writes already queued, so a caller sees its own earlier writes.
import {
  SETTINGS_DEFAULTS, clone, deletePath, lookupPath, mergeDefaults, normalizeKey, setPath,
} from './paths.js';

const KEY = 'settings';
export const SETTINGS_CHANGED = 'veska:suite-settings-changed';

export function createSettingsStore({ storage, global = globalThis, defaults = SETTINGS_DEFAULTS }) {
  let tail = Promise.resolve();

  // Runs `task` after every write queued before it; a failure does not block later ones.
  function queued(task) {
    const result = tail.then(task, task);
    tail = result.then(() => {}, () => {});
    return result;
  }
  const settled = () => tail;

  async function readAll() {
    const stored = storage ? await storage.get(KEY) : null;
    return mergeDefaults(defaults, stored);
  }

  async function write(value) {
    if (!storage) return false;
    return (await storage.set(KEY, value)) !== false;
  }

  function announce(key, value) {
    const Event = global?.CustomEvent;
    if (typeof global?.dispatchEvent !== 'function' || typeof Event !== 'function') return;
    global.dispatchEvent(new Event(SETTINGS_CHANGED, { detail: { key, value: clone(value) } }));
  }

  return Object.freeze({
    defaults,
    async all() {
      await settled();
      return readAll();
    },
    async get(key, fallback) {
      const name = normalizeKey(key);
      await settled();
      const { found, value } = lookupPath(await readAll(), name);
      return found ? clone(value) : fallback;
    },
    async set(key, value) {
      const name = normalizeKey(key);
      return queued(async () => {
        const next = setPath(await readAll(), name, value);
        if (!(await write(next))) return false;
        announce(name, value);
        return true;
      });
    },
    async delete(key) {
      const name = normalizeKey(key);
      return queued(async () => {
        const next = await readAll();
        deletePath(next, name);
        return write(next);
      });
    },
    async reset() {
      return queued(async () => {
        if (storage) await storage.delete(KEY);
        return readAll();
      });
    },
  });
}
