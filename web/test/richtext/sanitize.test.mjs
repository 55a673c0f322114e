import test from 'node:test';
import assert from 'node:assert/strict';
import {
  sanitizeRichTextHtml, plainTextToRichHtml, normalizeRichTextContent, richTextPlainText, normalizeEditableRichHtml,
  stripRichTextInlineLineHeight, stripRichTextInlineFontSize, stripRichTextInlineFontFamily,
} from '../../lib/richtext/sanitize.js';

// [input, expected sanitised HTML]
const CASES = [
  // Event handlers and disallowed CSS go, allowed declarations are rewritten compactly.
  ['<p onclick="steal()" style="color: red; position: absolute">Hi</p>', '<p style="color:red">Hi</p>'],
  ['<div onmouseover=x ONLOAD="y" data-x="1" class="k" id="i">a</div>', '<div>a</div>'],
  // Script and style elements are replaced by their text, which stays inert.
  ['<p>a<script>alert(1)</script>b</p>', '<p>aalert(1)b</p>'],
  ['<style>p{color:red}</style>x', 'p{color:red}x'],
  ['<img src=x onerror=alert(1)><iframe src="javascript:alert(1)"></iframe>ok', 'ok'],
  ['<svg><a xlink:href="javascript:1">u</a><style><img src=x onerror=1></style></svg>', 'u'],
  // Links: only http, https, mailto and anchors; _blank always gets a safe rel; other targets go.
  ['<a href="javascript:alert(1)">x</a>', '<a>x</a>'],
  ['<a href="JaVaScRiPt:alert(1)">x</a>', '<a>x</a>'],
  ['<a href="java&#9;script:alert(1)">x</a>', '<a>x</a>'],
  ['<a href="data:text/html,<b>x</b>">x</a>', '<a>x</a>'],
  ['<a href=" https://example.com " target="_top">y</a>', '<a href=" https://example.com ">y</a>'],
  ['<a href="#part" target="_blank" rel="opener">z</a>', '<a href="#part" target="_blank" rel="noopener noreferrer">z</a>'],
  ['<a href="mailto:a@b.c" rel="author">m</a>', '<a href="mailto:a@b.c" rel="author">m</a>'],
  // Style declarations: colon at position 0, angle brackets and unknown properties are dropped.
  ['<p style=":red;color:<b>;font-size:12px;behavior:url(x)">q</p>', '<p style="font-size:12px">q</p>'],
  ['<span style="background-image:url(javascript:alert(1));COLOR : Blue">q</span>', '<span style="color:Blue">q</span>'],
  ['<span style="   ">q</span>', '<span>q</span>'],
  // Empty inline shells go; a bold holding only a line break becomes that line break; a space stays.
  ['<span style="color:red"></span><b><br></b><span> </span>', '<br><span> </span>'],
  ['x<span>\u200b</span>y<em>\u200b<br>\u200b<br></em>', 'xy<br><br>'],
  // Comments, unknown elements, upper case, entities.
  ['<!-- note --><P>a<DIV>b</DIV>c</P>', '<p>a</p><div>b</div>c<p></p>'],
  ['<custom-el><h1>T</h1></custom-el><table><tr><td>c</td></tr></table>', 'Tc'],
  ['t&amp;&nbsp;&lt;&copy;&#x41;&#66;&bogus;', 't&amp;&nbsp;&lt;\u00a9AB&amp;bogus;'],
  ['<font face="Arial" color="red" size=3 onmouseover=1>f</font>', '<font face="Arial" color="red" size="3">f</font>'],
  ['<span data-veska-character-style="c1" data-veska-flow-paragraph-key="p0" style="color:red">s</span>',
    '<span data-veska-character-style="c1" style="color:red">s</span>'],
  ['<ul><li>a<li>b</ul>', '<ul><li>a</li><li>b</li></ul>'],
  ['unterminated <b attr="x', 'unterminated '],
];

test('sanitiser keeps only the rich-text subset', () => {
  for (const [input, expected] of CASES) {
    assert.equal(sanitizeRichTextHtml(input), expected, input);
  }
});

test('sanitised HTML is stable when sanitised again', () => {
  const hostile = [
    ...CASES.map(([input]) => input),
    '<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>',
    '<p><b><i>x</p>y</b>z',
    '<a href="https://e.com"><a href="#x">nested</a></a>',
    '<noscript><p title="</noscript><img src=x onerror=alert(1)>"></noscript>',
    '<p>\r\nline\rbreaks</p>',
    '<textarea><b>x</b></textarea>',
    `${'<span>'.repeat(2000)}deep${'</span>'.repeat(2000)}`,
  ];
  for (const input of hostile) {
    const once = sanitizeRichTextHtml(input);
    assert.equal(sanitizeRichTextHtml(once), once, input.slice(0, 60));
    assert.doesNotMatch(once, /<(script|style|img|iframe|svg|math|textarea|noscript)\b/i);
    assert.doesNotMatch(once, /<[a-z][^>]*\son\w+=/i);
  }
});

test('non-text input sanitises to the empty text, deep nesting is flattened without failing', () => {
  for (const value of [null, undefined, {}, [], () => 1]) assert.equal(sanitizeRichTextHtml(value), '');
  assert.equal(sanitizeRichTextHtml(42), '42');
  const deep = `${'<div>'.repeat(100000)}x`;
  assert.equal(richTextPlainText(deep), 'x');
});

test('plain text becomes escaped HTML with line breaks', () => {
  assert.equal(plainTextToRichHtml('a<b & "c" \'d\'\r\ne\nf'), 'a&lt;b &amp; &quot;c&quot; &#39;d&#39;<br>e<br>f');
  assert.equal(plainTextToRichHtml(undefined), '');
});

test('rich-text content takes stored HTML when the key is present, else the escaped text', () => {
  assert.deepEqual(normalizeRichTextContent({ html: '', text: 'ignored' }), { html: '', text: '' });
  assert.deepEqual(normalizeRichTextContent({ text: '<b>not bold</b>\nx' }),
    { html: '&lt;b&gt;not bold&lt;/b&gt;<br>x', text: '<b>not bold</b>x' });
  assert.deepEqual(normalizeRichTextContent({ html: '<p>A<br>B</p><script>c</script>' }),
    { html: '<p>A<br>B</p>c', text: 'ABc' });
  assert.deepEqual(normalizeRichTextContent(null), { html: '', text: '' });
  assert.equal(normalizeEditableRichHtml('<p><br></p><br>'), '');
  assert.equal(normalizeEditableRichHtml('<p>x</p>'), '<p>x</p>');
});

test('strippers remove one property except where a style reference owns it', () => {
  const html = '<p data-veska-paragraph-style="title" style="line-height:2;font-size:20px">a</p>'
    + '<p style="line-height:3;color:red">b</p><span style="line-height:4">c</span>'
    + '<span data-veska-character-style="c" style="font-size:9px;font-family:X">d</span>'
    + '<font size="5" face="Roboto" style="font-family:Y;font-size:7px">e</font>';
  assert.equal(stripRichTextInlineLineHeight(html),
    '<p data-veska-paragraph-style="title" style="line-height:2;font-size:20px">a</p>'
    + '<p style="color:red">b</p><span>c</span>'
    + '<span data-veska-character-style="c" style="font-size:9px;font-family:X">d</span>'
    + '<font size="5" face="Roboto" style="font-family:Y;font-size:7px">e</font>');
  assert.equal(stripRichTextInlineFontSize(html),
    '<p data-veska-paragraph-style="title" style="line-height:2;font-size:20px">a</p>'
    + '<p style="line-height:3;color:red">b</p><span style="line-height:4">c</span>'
    + '<span data-veska-character-style="c" style="font-size:9px;font-family:X">d</span>'
    + '<font face="Roboto" style="font-family:Y">e</font>');
  assert.equal(stripRichTextInlineFontFamily('<font size="5" face="Roboto" style="font-family:Y;color:red">e</font>'),
    '<font size="5" style="color:red">e</font>');
});
