import assert from 'node:assert/strict';
import { test } from 'node:test';
import { checkBinding, create, hasLockEvent, names, sameNames } from '../../lib/evidence/student-owner.js';

const INVALID = 'Enter a valid first name and family name (2–80 characters each).';

test('name rule', () => {
  const cases = [
    [{ firstName: '  Ana   Marija ', lastName: '\tNovak\n' }, { firstName: 'Ana Marija', lastName: 'Novak' }],
    [{ firstName: 'D’Arcy', lastName: "O'Neil-Smith Jr." }, { firstName: 'D’Arcy', lastName: "O'Neil-Smith Jr." }],
    [{ firstName: 'Ana', lastName: 'Kovac\u030C' }, { firstName: 'Ana', lastName: 'Kovač' }],
    [{ firstName: 'x'.repeat(80), lastName: 'Ng' }, { firstName: 'x'.repeat(80), lastName: 'Ng' }],
    [{ firstName: 'x'.repeat(81), lastName: 'Ng' }, INVALID],
    [{ firstName: 'A', lastName: 'Novak' }, INVALID],
    [{ firstName: '2Pac', lastName: 'Novak' }, INVALID],
    [{ firstName: 'Ana', lastName: '-Novak' }, INVALID],
    [{ firstName: 'Ana' }, INVALID],
    [{ firstName: 'Ana', lastName: 'No_vak' }, INVALID],
    [null, 'First name and family name are required.'],
    ['Ana Novak', 'First name and family name are required.'],
  ];
  for (const [input, expected] of cases) {
    if (typeof expected === 'string') assert.throws(() => names(input), { message: expected }, JSON.stringify(input));
    else assert.deepEqual(names(input), expected);
  }
});

test('owner object, binding and lock event', () => {
  assert.throws(() => create({ firstName: 'Ana', lastName: 'Novak' }, '', 'abc'), { message: 'A project ID and signing identity are required.' });
  const owner = create({ firstName: 'Ana', lastName: 'Kovac\u030C' }, 'p1', 's1', '2025-01-01T00:00:00.000Z');
  assert.deepEqual(Object.keys(owner), ['version', 'firstName', 'lastName', 'fullName', 'projectId', 'signerId', 'lockedAt']);
  assert.equal(owner.fullName, 'Ana Kovač');
  assert.equal(sameNames(owner, { firstName: ' Ana', lastName: 'Kovac\u030C' }), true);
  assert.equal(sameNames(owner, { firstName: 'Ana', lastName: 'Kovac' }), false);
  assert.throws(() => sameNames(owner, { firstName: 'A', lastName: 'Kovač' }), { message: INVALID });

  assert.equal(checkBinding(owner, 'p1', 's1'), true);
  assert.equal(checkBinding({ ...owner, version: '1' }, 'p1', 's1'), true);
  const broken = [
    ['other project', owner, 'p2', 's1'],
    ['other signer', owner, 'p1', 's2'],
    ['two spaces', { ...owner, firstName: 'Ana  Marija', fullName: 'Ana  Marija Kovač' }, 'p1', 's1'],
    ['decomposed name', { ...owner, lastName: 'Kovac\u030C', fullName: 'Ana Kovac\u030C' }, 'p1', 's1'],
    ['full name', { ...owner, fullName: 'Ana X' }, 'p1', 's1'],
    ['version', { ...owner, version: 2 }, 'p1', 's1'],
    ['lock time', { ...owner, lockedAt: '' }, 'p1', 's1'],
    ['not an object', 'Ana Kovač', 'p1', 's1'],
    ['missing ids', { ...owner, projectId: undefined }, undefined, 's1'],
  ];
  for (const [label, o, p, s] of broken) assert.equal(checkBinding(o, p, s), false, label);

  const lock = { type: 'student-owner-locked', details: { firstName: 'Ana', lastName: 'Kovač', projectId: 'p1', signerId: 's1', legacyDocument: false } };
  assert.equal(hasLockEvent({ studentOwner: owner, events: [{ type: 'save' }, lock] }), true);
  assert.equal(hasLockEvent({ studentOwner: owner, events: [{ ...lock, details: { ...lock.details, signerId: 's2' } }] }), false);
  assert.equal(hasLockEvent({ studentOwner: owner, events: [{ ...lock, type: 'save' }] }), false);
  assert.equal(hasLockEvent({ events: [lock] }), false);
});
