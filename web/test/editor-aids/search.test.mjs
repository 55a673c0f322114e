// Find and replace over slide names and object texts, and the small arithmetic of the aids.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createSearchReplaceController } from '../../lib/ui/search.js';
import {
  objectSearchText, presentationSearchEntries, replaceHtmlTextRange, replaceObjectSearchText, replaceTextInHtml,
} from '../../lib/editor/aids/search-text.js';
import { normalizeRotation, parseSlideNumber } from '../../lib/editor/aids/ops.js';

test('three slide names with "Slide" give three hits in slide order', () => {
  const project = { slides: ['Slide A', 'Slide B', 'Slide C'].map((name, i) => ({ id: `s${i}`, name, objects: [] })) };
  const controller = createSearchReplaceController({ getEntries: () => presentationSearchEntries(project) });
  const hits = [1, 2, 3, 4].map(() => controller.findNext('Slide', {}));
  assert.deepEqual(hits.map((hit) => [hit.entry.slideId, hit.index + 1, hit.total]), [['s0', 1, 3], ['s1', 2, 3], ['s2', 3, 3], ['s0', 1, 3]]);
});

test('rich-text replacement keeps formatting boundaries', () => {
  const html = '<p>Hello <b>big wo</b>rld</p>';
  assert.equal(objectSearchText({ type: 'text', content: { html } }), 'Hello big world');
  // A match spanning bold and plain text: the whole replacement goes into the bold part.
  assert.equal(replaceHtmlTextRange(html, { start: 10, end: 15 }, 'planet'), '<p>Hello <b>big planet</b></p>');
  // Replace all never matches across two text nodes.
  assert.deepEqual(replaceTextInHtml(html, 'world', 'X'), { html, count: 0 });
  const frame = { type: 'text', content: { html: '<p>cat <i>cat</i></p>', text: 'cat cat' } };
  assert.equal(replaceObjectSearchText(frame, 'cat', 'dog', {}), 2);
  assert.equal(frame.content.html, '<p>dog <i>dog</i></p>');
});

test('searchable texts of other objects', () => {
  const cases = [
    [{ type: 'flowchart', content: { text: 'Start' } }, 'Start'],
    [{ type: 'formula', content: { latex: 'x^2' } }, 'x^2'],
    [{ type: 'table', content: { cells: [['a', 'b'], [{ text: 'c' }, 'd']] } }, 'a b c d'],
    [{ type: 'web', content: { title: 'Docs', url: 'https://example.org' } }, 'Docs\nhttps://example.org'],
    [{ type: 'image', name: 'Logo' }, 'Logo'],
  ];
  for (const [object, expected] of cases) assert.equal(objectSearchText(object), expected, object.type);
});

test('rotation range and go-to answers', () => {
  assert.deepEqual([170 + 90, -180, 180, 540, -90 - 90].map(normalizeRotation), [-100, 180, 180, 180, 180]);
  assert.deepEqual(['2,6', '0', ' 3 ', 'x', ''].map(parseSlideNumber), [3, 0, 3, NaN, NaN]);
});
