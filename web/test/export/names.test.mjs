// Archive entry names, suggested file titles, slide size clamping and the image size limits of
// the native slide-image command.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  archiveEntryName, clampPercent, clampSlideDimension, maxImagePercent, outputDimensions, pxToMm, sanitizeFileName, slideSize,
} from '../../lib/export/names.js';

test('archive entry names: padded position, cleaned name, format', () => {
  const long = 'x'.repeat(150);
  for (const [position, count, name, format, expected] of [
    [1, 1, 'Intro', 'png', '01 - Intro.png'],
    [2, 2, 'Intro', 'jpg', '02 - Intro.jpg'],
    [1, 120, 'Intro', 'png', '001 - Intro.png'],
    [120, 120, 'End', 'webp', '120 - End.webp'],
    [7, 1000, 'A', 'png', '0007 - A.png'],
    [1, 2, 'a/b:c', 'png', '01 - a_b_c.png'],
    [1, 2, '<>:"/\\|?*', 'png', '01 - _________.png'],
    [1, 2, 'tab\there\u0000\u001f', 'png', '01 - tab_here__.png'],
    [1, 2, '   ', 'png', '01 - Slide.png'],
    [1, 2, '', 'png', '01 - Slide.png'],
    [1, 2, undefined, 'png', '01 - Slide.png'],
    [1, 2, '  Title  ', 'png', '01 - Title.png'],
    [1, 2, long, 'png', `01 - ${'x'.repeat(100)}.png`],
    [3, 9, 'Same', 'png', '03 - Same.png'],
  ]) {
    assert.equal(archiveEntryName(position, count, name, format), expected, `${position}/${count} ${JSON.stringify(name)}`);
  }
});

test('sanitizeFileName: refused runs become one hyphen, white space one blank, "slide" when empty', () => {
  for (const [input, expected] of [
    ['My deck', 'My deck'],
    ['a/b:c', 'a-b-c'],
    ['a//::**b', 'a-b'],
    ['What? "Yes" <no> | maybe', 'What- -Yes- -no- - maybe'],
    ['  lots   of\t\nspace  ', 'lots of space'],
    ['', 'slide'],
    ['   ', 'slide'],
    [null, 'slide'],
    ['back\\slash', 'back\\slash'],
  ]) {
    assert.equal(sanitizeFileName(input), expected, JSON.stringify(input));
  }
});

test('slide size: default, clamped to 72..7680 and rounded; page size in millimetres', () => {
  assert.deepEqual(slideSize({}), { width: 1280, height: 720 });
  assert.deepEqual(slideSize({ settings: { width: 9000, height: 10 } }), { width: 7680, height: 72 });
  assert.deepEqual(slideSize({ settings: { width: '1024.6', height: 0 } }), { width: 1025, height: 720 });
  assert.equal(clampSlideDimension('abc', 720), 720);
  assert.equal(clampSlideDimension(-50, 720), 72);
  assert.equal(pxToMm(1280), 338.6666666666667);
  assert.equal(pxToMm(720), 190.5);
  assert.equal(pxToMm(7680), 2032);
});

test('size percent limits follow the native output limits', () => {
  for (const [width, height, expected] of [
    [1280, 720, 300],
    [3840, 2160, 277],
    [7680, 4320, 138],
    [5461, 72, 300],
    [7680, 7680, 104],
    [0, 0, 300],
  ]) {
    assert.equal(maxImagePercent(width, height), expected, `${width}x${height}`);
  }
  // The limit itself passes the native check (each side below 16384, at most 64000000 pixels).
  for (const [width, height] of [[3840, 2160], [7680, 4320], [7680, 7680], [6000, 6000]]) {
    const percent = maxImagePercent(width, height);
    const out = outputDimensions(width, height, percent);
    assert.ok(width * percent < 1638350 && height * percent < 1638350 && out.width * out.height <= 64000000, `${width}x${height}`);
  }
  assert.equal(clampPercent(300, 138), 138);
  assert.equal(clampPercent(10, 138), 25);
  assert.equal(clampPercent('abc'), 100);
  assert.deepEqual(outputDimensions(7680, 4320, 138), { width: 10598, height: 5962 });
  assert.deepEqual(outputDimensions(1, 1, 25), { width: 1, height: 1 });
});
