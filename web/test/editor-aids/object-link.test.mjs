// What the object link dialog stores for each link type, and its slide list.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { objectLinkFromForm, slideLinkOptions } from '../../lib/editor/aids/object-link.js';

test('Apply keeps only targets the link rules allow, with the failure text per type', () => {
  const cases = [
    [{ type: 'web', target: 'www.example.org' }, { link: { type: 'web', target: 'https://www.example.org/', name: '' } }],
    [{ type: 'web', target: 'javascript:alert(1)' }, { error: 'invalidUrl' }],
    [{ type: 'web', target: '' }, { error: 'invalidUrl' }],
    [{ type: 'email', target: '' }, { error: 'missingUrl' }],
    [{ type: 'slide', target: 'slide-2' }, { link: { type: 'slide', target: 'slide-2', name: '' } }],
    [{ type: 'slide', target: ' ' }, { error: 'missingUrl' }],
    [{ type: 'file', target: '/home/ana/notes.pdf', name: 'notes.pdf' }, { link: { type: 'file', target: '/home/ana/notes.pdf', name: 'notes.pdf' } }],
    [{ type: 'file', target: 'https://example.org/x.pdf' }, { error: 'missingUrl' }],
    [{ type: 'bogus', target: 'https://example.org' }, { link: { type: 'web', target: 'https://example.org/', name: '' } }],
  ];
  for (const [form, expected] of cases) assert.deepEqual(objectLinkFromForm(form), expected, JSON.stringify(form));
  const mail = objectLinkFromForm({ type: 'email', target: 'ana@example.org' });
  assert.equal(mail.link.type, 'email');
  assert.match(mail.link.target, /ana@example\.org/);
});

test('the slide list numbers every slide and names unnamed ones', () => {
  assert.deepEqual(slideLinkOptions([{ id: 'a', name: 'Intro' }, { id: 'b', name: '  ' }]).map((o) => [o.value, o.text.replace(/^(\d+\. ).*$/, '$1') + (o.text.endsWith('Intro') ? 'Intro' : 'fallback')]),
    [['a', '1. Intro'], ['b', '2. fallback']]);
});
