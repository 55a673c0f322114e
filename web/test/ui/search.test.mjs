import { test } from 'node:test';
import assert from 'node:assert/strict';
import { searchTextRanges, replaceTextSearch, createSearchReplaceController } from '../../lib/ui/search.js';

test('search ranges follow case, whole-word and overlap rules', () => {
  const cases = [
    ['Anna and Ann', 'an', {}, [[0, 2], [5, 7], [9, 11]]],
    ['Anna and Ann', 'an', { wholeWords: true }, []],
    ['Anna and Ann', 'ann', { wholeWord: true }, [[9, 12]]],
    ['Anna and Ann', 'an', { matchCase: true }, [[5, 7]]],
    ['aaaa', 'aa', {}, [[0, 2], [2, 4]]],
    ['čaša Čaša', 'čaša', { wholeWords: true }, [[0, 4], [5, 9]]],
    ['x_an an', 'an', { wholeWords: true }, [[5, 7]]],
    ['anything', '', {}, []],
  ];
  for (const [text, query, options, expected] of cases) {
    assert.deepEqual(searchTextRanges(text, query, options).map((r) => [r.start, r.end]), expected, `${query} in ${text}`);
  }
});

test('replacing honours the limit and takes the replacement literally', () => {
  assert.deepEqual(replaceTextSearch('a-a-a', 'a', '$&', { limit: 1 }), { text: '$&-a-a', count: 1, ranges: [{ start: 0, end: 1 }] });
  assert.equal(replaceTextSearch('a-a-a', 'a', 'b', { limit: -3 }).count, 0);
  assert.equal(replaceTextSearch('a-a-a', 'a', 'b', { limit: 1.9 }).text, 'b-a-a');
  assert.deepEqual(replaceTextSearch('none here', 'zz', 'b'), { text: 'none here', count: 0, ranges: [] });
});

test('the find cursor walks all entries, wraps, and restarts when the search changes', () => {
  const texts = ['one Two', 'two two'];
  const selected = [];
  const c = createSearchReplaceController({ getEntries: () => texts, onSelect: (hit) => selected.push(hit) });
  const at = (hit) => [hit.entry.id, hit.range.start, hit.index, hit.total];
  assert.deepEqual(at(c.findNext('two')), [0, 4, 0, 3]);
  assert.deepEqual(at(c.findNext('two')), [1, 0, 1, 3]);
  assert.deepEqual(at(c.findNext('two', { matchCase: true })), [1, 0, 0, 2], 'a new key restarts at the first match');
  assert.deepEqual(at(c.findNext('two', { matchCase: true })), [1, 4, 1, 2]);
  assert.deepEqual(at(c.findNext('two', { matchCase: true })), [1, 0, 0, 2], 'wraps around');
  assert.deepEqual(at(c.findPrevious('one')), [0, 0, 0, 1]);
  assert.equal(c.findNext('missing'), null);
  assert.equal(selected.length, 6);
});

test('replace all edits entries through their own operations and reports totals', () => {
  const stored = { text: 'cat cat', setText(t) { this.text = t; } };
  const untouched = { text: 'dog', setText() { throw new Error('no change expected'); } };
  const custom = { text: 'ignored', replace: () => 2 };
  let heard = null;
  const c = createSearchReplaceController({
    getEntries: () => [stored, untouched, custom, 'plain cat'],
    onChanged: (totals) => { heard = totals; },
  });
  const totals = c.replaceAll('cat', 'cow');
  assert.equal(stored.text, 'cow cow');
  assert.equal(totals.count, 4);
  assert.equal(totals.changed, 2);
  assert.equal(heard.count, 4);
  assert.equal(c.count('cat'), 1, 'entries are read again on every call; the plain text entry was skipped');
});
