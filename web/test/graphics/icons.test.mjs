// The icon script made from the Lucide package, and the alignment and arrange glyph tables.
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, rm, writeFile, readFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { before, test } from 'node:test';
import { generate, iconTable, pageIconNames } from '../../generators/icons.mjs';
import { ICON_ALIASES, ICON_COMPOSITES, ICON_NAMES } from '../../lib/icons/icon-names.js';
import { ALIGNMENT_GLYPHS, ARRANGE_GLYPHS } from '../../lib/icons/glyphs.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
let icons;
let script;

before(async () => {
  const out = await generate({ root });
  script = out['/editor/assets/js/icons.js'];
  const context = vm.createContext({});
  vm.runInContext(script, context);
  icons = context.VeskaIcons;
});

test('the generated script publishes a frozen VeskaIcons with the listed icons, aliases and composites', async () => {
  assert.ok(Object.isFrozen(icons));
  assert.deepEqual(Object.keys(icons).sort(), ['has', 'hydrate', 'svg']);
  for (const name of [...ICON_NAMES, ...Object.keys(ICON_ALIASES), ...Object.keys(ICON_COMPOSITES)]) assert.ok(icons.has(name), name);
  assert.equal(icons.has('toString'), false);
  assert.equal(icons.has('not-an-icon'), false);
  assert.doesNotMatch(script, /\bimport\b|\bexport\b/, 'one classic script');
  // Drawings come from the package: the square matches Lucide's own file.
  const lucideSquare = await readFile(path.join(root, 'node_modules', 'lucide-static', 'icons', 'square.svg'), 'utf8');
  assert.ok(lucideSquare.includes('<rect width="18" height="18" x="3" y="3" rx="2"'));
  assert.ok(icons.svg('square').includes('<rect width="18" height="18" x="3" y="3" rx="2"></rect>'));
});

test('svg draws the named icon, or the square for an unknown name', () => {
  const markup = icons.svg('lock', 'big "x"');
  assert.match(markup, /^<svg class="lucide-icon big &quot;x&quot;" xmlns="http:\/\/www.w3.org\/2000\/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false">/);
  assert.notEqual(icons.svg('lock'), icons.svg('square'));
  assert.equal(icons.svg('no-such-icon'), icons.svg('square'));
  assert.equal(icons.svg('<script>'), icons.svg('square'));
  // An alias takes its first existing candidate; a composite appends shrunk strokes to its base.
  assert.equal(icons.svg('check-circle-2'), icons.svg('circle-check'));
  assert.equal(icons.svg('more-horizontal'), icons.svg('ellipsis'));
  const composite = icons.svg('text-on-path');
  assert.ok(composite.startsWith(icons.svg('spline').replace('</svg>', '')));
  assert.match(composite, /<g transform="translate\(12 0\) scale\(0.5\)" stroke-width="4">/);
});

test('icon names written in served pages are added, unknown names reported', async () => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'veska-icons-'));
  try {
    await mkdir(path.join(dir, 'editor'), { recursive: true });
    await writeFile(path.join(dir, 'editor', 'page.html'), '<i data-lucide="anchor"></i><i data-lucide=\'bell\'></i><i data-lucide="nope-nope"></i>');
    await writeFile(path.join(dir, 'editor', 'x.js'), 'el.innerHTML = "<span data-lucide=\\"bike\\"></span>";');
    const names = await pageIconNames(dir);
    assert.deepEqual([...names].sort(), ['anchor', 'bell', 'bike', 'nope-nope']);
    const { table, missing } = await iconTable(root, { extraNames: [...names] });
    assert.ok(table.anchor && table.bell && table.bike);
    assert.deepEqual(missing, ['nope-nope']);
    assert.deepEqual(Object.keys(table), Object.keys(table).slice().sort(), 'stable order');
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
});

test('alignment glyphs: a coloured rule at the top, middle or bottom', () => {
  assert.deepEqual(Object.keys(ALIGNMENT_GLYPHS), ['align-v-top', 'align-v-middle', 'align-v-bottom']);
  assert.ok(Object.isFrozen(ALIGNMENT_GLYPHS));
  const ys = { 'align-v-top': 4, 'align-v-middle': 12, 'align-v-bottom': 20 };
  for (const [key, markup] of Object.entries(ALIGNMENT_GLYPHS)) {
    assert.match(markup, /^<span class="veska-hestral-glyph" aria-hidden="true"><svg [^>]*viewBox="0 0 24 24"/);
    assert.ok(markup.includes(`y1="${ys[key]}" x2="21" y2="${ys[key]}" stroke="#027d6b" stroke-width="2.3" stroke-linecap="round"`), key);
    assert.equal((markup.match(/stroke="currentColor" stroke-width="2"/g) || []).length, 2, key);
  }
});

test('arrange glyphs: rails and frames, the vertical ones turned a quarter', () => {
  const keys = ['object-align-left', 'object-align-center', 'object-align-right', 'object-align-top', 'object-align-middle',
    'object-align-bottom', 'object-distribute-horizontal', 'object-distribute-vertical'];
  assert.deepEqual(Object.keys(ARRANGE_GLYPHS), keys);
  for (const key of keys) {
    const markup = ARRANGE_GLYPHS[key];
    assert.match(markup, /^<span class="veska-hestral-glyph veska-arrange-glyph" aria-hidden="true"><svg [^>]*fill="none" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/);
    assert.ok(markup.includes('stroke: var(--arrange-guide)') && markup.includes('fill: var(--arrange-fill); stroke: var(--arrange-outline)'));
    assert.equal(markup.includes('translate(24 0) rotate(90)'), /top|middle|bottom|vertical/.test(key), key);
  }
  const strip = (m) => m.replace('<g transform="translate(24 0) rotate(90)">', '').replace('</g>', '');
  assert.equal(strip(ARRANGE_GLYPHS['object-align-top']), ARRANGE_GLYPHS['object-align-left']);
  assert.equal(strip(ARRANGE_GLYPHS['object-distribute-vertical']), ARRANGE_GLYPHS['object-distribute-horizontal']);
  assert.ok(ARRANGE_GLYPHS['object-align-left'].includes('<rect x="6" y="14" width="7" height="6" rx="1.1"'));
  assert.equal((ARRANGE_GLYPHS['object-distribute-horizontal'].match(/<rect /g) || []).length, 3);
});
