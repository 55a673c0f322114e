// Byte helpers shared by the ZIP core, the package builder and the evidence chain:
// any byte-like input to a Uint8Array, UTF-8 text in and out, and Base64.

const encoder = typeof TextEncoder === 'function' ? new TextEncoder() : null;

export function isByteLike(value) {
  return value instanceof Uint8Array || value instanceof ArrayBuffer || ArrayBuffer.isView(value)
    || (typeof SharedArrayBuffer === 'function' && value instanceof SharedArrayBuffer);
}

// Byte arrays, array buffers and views are taken as they are (no copy); anything else
// is turned into text and encoded as UTF-8. Buffers come back as plain Uint8Array views.
export function toBytes(value) {
  if (value instanceof Uint8Array) {
    return value.constructor === Uint8Array ? value : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  }
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (isByteLike(value)) return new Uint8Array(value);
  return utf8Encode(value == null ? '' : String(value));
}

export function utf8Encode(text) {
  if (!encoder) throw new Error('No byte encoder available.');
  return encoder.encode(String(text));
}

// Encodes text as UTF-8 into `target`; answers the bytes written.
export function encodeInto(text, target) {
  if (!encoder) throw new Error('No byte encoder available.');
  return encoder.encodeInto(String(text), target).written;
}

// Parts (byte arrays, and strings of ASCII characters: a byte per character) joined in one array.
export function joinedParts(parts) {
  let size = 0;
  for (const part of parts) size += part.length;
  const out = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    if (typeof part === 'string') {
      at += encodeInto(part, out.subarray(at, at + part.length));
    } else {
      out.set(part, at);
      at += part.length;
    }
  }
  return out;
}

// UTF-8 decoding that drops a leading byte-order mark and replaces malformed bytes.
export function utf8Decode(bytes) {
  return new TextDecoder('utf-8').decode(bytes);
}

const B64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const B64_INDEX = (() => {
  const table = new Int16Array(128).fill(-1);
  for (let i = 0; i < B64.length; i += 1) table[B64.charCodeAt(i)] = i;
  return table;
})();

// Standard Base64 with padding.
export function bytesToBase64(input) {
  const bytes = toBytes(input);
  if (typeof bytes.toBase64 === 'function') return bytes.toBase64();
  const NodeBuffer = globalThis.Buffer;
  if (typeof NodeBuffer === 'function') return NodeBuffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString('base64');
  let out = '';
  const parts = [];
  let i = 0;
  for (; i + 2 < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += B64[n >> 18] + B64[(n >> 12) & 63] + B64[(n >> 6) & 63] + B64[n & 63];
    if (out.length >= 32768) { parts.push(out); out = ''; }
  }
  if (i < bytes.length) {
    const n = (bytes[i] << 16) | ((i + 1 < bytes.length ? bytes[i + 1] : 0) << 8);
    out += B64[n >> 18] + B64[(n >> 12) & 63] + (i + 1 < bytes.length ? B64[(n >> 6) & 63] : '=') + '=';
  }
  parts.push(out);
  return parts.join('');
}

// Strict standard Base64: whitespace is not allowed, padding is required, anything
// else fails with "Invalid Base64 text.".
export function base64ToBytes(text) {
  const s = String(text);
  if (typeof Uint8Array.fromBase64 === 'function') {
    try { return Uint8Array.fromBase64(s, { lastChunkHandling: 'strict' }); } catch { throw new Error('Invalid Base64 text.'); }
  }
  if (s.length % 4 !== 0) throw new Error('Invalid Base64 text.');
  let pad = 0;
  if (s.endsWith('==')) pad = 2; else if (s.endsWith('=')) pad = 1;
  const out = new Uint8Array((s.length / 4) * 3 - pad);
  let o = 0;
  for (let i = 0; i < s.length; i += 4) {
    let n = 0;
    for (let k = 0; k < 4; k += 1) {
      const c = s.charCodeAt(i + k);
      let v;
      if (c === 61 && i + 4 === s.length && k >= 4 - pad) v = 0;
      else {
        v = c < 128 ? B64_INDEX[c] : -1;
        if (v < 0) throw new Error('Invalid Base64 text.');
      }
      n = (n << 6) | v;
    }
    if (o < out.length) out[o++] = (n >> 16) & 255;
    if (o < out.length) out[o++] = (n >> 8) & 255;
    if (o < out.length) out[o++] = n & 255;
  }
  return out;
}
