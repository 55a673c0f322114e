// The shape catalogue and its markup, and the shadow, glow, soft-edge and reflection models.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createGraphicsApi } from '../../lib/graphics/index.js';

const G = createGraphicsApi();

test('the catalogue lists 17 kinds, 14 polygons and the heart path, all frozen', () => {
  assert.equal(G.VERSION, '1.23.0');
  assert.ok(Object.isFrozen(G) && Object.isFrozen(G.SHAPE_TYPES) && Object.isFrozen(G.SHAPE_POINTS));
  assert.equal(G.SHAPE_TYPES.length, 17);
  assert.equal(Object.keys(G.SHAPE_POINTS).length, 14);
  assert.deepEqual(Object.keys(G.SHAPE_PATHS), ['heart']);
  for (const kind of G.SHAPE_TYPES) {
    const inTable = kind in G.SHAPE_POINTS || kind in G.SHAPE_PATHS || kind === 'rectangle' || kind === 'oval';
    assert.ok(inTable, kind);
  }
  // Every outline stays in the 100 x 100 box.
  for (const points of Object.values(G.SHAPE_POINTS)) {
    for (const pair of points.split(' ')) {
      const [x, y] = pair.split(',').map(Number);
      assert.ok(x >= 0 && x <= 100 && y >= 0 && y <= 100, pair);
    }
  }
});

test('normalizeShapeType and shapeGeometry', () => {
  const kinds = [['Ellipse', 'oval'], ['ELLIPSE', 'oval'], ['Star', 'star'], ['blob', 'rectangle'], [undefined, 'rectangle'], [42, 'rectangle']];
  for (const [input, expected] of kinds) assert.equal(G.normalizeShapeType(input), expected, String(input));
  assert.deepEqual(G.shapeGeometry('rectangle', 80), { kind: 'rectangle', tag: 'rect', attrs: { x: 1, y: 1, width: 98, height: 98, rx: 50, ry: 50 } });
  assert.equal(G.shapeGeometry('rectangle', 'x').attrs.rx, 0);
  assert.deepEqual(G.shapeGeometry('oval').attrs, { cx: 50, cy: 50, rx: 49, ry: 49 });
  assert.equal(G.shapeGeometry('heart').tag, 'path');
  assert.equal(G.shapeGeometry('cross').attrs.points, G.SHAPE_POINTS.cross);
});

test('shape markup: attribute order, escaping and the wrapping SVG', () => {
  const el = G.shapeElementMarkup('triangle', { fill: '#fff', extraAttrs: { 'data-x': 'a"<b>&\'' }, className: 'k' });
  assert.equal(el, '<polygon points="50,0 100,100 0,100" fill="#fff" stroke="currentColor" stroke-width="2" stroke-linejoin="round" '
    + 'stroke-linecap="round" vector-effect="non-scaling-stroke" class="k" data-x="a&quot;&lt;b&gt;&amp;&#39;"></polygon>');
  assert.ok(!G.shapeElementMarkup('oval', { vectorEffect: false }).includes('vector-effect'));
  const svg = G.shapeSvgMarkup('heart');
  assert.match(svg, /^<svg viewBox="0 0 100 100" preserveAspectRatio="none" class="veska-shape-svg"[^>]* aria-hidden="true">/);
  const titled = G.shapeSvgMarkup('star', { ariaHidden: false, title: 'Star <1>', svgClass: 'big' });
  assert.ok(!titled.includes('aria-hidden'));
  assert.ok(titled.includes('<title>Star &lt;1&gt;</title>') && titled.includes('class="big"'));
});

test('shape menu items and markup take labels with English fallbacks', () => {
  const items = G.shapeMenuItems({ star: 'Zvezda', oval: '' });
  assert.equal(items.length, 17);
  assert.deepEqual(items[9], { kind: 'star', label: 'Zvezda' });
  assert.deepEqual(items[1], { kind: 'oval', label: 'Oval' });
  assert.equal(items[10].label, 'Right arrow');
  const markup = G.shapeMenuMarkup({ attribute: 'data-shape-type', buttonClass: 'b', labels: { heart: '<3' } });
  assert.equal((markup.match(/<button /g) || []).length, 17);
  assert.ok(markup.includes('data-shape-type="heart"') && markup.includes('<span>&lt;3</span>'));
  assert.ok(markup.includes('<span class="shape-swatch" data-shape-preview="chevron"><svg'));
});

test('normalizeShadowStyle: modes, presets, angle wrap and clamping', () => {
  assert.deepEqual(G.normalizeShadowStyle({ effectShadow: 'soft' }), {
    effectShadow: 'soft', shadowColor: '#101828', shadowAngle: 90, shadowDistance: 3, shadowBlur: 6, shadowOpacity: 18,
  });
  const custom = G.normalizeShadowStyle({ effectShadow: 'dramatic' });
  assert.equal(custom.effectShadow, 'custom');
  assert.deepEqual([custom.shadowDistance, custom.shadowBlur, custom.shadowOpacity], [7, 12, 24]);
  const wrapped = G.normalizeShadowStyle({ effectShadow: 'strong', shadowAngle: -30, shadowDistance: 500, shadowColor: '#ABCDEF', shadowOpacity: 'x' });
  assert.deepEqual([wrapped.shadowAngle, wrapped.shadowDistance, wrapped.shadowColor, wrapped.shadowOpacity], [330, 100, '#abcdef', 0]);
  assert.equal(G.normalizeShadowStyle({ shadowAngle: 720 }).shadowAngle, 0);
  assert.equal(G.normalizeShadowStyle({ shadowColor: '#abc' }).shadowColor, '#101828', 'three-digit colours are not accepted');
  assert.equal(G.normalizeShadowStyle(null).effectShadow, 'none');
});

test('normalizeAdvancedEffects: glow from medium, reflection from half, ranges', () => {
  const fx = G.normalizeAdvancedEffects({});
  assert.deepEqual(fx, {
    effectGlow: 'none', glowColor: '#5b8def', glowRadius: 8, glowOpacity: 38, softEdges: 0,
    effectReflection: 'none', reflectionDistance: 4, reflectionOpacity: 24, reflectionBlur: 1, reflectionSize: 58,
  });
  const set = G.normalizeAdvancedEffects({ effectGlow: 'strong', effectReflection: 'full', softEdges: 80, reflectionBlur: 99, reflectionSize: 1 });
  assert.deepEqual([set.glowRadius, set.glowOpacity, set.softEdges, set.reflectionDistance, set.reflectionBlur, set.reflectionSize], [14, 52, 50, 6, 40, 5]);
});

test('effect patches', () => {
  assert.deepEqual(G.shadowPresetPatch('medium', { shadowColor: '#ff0000', shadowAngle: 45 }), {
    effectShadow: 'medium', shadowColor: '#ff0000', shadowAngle: 90, shadowDistance: 7, shadowBlur: 12, shadowOpacity: 24,
  });
  for (const name of ['none', 'bogus', undefined, 'toString']) assert.deepEqual(G.shadowPresetPatch(name, {}), { effectShadow: 'none' });
  const details = [
    ['color', '#00FF00', { shadowColor: '#00ff00' }],
    ['color', 'green', { shadowColor: '#123456' }],
    ['angle', -90, { shadowAngle: 270 }],
    ['distance', 150, { shadowDistance: 100 }],
    ['blur', 'x', { shadowBlur: 9 }],
    ['opacity', -3, { shadowOpacity: 0 }],
    ['spread', 3, {}],
  ];
  const style = { effectShadow: 'custom', shadowColor: '#123456', shadowBlur: 9 };
  for (const [kind, value, field] of details) {
    assert.deepEqual(G.shadowDetailPatch(kind, value, style), { effectShadow: 'custom', ...field }, kind);
  }
  assert.deepEqual(G.glowPresetPatch('soft', { glowColor: '#111111' }), { effectGlow: 'soft', glowColor: '#111111', glowRadius: 4, glowOpacity: 25 });
  assert.deepEqual(G.glowPresetPatch('zzz'), { effectGlow: 'none' });
  assert.deepEqual(G.reflectionPresetPatch('tight'), {
    effectReflection: 'tight', reflectionDistance: 2, reflectionOpacity: 28, reflectionBlur: 0, reflectionSize: 42,
  });
  const adv = [
    ['glow-color', '#FFFFFF', { effectGlow: 'custom', glowColor: '#ffffff' }],
    ['glow-radius', 300, { effectGlow: 'custom', glowRadius: 100 }],
    ['soft-edges', 70, { softEdges: 50 }],
    ['reflection-size', 'x', { effectReflection: 'custom', reflectionSize: 58 }],
    ['reflection-blur', 41, { effectReflection: 'custom', reflectionBlur: 40 }],
    ['unknown', 1, {}],
  ];
  for (const [kind, value, patch] of adv) assert.deepEqual(G.advancedEffectDetailPatch(kind, value, {}), patch, kind);
});

test('effect CSS', () => {
  const medium = { effectShadow: 'custom', shadowAngle: 90, shadowDistance: 7, shadowBlur: 12, shadowOpacity: 24 };
  assert.equal(G.shadowCss(medium), 'drop-shadow(0px 7px 12px rgba(16, 24, 40, 0.24))');
  assert.equal(G.shadowCss({ ...medium, shadowAngle: 0 }, { scale: 2 }), 'drop-shadow(14px 0px 24px rgba(16, 24, 40, 0.24))');
  assert.equal(G.shadowCss({ ...medium, shadowOpacity: 0 }), 'none');
  assert.equal(G.shadowCss({}), 'none');
  assert.equal(G.shadowCss({ ...medium, shadowAngle: 0 }, { scale: 0 }), 'drop-shadow(0.07px 0px 0.12px rgba(16, 24, 40, 0.24))');
  assert.equal(G.objectEffectFilterCss({}), 'none');
  assert.equal(G.objectEffectFilterCss({ softEdges: 50 }, { scale: 2 }), 'blur(8px)');
  assert.equal(
    G.objectEffectFilterCss({ effectShadow: 'soft', effectGlow: 'soft', glowColor: '#ff0000', softEdges: 10 }),
    'drop-shadow(0px 3px 6px rgba(16, 24, 40, 0.18)) drop-shadow(0px 0px 4px rgba(255, 0, 0, 0.25)) blur(0.8px)',
  );
  assert.equal(G.objectEffectFilterCss({ effectGlow: 'custom', glowRadius: 0 }), 'none');
  assert.equal(G.reflectionCss({ effectReflection: 'full', reflectionSize: 100 }),
    'below 6px linear-gradient(to bottom, transparent 5%, rgba(0, 0, 0, 0.2) 100%)');
  assert.match(G.reflectionCss({ effectReflection: 'custom', reflectionSize: 0 }), /transparent 95%/);
  assert.equal(G.reflectionCss({ effectReflection: 'half', reflectionOpacity: 0 }), 'none');
  const node = { style: {} };
  G.applyObjectEffectStyles(node, {});
  assert.deepEqual(node.style, { filter: 'none', webkitBoxReflect: '' });
  G.applyObjectEffectStyles(node, { effectReflection: 'tight' });
  assert.match(node.style.webkitBoxReflect, /^below 2px/);
});
