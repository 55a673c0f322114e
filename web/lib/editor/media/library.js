// The media library's data side, without the page: the recent list and its limits, the Project
// listing of every media data URL a document holds (with its uses), the card meta text and the
// small media helpers (times, file names, Blob to data URL).
import { assetHash, dataUrlKind, normalizeEmbeddedMediaDataUrl } from '../../media/data-url.js';
import { readableKey } from '../../i18n/text.js';

export const RECENT_ASSETS_KEY = 'veskaSlidesRecentAssets';
export const RECENT_ASSET_LIMIT = 24;
export const RECENT_ASSET_BYTES = 40 * 1024 * 1024;
export const MEDIA_KINDS = Object.freeze(['image', 'video', 'audio']);

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const finite = (value, fallback = 0) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);
const atLeastZero = (value) => Math.max(0, finite(Number(value), 0));

// "Video", "Audio lines": a key or kind made readable.
export const humanize = (value) => readableKey(String(value ?? ''), { digits: true });

// The estimated bytes of a data URL (Base64 carries 3 bytes in 4 characters).
export const estimatedBytes = (dataUrl) => Math.ceil(String(dataUrl ?? '').length * 0.75);

// m:ss of whole seconds (rounded, at least 0).
export function formatMediaTime(ms) {
  const total = Math.max(0, Math.round(finite(Number(ms), 0) / 1000));
  return `${Math.floor(total / 60)}:${String(total % 60).padStart(2, '0')}`;
}

// The file name kept beside a media member: `fileName` for "src", else "<key without Src>FileName".
export function assetFileNameFor(parent, key, fallback = '') {
  if (!isRecord(parent)) return fallback;
  const name = key === 'src' ? parent.fileName : parent[`${String(key).slice(0, -3)}FileName`];
  return typeof name === 'string' && name ? name : fallback;
}

// A Blob as a normalised data URL; `type` re-types it first.
export function blobToDataUrl(blob, type = '', global = globalThis) {
  return new Promise((resolve, reject) => {
    const source = type && typeof blob?.slice === 'function' ? blob.slice(0, blob.size, type) : blob;
    const reader = new global.FileReader();
    reader.onload = () => resolve(normalizeEmbeddedMediaDataUrl(String(reader.result || '')));
    reader.onerror = () => reject(reader.error || new Error('Recording could not be read.'));
    reader.readAsDataURL(source);
  });
}

// ----- recent library -----

function recentEntry(raw) {
  if (!isRecord(raw) || typeof raw.dataUrl !== 'string') return null;
  const dataUrl = normalizeEmbeddedMediaDataUrl(raw.dataUrl);
  const kind = dataUrlKind(dataUrl);
  if (!kind) return null;
  return {
    id: typeof raw.id === 'string' && raw.id ? raw.id : assetHash(dataUrl),
    kind: typeof raw.kind === 'string' && raw.kind ? raw.kind : kind,
    name: typeof raw.name === 'string' ? raw.name : '',
    dataUrl,
    size: atLeastZero(raw.size),
    lastUsedAt: finite(Number(raw.lastUsedAt), 0),
  };
}

// The stored text as a list: media entries only, normalised, at most 24. Broken text gives [].
export function parseRecentAssets(text) {
  let list;
  try {
    list = JSON.parse(String(text ?? ''));
  } catch {
    return [];
  }
  if (!Array.isArray(list)) return [];
  return list.map(recentEntry).filter(Boolean).slice(0, RECENT_ASSET_LIMIT);
}

// The list with the media put first (any older entry of the same content removed), then kept only
// while the running estimate stays within 40 MiB (an entry that does not fit is skipped, smaller
// later ones may still fit), at most 24 entries. Media without a data URL leaves the list as it is.
export function rememberInList(list, kind, media, now = Date.now()) {
  const dataUrl = normalizeEmbeddedMediaDataUrl(media?.dataUrl || '');
  if (!dataUrl || typeof dataUrl !== 'string') return list;
  const id = assetHash(dataUrl);
  const entry = {
    id,
    kind: kind || dataUrlKind(dataUrl),
    name: typeof media.name === 'string' ? media.name : '',
    dataUrl,
    size: typeof media.size === 'number' && Number.isFinite(media.size) ? media.size : 0,
    lastUsedAt: now,
  };
  const kept = [];
  let total = 0;
  for (const item of [entry, ...list.filter((other) => other.id !== id)]) {
    const bytes = estimatedBytes(item.dataUrl);
    if (total + bytes > RECENT_ASSET_BYTES) continue;
    total += bytes;
    kept.push(item);
  }
  return kept.slice(0, RECENT_ASSET_LIMIT);
}

// ----- Project scope -----

const defaultName = (kind) => `${kind}.${kind === 'image' ? 'png' : 'webm'}`;

function walkContent(value, visit, key = '', parent = null) {
  if (typeof value === 'string') {
    visit(value, key, parent);
  } else if (Array.isArray(value)) {
    for (const item of value) walkContent(item, visit, key, value);
  } else if (isRecord(value)) {
    for (const [name, member] of Object.entries(value)) {
      if (name !== 'html') walkContent(member, visit, name, value);
    }
  }
}

// Every media data URL of the document as `ProjectAssetItem`s in the order first met: stored
// assets, the cover, then each master page's objects and kept-on-top objects, then each slide's.
// `text` (key, fallback) supplies the interface words.
export function collectProjectAssets(project, text = (key, fallback) => fallback) {
  const index = new Map();
  const doc = isRecord(project) ? project : {};

  function add(dataUrl, { name = '', use = null, stored = null, size = 0 } = {}) {
    const kind = dataUrlKind(dataUrl);
    if (!kind) return;
    const src = normalizeEmbeddedMediaDataUrl(dataUrl);
    const id = assetHash(src);
    let item = index.get(id);
    if (!item) {
      item = {
        id, kind, name: defaultName(kind), dataUrl: src, uses: [], stored: false, size: 0, duration: 0, trimStart: 0, trimEnd: 0,
      };
      index.set(id, item);
    }
    if (use) item.uses.push(use);
    if (stored) {
      item.stored = true;
      item.duration = atLeastZero(stored.duration);
      item.trimStart = atLeastZero(stored.trimStart);
      item.trimEnd = atLeastZero(stored.trimEnd);
    }
    const bytes = atLeastZero(size);
    if (bytes > item.size) item.size = bytes;
    if (name) item.name = name;
  }

  for (const asset of Array.isArray(doc.assets) ? doc.assets : []) {
    if (!isRecord(asset) || typeof asset.dataUrl !== 'string') continue;
    add(asset.dataUrl, { name: typeof asset.name === 'string' ? asset.name : '', stored: asset, size: asset.size });
  }

  const metadata = isRecord(doc.metadata) ? doc.metadata : {};
  if (typeof metadata.coverSrc === 'string' && metadata.coverSrc) {
    const coverName = text('projectCover', 'Project cover');
    add(metadata.coverSrc, {
      name: (typeof metadata.coverFileName === 'string' && metadata.coverFileName) || coverName,
      use: { name: coverName, where: 'project' },
    });
  }

  function addObjects(objects, where) {
    for (const object of Array.isArray(objects) ? objects : []) {
      if (!isRecord(object)) continue;
      const useName = (typeof object.name === 'string' && object.name) || humanize(object.type || 'object');
      walkContent(object.content, (value, key, parent) => {
        if (!dataUrlKind(value)) return;
        add(value, { name: assetFileNameFor(parent, key, useName), use: { name: useName, where, objectId: object.id } });
      });
    }
  }

  const masters = [doc.master, ...(Array.isArray(doc.masterPages) ? doc.masterPages : [])].filter(isRecord);
  for (const master of masters) {
    const where = typeof master.name === 'string' ? master.name : '';
    addObjects(master.objects, where);
    addObjects(master.topObjects, `${where} · ${text('keepAboveSlideContent', 'Keep on top')}`);
  }
  for (const slide of Array.isArray(doc.slides) ? doc.slides : []) {
    if (!isRecord(slide)) continue;
    addObjects(slide.objects, (typeof slide.name === 'string' && slide.name) || text('slide', 'Slide'));
  }
  return [...index.values()];
}

// The search: name (lower case) or kind containing the trimmed, lower-cased text.
export function filterAssets(entries, filter) {
  const needle = String(filter ?? '').trim().toLowerCase();
  if (!needle) return entries;
  return entries.filter((entry) => String(entry.name || '').toLowerCase().includes(needle)
    || String(entry.kind || '').includes(needle));
}

// The small line under a card's name.
export function assetMetaText(entry, scope, text = (key, fallback) => fallback) {
  let meta;
  const uses = Array.isArray(entry.uses) ? entry.uses.length : 0;
  if (scope === 'recent') {
    meta = humanize(entry.kind);
  } else if (entry.stored) {
    meta = 'Stored in project';
    if (uses) meta += ` · ${uses} ${uses === 1 ? 'use' : 'uses'}`;
  } else if (uses === 1) {
    meta = text('assetOneUse', '1 use');
  } else {
    meta = text('assetUses', '{n} uses').replaceAll('{n}', String(uses));
  }
  const trimStart = atLeastZero(entry.trimStart);
  const trimEnd = atLeastZero(entry.trimEnd);
  if ((entry.kind === 'video' || entry.kind === 'audio') && (trimStart > 0 || trimEnd > 0)) {
    const end = trimEnd > 0 ? trimEnd : atLeastZero(entry.duration);
    meta += ` · Trim ${formatMediaTime(trimStart * 1000)}–${formatMediaTime(end * 1000)}`;
  }
  return meta;
}

// Centres a box of the given size on a drop point, kept inside the bounds
// ({left, top, right, bottom}): at least the left edge, at most max(left, right - width).
export function dropPosition(point, width, height, bounds) {
  const x = Math.min(Math.max(point.x - width / 2, bounds.left), Math.max(bounds.left, bounds.right - width));
  const y = Math.min(Math.max(point.y - height / 2, bounds.top), Math.max(bounds.top, bounds.bottom - height));
  return { x, y };
}
