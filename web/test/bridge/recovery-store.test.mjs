// The recovery copy's records: long strings written once each, the document whole again on reading.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PART_MIN, createRecoveryStore } from '../../lib/bridge/recovery-store.js';

// A store over a Map that counts what is written; `refuse` makes writes of matching keys fail.
function memoryStore() {
  const records = new Map();
  const writes = [];
  let refuse = null;
  return {
    records,
    writes,
    refuse: (pattern) => { refuse = pattern; },
    get: async (key) => (records.has(key) ? structuredClone(records.get(key)) : null),
    async set(key, value) {
      if (refuse && refuse.test(key)) return false;
      writes.push(key);
      records.set(key, structuredClone(value));
      return true;
    },
    delete: async (key) => records.delete(key),
  };
}

const long = (seed) => `data:image/jpeg;base64,${String(seed).repeat(PART_MIN)}`;
const parts = (store) => [...store.records.keys()].filter((key) => key !== 'recovery').length;
const record = (data) => ({ data, savedAt: '2025-01-01T00:00:00.000Z', projectPath: '/x/Deck.vorxe' });

test('long strings are records of their own, written once while the document holds them; reading gives the document back', async () => {
  const store = memoryStore();
  const recovery = createRecoveryStore(store);
  const a = long('a');
  const b = long('b');
  // Shared, repeated, non-ASCII, a marker's own text, a long string as a key's value at the top.
  const first = { title: 'Deck', cover: a, slides: [{ src: a }, { src: b, notes: `ž${'ü'.repeat(PART_MIN)}` }, { text: '\u0000veska-recovery-part:x-1' }] };
  assert.equal(await recovery.save(record(first)), true);
  assert.deepEqual(await recovery.get(), record(first));
  assert.equal(parts(store), 4);
  assert.ok(!JSON.stringify(store.records.get('recovery')).includes('aaaa'), 'the main record holds no long string');

  // Unchanged strings are not written again; one removed, one added.
  store.writes.length = 0;
  const c = long('c');
  const second = { title: 'Deck 2', slides: [{ src: a }, { src: c }] };
  assert.equal(await recovery.save(record(second)), true);
  assert.deepEqual(store.writes.length, 2, 'the new string and the main record');
  assert.deepEqual(await recovery.get(), record(second));
  assert.equal(parts(store), 2, 'records of strings no longer held are removed');

  // A small document is stored as it is.
  assert.equal(await recovery.save(record({ slides: [1] })), true);
  assert.deepEqual(store.records.get('recovery'), record({ slides: [1] }));
  assert.equal(parts(store), 0);
});

test('a later session replaces an earlier copy and its records; clearing removes all; a refused or missing record', async () => {
  const store = memoryStore();
  const earlier = createRecoveryStore(store);
  await earlier.save(record({ slides: [{ src: long('a') }, { src: long('b') }] }));
  const later = createRecoveryStore(store);
  assert.deepEqual((await later.get()).data.slides[1].src, long('b'), 'the earlier copy is read');
  await later.save(record({ slides: [{ src: long('a') }] }));
  assert.equal(parts(store), 1);
  assert.deepEqual((await later.get()).data, { slides: [{ src: long('a') }] });

  // A refused part leaves the last copy as it was.
  store.refuse(/^recovery-part:/);
  assert.equal(await later.save(record({ slides: [{ src: long('z') }] })), false);
  assert.deepEqual((await later.get()).data, { slides: [{ src: long('a') }] });
  store.refuse(null);

  assert.equal(await later.clear(), true);
  assert.equal(store.records.size, 0);
  assert.equal(await later.get(), null);

  // A copy whose part went missing is no copy.
  await later.save(record({ slides: [{ src: long('q') }] }));
  store.records.delete([...store.records.keys()].find((key) => key !== 'recovery'));
  assert.equal(await later.get(), null);
});
