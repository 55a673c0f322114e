// Base64, UTF-8 text and Blob helpers shared by the platform module and the bridge.

const SLICE = 32768;

function toBytes(value) {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (Array.isArray(value)) return Uint8Array.from(value);
  return new Uint8Array(0);
}

// Standard Base64 with padding.
export function bytesBase64(value) {
  const bytes = toBytes(value);
  if (typeof bytes.toBase64 === 'function') return bytes.toBase64();
  // The binary string is built in slices (argument-count limits), then encoded once.
  let binary = '';
  for (let offset = 0; offset < bytes.length; offset += SLICE) {
    binary += String.fromCharCode.apply(null, bytes.subarray(offset, offset + SLICE));
  }
  return btoa(binary);
}

// Base64 text (optionally a whole data URL) to bytes; text that is not Base64 throws.
// A whole project's text is read once, by the decoder: no search through it, no copy of it.
export function base64Bytes(text) {
  let source = String(text ?? '');
  if (source.slice(0, 5).toLowerCase() === 'data:') {
    const comma = source.indexOf(',');
    if (comma >= 0) source = source.slice(comma + 1);
  }
  // The built-in decoder passes over ASCII white space itself.
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(source);
  source = source.replace(/[\t\n\f\r ]+/g, '');
  const binary = atob(source);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export function bytesText(value) {
  return new TextDecoder('utf-8').decode(toBytes(value));
}

export function textBytes(text) {
  return new TextEncoder().encode(String(text ?? ''));
}

export function textBlob(text, mime) {
  return new Blob([String(text ?? '')], { type: `${mime || 'text/plain'};charset=utf-8` });
}

export { toBytes };
