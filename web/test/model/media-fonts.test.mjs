import test from 'node:test';
import assert from 'node:assert/strict';
import { assetHash, dataUrlKind, normalizeEmbeddedMediaDataUrl } from '../../lib/media/index.js';
import { cssFontFamilyValue, normalizeFontFamilyName } from '../../lib/fonts/index.js';

test('media data URLs lose their codec list and nothing else', () => {
  const cases = [
    ['data:video/webm;codecs="vp8, opus";base64,GkXf', 'data:video/webm;base64,GkXf'],
    ['DATA:AUDIO/MP4;Codecs=mp4a.40.2;base64,AAAA', 'DATA:AUDIO/MP4;base64,AAAA'],
    ['data:video/mp4;base64,AAAA', 'data:video/mp4;base64,AAAA'],
    ['data:image/png;codecs=x;base64,AA', 'data:image/png;codecs=x;base64,AA'],
    ['data:video/webm;codecs=vp8,AAAA', 'data:video/webm;codecs=vp8,AAAA'],
    ['https://example.com/v.webm', 'https://example.com/v.webm'],
  ];
  for (const [input, expected] of cases) assert.equal(normalizeEmbeddedMediaDataUrl(input), expected);
  assert.equal(normalizeEmbeddedMediaDataUrl(null), null);
  const kinds = [['data:image/svg+xml,<svg/>', 'image'], ['data:Video/mp4;base64,', 'video'], ['data:audio/ogg;base64,', 'audio'],
    ['data:text/plain,hi', ''], ['blob:x', ''], [42, '']];
  for (const [input, kind] of kinds) assert.equal(dataUrlKind(input), kind);
});

test('asset content keys sample the text with FNV-1a', () => {
  assert.equal(assetHash('a'), `asset-${(0xe40c292c).toString(36)}-1`);
  assert.equal(assetHash(''), `asset-${(2166136261).toString(36)}-0`);
  const big = `data:video/mp4;base64,${'A'.repeat(4096)}`;
  // With a step of two, only every other character counts.
  const other = big.slice(0, 101) + 'B' + big.slice(102);
  assert.equal(assetHash(other), assetHash(big));
  assert.notEqual(assetHash(big.slice(0, 100) + 'B' + big.slice(101)), assetHash(big));
});

test('font names match the editor font list', () => {
  const cases = [
    ['roboto', 'Roboto'], ['"Open Sans", serif', 'Open Sans'], ["'sourcesans3'", 'Source Sans 3'],
    ['Roboto Bold Italic', 'Roboto'], ['OpenSans-SemiBold', 'Open Sans'], ['Fira Code Extra-Light', 'Fira Code'],
    ['  My   Font  ', 'My Font'], ['', 'Inter'], [null, 'Inter'], ['Bold', 'Bold'], ['Black Ops One', 'Black Ops One'],
  ];
  for (const [input, expected] of cases) assert.equal(normalizeFontFamilyName(input), expected, String(input));
  assert.equal(cssFontFamilyValue('roboto'), '"Roboto", "Inter"');
  assert.equal(cssFontFamilyValue(''), '"Inter"');
  assert.equal(cssFontFamilyValue('Evil"; color:red'), '"Evil\\"; color:red", "Inter"');
});
