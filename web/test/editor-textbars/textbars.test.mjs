// The text toolbars' placement numbers, their field limits and wheel steps, the letter-case rules
// (with Slovenian and Croatian letters) and the gradient panel's style preparation and copying.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { inlineToolbarPosition } from '../../lib/editor/textbars/placement.js';
import { clampFieldValue, wheelFieldValue } from '../../lib/editor/textbars/fields.js';
import { changeCaseOfRuns, changeTextCase, normalizeCaseMode } from '../../lib/editor/textbars/case.js';
import { applyGradientToTargets, ensureRibbonGradientStyle } from '../../lib/editor/gradient/style.js';

test('the toolbar goes 12 px above the frame, inside the window, never above the ruler line', () => {
  const toolbar = { width: 540, height: 68 };
  const cases = [
    // frame, window width, viewport top, rulers → left, top
    [{ left: 500, top: 440 }, 1400, 138, true, { left: 500, top: 360 }],
    [{ left: 500, top: 200 }, 1400, 138, true, { left: 500, top: 168 }], // pinned under the ruler
    [{ left: 500, top: 200 }, 1400, 138, false, { left: 500, top: 144 }], // no rulers: 6 px under the viewport top
    [{ left: -40, top: 440 }, 1400, 138, true, { left: 8, top: 360 }],
    [{ left: 1200, top: 440 }, 1400, 138, true, { left: 852, top: 360 }], // right edge: window − width − 8
    [{ left: 300, top: 440 }, 400, 138, true, { left: 8, top: 360 }], // window narrower than the toolbar
    [{ left: 10, top: 30 }, 1400, -50, false, { left: 10, top: 8 }], // never above 8 px
    [{ left: 100.4, top: 300.6 }, 1400, 0, true, { left: 100, top: 221 }], // whole pixels
  ];
  for (const [frame, windowWidth, viewportTop, rulers, expected] of cases) {
    assert.deepEqual(inlineToolbarPosition({ frame, toolbar, windowWidth, viewportTop, rulers }), expected, JSON.stringify(frame));
  }
});

test('size and line-height fields clamp typed values and step with the wheel', () => {
  assert.equal(clampFieldValue('fontSize', '300'), 240);
  assert.equal(clampFieldValue('fontSize', '2'), 8);
  assert.equal(clampFieldValue('fontSize', ''), null);
  assert.equal(clampFieldValue('lineHeight', '1,5'), 1.5);
  assert.equal(clampFieldValue('lineHeight', '9'), 5);
  assert.equal(clampFieldValue('lineHeight', 'abc'), null);
  const wheel = [
    ['fontSize', 18, -100, false, 19], ['fontSize', 18, -100, true, 23], ['fontSize', 18, 100, false, 17],
    ['fontSize', 240, -100, true, 240], ['fontSize', 8, 100, false, 8],
    ['lineHeight', 1.2, -100, false, 1.25], ['lineHeight', 1.2, -100, true, 1.3], ['lineHeight', 4.98, -100, false, 5],
    ['lineHeight', 0.6, 100, false, 0.6],
  ];
  for (const [kind, current, delta, shift, expected] of wheel) {
    assert.equal(wheelFieldValue(kind, current, delta, shift), expected, `${kind} ${current} ${delta} ${shift}`);
  }
  assert.equal(wheelFieldValue('fontSize', 18, 0), null);
});

test('letter case: modes, word starts and Slovenian/Croatian letters', () => {
  const cases = [
    ["jean-luc o'neil (text)", 'capitalize', '', "Jean-Luc O'Neil (Text)"],
    ['mcDonald ŠPELA', 'capitalize', '', 'McDonald ŠPELA'], // other letters stay as they are
    ['a/b [c] {d} “e” ‘f’ "g" x–y z—w', 'capitalize', '', 'A/B [C] {D} “E” ‘F’ "G" X–Y Z—W'],
    ['2nd place', 'capitalize', '', '2nd Place'],
    ['čevapčiči in žganci', 'capitalize', 'sl', 'Čevapčiči In Žganci'],
    ['đurđevak ćevap šljiva', 'uppercase', 'hr', 'ĐURĐEVAK ĆEVAP ŠLJIVA'],
    ['ŽELVA ČRNA ĐAK Ǆep', 'lowercase', 'hr', 'želva črna đak ǆep'],
    ['ǆungla', 'uppercase', 'hr', 'ǄUNGLA'],
    ['straße', 'uppercase', 'de', 'STRASSE'],
    ['Keep Me', 'none', '', 'Keep Me'],
  ];
  for (const [text, mode, locale, expected] of cases) {
    assert.equal(changeTextCase(text, mode, { locale }), expected, `${mode}: ${text}`);
  }
  assert.equal(normalizeCaseMode('title'), 'uppercase');
  assert.equal(normalizeCaseMode('lowercase'), 'lowercase');
  // Runs of a rich text are one text: the word start carries across their joins.
  assert.deepEqual(changeCaseOfRuns(['hello wo', 'rld ', 'čas'], 'capitalize'), ['Hello Wo', 'rld ', 'Čas']);
  // A selection that starts inside a word does not capitalise its first letter.
  assert.deepEqual(changeCaseOfRuns(['ean-luc'], 'capitalize', { atStart: false }), ['ean-Luc']);
});

test('the gradient panel prepares styles and copies the first target to the others', () => {
  const plain = ensureRibbonGradientStyle({ fill: '#336699' }, '#e8eef2');
  assert.equal(plain.fillType, 'gradient');
  assert.equal(plain.fill, '#336699');
  assert.equal(plain.gradientType, 'linear');
  assert.equal(plain.gradientAngle, 90);
  assert.equal(plain.gradientCenterX, 50);
  assert.equal(plain.gradientRadiusX, 70);
  assert.equal(plain.gradientRadiusY, 70);
  assert.equal(plain.gradientCustomSize, true);
  assert.equal(plain.gradientStops[0].color, '#336699');
  const radial = ensureRibbonGradientStyle({ gradientType: 'radial', gradientCenterX: 140, gradientRadiusX: 1, gradientCustomSize: false, color: '#112233' });
  assert.equal(radial.gradientAngle, 0);
  assert.equal(radial.gradientCenterX, 100);
  assert.equal(radial.gradientRadiusX, 2);
  assert.equal(radial.gradientCustomSize, false);
  assert.equal(radial.fill, '#112233');
  assert.equal(ensureRibbonGradientStyle({}).fill, '#f5840b');

  const edited = { gradientType: 'radial', gradientShape: 'ellipse', gradientCenterX: 30, gradientStops: [{ color: '#ff0000', offset: 0 }, { color: '#00ff00', offset: 40 }, { color: '#0000ff', offset: 100 }] };
  const objects = [{ style: { fill: '#aaaaaa' } }, { style: { fill: '#bbbbbb', gradientUseMid: false, borderColor: '#000000' } }];
  applyGradientToTargets(objects, edited);
  assert.deepEqual(objects[1].style.gradientStops, objects[0].style.gradientStops);
  assert.equal(objects[1].style.gradientType, 'radial');
  assert.equal(objects[1].style.gradientShape, 'ellipse');
  assert.equal(objects[1].style.borderColor, '#000000', 'other keys stay');
  assert.equal(objects[0].style.gradientColorMid, '#00ff00');

  const slides = [{ style: { color: '#ffffff', image: 'a.png' }, slide: true }, { style: { color: '#000000', image: 'b.png' }, slide: true }];
  applyGradientToTargets(slides, edited);
  assert.equal(slides[0].style.image, '');
  assert.equal(slides[1].style.image, '');
  assert.equal(slides[1].style.color, '#ffffff', 'other slides take the first slide colour');
  assert.equal(slides[0].style.fill, '#ffffff');
});
