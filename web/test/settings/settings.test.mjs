import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  SETTINGS_DEFAULTS, deletePath, getPath, mergeDefaults, normalizeKey, setPath,
} from '../../lib/settings/paths.js';
import { createSettingsStore } from '../../lib/settings/store.js';
import { fakeGlobal } from '../support/fake-global.mjs';

// A storage whose reads and writes take turns with the event loop, like the native commands.
function slowStorage(initial = null) {
  let value = initial === null ? null : JSON.stringify(initial);
  const calls = [];
  const tick = () => new Promise((resolve) => setTimeout(resolve, 1));
  return {
    calls,
    get stored() { return value === null ? null : JSON.parse(value); },
    async get(key) { calls.push(['get', key]); await tick(); return value === null ? null : JSON.parse(value); },
    async set(key, next) { calls.push(['set', key]); await tick(); value = JSON.stringify(next); return true; },
    async delete(key) { calls.push(['delete', key]); value = null; return true; },
  };
}

test('setting keys are normalised or refused', () => {
  assert.equal(normalizeKey(' .ui.scale. '), 'ui.scale');
  assert.equal(normalizeKey('x'.repeat(160)), 'x'.repeat(160));
  for (const key of ['', '...', 'ui..scale', 'ui.__proto__', 'constructor.x', 'a.prototype', 'x'.repeat(161), null]) {
    assert.throws(() => normalizeKey(key), { message: 'Invalid suite setting key.' }, String(key));
  }
});

test('mergeDefaults merges objects recursively and replaces arrays and scalars', () => {
  const stored = JSON.parse('{"fonts":{"disabled":["Arial"],"extra":1},"ui":{"scale":150},"custom":{"a":[1]},"__proto__":{"polluted":true}}');
  const merged = mergeDefaults(SETTINGS_DEFAULTS, stored);
  assert.deepEqual(merged.fonts, { disabled: ['Arial'], extra: 1 });
  assert.equal(merged.ui.scale, 150);
  assert.equal(merged.ui.language, 'system');
  assert.deepEqual(merged.custom, { a: [1] });
  assert.equal(({}).polluted, undefined);
  assert.equal(Object.getPrototypeOf(merged), Object.prototype);
  assert.ok(JSON.stringify(merged).includes('"__proto__":{"polluted":true}'), 'unknown keys are written back unchanged');
  assert.deepEqual(mergeDefaults(SETTINGS_DEFAULTS, [1, 2]), JSON.parse(JSON.stringify(SETTINGS_DEFAULTS)));
  assert.equal(Object.isFrozen(SETTINGS_DEFAULTS.fonts.disabled), true);
  merged.fonts.disabled.push('x');
  assert.deepEqual(SETTINGS_DEFAULTS.fonts.disabled, []);
});

test('dotted paths: set replaces non-objects on the way, get and delete report missing paths', () => {
  const object = { ui: { scale: 100 }, list: [1] };
  setPath(object, 'ui.scale.third', 5);
  assert.deepEqual(object.ui, { scale: { third: 5 } });
  setPath(object, 'list.x', 1);
  assert.deepEqual(object.list, { x: 1 });
  assert.equal(getPath(object, 'ui.scale.third'), 5);
  assert.equal(getPath(object, 'ui.none.deeper', 'fallback'), 'fallback');
  assert.equal(getPath(object, 'toString', 'fallback'), 'fallback', 'inherited members are not settings');
  assert.equal(deletePath(object, 'ui.none.deeper'), false);
  assert.equal(deletePath(object, 'ui.scale'), true);
  assert.deepEqual(object.ui, {});
});

test('a fresh store reads the defaults; get copies values and honours the fallback', async () => {
  const settings = createSettingsStore({ storage: slowStorage(), global: fakeGlobal() });
  assert.deepEqual(await settings.all(), JSON.parse(JSON.stringify(SETTINGS_DEFAULTS)));
  assert.equal(await settings.get('ui.scale'), 100);
  assert.equal(await settings.get('ui.missing', 5), 5);
  const disabled = await settings.get('fonts.disabled');
  disabled.push('x');
  assert.deepEqual(await settings.get('fonts.disabled'), []);
});

test('set stores the whole merged object and announces the change', async () => {
  const storage = slowStorage();
  const global = fakeGlobal();
  const settings = createSettingsStore({ storage, global });
  const value = { nested: true };
  assert.equal(await settings.set('.ui.language.', 'hr'), true);
  assert.equal(await settings.set('user.profile', value), true);
  value.nested = false;
  const stored = storage.stored;
  assert.equal(stored.ui.language, 'hr');
  assert.equal(stored.files.autosaveIntervalSeconds, 30, 'defaults are written with the first set');
  assert.deepEqual(stored.user.profile, { nested: true });
  assert.deepEqual(global.events, [
    { type: 'veska:suite-settings-changed', detail: { key: 'ui.language', value: 'hr' } },
    { type: 'veska:suite-settings-changed', detail: { key: 'user.profile', value: { nested: true } } },
  ]);
});

test('overlapping set and delete calls keep every change', async () => {
  const storage = slowStorage({ user: { name: 'Ana', nickname: 'A' } });
  const settings = createSettingsStore({ storage, global: fakeGlobal() });
  const results = await Promise.all([
    settings.set('ui.appearance', 'dark'),
    settings.set('ui.language', 'sl'),
    settings.delete('user.nickname'),
    settings.set('recent.limit', 12),
  ]);
  assert.deepEqual(results, [true, true, true, true]);
  const stored = storage.stored;
  assert.deepEqual(
    [stored.ui.appearance, stored.ui.language, stored.user.name, stored.user.nickname, stored.recent.limit],
    ['dark', 'sl', 'Ana', undefined, 12],
  );
  assert.equal(await settings.get('ui.language'), 'sl', 'a read after queued writes sees them');
});

test('refusals: invalid keys before storage, storage rejections and false answers', async () => {
  const storage = slowStorage();
  const global = fakeGlobal();
  const settings = createSettingsStore({ storage, global });
  await assert.rejects(settings.set('a..b', 1), { message: 'Invalid suite setting key.' });
  await assert.rejects(settings.get(''), { message: 'Invalid suite setting key.' });
  assert.deepEqual(storage.calls, []);

  const refusing = {
    get: async () => { throw 'The settings file is too large.'; },
    set: async () => true,
    delete: async () => true,
  };
  const blocked = createSettingsStore({ storage: refusing, global });
  await assert.rejects(blocked.all(), (error) => error === 'The settings file is too large.');
  await assert.rejects(blocked.set('ui.scale', 125), (error) => error === 'The settings file is too large.');

  const full = createSettingsStore({ storage: { get: async () => null, set: async () => false, delete: async () => false }, global });
  assert.equal(await full.set('ui.scale', 125), false);
  assert.equal(await full.delete('ui.scale'), false);
  assert.equal(global.events.length, 0, 'nothing is announced for a change that was not stored');

  // A failed write does not block the writes queued after it.
  let fail = true;
  const flaky = createSettingsStore({
    storage: { get: async () => null, set: async () => { if (fail) { fail = false; throw 'disk full'; } return true; }, delete: async () => true },
    global,
  });
  const [first, second] = await Promise.allSettled([flaky.set('ui.scale', 150), flaky.set('ui.scale', 175)]);
  assert.equal(first.reason, 'disk full');
  assert.equal(second.value, true);
});

test('reset deletes the stored object and answers the defaults merged over what remains', async () => {
  const storage = slowStorage({ ui: { scale: 200 } });
  const settings = createSettingsStore({ storage, global: fakeGlobal() });
  assert.equal((await settings.reset()).ui.scale, 100);
  assert.equal(storage.stored, null);
});
