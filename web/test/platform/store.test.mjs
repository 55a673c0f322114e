import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createWebPrimitives } from '../../lib/platform/primitives.js';
import { storageNamespace } from '../../lib/platform/store.js';
import { fakeGlobal, memoryStorage } from '../support/fake-global.mjs';

const ORVANE = { appName: 'Veska Orvane', appId: 'veska-orvane', extension: 'vorxe' };

test('without IndexedDB the store keeps JSON text in local storage under namespaced keys', async () => {
  const global = fakeGlobal();
  const web = createWebPrimitives(global, ORVANE);
  assert.equal(await web.storage.set('recovery', { data: { slides: [] }, projectPath: 'a' }), true);
  assert.equal(await web.suiteStorage.set('settings', { ui: { scale: 125 } }), true);
  const map = global.localStorage.map;
  assert.deepEqual(JSON.parse(map.get('veska-pembrix:platform:veska-orvane:recovery')), { data: { slides: [] }, projectPath: 'a' });
  assert.deepEqual(JSON.parse(map.get('veska-pembrix:suite:settings')), { ui: { scale: 125 } });
  assert.deepEqual(await web.storage.get('recovery'), { data: { slides: [] }, projectPath: 'a' });
  assert.equal(await web.storage.delete('recovery'), true);
  assert.equal(await web.storage.get('recovery'), null);
});

test('namespaces are cleaned; unreadable values and failing storage never throw', async () => {
  assert.equal(storageNamespace('My Suite/ä'), 'my-suite-');
  assert.equal(storageNamespace('***'), '-');
  assert.equal(storageNamespace(''), 'veska-pembrix');

  const global = fakeGlobal();
  global.localStorage = memoryStorage({ 'x-y:suite:broken': '{not json' });
  const web = createWebPrimitives(global, { storageNamespace: 'X y' });
  assert.equal(await web.suiteStorage.get('broken'), null);

  const failing = fakeGlobal();
  failing.localStorage.setItem = () => { throw new Error('QuotaExceededError'); };
  const failingWeb = createWebPrimitives(failing, ORVANE);
  assert.equal(await failingWeb.storage.set('recovery', { big: true }), false);

  const none = createWebPrimitives({ ...fakeGlobal(), localStorage: undefined }, ORVANE);
  assert.equal(await none.storage.set('a', 1), false);
  assert.equal(await none.storage.get('a'), null);
  assert.equal(await none.storage.delete('a'), false);
});

test('recent lists: one row per path, newest first, cut to 20 (application) and 100 (suite)', async () => {
  const web = createWebPrimitives(fakeGlobal(), ORVANE);
  for (let i = 0; i < 21; i += 1) await web.recentFiles.record({ name: `Deck ${i}.vorxe` });
  let rows = await web.recentFiles.list();
  assert.equal(rows.length, 20);
  assert.equal(rows[0].path, 'Deck 20.vorxe');
  assert.ok(!rows.some((row) => row.path === 'Deck 0.vorxe'), 'the oldest row is dropped');

  rows = await web.recentFiles.record({ path: ' Deck 5.vorxe ', name: 'Five' });
  assert.equal(rows.length, 20);
  assert.deepEqual(
    { name: rows[0].name, path: rows[0].path, format: rows[0].format, appId: rows[0].appId },
    { name: 'Five', path: 'Deck 5.vorxe', format: 'vorxe', appId: 'veska-orvane' },
  );
  assert.equal(rows.filter((row) => row.path === 'Deck 5.vorxe').length, 1);
  assert.deepEqual(await web.recentFiles.record({ name: '  ' }), rows, 'an empty path records nothing');
  assert.equal((await web.recentFiles.remove('Deck 5.vorxe')).length, 19);

  const suiteRow = (await web.suiteRecentFiles.record({
    path: 'other.odt', appId: 'veska-text', lastOpenedAt: '2020-01-01T00:00:00.000Z',
  }))[0];
  assert.deepEqual(
    { format: suiteRow.format, appId: suiteRow.appId, lastOpenedAt: suiteRow.lastOpenedAt },
    { format: 'odt', appId: 'veska-text', lastOpenedAt: '2020-01-01T00:00:00.000Z' },
  );
  for (let i = 0; i < 105; i += 1) await web.suiteRecentFiles.record({ path: `f${i}.vorxe` });
  assert.equal((await web.suiteRecentFiles.list()).length, 100);
});

test('file hand-off stores a File as Base64 and gives it back once when taken', async () => {
  const web = createWebPrimitives(fakeGlobal(), ORVANE);
  const file = new File([new Uint8Array([1, 2, 3, 250])], 'Talk.vorxe', { type: 'application/zip' });
  const stored = await web.suiteFileHandoff.put(file, { type: 'application/vnd.veska.orvane+zip' });
  assert.match(stored.key, /^web-open:[0-9a-f-]{36}$/);
  assert.deepEqual(
    { name: stored.name, type: stored.type, format: stored.format, appId: stored.appId, size: stored.size },
    { name: 'Talk.vorxe', type: 'application/vnd.veska.orvane+zip', format: 'vorxe', appId: 'veska-orvane', size: 4 },
  );

  const copy = await web.suiteFileHandoff.copy(stored.key, 'web-open:copy');
  assert.equal(copy.key, 'web-open:copy');
  const peek = await web.suiteFileHandoff.get(stored.key);
  assert.deepEqual([...peek.bytes], [1, 2, 3, 250]);
  const taken = await web.suiteFileHandoff.take(stored.key);
  assert.deepEqual([...taken.bytes], [1, 2, 3, 250]);
  assert.equal(await web.suiteFileHandoff.take(stored.key), null);
  assert.ok(await web.suiteFileHandoff.get('web-open:copy'));
  assert.equal(await web.suiteFileHandoff.get(''), null);
  await assert.rejects(web.suiteFileHandoff.put(new Blob(['x'])), { message: 'A browser File is required.' });
});

test('openExternal opens only web, mail and phone addresses, without opener', async () => {
  const opened = [];
  const global = fakeGlobal({ extra: { open: (...args) => { opened.push(args); return null; } } });
  const web = createWebPrimitives(global, ORVANE);
  for (const url of ['https://example.org/a', 'mailto:a@example.org', 'tel:+38612345']) {
    assert.equal(await web.openExternal(url), true, url);
  }
  for (const url of ['javascript:alert(1)', 'file:///etc/passwd', 'data:text/html,x', 'app://localhost/x', '']) {
    assert.equal(await web.openExternal(url), false, url);
  }
  assert.deepEqual(opened.map((args) => args[0]), ['https://example.org/a', 'mailto:a@example.org', 'tel:+38612345']);
  assert.ok(opened.every((args) => args[1] === '_blank' && args[2] === 'noopener,noreferrer'));
});
