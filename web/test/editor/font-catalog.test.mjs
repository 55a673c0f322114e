// The editor's font catalogue at start: the page's published catalogue, else the catalogue file,
// else Inter alone with a log line.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { FONT_CATALOG_FAILED, FONT_CATALOG_URL, loadFontCatalog } from '../../lib/editor/font-catalog.js';
import { state } from '../../lib/editor/state.js';

const INTER = [{ family: 'Inter', category: 'sans-serif' }];
const json = (body, status = 200) => async () => ({ ok: status < 400, status, json: async () => body });

function page({ published, fetch = async () => { throw new Error('not asked'); } } = {}) {
  const warnings = [];
  const requests = [];
  return {
    warnings,
    requests,
    global: {
      VeskaFontCatalog: published,
      console: { warn: (...args) => warnings.push(args[0]) },
      fetch: (url, options) => { requests.push([url, options]); return fetch(); },
    },
  };
}

test('font catalogue: published list, catalogue file, or Inter with the failure logged', async () => {
  const cases = [
    { what: 'published list, sorted, entries without a family dropped',
      published: [{ family: 'Zilla Slab', category: 'serif' }, { family: '' }, { family: 'Éxo', category: 'display' }, null, { family: 'Lato' }],
      families: ['Éxo', 'Lato', 'Zilla Slab'], asked: false, ok: true },
    { what: 'published object with families', published: { families: [{ family: 'Roboto', category: 'sans-serif' }] },
      families: ['Roboto'], asked: false, ok: true },
    { what: 'nothing published: the file', published: [], fetch: json([{ family: 'Open Sans', category: 'sans-serif' }, { category: 'x' }]),
      families: ['Open Sans'], asked: true, ok: true },
    { what: 'file missing', published: undefined, fetch: json(null, 404), families: ['Inter'], asked: true, ok: false },
    { what: 'file unreadable', published: [{ family: '  ' }], fetch: async () => { throw new TypeError('Load failed'); },
      families: ['Inter'], asked: true, ok: false },
    { what: 'file without families', published: [], fetch: json({ nope: 1 }), families: ['Inter'], asked: true, ok: false },
  ];
  for (const c of cases) {
    state.fontCatalog = INTER.map((entry) => ({ ...entry }));
    const { global, warnings, requests } = page(c);
    assert.equal(await loadFontCatalog(global), c.ok, c.what);
    assert.deepEqual(state.fontCatalog.map((entry) => entry.family), c.families, c.what);
    assert.deepEqual(requests, c.asked ? [[FONT_CATALOG_URL, { cache: 'no-cache' }]] : [], c.what);
    assert.deepEqual(warnings, c.ok ? [] : [FONT_CATALOG_FAILED], c.what);
  }
  assert.equal(FONT_CATALOG_FAILED, '[Veska Orvane] font catalog load failed; using Inter.');
});
