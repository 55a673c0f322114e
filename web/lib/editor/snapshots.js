// Compact document snapshots for the undo history. A snapshot is the document's JSON text with every
// long string (embedded media as data URLs, large rich text) replaced by a short reference into a
// pool shared by all snapshots. An unchanged image is the same string in every snapshot, so the
// history keeps one copy of it however many entries there are, and serialising the document no
// longer copies its media on every commit.
//
// The references are deterministic (one id per distinct string), so two snapshots of equal
// documents are equal texts, which is what the history compares. Decoding hands back the pooled
// strings themselves, so a restored document shares them too.

export const SHARED_STRING_MIN = 1024;
// Sweep the pool once this many characters were added since the last sweep.
export const SWEEP_AFTER_CHARS = 16 * 1024 * 1024;

// A string value that begins with this marker is always pooled, so the marker in a snapshot text
// never stands for the document's own text.
const MARK = '\u0000veska-shared:';
const MARK_IN_JSON = '\\u0000veska-shared:';
const REFERENCE_IN_JSON = /"\\u0000veska-shared:(\d+)"/g;

export function createSnapshotCodec({ minLength = SHARED_STRING_MIN, sweepAfterChars = SWEEP_AFTER_CHARS } = {}) {
  const idByString = new Map();
  const stringById = new Map();
  let nextId = 1;
  let addedChars = 0;

  function reference(value) {
    let id = idByString.get(value);
    if (id === undefined) {
      id = nextId;
      nextId += 1;
      idByString.set(value, id);
      stringById.set(id, value);
      addedChars += value.length;
    }
    return MARK + id;
  }

  function replacer(_key, value) {
    if (typeof value === 'string' && (value.length >= minLength || value.startsWith(MARK))) return reference(value);
    return value;
  }

  function reviver(_key, value) {
    if (typeof value !== 'string' || !value.startsWith(MARK)) return value;
    const found = stringById.get(Number(value.slice(MARK.length)));
    if (found === undefined) throw new Error('The undo history refers to data it no longer holds.');
    return found;
  }

  // Encoded texts of the document's objects, reused while an object's plain JSON is unchanged:
  // the plain text is the engine's own fast serialisation, the pooled one calls the replacer for
  // every value, so an edit re-encodes only the objects it changed. A sweep that dropped pooled
  // strings starts the cache afresh.
  let cache = new WeakMap();
  const encodePlain = (value) => JSON.stringify(value, replacer);

  function encodeCached(object) {
    let plain;
    try {
      plain = JSON.stringify(object);
    } catch {
      return encodePlain(object);
    }
    const hit = cache.get(object);
    if (hit && hit.plain === plain) return hit.text;
    const text = encodePlain(object);
    cache.set(object, { plain, text });
    return text;
  }

  const isRecord = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value)
    && Object.getPrototypeOf(value) === Object.prototype && typeof value.toJSON !== 'function';

  const listText = (items, each) => `[${items.map((item) => (item === undefined || typeof item === 'function' || typeof item === 'symbol' ? 'null' : each(item))).join(',')}]`;

  // A record's text, each member written by `member(key, value)` where it answers one; the same text
  // as JSON.stringify with the replacer gives.
  function encodeRecord(record, member) {
    const parts = [];
    for (const key of Object.keys(record)) {
      const value = record[key];
      const text = member(key, value) ?? encodePlain(value);
      if (text !== undefined) parts.push(`${JSON.stringify(key)}:${text}`);
    }
    return `{${parts.join(',')}}`;
  }

  const encodeObject = (object) => (isRecord(object) ? encodeCached(object) : encodePlain(object));
  const pageMember = (key, value) => ((key === 'objects' || key === 'topObjects') && Array.isArray(value) ? listText(value, encodeObject) : undefined);
  const encodePage = (page) => (isRecord(page) ? encodeRecord(page, pageMember) : encodePlain(page));
  const documentMember = (key, value) => {
    if ((key === 'slides' || key === 'masterPages') && Array.isArray(value)) return listText(value, encodePage);
    if (key === 'master' && isRecord(value)) return encodePage(value);
    return undefined;
  };

  // The snapshot text of a value (undefined stays undefined, as with JSON.stringify). A document
  // is written page by page and object by object so that unchanged objects reuse their text.
  const encode = (value) => (isRecord(value) && Array.isArray(value.slides) ? encodeRecord(value, documentMember) : encodePlain(value));
  const decode = (text) => JSON.parse(text, reviver);
  // The plain JSON text of a snapshot, as JSON.stringify of the document would give it.
  const expand = (text) => JSON.stringify(decode(text));

  // Drops pooled strings that none of `texts` refers to. With `force` false it only runs once
  // enough new text was pooled since the last sweep, so typing does not rescan the history.
  function sweep(texts, { force = false } = {}) {
    if (!force && addedChars < sweepAfterChars) return false;
    const used = new Set();
    for (const text of texts) {
      if (typeof text !== 'string' || !text.includes(MARK_IN_JSON)) continue;
      for (const match of text.matchAll(REFERENCE_IN_JSON)) used.add(Number(match[1]));
    }
    for (const [id, value] of stringById) {
      if (used.has(id)) continue;
      stringById.delete(id);
      idByString.delete(value);
      cache = new WeakMap();
    }
    addedChars = 0;
    return true;
  }

  function stats() {
    let chars = 0;
    for (const value of stringById.values()) chars += value.length;
    return { strings: stringById.size, chars };
  }

  function clear() {
    idByString.clear();
    stringById.clear();
    cache = new WeakMap();
    addedChars = 0;
  }

  return Object.freeze({ encode, decode, expand, sweep, stats, clear });
}
