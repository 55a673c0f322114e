// The page's key-value store: one IndexedDB database per namespace, with local storage
// as the fallback when IndexedDB is missing or cannot be opened. Nothing here throws to
// callers: reads answer null and writes answer false when storage fails.

const STORE = 'kv';
// One database handle (or null for "use local storage") per page and database name.
const databases = new WeakMap();

export function storageNamespace(value) {
  const cleaned = String(value ?? '').replace(/[^A-Za-z0-9._-]+/g, '-').toLowerCase();
  return cleaned || 'veska-pembrix';
}

function openDatabase(global, name) {
  let byName = databases.get(global);
  if (!byName) {
    byName = new Map();
    databases.set(global, byName);
  }
  if (!byName.has(name)) {
    byName.set(name, new Promise((resolve) => {
      try {
        const factory = global.indexedDB;
        if (!factory || typeof factory.open !== 'function') return resolve(null);
        const request = factory.open(name, 1);
        request.onupgradeneeded = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains(STORE)) db.createObjectStore(STORE);
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      } catch {
        resolve(null);
      }
    }));
  }
  return byName.get(name);
}

function localStore(global) {
  try {
    const storage = global.localStorage;
    return storage && typeof storage.getItem === 'function' ? storage : null;
  } catch {
    return null;
  }
}

function run(db, mode, action) {
  return new Promise((resolve) => {
    try {
      const tx = db.transaction(STORE, mode);
      const request = action(tx.objectStore(STORE));
      if (mode === 'readonly') {
        request.onsuccess = () => resolve(request.result === undefined ? null : request.result);
        request.onerror = () => resolve(null);
      } else {
        tx.oncomplete = () => resolve(true);
        tx.onerror = () => resolve(false);
        tx.onabort = () => resolve(false);
      }
    } catch {
      resolve(mode === 'readonly' ? null : false);
    }
  });
}

// A store over the database `<namespace>-platform`; `part` gives the key prefix.
function createPart(global, namespace, prefix) {
  const dbName = `${namespace}-platform`;
  const keyOf = (name) => prefix + String(name);
  return Object.freeze({
    async get(name) {
      const key = keyOf(name);
      const db = await openDatabase(global, dbName);
      if (db) return run(db, 'readonly', (store) => store.get(key));
      const storage = localStore(global);
      if (!storage) return null;
      try {
        const text = storage.getItem(key);
        return text == null ? null : JSON.parse(text);
      } catch {
        return null;
      }
    },
    async set(name, value) {
      const key = keyOf(name);
      const db = await openDatabase(global, dbName);
      if (db) return run(db, 'readwrite', (store) => store.put(value, key));
      const storage = localStore(global);
      if (!storage) return false;
      try {
        storage.setItem(key, JSON.stringify(value));
        return true;
      } catch {
        return false;
      }
    },
    async delete(name) {
      const key = keyOf(name);
      const db = await openDatabase(global, dbName);
      if (db) return run(db, 'readwrite', (store) => store.delete(key));
      const storage = localStore(global);
      if (!storage) return false;
      try {
        storage.removeItem(key);
        return true;
      } catch {
        return false;
      }
    },
  });
}

// The application part (`<ns>:platform:<appId>:<name>`) and the suite part (`<ns>:suite:<name>`).
export function createStores(global, config) {
  const namespace = storageNamespace(config?.storageNamespace);
  return {
    storage: createPart(global, namespace, `${namespace}:platform:${config?.appId}:`),
    suiteStorage: createPart(global, namespace, `${namespace}:suite:`),
  };
}

// Used where no browser store exists at all.
export const NULL_STORE = Object.freeze({
  get: async () => null,
  set: async () => false,
  delete: async () => false,
});
