import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gradient as G } from '../../lib/ui/gradient.js';
import { hestralThemeColorColumns, cleanColorList, rememberColor, readColorList } from '../../lib/ui/color-source.js';

const offsets = (stops) => stops.map((s) => s.offset);

test('stops are normalised: fallbacks, order, pinned ends, inner clamp and at most ten', () => {
  assert.deepEqual(G.normalizeStops([{ color: '#f00', offset: 40 }], '#fff', '#000'),
    [{ color: '#ffffff', offset: 0 }, { color: '#000000', offset: 100 }]);
  const twelve = Array.from({ length: 12 }, (_, i) => ({ color: '#123456', offset: i * 9 }));
  const kept = G.normalizeStops(twelve);
  assert.equal(kept.length, 10);
  assert.equal(kept[0].offset, 0);
  assert.equal(kept[9].offset, 100);
  const pulled = G.normalizeStops([{ color: '#000', offset: 10 }, { color: 'nope', offset: 100 }, { color: '#fff', offset: 100 }]);
  assert.deepEqual(offsets(pulled), [0, 99.9, 100]);
  assert.equal(pulled[1].color, '#000000', 'an invalid inner colour takes the last fallback');
  const crowded = G.normalizeStops([{ color: '#000', offset: 0 }, { color: '#111', offset: 0 }, { color: '#222', offset: 0 }, { color: '#fff', offset: 100 }]);
  assert.ok(crowded[1].offset > 0 && crowded[2].offset > crowded[1].offset, 'inner stops never share an offset');
  assert.equal(G.normalizeStops([{ color: 'transparent', offset: 0 }, { color: '#fff', offset: 100 }])[0].color, 'transparent');
});

test('adding, removing and moving stops keep the ends fixed', () => {
  const base = [{ color: '#000000', offset: 0 }, { color: '#ffffff', offset: 100 }];
  const added = G.addStop(base, 50);
  assert.deepEqual(added.stops[1], { color: '#808080', offset: 50 });
  assert.equal(added.selectedIndex, 1);
  assert.equal(G.addStop(added.stops, 50.4).added, false, 'a stop within 0.5 is selected instead');
  assert.equal(G.addStop(base, 0).stops[1].offset, 1, 'clamped to 1..99');
  const full = G.normalizeStops(Array.from({ length: 10 }, (_, i) => ({ color: '#000', offset: i * 10 })));
  assert.equal(G.addStop(full, 55).added, false);
  assert.equal(G.removeStop(base, 0).removed, false);
  const removed = G.removeStop(added.stops, 1);
  assert.equal(removed.stops.length, 2);
  assert.equal(removed.selectedIndex, 0);
  const three = [{ color: '#000', offset: 0 }, { color: '#888', offset: 40 }, { color: '#fff', offset: 60 }, { color: '#fff', offset: 100 }];
  assert.equal(G.moveStop(three, 1, 80).stops[1].offset, 59);
  assert.equal(G.moveStop(three, 0, 30).moved, false);
  assert.deepEqual(offsets(G.reverseStops(three)), [0, 40, 60, 100]);
  assert.equal(G.bestGap(three), 20, 'the first of equally wide gaps');
  assert.equal(G.bestGap([{ offset: 0 }, { offset: 10 }, { offset: 100 }]), 55);
  assert.equal(G.colorAt(base, 150), '#ffffff');
});

test('ensureStyle completes a gradient style and previews follow the type', () => {
  const s = G.ensureStyle({ fill: '#ff0000', gradientType: 'diamond' }, '#ffffff', { types: ['linear', 'radial'] });
  assert.equal(s.fillType, 'gradient');
  assert.equal(s.gradientType, 'linear', 'a type that is not allowed falls back to the first allowed');
  assert.equal(s.gradientAngle, 90);
  assert.equal(s.gradientColor1, '#ff0000');
  assert.equal(s.fillColor2, '#ff0000');
  assert.equal(s.gradientRadiusY, 70);
  const radial = G.ensureStyle({ gradientType: 'radial', gradientRadiusX: 500, gradientCenterX: -4 }, '#fff');
  assert.equal(radial.gradientRadiusX, 300);
  assert.equal(radial.gradientCenterX, 0);
  assert.equal(radial.gradientAngle, 0);
  assert.match(G.previewCss({ gradientType: 'diamond', gradientStops: [{ color: '#000', offset: 0 }, { color: '#fff', offset: 100 }] }),
    /^conic-gradient\(from 0deg at 50% 50%, #000000 0\.0%, #ffffff 100\.0%, #000000 100%\)$/);
  assert.equal(G.stopsCss([{ color: '#000000', offset: 12.34 }]), '#000000 12.3%');
});

test('theme columns and stored colour lists', () => {
  const columns = hestralThemeColorColumns('#ff0000');
  assert.equal(columns.length, 10);
  assert.deepEqual(columns[0], ['#ffffff', '#f2f2f2', '#d9d9d9', '#bfbfbf', '#a6a6a6', '#7f7f7f']);
  assert.equal(columns[4][3], '#ff0000');
  assert.equal(columns[4][0], '#ffd1d1');
  assert.deepEqual(cleanColorList(['#ABC', 'nope', '#aabbcc', '#000000'], 2), ['#aabbcc', '#000000']);
  const memory = new Map();
  const storage = { getItem: (k) => memory.get(k) ?? null, setItem: (k, v) => memory.set(k, v) };
  rememberColor(storage, 'k', '#111111', 2);
  rememberColor(storage, 'k', '#222222', 2);
  rememberColor(storage, 'k', '#111', 2);
  assert.deepEqual(readColorList(storage, 'k', 10), ['#111111', '#222222']);
  const broken = { getItem: () => { throw new Error('blocked'); }, setItem: () => { throw new Error('blocked'); } };
  assert.deepEqual(rememberColor(broken, 'k', '#111111', 2), ['#111111'], 'storage failures read as an empty list');
  memory.set('bad', '{not json');
  assert.deepEqual(readColorList(storage, 'bad', 10), []);
});
