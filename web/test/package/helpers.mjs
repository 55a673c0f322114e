// Shared test doubles for the package tests.
import zlib from 'node:zlib';
import { base64ToBytes, bytesToBase64 } from '../../lib/package/bytes.js';
import { createMemoryKeyStore } from '../../lib/evidence/key-store.js';
import { createWebIdentity } from '../../lib/evidence/web-identity.js';
import { memoryStorage } from '../support/fake-global.mjs';

export { memoryStorage };

export const ORVANE = Object.freeze({
  schema: 'veska.orvane',
  version: 1,
  mime: 'application/vnd.veska.orvane+zip',
  app: 'Veska Orvane',
  kind: 'presentation',
  contentPath: 'presentation.json',
});

export function webIdentity(options = {}) {
  return createWebIdentity({ storage: memoryStorage(), keyStore: createMemoryKeyStore(), ...options });
}

// A stand-in for the desktop shell whose `decompress_package_entry` follows the native
// rules: size limits, at most size + 1 bytes of output, and an exact length. Refusals are
// plain strings, as the shell delivers them.
export function inflatingShell({ calls = [] } = {}) {
  return {
    calls,
    async invoke(name, args) {
      calls.push({ name, args });
      if (name !== 'decompress_package_entry') throw `unknown command ${name}`;
      const { encoded, size } = args;
      if (size > 134217728 || encoded.length > 357913944) throw 'The project archive entry is too large.';
      let out;
      try {
        out = zlib.inflateRawSync(base64ToBytes(encoded), { maxOutputLength: size + 1, finishFlush: zlib.constants.Z_SYNC_FLUSH });
      } catch (error) {
        if (error.code === 'ERR_BUFFER_TOO_LARGE') throw 'Damaged archive entry size.';
        throw error.message;
      }
      if (out.length !== size) throw 'Damaged archive entry size.';
      return bytesToBase64(out);
    },
  };
}
