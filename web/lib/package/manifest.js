// Package options, the JSON entry form and the manifest.

import { encodeInto, utf8Encode } from './bytes.js';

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

// The UTF-8 bytes of the entry form of `value` (`utf8Encode(jsonEntry(value))`), its long strings
// encoded straight into the one buffer rather than joined into a text of the whole entry first.
// `place(size)` gives that buffer (a byte array of exactly that size, such as a part of a larger
// one that the entry is written in place into).
export function jsonEntryBytes(value, place = (size) => new Uint8Array(size)) {
  const parts = jsonEntryPieces(value);
  if (!parts) {
    const bytes = utf8Encode(jsonEntry(value));
    const out = place(bytes.length);
    if (out !== bytes) out.set(bytes);
    return out;
  }
  // Byte arrays, and plain long strings (ASCII: as many bytes as characters) written between quotes.
  const chunks = [];
  let size = 0;
  parts.pieces.forEach((piece, i) => {
    chunks.push(utf8Encode(piece));
    if (i < parts.long.length) {
      const item = parts.long[i];
      const escaped = escapedJsonString(item);
      chunks.push(escaped === null ? item : utf8Encode(escaped));
    }
  });
  for (const chunk of chunks) size += typeof chunk === 'string' ? chunk.length + 2 : chunk.length;
  const out = place(size);
  let at = 0;
  for (const chunk of chunks) {
    if (typeof chunk === 'string') {
      out[at] = 0x22;
      at += encodeInto(chunk, out.subarray(at + 1, at + 1 + chunk.length)) + 1;
      out[at] = 0x22;
      at += 1;
    } else {
      out.set(chunk, at);
      at += chunk.length;
    }
  }
  return out;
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
