// Identity, seal and verification of the Creation Evidence record. Inside the desktop shell
// the native side holds the key (reached through `VeskaDesktopEvidence`); in a plain browser
// WebCrypto does the work with the web identity.

import { bytesToBase64, base64ToBytes, utf8Encode } from '../package/bytes.js';
import { subtleOf } from './hash.js';
import { pemToDer } from './pem.js';
import { canonicalJson, chainValid, defaultEnv, isObject, rebuildChain } from './record.js';
import { createWebIdentity } from './web-identity.js';

// Native refusals arrive as plain strings; callers get error objects with that text.
export function asError(reason) {
  if (reason instanceof Error) return reason;
  return new Error(typeof reason === 'string' ? reason : String(reason && reason.message ? reason.message : reason));
}

export function createEvidence({ global = globalThis, crypto, now, uuid, webIdentity } = {}) {
  const env = defaultEnv({ crypto, now, uuid });
  const web = webIdentity || createWebIdentity({ crypto: env.crypto, now: env.now });

  const desktop = () => {
    const d = global && global.VeskaDesktopEvidence;
    return d && typeof d === 'object' ? d : null;
  };

  async function identity(wanted) {
    const d = desktop();
    if (!d) return web.identity();
    try {
      return await d.identity(wanted || null);
    } catch (reason) {
      throw asError(reason);
    }
  }

  async function seal(record, given) {
    const id = given || (await identity(null));
    const rebuilt = await rebuildChain(record, env);
    const payload = canonicalJson(rebuilt);
    let signature;
    const d = desktop();
    if (d) {
      try {
        signature = String(await d.sign(id.signerId, payload));
      } catch (reason) {
        throw asError(reason);
      }
    } else {
      const subtle = subtleOf(env.crypto);
      signature = bytesToBase64(await subtle.sign({ name: 'Ed25519' }, id.privateKey, utf8Encode(payload)));
    }
    rebuilt.integrity = {
      algorithm: 'ed25519',
      signature,
      publicKey: String(id.publicSpki),
      signerId: String(id.signerId),
      sealedAt: env.now().toISOString(),
      format: 2,
    };
    return rebuilt;
  }

  async function verify(record) {
    const seal = isObject(record) && isObject(record.integrity) ? record.integrity : null;
    if (!seal || !seal.signature || !seal.publicKey) return { status: 'unsigned' };
    const signerId = seal.signerId == null ? '' : String(seal.signerId);
    const result = (status) => ({ status, signerId });
    if (seal.algorithm !== 'ed25519') return result('modified');
    try {
      if (!(await chainValid(record, env))) return result('modified');
      const payload = canonicalJson(record);
      const d = desktop();
      let ok;
      if (d) {
        ok = (await d.verify(String(seal.publicKey), String(seal.signature), payload)) === true;
      } else {
        const subtle = subtleOf(env.crypto);
        const key = await subtle.importKey('spki', pemToDer(seal.publicKey), { name: 'Ed25519' }, false, ['verify']);
        ok = await subtle.verify({ name: 'Ed25519' }, key, base64ToBytes(String(seal.signature)), utf8Encode(payload));
      }
      return result(ok ? 'verified' : 'modified');
    } catch {
      return result('modified');
    }
  }

  return { identity, seal, verify, env };
}
