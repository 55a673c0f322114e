// Picture adjustments and geometry without a page: the CSS filter, tone table, raster configuration,
// pixel effects, the first size of an inserted picture and the manual crop rectangle.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  applyImageRasterPixelEffects, imageAdjustmentFilterCss, imageAdjustmentsActive, imageDeterministicNoise,
  imageRasterEffectCacheKey, imageRasterEffectConfig, imageToneTransferTable, sliderTogglePropForInput, activeImageCurvePoints,
} from '../../lib/editor/canvas/images.js';
import {
  applyImageIntrinsicGeometry, fitImageInitialSize, imageAspectRatio, imageManualGeometryFromCurrent, ensureManualImageCropGeometry,
} from '../../lib/editor/canvas/image-geometry.js';

test('the basic adjustment filter', () => {
  const cases = [
    [{ imageBrightness: 100, imageContrast: 100 }, 'none'],
    [{ imageBrightness: 120, imageHue: -30, imageSepia: 40 }, 'brightness(120%) hue-rotate(-30deg) sepia(40%)'],
    [{ imageContrast: 90, imageThreshold: 1 }, 'contrast(90%) grayscale(100%) contrast(1000%)'],
    [{ imageBrightness: 150, imageAdjustmentBypass: { imageBrightness: true } }, 'none'],
  ];
  for (const [style, expected] of cases) assert.equal(imageAdjustmentFilterCss(style, 'o1'), expected, JSON.stringify(style));
});

test('the tone table', () => {
  const identity = '0 0.0625 0.125 0.1875 0.25 0.3125 0.375 0.4375 0.5 0.5625 0.625 0.6875 0.75 0.8125 0.875 0.9375 1';
  assert.equal(imageToneTransferTable({}), identity);
  const crushed = imageToneTransferTable({ levelsBlack: 95, levelsWhite: 5 }).split(' ').map(Number);
  assert.deepEqual([crushed[15], crushed[16]], [0, 1], 'white is black + 0.01, not 0.05');
  const shadows = imageToneTransferTable({ shadows: 100 }).split(' ').map(Number);
  assert.ok(shadows[1] > 0.0625 && shadows.every((v, i) => i === 0 || v >= shadows[i - 1]));
});

test('raster configuration: mosaic wins over pixelate, quality, sections', () => {
  assert.equal(imageRasterEffectConfig({ imageMosaic: 10, imagePixelate: 5 }).mode, 'mosaic');
  assert.equal(imageRasterEffectConfig({ imageMosaic: 1 }).mode, '');
  assert.equal(imageRasterEffectConfig({ imagePixelate: 5 }).block, 5);
  assert.equal(imageRasterEffectConfig({}, false, 'live').quality, 'live');
  assert.equal(imageRasterEffectConfig({}, false, 'odd').quality, 'full');
  assert.equal(imageRasterEffectConfig({ imageNoise: 50 }, true).noise, 0, 'the unadjusted preview has no raster effects');
  assert.equal(imageRasterEffectConfig({ imageRemoveColorEnabled: true, imageAdjustmentSections: { removeColor: false } }).colorTools, false);
  const long = `data:image/png;base64,${'A'.repeat(200)}`;
  const key = imageRasterEffectCacheKey(long, imageRasterEffectConfig({ imageNoise: 5 }));
  assert.ok(key.startsWith(`${long.length}:`));
  assert.notEqual(key, imageRasterEffectCacheKey(long, imageRasterEffectConfig({ imageNoise: 5 }, false, 'live')));
  assert.notEqual(key, imageRasterEffectCacheKey(`${long}B`, imageRasterEffectConfig({ imageNoise: 5 })));
});

test('pixel effects: colour removal and deterministic grain', () => {
  const green = new Uint8ClampedArray(4 * 4).fill(0);
  for (let i = 0; i < 4; i += 1) green.set([0, 255, 0, 255], i * 4);
  applyImageRasterPixelEffects(green, 2, 2, imageRasterEffectConfig({ imageRemoveColorEnabled: true, imageRemoveColorTolerance: 20 }));
  assert.deepEqual([...green].filter((_, i) => i % 4 === 3), [0, 0, 0, 0]);
  const grey = () => new Uint8ClampedArray(16).map((_, i) => (i % 4 === 3 ? 255 : 128));
  const a = applyImageRasterPixelEffects(grey(), 2, 2, imageRasterEffectConfig({ imageNoise: 50 }));
  const b = applyImageRasterPixelEffects(grey(), 2, 2, imageRasterEffectConfig({ imageNoise: 50 }));
  assert.deepEqual([...a], [...b]);
  assert.notDeepEqual([...a], [...grey()]);
  assert.equal(imageDeterministicNoise(0), imageDeterministicNoise(0));
  assert.ok(imageDeterministicNoise(7) >= -1 && imageDeterministicNoise(7) <= 1);
});

test('adjustments are active only away from neutral', () => {
  assert.equal(imageAdjustmentsActive({ imageBrightness: 100, imageLevelsMid: 1, blur: 0 }), false);
  for (const style of [{ blur: 2 }, { imageMosaic: 3 }, { imageVignetteAmount: 10 }, { imageHslBlueHue: 5 },
    { imageCurves: { rgb: [[0, 0.1], [1, 1]] } }, { imageColorBalanceShadowsCyanRed: 4 }, { imageReplaceColorEnabled: true }]) {
    assert.equal(imageAdjustmentsActive(style), true, JSON.stringify(style));
  }
});

test('panel keys', () => {
  assert.equal(sliderTogglePropForInput('imageGammaRange'), 'imageGamma');
  assert.equal(sliderTogglePropForInput('imageColorBalanceCyanRedRange', { tone: 'shadows' }), 'imageColorBalanceShadowsCyanRed');
  assert.equal(sliderTogglePropForInput('imageHslHueRange', { range: 'blue' }), 'imageHslBlueHue');
  assert.equal(sliderTogglePropForInput('nothing'), '');
  assert.deepEqual(activeImageCurvePoints({ imageCurves: { red: [[0, 0.2], [1, 1]] } }, 'red'), [[0, 0.2], [1, 1]]);
  assert.deepEqual(activeImageCurvePoints({}, 'purple'), [[0, 0], [1, 1]]);
});

test('first size of an inserted picture', () => {
  const page = { settings: { width: 1280, height: 720 } };
  const fit = (w, h, p = page) => { const r = fitImageInitialSize(w, h, p); return [r.width, r.height]; };
  assert.deepEqual(fit(4000, 3000), [480, 360]);
  assert.deepEqual(fit(10, 200), [20, 400]);
  assert.deepEqual(fit(300, 200), [300, 200]);
  assert.deepEqual(fit(2000, 1000, { settings: { width: 400, height: 300 } }), [220, 110]);
  const object = { type: 'image', x: 0, y: 0, width: 10, height: 10, content: {} };
  applyImageIntrinsicGeometry(object, { width: 4000, height: 3000 }, {}, page);
  assert.deepEqual([object.x, object.y, object.width, object.height], [400, 180, 480, 360]);
  assert.equal(object.content.aspectRatio, 4 / 3);
  const kept = { type: 'image', width: 300, height: 10, content: {} };
  applyImageIntrinsicGeometry(kept, { width: 3000, height: 100 }, { keepWidth: true }, page);
  assert.deepEqual([kept.width, kept.height], [600, 20], 'widened so the height stays 20');
  assert.equal(imageAspectRatio({ width: 100, height: 50, content: {} }), 2);
  assert.equal(imageAspectRatio({ width: 100, height: 50, content: { naturalWidth: 30, naturalHeight: 10 } }), 3);
});

test('manual crop rectangle from the automatic placement', () => {
  const base = { width: 200, height: 100, content: { naturalWidth: 400, naturalHeight: 400 } };
  assert.deepEqual(imageManualGeometryFromCurrent({ ...base, style: { objectFit: 'contain' } }), { x: 50, y: 0, width: 100, height: 100 });
  assert.deepEqual(imageManualGeometryFromCurrent({ ...base, style: { objectFit: 'cover', cropY: 0 } }), { x: 0, y: 0, width: 200, height: 200 });
  assert.deepEqual(imageManualGeometryFromCurrent({ ...base, style: { objectFit: 'fill', cropZoom: 200 } }), { x: -100, y: -50, width: 400, height: 200 });
  const object = { ...base, style: { objectFit: 'contain' } };
  assert.equal(ensureManualImageCropGeometry(object), true);
  assert.deepEqual([object.style.cropManual, object.style.cropImageX, object.style.cropImageWidth], [true, 50, 100]);
  assert.equal(ensureManualImageCropGeometry(object), false);
});
