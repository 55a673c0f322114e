import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { documentWindowTitle, aboutWindowOptions } from '../../lib/ui/titles.js';
import { protectionPasswordHash, verifyProtectionPassword, fnv1a32 } from '../../lib/ui/protection.js';

test('document window titles put the flags in a fixed order', () => {
  const cases = [
    [{ title: '', dirty: true, saving: true, appName: 'App' }, '• Untitled — App — Saving…'],
    [{ title: '  Talk  ' }, 'Talk'],
    [{ title: 'Talk', readOnly: true, recovered: true, saving: true }, 'Talk — Saving… — Recovered — Read-only'],
  ];
  for (const [options, expected] of cases) assert.equal(documentWindowTitle(options), expected);
  const about = aboutWindowOptions({ title: 'About' });
  assert.equal(about.maxWidth, 480);
  assert.equal(about.resizable, false);
  assert.equal(about.title, 'About');
  assert.ok(Object.isFrozen(about));
});

test('a new protection hash is salted PBKDF2 and verifies only its password', async () => {
  const a = await protectionPasswordHash('secret');
  const b = await protectionPasswordHash('secret');
  assert.match(a, /^pbkdf2-sha256:600000:[0-9a-f]{32}:[0-9a-f]{64}$/);
  assert.notEqual(a, b, 'each hash draws its own salt');
  assert.equal(await verifyProtectionPassword('secret', a), true);
  assert.equal(await verifyProtectionPassword('Secret', a), false);
  assert.equal(await protectionPasswordHash(''), '');
});

test('stored protection values of every form verify as before', async () => {
  const sha = createHash('sha256').update('päss', 'utf8').digest('hex');
  const fnv = `fallback-${fnv1a32('päss')}`;
  const cases = [
    ['päss', sha, true], ['pass', sha, false], ['päss', sha.toUpperCase(), true],
    ['päss', fnv, true], ['pass', fnv, false],
    ['', '', true], ['x', '', false],
    ['päss', 'plain-text', false],
    ['päss', 'pbkdf2-sha256:abc:00:00', false],
    ['päss', `pbkdf2-sha256:999999999:${'00'.repeat(16)}:${'0'.repeat(64)}`, false],
  ];
  for (const [password, stored, expected] of cases) {
    assert.equal(await verifyProtectionPassword(password, stored), expected, `${password} against ${stored}`);
  }
  assert.equal(fnv1a32(''), '811c9dc5');
  assert.equal(fnv1a32('a'), 'e40c292c');
});
