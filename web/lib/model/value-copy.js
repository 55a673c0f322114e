// Copies of JSON values and the check that a value still equals its copy: the cheap way to tell
// whether a document object changed since it was last written or drawn, where writing it out again
// would copy every string it holds.

const isPlain = (value) => Boolean(value) && typeof value === 'object'
  && (Array.isArray(value) || Object.getPrototypeOf(value) === Object.prototype) && typeof value.toJSON !== 'function';
export const UNCOPIABLE = Symbol('uncopiable');

// A copy of a JSON value made of plain records, arrays and primitives (strings shared, not copied);
// UNCOPIABLE for anything else (such values are written afresh every time).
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
  const out = {};
  for (const key of Object.keys(value)) {
    const item = copyValue(value[key], depth + 1);
    if (item === UNCOPIABLE) return UNCOPIABLE;
    out[key] = item;
  }
  return out;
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
  if (Array.isArray(value) || !isPlain(value)) return false;
  const keys = Object.keys(copy);
  const now = Object.keys(value);
  if (keys.length !== now.length) return false;
  for (let i = 0; i < keys.length; i += 1) {
    if (keys[i] !== now[i] || !sameValue(copy[keys[i]], value[keys[i]])) return false;
  }
  return true;
}
