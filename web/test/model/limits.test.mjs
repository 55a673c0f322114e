// The document's bounds, checked on the parsed document before it is normalised or drawn and
// again before a save, and the size of the document as its package entry.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  DOCUMENT_LIMITS, contentBytes, contentSizeProblem, documentLimitProblem, mediaRoomProblem,
  nearlyFullNotice, utf8Length,
} from '../../lib/model/limits.js';
import { jsonEntryBytes } from '../../lib/package/manifest.js';

const object = (id, extra = {}) => ({ id, type: 'text', name: id, x: 0, y: 0, content: { html: 'Hi' }, ...extra });
const slides = (count, objectsEach = 0) => Array.from({ length: count }, (_, s) => ({
  id: `s${s}`, objects: Array.from({ length: objectsEach }, (_, o) => object(`s${s}-o${o}`)),
}));
const doc = (extra = {}) => ({ projectType: 'presentation', metadata: { title: 'Deck' }, slides: slides(1), ...extra });
// A chain of `length` objects on one slide, each placed inside the one before.
const parentChain = (length) => Array.from({ length }, (_, i) => object(`p${i}`, { parentId: i ? `p${i - 1}` : '' }));
// A story through `length` text frames, one per slide.
const story = (length) => Array.from({ length }, (_, i) => ({
  id: `s${i}`, objects: [object(`f${i}`, { content: { html: '', nextFrameId: i + 1 < length ? `f${i + 1}` : '' } })],
}));

describe('document limits', () => {
  test('a table of documents at and past each bound', () => {
    const L = DOCUMENT_LIMITS;
    const cases = [
      ['a blank document', doc(), ''],
      [`${L.slides} slides`, doc({ slides: slides(L.slides, 2) }), ''],
      [`${L.slides + 1} slides`, doc({ slides: slides(L.slides + 1) }),
        'This presentation has 1,001 slides; a presentation can hold up to 1,000.'],
      ['20,000 slides', doc({ slides: slides(20000) }), 'This presentation has 20,000 slides; a presentation can hold up to 1,000.'],
      [`${L.objectsPerList} objects on a slide`, doc({ slides: slides(1, L.objectsPerList) }), ''],
      ['100,000 objects on slide 2', doc({ slides: [...slides(1), { id: 'big', objects: Array.from({ length: 100000 }, (_, i) => object(`o${i}`)) }] }),
        'Slide 2 has 100,000 objects; a slide can hold up to 1,000.'],
      ['too many objects on the master', doc({ master: { id: 'm', objects: Array.from({ length: 1001 }, (_, i) => object(`m${i}`)), topObjects: [] } }),
        'A master page or layout has 1,001 objects; a slide can hold up to 1,000.'],
      [`${L.objects} objects in all`, doc({ slides: slides(20, 1000) }), ''],
      [`${L.objects + 1} objects in all`, doc({ slides: [...slides(20, 1000), { id: 'x', objects: [object('last')] }] }),
        'This presentation has 20,001 objects; a presentation can hold up to 20,000.'],
      [`a parent chain of ${L.chain}`, doc({ slides: [{ id: 's', objects: parentChain(L.chain) }] }), ''],
      [`a parent chain of ${L.chain + 1}`, doc({ slides: [{ id: 's', objects: parentChain(L.chain + 1) }] }),
        'Slide 1 has 201 objects placed inside one another; objects can be placed up to 200 deep.'],
      ['a parent chain of 5,000 is already too many objects', doc({ slides: [{ id: 's', objects: parentChain(5000) }] }),
        'Slide 1 has 5,000 objects; a slide can hold up to 1,000.'],
      ['a parent cycle', doc({ slides: [{ id: 's', objects: [object('a', { parentId: 'b' }), object('b', { parentId: 'a' })] }] }), ''],
      [`a story through ${L.chain} frames`, doc({ slides: story(L.chain) }), ''],
      [`a story through ${L.chain + 1} frames`, doc({ slides: story(L.chain + 1) }),
        'A story runs through 201 linked text frames; a story can run through up to 200.'],
      [`a text of ${L.textLength} characters`, doc({ slides: [{ id: 's', objects: [object('t', { content: { html: 'a'.repeat(L.textLength) } })] }] }), ''],
      ['a 2 MB paragraph on slide 1', doc({ slides: [{ id: 's', objects: [object('t', { content: { html: `<p>${'a'.repeat(2e6)}</p>` } })] }] }),
        'A text on slide 1 has 2,000,007 characters; a text can hold up to 1,000,000.'],
      ['a long title', doc({ metadata: { title: 't'.repeat(L.textLength + 1) } }),
        'A text has 1,000,001 characters; a text can hold up to 1,000,000.'],
      ['a 5 MB picture', doc({ slides: [{ id: 's', objects: [object('i', { type: 'image', content: { src: `data:image/png;base64,${'A'.repeat(5e6)}` } })] }] }), ''],
    ];
    for (const [label, document, message] of cases) assert.equal(documentLimitProblem(document), message, label);
  });

  test('the content size as written, the room for media, the nearly full notice and the refused save (at a limit of 128 KB)', () => {
    const LIMIT = 128 * 1024 * 1024 / 1024;
    const KB = 1024 * 1024 / 1024;
    for (const text of ['plain', 'žabe in čebele', '日本語', 'emoji 😀 and more', '']) {
      assert.equal(utf8Length(text), Buffer.byteLength(text), text);
    }
    // Long strings are counted and written apart from the rest of the text: every kind of character
    // they can hold is counted and written as the whole entry text has it.
    const long = (piece) => piece.repeat(Math.ceil(3000 / piece.length));
    for (const [label, value] of [
      ['a blank document', doc()],
      ['a picture', doc({ assets: [{ id: 'a', src: `data:image/png;base64,${long('AZaz09+/')}` }] })],
      ['quotes and backslashes', doc({ notes: long('say "hi" \\ ') })],
      ['control characters', doc({ notes: long('a\u0000\u0001\n\t\u001f') })],
      ['accents, CJK and emoji', doc({ notes: long('žabe 日本 😀 ') })],
      ['lone surrogates', doc({ notes: long('x\ud800y\udfff') })],
      ['just under and at the long length', doc({ a: 'é'.repeat(1023), b: 'é'.repeat(1024), c: 'q'.repeat(1024) })],
      ['a long key', doc({ [long('k"é')]: 1 })],
      ['the text that stands for a long string', doc({ odd: '\u0000veska-long-string', media: long('m') })],
      ['dates, numbers and nested lists', doc({ when: new Date(0), list: [[1.5e-7, -0, null, true, long('l')]], n: NaN })],
    ]) {
      const entry = Buffer.from(`${JSON.stringify(value, null, 2)}\n`);
      assert.equal(contentBytes(value), entry.length, label);
      assert.deepEqual(Buffer.from(jsonEntryBytes(value)), entry, label);
    }

    const picture = (name, megabytes, slide = 's') => ({ id: slide, objects: [object(name, { type: 'image', content: { src: `data:image/png;base64,${'A'.repeat(megabytes * KB)}` } })] });
    const full = doc({ slides: [picture('Beach', 70), picture('Team', 55, 's2')] });
    const room = LIMIT - contentBytes(full);
    assert.ok(room > 0 && room < 4 * KB);
    assert.equal(mediaRoomProblem(full, room, LIMIT), '');
    assert.match(mediaRoomProblem(full, 40 * KB, LIMIT),
      /^This file would make the project too large to save: it needs [\d.]+ MB and the project has [\d.]+ MB left of the [\d.]+ MB it can hold\. Remove pictures or media from the project to make room\.$/);
    assert.match(nearlyFullNotice(full, LIMIT), /^This project takes [\d.]+ MB of the [\d.]+ MB a project can hold: [\d.]+ MB are left for new pictures and media\.$/);
    assert.equal(nearlyFullNotice(doc({ slides: [picture('Beach', 100)] }), LIMIT), '', 'below nine tenths');
    assert.equal(contentSizeProblem(full, LIMIT), '');

    const over = doc({ slides: [picture('Beach', 70), picture('Team', 55, 's2'), picture('Logo', 8, 's3')] });
    assert.match(contentSizeProblem(over, LIMIT),
      /^The project is too large to save: its slides and embedded media take [\d.]+ MB, and a project can hold [\d.]+ MB\. Remove or replace media to free [\d.]+ MB; the largest are "Beach" on slide 1 \([\d.]+ MB\), "Team" on slide 2 \([\d.]+ MB\), "Logo" on slide 3 \([\d.]+ MB\)\.$/);
  });
});
