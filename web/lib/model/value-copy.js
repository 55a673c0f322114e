// Copies of JSON values and the check that a value still equals its copy: the cheap way to tell
// whether a document object changed since it was last written or drawn, where writing it out again
// would copy every string it holds.

const isPlain = (value) => Boolean(value) && typeof value === 'object'
  && (Array.isArray(value) || Object.getPrototypeOf(value) === Object.prototype) && typeof value.toJSON !== 'function';
export const UNCOPIABLE = Symbol('uncopiable');

// A copy of a JSON value made of plain records, arrays and primitives (strings shared, not copied),
// for `sameValue` only (records are copied in a form of their own); UNCOPIABLE for anything else
// (such values are written afresh every time).
export function copyValue(value, depth = 0) {
  if (value === null || typeof value !== 'object') return typeof value === 'function' || typeof value === 'symbol' || typeof value === 'bigint' ? UNCOPIABLE : value;
  if (!isPlain(value) || depth > 200) return UNCOPIABLE;
  if (Array.isArray(value)) {
    const out = new Array(value.length);
    for (let i = 0; i < value.length; i += 1) {
      const item = copyValue(value[i], depth + 1);
      if (item === UNCOPIABLE) return UNCOPIABLE;
      out[i] = item;
    }
    return out;
  }
  const keys = Object.keys(value);
  const values = new Array(keys.length);
  for (let i = 0; i < keys.length; i += 1) {
    const item = copyValue(value[keys[i]], depth + 1);
    if (item === UNCOPIABLE) return UNCOPIABLE;
    values[i] = item;
  }
  return new RecordCopy(keys, values);
}

// A record's copy: its keys in order and their values' copies, side by side. A comparison walks the
// record's keys in place (for...in) and reads the copy by position: the web view reads a record's
// member by a key of its own walk at once, but another record's by the key's name, a search of its
// shape, which for the 130 members of an image's style took most of a crowded page's comparison
// (20 microseconds an image; 8 ms for 500 objects).
class RecordCopy {
  constructor(keys, values) {
    this.keys = keys;
    this.values = values;
  }
}

// Whether `value` still equals the copy: the same keys in the same order and equal primitives,
// which is when its JSON text is unchanged.
export function sameValue(copy, value) {
  if (copy === value) return true;
  if (copy === null || value === null || typeof copy !== 'object' || typeof value !== 'object') return false;
  if (Array.isArray(copy)) {
    if (!Array.isArray(value) || value.length !== copy.length) return false;
    for (let i = 0; i < copy.length; i += 1) if (!sameValue(copy[i], value[i])) return false;
    return true;
  }
  if (!(copy instanceof RecordCopy) || Array.isArray(value) || !isPlain(value)) return false;
  const { keys, values } = copy;
  let i = 0;
  // A plain record inherits no enumerable key: the walk lists its own, in order.
  for (const key in value) {
    if (key !== keys[i] || !sameValue(values[i], value[key])) return false;
    i += 1;
  }
  return i === keys.length;
}
