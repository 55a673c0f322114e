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

function layout(items, stamp) {
  let bodies = 0;
  let directory = 0;
  for (const item of items) {
    bodies += 30 + item.nameBytes.length + item.body.length;
    directory += 46 + item.nameBytes.length;
  }
  const length = bodies + directory + 22;
  if (length > 0xffffffff) throw new Error('Package too large.');
  const out = new Uint8Array(length);
  const view = new DataView(out.buffer);
  let at = 0;
  const offsets = [];
  for (const item of items) {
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
    out.set(item.body, at + 30 + item.nameBytes.length);
    at += 30 + item.nameBytes.length + item.body.length;
  }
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

export function createWriter({ zlib = null, limits = DEFAULT_LIMITS, now = () => new Date() } = {}) {
  const write = (mode) => (list) => {
    const stamp = dosDateTime(now());
    return layout(prepare(list, { mode, zlib, limits }), stamp);
  };
  return {
    buildStored: write('stored'),
    buildHybrid: write('hybrid'),
    buildHybridSync: write('hybrid-sync'),
    buildZipSync: write('zip-sync'),
  };
}
