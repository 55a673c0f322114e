// Page operations: add, duplicate with new identities, delete, reorder; refused under protection.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { execute } from '../../lib/editor/commands.js';
import { registerSlideCommands } from '../../lib/editor/slides/commands.js';
import { addSlide, deleteSlide, duplicateSlide, dropPlacesAfter, reorderSlides } from '../../lib/editor/slides/pages.js';
import { normalizeObject } from '../../lib/model/index.js';
import { historyLength, names, opsEnv, pages, state } from './ops-env.mjs';

let env;
beforeEach(() => {
  env = opsEnv();
  registerSlideCommands();
});

const current = () => state.project.slides.find((s) => s.id === state.currentSlideId);

test('adding a page appends it after the last page and makes it the only current one', async () => {
  const slides = pages(5, 2);
  state.activeScope = 'master';
  state.selectedObjectIds = new Set(['object-x']);
  state.project.masterPages = [{ id: 'master-page-b', name: 'B-Master', objects: [], topObjects: [] }];
  slides[1].masterPageId = 'master-page-b';
  const before = historyLength();
  assert.equal(await execute('page-add'), true);
  assert.equal(state.project.slides.length, 6);
  const added = state.project.slides[5];
  assert.deepEqual([added.name, added.masterPageId, current().id], ['Slide 6', 'master-page-b', added.id]);
  assert.deepEqual([...state.selectedSlideIds], [added.id]);
  assert.deepEqual([state.activeScope, state.selectedObjectIds.size], ['slide', 0]);
  assert.equal(historyLength(), before + 1);
  slides[0].masterPageId = '';
  state.currentSlideId = slides[0].id;
  assert.equal(addSlide().masterPageId, state.project.master.id, 'without a master, the default master');
});

test('duplicating pages 2 and 4 inserts the copies after page 4 with new identities and mapped steps', () => {
  const slides = pages(5, 2);
  const shape = normalizeObject({ type: 'shape', id: 'object-s', x: 5, y: 6 }, 1, state.project);
  const text = normalizeObject({ type: 'text', id: 'object-t', content: { html: '<p>Hi</p>' } }, 2, state.project);
  slides[3].objects = [shape, text];
  slides[3].animationSequence = [
    { id: 'animation-step-1', objectId: 'object-t', phase: 'enter', type: 'fade' },
    { id: 'animation-step-2', objectId: 'object-gone', phase: 'enter', type: 'fade' },
  ];
  state.selectedSlideIds = new Set([slides[3].id, slides[1].id]);
  const copies = duplicateSlide();
  assert.deepEqual(names(), ['P1', 'P2', 'P3', 'P4', 'P2 copy', 'P4 copy', 'P5']);
  assert.deepEqual([...state.selectedSlideIds], copies.map((c) => c.id));
  assert.equal(current(), copies[0]);
  const copy = copies[1];
  assert.notEqual(copy.id, slides[3].id);
  assert.equal(copy.objects.length, 2);
  assert.ok(copy.objects.every((o) => o.id.startsWith('object-') && !['object-s', 'object-t'].includes(o.id)));
  assert.deepEqual([copy.objects[0].x, copy.objects[0].y], [5, 6], 'no offset');
  assert.equal(copy.objects[1].content.storyRootId, copy.objects[1].id);
  assert.equal(copy.animationSequence.length, 1, 'steps of objects that were not copied are dropped');
  assert.equal(copy.animationSequence[0].objectId, copy.objects[1].id);
  assert.notEqual(copy.animationSequence[0].id, 'animation-step-1');
  assert.equal(slides[3].animationSequence[0].objectId, 'object-t', 'the source page keeps its steps');
});

test('deleting pages: the page at the first removed place becomes current; never every page', () => {
  const slides = pages(3, 1);
  state.project.settings.startSlideId = slides[0].id;
  state.selectedSlideIds = new Set([slides[0].id, slides[1].id]);
  assert.equal(deleteSlide(), true);
  assert.deepEqual(names(), ['P3']);
  assert.equal(current().name, 'P3');
  assert.equal(state.project.settings.startSlideId, slides[2].id, 'a removed start page is replaced');

  pages(1);
  assert.equal(deleteSlide(), false, 'a document of one page keeps it');

  const more = pages(3, 3);
  state.selectedSlideIds = new Set([more[2].id]);
  assert.equal(deleteSlide(), true);
  assert.equal(current().name, 'P2', 'removing the last page makes the new last page current');

  pages(3);
  state.selectedSlideIds = new Set(state.project.slides.map((s) => s.id));
  const before = historyLength();
  assert.equal(deleteSlide(), false);
  assert.deepEqual(env.toasts().at(-1), ['A presentation must contain at least one page.', 'error']);
  assert.equal(state.project.slides.length, 3);
  assert.equal(historyLength(), before);
});

test('reordering places the page at the target, after it with placeAfter; the lower half of a card means after', () => {
  const [p1, p2, p3, p4] = pages(4).map((s) => s.id);
  reorderSlides(p1, p3, false);
  assert.deepEqual(names(), ['P2', 'P1', 'P3', 'P4']);
  reorderSlides(p1, p4, true);
  assert.deepEqual(names(), ['P2', 'P3', 'P4', 'P1']);
  assert.equal(reorderSlides(p1, p1), false);
  assert.equal(reorderSlides('slide-missing', p2), false);
  assert.deepEqual([dropPlacesAfter(151, { top: 100, height: 100 }), dropPlacesAfter(149, { top: 100, height: 100 })], [true, false]);
});

test('default page names follow their pages through every page operation; names a student gave stay', async () => {
  const slides = pages(5, 2);
  // "Slide 9" on page 4 was typed by the student (it is not the default for page 4).
  ['Slide 1', 'Photosynthesis', 'Slide 3', 'Slide 9', 'Slide 5'].forEach((name, i) => { slides[i].name = name; });
  const id = (name) => state.project.slides.find((s) => s.name === name).id;
  const steps = [
    ['move page 5 before page 2', () => reorderSlides(id('Slide 5'), id('Photosynthesis')),
      ['Slide 1', 'Slide 2', 'Photosynthesis', 'Slide 4', 'Slide 9']],
    ['move page 1 after the last', () => reorderSlides(id('Slide 1'), id('Slide 9'), true),
      ['Slide 1', 'Photosynthesis', 'Slide 3', 'Slide 9', 'Slide 5']],
    ['delete page 1', () => { state.selectedSlideIds = new Set([state.project.slides[0].id]); return deleteSlide(); },
      ['Photosynthesis', 'Slide 2', 'Slide 9', 'Slide 4']],
    ['duplicate page 2', () => { state.selectedSlideIds = new Set([id('Slide 2')]); return duplicateSlide(); },
      ['Photosynthesis', 'Slide 2', 'Slide 2 copy', 'Slide 9', 'Slide 5']],
  ];
  for (const [what, run, expected] of steps) {
    const before = historyLength();
    assert.ok(await run(), what);
    assert.deepEqual(names(), expected, what);
    assert.equal(historyLength(), before + 1, `${what}: the renaming is part of the one history step`);
  }
});

test('every page operation is refused while the presentation is protected', () => {
  const slides = pages(3);
  state.project.settings.protection.enabled = true;
  state.selectedSlideIds = new Set([slides[1].id]);
  const before = historyLength();
  assert.equal(addSlide(), null);
  assert.deepEqual(duplicateSlide(), []);
  assert.equal(deleteSlide(), false);
  assert.equal(reorderSlides(slides[0].id, slides[2].id), false);
  assert.deepEqual(names(), ['P1', 'P2', 'P3']);
  assert.equal(historyLength(), before);
  assert.deepEqual(env.toasts().map(([text]) => text), Array(4).fill('Presentation is protected.'));
});
