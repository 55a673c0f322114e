import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { describe, test } from 'node:test';
import { appendEvent, canonicalJson, chainValid, createRecord, normalizeEvidenceEvent, rebuildChain } from '../../lib/evidence/record.js';
import { createEvidence } from '../../lib/evidence/seal.js';
import { createMemoryKeyStore } from '../../lib/evidence/key-store.js';
import { createWebIdentity, WEB_IDENTITY_KEY } from '../../lib/evidence/web-identity.js';
import { memoryStorage } from '../package/helpers.mjs';

const sha = (text) => createHash('sha256').update(text, 'utf8').digest('hex');
const env = { now: () => new Date('2025-01-01T00:00:00.000Z'), uuid: () => 'fixed-id' };

describe('record and chain', () => {
  test('events are normalised with their defaults', () => {
    assert.deepEqual(normalizeEvidenceEvent({}, env), {
      id: 'fixed-id', time: '2025-01-01T00:00:00.000Z', sessionId: '', type: 'edit', label: 'Edit', details: {},
    });
    assert.deepEqual(normalizeEvidenceEvent({ id: 7, type: 'save', details: [1], extra: 'dropped', chainHash: 'x' }, env), {
      id: '7', time: '2025-01-01T00:00:00.000Z', sessionId: '', type: 'save', label: 'save', details: {},
    });
    const record = createRecord(undefined, env);
    assert.deepEqual(record, { version: 1, createdAt: '2025-01-01T00:00:00.000Z', sessions: [], events: [], checkpoints: [], submission: null, integrity: null });
    const grown = appendEvent({ ...record, integrity: { signature: 's' }, events: 'broken' }, { type: 'save' }, env);
    assert.deepEqual([grown.events.length, grown.integrity], [1, null]);
    assert.equal(record.events.length, 0, 'appending works on a copy');
  });

  test('chain hashes of fixed events', async () => {
    const record = {
      version: 1,
      events: [
        { id: 'e1', time: '2025-01-01T00:00:00.000Z', sessionId: '', type: 'save', label: 'Project saved', details: { kind: 'presentation', contentSha256: 'ab' } },
        { type: 'text-paste', id: 'e2', details: { words: 2, signature: 'not covered', z: [{ b: 1, a: 2 }] }, chainHash: 'stale', label: 'text-paste', time: 't', sessionId: '' },
      ],
      integrity: { signature: 'old' },
    };
    const h1 = sha('\n{"details":{"contentSha256":"ab","kind":"presentation"},"id":"e1","label":"Project saved","sessionId":"","time":"2025-01-01T00:00:00.000Z","type":"save"}');
    const h2 = sha(`${h1}\n{"details":{"words":2,"z":[{"a":2,"b":1}]},"id":"e2","label":"text-paste","sessionId":"","time":"t","type":"text-paste"}`);
    const rebuilt = await rebuildChain(record);
    assert.equal('integrity' in rebuilt, false);
    assert.deepEqual(rebuilt.events.map((e) => [e.previousHash, e.chainHash]), [['', h1], [h1, h2]]);
    assert.deepEqual(Object.keys(rebuilt.events[1]), ['type', 'id', 'details', 'chainHash', 'label', 'time', 'sessionId', 'previousHash'],
      'an existing key keeps its position, a new one goes last');
    assert.equal(await chainValid(rebuilt), true);
    assert.equal(await chainValid({ events: [] }), true);
    assert.equal(await chainValid({ events: [{ ...rebuilt.events[1] }] }), false);
    assert.equal(canonicalJson({ b: 1, integrity: 2, a: { signature: 3, c: [{ e: 1, d: 2 }] } }), '{"a":{"c":[{"d":2,"e":1}]},"b":1}');
    // A key named __proto__ in stored JSON is data like any other and stays covered.
    assert.equal(canonicalJson(JSON.parse('{"details":{"__proto__":{"x":1}}}')), '{"details":{"__proto__":{"x":1}}}');
  });
});

function evidenceWith(options = {}) {
  const storage = memoryStorage();
  const keyStore = createMemoryKeyStore();
  const web = createWebIdentity({ storage, keyStore, ...options });
  return { storage, keyStore, web, evidence: createEvidence({ global: {}, webIdentity: web }) };
}

describe('seal and verify', () => {
  test('verified, modified and unsigned records', async () => {
    const { evidence } = evidenceWith();
    const empty = await evidence.seal(createRecord());
    assert.deepEqual(Object.keys(empty.integrity), ['algorithm', 'signature', 'publicKey', 'signerId', 'sealedAt', 'format']);
    assert.equal((await evidence.verify(empty)).status, 'verified');

    let record = createRecord();
    record = appendEvent(record, { type: 'save', details: { contentSha256: 'a', nested: { signature: 'x' } } });
    record = appendEvent(record, { type: 'active-work', details: { activeMs: 5 } });
    const sealed = await evidence.seal(record);
    const id = sealed.integrity.signerId;
    assert.match(id, /^[0-9a-f]{24}$/);
    assert.equal(id, sha(sealed.integrity.publicKey).slice(0, 24));
    assert.match(sealed.integrity.publicKey, /^-----BEGIN PUBLIC KEY-----\n[A-Za-z0-9+/=]{60}\n-----END PUBLIC KEY-----\n$/);
    assert.equal(sealed.integrity.signature.length, 88);
    assert.deepEqual(await evidence.verify(sealed), { status: 'verified', signerId: id });

    const tamper = (change) => {
      const copy = structuredClone(sealed);
      change(copy);
      return evidence.verify(copy);
    };
    const modified = [
      (r) => { r.events[0].label = 'x'; },
      (r) => { r.events[1].details.activeMs = 6; },
      (r) => { r.events[1].previousHash = '0'.repeat(64); },
      (r) => { r.events[0].chainHash = '0'.repeat(64); },
      (r) => { r.createdAt = '2000-01-01T00:00:00.000Z'; },
      (r) => { r.events.pop(); },
      (r) => { r.integrity.algorithm = 'Ed25519'; },
      (r) => { const s = r.integrity.signature; r.integrity.signature = `${s.slice(0, 10)}${s[10] === 'A' ? 'B' : 'A'}${s.slice(11)}`; },
      (r) => { r.integrity.signature = 'not base64!'; },
      (r) => { r.integrity.publicKey = '-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n'; },
    ];
    for (const change of modified) assert.deepEqual(await tamper(change), { status: 'modified', signerId: id }, String(change));
    // Not covered by the seal: keys named signature, and the order of keys.
    assert.equal((await tamper((r) => { r.events[0].details.nested.signature = 'changed'; })).status, 'verified');
    const reverse = (v) => (Array.isArray(v) ? v.map(reverse)
      : v && typeof v === 'object' ? Object.fromEntries(Object.entries(v).reverse().map(([k, x]) => [k, reverse(x)])) : v);
    const reordered = reverse(sealed);
    assert.notDeepEqual(Object.keys(reordered), Object.keys(sealed));
    assert.equal((await evidence.verify(reordered)).status, 'verified');

    assert.deepEqual(await evidence.verify(record), { status: 'unsigned' });
    assert.deepEqual(await evidence.verify({ ...sealed, integrity: { ...sealed.integrity, publicKey: '' } }), { status: 'unsigned' });
    assert.deepEqual(await evidence.verify(null), { status: 'unsigned' });
    assert.deepEqual(await evidence.verify({ integrity: { signature: 's', publicKey: 'k' } }), { status: 'modified', signerId: '' });
  });

  test('sealing twice keeps the chain and takes a new time', async () => {
    let t = 0;
    const { web } = evidenceWith();
    const evidence = createEvidence({ global: {}, webIdentity: web, now: () => new Date(Date.UTC(2025, 0, 1, 0, 0, t++)) });
    const record = appendEvent(createRecord(), { type: 'save' });
    const a = await evidence.seal(record);
    const b = await evidence.seal(a);
    assert.notEqual(a.integrity.sealedAt, b.integrity.sealedAt);
    assert.deepEqual(a.events, b.events);
    assert.equal(record.integrity, null, 'the given record is not changed');
  });
});

describe('web identity', () => {
  test('made once, kept in storage, and used again', async () => {
    const { storage, keyStore, web } = evidenceWith();
    const first = await web.identity();
    assert.equal(first.privateKey.extractable, false);
    const stored = JSON.parse(storage.getItem(WEB_IDENTITY_KEY));
    assert.deepEqual(Object.keys(stored), ['format', 'createdAt', 'signerId', 'publicSpki']);
    const again = await createWebIdentity({ storage, keyStore }).identity();
    assert.deepEqual([again.signerId, again.privateKey], [first.signerId, first.privateKey]);
    // Concurrent first use in a fresh profile makes one identity.
    const fresh = createWebIdentity({ storage: memoryStorage(), keyStore: createMemoryKeyStore() });
    const [x, y] = await Promise.all([fresh.identity(), fresh.identity()]);
    assert.equal(x.signerId, y.signerId);
  });

  test('a stored private JWK is moved into the key store', async () => {
    const pair = await crypto.subtle.generateKey({ name: 'Ed25519' }, true, ['sign', 'verify']);
    const { spkiToPem } = await import('../../lib/evidence/pem.js');
    const publicSpki = spkiToPem(await crypto.subtle.exportKey('spki', pair.publicKey));
    const privateJwk = await crypto.subtle.exportKey('jwk', pair.privateKey);
    const storage = memoryStorage();
    const signerId = sha(publicSpki).slice(0, 24);
    storage.setItem(WEB_IDENTITY_KEY, JSON.stringify({ format: 1, createdAt: 'then', signerId, publicSpki, privateJwk }));
    const keyStore = createMemoryKeyStore();
    const evidence = createEvidence({ global: {}, webIdentity: createWebIdentity({ storage, keyStore }) });
    const sealed = await evidence.seal(createRecord());
    assert.equal(sealed.integrity.signerId, signerId);
    assert.equal((await evidence.verify(sealed)).status, 'verified');
    assert.deepEqual(JSON.parse(storage.getItem(WEB_IDENTITY_KEY)), { format: 1, createdAt: 'then', signerId, publicSpki });
    assert.equal((await keyStore.get(signerId)).extractable, false);
  });

  test('unusable stored identities are replaced; storage failures do not stop signing', async () => {
    const storage = memoryStorage();
    storage.setItem(WEB_IDENTITY_KEY, '{not json');
    const made = await createWebIdentity({ storage, keyStore: createMemoryKeyStore() }).identity();
    const stored = JSON.parse(storage.getItem(WEB_IDENTITY_KEY));
    // A description whose signer id does not belong to its key is not used.
    storage.setItem(WEB_IDENTITY_KEY, JSON.stringify({ ...stored, signerId: 'a'.repeat(24) }));
    const keyStore = createMemoryKeyStore();
    await keyStore.put('a'.repeat(24), made.privateKey);
    assert.notEqual((await createWebIdentity({ storage, keyStore }).identity()).signerId, 'a'.repeat(24));

    const broken = { getItem() { throw new Error('denied'); }, setItem() { throw new Error('full'); } };
    const failingKeys = { get: async () => { throw new Error('no db'); }, put: async () => { throw new Error('no db'); } };
    const web = createWebIdentity({ storage: broken, keyStore: failingKeys });
    const evidence = createEvidence({ global: {}, webIdentity: web });
    const a = await evidence.seal(createRecord());
    const b = await evidence.seal(createRecord());
    assert.equal(a.integrity.signerId, b.integrity.signerId, 'the identity lasts as long as the page');
  });

  test('browsers without WebCrypto or Ed25519', async () => {
    const noCrypto = createEvidence({ global: {}, webIdentity: createWebIdentity({ crypto: {}, storage: memoryStorage() }) });
    await assert.rejects(noCrypto.seal(createRecord()), { message: 'WebCrypto is unavailable; Creation Evidence cannot be signed.' });
    const noEd = {
      subtle: { digest: (...a) => crypto.subtle.digest(...a), generateKey: async () => { throw new Error('NotSupportedError'); } },
    };
    const web = createWebIdentity({ crypto: noEd, storage: memoryStorage(), keyStore: createMemoryKeyStore() });
    await assert.rejects(web.identity(), { message: 'This browser does not support Ed25519 Creation Evidence signing.' });
  });
});
