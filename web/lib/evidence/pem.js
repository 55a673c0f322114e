// SubjectPublicKeyInfo in PEM text and back.

import { base64ToBytes, bytesToBase64 } from '../package/bytes.js';

export function spkiToPem(der) {
  const b64 = bytesToBase64(der);
  const lines = [];
  for (let i = 0; i < b64.length; i += 64) lines.push(b64.slice(i, i + 64));
  return `-----BEGIN PUBLIC KEY-----\n${lines.join('\n')}\n-----END PUBLIC KEY-----\n`;
}

// The begin and end lines and all whitespace are removed, the rest is Base64-decoded.
export function pemToDer(pem) {
  const body = String(pem).replace(/-----(BEGIN|END)[^-]*-----/g, '').replace(/\s+/g, '');
  return base64ToBytes(body);
}
