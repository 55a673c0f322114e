// Copies with new identities, repeated duplication, and deletion with the repair of references.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { cloneIdMap, cloneObjectsWithNewIds } from '../../lib/editor/objects/clone.js';
import { deleteSelectedObject, selectSameType } from '../../lib/editor/objects/delete.js';
import { duplicateSelectedInPlace, duplicateSelectedObject } from '../../lib/editor/objects/duplicate.js';
import { add, historyLength, objects, opsEnv, select, slide, state } from './ops-env.mjs';

beforeEach(() => opsEnv());

// Three linked text frames: a (root, holds the story) → b → c.
function story() {
  const a = add({ type: 'text', id: 'object-a', content: { html: '<p>Once upon a time</p>', nextFrameId: 'object-b' } });
  const b = add({ type: 'text', id: 'object-b', content: { html: '', prevFrameId: 'object-a', nextFrameId: 'object-c', storyRootId: 'object-a', linkedBackupHtml: '<p>x</p>' } });
  const c = add({ type: 'text', id: 'object-c', content: { html: '', prevFrameId: 'object-b', storyRootId: 'object-a' } });
  return [a, b, c];
}

test('clones: new ids, shared new group ids, links among the copies mapped, links outside dropped', () => {
  const [a, b] = story();
  const x = add({ type: 'shape', id: 'object-x', groupId: 'group-1', x: 10, y: 20 });
  const y = add({ type: 'shape', id: 'object-y', groupId: 'group-1', states: [{}], events: [{}] });
  const linked = add({ type: 'connector', content: { fromId: 'object-x', toId: 'object-y', fromAnchor: { side: 'right', t: 200 }, toAnchor: { side: 'left' } } });
  const half = add({ type: 'connector', content: { fromId: 'object-x', toId: 'object-a', fromAnchor: { side: 'top' }, toAnchor: { side: 'left' } } });
  const copies = cloneObjectsWithNewIds([b, x, y, linked, half], { x: 5, y: -5 });
  const map = cloneIdMap(copies);
  assert.deepEqual(Object.keys(copies), ['0', '1', '2', '3', '4'], 'the id map is hidden');
  assert.equal(map.size, 5);
  assert.ok(copies.every((copy, i) => copy.id === map.get([b, x, y, linked, half][i].id) && copy.id.startsWith('object-')));
  const [cb, cx, cy, cLinked, cHalf] = copies;
  assert.deepEqual([cx.x, cx.y], [15, 15]);
  assert.ok(cx.groupId.startsWith('group-') && cx.groupId !== 'group-1' && cx.groupId === cy.groupId);
  assert.ok(!('states' in cy) && !('events' in cy));
  // b without its previous frame becomes the root of its own story, without a backup.
  assert.deepEqual([cb.content.prevFrameId, cb.content.nextFrameId, cb.content.storyRootId], ['', '', cb.id]);
  assert.ok(!('linkedBackupHtml' in cb.content));
  assert.deepEqual([cLinked.content.fromId, cLinked.content.toId], [cx.id, cy.id]);
  assert.deepEqual([cLinked.content.fromAnchor, cLinked.content.toAnchor], [{ side: 'right', t: 100 }, { side: 'left', t: 50 }]);
  assert.deepEqual([cHalf.content.fromId, cHalf.content.toId, cHalf.content.toAnchor], [cx.id, '', null]);
  // The root and the last frame without the middle one: two separate stories.
  const c = objects().find((o) => o.id === 'object-c');
  const [ca, cc] = cloneObjectsWithNewIds([a, c], 0);
  assert.deepEqual([ca.content.nextFrameId, ca.content.storyRootId], ['', ca.id]);
  assert.deepEqual([cc.content.prevFrameId, cc.content.storyRootId], ['', cc.id]);
  assert.equal(b.content.storyRootId, 'object-a', 'the sources are untouched');
  assert.equal(a.content.nextFrameId, 'object-b');
});

test('repeated duplication: +18 then +36, or the step the user moved the first copy by', () => {
  const source = add({ type: 'shape', x: 100, y: 100, z: 3 });
  add({ type: 'shape', z: 9 });
  select(source);
  const before = historyLength();
  const [first] = duplicateSelectedObject();
  assert.deepEqual([first.x, first.y, first.z], [118, 118, 10]);
  assert.deepEqual([...state.selectedObjectIds], [first.id]);
  const [second] = duplicateSelectedObject();
  assert.deepEqual([second.x, second.y], [136, 136]);
  first.x += 40; // moved, but it is no longer the selection: a fresh start
  second.x += 40;
  second.y -= 36;
  const [third] = duplicateSelectedObject();
  assert.deepEqual([third.x, third.y], [216, 64], 'continues the step the user set');
  assert.equal(historyLength(), before + 3);
  const [inPlace] = duplicateSelectedInPlace();
  assert.deepEqual([inPlace.x, inPlace.y], [216, 64]);
  assert.equal(state.duplicateRepeatState, null);
});

test('duplicates stack above everything in the order of what they copy; a connector keeps only copied ends', () => {
  const a = add({ type: 'shape', z: 5 });
  const b = add({ type: 'shape', z: 2 });
  const connector = add({ type: 'connector', z: 1, content: { fromId: a.id, toId: b.id } });
  select(a, b, connector);
  const copies = duplicateSelectedObject();
  assert.deepEqual(copies.map((c) => c.z), [8, 7, 6]);
  assert.deepEqual([copies[2].content.fromId, copies[2].content.toId], [copies[0].id, copies[1].id]);
  select(connector);
  const [alone] = duplicateSelectedObject();
  assert.deepEqual([alone.content.fromId, alone.content.toId, alone.content.fromAnchor], ['', '', null]);
});

test('deleting the first of three linked frames hands the story to the second', () => {
  const [a, b, c] = story();
  select(a);
  assert.equal(deleteSelectedObject(), true);
  assert.deepEqual(objects().map((o) => o.id), [b.id, c.id]);
  assert.deepEqual([b.content.html, b.content.text, b.content.prevFrameId, b.content.storyRootId],
    ['<p>Once upon a time</p>', 'Once upon a time', '', b.id]);
  assert.ok(!('linkedBackupHtml' in b.content));
  assert.equal(c.content.storyRootId, b.id);
  assert.equal(state.selectedObjectIds.size, 0);
});

test('deleting a middle frame joins its neighbours; paths, connectors and steps are repaired; locked objects stay', () => {
  const [a, b, c] = story();
  const path = add({ type: 'path', id: 'object-p' });
  const onPath = add({ type: 'text', content: { html: '<p>x</p>', textPathTargetId: 'object-p' } });
  const connector = add({ type: 'connector', content: { fromId: 'object-p', toId: 'object-a', fromAnchor: { side: 'top' }, toAnchor: { side: 'left' } } });
  const locked = add({ type: 'shape', locked: true });
  slide().animationSequence = [
    { objectId: 'object-b', phase: 'enter', type: 'fade' }, { objectId: 'object-p', phase: 'exit', type: 'fade' },
    { objectId: 'object-a', phase: 'enter', type: 'fade' },
  ];
  select(b, path, locked);
  const before = historyLength();
  deleteSelectedObject();
  assert.deepEqual(objects().map((o) => o.id), [a.id, c.id, onPath.id, connector.id, locked.id]);
  assert.deepEqual([a.content.nextFrameId, c.content.prevFrameId, c.content.storyRootId], [c.id, a.id, a.id]);
  assert.equal(onPath.content.textPathTargetId, '');
  assert.deepEqual([connector.content.fromId, connector.content.fromAnchor, connector.content.toId],
    ['', null, a.id]);
  assert.deepEqual(slide().animationSequence.map((s) => s.objectId), ['object-a']);
  assert.equal(historyLength(), before + 1);
  select(locked);
  assert.equal(deleteSelectedObject(), false);
  assert.equal(historyLength(), before + 1);
});

test('select same type selects every object of the primary object\'s type', () => {
  const a = add({ type: 'shape' });
  add({ type: 'text' });
  const c = add({ type: 'shape' });
  select(c);
  selectSameType();
  assert.deepEqual([...state.selectedObjectIds].sort(), [a.id, c.id].sort());
  assert.equal(state.selectedObjectId, c.id);
});
