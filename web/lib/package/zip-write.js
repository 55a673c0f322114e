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
    if (mode !== 'stored' && d.compressedData != null) {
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

// The one body of `items` that lies in `arena` (a byte array the archive may be written into),
// or -1 when none does or the archive would not fit it.
function bodyInArena(items, arena, length) {
  if (!arena || length > arena.length) return -1;
  const inside = items.flatMap((item, i) => (item.body.buffer === arena.buffer && item.body.length > 0 ? [i] : []));
  return inside.length === 1 ? inside[0] : -1;
}

// With an arena holding one of the bodies (encoded there in advance), the archive is written into
// the arena around that body, which moves to its place within the same memory instead of being
// copied into a new buffer.
function layout(items, stamp, arena) {
  let bodies = 0;
  let directory = 0;
  for (const item of items) {
    bodies += 30 + item.nameBytes.length + item.body.length;
    directory += 46 + item.nameBytes.length;
  }
  const length = bodies + directory + 22;
  if (length > 0xffffffff) throw new Error('Package too large.');
  const kept = bodyInArena(items, arena, length);
  let out;
  if (kept >= 0) {
    let start = 0;
    for (const item of items.slice(0, kept)) start += 30 + item.nameBytes.length + item.body.length;
    start += 30 + items[kept].nameBytes.length;
    const body = items[kept].body;
    const from = body.byteOffset - arena.byteOffset;
    arena.copyWithin(start, from, from + body.length);
    out = arena.subarray(0, length);
    out.fill(0, 0, start);
    out.fill(0, start + body.length);
  } else {
    out = new Uint8Array(length);
  }
  const view = new DataView(out.buffer, out.byteOffset, out.byteLength);
  let at = 0;
  const offsets = [];
  items.forEach((item, i) => {
    offsets.push(at);
    view.setUint32(at, SIG_LOCAL, true);
    view.setUint16(at + 4, 20, true);
    view.setUint16(at + 6, FLAG_UTF8, true);
    view.setUint16(at + 8, item.method, true);
    view.setUint16(at + 10, stamp.time, true);
    view.setUint16(at + 12, stamp.date, true);
    view.setUint32(at + 14, item.crc, true);
    view.setUint32(at + 18, item.body.length, true);
    view.setUint32(at + 22, item.size, true);
    view.setUint16(at + 26, item.nameBytes.length, true);
    view.setUint16(at + 28, 0, true);
    out.set(item.nameBytes, at + 30);
    if (i !== kept) out.set(item.body, at + 30 + item.nameBytes.length);
    at += 30 + item.nameBytes.length + item.body.length;
  });
  items.forEach((item, i) => {
    view.setUint32(at, SIG_CENTRAL, true);
    view.setUint16(at + 4, 20, true);
    view.setUint16(at + 6, 20, true);
    view.setUint16(at + 8, FLAG_UTF8, true);
    view.setUint16(at + 10, item.method, true);
    view.setUint16(at + 12, stamp.time, true);
    view.setUint16(at + 14, stamp.date, true);
    view.setUint32(at + 16, item.crc, true);
    view.setUint32(at + 20, item.body.length, true);
    view.setUint32(at + 24, item.size, true);
    view.setUint16(at + 28, item.nameBytes.length, true);
    // extra length, comment length, disk start, internal and external attributes stay 0
    view.setUint32(at + 42, offsets[i], true);
    out.set(item.nameBytes, at + 46);
    at += 46 + item.nameBytes.length;
  });
  view.setUint32(at, SIG_END, true);
  view.setUint16(at + 8, items.length, true);
  view.setUint16(at + 10, items.length, true);
  view.setUint32(at + 12, directory, true);
  view.setUint32(at + 16, bodies, true);
  return out;
}

// `options.arena`: a byte array that one entry's data already lies in; the archive is written into
// it when it fits (the answer is then the arena's first bytes), else into a new buffer.
export function createWriter({ zlib = null, limits = DEFAULT_LIMITS, now = () => new Date() } = {}) {
  const write = (mode) => (list, options = {}) => {
    const stamp = dosDateTime(now());
    return layout(prepare(list, { mode, zlib, limits }), stamp, options && options.arena);
  };
  return {
    buildStored: write('stored'),
    buildHybrid: write('hybrid'),
    buildHybridSync: write('hybrid-sync'),
    buildZipSync: write('zip-sync'),
  };
}
