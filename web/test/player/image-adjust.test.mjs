// Image adjustments: CSS terms, the SVG filter chain, tone tables, frame effects and the raster
// pass (configuration, cache key and eviction, pixel processing).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  applyImageRasterPixelEffects, applyImageSelectiveHslPixel, createInsertionCache, defringeImageAlphaEdges, imageCssFilterTerms,
  imageDeterministicNoise, imageFilterId, imageFrameEffectValues, imageFrameMaskLayers, imageHslToRgb, imageRasterEffectCacheKey,
  imageRasterEffectConfig, imageRgbToHsl, imageSelectiveHslValues, imageSvgFilterNeeded, imageSvgFilterPrimitives, imageSvgFilterStyle,
  imageToneTransferTable, IDENTITY_TONE_TABLE, vignetteBackground,
} from '../../lib/player/image-adjust.js';
import { imageAdjustmentStyleForRender } from '../../lib/core/image-adjustments.js';

const chain = (style) => imageSvgFilterPrimitives(imageSvgFilterStyle(imageAdjustmentStyleForRender(style)));
const funcs = (primitive) => primitive.children.map((c) => [c.tag, c.attrs.type, c.attrs.tableValues ?? c.attrs.slope ?? c.attrs.exponent]);

test('CSS terms follow the bypass; any threshold is one fixed pair', () => {
  assert.deepEqual(imageCssFilterTerms({}), []);
  assert.deepEqual(imageCssFilterTerms({ imageBrightness: 250, imageHue: -30, imageSepia: 40, imageThreshold: 1 }),
    ['brightness(200%)', 'hue-rotate(-30deg)', 'sepia(40%)', 'grayscale(100%)', 'contrast(1000%)']);
  assert.deepEqual(imageCssFilterTerms({ imageThreshold: 100 }), imageCssFilterTerms({ imageThreshold: 1 }));
  assert.deepEqual(imageCssFilterTerms({ imageContrast: 150, imageAdjustmentBypass: { imageContrast: true } }), []);
});

test('tone tables: identity, crossed levels, monotone', () => {
  assert.equal(imageToneTransferTable({}), IDENTITY_TONE_TABLE);
  const crossed = imageToneTransferTable({ levelsBlack: 95, levelsWhite: 5 }).split(' ').map(Number);
  assert.deepEqual([crossed[15], crossed[16]], [0, 1], 'white stays one hundredth above black (0.96)');
  const table = imageToneTransferTable({ shadows: -100, highlights: 100, clarity: 100 }).split(' ').map(Number);
  assert.ok(table.every((v, i) => i === 0 || v >= table[i - 1]));
});

test('the SVG filter chain, step by step', () => {
  assert.equal(imageSvgFilterNeeded(imageSvgFilterStyle(imageAdjustmentStyleForRender({ imageNoise: 50, imageHslRedHue: 20 }))), false,
    'raster-only adjustments need no SVG filter');
  assert.deepEqual(chain({ imagePosterize: 1 }), []);
  assert.deepEqual(funcs(chain({ imagePosterize: 2 })[0]).map((f) => f[2]), ['0 1', '0 1', '0 1']);
  assert.equal(funcs(chain({ imagePosterize: 4 })[0])[0][2], '0 0.3333 0.6667 1');
  assert.deepEqual(chain({ imageExposure: 1, imageGamma: 2 }).map((p) => funcs(p)[0]), [['feFuncR', 'linear', 2], ['feFuncR', 'gamma', 0.5]]);
  const curves = chain({ imageCurves: { rgb: [[0, 0], [0.5, 0.8], [1, 1]], green: [[0, 0.2], [1, 1]] } });
  assert.equal(curves.length, 2);
  assert.equal(funcs(curves[1])[0][2].split(' ').length, 33);
  assert.equal(funcs(curves[1])[0][2], funcs(curves[1])[2][2], 'inactive channels get the identity table');
  assert.deepEqual(chain({ imageCurves: { rgb: [[0, 0], [0.5, 0.8], [1, 1]] }, imageAdjustmentSections: { curves: false } }), []);
  const warm = chain({ imageTemperature: 100, imageTint: 50 })[0];
  assert.equal(warm.attrs.values, '1 0 0 0 0.1 0 1 0 0 -0.03 0 0 1 0 -0.06 0 0 0 1 0');
  const sharp = chain({ imageUnsharpAmount: 50, imageUnsharpThreshold: 40 });
  assert.deepEqual(sharp.map((p) => p.tag), ['feColorMatrix', 'feGaussianBlur', 'feComposite', 'feBlend', 'feColorMatrix', 'feComponentTransfer', 'feComposite', 'feComposite', 'feComposite']);
  assert.deepEqual([sharp[2].attrs.k2, sharp[2].attrs.k3], [1.5, -0.5]);
  assert.equal(sharp[5].children[0].attrs.tableValues, '0 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1', 'cut-off 0.14');
  assert.equal(chain({ imageUnsharpAmount: 50 }).length, 4);
  assert.equal(imageFilterId('a b//c'), 'veska-runtime-image-adjust-a-b-c');
  assert.equal(imageFilterId(''), 'veska-runtime-image-adjust-image');
});

test('frame effects: vignette and feathered edges belong to the vignette section', () => {
  const values = imageFrameEffectValues({ imageVignetteAmount: 100, imageVignetteMidpoint: 55, imageVignetteFeather: 55, imageFeatherEdges: 50 });
  assert.equal(vignetteBackground(values), 'radial-gradient(ellipse farthest-corner at center, rgba(0,0,0,0) 0%, rgba(0,0,0,0) 35.75%, rgba(0,0,0,0.369) 85.25%, rgba(0,0,0,0.82) 100%)');
  assert.deepEqual(imageFrameMaskLayers({ imageMask: 'heart' }, values).map((l) => l.slice(0, 20)), ['url("data:image/svg+', 'radial-gradient(elli']);
  assert.match(imageFrameMaskLayers({}, values)[0], /#000 64%, transparent 100%/);
  const off = imageFrameEffectValues({ imageVignetteAmount: 100, imageFeatherEdges: 50, imageAdjustmentSections: { vignette: false } });
  assert.deepEqual([off.vignetteAmount, off.featherEdges], [0, 0]);
});

test('raster configuration and cache key', () => {
  assert.deepEqual(imageRasterEffectConfig({ imageMosaic: 10, imagePixelate: 10 }), {
    mode: 'mosaic', block: 10, noise: 0, selectiveHsl: false, hsl: null, colorTools: false, colorToolValues: null,
  });
  assert.equal(imageRasterEffectConfig({ imageMosaic: 1 }).mode, '');
  assert.equal(imageRasterEffectConfig({ imageRemoveColorEnabled: true, imageRemoveColorTarget: '#ABCDEF' }).colorToolValues.removal.target, '#abcdef');
  const config = imageRasterEffectConfig({ imageNoise: 5 });
  const short = imageRasterEffectCacheKey('abc', config).split(':');
  assert.deepEqual(short.slice(0, 4), ['3', String(short[1]), 'abc', '']);
  assert.equal(short.slice(4).join(':'), JSON.stringify(config));
  const long = imageRasterEffectCacheKey('x'.repeat(100) + 'TAIL', config);
  assert.match(long, /^104:\d+:x{64}:x{60}TAIL:/);
  assert.notEqual(imageRasterEffectCacheKey('ab', config).split(':')[1], imageRasterEffectCacheKey('ba', config).split(':')[1]);
  const cache = createInsertionCache(16);
  for (let i = 0; i < 17; i += 1) { cache.set(`k${i}`, i); cache.trim(); }
  assert.deepEqual([cache.has('k0'), cache.has('k1'), cache.map.size], [false, true, 16], 'the 17th result evicts the oldest');
});

test('noise and colour conversions', () => {
  assert.equal(imageDeterministicNoise(0), 0.5009541766487422);
  const data = new Uint8ClampedArray([100, 100, 100, 255]);
  applyImageRasterPixelEffects(data, 1, 1, imageRasterEffectConfig({ imageNoise: 100 }));
  assert.deepEqual([...data], [128, 128, 128, 255], 'about 28 levels brighter');
  for (const rgb of [[1, 0, 0], [0.2, 0.6, 0.4], [0.5, 0.5, 0.5], [0.9, 0.1, 0.7]]) {
    imageHslToRgb(...imageRgbToHsl(...rgb)).forEach((v, i) => assert.ok(Math.abs(v - rgb[i]) < 1e-9, String(rgb)));
  }
  const hsl = imageSelectiveHslValues({ imageHslRedHue: 120 });
  const [r, g, b] = applyImageSelectiveHslPixel(1, 0, 0, hsl);
  assert.deepEqual([r, g, b].map((v) => Math.round(v * 255)), [0, 255, 0], 'red shifted to green');
  assert.deepEqual(applyImageSelectiveHslPixel(0.5, 0.5, 0.5, hsl), [0.5, 0.5, 0.5], 'grey is not selected');
});

test('colour removal: exact target only at zero tolerance, transparent pixels untouched, edges defringed', () => {
  const config = imageRasterEffectConfig({ imageRemoveColorEnabled: true, imageRemoveColorTarget: '#00ff00', imageRemoveColorTolerance: 0, imageRemoveColorSoftness: 0 });
  const data = new Uint8ClampedArray([0, 255, 0, 255, 1, 255, 0, 255, 9, 9, 9, 0, 200, 10, 10, 255]);
  applyImageRasterPixelEffects(data, 4, 1, config);
  assert.deepEqual([...data], [0, 0, 0, 0, 1, 255, 0, 255, 9, 9, 9, 0, 200, 10, 10, 255]);
  // a half-transparent pixel between opaque red neighbours takes their colour; its alpha stays.
  const edge = new Uint8ClampedArray([
    255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255,
    255, 0, 0, 255, 0, 0, 255, 120, 255, 0, 0, 255,
  ]);
  defringeImageAlphaEdges(edge, 3, 2);
  assert.deepEqual([...edge.slice(16, 20)], [255, 0, 0, 120]);
});

test('blocks: mosaic averages, pixelate takes the centre pixel', () => {
  const row = (values) => new Uint8ClampedArray(values.flatMap((v) => [v, v, v, 255]));
  const mosaic = row([0, 10, 20, 30, 40]);
  applyImageRasterPixelEffects(mosaic, 5, 1, { mode: 'mosaic', block: 2 });
  assert.deepEqual([...mosaic].filter((_, i) => i % 4 === 0), [5, 5, 25, 25, 40]);
  const pixelate = row([0, 10, 20, 30, 40]);
  applyImageRasterPixelEffects(pixelate, 5, 1, { mode: 'pixelate', block: 3 });
  assert.deepEqual([...pixelate].filter((_, i) => i % 4 === 0), [10, 10, 10, 40, 40]);
});
