// The page loader against the real catalogue files served by a fake fetch.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { LOCALE_CHANGED_EVENT, createLoader } from '../../lib/i18n/loader.js';

const BASE = 'app://localhost/assets/i18n/i18n.js';
const files = Object.fromEntries(['en', 'sl', 'hr'].map((name) => [
  `app://localhost/assets/i18n/${name}.json`,
  readFileSync(new URL(`../../app/assets/i18n/${name}.json`, import.meta.url), 'utf8'),
]));

// A fetch over a table of URL → body (a function body may throw or answer a status).
function fakeFetch(table = files) {
  const requests = [];
  const fetchImpl = async (url, init) => {
    requests.push({ url, cache: init && init.cache });
    const body = table[url];
    if (body === undefined) return { ok: false, status: 404, json: async () => ({}) };
    if (typeof body === 'function') return body();
    return { ok: true, status: 200, json: async () => JSON.parse(body) };
  };
  return { fetchImpl, requests };
}

function make(table) {
  const events = [];
  const win = new EventTarget();
  win.addEventListener(LOCALE_CHANGED_EVENT, (event) => events.push(event.detail));
  const { fetchImpl, requests } = fakeFetch(table);
  const loader = createLoader({ baseUrl: BASE, fetchImpl, window: win, document: null });
  return { loader, events, requests };
}

test('a translation shows its texts, English for keys it lacks, and the shared texts over both', async () => {
  const { loader, events, requests } = make();
  const result = await loader.load('sl-SI');
  assert.equal(result.locale, 'sl');
  assert.equal(loader.locale, 'sl');
  assert.deepEqual(requests, [
    { url: 'app://localhost/assets/i18n/en.json', cache: 'no-cache' },
    { url: 'app://localhost/assets/i18n/sl.json', cache: 'no-cache' },
  ]);
  assert.deepEqual(events, [{ locale: 'sl' }]);
  assert.equal(loader.t('projectSaved'), 'Projekt je shranjen.');
  assert.equal(loader.t('exportComplete'), 'Export complete.');
  assert.equal(loader.t('saveAs'), 'Shrani kot…');
  assert.equal(loader.english.saveAs, 'Save As…');
  assert.equal(loader.tf('slideDefault', { n: 3 }), 'Diapozitiv 3');
  assert.equal(result.catalog, loader.catalog);
  assert.ok(Object.isFrozen(loader.catalog));
});

test('English loads one file and the shared text wins over en.json', async () => {
  const { loader, requests } = make();
  await loader.load();
  assert.equal(requests.length, 1);
  assert.equal(loader.locale, 'en');
  assert.equal(loader.t('saveAs'), 'Save As…');
  assert.equal(loader.t('projectSaved'), 'Project saved.');
  await loader.load('de-DE');
  assert.equal(loader.locale, 'en');
  assert.equal(requests.length, 2, 'every load fetches again');
});

test('missing or broken catalogues count as empty and never reject the load', async () => {
  const broken = {
    'app://localhost/assets/i18n/en.json': () => { throw new TypeError('Failed to fetch'); },
    'app://localhost/assets/i18n/hr.json': () => ({ ok: true, json: async () => JSON.parse('{not json') }),
  };
  const { loader, events } = make(broken);
  const result = await loader.load('hr');
  assert.equal(result.locale, 'hr');
  assert.deepEqual(events, [{ locale: 'hr' }]);
  assert.equal(loader.t('saveAs'), 'Spremi kao…', 'shared Croatian text');
  assert.equal(loader.t('exportPdfTitle'), 'Export Pdf Title');
  assert.equal(loader.t('exportPdfTitle', 'Export PDF'), 'Export PDF');
  assert.equal(loader.t('constructor'), 'Constructor');

  const { loader: arrays } = make({ 'app://localhost/assets/i18n/en.json': '["x"]' });
  await arrays.load('en');
  assert.equal(arrays.t('0'), '0');
});

test('a load overtaken by a later one does not put its language back', async () => {
  let releaseSlovenian;
  const slow = new Promise((resolve) => { releaseSlovenian = resolve; });
  const table = {
    ...files,
    'app://localhost/assets/i18n/sl.json': async () => {
      await slow;
      return { ok: true, json: async () => JSON.parse(files['app://localhost/assets/i18n/sl.json']) };
    },
  };
  const { loader, events } = make(table);
  const first = loader.load('sl');
  await loader.load('hr');
  releaseSlovenian();
  const overtaken = await first;
  assert.equal(overtaken.locale, 'sl');
  assert.equal(loader.locale, 'hr');
  assert.equal(loader.t('projectSaved'), 'Projekt je spremljen.');
  assert.deepEqual(events, [{ locale: 'hr' }]);
});

test('the load under way is known until it ends, whether it loaded or failed', async () => {
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const { loader } = make({
    ...files,
    'app://localhost/assets/i18n/en.json': async () => { await held; return { ok: true, json: async () => JSON.parse(files['app://localhost/assets/i18n/en.json']) }; },
    'app://localhost/assets/i18n/hr.json': () => { throw new Error('unreadable'); },
  });
  assert.equal(loader.loading, null);
  const english = loader.load('en');
  assert.equal(loader.loading, english);
  release();
  await english;
  assert.equal(loader.loading, null);
  const croatian = loader.load('hr');
  assert.equal(loader.loading, croatian);
  await croatian.catch(() => {});
  assert.equal(loader.loading, null);
});

// Start-up asks for its language while the setting that names it is still being read: the load is
// under way from that call (the ribbon waits for it rather than being built twice), in the language read.
test('a load of a language still being read is under way from the call and loads the language read', async () => {
  let answer;
  const setting = new Promise((resolve) => { answer = resolve; });
  const { loader, events } = make();
  const croatian = loader.load(setting);
  assert.equal(loader.loading, croatian);
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.deepEqual(events, [], 'nothing is announced before the language is known');
  answer('hr');
  assert.equal((await croatian).locale, 'hr');
  assert.deepEqual([loader.locale, loader.loading, events], ['hr', null, [{ locale: 'hr' }]]);
  const unread = loader.load(Promise.reject(new Error('settings unreadable')));
  assert.equal(loader.loading, unread);
  await assert.rejects(unread, /settings unreadable/);
  assert.equal(loader.loading, null);
});

test('a prefetched catalogue is asked for at once and taken by the first load only', async () => {
  const { fetchImpl, requests } = fakeFetch();
  const loader = createLoader({ baseUrl: BASE, fetchImpl, window: null, document: null, prefetch: ['en'] });
  assert.deepEqual(requests.map((r) => r.url), ['app://localhost/assets/i18n/en.json']);
  await loader.load('sl');
  assert.deepEqual(requests.map((r) => r.url), ['app://localhost/assets/i18n/en.json', 'app://localhost/assets/i18n/sl.json']);
  assert.equal(loader.t('projectSaved'), 'Projekt je shranjen.');
  assert.equal(loader.english.saveAs, 'Save As…');
  await loader.load('en');
  assert.equal(requests.length, 3, 'a later load asks again');
});
