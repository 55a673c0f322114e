// Runs the shared archive corpus through the page's ZIP module and package inspection and
// checks the outcomes that cases.json records.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { createPackageCore } from '../../lib/package/core.js';
import { createPackageBrowser } from '../../lib/package/package-browser.js';
import { inflatingShell, ORVANE } from './helpers.mjs';

const folder = new URL('../../../tests/fixtures/zip/', import.meta.url);
const { cases } = JSON.parse(readFileSync(new URL('cases.json', folder), 'utf8'));

const KNOWN = new Set([
  'Damaged archive entry size.', 'Package entry too large.', 'Encrypted packages are unsupported.',
  'Unsupported ZIP compression.',
]);

async function outcome(work) {
  try {
    await work();
    return 'ok';
  } catch (error) {
    return error.message;
  }
}

function same(actual, expected, label) {
  if (expected === 'inflater-error') {
    assert.notEqual(actual, 'ok', label);
    assert.ok(!KNOWN.has(actual) && !actual.startsWith('Damaged ZIP') && !actual.startsWith('Truncated'), `${label}: ${actual}`);
  } else {
    assert.equal(actual, expected, label);
  }
}

const readAll = (core, bytes) => outcome(async () => {
  const session = await core.open(bytes);
  for (const name of session.list()) await session.read(name);
});

const cores = {
  sync: createPackageCore({ zlib }),
  web: createPackageCore({ zlib: null, global: { DecompressionStream } }),
  desktop: createPackageCore({ zlib: null, global: { __SHELL__: inflatingShell() } }),
};
const browser = createPackageBrowser({ global: {}, core: cores.sync });

for (const c of cases) {
  test(`fixture ${c.name}`, async () => {
    const bytes = new Uint8Array(readFileSync(new URL(c.name, folder)));
    assert.equal(await outcome(() => cores.sync.open(bytes)), c.page.open, 'open');
    if (c.page.open !== 'ok') return;
    same(await readAll(cores.sync, bytes), c.page.read, 'read through zlib');
    same(await readAll(cores.web, bytes), c.page.read, 'read through DecompressionStream');
    same(await readAll(cores.desktop, bytes), c.page.desktopRead, 'read through the desktop shell');
    assert.equal(await outcome(() => browser.inspect(bytes, ORVANE)), c.page.inspect, 'inspect');
  });
}
