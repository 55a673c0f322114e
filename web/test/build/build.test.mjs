import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { contentTypeOf, cspHash, inlineScripts } from '../../build.mjs';

test('inline scripts are found as the browser hashes them', () => {
  const html = `<script src="/a.js"></script><script>one()</script>
<SCRIPT type="module">\n two();\n</SCRIPT><script type="application/json">{"x":1}</script>`;
  assert.deepEqual(inlineScripts(html), ['one()', '\n two();\n']);
  const expected = createHash('sha256').update('one()').digest('base64');
  assert.equal(cspHash(Buffer.from('one()')), `'sha256-${expected}'`);
});

test('content types carry a charset only for text', () => {
  const cases = [
    ['/editor/index-pembrix.html', 'text/html', 'text/html; charset=utf-8'],
    ['/editor/assets/js/app.js', 'text/javascript', 'text/javascript; charset=utf-8'],
    ['/assets/i18n/en.json', 'application/json', 'application/json; charset=utf-8'],
    ['/editor/assets/images/veska-orvane-icon.png', 'image/png', 'image/png'],
    ['/x/unknown.bin', 'application/octet-stream', 'application/octet-stream'],
  ];
  for (const [p, mime, header] of cases) assert.deepEqual(contentTypeOf(p), { mime, header }, p);
});
