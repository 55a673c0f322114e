// The editing-protection password of a document: stored only as a salted PBKDF2-HMAC-SHA-256 value.
// Values written by earlier versions (plain SHA-256 and a 32-bit FNV-1a tag) are still verified.

export const PROTECTION_TAG = 'pbkdf2-sha256';
export const PROTECTION_ITERATIONS = 600000;
const SALT_BYTES = 16;
const KEY_BITS = 256;
// Upper bound on the iteration count taken from a stored value, so a crafted document cannot stall the page.
const MAX_ITERATIONS = 10000000;

function subtle() {
  const s = globalThis.crypto && globalThis.crypto.subtle;
  if (!s) throw new Error('Password protection needs WebCrypto, which this page does not have.');
  return s;
}

const toHex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
function fromHex(text) {
  const out = new Uint8Array(text.length / 2);
  for (let i = 0; i < out.length; i += 1) out[i] = parseInt(text.slice(i * 2, i * 2 + 2), 16);
  return out;
}

async function derive(password, salt, iterations) {
  const s = subtle();
  const key = await s.importKey('raw', new TextEncoder().encode(password), 'PBKDF2', false, ['deriveBits']);
  const bits = await s.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations }, key, KEY_BITS);
  return new Uint8Array(bits);
}

export async function protectionPasswordHash(password) {
  const text = String(password ?? '');
  if (!text) return '';
  const salt = globalThis.crypto.getRandomValues(new Uint8Array(SALT_BYTES));
  const key = await derive(text, salt, PROTECTION_ITERATIONS);
  return [PROTECTION_TAG, PROTECTION_ITERATIONS, toHex(salt), toHex(key)].join(':');
}

export function fnv1a32(text) {
  let h = 2166136261;
  for (let i = 0; i < text.length; i += 1) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h.toString(16).padStart(8, '0');
}

async function sha256Hex(text) {
  const digest = await subtle().digest('SHA-256', new TextEncoder().encode(text));
  return toHex(new Uint8Array(digest));
}

// Compares two equal-length texts without stopping at the first difference.
function sameText(a, b) {
  if (a.length !== b.length) return false;
  let diff = 0;
  for (let i = 0; i < a.length; i += 1) diff |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return diff === 0;
}

export async function verifyProtectionPassword(password, stored) {
  const text = String(password ?? '');
  const value = String(stored ?? '').trim();
  if (!value) return text === '';
  const parts = value.split(':');
  if (parts.length === 4 && parts[0] === PROTECTION_TAG) {
    const iterations = Number(parts[1]);
    const salt = parts[2].toLowerCase();
    const key = parts[3].toLowerCase();
    if (!Number.isInteger(iterations) || iterations < 1 || iterations > MAX_ITERATIONS) return false;
    if (!/^(?:[0-9a-f]{2})+$/.test(salt) || !/^[0-9a-f]{64}$/.test(key)) return false;
    const derived = await derive(text, fromHex(salt), iterations);
    return sameText(toHex(derived), key);
  }
  if (/^[0-9a-f]{64}$/i.test(value)) return sameText(await sha256Hex(text), value.toLowerCase());
  const legacy = /^fallback-([0-9a-f]{8})$/i.exec(value);
  if (legacy) return sameText(fnv1a32(text), legacy[1].toLowerCase());
  return false;
}
