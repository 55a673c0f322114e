// The player's normalised copy of a document: defaults, ranges, dropped entries and the rules that
// differ from the editor's (flattened groups, fixed navigation, rebuilt slides).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { normalizeObject, normalizeProject } from '../../lib/player/normalize.js';

test('a document without slides plays one white slide and the caller keeps its document', () => {
  const raw = { slides: [], settings: { width: 99999, height: 'x', navigation: { keyboard: false, show: false } } };
  const frozen = JSON.stringify(raw);
  const p = normalizeProject(raw);
  assert.equal(JSON.stringify(raw), frozen);
  assert.equal(p.slides.length, 1);
  assert.deepEqual(
    { id: p.slides[0].id, name: p.slides[0].name, color: p.slides[0].background.color, objects: p.slides[0].objects },
    { id: 'slide-1', name: 'pageNumber', color: '#ffffff', objects: [] },
  );
  assert.deepEqual([p.settings.width, p.settings.height], [7680, 720]);
  assert.equal(p.settings.navigation.keyboard, true, 'keyboard navigation is always on');
  assert.equal(p.settings.navigation.show, false);
  assert.equal(p.settings.startSlideId, 'slide-1');
  assert.deepEqual([p.schema, p.formatVersion, p.projectType], ['veska.orvane.presentation', 1, 'presentation']);
  assert.equal(normalizeProject(undefined).slides.length, 1);
});

test('a document holding a function cannot be copied and fails with the copy error', () => {
  assert.throws(() => normalizeProject({ slides: [{ id: 'a', run() {} }] }), (error) => error.name === 'DataCloneError');
});

test('settings: startup, accessibility, typography and shape defaults', () => {
  const p = normalizeProject({
    settings: {
      startup: { endBehavior: 'loop', restartBehavior: 'resume', showStartScreen: 'yes' },
      accessibility: { language: '  sl  ', respectReducedMotion: false },
      typographyDefaults: { fontSize: 500, fontWeight: 950.4, lineHeight: 0.1 },
      objectDefaults: { shape: { borderWidth: 99, lineStyle: 'wavy' }, text: { color: 'red' } },
      startSlideId: 'missing',
      custom: 7,
    },
    slides: [{ id: 'a' }, { id: 'b' }],
  });
  const s = p.settings;
  assert.deepEqual([s.startup.endBehavior, s.startup.restartBehavior, s.startup.showStartScreen], ['stay', 'resume', false]);
  assert.equal(s.accessibility.language, 'sl');
  assert.equal(s.accessibility.respectReducedMotion, false);
  assert.deepEqual([s.typographyDefaults.fontSize, s.typographyDefaults.fontWeight, s.typographyDefaults.lineHeight], [240, 900, 0.7]);
  assert.deepEqual(Object.keys(s.objectDefaults), ['shape']);
  assert.deepEqual([s.objectDefaults.shape.borderWidth, s.objectDefaults.shape.lineStyle], [30, 'solid']);
  assert.equal(s.startSlideId, 'a');
  assert.equal(s.custom, 7, 'unlisted settings pass unchanged');
});

test('masters: empty entries removed before numbering, unknown master ids fall back, "none" stays', () => {
  const p = normalizeProject({
    masterPages: [null, { objects: [] }, { name: 'Second' }],
    slides: [{ masterPageId: 'nope' }, { masterPageId: 'none' }, { masterPageId: 'master-page-3' }, {}],
  });
  assert.deepEqual(p.masterPages.map((m) => [m.id, m.name]), [['master-page-2', 'Master 2'], ['master-page-3', 'Second']]);
  assert.equal(p.master.id, 'master-page-a');
  assert.deepEqual(p.slides.map((s) => s.masterPageId), ['master-page-a', 'none', 'master-page-3', 'master-page-a']);
});

test('slides keep exactly their player fields', () => {
  const p = normalizeProject({
    slides: [{
      id: 7, notesText: 'dropped', events: { enter: [] }, transition: { type: 'fade', duration: 0.001, easing: 'x' }, autoAdvance: -3,
      objects: [{ id: 'o', type: 'text' }],
      animationSequence: [
        { objectId: 'o', phase: 'exit', type: 'none' },
        { objectId: 'elsewhere' },
        { objectId: 'o', phase: 'motionPath', type: 'fade', trigger: 'after-previous', repeat: 99 },
      ],
    }],
  });
  const slide = p.slides[0];
  assert.deepEqual(Object.keys(slide).sort(), ['animationSequence', 'autoAdvance', 'background', 'id', 'masterPageId', 'name', 'objects', 'transition']);
  assert.equal(slide.id, '7');
  assert.deepEqual(slide.transition, { type: 'fade', duration: 0.05 });
  assert.equal(slide.autoAdvance, 0);
  assert.deepEqual(slide.animationSequence.map((s) => [s.id, s.phase, s.type, s.duration, s.repeat, s.trigger]), [
    ['animation-step-1', 'exit', 'fade', 0.35, 1, 'on-click'],
    ['animation-step-3', 'motionPath', 'motionPath', 1, 20, 'after-previous'],
  ]);
});

test('objects: unknown types dropped, groups flattened, common fields and effects in range', () => {
  const p = normalizeProject({
    slides: [{
      objects: [
        { type: 'sticker' },
        'text',
        {
          type: 'shape', parentId: 'group-1', width: 0, opacity: 4, visible: 0, events: {}, states: {},
          style: { shadowAngle: -30, shadowColor: '#ABCDEF', blendMode: 'plus', blur: 99, effectShadow: 'huge' },
          content: { shapeType: 'blob' },
          animation: { enter: { type: 'wobble', duration: -1 }, motionPath: { points: '0, 0; 100,0\r\n100 , 100\nabc\n10', curve: 'LINEAR', duration: 50 } },
        },
      ],
    }],
  });
  const [o] = p.slides[0].objects;
  assert.equal(p.slides[0].objects.length, 1);
  assert.deepEqual([o.id, o.name, o.parentId, o.width, o.height, o.opacity, o.visible, o.z], ['object-3', 'shape', '', 1, 100, 1, true, 3]);
  assert.ok(!('events' in o) && !('states' in o));
  assert.deepEqual([o.style.shadowAngle, o.style.shadowColor, o.style.blendMode, o.style.blur, o.style.effectShadow], [330, '#ABCDEF', 'normal', 40, 'none']);
  assert.deepEqual([o.style.shadowDistance, o.style.shadowBlur, o.style.shadowOpacity], [6, 12, 25]);
  assert.equal(o.content.shapeType, 'rectangle');
  assert.deepEqual(o.animation.enter, { type: 'none', duration: 0, delay: 0 });
  assert.deepEqual(o.animation.exit, { type: 'none', duration: 0.35, delay: 0 });
  assert.deepEqual(o.animation.motionPath, { points: '0, 0\n100, 0\n100, 100', curve: 'smooth', duration: 20, delay: 0 });
  assert.deepEqual(Object.keys(o.accessibility).sort(), ['captionsDefault', 'captionsLabel', 'captionsLanguage', 'captionsVtt', 'decorative', 'description', 'label', 'role', 'transcript']);
});

test('type rules', () => {
  const settings = { typographyDefaults: { fontFamily: 'Lora', fontSize: 20, color: '#123456' }, accessibility: { language: 'hr' } };
  const text = normalizeObject({ type: 'text', content: { text: 'a < b\nc' } }, 0, settings);
  assert.equal(text.content.html, 'a &lt; b<br>c');
  assert.deepEqual([text.style.fontFamily, text.style.fontSize, text.style.color], ['Lora', 20, '#123456']);
  assert.equal(text.accessibility.captionsLanguage, 'hr');
  const rich = normalizeObject({ type: 'text', content: { html: '<p onclick="x">Hi<script>y</script></p>' } });
  assert.equal(rich.content.html, '<p>Hiy</p>');

  const connector = normalizeObject({
    type: 'connector', rotation: 40,
    content: { startX: 140, routing: 'curvy', fromAnchor: { side: 'left', t: 'x' }, toAnchor: { side: 'middle' } },
    style: { startMarker: 'circle', endMarker: 'square', lineWidth: 0 },
  });
  assert.deepEqual([connector.rotation, connector.content.startX, connector.content.routing], [0, 100, 'straight']);
  assert.deepEqual([connector.content.fromAnchor, connector.content.toAnchor], [{ side: 'left', t: 50 }, null]);
  assert.deepEqual([connector.style.startMarker, connector.style.endMarker, connector.style.lineWidth], ['none', 'arrow', 1]);

  const table = normalizeObject({
    type: 'table',
    content: { rows: 3.6, columns: 40, mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }, { row: 1, column: 1, rowSpan: 2, columnSpan: 1 }, { row: 2, column: 10, columnSpan: 9 }] },
    style: { color: '#222222' },
  });
  assert.deepEqual([table.content.rows, table.content.columns, table.style.headerColor], [4, 12, '#222222']);
  assert.deepEqual(table.content.mergedCells, [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }, { row: 2, column: 10, rowSpan: 1, columnSpan: 2 }]);

  const path = normalizeObject({ type: 'path', content: { pathType: 'compound', subpaths: [{ nodes: [{ x: 1 }] }] }, style: { borderWidth: 90 } });
  assert.deepEqual([path.content.closed, path.content.subpaths.length, path.style.borderWidth], [true, 0, 40]);
  const flow = normalizeObject({ type: 'flowchart', content: { flowType: 'cloud' } }, 0, settings);
  assert.deepEqual([flow.content.flowType, flow.content.text, flow.style.fontFamily, flow.style.fontWeight], ['process', 'Process', 'Lora', '600']);
  const line = normalizeObject({ type: 'line', style: { startMarker: 'arrow', endMarker: 'diamond', lineStyle: 'dashed' } });
  assert.deepEqual([line.style.startMarker, line.style.endMarker, line.style.lineStyle, line.style.lineWidth], ['arrow', 'none', 'dashed', 3]);
});
