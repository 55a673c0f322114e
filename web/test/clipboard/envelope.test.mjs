// The suite clipboard envelope: encoding round trip, rejection of bad and foreign data, items,
// HTML embedding and extraction, and the order in which a clipboard's members are tried.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { modelApi as charts } from '../../lib/charts/index.js';
import { createClipboardApi } from '../../lib/clipboard/index.js';

const clip = createClipboardApi({ charts: () => charts });
const b64 = (value) => Buffer.from(typeof value === 'string' ? value : JSON.stringify(value), 'utf8').toString('base64');
const valid = { kind: 'veska-hestral-clipboard', version: 1, items: [] };

test('encode and decode round trip: members in order, Unicode and an envelope larger than one Base64 slice', () => {
  const big = 'ž€😀'.repeat(20000);
  const envelope = clip.createEnvelope({
    sourceApp: 'slides', sourceVersion: 2, metadata: { count: 1, when: new Date(0), fn: () => 1 },
    items: [{ type: 'shape', name: big, data: { text: 'Šola' }, native: { id: 'a' } }],
  });
  assert.deepEqual(Object.keys(envelope), ['kind', 'version', 'createdAt', 'source', 'items', 'metadata']);
  assert.match(envelope.createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.deepEqual(envelope.source, { app: 'slides', version: '2' });
  assert.deepEqual(envelope.metadata, { count: 1, when: '1970-01-01T00:00:00.000Z' });
  const text = clip.encodeEnvelope(envelope);
  assert.match(text, /^[A-Za-z0-9+/]+=*$/);
  assert.equal(text, b64(envelope));
  assert.deepEqual(clip.decodeEnvelope(`  ${text}\n`), envelope);
});

test('decodeEnvelope answers null for anything but a version 1 envelope', () => {
  const cases = [
    ['empty', '', null],
    ['not text', 42, null],
    ['bad Base64', '%%%not base64%%%', null],
    ['truncated', b64(valid).slice(0, 20), null],
    ['not JSON', b64('hello'), null],
    ['foreign kind', b64({ ...valid, kind: 'other' }), null],
    ['version 2', b64({ ...valid, version: 2 }), null],
    ['version "1"', b64({ ...valid, version: '1' }), { ...valid, version: '1' }],
    ['items kept as given', b64({ ...valid, items: [{ type: 'video' }] }), { ...valid, items: [{ type: 'video' }] }],
  ];
  for (const [name, input, expected] of cases) assert.deepEqual(clip.decodeEnvelope(input), expected, name);
});

test('items: six types in lower case, every member defaulted, others dropped; plain options encode as unknown source', () => {
  assert.deepEqual(clip.normalizeItem({ type: 'Chart', extra: 1 }), {
    type: 'chart', id: '', name: '', data: {}, style: {}, geometry: {}, accessibility: {}, native: null,
  });
  assert.equal(clip.normalizeItem({ type: 'video' }), null);
  assert.equal(clip.normalizeItem('shape'), null);
  const envelope = clip.createEnvelope({ items: [{ type: 'video' }, null, { type: 'TABLE', id: 7 }] });
  assert.deepEqual(envelope.items.map((item) => [item.type, item.id]), [['table', '7']]);
  const decoded = clip.decodeEnvelope(clip.encodeEnvelope({ items: [] }));
  assert.deepEqual([decoded.source, decoded.items, decoded.metadata], [{ app: 'unknown', version: '' }, [], {}]);
});

test('HTML: the envelope wraps the HTML in one div and is found again however the attribute is written', () => {
  const envelope = clip.createEnvelope({ sourceApp: 'tabula', items: [{ type: 'text', name: 'x' }] });
  const text = clip.encodeEnvelope(envelope);
  assert.equal(clip.htmlEmbed('<b>x</b>'), '<b>x</b>');
  assert.equal(clip.htmlEmbed('<b>x</b>', envelope), `<div data-veska-hestral-clipboard="${text}"><b>x</b></div>`);
  const written = [
    `<div data-veska-hestral-clipboard='${text}'>`,
    `<DIV DATA-VESKA-HESTRAL-CLIPBOARD="${text}">`,
    `<div data-veska-hestral-clipboard = "${text}">`,
    `<meta charset="utf-8"><span data-veska-hestral-clipboard="${text}"></span><div data-veska-hestral-clipboard="${b64({ ...valid, version: 2 })}">`,
  ];
  for (const html of written) assert.equal(clip.envelopeFromHtml(html)?.source.app, 'tabula', html.slice(0, 40));
  assert.equal(clip.envelopeFromHtml(`<div data-veska-hestral-clipboard="${b64({ ...valid, version: 2 })}"><i data-veska-hestral-clipboard="${text}">`), null, 'only the first attribute counts');
  assert.equal(clip.envelopeFromHtml('<div data-other="1">'), null);
  assert.equal(clip.envelopeFromHtml(''), null);
});

test('envelopeFromClipboard tries the envelope member, then the first given text member, then the HTML', () => {
  const of = (app) => clip.createEnvelope({ sourceApp: app });
  const html = clip.htmlEmbed('<p>x</p>', of('html'));
  const cases = [
    ['envelope member first', { envelope: of('member'), hestral: clip.encodeEnvelope(of('text')), html }, 'member'],
    ['text member before HTML', { hestral: clip.encodeEnvelope(of('text')), html }, 'text'],
    ['custom member', { custom: clip.encodeEnvelope(of('custom')) }, 'custom'],
    ['MIME-named member', { 'web application/x-veska-hestral': clip.encodeEnvelope(of('web')) }, 'web'],
    ['corrupt text member falls back to HTML', { hestral: 'broken!!', html }, 'html'],
    ['only the first given text member is tried', { hestral: 'broken!!', custom: clip.encodeEnvelope(of('custom')) }, null],
    ['empty members are skipped', { hestral: '', custom: clip.encodeEnvelope(of('custom')) }, 'custom'],
    ['foreign envelope member ignored', { envelope: { kind: 'x' }, html }, 'html'],
    ['nothing', { text: 'plain' }, null],
  ];
  for (const [name, content, app] of cases) assert.equal(clip.envelopeFromClipboard(content)?.source.app ?? null, app, name);
  assert.equal(clip.envelopeFromClipboard(null), null);
});
