// Compact document snapshots for the undo history. A snapshot is the document's JSON text with every
// long string (embedded media as data URLs, large rich text) replaced by a short reference into a
// pool shared by all snapshots. An unchanged image is the same string in every snapshot, so the
// history keeps one copy of it however many entries there are, and serialising the document no
// longer copies its media on every commit.
//
// The references are deterministic (one id per distinct string), so two snapshots of equal
// documents are equal texts, which is what the history compares. Decoding hands back the pooled
// strings themselves, so a restored document shares them too.
//
// A document's snapshot is kept as the pieces of that text, every object's text a piece of its
// own: an object unchanged since the last snapshot gives the same piece (it is written again only
// when it changed), so a snapshot of a large document costs about its changed objects, and the
// entries of the history share the pieces of everything an edit left alone.

import { UNCOPIABLE, copyValue, sameValue } from '../model/value-copy.js';

export const SHARED_STRING_MIN = 1024;
// Sweep the pool once this many characters were added since the last sweep.
export const SWEEP_AFTER_CHARS = 16 * 1024 * 1024;

// A string value that begins with this marker is always pooled, so the marker in a snapshot text
// never stands for the document's own text.
const MARK = '\u0000veska-shared:';
const MARK_IN_JSON = '\\u0000veska-shared:';
const REFERENCE_IN_JSON = /"\\u0000veska-shared:(\d+)"/g;

// A map from strings to values that never hashes a whole string: strings are found by a short key
// of their length and ends, then compared in full with the few under that key (an equal string is
// most often the very same one, which compares at once). A Map keyed by the strings themselves
// hashes every character of each the first time it meets it: about 0.15 s for 100 pictures of
// 1.3 MB when a project is opened, on the way to its first frame.
const KEY_ENDS = 32;

export function createStringIndex() {
  const byKey = new Map();
  // A new short text (built, never a slice sharing the long string's characters).
  const keyOf = (value) => `${value.length}:${value.slice(0, KEY_ENDS)}:${value.slice(-KEY_ENDS)}`;
  return {
    get(value) {
      const list = byKey.get(keyOf(value));
      if (list) for (const [item, found] of list) if (item === value) return found;
      return undefined;
    },
    set(value, found) {
      const key = keyOf(value);
      const list = byKey.get(key);
      if (!list) {
        byKey.set(key, [[value, found]]);
        return;
      }
      const at = list.findIndex(([item]) => item === value);
      if (at < 0) list.push([value, found]);
      else list[at][1] = found;
    },
    delete(value) {
      const key = keyOf(value);
      const list = byKey.get(key);
      const at = list ? list.findIndex(([item]) => item === value) : -1;
      if (at < 0) return false;
      list.splice(at, 1);
      if (!list.length) byKey.delete(key);
      return true;
    },
    clear() {
      byKey.clear();
    },
  };
}

export function createSnapshotCodec({ minLength = SHARED_STRING_MIN, sweepAfterChars = SWEEP_AFTER_CHARS } = {}) {
  const idByString = createStringIndex();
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

  // Encoded texts of the document's objects, reused while an object is unchanged: each text is
  // kept with a copy of the object it was written from (sharing its strings), and an object equal to
  // its copy value by value, key order included, writes the same text, so an edit re-encodes only the
  // objects it changed. The comparison reads no more than the object, where writing it out again
  // would copy every string. A sweep that dropped pooled strings starts the cache afresh.
  let cache = new WeakMap();
  const encodePlain = (value) => JSON.stringify(value, replacer);

  // While a snapshot is written with a scope: the ids of the objects that may have changed; every
  // other object with a cached text is taken as unchanged without comparing (and noted in `trusted`
  // with the place of its text, so that `settle` can check it later).
  let scope = null;
  let trusted = null;
  let lastTrusted = [];

  function encodeCached(object) {
    const hit = cache.get(object);
    if (hit && scope && !scope.has(object.id)) {
      trusted.push(object);
      return hit.text;
    }
    if (hit && sameValue(hit.copy, object)) return hit.text;
    const text = encodePlain(object);
    const copy = copyValue(object);
    if (copy !== UNCOPIABLE) cache.set(object, { copy, text });
    return text;
  }

  const isRecord = (value) => Boolean(value) && typeof value === 'object' && !Array.isArray(value)
    && Object.getPrototypeOf(value) === Object.prototype && typeof value.toJSON !== 'function';

  // While a document is written: what it is made of, for comparing two snapshots without reading
  // them (the undo history's labels): every object's text by id, the text of every page without its
  // objects, and the text of every other member of the document.
  let shape = null;
  let lastShape = null;

  function encodeObject(object) {
    const text = isRecord(object) ? encodeCached(object) : encodePlain(object);
    const id = isRecord(object) ? object.id : undefined;
    if (shape && id !== undefined && id !== null && !shape.objects.has(id)) shape.objects.set(id, text);
    return text;
  }

  const isListMember = (key, value) => (key === 'objects' || key === 'topObjects') && Array.isArray(value);
  const isPageList = (key, value) => (key === 'slides' || key === 'masterPages') && Array.isArray(value);
  const skipped = (value) => value === undefined || typeof value === 'function' || typeof value === 'symbol';

  // Writes a list of objects: one piece per object text, so that no text is copied. The places of
  // the object texts among the pieces are noted (`objectPieces`).
  let objectPieces = null;
  function writeObjects(pieces, items) {
    pieces.push('[');
    items.forEach((item, index) => {
      if (index) pieces.push(',');
      if (skipped(item)) {
        pieces.push('null');
        return;
      }
      const taken = trusted ? trusted.length : 0;
      const text = encodeObject(item);
      if (trusted && trusted.length > taken) trusted[trusted.length - 1] = { object: item, index: pieces.length };
      if (isRecord(item) && objectPieces) objectPieces.push(pieces.length);
      pieces.push(text);
    });
    pieces.push(']');
  }

  function writePage(pieces, page, list) {
    if (!isRecord(page)) {
      pieces.push(encodePlain(page) ?? 'null');
      return;
    }
    const rest = [];
    let first = true;
    pieces.push('{');
    for (const key of Object.keys(page)) {
      const value = page[key];
      if (isListMember(key, value)) {
        pieces.push(`${first ? '' : ','}${JSON.stringify(key)}:`);
        writeObjects(pieces, value);
      } else {
        const text = encodePlain(value);
        if (text === undefined) continue;
        const part = `${JSON.stringify(key)}:${text}`;
        rest.push(part);
        pieces.push(first ? part : `,${part}`);
      }
      first = false;
    }
    pieces.push('}');
    if (shape) shape.pages.push({ list, id: page.id, rest: rest.join(',') });
  }

  const SNAPSHOT = Symbol('snapshot');
  const isSnapshot = (value) => Boolean(value) && typeof value === 'object' && value[SNAPSHOT] === true;

  // The snapshot of a document: its text in pieces, every object's text a piece of its own (see
  // the codec's description), so that writing it copies no text and snapshots of nearly the same
  // document share nearly all their pieces. Anything else is written as a text.
  //
  // `changed` (a Set of object ids: what an edit wrote to) is for the hot paths, typing and one-object
  // edits: only those objects are compared with their copies, the others are taken as they were last
  // written (`lastTrustedObjects` names them, for a later check).
  function snapshot(value, { changed = null } = {}) {
    lastTrusted = [];
    if (!(isRecord(value) && Array.isArray(value.slides))) return encodePlain(value);
    scope = changed instanceof Set ? changed : null;
    trusted = [];
    shape = { objects: new Map(), pages: [], members: new Map() };
    objectPieces = [];
    try {
      const pieces = ['{'];
      let first = true;
      for (const key of Object.keys(value)) {
        const member = value[key];
        const head = `${first ? '' : ','}${JSON.stringify(key)}:`;
        if (isPageList(key, member)) {
          pieces.push(`${head}[`);
          member.forEach((page, index) => {
            if (index) pieces.push(',');
            if (skipped(page)) pieces.push('null');
            else writePage(pieces, page, key);
          });
          pieces.push(']');
        } else if (key === 'master' && isRecord(member)) {
          pieces.push(head);
          writePage(pieces, member, key);
        } else {
          const text = encodePlain(member);
          if (text === undefined) continue;
          shape.members.set(key, text);
          pieces.push(head + text);
        }
        first = false;
      }
      pieces.push('}');
      lastShape = shape;
      lastTrusted = trusted;
      return Object.freeze({ [SNAPSHOT]: true, pieces, objectPieces: Uint32Array.from(objectPieces) });
    } finally {
      shape = null;
      scope = null;
      trusted = null;
      objectPieces = null;
    }
  }

  // The objects the last snapshot took as unchanged without comparing them (outside its scope), each
  // as { object, index } with the place of its text among the snapshot's pieces.
  const lastTrustedObjects = () => lastTrusted;

  // A check of `trusted` (from the snapshot's `lastTrustedObjects`) against the snapshot `value`,
  // done in parts: `step(stop)` checks objects until `stop()` answers true (asked every few
  // objects) or none is left, and answers whether it is done; `result()` is the snapshot with the
  // text of every object checked that changed since written as it is now (`value` itself when none
  // did).
  function settling(value, trusted) {
    let next = 0;
    let pieces = null;
    const snapshotValue = isSnapshot(value);
    return {
      step(stop = () => false) {
        if (!snapshotValue) return true;
        for (let done = 0; next < trusted.length; done += 1) {
          if (done && done % 8 === 0 && stop()) return false;
          const { object, index } = trusted[next];
          next += 1;
          const text = encodeCached(object);
          if (text !== value.pieces[index]) (pieces ||= value.pieces.slice())[index] = text;
        }
        return true;
      },
      result: () => (pieces ? Object.freeze({ [SNAPSHOT]: true, pieces, objectPieces: value.objectPieces }) : value),
    };
  }

  // The snapshot `value` with the text of every one of `trusted` that changed since written as it
  // is now; `value` itself when none did.
  function settle(value, trusted) {
    const check = settling(value, trusted);
    check.step();
    return check.result();
  }

  // The objects of a document whose text the cache holds, by that text: those in `compare` (a Set of
  // ids; every object when null) only when unchanged since it was written, the others as they were
  // last written, without reading them.
  function cachedObjects(doc, compare = null) {
    const found = new Map();
    const add = (list) => {
      for (const object of Array.isArray(list) ? list : []) {
        if (!isRecord(object)) continue;
        const hit = cache.get(object);
        if (!hit || found.has(hit.text)) continue;
        if ((!compare || compare.has(object.id)) && !sameValue(hit.copy, object)) continue;
        found.set(hit.text, object);
      }
    };
    const page = (value) => { if (isRecord(value)) { add(value.objects); add(value.topObjects); } };
    if (isRecord(doc)) {
      page(doc.master);
      for (const key of ['masterPages', 'slides']) for (const value of Array.isArray(doc[key]) ? doc[key] : []) page(value);
    }
    return found;
  }

  // The document of a snapshot, taking from `live` (the document now shown) every object whose text
  // is unchanged instead of reading it again: undo and redo then cost about what the step changed,
  // and the objects kept keep their cached texts. Without `live`, as decode.
  //
  // `compare` (a Set of ids) is for a caller that knows which objects of `live` may have changed
  // since they were last written (the history: those of the page shown and of the master pages,
  // where an edit not yet recorded acts, and those no check has reached since an edit took them as
  // unchanged): only those are compared with their copies, every other object is taken as it was
  // last written. Without it every object is compared.
  function restore(value, live = null, { compare = null } = {}) {
    if (!isSnapshot(value) || !live) return decode(value);
    const reusable = cachedObjects(live, compare instanceof Set ? compare : null);
    if (!reusable.size) return decode(value);
    const kept = [];
    const pieces = value.pieces.slice();
    for (const index of value.objectPieces) {
      const object = reusable.get(pieces[index]);
      if (!object) continue;
      reusable.delete(pieces[index]);
      pieces[index] = JSON.stringify(`${MARK}k${kept.length}`);
      kept.push(object);
    }
    return JSON.parse(pieces.join(''), (key, item) => {
      if (typeof item === 'string' && item.startsWith(`${MARK}k`)) return kept[Number(item.slice(MARK.length + 1))];
      return reviver(key, item);
    });
  }

  // The text of a snapshot (or of a value written by `snapshot`).
  const textOf = (value) => (isSnapshot(value) ? value.pieces.join('') : value);
  // The snapshot text of a value (undefined stays undefined, as with JSON.stringify).
  const encode = (value) => textOf(snapshot(value));
  // Whether two snapshots (or texts) stand for equal documents.
  function same(a, b) {
    if (a === b) return true;
    if (isSnapshot(a) && isSnapshot(b)) {
      if (a.pieces.length !== b.pieces.length) return false;
      for (let i = 0; i < a.pieces.length; i += 1) if (a.pieces[i] !== b.pieces[i]) return false;
      return true;
    }
    return typeof a === typeof b && textOf(a) === textOf(b);
  }
  // The make-up of the document the last `snapshot` wrote ({ objects, pages, members }), or null.
  const lastEncodedShape = () => lastShape;

  const decode = (value) => JSON.parse(textOf(value), reviver);
  // The plain JSON text of a snapshot, as JSON.stringify of the document would give it.
  const expand = (value) => JSON.stringify(decode(value));

  // Drops pooled strings that none of `texts` refers to. With `force` false it only runs once
  // enough new text was pooled since the last sweep, so typing does not rescan the history.
  function sweep(texts, { force = false } = {}) {
    if (!force && addedChars < sweepAfterChars) return false;
    const used = new Set();
    for (const entry of texts) {
      for (const text of isSnapshot(entry) ? entry.pieces : [entry]) {
        if (typeof text !== 'string' || !text.includes(MARK_IN_JSON)) continue;
        for (const match of text.matchAll(REFERENCE_IN_JSON)) used.add(Number(match[1]));
      }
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
    lastShape = null;
    lastTrusted = [];
    addedChars = 0;
  }

  return Object.freeze({
    snapshot, encode, textOf, same, lastEncodedShape, lastTrustedObjects, settle, settling, decode, restore, expand, sweep, stats, clear,
  });
}
