// The document rules of masters, overrides, layer order, page templates and slide layouts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  addTemplateToLibrary, buildSlideFromPageTemplate, masterSubtree, nextMasterPageName, normalizePageTemplate,
  overrideMasterObject, PAGE_TEMPLATE_LIMIT, releaseOverride, removeMasterPage, reorderByDrop,
} from '../../lib/editor/masters/logic.js';
import {
  bindSlideObjectsToLayout, centredPlaceholder, pageSizeMm, placeholderFromRect, placeholderRect, removePlaceholder,
  uniqueSlideLayoutName,
} from '../../lib/editor/masters/layout-logic.js';

// Copies with new ids that keep parent links inside the copied set (as the editor's clone does).
function clone(objects) {
  const ids = new Map(objects.map((o, i) => [o.id, `${o.id}-copy${i}`]));
  return objects.map((o) => ({ ...structuredClone(o), id: ids.get(o.id), parentId: ids.get(o.parentId) || '' }));
}

const obj = (id, extra = {}) => ({ id, type: 'shape', x: 0, y: 0, width: 10, height: 10, z: 1, parentId: '', ...extra });

describe('master pages', () => {
  test('the next master name takes the first free letter, case-insensitively, then a number', () => {
    const named = (...names) => ({ master: { id: 'm0', name: names[0] }, masterPages: names.slice(1).map((name, i) => ({ id: `m${i + 1}`, name })) });
    assert.equal(nextMasterPageName(named('A-Master', 'b-master')), 'C-Master');
    const all = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].map((c) => `${c}-Master`);
    assert.equal(nextMasterPageName(named(...all, 'Extra')), 'Master 28');
  });

  test('deleting a master moves its slides to the default and drops its override copies; the default stays', () => {
    const project = {
      master: { id: 'def', name: 'A-Master', objects: [], topObjects: [] },
      masterPages: [{ id: 'other', name: 'B', objects: [obj('mo')], topObjects: [] }],
      slides: [
        { id: 's1', masterPageId: 'other', objects: [obj('own'), obj('copy', { masterOverrideOf: 'mo', masterOverrideMasterPageId: 'other' })] },
        { id: 's2', masterPageId: 'none', objects: [] },
      ],
    };
    assert.equal(removeMasterPage(project, 'def'), false);
    assert.equal(removeMasterPage(project, 'other'), true);
    assert.deepEqual(project.masterPages, []);
    assert.equal(project.slides[0].masterPageId, 'def');
    assert.deepEqual(project.slides[0].objects.map((o) => o.id), ['own']);
    assert.equal(project.slides[1].masterPageId, 'none');
  });

  test('overriding copies the subtree once, marks each copy, and releasing removes them all', () => {
    const list = [obj('root'), obj('child', { parentId: 'root' }), obj('grandchild', { parentId: 'child' }), obj('other')];
    assert.deepEqual(masterSubtree(list, 'root').map((o) => o.id), ['root', 'child', 'grandchild']);
    const project = { master: { id: 'm', name: 'A', objects: [], topObjects: list }, masterPages: [], slides: [] };
    const slide = { id: 's', masterPageId: 'm', objects: [] };
    project.slides.push(slide);

    assert.equal(overrideMasterObject(project, slide, 'root', 'master', clone), null, 'not in that layer');
    const first = overrideMasterObject(project, slide, 'root', 'masterTop', clone);
    assert.equal(first.created, true);
    assert.equal(slide.objects.length, 3);
    for (const copy of slide.objects) {
      assert.equal(copy.masterOverrideRootId, 'root');
      assert.equal(copy.masterOverrideMasterPageId, 'm');
      assert.equal(copy.masterOverrideScope, 'masterTop');
    }
    assert.deepEqual(slide.objects.map((o) => o.masterOverrideOf), ['root', 'child', 'grandchild']);
    assert.equal(first.root.masterOverrideOf, 'root');

    const again = overrideMasterObject(project, slide, 'root', 'masterTop', clone);
    assert.equal(again.created, false);
    assert.equal(again.root, first.root);
    assert.equal(slide.objects.length, 3);

    assert.equal(releaseOverride(slide, slide.objects[1]), 3);
    assert.deepEqual(slide.objects, []);
  });
});

describe('layer order', () => {
  test('two layers dropped on the lower half of a row go directly beneath it, in their order, z 1..n', () => {
    const objects = [obj('a', { z: 1 }), obj('b', { z: 5 }), obj('c', { z: 9, parentId: 'x' }), obj('d', { z: 12 }), obj('e', { z: 20 })];
    // Rows (highest first): e d c b a. Drag e and b onto d's lower half.
    assert.equal(reorderByDrop(objects, ['e', 'b'], 'd', 'after'), true);
    const order = [...objects].sort((p, q) => p.z - q.z).map((o) => o.id);
    assert.deepEqual(order, ['a', 'c', 'b', 'e', 'd']);
    assert.deepEqual(objects.map((o) => o.z).sort((p, q) => p - q), [1, 2, 3, 4, 5]);
    assert.ok(objects.every((o) => o.parentId === ''));

    assert.equal(reorderByDrop(objects, ['a'], 'c', 'before'), true);
    assert.deepEqual([...objects].sort((p, q) => p.z - q.z).map((o) => o.id), ['c', 'a', 'b', 'e', 'd']);
    assert.equal(reorderByDrop(objects, ['a', 'c'], 'c', 'after'), false, 'a target inside the dragged set');
  });
});

describe('page templates', () => {
  test('a 1280 × 720 template inserted at 1920 × 1080 scales positions by 1.5 and a font size of 20 to 30', () => {
    const template = normalizePageTemplate({
      name: 'T', width: 1280, height: 720,
      slide: {
        name: 'Agenda', background: { color: '#123456' }, transition: { type: 'fade', duration: 1 }, autoAdvance: 4,
        objects: [{ id: 'o1', type: 'text', x: 100, y: 40, width: 200, height: 80, z: 1, style: { fontSize: 20, borderWidth: 2 } }],
      },
    });
    const slide = buildSlideFromPageTemplate(template, 1920, 1080, 3, clone);
    assert.equal(slide.name, 'Agenda');
    assert.equal(slide.background.color, '#123456');
    assert.equal(slide.autoAdvance, 4);
    const [o] = slide.objects;
    assert.notEqual(o.id, template.slide.objects[0].id);
    assert.deepEqual([o.x, o.y, o.width, o.height], [150, 60, 300, 120]);
    assert.equal(o.style.fontSize, 30);
    assert.equal(o.style.borderWidth, 3);
  });

  test('the library keeps the newest 200; stored junk is normalised', () => {
    let library = [];
    for (let i = 1; i <= PAGE_TEMPLATE_LIMIT + 1; i += 1) library = addTemplateToLibrary(library, { id: `t${i}` });
    assert.equal(library.length, 200);
    assert.equal(library[0].id, 't201');
    assert.equal(library.at(-1).id, 't2', 'the oldest one is dropped');
    const fixed = normalizePageTemplate({ width: -5, name: '  ' }, { defaultName: 'Slide templates' });
    assert.equal(fixed.width, 1);
    assert.equal(fixed.height, 720);
    assert.equal(fixed.name, 'Slide templates');
    assert.match(fixed.id, /^page-template-/);
    assert.deepEqual(fixed.slide.objects, []);
  });
});

describe('slide layouts', () => {
  const project = (layouts = [], slides = []) => ({
    settings: { width: 1280, height: 720 }, pageSizeMm: { width: 338.6667, height: 190.5 },
    pageReferencePx: { width: 1280, height: 720 }, presentationLayouts: layouts, slides,
  });

  test('frames: percentages win when all four are numbers, sizes are at least 12 px, and convert back to mm', () => {
    const p = project();
    assert.deepEqual(placeholderRect(p, { xPct: 10, yPct: 50, wPct: 50, hPct: 25, xMm: 0, yMm: 0, widthMm: 1, heightMm: 1 }),
      { x: 128, y: 360, width: 640, height: 180 });
    const thin = placeholderRect(p, { xMm: 0, yMm: 0, widthMm: (5 / 1280) * 338.6667, heightMm: 50 });
    assert.equal(thin.width, 12, 'a 5 px frame is drawn 12 px wide');
    const clamped = placeholderRect(p, { xPct: 150, yPct: -10, wPct: 10, hPct: 10 });
    assert.deepEqual([clamped.x, clamped.y], [1280, 0]);
    const mm = placeholderFromRect(p, { x: 640, y: 0, width: 1280 });
    assert.ok(Math.abs(mm.xMm - 169.33335) < 1e-6);
    assert.ok(Math.abs(mm.widthMm - 338.6667) < 1e-6);
    assert.ok(Math.abs(mm.heightMm - (12 / 720) * 190.5) < 1e-6, 'a missing height is taken as 12 px');
    // The page in mm follows the slide size over the reference size.
    assert.deepEqual(pageSizeMm({ ...p, settings: { width: 640, height: 720 } }), { width: 338.6667 / 2, height: 190.5 });
    const added = centredPlaceholder(p, 'chart');
    assert.equal(added.widthMm, 100);
    assert.ok(Math.abs(added.heightMm - 0.22 * 190.5) < 1e-9);
    assert.ok(Math.abs(added.xMm - (338.6667 - 100) / 2) < 1e-9);
  });

  test('binding: one title placeholder takes the first title; an image of class image takes a graphic placeholder', () => {
    const layout = { name: 'L', placeholders: [{ object: 'title', xPct: 0, yPct: 0, wPct: 50, hPct: 10 }, { object: 'graphic', xPct: 50, yPct: 50, wPct: 50, hPct: 50 }] };
    const slide = {
      objects: [
        obj('t1', { type: 'text', presentation: { class: 'title', layoutName: '', placeholderIndex: -1 } }),
        obj('t2', { type: 'text', presentation: { class: 'title', layoutName: '', placeholderIndex: -1 } }),
        obj('pic', { type: 'image', presentation: { class: 'image', layoutName: 'old', placeholderIndex: 0 } }),
        obj('plain', { type: 'text' }),
      ],
    };
    const p = project([layout], [slide]);
    bindSlideObjectsToLayout(p, slide, 'L', { reposition: true });
    const [t1, t2, pic, plain] = slide.objects;
    assert.deepEqual(t1.presentation, { class: 'title', layoutName: 'L', placeholderIndex: 0 });
    assert.deepEqual([t1.x, t1.width], [0, 640]);
    assert.equal(t2.presentation.placeholderIndex, -1);
    assert.deepEqual(pic.presentation, { class: 'graphic', layoutName: 'L', placeholderIndex: 1 });
    assert.deepEqual([pic.x, pic.y], [640, 360]);
    assert.equal(plain.presentation, undefined);
  });

  test('removing placeholder 1 of 3 unbinds its objects and moves index 2 to 1 on every slide', () => {
    const layout = { name: 'L', placeholders: [{ object: 'title' }, { object: 'object' }, { object: 'object' }] };
    const bound = (id, index, name = 'L') => obj(id, { presentation: { class: 'object', layoutName: name, placeholderIndex: index } });
    const slides = [{ objects: [bound('a', 0), bound('b', 1), bound('c', 2)] }, { objects: [bound('d', 2), bound('e', 2, 'Other')] }];
    const p = project([layout], slides);
    assert.equal(removePlaceholder(p, layout, 1), true);
    assert.equal(layout.placeholders.length, 2);
    const at = (o) => [o.presentation.layoutName, o.presentation.placeholderIndex];
    assert.deepEqual(slides[0].objects.map(at), [['L', 0], ['', -1], ['L', 1]]);
    assert.deepEqual(slides[1].objects.map(at), [['L', 1], ['Other', 2]]);
    assert.equal(removePlaceholder(p, layout, 5), false);
  });

  test('layout names: unsafe characters become "_", a taken name gets "_2", "_3"', () => {
    const p = project([{ name: 'VeskaLayout2' }, { name: 'My_Layout' }, { name: 'My_Layout_2' }]);
    assert.equal(uniqueSlideLayoutName(p, 'VeskaLayout2'), 'VeskaLayout2_2');
    assert.equal(uniqueSlideLayoutName(p, 'My  Layout'), 'My_Layout_3');
    assert.equal(uniqueSlideLayoutName(p, ''), 'VeskaLayout');
    assert.equal(uniqueSlideLayoutName(p, 'a.b-c'), 'a.b-c');
  });
});
