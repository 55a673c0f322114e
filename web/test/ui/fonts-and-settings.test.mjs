import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { buildFontMenuSections } from '../../lib/ui/font-menu.js';
import { FONT_CATALOG } from '../../lib/fonts-ui/catalog-data.js';
import { unique, buildCatalog, enumerateSystemFonts } from '../../lib/fonts-ui/fonts.js';
import {
  normalizeProfile, metadataFromProfile, normalizeFontPrefs, filterFontCatalog, resolveLanguage, resolveInterfaceScale,
  buildSaveValues, groupFontRows,
} from '../../lib/settings-dialog/core.js';
import { settingsText } from '../../lib/settings-dialog/texts.js';

test('the served catalogue JSON matches the built-in list', () => {
  const json = readFileSync(new URL('../../app/editor/assets/fonts/catalog.json', import.meta.url), 'utf8');
  assert.equal(json, `${JSON.stringify(FONT_CATALOG, null, 2)}\n`);
  const counts = {};
  for (const f of FONT_CATALOG) counts[f.category] = (counts[f.category] || 0) + 1;
  assert.deepEqual(counts, { 'sans-serif': 44, serif: 20, display: 14, handwriting: 14, monospace: 10 });
});

test('font menu sections: used fonts first, others grouped in category order', () => {
  const s = buildFontMenuSections(['Zeta', { family: '"Lora"', category: 'serif' }, { family: 'Caveat', category: 'handwriting' }, { family: 'Émile', category: 'fancy' }],
    ['lora'], "'Open  Sans', Arial");
  assert.equal(s.selected, 'Open Sans');
  assert.deepEqual(s.used, ['Lora']);
  assert.deepEqual(s.all, ['Caveat', 'Émile', 'Open Sans', 'Zeta']);
  assert.deepEqual(s.groups.map((g) => g.family), ['handwriting', 'other', 'fancy']);
  assert.deepEqual(s.groups[1].fonts, ['Open Sans', 'Zeta']);
});

test('system fonts and catalogue rows', async () => {
  assert.deepEqual(unique([' "Inter" ', 'inter', { family: 'Lato' }, '', "'X'"]), ['Inter', 'Lato', 'X']);
  assert.deepEqual(await enumerateSystemFonts({ listSystemFonts: async () => { throw new Error('denied'); } }), []);
  assert.deepEqual(await enumerateSystemFonts({ listSystemFonts: () => ['DejaVu Sans', 'dejavu sans'] }), ['DejaVu Sans']);
  const rows = buildCatalog({ documentFonts: ['Comic Neue', 'Inter'], systemFonts: ['DejaVu Sans', 'Lato'], missingFonts: ['Gone'] });
  const by = Object.fromEntries(rows.map((r) => [r.family, r]));
  assert.equal(rows.length, 102 + 3);
  assert.deepEqual([by.Inter.bundled, by.Inter.document, by.Inter.missing], [true, true, false]);
  assert.deepEqual([by.Lato.system, by.Lato.bundled], [true, true]);
  assert.deepEqual([by['Comic Neue'].missing, by['Comic Neue'].category], [true, undefined]);
  assert.equal(by['DejaVu Sans'].missing, false);
  assert.equal(by.Gone.missing, true);
});

test('profile, metadata and font preferences are normalised', () => {
  assert.equal(normalizeProfile({ name: ' ana maria de souza ' }).initials, 'AMD');
  assert.equal(normalizeProfile({ name: 'Ana', initials: ' abcdefghijklmnop ' }).initials, 'abcdefghijkl');
  assert.equal(metadataFromProfile({}, '  Veska Orvane ').creator, 'Veska Orvane');
  assert.equal(metadataFromProfile({}, '').lastModifiedBy, 'Veska Pembrix');
  assert.deepEqual(normalizeFontPrefs({ disabled: [' Inter ', 'inter', '', 'Lato'] }).disabled, ['Inter', 'Lato']);
  assert.deepEqual(filterFontCatalog(['Inter', { family: 'Lato' }, 'Lora'], { disabled: ['inter', 'LATO'] }, ['Inter']).map((f) => f.family || f),
    ['Inter', 'Lora'], 'a disabled family the document uses stays offered');
  assert.equal(resolveLanguage('system', { language: 'sl-SI' }), 'sl');
  assert.equal(resolveLanguage('fr', { language: 'fr-FR' }), 'en');
  assert.equal(resolveInterfaceScale('150'), 150);
  assert.equal(resolveInterfaceScale(130), 100);
});

test('the dialog stores clamped numbers, derived initials and catalogue spellings', () => {
  const write = (form) => Object.fromEntries(buildSaveValues({ autosaveRecovery: true, ...form }, ['Inter', 'Fira Code']));
  const cases = [
    [{ recentLimit: '' }, 'recent.limit', 30], [{ recentLimit: '250' }, 'recent.limit', 100], [{ recentLimit: '0' }, 'recent.limit', 30],
    [{ recentLimit: 'abc' }, 'recent.limit', 30], [{ autosaveIntervalSeconds: '10' }, 'files.autosaveIntervalSeconds', 15],
    [{ autosaveIntervalSeconds: '301' }, 'files.autosaveIntervalSeconds', 300], [{ autosaveIntervalSeconds: '17' }, 'files.autosaveIntervalSeconds', 17],
    [{ language: '' }, 'ui.language', 'system'], [{ scale: '130' }, 'ui.scale', 100], [{ scale: '175' }, 'ui.scale', 175],
    [{ name: 'Ana Kos Novak Zver', initials: '' }, 'user.initials', 'AKN'],
    [{ disabled: ['inter', 'fira code', 'unknown face'] }, 'fonts.disabled', ['Inter', 'Fira Code', 'unknown face']],
  ];
  for (const [form, key, expected] of cases) assert.deepEqual(write(form)[key], expected, JSON.stringify(form));
  assert.deepEqual(buildSaveValues({}).map(([k]) => k), ['ui.language', 'ui.appearance', 'ui.scale', 'user.name', 'user.initials',
    'user.organization', 'user.email', 'fonts.disabled', 'recent.limit', 'files.autosaveRecovery', 'files.autosaveIntervalSeconds']);
});

test('font rows are grouped by category, filtered and sorted', () => {
  const groups = groupFontRows(buildCatalog({ systemFonts: ['Zed Mono'] }), 'mono');
  assert.deepEqual(groups.map((g) => g.category), ['monospace', 'other']);
  assert.ok(groups[0].rows.every((r) => r.category === 'monospace'));
  assert.deepEqual(groups[0].rows.map((r) => r.family).slice(0, 2), ['IBM Plex Mono', 'JetBrains Mono']);
});

test('dialog texts prefer the shared catalogue and fall back to English, then the key', () => {
  const shared = { has: (k) => k === 'language', t: (k, lang) => ({ en: 'Language', hr: 'Jezik' })[lang] };
  assert.equal(settingsText('language', 'hr', shared), 'Jezik');
  assert.equal(settingsText('language', 'hr', null), 'Jezik sučelja');
  assert.equal(settingsText('dontSave', 'sl', null), 'Ne shrani');
  assert.equal(settingsText('missingKey', 'sl', null), 'missingKey');
});
