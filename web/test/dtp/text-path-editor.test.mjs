// Text on a path in the editor without a page: putting a frame on a path through the panel's
// property writer (chain cut, own root, wrap off, one column, geometry, group, stacking), taking it
// off, the stacking after layer moves, the panel subsection, and the offsets between the editable
// copy of the text and the characters of the path drawing.
import assert from 'node:assert/strict';
import { afterEach, beforeEach, describe, test } from 'node:test';
import * as flow from '../../lib/dtp/flow.js';
import * as path from '../../lib/dtp/path.js';
import { addCanvasHook } from '../../lib/editor/canvas/hooks.js';
import { writeObjectProperty } from '../../lib/editor/panels/apply.js';
import { state } from '../../lib/editor/state.js';
import {
  dtpTextPathPropertiesHtml, installTextPathHooks, pathIndexForProxyOffset, proxyOffsetForPathIndex, textPathCharMap,
} from '../../lib/editor/linked/text-path.js';
import {
  enforceTextPathLayerOrder, ensureTextPathGroup, ensureTextPathLayerOrder,
} from '../../lib/editor/linked/text-path-order.js';

const text = (id, html, extra = {}) => ({
  id, type: 'text', name: id, x: 10, y: 10, width: 200, height: 60, z: 1, content: { html, text: html.replace(/<[^>]+>/g, '') },
  style: { fontSize: 20, columns: 3, wrapAroundObjects: true }, ...extra,
});
const shape = (id, extra = {}) => ({
  id, type: 'shape', name: id, x: 300, y: 120, width: 240, height: 160, rotation: 12, z: 1, content: { shapeType: 'oval' }, style: { flipX: true }, ...extra,
});

let removers = [];
beforeEach(() => {
  globalThis.VeskaDtpTextFlow = flow;
  globalThis.VeskaDtpTextPath = path;
  removers = [];
  installTextPathHooks((name, fn) => { removers.push(addCanvasHook(name, fn)); });
});
afterEach(() => {
  for (const remove of removers) remove();
  delete globalThis.VeskaDtpTextFlow;
  delete globalThis.VeskaDtpTextPath;
  state.project = null;
});

function project(objects) {
  state.project = { slides: [{ id: 's', objects }] };
  return objects;
}

describe('putting a frame on a path through the panel', () => {
  test('a linked middle frame leaves its chain, takes the path geometry, joins its group and stacks above it', () => {
    const a = text('a', '<p>Story of the chain</p>', { z: 1 });
    const b = text('b', '<p>Own words of b</p>', { z: 2, groupId: 'group-b' });
    const c = text('c', '<p>Own words of c</p>', { z: 3 });
    const ring = shape('ring', { z: 4, groupId: 'group-ring' });
    const objects = project([a, b, c, ring]);
    assert.ok(flow.link(state.project, 'a', 'b'));
    assert.ok(flow.link(state.project, 'b', 'c'));

    assert.equal(writeObjectProperty(b, 'content.textPathTargetId', 'ring', { objects }), 'ring');
    // The chain is cut on both sides: the story stays with a, b and c get back their own text.
    assert.equal(a.content.nextFrameId, '');
    assert.equal(a.content.html.includes('Story of the chain'), true);
    assert.deepEqual([b.content.prevFrameId, b.content.nextFrameId, b.content.storyRootId], ['', '', 'b']);
    assert.equal(b.content.html, '<p>Own words of b</p>');
    assert.deepEqual([c.content.prevFrameId, c.content.storyRootId, c.content.html], ['', 'c', '<p>Own words of c</p>']);
    // On the path: no wrapping, one column, the target's box, rotation and flips.
    assert.equal(b.content.textPathTargetId, 'ring');
    assert.deepEqual([b.style.wrapAroundObjects, b.style.columns], [false, 1]);
    assert.deepEqual([b.x, b.y, b.width, b.height, b.rotation, b.style.flipX, b.style.flipY], [300, 120, 240, 160, 12, true, false]);
    // The target's group wins, and the target moves directly below the frame.
    assert.deepEqual([b.groupId, ring.groupId], ['group-ring', 'group-ring']);
    assert.deepEqual([a.z, ring.z, b.z, c.z], [1, 2, 3, 4]);
  });

  test('groups: the target\'s, else the frame\'s, else a new one', () => {
    const cases = [
      [{ groupId: 'g-target' }, { groupId: 'g-frame' }, 'g-target'],
      [{}, { groupId: 'g-frame' }, 'g-frame'],
      [{}, {}, null],
    ];
    for (const [targetExtra, frameExtra, expected] of cases) {
      const target = shape('t', targetExtra);
      const frame = text('f', '<p>x</p>', frameExtra);
      const id = ensureTextPathGroup(frame, target);
      if (expected) assert.equal(id, expected);
      else assert.match(id, /^group-/);
      assert.equal(frame.groupId, id);
      assert.equal(target.groupId, id);
    }
  });

  test('an object that may not carry the text clears the id, and an empty value takes the frame off', () => {
    const frame = text('f', '<p>x</p>');
    const child = shape('child', { parentId: 'frame-parent' });
    const picture = { id: 'pic', type: 'image', x: 0, y: 0, width: 10, height: 10, content: {}, style: {} };
    const objects = project([frame, child, picture]);
    for (const id of ['child', 'pic', 'missing', 'f']) {
      assert.equal(writeObjectProperty(frame, 'content.textPathTargetId', id, { objects }), '', id);
      assert.equal(frame.content.textPathTargetId, '');
      assert.equal(frame.style.columns, 1, 'the frame was still made ready for a path');
    }
    const ring = shape('ring');
    objects.push(ring);
    assert.equal(writeObjectProperty(frame, 'content.textPathTargetId', 'ring', { objects }), 'ring');
    const geometry = [frame.x, frame.y, frame.width, frame.height];
    assert.equal(writeObjectProperty(frame, 'content.textPathTargetId', '', { objects }), '');
    assert.equal(frame.content.textPathTargetId, '');
    assert.deepEqual([frame.x, frame.y, frame.width, frame.height], geometry, 'taking it off leaves the frame where it is');
  });
});

describe('stacking of frames on paths', () => {
  test('the target moves directly below its frame only when it is above it and shares its parent', () => {
    const cases = [
      // z of text, target, other; parent of target; z after
      [[1, 3, 2], '', [2, 1, 3], 'a target above moves right below the frame'],
      [[3, 1, 2], '', [3, 1, 2], 'a target already below stays where it is'],
      [[1, 3, 2], 'p', [1, 3, 2], 'a target with another parent is left alone'],
    ];
    for (const [zs, parent, expected, message] of cases) {
      const frame = text('f', '<p>x</p>', { z: zs[0], content: { html: '<p>x</p>', textPathTargetId: 't' } });
      const target = shape('t', { z: zs[1], parentId: parent });
      const other = shape('o', { z: zs[2] });
      enforceTextPathLayerOrder([frame, target, other]);
      assert.deepEqual([frame.z, target.z, other.z], expected, message);
    }
  });

  test('renumbering keeps to the siblings: children of other parents keep their order numbers', () => {
    const frame = text('f', '<p>x</p>', { z: 10 });
    const target = shape('t', { z: 30 });
    const child = shape('c', { z: 7, parentId: 'container' });
    assert.equal(ensureTextPathLayerOrder(frame, target, [frame, target, child]), true);
    assert.deepEqual([target.z, frame.z, child.z], [1, 2, 7]);
    assert.equal(ensureTextPathLayerOrder(frame, target, [frame, target, child]), false, 'nothing to do the second time');
  });
});

describe('the Text on path subsection', () => {
  test('lists None and the shapes, paths and lines beside the frame; the controls show once attached', () => {
    const frame = text('f', '<p>x</p>');
    const objects = [frame, shape('ring', { name: 'Ring' }), { id: 'ln', type: 'line', content: {}, style: {} },
      { id: 'pic', type: 'image', content: {}, style: {} }, shape('inner', { parentId: 'other' })];
    const detached = dtpTextPathPropertiesHtml(frame, objects);
    const values = [...detached.matchAll(/<option value="([^"]*)"[^>]*>([^<]*)</g)].map((m) => [m[1], m[2]]);
    assert.deepEqual(values, [['', 'None'], ['ring', 'Ring'], ['ln', 'Line']]);
    assert.equal(/textPathStartOffset/.test(detached), false);
    frame.content.textPathTargetId = 'ring';
    frame.style.textPathAlign = 'middle';
    const attached = dtpTextPathPropertiesHtml(frame, objects);
    for (const key of ['style.textPathStartOffset', 'style.textPathBaseline', 'style.textPathAlign']) assert.ok(attached.includes(`data-prop="${key}"`), key);
    assert.match(attached, /<option value="middle" selected>Center<\/option>/);
    assert.match(attached, /<option value="ring" selected>Ring<\/option>/);
    assert.match(attached, /min="-300" max="300"/);
    assert.equal(dtpTextPathPropertiesHtml(shape('s'), objects), '');
  });
});

describe('offsets between the editable text and the path drawing', () => {
  const t = (data) => ({ nodeType: 3, data });
  const el = (tagName, ...childNodes) => ({ nodeType: 1, tagName, childNodes });

  test('line breaks, paragraph ends and runs of white space are one drawn character each', () => {
    // <p>ab  c<br>d</p><p>ef</p>: drawn "ab c d ef "
    const root = el('DIV', el('P', t('ab  c'), el('BR'), t('d')), el('P', el('B', t('ef'))));
    const map = textPathCharMap(root);
    assert.deepEqual(map.starts, [0, 1, 2, 4, 5, 5, 6, 6, 7, 8]);
    assert.deepEqual(map.ends, [1, 2, 4, 5, 5, 6, 6, 7, 8, 8]);
    assert.equal(map.length, 8);
    const cases = [
      // drawn caret index → proxy offset → drawn index again
      [0, 0, 0], [2, 2, 2], [3, 4, 3], [5, 5, 4], [7, 6, 6], [9, 8, 9], [10, 8, 9], [99, 8, 9],
    ];
    for (const [index, offset, back] of cases) {
      assert.equal(proxyOffsetForPathIndex(map, index), offset, `index ${index}`);
      assert.equal(pathIndexForProxyOffset(map, offset), back, `offset ${offset}`);
    }
    assert.equal(pathIndexForProxyOffset(map, 3), 3, 'inside a run of spaces: before the next letter');
  });

  test('text that already ends in white space gets no extra paragraph space', () => {
    const map = textPathCharMap(el('DIV', el('P', t('a ')), el('P', t('b'))));
    assert.deepEqual([map.starts, map.length], [[0, 1, 2, 3], 3]);
  });
});
