// File hand-off between application pages: a file stored in the suite part of the store
// under `web-open:<uuid>` (or a given key) as Base64.
import { base64Bytes, bytesBase64 } from './bytes.js';
import { fileExt, toExtension } from './names.js';

export function randomId(global) {
  try {
    if (typeof global?.crypto?.randomUUID === 'function') return global.crypto.randomUUID();
  } catch { /* fall through */ }
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
}

export function createFileHandoff(global, suiteStore, config) {
  const key = () => `web-open:${randomId(global)}`;

  async function put(file, meta = {}, wantedKey) {
    const FileType = global.File;
    if (!FileType || !(file instanceof FileType)) throw new Error('A browser File is required.');
    const name = meta?.name || file.name || '';
    const record = {
      version: 1,
      name,
      type: meta?.type || file.type || '',
      format: toExtension(meta?.format || fileExt(name)),
      appId: meta?.appId || config.appId,
      createdAt: new Date().toISOString(),
      size: file.size,
      base64: bytesBase64(new Uint8Array(await file.arrayBuffer())),
    };
    const storeKey = wantedKey || key();
    if (!(await suiteStore.set(storeKey, record))) return null;
    return Object.freeze({ ...record, key: storeKey });
  }

  async function get(storeKey, options = {}) {
    if (!storeKey) return null;
    const record = await suiteStore.get(storeKey);
    if (!record || typeof record !== 'object' || !record.base64) return null;
    if (options?.remove) await suiteStore.delete(storeKey);
    return Object.freeze({ ...record, key: storeKey, bytes: base64Bytes(record.base64) });
  }

  const take = (storeKey) => get(storeKey, { remove: true });

  async function copy(storeKey, newKey) {
    const record = storeKey ? await suiteStore.get(storeKey) : null;
    if (!record || typeof record !== 'object' || !record.base64) return null;
    const target = newKey || key();
    const copied = { ...record, createdAt: new Date().toISOString() };
    if (!(await suiteStore.set(target, copied))) return null;
    return Object.freeze({ ...copied, key: target });
  }

  return Object.freeze({ key, put, get, take, copy });
}
