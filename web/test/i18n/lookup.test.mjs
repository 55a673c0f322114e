// Language codes, placeholders, readable keys and the shared and editor lookups.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  EDITOR_FALLBACK_TEXTS, LOCALE_LOAD_WARNING, createEditorText, format, has, loadEditorLocale,
  normalizeLocale, readableKey, startupLanguage, t, tf,
} from '../../lib/i18n/index.js';

test('normalizeLocale keeps the language part of a code the shared catalogue knows', () => {
  const cases = [
    ['sl-SI', 'sl'], ['HR', 'hr'], ['en_US', 'en'], ['hr_HR_x', 'hr'], ['de', 'en'], ['fr-FR', 'en'],
    ['', 'en'], [null, 'en'], [undefined, 'en'], ['constructor', 'en'], ['sl', 'sl'],
  ];
  for (const [value, expected] of cases) assert.equal(normalizeLocale(value), expected, String(value));
});

test('format fills placeholders that have a value and leaves the others', () => {
  const cases = [
    ['Slide {n}', { n: 3 }, 'Slide 3'],
    ['Slide {n}', undefined, 'Slide {n}'],
    ['{a} and {a}, {b}', { a: 'x', b: 0 }, 'x and x, 0'],
    ['{name}: {missing}', { name: 'Box', missing: null }, 'Box: {missing}'],
    ['{constructor}', {}, '{constructor}'],
    ['\\frac{a}{b}', { n: 1 }, '\\frac{a}{b}'],
    [undefined, { n: 1 }, ''],
  ];
  for (const [text, vars, expected] of cases) assert.equal(format(text, vars), expected, String(text));
});

test('readableKey splits words; the editor variant also splits after a digit', () => {
  const cases = [
    ['exportPdfTitle', false, 'Export Pdf Title'],
    ['snake_case--key', false, 'Snake case key'],
    ['ui1280720Px', false, 'Ui1280720Px'],
    ['ui1280720Px', true, 'Ui1280720 Px'],
  ];
  for (const [key, digits, expected] of cases) assert.equal(readableKey(key, { digits }), expected, key);
});

test('the shared lookup: language, then English, then the fallback, then the readable key', () => {
  assert.equal(t('saveAs', 'sl-SI'), 'Shrani kot…');
  assert.equal(t('saveAs'), 'Save As…');
  assert.equal(t('exportPdfTitle', 'hr', 'Export PDF'), 'Export PDF');
  assert.equal(t('exportPdfTitle', 'hr', ''), 'Export Pdf Title');
  assert.equal(t('toString', 'en'), 'To String');
  assert.equal(tf('accessibilityContrastLow', { name: 'Title', ratio: 2.1, required: 4.5 }, 'en'),
    'Title: text contrast is 2.1:1; at least 4.5:1 is recommended.');
  assert.equal(has('dontSave'), true);
  assert.equal(has('exportPdfTitle'), false);
  assert.equal(has('hasOwnProperty'), false);
});

test('the editor lookup: catalogue, then the built-in English table, then the readable key', () => {
  const text = createEditorText({ editingMaster: 'Editing: {name}', ready: 'Pripravljeno.' });
  assert.equal(text.t('ready'), 'Pripravljeno.');
  assert.equal(text.t('editingMaster'), 'Editing: {name}');
  assert.equal(text.t('dehazeHelp'), EDITOR_FALLBACK_TEXTS.dehazeHelp);
  assert.equal(text.t('exportPdfTitle'), 'Export Pdf Title');
  assert.equal(text.tf('slideDefault', { n: 3 }), 'Slide 3');
  assert.equal(text.tf('slideDefault'), 'Slide {n}');
  text.setCatalog(null);
  assert.equal(text.t('ready'), 'Ready.');
  assert.equal(text.t('valueOf'), 'Value Of');
});

test('the start-up language comes from the setting when it names a language, else the browser', async () => {
  const cases = [
    ['sl', 'fr-FR', 'sl'],
    ['system', 'sl-SI', 'sl-SI'],
    ['system', 'fr-FR', 'fr-FR'],
    [undefined, '', 'en'],
    ['de', undefined, 'en'],
  ];
  for (const [stored, browserLanguage, expected] of cases) {
    assert.equal(await startupLanguage({ readSetting: async () => stored, browserLanguage }), expected, String(stored));
  }
  const failing = async () => { throw new Error('unreadable settings'); };
  assert.equal(await startupLanguage({ readSetting: failing, browserLanguage: 'hr' }), 'hr');
});

test('a failing start-up load is logged and the loader keeps its catalogue', async () => {
  const warnings = [];
  const held = Object.freeze({ ready: 'Ready.' });
  const loader = {
    locale: 'en',
    catalog: held,
    load: async () => { throw new Error('offline'); },
    localizeDocument() {},
  };
  const result = await loadEditorLocale({
    loader, readSetting: async () => 'hr', browserLanguage: 'en', document: null, warn: (m) => warnings.push(m),
  });
  assert.deepEqual(warnings, [LOCALE_LOAD_WARNING]);
  assert.equal(result.catalog, held);
  assert.equal(result.locale, 'en');
});
