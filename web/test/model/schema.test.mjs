import test from 'node:test';
import assert from 'node:assert/strict';
import { VeskaPembrixSchema } from '../../lib/model/schema.js';

test('migration refusals carry their messages', () => {
  const cases = [
    ['workbook', {}, 'Unknown Veska Pembrix schema: workbook'],
    ['orvane', [], 'Veska Orvane project content is invalid.'],
    ['orvane', null, 'Veska Orvane project content is invalid.'],
    ['orvane', { schema: 'veska.other' }, 'Unsupported Veska Orvane content schema.'],
    ['orvane', { projectType: 'workbook' }, 'Unsupported Veska Orvane project type.'],
    ['orvane', { formatVersion: 'abc' }, 'Invalid Veska Orvane project version.'],
    ['orvane', { formatVersion: 0 }, 'Invalid Veska Orvane project version.'],
    ['orvane', { formatVersion: 1.5 }, 'Invalid Veska Orvane project version.'],
    ['orvane', { formatVersion: 2 },
      'Veska Orvane project was created by a newer version of Veska Pembrix (format 2; supported 1).'],
  ];
  for (const [app, content, message] of cases) {
    assert.throws(() => VeskaPembrixSchema.migrate(app, content), { message }, JSON.stringify(content));
  }
});

test('current content passes, missing identity fields are written, the input is copied', () => {
  const content = { slides: [], nested: { a: 1 } };
  const result = VeskaPembrixSchema.migrate(' ORVANE ', content);
  assert.deepEqual(result.content, {
    slides: [], nested: { a: 1 }, schema: 'veska.orvane.presentation', projectType: 'presentation', formatVersion: 1,
  });
  assert.deepEqual([result.fromVersion, result.toVersion, result.migrated, result.steps], [1, 1, false, []]);
  assert.equal(result.descriptor, VeskaPembrixSchema.describe('orvane'));
  assert.notEqual(result.content.nested, content.nested);
  assert.equal('schema' in content, false);
  assert.deepEqual(VeskaPembrixSchema.normalize('orvane', { formatVersion: '1', schema: '' }).formatVersion, 1);
  assert.ok(Object.isFrozen(VeskaPembrixSchema) && Object.isFrozen(VeskaPembrixSchema.DESCRIPTORS.orvane));
});
