// SHA-256 through WebCrypto, as lower-case hexadecimal.

import { toBytes } from '../package/bytes.js';

const HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, '0'));

export function hex(buffer) {
  const bytes = new Uint8Array(buffer);
  let out = '';
  for (let i = 0; i < bytes.length; i += 1) out += HEX[bytes[i]];
  return out;
}

export function subtleOf(crypto) {
  const subtle = crypto && crypto.subtle;
  if (!subtle || typeof subtle.digest !== 'function') throw new Error('WebCrypto is unavailable; Creation Evidence cannot be signed.');
  return subtle;
}

// Bytes are hashed as they are; any other value as its text in UTF-8.
export async function sha256Hex(value, crypto = globalThis.crypto) {
  return hex(await subtleOf(crypto).digest('SHA-256', toBytes(value)));
}

// The signer id: the first 24 hexadecimal digits of the SHA-256 of the public-key PEM text.
export async function fingerprint(publicKeyPem, crypto = globalThis.crypto) {
  return (await sha256Hex(String(publicKeyPem), crypto)).slice(0, 24);
}
