import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createFacade } from '../../lib/platform/facade.js';
import { createWebPrimitives } from '../../lib/platform/primitives.js';
import { createIntent, INTENT_QUEUE_KEY } from '../../lib/suite/intents.js';
import { normalizeRecent } from '../../lib/suite/recent.js';
import {
  appById, appForFile, catalogById, fileByExtension, PRODUCT_CATALOG,
} from '../../lib/suite/registry.js';
import { create, install } from '../../lib/suite/services.js';
import { compareVersions } from '../../lib/suite/versions.js';
import { fakeGlobal } from '../support/fake-global.mjs';

const ORVANE = { appName: 'Veska Orvane', appId: 'veska-orvane', extension: 'vorxe', formats: ['vorxe'], version: '0.9.11' };

function setup({ host = {}, global = fakeGlobal() } = {}) {
  const web = createWebPrimitives(global, ORVANE);
  const platform = createFacade({ mode: 'web', api: host, config: ORVANE, web });
  const suite = create({ platform, appId: 'veska-orvane', version: '0.9.11', global });
  return { global, web, platform, suite };
}

test('compareVersions', () => {
  for (const [a, b, expected] of [
    ['v1.10', '1.9', 1],
    ['1.2.0', '1.2', 0],
    ['V2', '2.0.0', 0],
    ['0.9.11', '0.9.9', 1],
    ['1.0.0-beta', '1.0.0-alpha', 1],
    ['1.0.0-Beta', '1.0.0-beta', 0],
    ['1.0.0-rc.2', '1.0.0-rc.10', -1],
    ['0.74.0-WIP', '0.74.0', 1],
  ]) assert.equal(compareVersions(a, b), expected, `${a} vs ${b}`);
});

test('registry lookups', () => {
  assert.equal(catalogById('ORVANE').id, 'veska-orvane');
  assert.equal(appById('veska-orvane').product, 'orvane');
  assert.equal(appById('veska-text'), null);
  assert.equal(fileByExtension('/a/b/Deck.VORXE').mime, 'application/vnd.veska.orvane+zip');
  assert.equal(fileByExtension('constructor'), null);
  assert.equal(appForFile('x.vorxe').id, 'veska-orvane');
  assert.deepEqual(PRODUCT_CATALOG[0].associationFormats, ['vorxe']);
  assert.ok(Object.isFrozen(PRODUCT_CATALOG[0].executable));
});

test('normalizeRecent fills format, owner and kind from the file registry', () => {
  const row = normalizeRecent({ path: ' /x/Deck.vorxe ', metadata: { a: 1 } }, 'veska-app');
  assert.deepEqual(
    { path: row.path, name: row.name, format: row.format, appId: row.appId, kind: row.kind, metadata: row.metadata },
    { path: '/x/Deck.vorxe', name: '/x/Deck.vorxe', format: 'vorxe', appId: 'veska-orvane', kind: 'presentation', metadata: { a: 1 } },
  );
  assert.equal(normalizeRecent({ path: 'Deck.vorxe', format: 'pdf' }, 'x'), null, 'the owner does not list the format');
  assert.equal(normalizeRecent({ name: '  ' }), null);
  assert.equal(normalizeRecent({ path: 'notes.odt', appId: 'veska-text' }, 'x').appId, 'veska-text');
});

test('suite recent list: filters, order and the length from the settings', async () => {
  const { suite, web } = setup();
  const rows = [];
  for (let i = 0; i < 40; i += 1) {
    rows.push({ path: `/p/${i}.vorxe`, lastOpenedAt: new Date(Date.UTC(2024, 0, 1, 0, i)).toISOString() });
  }
  rows.push({ path: '/p/notes.odt', format: 'odt', appId: 'veska-text', lastOpenedAt: '2030-01-01T00:00:00.000Z' });
  await web.suiteStorage.set('recent-files', rows);

  const all = await suite.recent.list({ limit: 0 });
  assert.equal(all.length, 30, 'limit 0 uses the setting (default 30)');
  assert.equal(all[0].path, '/p/notes.odt');
  assert.equal(all[1].path, '/p/39.vorxe');
  assert.equal((await suite.recent.list({ limit: 500 })).length, 41);
  assert.ok((await suite.recent.list({ currentApp: true, limit: 100 })).every((row) => row.appId === 'veska-orvane'));
  assert.deepEqual((await suite.recent.list({ formats: ['.ODT'] })).map((row) => row.path), ['/p/notes.odt']);
  assert.equal((await suite.recent.list({ kind: 'presentation', limit: 100 })).length, 40);

  await suite.settings.set('recent.limit', 5);
  assert.equal((await suite.recent.list()).length, 5);
  await suite.settings.set('recent.limit', 1000);
  assert.equal((await suite.recent.list()).length, 41, 'the setting is clamped to 100');
  suite.dispose();
});

test('suite recent list records normalised rows and refuses foreign formats', async () => {
  const { suite } = setup();
  const rows = await suite.recent.record({ path: '/x/Deck.vorxe' });
  assert.deepEqual([rows[0].format, rows[0].appId], ['vorxe', 'veska-orvane']);
  const refused = await suite.recent.record({ path: '/x/Deck.vorxe', format: 'pdf' });
  assert.equal(refused.length, 1, 'nothing recorded; the current list comes back');
  suite.dispose();
});

test('intents: creation checks, delivery here, queueing elsewhere', async () => {
  assert.throws(() => createIntent({ action: ' ', targetApp: 'nowhere' }), { message: 'Suite intent action is required.' });
  assert.throws(() => createIntent({ action: 'open', targetApp: 'nowhere' }), {
    message: 'Suite intent target app is required or is not currently available.',
  });
  const positional = createIntent('open', 'orvane', 'somewhere', { a: 1 });
  assert.equal(positional.targetApp, 'veska-orvane');
  assert.equal(positional.sourceApp, 'somewhere');
  assert.match(positional.id, /^intent-[0-9a-z]+-[0-9a-z]{1,7}$/);
  assert.ok(Object.isFrozen(positional.payload));

  const { suite, global } = setup();
  const seen = [];
  const off = suite.intents.on((intent) => seen.push(intent.action));
  const here = await suite.intents.send({ action: 'open', targetApp: 'veska-orvane', resource: { path: '/x.vorxe' } });
  assert.deepEqual([here.delivered, here.queued, here.intent.sourceApp], [true, false, 'veska-orvane']);
  assert.deepEqual(seen, ['open']);
  assert.equal(global.events.filter((event) => event.type === 'veska:suite-intent').length, 1);
  off();
  await suite.intents.send({ action: 'again', targetApp: 'veska-orvane' });
  assert.deepEqual(seen, ['open']);
  await assert.rejects(suite.intents.send({ action: 'open', targetApp: 'veska-text' }), /target app/);
  suite.dispose();
});

test('intents queued for this application are consumed once and dropped when received', async () => {
  const { suite, web } = setup();
  const mine = createIntent({ action: 'open', targetApp: 'veska-orvane', sourceApp: 'other', id: 'a' });
  const stale = { ...mine, id: 'b', version: '1' };
  await web.suiteStorage.set(INTENT_QUEUE_KEY, [mine, stale, { junk: true }]);
  const seen = [];
  suite.intents.on((intent) => seen.push(intent.id));
  assert.deepEqual((await suite.intents.consumePending()).map((intent) => intent.id), ['a']);
  assert.deepEqual(seen, ['a']);
  assert.deepEqual(await web.suiteStorage.get(INTENT_QUEUE_KEY), []);
  assert.deepEqual(await suite.intents.consumePending(), []);
  suite.dispose();
  assert.equal(suite.intents.validate(mine), true);
  assert.equal(suite.intents.validate(stale), false);
});

test('an intent host that delivers takes the intent out of the queue; a launch leaves it queued', async () => {
  const answers = [{ delivered: true, via: 'host' }, { launched: true }];
  const sent = [];
  const host = { suiteIntentSend: async (intent) => { sent.push(intent); return answers.shift(); } };
  const global = fakeGlobal();
  const web = createWebPrimitives(global, { ...ORVANE, appId: 'veska-text' });
  const platform = createFacade({ mode: 'web', api: host, config: { ...ORVANE, appId: 'veska-text' }, web });
  const suite = create({ platform, appId: 'veska-text', global });
  assert.equal(suite.app.product, 'app', 'an unknown application gets a stand-alone row');

  const first = await suite.intents.send({ action: 'open', targetApp: 'veska-orvane' });
  assert.deepEqual([first.delivered, first.queued, first.via], [true, false, 'host']);
  assert.equal(first.intent.sourceApp, 'veska-text');
  const second = await suite.intents.send({ action: 'open', targetApp: 'veska-orvane' });
  assert.deepEqual([second.delivered, second.queued], [false, true]);
  assert.deepEqual((await web.suiteStorage.get(INTENT_QUEUE_KEY)).map((intent) => intent.id), [second.intent.id]);
  suite.dispose();
});

test('install publishes VeskaSuite; updates read the version given', () => {
  const global = fakeGlobal();
  const web = createWebPrimitives(global, ORVANE);
  global.VeskaPlatform = createFacade({ mode: 'web', api: {}, config: ORVANE, web });
  const suite = install(global, undefined, 'veska-orvane', '0.9.11');
  assert.equal(global.VeskaSuite, suite);
  assert.equal(global.document.documentElement.dataset.suite, 'veska-pembrix');
  assert.deepEqual(suite.updates.current, { suite: 'veska-pembrix', runtime: '', appId: 'veska-orvane', appVersion: '0.9.11' });
  const evaluation = suite.updates.evaluateManifest({ apps: { orvane: { version: '0.10.0', url: 'https://example.org' } } });
  assert.deepEqual(evaluation, {
    channel: 'stable', runtime: '', currentVersion: '0.9.11', availableVersion: '0.10.0', updateAvailable: true, url: 'https://example.org',
  });
  assert.equal(suite.updates.evaluateManifest({ apps: { 'veska-orvane': '0.9.11' } }).updateAvailable, false);
  assert.throws(() => create({ platform: null }), { message: 'VeskaPlatform is required for Suite Services.' });
  suite.dispose();
});
