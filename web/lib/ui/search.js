// Plain-text search and replace, and the find-and-replace cursor over a list of entries.

let wordCharTest = null;
function isWordChar(ch) {
  if (!ch) return false;
  if (!wordCharTest) {
    try {
      const re = new RegExp('[\\p{L}\\p{N}_]', 'u');
      wordCharTest = (c) => re.test(c);
    } catch {
      wordCharTest = (c) => /\w/.test(c);
    }
  }
  return wordCharTest(ch);
}

function optionFlags(options = {}) {
  return {
    matchCase: Boolean(options.matchCase ?? options.caseSensitive),
    wholeWords: Boolean(options.wholeWords ?? options.wholeWord),
    locale: options.locale,
  };
}

function lower(text, locale) {
  try {
    return locale ? text.toLocaleLowerCase(locale) : text.toLocaleLowerCase();
  } catch {
    return text.toLowerCase();
  }
}

export function searchTextRanges(text, query, options = {}) {
  const source = String(text ?? '');
  const needle = String(query ?? '');
  if (!needle) return [];
  const { matchCase, wholeWords, locale } = optionFlags(options);
  const hay = matchCase ? source : lower(source, locale);
  const key = matchCase ? needle : lower(needle, locale);
  const ranges = [];
  let pos = 0;
  while (pos <= hay.length) {
    const at = hay.indexOf(key, pos);
    if (at < 0) break;
    const end = at + key.length;
    const keep = !wholeWords || (!isWordChar(hay[at - 1]) && !isWordChar(hay[end]));
    if (keep) ranges.push({ start: at, end });
    pos = end > at ? end : at + 1;
  }
  return ranges;
}

export function textMatchesSearch(text, query, options = {}) {
  return searchTextRanges(text, query, options).length > 0;
}

export function replaceTextSearch(text, query, replacement, options = {}) {
  const source = String(text ?? '');
  const found = searchTextRanges(source, query, options);
  const limitValue = Number(options.limit);
  const limit = Number.isFinite(limitValue) ? Math.max(0, Math.floor(limitValue)) : found.length;
  const ranges = found.slice(0, limit);
  if (!ranges.length) return { text: source, count: 0, ranges: [] };
  const insert = String(replacement ?? '');
  let out = '';
  let last = 0;
  for (const r of ranges) {
    out += source.slice(last, r.start) + insert;
    last = r.end;
  }
  out += source.slice(last);
  return { text: out, count: ranges.length, ranges };
}

function normalizeEntry(entry, index) {
  if (entry && typeof entry === 'object') {
    const copy = { ...entry, id: String(entry.id ?? index), text: String(entry.text ?? '') };
    if (typeof entry.setText === 'function') copy.setText = entry.setText.bind(entry);
    if (typeof entry.replace === 'function') copy.replace = entry.replace.bind(entry);
    return copy;
  }
  return { id: index, text: String(entry ?? '') };
}

export function createSearchReplaceController({ getEntries, onSelect, onChanged } = {}) {
  let cursor = -1;
  let lastKey = null;

  const entries = (options) => {
    const list = typeof getEntries === 'function' ? getEntries(options) : [];
    return (Array.isArray(list) ? list : []).map(normalizeEntry);
  };

  const allMatches = (query, options) => {
    const matches = [];
    for (const entry of entries(options)) {
      for (const range of searchTextRanges(entry.text, query, options)) matches.push({ entry, range });
    }
    return matches;
  };

  const step = (query, options = {}, direction) => {
    const { matchCase, wholeWords } = optionFlags(options);
    const key = JSON.stringify([String(query ?? ''), matchCase, wholeWords, options.scope ?? null]);
    const matches = allMatches(query, options);
    if (!matches.length) {
      cursor = -1;
      lastKey = key;
      return null;
    }
    if (key !== lastKey || cursor < 0 || cursor >= matches.length) {
      cursor = direction > 0 ? -1 : matches.length;
    }
    lastKey = key;
    cursor = (cursor + direction + matches.length) % matches.length;
    const hit = { ...matches[cursor], index: cursor, total: matches.length };
    if (typeof onSelect === 'function') onSelect(hit);
    return hit;
  };

  return {
    findNext: (query, options) => step(query, options, 1),
    findPrevious: (query, options) => step(query, options, -1),
    replaceAll(query, replacement, options = {}) {
      let count = 0;
      const changed = [];
      const list = entries(options);
      for (const entry of list) {
        if (typeof entry.replace === 'function') {
          const n = Number(entry.replace(query, replacement, options)) || 0;
          if (n > 0) { count += n; changed.push(entry); }
        } else if (typeof entry.setText === 'function') {
          const result = replaceTextSearch(entry.text, query, replacement, options);
          if (result.count > 0 && result.text !== entry.text) {
            entry.setText(result.text);
            count += result.count;
            changed.push(entry);
          }
        }
      }
      const totals = { count, changed: changed.length, entries: changed };
      if (count > 0) {
        cursor = -1;
        lastKey = null;
        if (typeof onChanged === 'function') onChanged(totals);
      }
      return totals;
    },
    count: (query, options) => allMatches(query, options || {}).length,
    reset() { cursor = -1; lastKey = null; },
  };
}
