// The recovery copy in the page's store, written while editing. A document's long strings
// (embedded media) are records of their own, written one at a time and only once while they stay
// in the document: storing the whole document as one value made the engine serialise all of it,
// and the storage process take it in, at every write (two or three whole copies of a large project
// for seconds, every half minute of editing). The main record holds the document with a marker in
// place of each long string and the keys of their records, in order.
//
// store: { get(key), set(key, value), delete(key) } (`platform/store.js`; set answers true when
// written).
import { swapStringValues } from '../package/manifest.js';

const RECORD_KEY = 'recovery';
const PART_PREFIX = 'recovery-part:';
// Strings at least this long are records of their own.
export const PART_MIN = 64 * 1024;
// A string that begins with this marker is always a record of its own, so a marker in the main
// record never stands for the document's own text.
const MARK = '\u0000veska-recovery-part:';

export function createRecoveryStore(store) {
  // This session's long strings already written, with their keys (strings leave it when the
  // document no longer holds them).
  const keyOf = new Map();
  const session = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
  let count = 0;

  // The document with each long string replaced by its marker; `used` gets the strings in order.
  function cut(data, used) {
    if (data === undefined) return undefined;
    const fresh = new Map();
    const text = JSON.stringify(data, (_key, value) => {
      if (typeof value !== 'string' || (value.length < PART_MIN && !value.startsWith(MARK))) return value;
      let key = keyOf.get(value) ?? fresh.get(value);
      if (key === undefined) {
        count += 1;
        key = `${session}-${count}`;
        fresh.set(value, key);
      }
      used.push([key, value]);
      return MARK + key;
    });
    return text === undefined ? undefined : JSON.parse(text);
  }

  const partKeys = (record) => (record && Array.isArray(record.parts) ? record.parts.map(String) : []);

  async function dropParts(keys) {
    for (const key of keys) await store.delete(PART_PREFIX + key);
  }

  async function save({ data, savedAt, projectPath }) {
    const used = [];
    const cutData = cut(data, used);
    const keys = used.map(([key]) => key);
    for (const [key, value] of used) {
      if (keyOf.get(value) === key) continue;
      if ((await store.set(PART_PREFIX + key, value)) !== true) return false;
      keyOf.set(value, key);
    }
    const before = partKeys(await store.get(RECORD_KEY));
    const record = { data: cutData, savedAt, projectPath };
    if (keys.length) record.parts = keys;
    if ((await store.set(RECORD_KEY, record)) !== true) return false;
    // Records of strings the document no longer holds, this session's or an earlier one's.
    const kept = new Set(keys);
    for (const [value, key] of keyOf) if (!kept.has(key)) keyOf.delete(value);
    await dropParts([...new Set(before)].filter((key) => !kept.has(key)));
    return true;
  }

  // The record with its document whole again; null when there is none or a part is missing.
  async function get() {
    const record = await store.get(RECORD_KEY);
    const keys = partKeys(record);
    if (!keys.length) return record;
    const parts = new Map();
    for (const key of new Set(keys)) {
      const value = await store.get(PART_PREFIX + key);
      if (typeof value !== 'string') return null;
      parts.set(MARK + key, value);
    }
    const { parts: _parts, ...rest } = record;
    return { ...rest, data: placeParts(record.data, parts) };
  }

  async function clear() {
    const keys = partKeys(await store.get(RECORD_KEY));
    const ok = await store.delete(RECORD_KEY);
    await dropParts(new Set([...keys, ...keyOf.values()]));
    keyOf.clear();
    return ok;
  }

  return Object.freeze({ save, get, clear });
}

// Puts the strings back in place of their markers.
function placeParts(root, parts) {
  if (typeof root === 'string') return parts.has(root) ? parts.get(root) : root;
  swapStringValues(root, (item) => parts.get(item));
  return root;
}
