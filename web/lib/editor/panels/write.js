// Writing one value into a document object by a dotted path (`style.fill`, `content.url`,
// `style.gradientStops.2.color`, `tabOrder`). Shared by the property panels and the ribbon's property
// operations: the one place that turns a control's `data-prop` into a change of the document.
//
//   setPath(target, 'style.fill', '#ff0000')   → true when written
//   getPath(target, 'style.fill')              → the value or undefined
//   parsePropertyPath('a.b.0')                 → ['a', 'b', 0] or null for a path that may not be written
const FORBIDDEN = new Set(['__proto__', 'prototype', 'constructor']);
const SEGMENT = /^[A-Za-z_$][\w$-]*$|^\d+$/;

const isRecord = (value) => value !== null && typeof value === 'object';

// The segments of a path, numbers for array indices; null when the path is empty, has an empty or
// odd segment, or names a prototype member.
export function parsePropertyPath(path) {
  if (typeof path !== 'string' || !path.trim()) return null;
  const parts = path.trim().split('.');
  const out = [];
  for (const part of parts) {
    if (!part || FORBIDDEN.has(part) || !SEGMENT.test(part)) return null;
    out.push(/^\d+$/.test(part) ? Number(part) : part);
  }
  return out;
}

export function getPath(target, path) {
  const parts = parsePropertyPath(path);
  if (!parts || !isRecord(target)) return undefined;
  let node = target;
  for (const part of parts) {
    if (!isRecord(node) || !Object.hasOwn(node, part)) return undefined;
    node = node[part];
  }
  return node;
}

// Writes the value, creating missing intermediate objects (an array where the next segment is an
// index). A segment that meets a non-object value (a number, a text) is refused rather than
// overwritten, and so is an index into something that is not an array, or an index beyond the end.
export function setPath(target, path, value) {
  const parts = parsePropertyPath(path);
  if (!parts || !isRecord(target)) return false;
  let node = target;
  for (let i = 0; i < parts.length - 1; i += 1) {
    const part = parts[i];
    if (typeof part === 'number' && (!Array.isArray(node) || part > node.length)) return false;
    if (!Object.hasOwn(node, part) || node[part] === undefined || node[part] === null) {
      node[part] = typeof parts[i + 1] === 'number' ? [] : {};
    } else if (!isRecord(node[part])) {
      return false;
    }
    node = node[part];
  }
  const last = parts[parts.length - 1];
  if (typeof last === 'number' && (!Array.isArray(node) || last > node.length)) return false;
  if (typeof last === 'string' && Array.isArray(node)) return false;
  node[last] = value;
  return true;
}
