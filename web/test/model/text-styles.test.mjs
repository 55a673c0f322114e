import test from 'node:test';
import assert from 'node:assert/strict';
import {
  ensureOrvaneBuiltinParagraphStyles, normalizeCharacterStyle, normalizeParagraphStyle, resolvedTextStyle,
  refreshTextStyleReferencesInHtml, removeTextStyleReferenceEverywhere, normalizeProject, textStyleCssValue,
} from '../../lib/model/index.js';

const BUILTIN_IDS = ['normal', 'title', 'heading1', 'heading2', 'heading3'];

test('built-in paragraph styles come first and adopt matching stored styles', () => {
  const list = ensureOrvaneBuiltinParagraphStyles([
    { id: 'mine', name: 'title', style: { fontSize: 50 } },
    { id: 'CAPTION', builtin: true, name: 'Caption' },
    { id: 'caption', name: 'My caption' },
    { id: 'extra', name: '', style: { fontSize: 'huge', color: '#ABC', fontWeight: 1000, fontStyle: 'oblique' } },
  ]);
  assert.deepEqual(list.map((s) => s.id), [...BUILTIN_IDS, 'caption', 'extra']);
  const title = list[1];
  assert.deepEqual([title.name, title.builtin, title.style.fontSize, title._explicit], ['Title', true, 50, ['fontSize']]);
  assert.deepEqual(list[0].style, {
    fontFamily: 'Inter', fontSize: 14, fontWeight: '400', color: '#000000', lineHeight: 1.2, textAlign: 'left',
    fontStyle: 'normal', textDecoration: 'none', letterSpacing: 0, textTransform: 'none', spaceBefore: 0, spaceAfter: 0,
    firstLineIndent: 0, leftIndent: 0, rightIndent: 0,
  });
  const extra = list[6];
  assert.deepEqual([extra.name, extra.style.fontSize, extra.style.color, extra.style.fontWeight, extra.style.fontStyle],
    ['Paragraph Style 7', 14, '#aabbcc', '900', 'normal']);
  const many = ensureOrvaneBuiltinParagraphStyles(Array.from({ length: 150 }, (_, i) => ({ id: `s${i}` })));
  assert.equal(many.length, 100);
  assert.deepEqual(many.slice(0, 5).map((s) => s.id), BUILTIN_IDS);
});

test('character styles: background colour rules and explicit keys', () => {
  const cases = [[undefined, 'transparent'], ['Transparent', 'transparent'], ['#F00', '#ff0000'], ['blue', '#ffffff']];
  for (const [backgroundColor, expected] of cases) {
    assert.equal(normalizeCharacterStyle({ style: { backgroundColor } }).style.backgroundColor, expected);
  }
  const style = normalizeCharacterStyle({ _explicit: ['color', 'color', 'lineHeight', 'bogus'] }, 2);
  assert.deepEqual(style._explicit, ['color']);
  assert.equal(style.name, 'Character Style 3');
  assert.match(style.id, /^character-style-/);
  assert.equal('lineHeight' in style.style, false);
});

test('inheritance: explicit keys win, the rest follows the parent, cycles end', () => {
  const source = {
    paragraphStyles: [
      normalizeParagraphStyle({ id: 'A', style: { fontSize: 20, color: '#111111' } }),
      normalizeParagraphStyle({ id: 'B', basedOn: 'A', _explicit: ['fontSize'], style: { fontSize: 30, color: '#222222' } }),
      normalizeParagraphStyle({ id: 'X', basedOn: 'Y', _explicit: ['fontSize'], style: { fontSize: 10 } }),
      normalizeParagraphStyle({ id: 'Y', basedOn: 'X', _explicit: ['color'], style: { color: '#333333' } }),
    ],
  };
  const b = resolvedTextStyle('paragraph', 'B', source);
  assert.deepEqual([b.fontSize, b.color], [30, '#111111']);
  source.paragraphStyles[0].style.color = '#444444';
  source.paragraphStyles[0].style.lineHeight = 2;
  const after = resolvedTextStyle('paragraph', 'B', source);
  assert.deepEqual([after.fontSize, after.color, after.lineHeight], [30, '#444444', 2]);
  const x = resolvedTextStyle('paragraph', 'X', source);
  assert.deepEqual([x.fontSize, x.color], [10, '#333333']);
  assert.equal(resolvedTextStyle('paragraph', 'nope', source), null);
});

test('refreshing HTML writes resolved CSS and drops references to missing styles', () => {
  const source = {
    paragraphStyles: ensureOrvaneBuiltinParagraphStyles([]),
    characterStyles: [normalizeCharacterStyle({ id: 'c1', style: { fontFamily: 'roboto', color: '#0000FF' } })],
  };
  const html = '<p data-veska-paragraph-style="title" style="color:red;text-align:center">T</p>'
    + '<p data-veska-paragraph-style="gone" style="color:green">G</p>'
    + '<p>x<span data-veska-character-style="c1">c</span></p>';
  const out = refreshTextStyleReferencesInHtml(html, source);
  assert.equal(out,
    '<p data-veska-paragraph-style="title" style="color:#17202a;text-align:left;font-family:&quot;Inter&quot;;'
    + 'font-size:38px;font-weight:700;line-height:1.08;font-style:normal;text-decoration:none;letter-spacing:0px;'
    + 'text-transform:none;margin-top:0px;margin-bottom:10px;text-indent:0px;padding-left:0px;padding-right:0px">T</p>'
    + '<p style="color:green">G</p>'
    + '<p>x<span data-veska-character-style="c1" style="font-family:&quot;Roboto&quot;, &quot;Inter&quot;;'
    + 'font-size:14px;font-weight:400;color:#0000ff;background-color:transparent;font-style:normal;'
    + 'text-decoration:none;letter-spacing:0px;text-transform:none">c</span></p>');
  assert.equal(refreshTextStyleReferencesInHtml(out, source), out);
  assert.equal(textStyleCssValue('lineHeight', 'x'), '1.2');
});

test('normalising a document refreshes each story once and removal keeps the look', () => {
  const styled = '<p data-veska-paragraph-style="heading1">H</p>';
  const out = normalizeProject({
    projectType: 'presentation',
    slides: [{
      objects: [
        { id: 'f1', type: 'text', content: { html: styled, nextFrameId: 'f2' } },
        { id: 'f2', type: 'text', content: { html: styled, prevFrameId: 'f1' } },
      ],
    }],
  });
  const [root, next] = out.slides[0].objects;
  assert.match(root.content.html, /font-size:32px/);
  assert.equal(root.content.text, 'H');
  assert.equal(next.content.html, styled);
  removeTextStyleReferenceEverywhere('paragraph', 'heading1', out);
  assert.doesNotMatch(root.content.html, /data-veska-paragraph-style/);
  assert.match(root.content.html, /font-size:32px/);
  assert.equal(next.content.html, '<p>H</p>');
});
