// Fills and effects: gradient stops, colour mixing of diamond gradients, CSS fills, the slide
// background and the blur/shadow filter.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  diamondGradientShapes, effectFilterCss, fillCss, gradientColorAt, gradientStops, normalizeSlideBackground, stageBackgroundStyle,
} from '../../lib/player/fills.js';

test('gradient stops: built lists, stored lists, order, limit and end offsets', () => {
  assert.deepEqual(gradientStops({ gradientStops: [{ color: '#111111', offset: 40 }], fill: '#abcdef' }, '#000000'), [
    { color: '#abcdef', offset: 0 }, { color: '#ffffff', offset: 100 },
  ], 'one stored stop is replaced by the built list');
  assert.deepEqual(gradientStops({ gradientColor1: '#111111', gradientUseMid: true, gradientMidpoint: 0, gradientColor2: '#222222' }).map((s) => s.offset), [0, 1, 100]);
  assert.equal(gradientStops({ gradientUseMid: true, gradientMidpoint: 100 })[1].offset, 99);
  const twelve = Array.from({ length: 12 }, (_, i) => ({ color: `#0000${String(i).padStart(2, '0')}`, offset: 95 - i * 8 }));
  const kept = gradientStops({ gradientStops: twelve }, '#000');
  assert.equal(kept.length, 10);
  assert.deepEqual(kept.map((s) => s.color), twelve.slice(2).reverse().map((s) => s.color), 'the ten lowest offsets, ascending');
  assert.deepEqual([kept[0].offset, kept[9].offset], [0, 100]);
  const equal = gradientStops({ gradientStops: [{ color: 'a', offset: 50 }, { color: 'b', offset: 50 }, { color: 'c', offset: 50 }] });
  assert.deepEqual(equal.map((s) => s.color), ['a', 'b', 'c'], 'equal offsets keep their order');
});

test('diamond colours: named colours mix as black, transparent keeps the other hue', () => {
  const stops = gradientStops({ gradientColor1: 'red', gradientColor2: '#0000ff' });
  const { shapes } = diamondGradientShapes({ gradientType: 'diamond', gradientColor1: 'red', gradientColor2: '#0000ff' });
  assert.equal(shapes.length, 361);
  assert.equal(shapes[360].color, 'red', 'the centre diamond keeps the stored colour');
  assert.equal(shapes[0].color, '#0000ff');
  assert.equal(gradientColorAt(stops, 50), '#000080');
  const fade = gradientStops({ gradientColor1: 'transparent', gradientColor2: '#ff0000' });
  assert.equal(gradientColorAt(fade, 50), 'rgba(255,0,0,0.5)');
  assert.equal(gradientColorAt(fade, 0), 'transparent');
});

test('CSS fills', () => {
  const cases = [
    [{ fillType: 'none', fill: '#123456' }, undefined, 'transparent'],
    [{ fill: '' }, undefined, '#fallback'],
    [{ fillType: 'gradient', gradientColor1: '#111111', gradientColor2: '#222222' }, undefined, 'linear-gradient(90deg, #111111 0%, #222222 100%)'],
    [{ fillType: 'gradient', gradientType: 'radial', gradientCustomSize: true, gradientRadiusX: 70 }, { width: 400, height: 200 }, 'radial-gradient(circle 140px at 50% 50%, #fallback 0%, #ffffff 100%)'],
    [{ fillType: 'gradient', gradientType: 'radial', gradientShape: 'ellipse', gradientCustomSize: true, gradientRadiusX: 900, gradientCenterX: -5 }, undefined, 'radial-gradient(ellipse 300% 300% at 0% 50%, #fallback 0%, #ffffff 100%)'],
    [{ fillType: 'gradient', gradientType: 'radial' }, { width: 10, height: 10 }, 'radial-gradient(circle at 50% 50%, #fallback 0%, #ffffff 100%)'],
  ];
  for (const [style, geometry, expected] of cases) assert.equal(fillCss(style, '#fallback', geometry), expected);
  const diamond = fillCss({ fillType: 'gradient', gradientType: 'diamond', gradientAngle: 45 }, '#000000');
  assert.match(diamond, /^url\("data:image\/svg\+xml,.+"\) center \/ 100% 100% no-repeat$/);
  assert.match(decodeURIComponent(diamond.slice(5, diamond.indexOf('")'))), /<g transform="rotate\(45 50 50\)">/);
});

test('slide background: fill type derived, gradient fields, stage properties replaced each time', () => {
  assert.equal(normalizeSlideBackground({ image: 'a.png' }).fillType, 'image');
  assert.equal(normalizeSlideBackground({ gradientColor2: '#000000' }).fillType, 'gradient');
  assert.equal(normalizeSlideBackground({ fillType: 'pattern', image: 'a.png' }).fillType, 'color');
  const g = normalizeSlideBackground({ fillType: 'gradient', gradientType: 'radial', color: '#102030', gradientRadiusX: 1 });
  assert.deepEqual([g.gradientAngle, g.gradientCustomSize, g.gradientRadiusX, g.gradientRadiusY, g.fit], [0, true, 2, 2, 'cover']);
  assert.equal(g.gradientStops[0].color, '#102030');
  assert.deepEqual(stageBackgroundStyle({ color: '#eeeeee' }), {
    backgroundColor: '#eeeeee', backgroundImage: 'none', backgroundSize: '', backgroundPosition: '', backgroundRepeat: '',
  });
  const image = stageBackgroundStyle({ fillType: 'image', image: 'a"b.png', fit: 'fill' });
  assert.equal(image.backgroundImage, 'url("a\\"b.png")');
  assert.equal(image.backgroundSize, '100% 100%');
  assert.match(stageBackgroundStyle({ fillType: 'gradient', gradientType: 'diamond' }).backgroundImage, /^url\("data:image\/svg\+xml/);
});

test('effect filter: blur first, shadow presets and custom values', () => {
  assert.equal(effectFilterCss({ effectShadow: 'custom', shadowAngle: 90, shadowDistance: 6 }), 'drop-shadow(0px 6px 12px rgba(16,24,40,0.25))');
  assert.equal(effectFilterCss({ blur: 50 }), 'blur(40px)');
  assert.equal(effectFilterCss({ blur: 2, effectShadow: 'soft', shadowAngle: 0, shadowColor: 'red' }), 'blur(2px) drop-shadow(3px 0px 6px rgba(16,24,40,0.18))');
  assert.equal(effectFilterCss({ effectShadow: 'strong', shadowAngle: 45, shadowColor: '#FF0000', shadowOpacity: 50 }), 'drop-shadow(8.49px 8.49px 20px rgba(255,0,0,0.5))');
  assert.equal(effectFilterCss({ effectShadow: 'none', blur: 0 }), 'none');
});
