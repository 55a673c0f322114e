// The language scripts in Chromium under the product's CSP: switching the language fills the
// page's catalogue-key elements from the catalogues next to the loader script.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../support/browser.mjs';
import { bundleServed, startServer } from '../support/server.mjs';

const SHARED = '/editor/assets/js/veska-hestral/veska-i18n.js';
const LOADER = '/assets/i18n/i18n.js';
const CATALOGUES = Object.fromEntries(['en', 'sl', 'hr'].map((name) => [
  `/assets/i18n/${name}.json`,
  readFileSync(new URL(`../../app/assets/i18n/${name}.json`, import.meta.url)),
]));

const BODY = `<h1 data-i18n="projectSaved">?</h1>
<button id="save" data-i18n="saveAs" data-i18n-title="exportComplete" data-i18n-aria-label="close">?</button>
<input id="note" data-i18n-placeholder="commentPlaceholder">
<span id="untouched" data-i18n="">kept</span>`;

function page(scripts) {
  const tags = scripts.map((src) => `<script src="${src}"></script>`).join('\n');
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>i18n</title>
${tags}</head><body>${BODY}</body></html>`;
}

let browser;
let bundles;

before(async () => {
  bundles = await bundleServed([SHARED, LOADER]);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

async function open(t, scripts) {
  const server = await startServer({ files: { ...bundles, ...CATALOGUES, '/test/i18n.html': page(scripts) } });
  const tab = await browser.newPage();
  const errors = [];
  tab.on('pageerror', (error) => errors.push(error.message));
  t.after(async () => {
    await tab.close();
    await server.close();
  });
  await tab.goto(server.url('/test/i18n.html'));
  return { tab, errors };
}

function snapshot() {
  const save = document.getElementById('save');
  return {
    lang: document.documentElement.lang,
    heading: document.querySelector('h1').textContent,
    save: save.textContent,
    title: save.getAttribute('title'),
    label: save.getAttribute('aria-label'),
    placeholder: document.getElementById('note').placeholder,
    untouched: document.getElementById('untouched').textContent,
  };
}

test('switching the language fills the data-i18n elements and announces the change', async (t) => {
  const { tab, errors } = await open(t, [SHARED, LOADER]);
  await tab.evaluate(() => {
    window.changes = [];
    window.addEventListener('veska:locale-changed', (event) => window.changes.push(event.detail.locale));
  });

  await tab.evaluate(() => window.VeskaI18n.load('sl-SI'));
  assert.deepEqual(await tab.evaluate(snapshot), {
    lang: 'sl',
    heading: 'Projekt je shranjen.',
    save: 'Shrani kot…',
    title: 'Export complete.',
    label: 'Zapri',
    placeholder: 'Vnesite komentar…',
    untouched: 'kept',
  });

  await tab.evaluate(() => window.VeskaI18n.load('hr'));
  const croatian = await tab.evaluate(snapshot);
  assert.equal(croatian.lang, 'hr');
  assert.equal(croatian.heading, 'Projekt je spremljen.');
  assert.equal(croatian.placeholder, 'Upišite komentar…');

  await tab.evaluate(() => window.VeskaI18n.load());
  assert.equal((await tab.evaluate(snapshot)).save, 'Save As…');
  assert.deepEqual(await tab.evaluate(() => window.changes), ['sl', 'hr', 'en']);
  assert.deepEqual(await tab.evaluate(() => [Object.isFrozen(window.VeskaI18n), window.VeskaHestralI18n.VERSION]),
    [true, '1.5.0']);
  assert.deepEqual(errors, []);
});

test('the loader script stops when the shared module is missing', async (t) => {
  const { tab, errors } = await open(t, [LOADER]);
  assert.deepEqual(errors, ['Veska shared i18n runtime failed to load.']);
  assert.equal(await tab.evaluate(() => typeof window.VeskaI18n), 'undefined');
});
