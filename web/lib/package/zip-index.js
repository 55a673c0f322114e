// Reading an archive's central directory, and the stored bytes of one entry.

import { toBytes, utf8Decode } from './bytes.js';
import { DEFAULT_LIMITS, SIG_CENTRAL, SIG_END, SIG_LOCAL } from './constants.js';
import { normalizeName } from './names.js';

// Little-endian reads where bytes beyond the end of the archive read as 0.
function u16(bytes, at) {
  return (at >= 0 && at < bytes.length ? bytes[at] : 0) | ((at + 1 < bytes.length ? bytes[at + 1] : 0) << 8);
}
function u32(bytes, at) {
  return (u16(bytes, at) | (u16(bytes, at + 2) << 16)) >>> 0;
}

function findEnd(bytes) {
  const lowest = Math.max(0, bytes.length - 65558);
  for (let p = bytes.length - 22; p >= lowest; p -= 1) {
    if (bytes[p] === 0x50 && u32(bytes, p) === SIG_END) return p;
  }
  return -1;
}

export function indexZip(input, limits = DEFAULT_LIMITS) {
  const bytes = toBytes(input);
  const end = findEnd(bytes);
  if (end < 0) throw new Error('Invalid ZIP package.');
  const count = u16(bytes, end + 10);
  if (count > limits.maxEntries) throw new Error('Package contains too many entries.');
  let at = u32(bytes, end + 16);
  const entries = [];
  const byName = new Map();
  for (let i = 0; i < count; i += 1) {
    if (u32(bytes, at) !== SIG_CENTRAL) throw new Error('Damaged ZIP directory.');
    const nameLength = u16(bytes, at + 28);
    const extraLength = u16(bytes, at + 30);
    const commentLength = u16(bytes, at + 32);
    const size = u32(bytes, at + 24);
    if (size > limits.maxEntry) throw new Error('Package entry too large.');
    const name = normalizeName(utf8Decode(bytes.subarray(at + 46, at + 46 + nameLength)));
    if (byName.has(name)) throw new Error(`Duplicate package entry: ${name}`);
    const entry = Object.freeze({
      name,
      flags: u16(bytes, at + 8),
      method: u16(bytes, at + 10),
      crc32: u32(bytes, at + 16),
      compressedSize: u32(bytes, at + 20),
      size,
      localOffset: u32(bytes, at + 42),
    });
    entries.push(entry);
    byName.set(name, entry);
    at += 46 + nameLength + extraLength + commentLength;
  }
  return Object.freeze({ bytes, entries: Object.freeze(entries), byName });
}

// The entry's body exactly as it lies in the archive, as a copy.
export function entryCompressedSlice(bytes, entry) {
  const at = entry.localOffset;
  if (u32(bytes, at) !== SIG_LOCAL || at + 30 > bytes.length) throw new Error(`Damaged ZIP local header: ${entry.name}`);
  const start = at + 30 + u16(bytes, at + 26) + u16(bytes, at + 28);
  const stop = start + entry.compressedSize;
  if (stop > bytes.length) throw new Error(`Truncated ZIP entry: ${entry.name}`);
  return bytes.slice(start, stop);
}
