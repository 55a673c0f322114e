// Browser recent-file lists kept in a store part under `recent-files`, newest first,
// one row per path.
import { fileExt, toExtension } from './names.js';

const KEY = 'recent-files';

// options: { limit, appId (the configuration's), suite (true for the suite-wide list) }
export function createRecentList(store, { limit, appId, suite = false, now = () => new Date() }) {
  async function list() {
    const value = await store.get(KEY);
    return Array.isArray(value) ? value : [];
  }

  async function record(entry) {
    const path = String(entry?.path || entry?.name || '').trim();
    if (!path) return list();
    const row = {
      name: entry?.name ? String(entry.name) : path,
      path,
      format: toExtension(entry?.format || fileExt(path)),
      appId: suite ? (entry?.appId || appId) : appId,
      lastOpenedAt: suite && entry?.lastOpenedAt ? entry.lastOpenedAt : now().toISOString(),
    };
    const rows = [row, ...(await list()).filter((item) => item?.path !== path)].slice(0, limit);
    await store.set(KEY, rows);
    return rows;
  }

  async function remove(path) {
    const target = String(path ?? '');
    const rows = (await list()).filter((item) => item?.path !== target);
    await store.set(KEY, rows);
    return rows;
  }

  return Object.freeze({ list, record, remove });
}
