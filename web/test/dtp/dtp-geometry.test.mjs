// Linked-text layout without a page (the estimate and the fit search), wrap profiles and text on a
// path outline.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { layoutAll, layoutChain, searchFitEnd, wordBoundary, link, chain, breakBefore } from '../../lib/dtp/flow.js';
import { computeProfile, cssShape, segmentAtY } from '../../lib/dtp/wrap.js';
import { descriptor, eligibleTarget, syncGeometry } from '../../lib/dtp/path.js';

const text = (id, extra = {}) => ({ id, type: 'text', x: 0, y: 0, width: 200, height: 40, content: { html: '', ...extra.content }, style: { fontSize: 20, lineHeight: 1, ...extra.style } });

test('a story flows across two frames and breaks after a whole word', () => {
  const story = 'alpha bravo charlie delta echo foxtrot golf hotel';
  const a = text('a', { content: { html: `<p>${story}</p>` } });
  const b = text('b');
  const project = { slides: [{ id: 's', objects: [a, b] }] };
  assert.equal(link(project, 'a', 'b'), true);
  assert.deepEqual(chain(project, 'b').map((e) => e.object.id), ['a', 'b']);
  // Estimate: 200 / (0.52 * 20) = 19 characters per line, 2 lines: 38, right before a space.
  const layout = layoutChain(project, chain(project, 'a'));
  const first = layout.get('a');
  const second = layout.get('b');
  assert.equal(first.start, 0);
  assert.equal(story.slice(0, first.end), 'alpha bravo charlie delta echo foxtrot');
  assert.equal(second.start, first.end);
  assert.equal(second.end, story.length);
  assert.equal(second.overset, false);
  // A tiny second frame leaves text over.
  b.width = 40;
  const short = layoutChain(project, chain(project, 'a'));
  assert.equal(short.get('b').overset, true);
  assert.equal(short.get('a').overset, false);
});

test('a layout cache measures only the stories whose frames or surroundings changed', () => {
  const story = (id) => `<p>${id} alpha bravo charlie delta echo foxtrot golf hotel</p>`;
  const project = { slides: [
    { id: 's1', objects: [text('a1', { content: { html: story('one') } }), text('a2')] },
    { id: 's2', objects: [text('b1', { content: { html: story('two') } }), text('b2', { style: { wrapAroundObjects: true } }), { id: 'pic', type: 'shape', x: 300, y: 0, width: 10, height: 10 }] },
  ] };
  link(project, 'a1', 'a2');
  link(project, 'b1', 'b2');
  const measured = [];
  const options = (cacheKey = 'fonts-1') => ({ cache, cacheKey, fitEnd: (html, start, entry) => { measured.push(entry.object.id); return start + 10; } });
  const cache = new Map();
  const cases = [
    ['first layout', () => {}, ['a1', 'a2', 'b1', 'b2']],
    ['nothing changed', () => {}, []],
    ['a frame of the first story moved', () => { project.slides[0].objects[1].x = 5; }, ['a1', 'a2']],
    ['the text of the second story', () => { project.slides[1].objects[0].content.html = story('three'); }, ['b1', 'b2']],
    ['an object the wrapping frame flows around', () => { project.slides[1].objects[2].x = 120; }, ['b1', 'b2']],
    ['the fonts the page has loaded', () => {}, ['a1', 'a2', 'b1', 'b2'], 'fonts-2'],
  ];
  for (const [name, change, expected, key] of cases) {
    change();
    measured.length = 0;
    const out = layoutAll(project, options(key));
    assert.deepEqual(measured, expected, name);
    assert.deepEqual([...out.keys()].sort(), ['a1', 'a2', 'b1', 'b2'], name);
  }
  // Unlinking drops the story from the cache and from the layout.
  project.slides[0].objects[0].content.nextFrameId = '';
  project.slides[0].objects[1].content.prevFrameId = '';
  assert.deepEqual([...layoutAll(project, options('fonts-2')).keys()].sort(), ['b1', 'b2']);
  assert.deepEqual([...cache.keys()], ['b1']);
});

test('fit search and word back-off', () => {
  const story = 'one two three four';
  const cases = [
    [(end) => end <= 9, 8], // "one two t" would split "three": back to after "two "
    [(end) => end <= 18, 18],
    [(end) => end <= 2, 2], // a word longer than the frame is not moved back past the start
  ];
  for (const [fits, expected] of cases) assert.equal(searchFitEnd(story, 0, fits), expected);
  assert.equal(wordBoundary('abc def', 4, 6), 6);
});

test('link refuses self links and cycles; breaking without a predecessor fails', () => {
  const project = { slides: [{ id: 's', objects: [text('a'), text('b')] }] };
  assert.equal(link(project, 'a', 'a'), false);
  assert.equal(link(project, 'a', 'b'), true);
  assert.equal(link(project, 'b', 'a'), false);
  assert.equal(breakBefore(project, 'a'), false);
});

test('wrap profiles around a rectangle and an ellipse', () => {
  const frame = { id: 't', type: 'text', x: 0, y: 0, width: 400, height: 200, style: { wrapAroundObjects: true, wrapMargin: 10 } };
  const rect = { id: 'r', type: 'shape', x: -20, y: 50, width: 120, height: 60, content: { shapeType: 'rectangle' }, style: {} };
  const profile = computeProfile(frame, [frame, rect], { step: 2 });
  assert.ok(profile);
  assert.equal(profile.right.length, 0);
  assert.equal(profile.left[0], 0); // above the rectangle and its margin
  assert.equal(profile.left[40], 110); // row y = 80: 100 px wide plus the margin
  assert.equal(profile.left[99], 0);
  assert.equal(segmentAtY(profile, 80, 400).left, 110);
  const shape = cssShape(profile, 'left');
  assert.equal(shape.width, 110);
  assert.match(shape.shape, /^polygon\(0% 0%, 0% 100%, /);

  const oval = { id: 'o', type: 'shape', x: 300, y: 0, width: 100, height: 200, content: { shapeType: 'oval' }, style: {} };
  const p2 = computeProfile({ ...frame, style: { wrapAroundObjects: true, wrapMargin: 0 } }, [frame, oval], { step: 2 });
  assert.equal(p2.left.length, 0);
  assert.ok(Math.abs(p2.right[50] - 100) < 0.5, `widest at the middle: ${p2.right[50]}`);
  assert.ok(p2.right[5] < p2.right[50]);

  assert.equal(computeProfile({ ...frame, rotation: 0.002 }, [frame, rect]), null);
  const far = { ...rect, x: -131 }; // its right edge 11 px left of the box, margin 10
  assert.equal(computeProfile(frame, [frame, far]), null);
});

test('text on a circle path: outline and geometry', () => {
  const t = { id: 't', type: 'text', x: 0, y: 0, width: 10, height: 10 };
  const circle = { id: 'c', type: 'shape', x: 40, y: 60, width: 300, height: 300, rotation: 15, content: { shapeType: 'oval' } };
  assert.equal(eligibleTarget(t, circle), true);
  assert.equal(eligibleTarget(t, { ...circle, parentId: 'g' }), false);
  assert.equal(eligibleTarget(t, t), false);
  const d = descriptor(circle);
  assert.equal(d.viewBox, '0 0 100 100');
  assert.match(d.d, /^M 50 0 C 77\.614 0 100 22\.386 100 50 /);
  assert.equal((d.d.match(/C /g) || []).length, 4);
  assert.equal(syncGeometry(t, circle), true);
  assert.deepEqual([t.x, t.y, t.width, t.height, t.rotation], [40, 60, 300, 300, 15]);
  assert.equal(descriptor({ type: 'line' }).d, 'M 0 50 L 100 50');
  assert.equal(descriptor({ type: 'shape', width: 100, height: 50, content: { shapeType: 'rectangle' }, style: {} }).d, 'M 0 0 L 100 0 L 100 100 L 0 100 Z');
});
