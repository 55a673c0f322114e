// Reading back and saving the PDF export preferences.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  clampPpi, parsePdfExportPrefs, PDF_EXPORT_PREFS_KEY, pdfExportPrefsRecord, readPdfExportPrefs, rememberProfile, writePdfExportPrefs,
} from '../../lib/export/pdf-prefs.js';

const base = { iccProfilePath: '', recentProfiles: [] };

test('read-back keeps allowed values only', () => {
  const nine = Array.from({ length: 9 }, (_, i) => ({ path: `/icc/${i}.icc`, name: `P${i}` }));
  for (const [stored, expected] of [
    [null, base],
    ['not json', base],
    ['[1,2]', base],
    ['"text"', base],
    [JSON.stringify({ colorMode: 'grey', renderingIntent: 'vivid', pdfStandard: 'pdfa', minImagePpi: '300', includeBleed: 'yes' }), base],
    [JSON.stringify({
      iccProfilePath: '/icc/fogra.icc', colorMode: 'cmyk', renderingIntent: 'perceptual', blackPointCompensation: false,
      pdfStandard: 'pdfx4', minImagePpi: 150, includeBleed: false, cropMarks: false,
    }), {
      iccProfilePath: '/icc/fogra.icc', recentProfiles: [], colorMode: 'cmyk', renderingIntent: 'perceptual', blackPointCompensation: false,
      pdfStandard: 'pdfx4', minImagePpi: 150, includeBleed: false, cropMarks: false,
    }],
    [JSON.stringify({ minImagePpi: 1000 }), { ...base, minImagePpi: 600 }],
    [JSON.stringify({ minImagePpi: 10.4 }), { ...base, minImagePpi: 72 }],
    [JSON.stringify({ minImagePpi: 249.5 }), { ...base, minImagePpi: 250 }],
    [JSON.stringify({ iccProfilePath: 5, recentProfiles: [{ name: 'no path' }, 'x', { path: '/a.icc' }, ...nine] }),
      { iccProfilePath: '', recentProfiles: [{ path: '/a.icc', name: '' }, ...nine.slice(0, 7)] }],
  ]) {
    assert.deepEqual(parsePdfExportPrefs(stored), expected, String(stored));
  }
});

test('saving writes the whole record with defaults, and reads back the same; storage failures are ignored', () => {
  const store = new Map();
  const storage = { getItem: (key) => store.get(key) ?? null, setItem: (key, value) => store.set(key, value) };
  assert.equal(writePdfExportPrefs(storage, {}), true);
  assert.deepEqual(JSON.parse(store.get(PDF_EXPORT_PREFS_KEY)), {
    iccProfilePath: '', recentProfiles: [], colorMode: 'rgb', renderingIntent: 'relative', blackPointCompensation: true,
    includeBleed: true, cropMarks: true, pdfStandard: 'standard', minImagePpi: 300,
  });
  const values = {
    iccProfilePath: '/icc/a.icc', recentProfiles: [{ path: '/icc/a.icc', name: 'A' }], colorMode: 'cmyk', renderingIntent: 'absolute',
    blackPointCompensation: false, includeBleed: false, cropMarks: true, pdfStandard: 'pdfx4', minImagePpi: '200',
  };
  writePdfExportPrefs(storage, values);
  assert.deepEqual(readPdfExportPrefs(storage), { ...pdfExportPrefsRecord(values), minImagePpi: 200 });
  const broken = { getItem() { throw new Error('denied'); }, setItem() { throw new Error('full'); } };
  assert.equal(writePdfExportPrefs(broken, values), false);
  assert.deepEqual(readPdfExportPrefs(broken), base);
  assert.equal(clampPpi(''), 300);
  assert.equal(clampPpi('abc'), 300);
});

test('a remembered profile moves to the front, once, at most 8 kept', () => {
  const list = Array.from({ length: 8 }, (_, i) => ({ path: `/p${i}.icc`, name: `P${i}` }));
  const next = rememberProfile(list, { path: '/p5.icc', name: 'Five' });
  assert.deepEqual(next.map((item) => item.path), ['/p5.icc', '/p0.icc', '/p1.icc', '/p2.icc', '/p3.icc', '/p4.icc', '/p6.icc', '/p7.icc']);
  assert.equal(next[0].name, 'Five');
  assert.equal(rememberProfile(list, { path: '/new.icc' }).length, 8);
});
