// The suite's ZIP module (`VeskaPackageCore`): index, lazy sessions, writers and the small
// XML readers. Built by a factory so that tests can choose the script host's facilities.

import { toBytes } from './bytes.js';
import { DEFAULT_LIMITS, MAX_ENTRIES, MAX_ENTRY, MAX_TOTAL, MIME, VERSION } from './constants.js';
import { createInflater } from './inflate.js';
import { normalizeName } from './names.js';
import { createSession } from './session.js';
import { parseContentTypes, parseOdfManifest, parseRelationships, relsPartFor, resolveTarget } from './xml.js';
import { indexZip } from './zip-index.js';
import { createWriter } from './zip-write.js';

// Node's zlib when this script runs in Node; web views have no synchronous DEFLATE library.
export function hostZlib() {
  const proc = globalThis.process;
  if (proc && typeof proc.getBuiltinModule === 'function') {
    try {
      return proc.getBuiltinModule('node:zlib') || null;
    } catch {
      return null;
    }
  }
  return null;
}

export function createPackageCore({ global = globalThis, zlib = hostZlib(), now = () => new Date(), limits = DEFAULT_LIMITS } = {}) {
  const inflater = createInflater({ global, zlib, limits });
  const writer = createWriter({ zlib, limits, now });
  const index = (bytes) => indexZip(bytes, limits);
  const openSync = (bytes) => createSession(index(toBytes(bytes)), { inflater, limits });
  const open = async (bytes) => openSync(bytes);

  return Object.freeze({
    VERSION,
    MAX_ENTRIES,
    MAX_ENTRY,
    MAX_TOTAL,
    MIME,
    normalizeName,
    indexZip: index,
    open,
    openSync,
    readZip: async (bytes, wanted) => (await open(bytes)).readMany(wanted),
    readZipSync: (bytes, wanted) => openSync(bytes).readManySync(wanted),
    buildStored: writer.buildStored,
    buildHybrid: writer.buildHybrid,
    buildHybridParts: writer.buildHybridParts,
    buildHybridSync: zlib ? writer.buildHybridSync : writer.buildHybrid,
    buildZipSync: zlib ? writer.buildZipSync : writer.buildStored,
    parseOdfManifest,
    parseContentTypes,
    parseRelationships,
    relsPartFor,
    resolveTarget,
  });
}
