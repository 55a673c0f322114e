// Entry names: backslashes become slashes, leading slashes go, "." and empty segments are
// dropped, and a ".." segment is refused, so no name can leave the archive's root.

export function normalizeName(name) {
  let text = name == null ? '' : String(name);
  text = text.replace(/\\/g, '/').replace(/^\/+/, '');
  if (!text || text.includes('\u0000')) throw new Error('Invalid package entry name.');
  const kept = [];
  for (const segment of text.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') throw new Error('Unsafe package entry path.');
    kept.push(segment);
  }
  // A name made only of "." and "/" segments names nothing: it cannot be an entry.
  if (!kept.length) throw new Error('Invalid package entry name.');
  return kept.join('/');
}

// Lookup form used by `has`, `read` and friends: only leading slashes are removed.
export function lookupName(name) {
  return (name == null ? '' : String(name)).replace(/^\/+/, '');
}
