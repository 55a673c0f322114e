// A value equals its copy exactly when its JSON text is unchanged: same keys in the same order,
// equal primitives, at every depth.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { UNCOPIABLE, copyValue, sameValue } from '../../lib/model/value-copy.js';

const original = () => ({ id: 'a', x: 1, style: { fill: '#fff', stops: [{ color: '#000', offset: 0 }] }, content: { html: '<p>x</p>' } });

test('a value equals its copy until its JSON text changes', () => {
  const cases = [
    ['unchanged', () => {}, true],
    ['a value written again the same', (o) => { o.style.fill = '#fff'; }, true],
    ['a primitive changed', (o) => { o.x = 2; }, false],
    ['a nested value changed', (o) => { o.style.stops[0].offset = 5; }, false],
    ['a key added', (o) => { o.y = 0; }, false],
    ['a key taken out', (o) => { delete o.content; }, false],
    ['the same keys in another order', (o) => { const { style } = o; delete o.style; o.style = style; }, false],
    ['a record replaced by an equal one', (o) => { o.style = { fill: '#fff', stops: [{ color: '#000', offset: 0 }] }; }, true],
    ['an array grown', (o) => { o.style.stops.push({ color: '#111', offset: 100 }); }, false],
    ['an array member turned into a record', (o) => { o.style.stops = { 0: o.style.stops[0] }; }, false],
    ['a record turned into an array', (o) => { o.content = []; }, false],
    ['a number turned into its text', (o) => { o.x = '1'; }, false],
    ['a record with another prototype', (o) => { o.content = Object.assign(Object.create({ inherited: 1 }), o.content); }, false],
  ];
  for (const [what, change, same] of cases) {
    const value = original();
    const copy = copyValue(value);
    change(value);
    assert.equal(sameValue(copy, value), same, what);
    assert.equal(sameValue(copy, value), JSON.stringify(value) === JSON.stringify(original()) && Object.getPrototypeOf(value.content) === Object.prototype, `${what}: as its text says`);
  }
});

test('values that are no JSON have no copy', () => {
  for (const value of [{ f() {} }, [Symbol('s')], { big: 1n }, new Map()]) assert.equal(copyValue(value), UNCOPIABLE);
  assert.equal(copyValue('text'), 'text');
  assert.equal(sameValue(copyValue(null), null), true);
});
