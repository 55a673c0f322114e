// The values behind the Image Adjustments panel: clamping and exclusion, switches, the copy
// snapshot, curve points, read-outs and the sizes of compression and baking.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  addCurvePoint, applyAdjustmentSnapshot, applyAdjustmentValue, applyColorToolValue, compressionPlan, dataUrlMime,
  formatAdjustmentValue, hexToHslRange, imageAdjustmentNeutralPatch, imageAdjustmentSnapshot, imageFlattenOutputScale,
  keepCompressedPicture, moveCurvePoint, sectionOn, toggleBypass, toggleSection,
} from '../../lib/editor/image-adjust/model.js';

describe('adjustment values', () => {
  const cases = [
    ['imageBrightness', 250, 200], ['imageBrightness', 'abc', 100], ['imageExposure', -5, -3], ['imageGamma', 0, 0.2],
    ['imagePosterize', 3.6, 4], ['imageHslBlueHue', 200, 180], ['imageColorBalanceShadowsYellowBlue', -150, -100],
    ['imageUnsharpRadius', '', 1],
  ];
  for (const [key, value, expected] of cases) {
    test(`${key} ← ${JSON.stringify(value)} stores ${expected}`, () => {
      const style = {};
      assert.equal(applyAdjustmentValue(style, key, value), expected);
      assert.equal(style[key], expected);
    });
  }

  test('keys without a numeric range are refused', () => {
    const style = {};
    assert.equal(applyAdjustmentValue(style, 'imageCurves', 3), undefined);
    assert.deepEqual(style, {});
  });

  test('pixelate and mosaic exclude each other; a change clears that key\'s bypass only', () => {
    const style = { imageMosaic: 10, imageAdjustmentBypass: { imagePixelate: true, imageNoise: true } };
    applyAdjustmentValue(style, 'imagePixelate', 5);
    assert.equal(style.imageMosaic, 0);
    assert.deepEqual(style.imageAdjustmentBypass, { imageNoise: true });
    applyAdjustmentValue(style, 'imagePixelate', 1);
    applyAdjustmentValue(style, 'imageMosaic', 1);
    assert.deepEqual([style.imagePixelate, style.imageMosaic], [1, 1], 'below 2 neither is on');
  });

  test('read-outs', () => {
    const texts = { levels: 'levels', off: 'Off' };
    assert.deepEqual([
      ['imageBrightness', 123.4], ['imageHue', -12.6], ['imageExposure', 1.25], ['imageExposure', -0.5], ['imageGamma', 1.5],
      ['imageTint', 7], ['imageTint', -7], ['imagePosterize', 1], ['imagePosterize', 5], ['imageMosaic', 12], ['imagePixelate', 0],
      ['blur', 2.345], ['imageUnsharpRadius', 2],
    ].map(([key, value]) => formatAdjustmentValue(key, value, texts)), [
      '123%', '-13°', '+1.3 EV', '−0.5 EV', '1.50', '+7', '-7', 'Off', '5 levels', '12px', 'Off', '2.35 px', '2.0 px',
    ]);
  });
});

describe('switches, snapshot and colour tools', () => {
  test('switching Remove colour off keeps its values for a later switch-on', () => {
    const style = { imageRemoveColorEnabled: true, imageRemoveColorTarget: '#123456', imageRemoveColorTolerance: 44 };
    assert.equal(sectionOn(style, 'removeColor'), true);
    toggleSection(style, 'removeColor');
    assert.equal(sectionOn(style, 'removeColor'), false);
    assert.deepEqual([style.imageRemoveColorTarget, style.imageRemoveColorTolerance], ['#123456', 44]);
    toggleSection(style, 'removeColor');
    assert.equal(sectionOn(style, 'removeColor'), true);
    toggleSection(style, 'vignette');
    assert.equal(style.imageAdjustmentSections.vignette, false);
  });

  test('per-adjustment bypass flips', () => {
    const style = {};
    assert.equal(toggleBypass(style, 'imageContrast'), true);
    assert.equal(toggleBypass(style, 'imageContrast'), false);
    assert.deepEqual(style.imageAdjustmentBypass, {});
  });

  test('copying carries the replacement colours but not the Replace colour switch', () => {
    const source = {
      imageBrightness: 130, imageReplaceColorEnabled: true, imageReplaceColorWith: '#00ffaa', imageReplaceColorTolerance: 33,
      imageRemoveColorEnabled: true, imageAdjustmentBypass: { imageContrast: true }, fill: '#ffffff',
    };
    const snapshot = imageAdjustmentSnapshot(source);
    assert.equal(Object.hasOwn(snapshot, 'imageReplaceColorEnabled'), false);
    assert.equal(Object.hasOwn(snapshot, 'imageAdjustmentBypass'), false);
    assert.equal(Object.hasOwn(snapshot, 'fill'), false);
    const target = { imageReplaceColorEnabled: true, imageContrast: 150, fill: '#000000' };
    applyAdjustmentSnapshot(target, snapshot);
    assert.deepEqual(
      [target.imageBrightness, target.imageContrast, target.imageReplaceColorEnabled, target.imageReplaceColorWith,
        target.imageReplaceColorTolerance, target.imageRemoveColorEnabled, target.fill],
      [130, 100, false, '#00ffaa', 33, true, '#000000'],
    );
    snapshot.imageBrightness = 1;
    assert.equal(target.imageBrightness, 130, 'deep copies');
  });

  test('colour tools normalise colours and clamp amounts', () => {
    const style = {};
    assert.equal(applyColorToolValue(style, 'imageRemoveColorTarget', '#ABC'), '#aabbcc');
    assert.equal(applyColorToolValue(style, 'imageReplaceColorWith', 'red'), '#f5840b');
    assert.equal(applyColorToolValue(style, 'imageReplaceColorSoftness', 140), 100);
    assert.equal(applyColorToolValue(style, 'imageRemoveColorEnabled', true), true);
    assert.deepEqual(['#ff1000', '#ffee00', '#00ff40', '#00ffff', '#0030ff', '#ff00c0', '#808080'].map(hexToHslRange),
      ['red', 'yellow', 'green', 'cyan', 'blue', 'magenta', 'red']);
  });

  test('the neutral patch resets every slider', () => {
    const patch = imageAdjustmentNeutralPatch();
    assert.deepEqual([patch.imageBrightness, patch.imageLevelsMid, patch.imageVignetteMidpoint, patch.blur, patch.imageHslCyanHue], [100, 1, 55, 0, 0]);
  });
});

describe('curves', () => {
  test('a 13th point is refused and the ends keep x 0 and 1', () => {
    let points = [[0, 0], [1, 1]];
    for (let i = 1; i <= 10; i += 1) points = addCurvePoint(points, i / 11, i / 11).points;
    assert.equal(points.length, 12);
    assert.equal(addCurvePoint(points, 0.5, 0.2), null);
    assert.deepEqual(moveCurvePoint(points, 0, 0.3, 0.2)[0], [0, 0.2]);
    assert.deepEqual(moveCurvePoint(points, 11, 0.3, 0.9)[11], [1, 0.9]);
    const inner = moveCurvePoint(points, 5, 0.99, 0.5)[5];
    assert.ok(Math.abs(inner[0] - (6 / 11 - 0.005)) < 1e-9, 'an inner point stays before its next neighbour');
  });
});

describe('sizes', () => {
  test('compression plans', () => {
    assert.deepEqual(compressionPlan('image/jpeg', 4000, 3000, 800, 600), { width: 800, height: 600, type: 'image/jpeg', quality: 0.84 });
    assert.equal(compressionPlan('image/png', 500, 400, 800, 600), null);
    assert.deepEqual(compressionPlan('image/jpeg', 500, 400, 800, 600), { width: 500, height: 400, type: 'image/jpeg', quality: 0.84 });
    assert.equal(dataUrlMime('data:image/JPG;base64,AAAA'), 'image/jpeg');
    assert.equal(dataUrlMime('https://example.com/a.png'), '');
  });

  test('a compressed picture replaces its source only when it is smaller, at its own size only by a tenth', () => {
    const src = (n) => `data:image/jpeg;base64,${'A'.repeat(n)}`;
    const same = { width: 500, height: 400, naturalWidth: 500, naturalHeight: 400 };
    const smaller = { width: 250, height: 200, naturalWidth: 500, naturalHeight: 400 };
    const cases = [
      ['grown at its own size', src(3431), src(4499), same, false],
      ['grown while resized', src(3431), src(4499), smaller, false],
      ['the same length', src(1000), src(1000), smaller, false],
      ['a little smaller at its own size', src(1000), src(950), same, false],
      ['a tenth smaller at its own size', src(1000), src(876), same, true],
      ['a little smaller while resized', src(1000), src(990), smaller, true],
      ['not a picture', src(1000), 'data:,', smaller, false],
    ];
    for (const [name, before, after, plan, kept] of cases) assert.equal(keepCompressedPicture(before, after, plan), kept, name);
  });

  test('baked output keeps the source density within 4096 px a side and 16 million pixels', () => {
    assert.deepEqual(imageFlattenOutputScale({ width: 1000, height: 1000 }, { naturalWidth: 3000, naturalHeight: 3000 }), { scale: 3, width: 3000, height: 3000 });
    assert.deepEqual(imageFlattenOutputScale({ width: 2000, height: 2000 }, { naturalWidth: 10000, naturalHeight: 10000 }), { scale: 2, width: 4000, height: 4000 });
    assert.deepEqual(imageFlattenOutputScale({ width: 400, height: 300 }, { naturalWidth: 100, naturalHeight: 100 }), { scale: 1, width: 400, height: 300 });
  });
});
