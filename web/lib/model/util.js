// Small value readers shared by the document normalisers.
//
// Conventions: a "range" reads a finite number (numbers, or numeric text) and clamps it, taking the
// default when the value is missing or not a finite number; integer ranges round before clamping.

export function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function finiteNumber(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value);
    return Number.isFinite(n) ? n : undefined;
  }
  return undefined;
}

export function numberOr(value, fallback) {
  const n = finiteNumber(value);
  return n === undefined ? fallback : n;
}

export function clamp(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

export function range(value, min, max, fallback) {
  const n = finiteNumber(value);
  return n === undefined ? fallback : clamp(n, min, max);
}

export function intRange(value, min, max, fallback) {
  const n = finiteNumber(value);
  return n === undefined ? fallback : clamp(Math.round(n), min, max);
}

export function atLeast(value, min, fallback) {
  const n = finiteNumber(value);
  return n === undefined ? fallback : Math.max(min, n);
}

export function roundTo(value, places = 2) {
  if (!Number.isFinite(value)) return value;
  const f = 10 ** places;
  // Numbers this large carry no decimals to round, and scaling them would only add float noise.
  if (Math.abs(value) * f >= Number.MAX_SAFE_INTEGER) return value;
  const r = Math.round(value * f) / f;
  return Object.is(r, -0) ? 0 : r;
}

// true only when stored as true.
export function flagFalse(value) {
  return value === true;
}

// false only when stored as false.
export function flagTrue(value) {
  return value !== false;
}

export function oneOf(value, allowed, fallback) {
  return allowed.includes(value) ? value : fallback;
}

// String conversion; missing values and structured values give the empty text.
export function text(value) {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') return String(value);
  return '';
}

// A non-empty text, else the fallback.
export function textOr(value, fallback) {
  const t = text(value);
  return t === '' ? fallback : t;
}

export function trimmed(value) {
  return text(value).trim();
}

const MAX_COPY_DEPTH = 1000;

// A deep copy with JSON semantics that never throws: functions and symbols are dropped, numbers that
// are not finite become null (and -0 becomes 0), a reference back to an enclosing object (a cycle)
// becomes null, values nested deeper than MAX_COPY_DEPTH become null and a "__proto__" key is dropped.
// Strings are shared rather than copied (they are immutable), which keeps large embedded media cheap.
export function deepCopy(value) {
  const ancestors = new Set();
  const copy = (v, depth) => {
    if (v === null || typeof v !== 'object') {
      if (typeof v === 'function' || typeof v === 'symbol' || v === undefined) return undefined;
      if (typeof v === 'bigint') return Number(v);
      if (typeof v === 'number') return Number.isFinite(v) ? v + 0 : null;
      return v;
    }
    if (ancestors.has(v) || depth > MAX_COPY_DEPTH) return null;
    if (typeof v.toJSON === 'function' && !Array.isArray(v)) {
      try {
        const j = v.toJSON();
        if (j === null || typeof j !== 'object') return copy(j, depth);
        v = j;
      } catch {
        return null;
      }
    }
    ancestors.add(v);
    let out;
    if (Array.isArray(v)) {
      out = new Array(v.length);
      for (let i = 0; i < v.length; i += 1) {
        const c = copy(v[i], depth + 1);
        out[i] = c === undefined ? null : c;
      }
    } else {
      out = {};
      for (const key of Object.keys(v)) {
        if (key === '__proto__') continue; // never a document field; assigning it would swap the prototype
        const c = copy(v[key], depth + 1);
        if (c !== undefined) out[key] = c;
      }
    }
    ancestors.delete(v);
    return out;
  };
  return copy(value, 0);
}

function randomHex(length) {
  let out = '';
  while (out.length < length) out += Math.floor(Math.random() * 0x100000000).toString(16).padStart(8, '0');
  return out.slice(0, length);
}

// An identity made by the editor: prefix, hyphen, random version-4 UUID.
export function makeId(prefix) {
  const c = globalThis.crypto;
  if (c && typeof c.randomUUID === 'function') return `${prefix}-${c.randomUUID()}`;
  return `${prefix}-${Date.now()}-${randomHex(12)}`;
}

export function nowIso() {
  return new Date().toISOString();
}
