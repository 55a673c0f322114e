// Colour arithmetic, theme columns and the recent/user colour store.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  createStore, DEFAULT_THEME, hexToHsv01, hexToRgb, hsv01ToHex, hsvToRgb, mix, normalizeHex, rgbToHex, rgbToHsv,
  STANDARD, themeColumns, createColorsApi,
} from '../../lib/colors/index.js';

test('normalizeHex reads #rgb, #rrggbb and bare digits; anything else gives the fallback', () => {
  const cases = [
    [' #ABC ', '#aabbcc'], ['#A0b1C2', '#a0b1c2'], ['ffeedd', '#ffeedd'], ['##abc', null], ['#abcd', null],
    ['red', null], [null, null], [123, null], ['', null],
  ];
  for (const [input, expected] of cases) assert.equal(normalizeHex(input), expected, String(input));
  assert.equal(normalizeHex('nope', '#123456'), '#123456');
});

test('RGB, HSV and hex conversions round-trip and clamp', () => {
  assert.deepEqual(hexToRgb('#ff8000'), { r: 255, g: 128, b: 0 });
  assert.equal(hexToRgb('zz'), null);
  assert.equal(rgbToHex(300, -5, 127.6), '#ff0080');
  assert.equal(rgbToHex('x', 16, 1), '#001001');
  assert.deepEqual(rgbToHsv(128, 128, 128), { h: 0, s: 0, v: (128 / 255) * 100 });
  const hsv = rgbToHsv(0, 0, 255);
  assert.equal(hsv.h, 240);
  const rgb = hsvToRgb(-120, 100, 100); // -120 wraps to 240: blue
  assert.deepEqual([rgb.r, rgb.g, rgb.b].map(Math.round), [0, 0, 255]);
  for (const hex of ['#f59e0b', '#13875a', '#000000', '#ffffff', '#7030a0']) {
    const v = hexToHsv01(hex);
    assert.equal(hsv01ToHex(v.h, v.s, v.v), hex);
  }
  assert.deepEqual(hexToHsv01('xyz', 'also wrong'), hexToHsv01('#f59e0b'));
  assert.equal(hsv01ToHex(0, 5, -1), '#000000');
});

test('mix interpolates channels and falls back to the first valid colour', () => {
  assert.equal(mix('#000000', '#ffffff'), '#808080');
  assert.equal(mix('#000000', '#ffffff', 2), '#ffffff');
  assert.equal(mix('#000000', 'nonsense'), '#000000');
  assert.equal(mix('nonsense', '#abc'), '#aabbcc');
  assert.equal(mix('x', 'y'), '#000000');
});

test('themeColumns builds ten columns of six from an accent or a base list', () => {
  const cols = themeColumns('#ff0000');
  assert.equal(cols.length, 10);
  assert.ok(cols.every((c) => c.length === 6));
  assert.equal(cols[4][3], '#ff0000');
  assert.equal(cols[4][0], '#ffd1d1');
  assert.deepEqual(cols[0], ['#ffffff', '#f2f2f2', '#d9d9d9', '#bfbfbf', '#a6a6a6', '#7f7f7f']);
  assert.deepEqual(cols[1], ['#000000', '#262626', '#404040', '#595959', '#7f7f7f', '#a6a6a6']);
  assert.equal(themeColumns('nonsense')[4][3], '#f59e0b');
  assert.deepEqual(themeColumns(['#zzz']).map((c) => c[3]).slice(2), DEFAULT_THEME.slice(2));
  assert.deepEqual(themeColumns(['#zzz']), themeColumns());
  const list = themeColumns(['#111111', null, '#222222']);
  assert.equal(list[0][0], '#111111');
  assert.equal(list[1][0], '#000000');
  assert.equal(list[2][3], '#222222');
});

test('the colour store keeps 20 recent colours newest first and 40 user colours oldest first', () => {
  const store = createStore({ recent: ['#abc', 'nope', '#ABCDEF'], user: ['#010101', 7] });
  assert.deepEqual(store.recent, ['#aabbcc', '#abcdef']);
  assert.deepEqual(store.user, ['#010101']);
  for (let i = 0; i < 25; i += 1) store.remember(rgbToHex(i, i, i));
  assert.equal(store.recent.length, 20);
  assert.equal(store.recent[0], rgbToHex(24, 24, 24));
  assert.equal(store.recent[19], rgbToHex(5, 5, 5));
  assert.equal(store.remember('invalid'), null);
  assert.equal(store.remember('#0A0A0A'), '#0a0a0a');
  assert.equal(store.recent[0], '#0a0a0a');
  assert.equal(store.recent.filter((c) => c === '#0a0a0a').length, 1);

  store.addUser('#020202');
  store.addUser('#010101');
  assert.deepEqual(store.user, ['#020202', '#010101']);
  for (let i = 0; i < 45; i += 1) store.addUser(rgbToHex(100, i, 0));
  assert.equal(store.user.length, 40);
  assert.equal(store.user[39], rgbToHex(100, 44, 0));
  store.removeUser(rgbToHex(100, 44, 0));
  assert.equal(store.user.length, 39);
  const copy = store.recent;
  copy.push('#ffffff');
  assert.equal(store.recent.length, 20, 'getters return copies');
  assert.deepEqual(JSON.parse(JSON.stringify(store)), { recent: store.recent, user: store.user });
});

test('the published object is frozen and carries the standard row', () => {
  const api = createColorsApi();
  assert.ok(Object.isFrozen(api));
  assert.equal(api.VERSION, '1.8.0');
  assert.equal(STANDARD.length, 20);
  assert.ok(Object.isFrozen(STANDARD));
  assert.equal(api.STANDARD[13], '#ff6600');
});
