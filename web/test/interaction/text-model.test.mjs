// Text-frame helpers without a page: named paragraph and character styles on a detached story,
// flattening of nested character styles, paste normalisation, links, colours and the trailing echo
// of linked stories.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { parseFragment } from '../../lib/richtext/html.js';
import {
  applyCharacterStyleRangeToHtml, applyParagraphStyleRangeToHtml, computedFontFamilyName, cssColorToHex,
  linkedStoryTrailingEcho, normalizeInlineLinkUrl, normalizedPasteRichHtml, textRangeNodes,
} from '../../lib/editor/text/model.js';

const project = {
  paragraphStyles: [
    { id: 'heading', name: 'Heading', style: { fontSize: 32, fontWeight: '700' } },
    { id: 'quote', name: 'Quote', basedOn: 'heading', style: { fontStyle: 'italic' } },
  ],
  characterStyles: [
    { id: 'red', name: 'Red', style: { color: '#ff0000' } },
    { id: 'bold', name: 'Bold', style: { fontWeight: '700' } },
  ],
};

test('a character style over part of another leaves three sibling spans, never nested ones', () => {
  const red = applyCharacterStyleRangeToHtml('<p>Hello world</p>', 0, 11, 'red', project);
  assert.equal(red, '<p><span data-veska-character-style="red" style="color:#ff0000">Hello world</span></p>');
  const mixed = applyCharacterStyleRangeToHtml(red, 3, 8, 'bold', project);
  assert.equal(mixed, '<p><span data-veska-character-style="red" style="color:#ff0000">Hel</span>'
    + '<span data-veska-character-style="bold" style="font-weight:700">lo wo</span>'
    + '<span data-veska-character-style="red" style="color:#ff0000">rld</span></p>');
  const inside = applyCharacterStyleRangeToHtml('<p><span data-veska-character-style="red" style="color:#ff0000">a <b>bold</b> b</span></p>', 3, 5, 'bold', project);
  assert.equal(inside, '<p><span data-veska-character-style="red" style="color:#ff0000">a <b>b</b></span>'
    + '<b><span data-veska-character-style="bold" style="font-weight:700">ol</span></b>'
    + '<span data-veska-character-style="red" style="color:#ff0000"><b>d</b> b</span></p>', 'formatting between the spans is kept');
});

test('None as character style clears only the covered part', () => {
  const styled = '<p><span data-veska-character-style="red" style="color:#ff0000">Hello world</span></p>';
  assert.equal(applyCharacterStyleRangeToHtml(styled, 2, 5, '', project),
    '<p><span data-veska-character-style="red" style="color:#ff0000">He</span><span>llo</span>'
    + '<span data-veska-character-style="red" style="color:#ff0000"> world</span></p>');
  assert.equal(applyCharacterStyleRangeToHtml(styled, 0, 11, '', project), '<p><span>Hello world</span></p>');
  assert.equal(applyCharacterStyleRangeToHtml(styled, 4, 4, 'bold', project), styled, 'an empty range changes nothing');
  assert.equal(applyCharacterStyleRangeToHtml(styled, 0, 5, 'missing', project), styled, 'an unknown style changes nothing');
});

test('paragraph styles go on the blocks of the range', () => {
  const two = '<p>One</p><p>Two</p><p>Three</p>';
  assert.equal(applyParagraphStyleRangeToHtml(two, 5, 5, 'heading', project),
    '<p>One</p><p data-veska-paragraph-style="heading" style="font-size:32px;font-weight:700">Two</p><p>Three</p>');
  assert.equal(applyParagraphStyleRangeToHtml(two, 1, 6, 'quote', project),
    '<p data-veska-paragraph-style="quote" style="font-size:32px;font-weight:700;font-style:italic">One</p>'
    + '<p data-veska-paragraph-style="quote" style="font-size:32px;font-weight:700;font-style:italic">Two</p><p>Three</p>');
  const styled = applyParagraphStyleRangeToHtml('<p style="background-color:#123456">One</p>', 0, 3, 'heading', project);
  assert.equal(applyParagraphStyleRangeToHtml(styled, 0, 0, '', project), '<p style="background-color:#123456">One</p>', 'None keeps other CSS');
  assert.equal(applyParagraphStyleRangeToHtml('', 0, 0, 'heading', project),
    '<p data-veska-paragraph-style="heading" style="font-size:32px;font-weight:700"><br></p>');
  assert.equal(applyParagraphStyleRangeToHtml('Loose <b>line</b><div>Next</div>', 2, 2, 'heading', project),
    '<p data-veska-paragraph-style="heading" style="font-size:32px;font-weight:700">Loose <b>line</b></p><div>Next</div>',
    'loose text becomes a paragraph so that the style is kept');
});

test('text range nodes: overlapping pieces, a caret and paragraphs', () => {
  const root = parseFragment('<p>ab<b>cd</b></p><li>ef</li>');
  assert.deepEqual(textRangeNodes(root, 1, 5).map((e) => [e.node.value, e.localStart, e.localEnd]), [['ab', 1, 2], ['cd', 0, 2], ['ef', 0, 1]]);
  assert.deepEqual(textRangeNodes(root, 2, 2, { collapsed: true }).map((e) => e.node.value), ['ab'], 'both ends inclusive: the first node');
  assert.deepEqual(textRangeNodes(root, 3, 99, { paragraph: true }).map((b) => b.name), ['p', 'li']);
  assert.deepEqual(textRangeNodes(root, -5, 1).map((e) => e.localEnd), [1], 'offsets are clamped');
});

test('paste normalisation trims empty ends unless the plain text has line breaks there', () => {
  const html = '<p></p><br>\n<p>Hi <script>alert(1)</script></p><div>&nbsp;</div><br>';
  assert.equal(normalizedPasteRichHtml(html, 'Hi'), '<p>Hi alert(1)</p>');
  assert.equal(normalizedPasteRichHtml(html, '\nHi\n'), '<p></p><br>\n<p>Hi alert(1)</p><div>&nbsp;</div><br>');
  assert.equal(normalizedPasteRichHtml('', 'a < b\r\nc'), 'a &lt; b<br>c');
  assert.equal(normalizedPasteRichHtml('<a href="javascript:x()" onclick="x()">link</a>', 'link'), '<a>link</a>');
});

test('link addresses', () => {
  const cases = [
    ['www.example.org', 'https://www.example.org'],
    ['  https://example.org/a b  ', 'https://example.org/a b'],
    ['WWW.Example.org', 'https://WWW.Example.org'],
    ['MAILTO:ana@example.org', 'MAILTO:ana@example.org'],
    ['#slide-3', '#slide-3'],
    ['ftp://example.org', ''],
    ['javascript:alert(1)', ''],
    ['example.org', ''],
    ['https://', ''],
    ['', ''],
  ];
  for (const [input, expected] of cases) assert.equal(normalizeInlineLinkUrl(input), expected, input);
});

test('colours and family names as the toolbars show them', () => {
  const colours = [
    ['#AbCdEf', '#abcdef'], ['#abc', '#aabbcc'], ['rgb(255, 0, 10)', '#ff000a'], ['rgba(300, -4, 12.6, 0.5)', '#ff000d'],
    ['red', '#17202a'], ['', '#17202a'],
  ];
  for (const [input, expected] of colours) assert.equal(cssColorToHex(input), expected, input);
  assert.equal(cssColorToHex('nonsense', '#ABC'), '#aabbcc');
  assert.equal(cssColorToHex('nonsense', 'also nonsense'), '#17202a');
  assert.equal(computedFontFamilyName('"Open Sans", Arial, sans-serif'), 'Open Sans');
  assert.equal(computedFontFamilyName(''), 'Inter');
});

test('the trailing echo of a linked story', () => {
  assert.equal(linkedStoryTrailingEcho('abc', 'abcbcbc'), true, 'twice the last two characters');
  assert.equal(linkedStoryTrailingEcho('abc', 'abcd'), false, 'one new character');
  assert.equal(linkedStoryTrailingEcho('abc', 'abcccc'), true);
  assert.equal(linkedStoryTrailingEcho('abc', `abc${'c'.repeat(97)}`), false, 'never more than 96 characters');
  assert.equal(linkedStoryTrailingEcho('', 'aa'), false);
  assert.equal(linkedStoryTrailingEcho('abc', 'xbcbc'), false);
});
