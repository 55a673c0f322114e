// The suite-wide recent list over a recent host (`list`, `record`, `remove`).
import { appById, catalogById, fileByExtension } from './registry.js';

const ext = (value) => String(value ?? '').trim().replace(/^\./, '').toLowerCase();
const collator = new Intl.Collator();

export function normalizeRecent(entry, fallbackAppId) {
  if (!entry || typeof entry !== 'object') return null;
  const path = String(entry.path || entry.name || '').trim();
  if (!path) return null;
  const fileType = fileByExtension(path);
  const format = ext(entry.format) || (fileType ? ext(fileType.extension) : '');
  const fileApp = fileType ? appById(fileType.appId) : null;
  if (fileApp && !fileApp.formats.includes(format)) return null;
  const ownerId = fileApp?.id || entry.appId || fallbackAppId || '';
  const owner = appById(ownerId);
  const row = {
    name: entry.name ? String(entry.name) : path,
    path,
    format,
    appId: owner ? owner.id : ownerId,
    kind: fileType?.kind || owner?.kind || entry.kind || '',
    lastOpenedAt: entry.lastOpenedAt || new Date().toISOString(),
  };
  if (entry.metadata && typeof entry.metadata === 'object') row.metadata = JSON.parse(JSON.stringify(entry.metadata));
  return row;
}

function clampLimit(value) {
  const number = Math.floor(Number(value));
  return Number.isFinite(number) && number > 0 ? Math.min(100, number) : 0;
}

// host: the recent host; currentApp: the current application row; settings: the settings store.
export function createSuiteRecent({ host, currentApp, settings }) {
  const formatsOf = (app) => (Array.isArray(app?.formats) ? app.formats : []);
  const ownedBy = (row, app) => row.appId === app.id
    && (!formatsOf(app).length || formatsOf(app).includes(row.format));

  async function limitFrom(options) {
    const given = clampLimit(options?.limit);
    if (given) return given;
    try {
      const stored = clampLimit(await settings?.get('recent.limit'));
      if (stored) return stored;
    } catch { /* unreadable settings: the built-in length */ }
    return 30;
  }

  async function list(options = {}) {
    const raw = host?.list ? await host.list() : [];
    let rows = (Array.isArray(raw) ? raw : [])
      .map((entry) => normalizeRecent(entry, currentApp.id))
      .filter(Boolean);
    if (options.currentApp === true) rows = rows.filter((row) => ownedBy(row, currentApp));
    if (options.appId) {
      const app = appById(options.appId) || catalogById(options.appId) || { id: String(options.appId), formats: [] };
      rows = rows.filter((row) => ownedBy(row, app));
    }
    if (options.kind) rows = rows.filter((row) => row.kind === options.kind);
    if (Array.isArray(options.formats) && options.formats.length) {
      const wanted = new Set(options.formats.map(ext));
      rows = rows.filter((row) => wanted.has(row.format));
    }
    rows.sort((a, b) => collator.compare(String(b.lastOpenedAt), String(a.lastOpenedAt)));
    return rows.slice(0, await limitFrom(options));
  }

  async function record(entry) {
    const row = normalizeRecent(entry, currentApp.id);
    if (!row) return list({ currentApp: true });
    return host?.record ? host.record(row) : [];
  }

  async function remove(path) {
    return host?.remove ? host.remove(String(path ?? '')) : [];
  }

  return Object.freeze({ list, record, remove });
}
