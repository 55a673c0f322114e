// The signing identity of a plain browser: an Ed25519 key pair made with WebCrypto. The
// public part is described in local storage; the private key stays in the key store.

import { fingerprint, subtleOf } from './hash.js';
import { createIndexedDbKeyStore } from './key-store.js';
import { spkiToPem } from './pem.js';
import { isObject } from './record.js';

export const WEB_IDENTITY_KEY = 'veska-pembrix-evidence-web-identity-v1';

function defaultStorage() {
  try {
    return globalThis.localStorage || null;
  } catch {
    return null;
  }
}

export function createWebIdentity({
  crypto = globalThis.crypto,
  storage = defaultStorage,
  keyStore = createIndexedDbKeyStore(),
  now = () => new Date(),
} = {}) {
  const store = () => {
    try {
      return typeof storage === 'function' ? storage() : storage;
    } catch {
      return null;
    }
  };
  const writeStored = (value) => {
    try {
      store().setItem(WEB_IDENTITY_KEY, JSON.stringify(value));
      return true;
    } catch {
      return false;
    }
  };

  async function loadStored(subtle) {
    let stored = null;
    try {
      const raw = store().getItem(WEB_IDENTITY_KEY);
      stored = raw ? JSON.parse(raw) : null;
    } catch {
      stored = null;
    }
    if (!isObject(stored) || typeof stored.publicSpki !== 'string' || typeof stored.signerId !== 'string' || !stored.signerId) return null;
    // A description whose id is not the fingerprint of its key would seal under a wrong id.
    if ((await fingerprint(stored.publicSpki, crypto)) !== stored.signerId) return null;
    let privateKey = null;
    if (stored.privateJwk) {
      try {
        privateKey = await subtle.importKey('jwk', stored.privateJwk, { name: 'Ed25519' }, false, ['sign']);
      } catch {
        privateKey = null;
      }
      if (privateKey) {
        let kept = false;
        try {
          await keyStore.put(stored.signerId, privateKey);
          kept = true;
        } catch { /* the key stays in the description until the key store takes it */ }
        if (kept) {
          const { privateJwk, ...rest } = stored;
          writeStored(rest);
        }
      }
    } else {
      try {
        privateKey = await keyStore.get(stored.signerId);
      } catch {
        privateKey = null;
      }
    }
    if (!privateKey || privateKey.type !== 'private') return null;
    return { format: 1, createdAt: stored.createdAt, signerId: stored.signerId, publicSpki: stored.publicSpki, privateKey };
  }

  async function createNew(subtle) {
    let pair;
    try {
      pair = await subtle.generateKey({ name: 'Ed25519' }, false, ['sign', 'verify']);
    } catch {
      throw new Error('This browser does not support Ed25519 Creation Evidence signing.');
    }
    const publicSpki = spkiToPem(await subtle.exportKey('spki', pair.publicKey));
    const signerId = await fingerprint(publicSpki, crypto);
    const createdAt = now().toISOString();
    try {
      await keyStore.put(signerId, pair.privateKey);
    } catch { /* the identity then lasts as long as the page */ }
    writeStored({ format: 1, createdAt, signerId, publicSpki });
    return { format: 1, createdAt, signerId, publicSpki, privateKey: pair.privateKey };
  }

  let pending = null;
  let current = null;
  async function resolve() {
    if (!crypto || !crypto.subtle) throw new Error('WebCrypto is unavailable; Creation Evidence cannot be signed.');
    const subtle = subtleOf(crypto);
    current = (await loadStored(subtle)) || (await createNew(subtle));
    return current;
  }

  // The identity is kept for the page's lifetime (so one whose key could not be stored still
  // signs every save of this page), and two saves that both need a new one share it.
  function identity() {
    if (current) return Promise.resolve(current);
    if (!pending) {
      pending = resolve().finally(() => {
        pending = null;
      });
    }
    return pending;
  }

  return { identity };
}
