// The presentation core: object types, numeric helpers, the chart content normaliser, the path
// model and the image-adjustment model.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createChartsApi } from '../../lib/charts/index.js';
import { createPresentationCore, MISSING_CHARTS } from '../../lib/core/presentation-core.js';

const P = createPresentationCore(createChartsApi());

test('loading without the chart library fails with its fixed text', () => {
  assert.throws(() => createPresentationCore(undefined), { message: MISSING_CHARTS });
  assert.throws(() => createPresentationCore({}), { message: 'Veska Charts runtime is not loaded.' });
  assert.ok(Object.isFrozen(P));
});

test('object types, numbers and stacking helpers', () => {
  assert.equal(P.OBJECT_TYPES.length, 14);
  assert.deepEqual([P.isPresentationObjectType('web'), P.isPresentationObjectType('arrow'), P.OBJECT_TYPE_SET.has('chart')], [true, false, true]);
  const nums = [['5', 0, 5], ['', 9, 0], ['x', 9, 9], [undefined, 3, 3], [Infinity, 1, 1], [null, 4, 0]];
  for (const [value, fallback, expected] of nums) assert.equal(P.num(value, fallback), expected, String(value));
  assert.deepEqual([P.clamp(5, 0, 3), P.round(1.23456), P.round(1.5, -3), P.round(2.000001, 99)], [3, 1.23, 2, 2.000001]);
  const original = { a: [1, { b: 2 }] };
  const copy = P.clone(original);
  assert.deepEqual(copy, original);
  assert.notEqual(copy.a, original.a);
  assert.equal(P.objectStackZ({ z: '4' }, 10000), 10004);
  assert.equal(P.objectStackZ({}, 20000), 20000);
  const list = [{ id: 'a' }, { id: 'b', parentId: 'a' }, null, { id: 'c', parentId: 'gone' }];
  assert.deepEqual(P.rootObjects(list).map((o) => o.id), ['a', 'c']);
});

test('chart content uses the model limits', () => {
  assert.deepEqual([...P.CHART_TYPES], ['column', 'bar', 'line', 'pie', 'area', 'doughnut', 'scatter', 'combo', 'radar']);
  assert.equal(P.CHART_PALETTE[0], '#13875a');
  const chart = P.normalizeChartContent({
    categories: Array.from({ length: 60 }, (_, i) => `c${i}`),
    series: Array.from({ length: 20 }, (_, i) => ({ name: `s${i}` })),
  });
  assert.deepEqual([chart.categories.length, chart.series.length, chart.legendPosition, chart.title], [50, 12, 'bottom', 'Chart']);
});

test('path content normalisation and path data', () => {
  const content = { pathType: 'compound', closed: false, booleanOperation: 'xor', nodes: [{ x: 5000, inX: -5000, smooth: 1 }],
    subpaths: [{ nodes: [{ x: 1 }] }, { nodes: [{ x: 0 }, { x: 10 }], hole: true, polygonIndex: -2 }] };
  const same = P.normalizePathContent(content);
  assert.equal(same, content, 'normalised in place');
  assert.deepEqual([content.closed, content.booleanOperation, content.subpaths.length, content.subpaths[0].hole, content.subpaths[0].polygonIndex], [true, '', 1, true, 0]);
  assert.deepEqual(content.nodes[0], { x: 1100, y: 0, inX: -1000, inY: 0, outX: 0, outY: 0, smooth: false });
  assert.equal(P.normalizePathContent(null).pathType, 'bezier');
  assert.equal(P.pathSubpathD({ nodes: [{ x: 0, y: 0 }, { x: 100, y: 50 }], closed: true }), 'M 0 0 L 100 50 L 0 0 Z');
  assert.equal(P.pathSubpathD({ nodes: [] }), '');
  assert.equal(P.pathSegmentD({ x: 0, y: 0, outX: 1.23456 }, { x: 10, y: 0, inX: -1 }), 'C 1.235 0 9 0 10 0');
  assert.equal(P.pathSegmentD({ x: 0, y: 0, outX: 0.0005 }, { x: 10, y: 0 }), 'L 10 0');
  const parts = P.pathSubpaths({ pathType: 'bezier', nodes: [{ x: 1 }, { x: 2 }], closed: true, subpaths: [{ nodes: [{}, {}] }] });
  assert.deepEqual(parts.map((p) => [p.nodes.length, p.closed, p.hole]), [[2, true, false]]);
  const compound = P.pathSubpaths({ pathType: 'boolean', subpaths: [{ nodes: [{}, {}] }, { nodes: [{}, {}, {}] }] });
  assert.equal(compound.length, 2);
});

test('image curves', () => {
  assert.deepEqual(P.normalizeImageCurvePoints([[0.5, 0.2]]), [[0, 0], [0.5, 0.2], [1, 1]]);
  assert.deepEqual(P.normalizeImageCurvePoints([[0, 0], [0.001, 0.5], [1, 1]]), [[0.001, 0.5], [1, 1]]);
  assert.deepEqual(P.normalizeImageCurvePoints('x'), [[0, 0], [1, 1]]);
  assert.deepEqual(P.normalizeImageCurvePoints([[2, 0.5], [0.5, 'a'], 'bad']), [[0, 0], [0.5, 0], [1, 0.5]]);
  assert.equal(P.imageCurveTable(P.IMAGE_CURVE_IDENTITY, 3), '0 0.5 1');
  assert.equal(P.imageCurveTable([[0, 1], [1, 0]], 2), '1 0');
  assert.equal(P.imageCurvePointsActive([[0, 0], [1, 1]]), false);
  assert.equal(P.imageCurvePointsActive([[0, 0.1], [1, 1]]), true);
  assert.equal(P.imageCurvesActive({ imageCurves: { blue: [[0.5, 0.6]] } }), true);
  assert.deepEqual(Object.keys(P.imageCurveData({})), ['rgb', 'red', 'green', 'blue']);
});

test('colour balance, colour masks and hex colours', () => {
  const style = { imageColorBalanceShadowsCyanRed: 100, imageColorBalanceHighlightsYellowBlue: -300 };
  assert.deepEqual(P.imageColorBalanceValues(style).highlights, { cyanRed: 0, magentaGreen: 0, yellowBlue: -100 });
  assert.equal(P.imageColorBalanceActive(style), true);
  assert.equal(P.imageColorBalanceActive({}), false);
  const tables = P.imageColorBalanceTables(style, 3);
  assert.deepEqual(tables, { R: '0.22 0.555 1', G: '0 0.5 1', B: '0 0.445 0.78' });
  assert.equal(P.imageColorMaskTable(0, 0, true), ['1', ...Array(32).fill('0')].join(' '));
  assert.equal(P.imageColorMaskTable(0, 0, false), ['0', ...Array(32).fill('1')].join(' '));
  const soft = P.imageColorMaskTable(25, 25, true).split(' ').map(Number);
  assert.deepEqual([soft[8], soft[12], soft[16]], [1, 0.5, 0]);
  assert.deepEqual([P.normalizeImageHexColor(' #ABCDEF '), P.normalizeImageHexColor('#abc'), P.normalizeImageHexColor(3, '#111111')], ['#abcdef', '#00ff00', '#111111']);
});

test('sections, bypasses and the render style', () => {
  assert.deepEqual(P.normalizeImageAdjustmentSections({ vignette: false, curves: 0 }), {
    curves: true, unsharp: true, vignette: false, colorBalance: true, selectiveHsl: true, removeColor: true, replaceColor: true,
  });
  assert.equal(P.imageAdjustmentSectionEnabled({ imageAdjustmentSections: { unsharp: false } }, 'unsharp'), false);
  assert.deepEqual([P.imageAdjustmentDefaultValue('imageGamma'), P.imageAdjustmentDefaultValue('imageVignetteAmount')], [1, 0]);
  assert.deepEqual(P.imageAdjustmentBypassMap({ imageAdjustmentBypass: ['x'] }), {});
  const style = {
    imageVignetteAmount: 40, imageContrast: 150, imageHslRedHue: 30, imageCurves: { rgb: [[0.5, 0.9]] },
    imageAdjustmentSections: { vignette: false, selectiveHsl: false, curves: false, removeColor: false },
    imageRemoveColorEnabled: true,
    imageAdjustmentBypass: { imageContrast: true, imageVignetteAmount: true, notASlider: true },
  };
  const render = P.imageAdjustmentStyleForRender(style);
  assert.deepEqual([render.imageVignetteAmount, render.imageContrast, render.imageHslRedHue, render.imageHslMagentaLightness, render.imageRemoveColorEnabled],
    [0, 100, 0, 0, false]);
  assert.deepEqual(render.imageCurves.rgb, [[0, 0], [1, 1]]);
  assert.equal(style.imageContrast, 150, 'the stored style is not changed');
  assert.equal(P.imageAdjustmentStyleForRender('x'), 'x');
  const inPlace = { imageBrightness: 20, imageAdjustmentBypass: { imageBrightness: true } };
  assert.equal(P.applyImageAdjustmentBypassToStyle(inPlace), inPlace);
  assert.equal(inPlace.imageBrightness, 100);
});
