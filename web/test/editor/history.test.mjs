import assert from 'node:assert/strict';
import { afterEach, beforeEach, test } from 'node:test';
import {
  HISTORY_LIMIT, commitHistory, commitInlineTextMutation, historyCodec, inlineTextFamily, redo, restoreHistory,
  snapshotDocument, snapshotJson, undo,
} from '../../lib/editor/history.js';
import { execute, registerCommand } from '../../lib/editor/commands.js';
import { inferHistoryLabel } from '../../lib/editor/history-labels.js';
import { createSnapshotCodec } from '../../lib/editor/snapshots.js';
import { noteObjectsWritten } from '../../lib/editor/written.js';
import * as flow from '../../lib/dtp/flow.js';
import { t, tf } from '../../lib/editor/i18n.js';
import { editorEnv, loadBlankDocument, manualClock, state } from './editor-env.mjs';

let clock;

beforeEach(() => {
  editorEnv();
  loadBlankDocument();
  clock = manualClock();
});

afterEach(() => clock.restore());

function shape(id, name, extra = {}) {
  return { id, type: 'shape', name, x: 10, y: 20, width: 100, height: 50, rotation: 0, opacity: 1, z: 1, style: {}, content: {}, ...extra };
}

const slide = () => state.project.slides[0];

test('at most 80 entries: the oldest are dropped and undo reaches the oldest kept state', () => {
  for (let i = 1; i <= 85; i += 1) {
    state.project.metadata.title = `title ${i}`;
    clock.advance(5000);
    commitHistory('');
  }
  assert.equal(state.history.length, HISTORY_LIMIT);
  assert.equal(state.historyIndex, HISTORY_LIMIT - 1);
  assert.equal(state.savedHistoryIndex, -1, 'the saved start state was dropped');
  for (let i = 0; i < 79; i += 1) undo();
  assert.equal(state.historyIndex, 0);
  assert.equal(state.project.metadata.title, 'title 6');
  assert.equal(undo(), false, 'nothing older is kept');
  redo();
  assert.equal(state.project.metadata.title, 'title 7');
  assert.equal(state.dirty, true);
});

test('a commit that changes nothing adds no entry; undo back onto the saved entry clears the flag', () => {
  assert.equal(commitHistory(''), false);
  assert.equal(state.history.length, 1);
  slide().name = 'Intro';
  commitHistory('');
  assert.equal(state.dirty, true);
  undo();
  assert.equal(state.dirty, false);
  assert.equal(slide().name, 'Slide 1');
});

test('coalescing: keystrokes within a second are one entry, never into the saved entry', () => {
  const type = (text, gap) => {
    clock.advance(gap);
    state.project.metadata.title = text;
    commitHistory('', { coalesceKey: 'inline-text:frame-1:typing' });
  };
  const cases = [
    // [what happens, expected number of entries after it]
    [() => type('a', 10), 2],
    [() => type('ab', 400), 2],
    [() => type('abc', 400), 2],
    [() => type('abcd', 1200), 3],
    [() => { state.savedHistoryIndex = state.historyIndex; }, 3],
    [() => type('abcde', 100), 4],
    [() => type('abcdef', 100), 4],
    [() => { clock.advance(100); state.project.metadata.title = 'x'; commitHistory('', { coalesceKey: 'other' }); }, 5],
  ];
  cases.forEach(([step, entries], index) => {
    step();
    assert.equal(state.history.length, entries, `step ${index}`);
  });
  assert.equal(inlineTextFamily('insertText'), 'typing');
  assert.equal(inlineTextFamily('deleteContentBackward'), 'delete');
  assert.equal(inlineTextFamily('insertFromPaste'), 'paste');
  clock.advance(10);
  state.project.metadata.title = 'pasted';
  commitInlineTextMutation('insertFromPaste', { rootId: 'frame-1' });
  clock.advance(10);
  state.project.metadata.title = 'pasted twice';
  commitInlineTextMutation('insertFromPaste', { rootId: 'frame-1' });
  assert.equal(state.history.length, 7, 'pastes never coalesce');
});

test('save, undo twice, edit: the saved state is cut off and the flag stays set', () => {
  for (const name of ['one', 'two', 'three']) {
    slide().name = name;
    clock.advance(2000);
    commitHistory('');
  }
  state.savedHistoryIndex = state.historyIndex;
  undo();
  undo();
  assert.equal(state.dirty, true);
  slide().name = 'other';
  commitHistory('');
  assert.equal(state.savedHistoryIndex, -1);
  undo();
  undo();
  redo();
  assert.equal(state.dirty, true);
});

test('labels name what changed', () => {
  const base = () => ({ master: { objects: [], topObjects: [] }, masterPages: [], slides: [{ id: 's1', name: 'A', objects: [] }], settings: { width: 1 } });
  const withObjects = (...objects) => ({ ...base(), slides: [{ id: 's1', name: 'A', objects }] });
  const label = (previous, next) => inferHistoryLabel(previous, next, { text: t, textf: tf });
  const three = [shape('a', 'A'), shape('b', 'B'), shape('c', 'C')];
  const cases = [
    [null, base(), 'Edited project'],
    [base(), withObjects(shape('a', 'Box')), 'Added Box'],
    [base(), withObjects(shape('a', '')), 'Added Object'],
    [base(), withObjects(shape('a', 'A'), shape('b', 'B')), 'Added 2 objects'],
    [withObjects(...three), base(), 'Deleted 3 objects'],
    [withObjects(shape('a', 'Box')), withObjects(shape('a', 'Box', { x: 99 })), 'Transform: Box'],
    [withObjects(shape('a', 'Box')), withObjects(shape('a', 'Lid')), 'Renamed Lid'],
    [withObjects(shape('a', 'Box')), withObjects(shape('a', 'Box', { style: { fill: '#000' } })), 'Appearance: Box'],
    [withObjects(shape('a', 'Box')), withObjects(shape('a', 'Box', { content: { text: 'x' } })), 'Content: Box'],
    [withObjects(shape('a', 'Box')), withObjects(shape('a', 'Box', { locked: true })), 'Settings: Box'],
    [withObjects(...three), withObjects(...three.map((o) => ({ ...o, y: 1 }))), 'Edited 3 objects'],
    [base(), { ...base(), slides: [...base().slides, { id: 's2', objects: [] }] }, 'Slide structure'],
    [base(), { ...base(), slides: [{ id: 's1', name: 'B', objects: [] }] }, 'Edited slide'],
    [base(), { ...base(), stylePresets: [{ id: 'p' }] }, 'Style presets'],
    [base(), { ...base(), settings: { width: 2 } }, 'Presentation settings'],
  ];
  for (const [previous, next, expected] of cases) assert.equal(label(previous, next), expected);

  // Through a commit: the entry carries the inferred label.
  slide().objects.push(shape('object-1', 'Logo'));
  commitHistory('');
  assert.equal(state.historyMeta.at(-1).label, 'Added Logo');
  assert.equal(state.historyMeta[0].label, 'Project opened');
});

test('large media is kept once for all entries and restored exactly', () => {
  const media = `data:image/png;base64,${'A'.repeat(2_000_000)}`;
  state.project.assets.push({ id: 'asset-1', kind: 'image', name: 'big.png', dataUrl: media });
  commitHistory('');
  for (let i = 0; i < 79; i += 1) {
    slide().name = `name ${i}`;
    clock.advance(2000);
    commitHistory('');
  }
  const pooled = historyCodec().stats().chars;
  assert.ok(pooled < media.length * 1.1, `the history holds ${pooled} characters of shared text`);
  assert.ok(state.history.every((entry) => historyCodec().textOf(entry).length < 100_000), 'entries hold references, not media');

  const expected = JSON.stringify(state.project);
  assert.equal(snapshotJson(state.historyIndex), expected);
  restoreHistory(3);
  assert.equal(state.project.assets[0].dataUrl, media);
  assert.equal(snapshotDocument(3).assets[0].dataUrl, media);
});

test('snapshot texts: equal documents give equal texts; document strings that look like references survive', () => {
  const codec = createSnapshotCodec({ minLength: 8 });
  const tricky = { a: '\u0000veska-shared:1', b: 'short', c: 'x'.repeat(20), d: ['x'.repeat(20)] };
  const text = codec.encode(tricky);
  assert.deepEqual(codec.decode(text), tricky);
  assert.equal(codec.encode(structuredClone(tricky)), text);
  assert.equal(codec.expand(text), JSON.stringify(tricky));
  codec.sweep([], { force: true });
  assert.throws(() => codec.decode(text), /no longer holds/);
});

test('pooled strings that share their length and both ends are told apart; an equal string made anew finds its entry', () => {
  const codec = createSnapshotCodec({ minLength: 8 });
  const middle = (letter) => `data:image/jpeg;base64,${'A'.repeat(100)}${letter}${'Z'.repeat(100)}`;
  const [one, two] = [middle('B'), middle('C')];
  const doc = { a: one, b: two, c: one };
  const text = codec.encode(doc);
  assert.equal(codec.stats().strings, 2, 'two strings pooled');
  assert.deepEqual(codec.decode(text), doc);
  assert.equal(codec.encode({ a: middle('B'), b: middle('C'), c: middle('B') }), text, 'equal strings made anew');
  // Only the string no longer referred to leaves the pool.
  const onlyTwo = codec.encode({ b: two });
  codec.sweep([onlyTwo], { force: true });
  assert.equal(codec.stats().strings, 1);
  assert.deepEqual(codec.decode(onlyTwo), { b: two });
  assert.throws(() => codec.decode(text), /no longer holds/);
  assert.equal(codec.encode({ b: middle('C') }), onlyTwo);
});

test('a document snapshot reuses unchanged objects and is the same text as a whole encoding, edit after edit', () => {
  const codec = createSnapshotCodec({ minLength: 8 });
  const plain = createSnapshotCodec({ minLength: 8 });
  const whole = (doc) => plain.decode(plain.encode(doc)) && JSON.stringify(doc, (k, v) => (typeof v === 'string' && v.length >= 8 ? `\u0000ref:${v}` : v));
  const ours = (doc) => JSON.stringify(codec.decode(codec.encode(doc)), (k, v) => (typeof v === 'string' && v.length >= 8 ? `\u0000ref:${v}` : v));
  const doc = {
    title: 'Deck', n: NaN, skip: undefined, when: new Date(0),
    master: { id: 'm', objects: [{ id: 'mo', text: 'a long master text' }], topObjects: [] },
    masterPages: [{ id: 'mp', objects: [{ id: 'x', list: [1, undefined, 'longer string here'] }] }],
    slides: [
      { id: 's1', objects: [{ id: 'a', x: 1, style: { fill: '#fff' } }, { id: 'b', html: 'a rich text long enough', f: () => 1 }] },
      { id: 's2', name: 'Second', objects: [null, 3, 'short', { id: 'c', nested: { deep: [{ v: 'pooled string value' }] } }] },
    ],
  };
  const texts = [];
  const steps = [
    () => {},
    (d) => { d.slides[0].objects[0].x = 2; },
    (d) => { d.slides[1].objects[3].nested.deep[0].v = 'another pooled value'; },
    (d) => { d.slides[0].objects.push({ id: 'd', y: 4 }); },
    (d) => { d.slides.reverse(); },
    (d) => { d.master.objects[0].text = 'short'; },
  ];
  for (const step of steps) {
    step(doc);
    assert.equal(ours(doc), whole(doc));
    texts.push(codec.encode(doc));
    assert.deepEqual(codec.decode(texts.at(-1)), JSON.parse(JSON.stringify(doc)));
  }
  assert.equal(new Set(texts).size, texts.length, 'every edit gives another text');
  assert.equal(codec.encode(doc), texts.at(-1), 'an unchanged document gives the same text');
});

// The check of the objects an edit took as unchanged runs in parts while the editor is idle: the
// objects it reaches in a later part are read as they are then, and the entry checked is never
// changed itself.
test('the idle check of other pages, done in parts, gives the document as it is when each part runs', () => {
  const codec = createSnapshotCodec({ minLength: 8 });
  const doc = {
    slides: [
      { id: 's1', objects: [{ id: 'here', x: 1 }] },
      { id: 's2', objects: Array.from({ length: 40 }, (_, i) => ({ id: `o${i}`, x: i, style: { fill: '#ffffff' } })) },
    ],
  };
  codec.snapshot(doc);
  const entry = codec.snapshot(doc, { changed: new Set(['here']) });
  const trusted = codec.lastTrustedObjects();
  assert.equal(trusted.length, 40);
  const before = codec.expand(entry);
  doc.slides[1].objects[2].x = 'early';
  const check = codec.settling(entry, trusted);
  assert.equal(check.step(() => true), false, 'the first part stops when asked');
  doc.slides[1].objects[39].style.fill = '#000000';
  assert.equal(check.step(), true);
  assert.equal(codec.expand(check.result()), JSON.stringify(doc));
  assert.equal(codec.expand(entry), before, 'the entry checked stays as it was');
  const again = codec.snapshot(doc, { changed: new Set(['here']) });
  const unchanged = codec.settling(again, codec.lastTrustedObjects());
  unchanged.step();
  assert.equal(unchanged.result(), again, 'nothing changed: the same entry');
});

test('undo and redo take over the objects a step left alone and give back the rest exactly', () => {
  slide().objects.push(shape('a', 'Kept'), shape('b', 'Moved', { style: { fill: '#123456' } }));
  commitHistory('');
  const before = JSON.stringify(state.project);
  const kept = slide().objects.find((o) => o.id === 'a');
  const moved = slide().objects.find((o) => o.id === 'b');
  moved.x = 400;
  moved.style.fill = '#abcdef';
  slide().objects.push(shape('c', 'Added'));
  clock.advance(2000);
  commitHistory('');
  const after = JSON.stringify(state.project);

  undo();
  assert.equal(JSON.stringify(state.project), before);
  assert.equal(slide().objects.find((o) => o.id === 'a'), kept, 'an object the step left alone is the same object');
  assert.notEqual(slide().objects.find((o) => o.id === 'b'), moved);
  // The restored document is the shown one from now on: changing it and committing records it.
  slide().objects.find((o) => o.id === 'a').name = 'Renamed';
  clock.advance(2000);
  commitHistory('');
  assert.equal(state.historyMeta.at(-1).label, 'Renamed Renamed');
  assert.equal(snapshotJson(state.historyIndex), JSON.stringify(state.project));
  // So is an object the restore read afresh.
  undo();
  redo();
  slide().objects.find((o) => o.id === 'b').style.fill = '#00ff00';
  clock.advance(2000);
  commitHistory('');
  assert.equal(snapshotJson(state.historyIndex), JSON.stringify(state.project));
  undo();
  assert.equal(slide().objects.find((o) => o.id === 'b').style.fill, '#123456');
  undo();
  assert.equal(JSON.stringify(state.project), before);
  redo();
  assert.equal(slide().objects.find((o) => o.id === 'a').name, 'Renamed');
  assert.notEqual(JSON.stringify(state.project), after, 'the redone step is the newer branch');
});

test('typing records the frame typed into, the story text kept in a frame on another slide and what it changed besides', () => {
  const text = (id, content = {}) => shape(id, id, { type: 'text', content: { html: '', ...content } });
  state.project.slides.push({ ...structuredClone(slide()), id: 'second', objects: [text('root', { html: '<p>Story</p>', nextFrameId: 'tail' })] });
  slide().objects.push(text('own', { html: '<p>Own</p>' }), text('tail', { prevFrameId: 'root' }), shape('beside', 'Beside'));
  commitHistory('');
  globalThis.VeskaDtpTextFlow = flow;
  try {
    const cases = [
      ['own', () => { slide().objects.find((o) => o.id === 'own').content.html = '<p>Own text</p>'; }],
      ['tail', () => { state.project.slides[1].objects[0].content.html = '<p>Story goes on</p>'; }],
      // Written besides the frame (a connector following it): recorded in the same entry.
      ['own', () => { slide().objects.find((o) => o.id === 'own').content.html = '<p>Own text, more</p>'; slide().objects.find((o) => o.id === 'beside').x = 70; }],
    ];
    for (const [frame, type] of cases) {
      state.inlineTextEditId = frame;
      type();
      clock.advance(5000);
      commitInlineTextMutation('insertText');
      assert.equal(snapshotJson(state.historyIndex), JSON.stringify(state.project), `typing in ${frame}`);
    }
  } finally {
    delete globalThis.VeskaDtpTextFlow;
    state.inlineTextEditId = '';
  }
  // Any other edit compares every object again.
  state.project.slides[1].objects[0].name = 'Renamed elsewhere';
  commitHistory('');
  assert.equal(snapshotJson(state.historyIndex), JSON.stringify(state.project));
});

// An edit is compared on the page shown and the master pages; the other pages are checked once the
// editor is idle. Whatever the edit touched elsewhere ends up in its entry, so undo and redo give
// back exactly the documents the user had.
test('an edit that also changes another page is recorded whole, by the idle check or before any history step', async () => {
  state.project.slides.push({ ...structuredClone(slide()), id: 'other', objects: [shape('far', 'Far')] });
  slide().objects.push(shape('near', 'Near'));
  commitHistory('');
  const far = () => state.project.slides[1].objects[0];
  const near = () => slide().objects[0];
  const doc = () => JSON.stringify(state.project);
  const entry = () => historyCodec().expand(state.history[state.historyIndex]);
  // The idle check runs in slices between tasks: wait for the entry to take the change (a bounded
  // number of turns; on a busy machine one slice may not finish it).
  const idle = async () => {
    for (let turn = 0; turn < 2000 && entry() !== doc(); turn += 1) await new Promise((resolve) => setTimeout(resolve, 1));
  };
  const cases = [
    // [what happens before the history is read again, how it is read]
    ['the idle check', idle],
    ['an undo right after', async () => {}],
    ['the next edit right after', async () => {
      near().name = 'Near again';
      clock.advance(5000);
      commitHistory('');
    }],
  ];
  for (const [label, then] of cases) {
    const before = doc();
    const farBefore = far().name;
    near().x += 10;
    far().name = `${far().name}+`;
    clock.advance(5000);
    assert.equal(commitHistory(''), true);
    await then();
    const after = doc();
    if (label === 'the idle check') assert.equal(entry(), after, label);
    const steps = state.historyIndex;
    undo();
    if (label === 'the next edit right after') undo();
    assert.equal(doc(), before, `${label}: undo gives back the document before the edit`);
    assert.equal(far().name, farBefore, label);
    redo();
    if (label === 'the next edit right after') redo();
    assert.equal(doc(), after, `${label}: redo gives back the edit with its change on the other page`);
    assert.equal(state.historyIndex, steps, label);
  }
  // A command right after, changing the other page too: its undo step takes back only its own
  // change there (the first edit's entry took what it made before the command ran).
  registerCommand('test-rename-far', ({ name }) => {
    near().x += 1;
    far().name = name;
    clock.advance(5000);
    return commitHistory('');
  });
  await execute('test-rename-far', { name: 'Far by the first command' });
  const afterFirst = doc();
  await execute('test-rename-far', { name: 'Far by the second command' });
  undo();
  assert.equal(doc(), afterFirst, 'undo of the second command gives back the document after the first');
  redo();
  // An edit that changed nothing on the page shown is compared whole at once.
  far().name = 'Far only';
  clock.advance(5000);
  assert.equal(commitHistory(''), true);
  assert.equal(entry(), doc());
});

// Undo and redo take the objects of other pages over from the document shown by the text they were
// last written as, without comparing them: an object the step left alone is the same object, a
// change not yet recorded on the page shown is taken back like the rest, and a change that an edit
// which said what it wrote made on another page besides (no entry holds it) is never lost: it stays
// in the document and the next check of everything records it.
test('undo and redo take over the other pages, take back what is not yet recorded on the page shown and lose nothing', () => {
  state.project.slides.push({ ...structuredClone(slide()), id: 'other', objects: [shape('far', 'Far'), shape('still', 'Still')] });
  slide().objects.push(shape('near', 'Near'), shape('beside', 'Beside'));
  commitHistory('');
  const far = () => state.project.slides[1].objects[0];
  const near = () => slide().objects[0];
  const doc = () => JSON.stringify(state.project);
  const shown = () => JSON.stringify(slide());
  const before = shown();
  const still = state.project.slides[1].objects[1];
  for (const step of [1, 2]) {
    near().x += step;
    far().x += step;
    noteObjectsWritten([near()]);
    clock.advance(5000);
    assert.equal(commitHistory(''), true);
  }
  const after = shown();
  undo();
  undo();
  assert.equal(shown(), before, 'undo gives back the page shown');
  assert.equal(state.project.slides[1].objects[1], still, 'an object no step touched is the same object');
  assert.equal(far().x, 13, 'the change on the other page is kept');
  redo();
  redo();
  assert.equal(shown(), after, 'redo gives back the page shown');
  // The next edit that says nothing checks everything: its entry holds the kept change.
  beside().name = 'Beside again';
  clock.advance(5000);
  commitHistory('');
  assert.equal(snapshotJson(state.historyIndex), doc());
  assert.equal(far().x, 13);
  // A change on the page shown that no entry holds yet is taken back by undo like the rest.
  const recorded = doc();
  clock.advance(5000);
  near().name = 'Renamed';
  commitHistory('');
  beside().name = 'Not recorded';
  undo();
  assert.equal(doc(), recorded);

  function beside() { return slide().objects[1]; }
});
