// Reading an archive's central directory, and the stored bytes of one entry.

import { toBytes, utf8Decode } from './bytes.js';
import {
  DEFAULT_LIMITS, SIG_CENTRAL, SIG_END, SIG_LOCAL, SIG_ZIP64_END, SIG_ZIP64_LOCATOR,
} from './constants.js';
import { normalizeName } from './names.js';

// Little-endian reads where bytes beyond the end of the archive read as 0.
function u16(bytes, at) {
  return (at >= 0 && at < bytes.length ? bytes[at] : 0) | ((at + 1 < bytes.length ? bytes[at + 1] : 0) << 8);
}
function u32(bytes, at) {
  return (u16(bytes, at) | (u16(bytes, at + 2) << 16)) >>> 0;
}
// 64-bit values as numbers; anything past 2^53 is far beyond every archive we hold in memory.
function u64(bytes, at) {
  return u32(bytes, at) + u32(bytes, at + 4) * 0x100000000;
}

const ALL_ONES = 0xffffffff;

// The entry count and directory offset: from the ZIP64 end record when a ZIP64 locator sits
// right before the end record (as the native reader takes them), else from the end record.
function directoryOf(bytes, end) {
  const locator = end - 20;
  if (locator >= 0 && u32(bytes, locator) === SIG_ZIP64_LOCATOR) {
    const record = u64(bytes, locator + 8);
    if (record + 56 > locator || u32(bytes, record) !== SIG_ZIP64_END) throw new Error('Damaged ZIP directory.');
    return { count: u64(bytes, record + 32), offset: u64(bytes, record + 48) };
  }
  return { count: u16(bytes, end + 10), offset: u32(bytes, end + 16) };
}

// The ZIP64 extra field (id 1) holds 64-bit values, in this order, for the directory fields
// that read all ones.
function applyZip64Extra(bytes, from, length, fields) {
  for (let x = from; x + 4 <= from + length;) {
    const id = u16(bytes, x);
    const size = u16(bytes, x + 2);
    if (x + 4 + size > from + length) break;
    if (id === 1) {
      let at = x + 4;
      for (const key of ['size', 'compressedSize', 'localOffset']) {
        if (fields[key] !== ALL_ONES) continue;
        if (at + 8 > x + 4 + size) throw new Error('Damaged ZIP directory.');
        fields[key] = u64(bytes, at);
        at += 8;
      }
    }
    x += 4 + size;
  }
  return fields;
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
  const { count, offset } = directoryOf(bytes, end);
  if (count > limits.maxEntries) throw new Error('Package contains too many entries.');
  let at = offset;
  const entries = [];
  const byName = new Map();
  for (let i = 0; i < count; i += 1) {
    if (u32(bytes, at) !== SIG_CENTRAL) throw new Error('Damaged ZIP directory.');
    const nameLength = u16(bytes, at + 28);
    const extraLength = u16(bytes, at + 30);
    const commentLength = u16(bytes, at + 32);
    const fields = applyZip64Extra(bytes, at + 46 + nameLength, extraLength, {
      size: u32(bytes, at + 24), compressedSize: u32(bytes, at + 20), localOffset: u32(bytes, at + 42),
    });
    if (fields.size > limits.maxEntry) throw new Error('Package entry too large.');
    const name = normalizeName(utf8Decode(bytes.subarray(at + 46, at + 46 + nameLength)));
    if (byName.has(name)) throw new Error(`Duplicate package entry: ${name}`);
    const entry = Object.freeze({
      name,
      flags: u16(bytes, at + 8),
      method: u16(bytes, at + 10),
      crc32: u32(bytes, at + 16),
      compressedSize: fields.compressedSize,
      size: fields.size,
      localOffset: fields.localOffset,
    });
    entries.push(entry);
    byName.set(name, entry);
    at += 46 + nameLength + extraLength + commentLength;
  }
  return Object.freeze({ bytes, entries: Object.freeze(entries), byName });
}

// The entry's body exactly as it lies in the archive: a view into the archive's bytes.
export function entryBody(bytes, entry) {
  const at = entry.localOffset;
  if (u32(bytes, at) !== SIG_LOCAL || at + 30 > bytes.length) throw new Error(`Damaged ZIP local header: ${entry.name}`);
  const start = at + 30 + u16(bytes, at + 26) + u16(bytes, at + 28);
  const stop = start + entry.compressedSize;
  if (stop > bytes.length) throw new Error(`Truncated ZIP entry: ${entry.name}`);
  return bytes.subarray(start, stop);
}

// The entry's body exactly as it lies in the archive, as a copy.
export function entryCompressedSlice(bytes, entry) {
  return entryBody(bytes, entry).slice();
}
