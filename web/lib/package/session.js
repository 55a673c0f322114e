// A lazy view of one archive: entries are inflated when first read, cached, and counted
// against the session's safety limit.

import { utf8Decode } from './bytes.js';
import { MIME, VERSION } from './constants.js';
import { lookupName } from './names.js';
import { parseContentTypes, parseOdfManifest, parseRelationships, relsPartFor } from './xml.js';
import { entryCompressedSlice } from './zip-index.js';

const ODF_KEYS = ['odt', 'ods', 'odp', 'odg'];
const MEDIA_PREFIXES = ['image/', 'audio/', 'video/'];

export function sessionId(byteLength, names) {
  let hash = 2166136261;
  for (const ch of `${byteLength}|${names.join('|')}`) {
    hash = Math.imul(hash ^ ch.charCodeAt(0), 16777619) >>> 0;
  }
  return `pkg-${hash.toString(36)}`;
}

function selector(wanted) {
  if (wanted == null) return () => true;
  if (typeof wanted === 'function') return (name, entry) => wanted(name, entry) !== false;
  const names = new Set(Array.from(wanted instanceof Set ? wanted : [].concat(wanted), (n) => lookupName(n)));
  return (name) => names.has(name);
}

function detectFormat(mimetype, has) {
  const trimmed = mimetype == null ? '' : mimetype.trim();
  for (const key of ODF_KEYS) if (trimmed === MIME[key]) return { family: 'odf', format: key, mime: MIME[key] };
  if (has('word/document.xml')) return { family: 'ooxml', format: 'docx', mime: MIME.docx };
  if (has('xl/workbook.xml')) return { family: 'ooxml', format: 'xlsx', mime: MIME.xlsx };
  if (has('ppt/presentation.xml')) return { family: 'ooxml', format: 'pptx', mime: MIME.pptx };
  return { family: '', format: '', mime: '' };
}

export function createSession(index, { inflater, limits }) {
  const { bytes, entries, byName } = index;
  const cache = new Map();
  const inFlight = new Map();
  const diagnostics = [];
  const memo = {};
  let decodedBytes = 0;

  const find = (name) => byName.get(lookupName(name)) || null;
  const has = (name) => byName.has(lookupName(name));

  function admit(entry, data) {
    decodedBytes += data.length;
    if (decodedBytes > limits.maxTotal) throw new Error('Package decoded data exceeds safety limit.');
    cache.set(entry.name, data);
    return data;
  }

  function readSync(name) {
    const entry = find(name);
    if (!entry) return null;
    if (cache.has(entry.name)) return cache.get(entry.name);
    return admit(entry, inflater.inflateSync(bytes, entry));
  }

  async function read(name) {
    const entry = find(name);
    if (!entry) return null;
    if (cache.has(entry.name)) return cache.get(entry.name);
    // Two reads of one entry while it is being inflated share the work and the count.
    let pending = inFlight.get(entry.name);
    if (!pending) {
      pending = (async () => {
        try {
          const data = await inflater.inflate(bytes, entry);
          return cache.has(entry.name) ? cache.get(entry.name) : admit(entry, data);
        } finally {
          inFlight.delete(entry.name);
        }
      })();
      inFlight.set(entry.name, pending);
    }
    return pending;
  }

  const textOf = (data) => (data ? utf8Decode(data) : '');
  const text = async (name) => textOf(await read(name));
  const textSync = (name) => textOf(readSync(name));

  async function readMany(wanted) {
    const pick = selector(wanted);
    const out = new Map();
    for (const entry of entries) if (pick(entry.name, entry)) out.set(entry.name, await read(entry.name));
    return out;
  }
  function readManySync(wanted) {
    const pick = selector(wanted);
    const out = new Map();
    for (const entry of entries) if (pick(entry.name, entry)) out.set(entry.name, readSync(entry.name));
    return out;
  }

  async function format() {
    if (!memo.format) memo.format = Object.freeze(detectFormat(has('mimetype') ? await text('mimetype') : '', has));
    return memo.format;
  }
  function formatSync() {
    if (!memo.format) memo.format = Object.freeze(detectFormat(has('mimetype') ? textSync('mimetype') : '', has));
    return memo.format;
  }
  async function odfManifest() {
    if (!memo.odfManifest) memo.odfManifest = parseOdfManifest(await text('META-INF/manifest.xml'));
    return memo.odfManifest;
  }
  function odfManifestSync() {
    if (!memo.odfManifest) memo.odfManifest = parseOdfManifest(textSync('META-INF/manifest.xml'));
    return memo.odfManifest;
  }
  async function contentTypes() {
    if (!memo.contentTypes) memo.contentTypes = parseContentTypes(await text('[Content_Types].xml'));
    return memo.contentTypes;
  }
  function contentTypesSync() {
    if (!memo.contentTypes) memo.contentTypes = parseContentTypes(textSync('[Content_Types].xml'));
    return memo.contentTypes;
  }
  const relationships = async (part) => parseRelationships(await text(relsPartFor(part)), part || '');
  const relationshipsSync = (part) => parseRelationships(textSync(relsPartFor(part)), part || '');

  function mediaPartsSync() {
    const { family } = formatSync();
    const names = entries.map((e) => e.name);
    const isMediaType = (type) => MEDIA_PREFIXES.some((p) => String(type || '').startsWith(p));
    if (family === 'odf') {
      const manifest = odfManifestSync();
      return names.filter((name) => /^(pictures|media)\//i.test(name) || isMediaType(manifest.get(name)));
    }
    const types = contentTypesSync();
    return names.filter((name) => {
      const dot = name.lastIndexOf('.');
      const ext = dot > name.lastIndexOf('/') ? name.slice(dot + 1).toLowerCase() : '';
      const type = types.overrides.has(name) ? types.overrides.get(name) : types.defaults.get(ext);
      return isMediaType(type) || name.split('/').slice(1, -1).some((folder) => folder.toLowerCase() === 'media');
    });
  }

  function sourceDescriptor() {
    let detected = { family: '', format: '', mime: '' };
    try {
      detected = formatSync();
    } catch (error) {
      diagnostics.push({ level: 'warning', code: 'FORMAT_DETECT', message: String(error && error.message ? error.message : error) });
    }
    return Object.freeze({
      id,
      byteLength: bytes.length,
      entryCount: entries.length,
      family: detected.family,
      format: detected.format,
      mime: detected.mime,
      entries: entries.map((e) => ({ name: e.name, size: e.size, compressedSize: e.compressedSize, method: e.method })),
    });
  }

  const id = sessionId(bytes.length, entries.map((e) => e.name));

  return Object.freeze({
    version: VERSION,
    id,
    byteLength: bytes.length,
    entryCount: entries.length,
    list: (predicate) => entries.filter((e) => typeof predicate !== 'function' || predicate(e.name, e)).map((e) => e.name),
    has,
    entry: (name) => {
      const e = find(name);
      return e ? { ...e } : null;
    },
    compressedEntry: (name) => {
      const e = find(name);
      return e ? { ...e, compressedData: entryCompressedSlice(bytes, e) } : null;
    },
    read,
    text,
    readMany,
    readSync,
    textSync,
    readManySync,
    format,
    formatSync,
    odfManifest,
    odfManifestSync,
    contentTypes,
    contentTypesSync,
    relationships,
    relationshipsSync,
    mediaPartsSync,
    stats: () => ({
      byteLength: bytes.length,
      entryCount: entries.length,
      decodedBytes,
      cachedEntries: cache.size,
      lazyEntries: entries.length - cache.size,
    }),
    diagnostics: () => diagnostics.map((d) => ({ ...d })),
    sourceDescriptor,
  });
}
