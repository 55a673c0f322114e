// The application catalogues en.json, sl.json and hr.json and the shared catalogue: key sets,
// texts and placeholders.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { CATALOG } from '../../lib/i18n/catalog.js';

const dir = new URL('../../app/assets/i18n/', import.meta.url);
const read = (name) => JSON.parse(readFileSync(new URL(name, dir), 'utf8'));
const en = read('en.json');
const sl = read('sl.json');
const hr = read('hr.json');
const expected = JSON.parse(readFileSync(new URL('./catalogue-keys.json', import.meta.url), 'utf8'));

const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const sorted = (keys) => [...keys].sort();

test('en.json holds exactly the listed keys, each with a text', () => {
  assert.equal(new Set(expected.english).size, 1769);
  assert.deepEqual(sorted(Object.keys(en)), sorted(expected.english));
  for (const [key, text] of Object.entries(en)) {
    assert.equal(typeof text, 'string', key);
    assert.ok(text.trim(), `${key} has no text`);
  }
});

test('sl.json and hr.json hold the same 1385 keys: every English key except the English-only ones', () => {
  const englishOnly = new Set(expected.englishOnly);
  assert.equal(englishOnly.size, 384);
  const translated = expected.english.filter((key) => !englishOnly.has(key));
  for (const [name, table] of [['sl', sl], ['hr', hr]]) {
    assert.equal(Object.keys(table).length, 1385, name);
    assert.deepEqual(sorted(Object.keys(table)), sorted(translated), name);
    for (const [key, text] of Object.entries(table)) assert.ok(typeof text === 'string' && text.trim(), `${name}.${key}`);
  }
});

test('translations keep the placeholders of the English text', () => {
  const mismatched = [];
  for (const [name, table] of [['sl', sl], ['hr', hr]]) {
    for (const [key, text] of Object.entries(table)) {
      if (placeholders(text).join() !== placeholders(en[key]).join()) mismatched.push(`${name}.${key}`);
    }
  }
  assert.deepEqual(mismatched, []);
  // The slide text names a slide by its position in every language (window titles, slide names).
  for (const table of [en, sl, hr]) assert.deepEqual(placeholders(table.pageNumber), ['n']);
});

test('texts given by the product are used as they are', () => {
  const cases = {
    slideDefault: 'Slide {n}',
    pageNumber: 'Slide {n}',
    objectDefault: '{type} {n}',
    recoveryAvailable: 'A recovery copy from {time} is available. Restore it?',
    validationMissingMedia: '“{name}” has no embedded media source.',
    formulaHelp: 'Enter a LaTeX expression, for example: x^2 + y^2 = r^2 or \\frac{a}{b}.',
    saveBeforeClosing: 'Do you want to save them before closing Veska Orvane?',
    exportPdfx4RequiresNewerGhostscript: 'PDF/X-4 requires Ghostscript 10.06 or newer. Installed version: {version}. Standard CMYK PDF remains available.',
    editingMaster: 'Editing: {name}',
    aboutWindowTitle: 'About {name}',
  };
  for (const [key, text] of Object.entries(cases)) assert.equal(en[key], text, key);
});

test('the shared catalogue has the same 145 keys in every language, 108 of them also in en.json', () => {
  const keys = sorted(Object.keys(CATALOG.en));
  assert.equal(keys.length, 145);
  for (const name of ['sl', 'hr']) {
    assert.ok(Object.isFrozen(CATALOG[name]));
    assert.deepEqual(sorted(Object.keys(CATALOG[name])), keys, name);
    for (const key of keys) {
      assert.deepEqual(placeholders(CATALOG[name][key]), placeholders(CATALOG.en[key]), `${name}.${key}`);
    }
  }
  assert.equal(keys.filter((key) => Object.hasOwn(en, key)).length, 108);
});
