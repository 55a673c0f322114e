// Package options, the JSON entry form and the manifest.

import { encodeInto, joinedParts, utf8Decode, utf8Encode } from './bytes.js';
import { mark } from '../platform/timeline.js';

export const PACKAGE_DEFAULTS = Object.freeze({
  schema: 'veska.pembrix',
  version: 1,
  mime: 'application/vnd.veska.pembrix+zip',
  app: 'Veska Pembrix',
  kind: 'project',
  contentPath: 'content.json',
});

export const MANIFEST_PATH = 'manifest.json';
export const EVIDENCE_PATH = 'creation-evidence.json';
export const EVIDENCE_ALGORITHM = 'Ed25519 + SHA-256 chained events';

export function packageOptions(options) {
  const given = options && typeof options === 'object' ? options : {};
  const out = {};
  for (const key of Object.keys(PACKAGE_DEFAULTS)) {
    out[key] = given[key] === undefined || given[key] === null ? PACKAGE_DEFAULTS[key] : given[key];
  }
  out.app = String(out.app);
  out.contentPath = String(out.contentPath);
  return out;
}

// JSON entries are written with two-space indentation and a final line feed.
export const jsonEntry = (value) => `${JSON.stringify(value, null, 2)}\n`;

// Long strings (embedded media) of an entry are looked at on their own, never copied into a text
// of the whole entry.
const LONG_STRING = 1024;
const LONG_MARK = '\u0000veska-long-string';
const LONG_MARK_JSON = JSON.stringify(LONG_MARK);
// A string whose JSON form is itself between quotes: nothing escaped, nothing beyond ASCII.
const PLAIN_JSON_STRING = /^[^"\\\u0000-\u001f\u0080-\uffff]*$/;

// The JSON form of one string, or null when it is the string itself between quotes.
export const escapedJsonString = (value) => (PLAIN_JSON_STRING.test(value) ? null : JSON.stringify(value));

// The entry form of `value` cut at its long strings: { pieces, long }, the entry text being
// pieces[0] + JSON of long[0] + pieces[1] + …; null when the value's own text holds the marker.
export function jsonEntryPieces(value) {
  const long = [];
  const text = `${JSON.stringify(value, (_key, item) => {
    if (typeof item !== 'string' || item.length < LONG_STRING) return item;
    long.push(item);
    return LONG_MARK;
  }, 2)}\n`;
  const pieces = text.split(LONG_MARK_JSON);
  return pieces.length === long.length + 1 ? { pieces, long } : null;
}

const QUOTE_BYTES = Uint8Array.of(0x22);
// Long strings are encoded for `written` this many characters at a time, into one reused buffer.
const ENCODE_STEP = 256 * 1024;

// The UTF-8 bytes of the entry form of `value` (`utf8Encode(jsonEntry(value))`) as a list of parts
// in order, without a copy of the whole entry: byte arrays, and the plain long strings themselves
// (ASCII: their bytes are their characters). Answers { parts, size }. `written(bytes)`, when given,
// sees the entry's bytes in order, a piece at a time (a long string's through one small reused
// buffer), so they can be hashed without being held.
export function jsonEntryParts(value, written = null) {
  const entry = jsonEntryPieces(value);
  if (!entry) {
    const bytes = utf8Encode(jsonEntry(value));
    if (written) written(bytes);
    return { parts: [bytes], size: bytes.length };
  }
  const parts = [];
  let size = 0;
  let buffer = null;
  const add = (part) => {
    parts.push(part);
    size += part.length;
    if (!written) return;
    if (typeof part !== 'string') {
      written(part);
      return;
    }
    buffer ||= new Uint8Array(ENCODE_STEP);
    for (let at = 0; at < part.length; at += ENCODE_STEP) {
      written(buffer.subarray(0, encodeInto(part.slice(at, at + ENCODE_STEP), buffer)));
    }
  };
  entry.pieces.forEach((piece, i) => {
    add(utf8Encode(piece));
    if (i === entry.long.length) return;
    const item = entry.long[i];
    const escaped = escapedJsonString(item);
    if (escaped !== null) {
      add(utf8Encode(escaped));
    } else {
      add(QUOTE_BYTES);
      add(item);
      add(QUOTE_BYTES);
    }
  });
  return { parts, size };
}

// The UTF-8 bytes of the entry form of `value` (`utf8Encode(jsonEntry(value))`) in one array.
export function jsonEntryBytes(value) {
  const { parts } = jsonEntryParts(value);
  return parts.length === 1 && typeof parts[0] !== 'string' ? parts[0] : joinedParts(parts);
}

// Whether `text` is exactly the entry form of `value` (`jsonEntry(value) === text`), compared piece
// by piece without writing the whole entry out.
export function isJsonEntryText(text, value) {
  const parts = jsonEntryPieces(value);
  if (!parts) return text === jsonEntry(value);
  const { pieces, long } = parts;
  let at = 0;
  for (let i = 0; i < pieces.length; i += 1) {
    if (!text.startsWith(pieces[i], at)) return false;
    at += pieces[i].length;
    if (i === long.length) break;
    const item = long[i];
    const escaped = escapedJsonString(item);
    if (escaped !== null) {
      if (!text.startsWith(escaped, at)) return false;
      at += escaped.length;
    } else {
      if (text[at] !== '"' || !text.startsWith(item, at + 1) || text[at + 1 + item.length] !== '"') return false;
      at += item.length + 2;
    }
  }
  return at === text.length;
}

// ---- reading a stored entry without a text of the whole of it ----

const QUOTE = 0x22;
const BACKSLASH = 0x5c;

// The index just past the JSON string that opens with the quote at `start`, or -1.
function stringEnd(bytes, start) {
  let at = start + 1;
  for (;;) {
    const quote = bytes.indexOf(QUOTE, at);
    if (quote < 0) return -1;
    let slashes = 0;
    while (bytes[quote - 1 - slashes] === BACKSLASH) slashes += 1;
    if (slashes % 2 === 0) return quote + 1;
    at = quote + 1;
  }
}

// Whether the string ending before `end` is an object key (a colon follows it).
function isKey(bytes, end) {
  let at = end;
  while (bytes[at] === 0x20 || bytes[at] === 0x0a || bytes[at] === 0x0d || bytes[at] === 0x09) at += 1;
  return bytes[at] === 0x3a;
}

// The long string values of stored JSON bytes, cut out: [{ start, end }] of each (quotes included).
function longStringSpans(bytes) {
  const spans = [];
  let at = 0;
  for (;;) {
    const start = bytes.indexOf(QUOTE, at);
    if (start < 0) return spans;
    const end = stringEnd(bytes, start);
    if (end < 0) return null;
    if (end - start - 2 >= LONG_STRING && !isKey(bytes, end)) spans.push({ start, end });
    at = end;
  }
}

const longMark = (i) => JSON.stringify(`${LONG_MARK}:${i}`);

// A stored JSON entry read without one text of the whole entry: its long string values (embedded
// media) are made one by one from their bytes, the rest is parsed as a small text with a marker in
// their place. Answers { value, asWritten }: asWritten when the bytes are exactly the entry form of
// the value as this program writes it (`jsonEntry(value)`, so hashing them hashes that form), a
// function: it writes the value's form, so it is asked only once the value's bounds are checked.
// Bytes it cannot read so (a byte-order mark, a value holding a marker's text, a string it cannot
// delimit) are read as one text, as JSON.parse would; bytes that are not JSON throw.
export function readJsonEntry(bytes) {
  const bom = bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
  const spans = bom ? null : longStringSpans(bytes);
  if (spans && spans.length) {
    const read = readWithoutLongStrings(bytes, spans);
    if (read) return read;
  }
  const text = utf8Decode(bytes);
  const value = JSON.parse(text);
  const asWritten = () => !bom && !text.includes('\ufffd') && isJsonEntryText(text, value);
  return { value, asWritten };
}

// The marker's index when `item` is exactly the marker of a long string, else -1.
function markIndex(item, count) {
  if (typeof item !== 'string' || !item.startsWith(LONG_MARK) || item[LONG_MARK.length] !== ':') return -1;
  const index = Number(item.slice(LONG_MARK.length + 1));
  return Number.isInteger(index) && index >= 0 && index < count && item === `${LONG_MARK}:${index}` ? index : -1;
}

// Replaces the string values below `root` (an object or array) for which `swap` answers a string
// (a walk with a stack of its own: nesting may be bounded only later); answers how many it replaced.
export function swapStringValues(root, swap) {
  let placed = 0;
  const stack = [root];
  while (stack.length) {
    const node = stack.pop();
    if (node === null || typeof node !== 'object') continue;
    for (const key of Object.keys(node)) {
      const item = node[key];
      if (typeof item === 'object') {
        stack.push(item);
        continue;
      }
      const swapped = typeof item === 'string' ? swap(item) : undefined;
      if (swapped === undefined) continue;
      node[key] = swapped;
      placed += 1;
    }
  }
  return placed;
}

// Puts the long strings in place of their markers; answers how many were placed.
function placeLongStrings(root, long) {
  return swapStringValues(root, (item) => {
    const index = markIndex(item, long.length);
    return index < 0 ? undefined : long[index];
  });
}

// The string whose JSON form is exactly these bytes between quotes, when they are printable ASCII
// without a quote or a backslash (as embedded media are); else null. Read a byte per character,
// which the engine does a little faster than UTF-8 decoding (8-18 % less time for 130 MB of
// pictures, runs taken in turn in the program); any other byte fails the check, so such bytes are
// never read so.
function plainText(bytes) {
  const text = new TextDecoder('latin1').decode(bytes);
  return PLAIN_JSON_STRING.test(text) ? text : null;
}

function readWithoutLongStrings(bytes, spans) {
  const pieces = [];
  const long = [];
  // The stored JSON form of each long string; null when it is the string itself between quotes
  // (nothing escaped, nothing beyond ASCII: its written form too).
  const stored = [];
  let at = 0;
  for (const { start, end } of spans) {
    pieces.push(utf8Decode(bytes.subarray(at, start)));
    const inner = bytes.subarray(start + 1, end - 1);
    const plain = plainText(inner);
    if (plain !== null) {
      long.push(plain);
      stored.push(null);
    } else {
      const form = `"${utf8Decode(inner)}"`;
      long.push(JSON.parse(form));
      stored.push(form);
    }
    at = end;
  }
  pieces.push(utf8Decode(bytes.subarray(at)));
  mark('inspect-strings');
  let text = pieces[0];
  for (let i = 1; i < pieces.length; i += 1) text += longMark(i - 1) + pieces[i];
  const parsed = { value: JSON.parse(text) };
  // A value that holds a marker's own text is read as one text instead.
  if (placeLongStrings(parsed, long) !== long.length) return null;
  return { value: parsed.value, asWritten: () => writtenAs(parsed.value, pieces, long, stored) };
}

// Whether the entry form of `value` is exactly the pieces with the long strings (in their stored
// form) between them.
function writtenAs(value, pieces, long, stored) {
  if (pieces.some((piece) => piece.includes('\ufffd'))) return false;
  const parts = jsonEntryPieces(value);
  if (!parts || parts.long.length !== long.length) return false;
  for (let i = 0; i < pieces.length; i += 1) if (parts.pieces[i] !== pieces[i]) return false;
  for (let i = 0; i < long.length; i += 1) {
    if (parts.long[i] !== long[i]) return false;
    if (stored[i] !== null && (stored[i].includes('\ufffd') || (escapedJsonString(long[i]) ?? `"${long[i]}"`) !== stored[i])) return false;
  }
  return true;
}

const textOr = (...values) => {
  for (const value of values) if (value !== undefined && value !== null && value !== '') return String(value);
  return '';
};

// A manifest built on a previous one keeps that one's keys in their order; the keys set here
// overwrite values in place or are added in this order.
export function buildManifest({ previous, options, content, projectId, title, buildTime, contentSha256, evidenceSha256, record }) {
  const manifest = previous && typeof previous === 'object' && !Array.isArray(previous) ? JSON.parse(JSON.stringify(previous)) : {};
  const meta = content && typeof content.metadata === 'object' && content.metadata ? content.metadata : {};
  manifest.schema = options.schema;
  manifest.version = options.version;
  manifest.mime = options.mime;
  manifest.app = options.app;
  manifest.kind = options.kind;
  manifest.projectId = projectId;
  manifest.title = textOr(title, content.title, meta.title) || 'Untitled';
  manifest.createdAt = textOr(previous && previous.createdAt, content.createdAt, meta.createdAt) || buildTime;
  manifest.updatedAt = buildTime;
  manifest.contentPath = options.contentPath;
  manifest.contentSha256 = contentSha256;
  manifest.evidenceSha256 = evidenceSha256;
  manifest.evidence = {
    algorithm: EVIDENCE_ALGORITHM,
    eventCount: Array.isArray(record.events) ? record.events.length : 0,
    signerId: record.integrity && record.integrity.signerId ? String(record.integrity.signerId) : '',
  };
  return manifest;
}
