// Writing archives. New entries are stored (or, with a synchronous DEFLATE library and a
// synchronous writer, compressed); preserved entries are copied exactly as they lay in the
// old archive. Nothing but local headers, names, bodies, the central directory and the end
// record is written: no extra fields, comments, data descriptors or ZIP64 records.

import { toBytes, utf8Encode } from './bytes.js';
import { DEFAULT_LIMITS, SIG_CENTRAL, SIG_END, SIG_LOCAL } from './constants.js';
import { crc32 } from './crc32.js';
import { normalizeName } from './names.js';

const FLAG_UTF8 = 0x0800;

export function dosDateTime(date) {
  const year = Math.max(1980, date.getFullYear());
  return {
    date: (((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate()) & 0xffff,
    time: ((date.getHours() << 11) | (date.getMinutes() << 5) | Math.floor(date.getSeconds() / 2)) & 0xffff,
  };
}

function prepare(list, { mode, zlib, limits }) {
  const items = Array.from(list || []);
  if (items.length > limits.maxEntries) throw new Error('Package contains too many entries.');
  const seen = new Set();
  const out = [];
  let total = 0;
  for (const desc of items) {
    const d = desc && typeof desc === 'object' ? desc : {};
    const name = normalizeName(d.name);
    if (seen.has(name)) throw new Error(`Duplicate package entry: ${name}`);
    seen.add(name);
    const nameBytes = utf8Encode(name);
    let body;
    let method;
    let size;
    let crc;
    if (Array.isArray(d.parts)) {
      // Stored data that the caller writes itself, in its place among the archive's parts.
      size = Number(d.size) >>> 0;
      if (!Number.isSafeInteger(Number(d.size)) || Number(d.size) !== size) throw new Error('Package too large.');
      body = { parts: d.parts, length: size };
      crc = Number(d.crc32) >>> 0;
      method = 0;
    } else if (mode !== 'stored' && d.compressedData != null) {
      method = Number(d.method) || 0;
      if (method !== 0 && method !== 8) throw new Error(`Unsupported preserved ZIP compression for ${name}.`);
      // The copy is written with plain flags, so an encrypted body would pass for readable data.
      if (Number(d.flags) & 1) throw new Error('Encrypted packages are unsupported.');
      body = toBytes(d.compressedData);
      size = Number(d.size) >>> 0;
      crc = Number(d.crc32) >>> 0;
    } else {
      const raw = toBytes(d.data);
      size = raw.length;
      if (size > limits.maxEntry) throw new Error('Package too large.');
      crc = crc32(raw);
      if (zlib && (mode === 'zip-sync' || mode === 'hybrid-sync') && d.store !== true) {
        const packed = zlib.deflateRawSync(raw, { level: 9 });
        body = new Uint8Array(packed.buffer, packed.byteOffset, packed.byteLength);
        method = 8;
      } else {
        body = raw;
        method = 0;
      }
    }
    total += size;
    if (size > limits.maxEntry || total > limits.maxTotal) throw new Error('Package too large.');
    out.push({ nameBytes, body, method, size, crc });
  }
  return out;
}

// The fields a local header and a directory record share, from `at`: method, time, date, CRC,
// stored and full size, name length.
function entryFields(view, at, item, stamp) {
  view.setUint16(at, item.method, true);
  view.setUint16(at + 2, stamp.time, true);
  view.setUint16(at + 4, stamp.date, true);
  view.setUint32(at + 6, item.crc, true);
  view.setUint32(at + 10, item.body.length, true);
  view.setUint32(at + 14, item.size, true);
  view.setUint16(at + 18, item.nameBytes.length, true);
}

const streamed = (item) => !(item.body instanceof Uint8Array);

// The archive's bytes, but for the bodies of entries given as parts: those are left out, and `cuts`
// says where each one's parts go ({ at, parts }, at a place in the bytes).
function layout(items, stamp) {
  let bodies = 0;
  let directory = 0;
  let left = 0;
  for (const item of items) {
    bodies += 30 + item.nameBytes.length + item.body.length;
    directory += 46 + item.nameBytes.length;
    if (streamed(item)) left += item.body.length;
  }
  const length = bodies + directory + 22;
  if (length > 0xffffffff) throw new Error('Package too large.');
  const out = new Uint8Array(length - left);
  const view = new DataView(out.buffer, out.byteOffset, out.byteLength);
  const cuts = [];
  let at = 0;  // in the archive
  let pos = 0;  // in `out`
  const offsets = [];
  for (const item of items) {
    offsets.push(at);
    view.setUint32(pos, SIG_LOCAL, true);
    view.setUint16(pos + 4, 20, true);
    view.setUint16(pos + 6, FLAG_UTF8, true);
    entryFields(view, pos + 8, item, stamp);
    view.setUint16(pos + 28, 0, true);
    out.set(item.nameBytes, pos + 30);
    pos += 30 + item.nameBytes.length;
    if (streamed(item)) {
      cuts.push({ at: pos, parts: item.body.parts });
    } else {
      out.set(item.body, pos);
      pos += item.body.length;
    }
    at += 30 + item.nameBytes.length + item.body.length;
  }
  items.forEach((item, i) => {
    view.setUint32(pos, SIG_CENTRAL, true);
    view.setUint16(pos + 4, 20, true);
    view.setUint16(pos + 6, 20, true);
    view.setUint16(pos + 8, FLAG_UTF8, true);
    entryFields(view, pos + 10, item, stamp);
    // extra length, comment length, disk start, internal and external attributes stay 0
    view.setUint32(pos + 42, offsets[i], true);
    out.set(item.nameBytes, pos + 46);
    pos += 46 + item.nameBytes.length;
  });
  view.setUint32(pos, SIG_END, true);
  view.setUint16(pos + 8, items.length, true);
  view.setUint16(pos + 10, items.length, true);
  view.setUint32(pos + 12, directory, true);
  view.setUint32(pos + 16, bodies, true);
  return { out, cuts, length };
}

// The archive as parts in order: pieces of one byte array written here, and in between the parts of
// the entries given as parts.
function asParts({ out, cuts }) {
  const parts = [];
  let from = 0;
  for (const { at, parts: given } of cuts) {
    if (at > from) parts.push(out.subarray(from, at));
    parts.push(...given);
    from = at;
  }
  if (out.length > from) parts.push(out.subarray(from));
  return parts;
}

// An entry may be given as `{ name, parts, size, crc32 }`: stored data of that size and CRC that is
// not copied into the archive: `buildHybridParts` answers the archive as a list of parts with those
// parts in their place (`{ parts, length }`); the other builders refuse such an entry.
export function createWriter({ zlib = null, limits = DEFAULT_LIMITS, now = () => new Date() } = {}) {
  const prepared = (mode, list) => prepare(list, { mode, zlib, limits });
  const write = (mode) => (list) => {
    const laid = layout(prepared(mode, list), dosDateTime(now()));
    if (laid.cuts.length) throw new Error('Package entries given as parts need buildHybridParts.');
    return laid.out;
  };
  return {
    buildStored: write('stored'),
    buildHybrid: write('hybrid'),
    buildHybridSync: write('hybrid-sync'),
    buildZipSync: write('zip-sync'),
    buildHybridParts(list) {
      const laid = layout(prepared('hybrid', list), dosDateTime(now()));
      return { parts: asParts(laid), length: laid.length };
    },
  };
}
