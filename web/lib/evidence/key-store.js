// Where the web identity keeps its private key: a non-extractable key object in the page's
// IndexedDB, so the key material never leaves the browser's key store.

const DB_NAME = 'veska-pembrix-evidence';
const STORE = 'signing-keys';

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error || new Error('IndexedDB request failed.'));
  });
}

export function createIndexedDbKeyStore(indexedDB = globalThis.indexedDB) {
  let opening = null;
  function db() {
    if (!indexedDB) return Promise.reject(new Error('IndexedDB is unavailable.'));
    if (!opening) {
      const req = indexedDB.open(DB_NAME, 1);
      req.onupgradeneeded = () => {
        if (!req.result.objectStoreNames.contains(STORE)) req.result.createObjectStore(STORE);
      };
      opening = request(req).catch((error) => {
        opening = null;
        throw error;
      });
    }
    return opening;
  }
  async function run(mode, work) {
    const database = await db();
    const tx = database.transaction(STORE, mode);
    const result = await request(work(tx.objectStore(STORE)));
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error || new Error('IndexedDB transaction failed.'));
      tx.onabort = () => reject(tx.error || new Error('IndexedDB transaction aborted.'));
    });
    return result;
  }
  return {
    get: async (id) => (await run('readonly', (store) => store.get(id))) || null,
    put: async (id, key) => {
      await run('readwrite', (store) => store.put(key, id));
    },
  };
}

// For hosts without IndexedDB, and for tests.
export function createMemoryKeyStore() {
  const keys = new Map();
  return {
    get: async (id) => keys.get(id) || null,
    put: async (id, key) => {
      keys.set(id, key);
    },
  };
}
