import test from 'node:test';
import assert from 'node:assert/strict';
import katex from 'katex';
import {
  normalizeProject, normalizeObject, createBlankProject, createSlide, normalizeSlideBackground, slideBackgroundFillCss,
  normalizeHexColor, normalizePaintColor, STANDARD_PRESENTATION_LAYOUT_NAMES, normalizeStylePreset,
  stylePresetKeysForType, normalizeImageAdjustmentPreset,
} from '../../lib/model/index.js';
import { setFormulaRenderer } from '../../lib/formula/render.js';

const INVALID = 'The file is not a valid Veska Orvane project.';

function doc(extra = {}) {
  return { projectType: 'presentation', slides: [{ id: 's1', objects: [] }], ...extra };
}

function slideObjects(objects, extra = {}) {
  return normalizeProject(doc({ slides: [{ id: 's1', objects }], ...extra })).slides[0].objects;
}

test('only presentations are accepted', () => {
  for (const raw of [undefined, null, 'x', [], {}, { projectType: 'presentation' }, { projectType: 'workbook', slides: [] },
    { projectType: 'presentation', slides: {} }]) {
    assert.throws(() => normalizeProject(raw), { message: INVALID });
  }
  const empty = normalizeProject({ projectType: 'presentation', slides: [] });
  assert.equal(empty.slides.length, 1);
  assert.equal(empty.slides[0].name, 'Slide 1');
  assert.equal(empty.settings.startSlideId, empty.slides[0].id);
});

test('fixed identity fields, retired fields removed, unknown fields kept, input untouched', () => {
  const raw = doc({
    schema: 'old', formatVersion: 7, app: 'x', variables: [1], components: {}, custom: { keep: true },
    settings: { viewerHideTitlebar: true, viewerWindowShadow: 1, viewerWindowRadius: 2, buttonDefaults: {}, extra: 5 },
    recording: null,
  });
  const before = JSON.stringify(raw);
  const out = normalizeProject(raw);
  assert.equal(JSON.stringify(raw), before);
  assert.deepEqual([out.schema, out.formatVersion, out.projectType, out.app],
    ['veska.orvane.presentation', 1, 'presentation', 'Veska Orvane']);
  for (const key of ['variables', 'components']) assert.equal(key in out, false);
  for (const key of ['viewerHideTitlebar', 'viewerWindowShadow', 'viewerWindowRadius', 'buttonDefaults']) {
    assert.equal(key in out.settings, false);
  }
  assert.deepEqual(out.custom, { keep: true });
  assert.equal(out.settings.extra, 5);
  assert.equal(out.recording, null);
});

test('page size is rounded and clamped; navigation keeps only its two switches', () => {
  for (const [width, expected] of [[50, 72], [9000, 7680], [1280.123456, 1280.1235], ['800', 800], ['abc', 1280], [Infinity, 1280]]) {
    assert.equal(normalizeProject(doc({ settings: { width } })).settings.width, expected, String(width));
  }
  const { navigation } = normalizeProject(doc({
    settings: { navigation: { show: false, showCounter: 0, keyboard: false, clickAdvance: false, hideCursor: false, cursorIdleSeconds: 99 } },
  })).settings;
  assert.deepEqual(navigation, { show: false, showCounter: true, keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3 });
  const out = normalizeProject(doc({ settings: { width: 1000, height: 500, margins: { left: 5, right: -3 } } }));
  assert.deepEqual(out.pageSizeMm, { width: 264.5833, height: 132.2917 });
  assert.deepEqual(out.pageReferencePx, { width: 1000, height: 500 });
  assert.deepEqual(out.settings.margins, { left: 5, right: 0, top: 0, bottom: 0, inside: 5, outside: 0 });
});

test('palette: defaults, limit of 24, repeated ids re-issued', () => {
  const defaults = normalizeProject(doc({ settings: { projectColor: '#123456' } })).settings.palette;
  assert.deepEqual(defaults.map((e) => [e.id, e.name, e.color]), [
    ['palette-primary', 'Primary', '#123456'], ['palette-text', 'Text', '#17202a'], ['palette-surface', 'Surface', '#ffffff'],
    ['palette-muted', 'Muted', '#667085'], ['palette-accent', 'Accent', '#d98324'],
  ]);
  const many = Array.from({ length: 30 }, (_, i) => ({ id: i === 1 ? 'same' : (i === 2 ? 'same' : undefined), color: '#ABC' }));
  const palette = normalizeProject(doc({ settings: { palette: many } })).settings.palette;
  assert.equal(palette.length, 24);
  assert.equal(palette[0].id, 'palette-1');
  assert.equal(palette[0].name, 'Color 1');
  assert.equal(palette[0].color, '#aabbcc');
  assert.equal(palette[1].id, 'same');
  assert.match(palette[2].id, /^palette-[0-9a-f-]{36}$/);
});

test('hex and paint colours', () => {
  assert.equal(normalizeHexColor(' #ABCDEF '), '#abcdef');
  assert.equal(normalizeHexColor('#AbC'), '#aabbcc');
  assert.equal(normalizeHexColor('red'), '#f5840b');
  assert.equal(normalizeHexColor('#abcd', '#000000'), '#000000');
  assert.equal(normalizePaintColor('TransParent', '#000000'), 'transparent');
  assert.equal(normalizeHexColor('transparent', '#000000'), '#000000');
});

test('metadata: missing block gets id and title, icons must be PNG or JPEG', () => {
  const fresh = normalizeProject(doc()).metadata;
  assert.match(fresh.id, /^presentation-/);
  assert.equal(fresh.title, 'New presentation');
  assert.equal(fresh.updatedAt, fresh.createdAt);
  const stored = normalizeProject(doc({ metadata: { author: 7, iconSrc: 'data:image/gif;base64,R0lG', iconFileName: 'a.gif' } })).metadata;
  assert.equal('id' in stored, false);
  assert.equal(stored.author, '7');
  assert.equal(stored.iconSrc, '');
  assert.equal(stored.iconFileName, '');
  const png = normalizeProject(doc({ metadata: { iconSrc: 'DATA:IMAGE/PNG;BASE64,iVBOR', iconFileName: 'i.png' } })).metadata;
  assert.equal(png.iconFileName, 'i.png');
});

test('masters: repeated ids re-issued, dangling slide masters point to the main master', () => {
  const out = normalizeProject(doc({
    master: { id: 'm', name: '  ', objects: [{ type: 'shape' }, { type: 'unknown' }], extra: 1 },
    masterPages: [{ id: 'm' }, { id: 'b', name: '  ', color: 'x' }, 'junk', { id: 'b', name: ' Named ' }],
    slides: [{ id: 'a', masterPageId: 'gone' }, { id: 'b', masterPageId: 'none' }, { id: 'c', masterPageId: 'b' }],
  }));
  assert.equal(out.master.name, 'A-Master');
  assert.equal(out.master.extra, 1);
  assert.equal(out.master.objects.length, 1);
  const [first, second, third] = out.masterPages;
  assert.notEqual(first.id, 'm');
  assert.equal(first.name, 'B-Master');
  assert.equal(second.id, 'b');
  assert.equal(second.name, 'Master 3');
  assert.deepEqual(Object.keys(second), ['id', 'name', 'objects', 'topObjects']);
  assert.notEqual(third.id, 'b');
  assert.equal(third.name, 'Named');
  assert.deepEqual(out.slides.map((s) => s.masterPageId), ['m', 'none', 'b']);
  const letters = normalizeProject(doc({ masterPages: Array.from({ length: 26 }, () => ({})) })).masterPages.map((p) => p.name);
  assert.deepEqual([letters[0], letters[23], letters[24], letters[25]], ['B-Master', 'Y-Master', 'Z-Master', 'Z-Master']);
});

test('slides are rebuilt with exactly their fields; transitions are not checked here', () => {
  const [slide] = normalizeProject(doc({
    slides: [{ id: 's', timers: [], events: { enter: [] }, transition: { type: 'cube', duration: 'x', easing: 'in' }, autoAdvance: -4 }],
  })).slides;
  assert.deepEqual(Object.keys(slide), ['id', 'name', 'background', 'transition', 'autoAdvance', 'objects', 'masterPageId',
    'layoutName', 'notesText', 'animationSequence']);
  assert.deepEqual(slide.transition, { type: 'cube', duration: 0.35 });
  assert.equal(slide.autoAdvance, 0);
  assert.deepEqual(createSlide(3).transition, { type: 'fade', duration: 0.35 });
  assert.equal(createSlide(3).name, 'Slide 3');
});

test('repeated slide ids and repeated object ids in one list are re-issued', () => {
  const out = normalizeProject(doc({
    slides: [
      { id: 's', objects: [{ id: 'o', type: 'shape' }, { id: 'o', type: 'text' }], animationSequence: [{ objectId: 'o' }] },
      { id: 's', objects: [{ id: 'o', type: 'shape' }] },
    ],
  }));
  const [first, second] = out.slides;
  assert.equal(first.id, 's');
  assert.match(second.id, /^slide-/);
  assert.deepEqual(first.objects.map((o) => o.id === 'o'), [true, false]);
  assert.equal(second.objects[0].id, 'o');
  assert.equal(first.animationSequence[0].objectId, 'o');
});

test('animation steps follow their objects', () => {
  const [slide] = normalizeProject(doc({
    slides: [{
      objects: [{ id: 'o1', type: 'shape' }, { id: 'o2', type: 'mystery' }],
      animationSequence: [
        { objectId: 'o1', phase: 'enter', type: 'none' },
        { objectId: 'o1', phase: 'exit', type: 'zoom', duration: 99, repeat: 2.6 },
        { objectId: 'o1', phase: 'motionPath', type: 'fade' },
        { objectId: 'missing' }, { objectId: 'o2' }, { objectId: '' }, 'junk',
      ],
    }],
  })).slides;
  assert.deepEqual(slide.animationSequence.map((s) => [s.phase, s.type, s.duration, s.repeat]),
    [['enter', 'fade', 1, 1], ['exit', 'zoom', 20, 3], ['motionPath', 'motionPath', 1, 1]]);
});

test('object types: unknown dropped in a slide, a shape when normalised alone', () => {
  const objects = slideObjects([{ type: 'hologram' }, { type: 'text' }, 'junk', null]);
  assert.deepEqual(objects.map((o) => o.type), ['text']);
  const alone = normalizeObject({ type: 'hologram', id: 'h' });
  assert.equal(alone.type, 'shape');
  assert.equal(alone.id, 'h');
  assert.equal(alone.content.shapeType, 'rectangle');
});

test('flips written on the object by older files move into the style', () => {
  const cases = [
    [{ flipX: true, style: {} }, [true, false]],
    [{ flipY: true, style: { flipX: true } }, [true, true]],
    [{ flipX: false, style: { flipX: true } }, [true, false]],
    [{ flipX: 'yes', flipY: true }, [false, true]],
  ];
  for (const [raw, flips] of cases) {
    const [o] = slideObjects([{ type: 'shape', ...raw }]);
    assert.deepEqual([o.style.flipX, o.style.flipY], flips, JSON.stringify(raw));
    assert.equal('flipX' in o || 'flipY' in o, false);
  }
});

test('common fields are clamped, retired nesting and handlers removed', () => {
  const [o] = slideObjects([{
    type: 'shape', width: 2, height: 'x', opacity: 7, cursor: 'wait', tabOrder: 1e9, parentId: 'p', events: {}, states: [],
    rotation: 1e308, presentation: { placeholderIndex: -3, userTransformed: 'true', extra: 1 },
    style: { effectShadow: 'glowing', shadowAngle: -30, blendMode: 'plus', blur: 99 },
  }]);
  assert.equal(o.width, 10);
  assert.equal(o.height, 100);
  assert.equal(o.opacity, 1);
  assert.equal(o.cursor, '');
  assert.equal(o.tabOrder, 9999);
  assert.equal(o.parentId, '');
  assert.equal(o.rotation, 1e308);
  assert.equal('events' in o || 'states' in o, false);
  assert.deepEqual(o.presentation, { class: '', layoutName: '', placeholderIndex: -1, userTransformed: 'true' });
  assert.equal(o.style.effectShadow, 'none');
  assert.equal(o.style.shadowAngle, 330);
  assert.equal(o.style.blendMode, 'normal');
  assert.equal(o.style.blur, 40);
});

test('shadow values missing from the document take the document defaults, not a preset', () => {
  const [o] = slideObjects([{ type: 'text', style: { effectShadow: 'soft' } }]);
  assert.deepEqual([o.style.effectShadow, o.style.shadowDistance, o.style.shadowBlur, o.style.shadowOpacity, o.style.shadowColor],
    ['soft', 6, 12, 25, '#101828']);
});

test('comment, line, connector and web objects', () => {
  const [comment, line, connector, web, bad] = slideObjects([
    { type: 'comment', width: 200, height: 100, content: { text: 'note', extra: 1 }, style: { color: 'red', radius: 2 } },
    { type: 'line', y: 100, height: 20, style: { lineWidth: 4 } },
    { type: 'connector', rotation: 45, content: { fromAnchor: { side: 'top', t: 500 }, toAnchor: { side: 'middle' } } },
    { type: 'web', content: { url: 'example.com/a?b' } },
    { type: 'web', content: { url: 'javascript:alert(1)' } },
  ]);
  assert.deepEqual([comment.width, comment.height, comment.content], [32, 32, { text: 'note' }]);
  assert.deepEqual([comment.style.color, comment.style.radius], ['#ffffff', 16]);
  assert.deepEqual([line.height, line.y], [4, 108]);
  assert.deepEqual([connector.rotation, connector.height, connector.content.fromAnchor, connector.content.toAnchor],
    [0, 10, { side: 'top', t: 100 }, null]);
  assert.equal(web.content.url, 'https://example.com/a?b');
  assert.equal(bad.content.url, 'https://');
});

test('action links keep only safe targets', () => {
  const links = [
    [{ type: 'web', target: 'javascript:alert(1)' }, undefined],
    [{ type: 'web', target: 'example.com' }, 'https://example.com/'],
    [{ type: 'email', target: 'a@b.c' }, 'mailto:a@b.c'],
    [{ type: 'email', target: 'nobody' }, undefined],
    [{ type: 'file', target: 'https://x' }, undefined],
    [{ type: 'file', target: 'C:\\notes.pdf' }, 'C:\\notes.pdf'],
    [{ type: 'web', action: ' NEXT-PAGE ', target: ' anything ' }, 'anything'],
    ['not a link', undefined],
  ];
  for (const [actionLink, target] of links) {
    const [o] = slideObjects([{ type: 'shape', content: { actionLink } }]);
    assert.equal(o.content.actionLink?.target, target, JSON.stringify(actionLink));
  }
});

test('tables: 30 rows at most, overlapping merges dropped, widths in percent', () => {
  const [table] = slideObjects([{
    type: 'table',
    content: {
      rows: 40, columns: 2, columnWidths: [1, 3], cells: [['a', 5], [null]],
      mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }, { row: 1, column: 1, rowSpan: 2, columnSpan: 2 }, { row: 5, column: 0 }],
      cellStyles: [[{ fontSize: 500, textAlign: 'justify', borderTopStyle: 'double', color: 'red', paddingLeft: -2 }]],
    },
  }]);
  const c = table.content;
  assert.equal(c.rows, 30);
  assert.equal(c.cells.length, 30);
  assert.deepEqual(c.cells[0], ['a', '5']);
  assert.deepEqual(c.columnWidths, [25, 75]);
  assert.deepEqual(c.mergedCells, [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }]);
  assert.deepEqual(c.cellStyles[0][0], { fontSize: 240, color: 'red', paddingLeft: 0 });
  assert.ok(Math.abs(c.rowHeights.reduce((a, b) => a + b, 0) - 100) < 0.01);
});

test('media: codec lists removed, duration hints from the media library', () => {
  const clip = 'data:video/webm;codecs="vp8, opus";base64,GkXf';
  const clean = 'data:video/webm;base64,GkXf';
  const out = normalizeProject(doc({
    assets: [
      { dataUrl: clip, duration: 12.5, trimStart: 3, trimEnd: 2 },
      { dataUrl: 'https://example.com/a.mp4' },
      { dataUrl: 'data:text/html;base64,PHNjcmlwdD4=' },
      { id: 'a2', dataUrl: 'data:audio/ogg;base64,T2dn', name: 'Song' },
    ],
    slides: [{ objects: [{ type: 'video', content: { src: clip } }, { type: 'video', content: { src: clip, durationHint: 3 } }] }],
  }));
  assert.equal(out.assets.length, 2);
  const [video, audio] = out.assets;
  assert.deepEqual([video.kind, video.dataUrl, video.name, video.trimEnd, video.source], ['video', clean, 'Media asset 1', 0, 'project']);
  assert.match(video.id, /^asset-[0-9a-z]+-27$/);
  assert.deepEqual([audio.id, audio.kind, audio.name], ['a2', 'audio', 'Song']);
  const [first, second] = out.slides[0].objects;
  assert.equal(first.content.src, clean);
  assert.equal(first.content.durationHint, 12.5);
  assert.equal(second.content.durationHint, 3);
});

test('pictures default to contain and take the shared adjustment model', () => {
  const [image] = slideObjects([{
    type: 'image', dataUrl: 'data:image/png;base64,AA',
    style: { imageBrightness: 900, imagePosterize: 3.6, imageRemoveColorTarget: '#ABC', imageCurves: { rgb: [[0.5, 0.2]] },
      imageAdjustmentSections: { vignette: false }, imageMask: 'rounded', maskRadius: 30 },
  }]);
  assert.equal(image.content.src, 'data:image/png;base64,AA');
  assert.equal('dataUrl' in image, false);
  assert.equal(image.style.objectFit, 'contain');
  assert.equal('objectFit' in image.content, false);
  assert.equal(image.lockAspectRatio, true);
  assert.equal(image.style.imageBrightness, 200);
  assert.equal(image.style.imagePosterize, 4);
  assert.equal(image.style.imageRemoveColorTarget, '#00ff00');
  assert.deepEqual(image.style.imageCurves.rgb, [[0, 0], [0.5, 0.2], [1, 1]]);
  assert.equal(image.style.imageAdjustmentSections.vignette, false);
  assert.equal(image.style.radius, 30);
  const [plain] = slideObjects([{ type: 'image', content: { src: 'https://example.com/a.png' } }]);
  assert.deepEqual([plain.style.objectFit, plain.style.maskRadius, plain.style.radius], ['contain', 0, 0]);
});

test('text frames: escaped plain text, sanitised HTML, default text', () => {
  const [plain, html, empty, none] = slideObjects([
    { type: 'text', content: { text: 'a<b>c' } },
    { type: 'text', content: { html: '<p onclick="x">Hi<script>1</script></p>', text: 'stale' } },
    { type: 'text', content: { html: '' } },
    { type: 'text' },
  ]);
  assert.deepEqual([plain.content.html, plain.content.text], ['a&lt;b&gt;c', 'a<b>c']);
  assert.deepEqual([html.content.html, html.content.text], ['<p>Hi1</p>', 'Hi1']);
  assert.deepEqual([empty.content.html, empty.content.text], ['', '']);
  assert.deepEqual([none.content.html, none.content.text, none.content.storyRootId], ['Text', 'Text', none.id]);
});

test('fills: gradients keep their stops in sync, flowcharts have no image fill', () => {
  const [shape, flow] = slideObjects([
    { type: 'shape', style: { fillType: 'gradient', gradientColor1: 'red', gradientColor2: '#00f', gradientUseMid: true, gradientMidpoint: 0 } },
    { type: 'flowchart', style: { fillType: 'image' }, content: { flowType: 'cloud', text: '' } },
  ]);
  assert.deepEqual(shape.style.gradientStops, [
    { color: '#e8eef2', offset: 0 }, { color: '#e8eef2', offset: 1 }, { color: '#0000ff', offset: 100 },
  ]);
  assert.equal(shape.style.gradientMidpoint, 1);
  assert.deepEqual([flow.style.fillType, flow.content.flowType, flow.content.text], ['color', 'process', 'Process']);
});

test('slide backgrounds infer their fill type and render as CSS', () => {
  assert.equal(normalizeSlideBackground({ image: 'x.png' }).fillType, 'image');
  const gradient = normalizeSlideBackground({ gradientColor2: '#000', color: '#fff' });
  assert.equal(gradient.fillType, 'gradient');
  assert.equal(gradient.gradientAngle, 90);
  assert.equal(gradient.gradientCustomSize, true);
  assert.equal(slideBackgroundFillCss(gradient), 'linear-gradient(90deg, #ffffff 0%, #000000 100%)');
  assert.equal(slideBackgroundFillCss({ color: '#ABC' }), '#aabbcc');
});

test('formulas are rendered during normalisation and stored MathML is cleaned', (t) => {
  t.after(() => setFormulaRenderer(null));
  setFormulaRenderer(null);
  const [pending] = slideObjects([{ type: 'formula', content: { latex: 'x^2', displayMode: true } }]);
  assert.deepEqual([pending.content.mathml, pending.content.mathError, 'displayMode' in pending.content], ['', '', false]);
  setFormulaRenderer(katex);
  const [rendered, refused, stored] = slideObjects([
    { type: 'formula', content: { latex: 'x^2' } },
    { type: 'formula', content: { latex: '\\href{javascript:alert(1)}{x}' } },
    { type: 'formula', content: { latex: 'y', mathml: '<math><mi onclick="x">y</mi><script>1</script></math>' } },
  ]);
  assert.match(rendered.content.mathml, /<msup><mi>x<\/mi><mn>2<\/mn><\/msup>/);
  assert.equal(refused.content.mathError, 'Invalid LaTeX formula');
  assert.equal(stored.content.mathml, '<math><mi>y</mi></math>');
});

test('style presets keep the keys of their family; image presets their adjustment keys', () => {
  const preset = normalizeStylePreset({ sourceType: 'video', family: 'bogus', style: { objectFit: 'cover', fill: 'red', blur: 3, x: undefined }, opacity: 3 }, 4);
  assert.deepEqual(preset.style, { objectFit: 'cover', blur: 3 });
  assert.deepEqual([preset.family, preset.name, preset.opacity], ['media', 'Style preset 5', 1]);
  assert.deepEqual(stylePresetKeysForType('video'), ['objectFit', ...stylePresetKeysForType('generic')]);
  const image = normalizeImageAdjustmentPreset({ style: { imageContrast: 120, imageAdjustmentBypass: {}, imageReplaceColorEnabled: true, fill: 1 } }, 0);
  assert.deepEqual([image.name, image.category, image.style], ['Presets 1', 'custom', { imageContrast: 120 }]);
});

test('layouts: standard set when none are stored, stored ones rebuilt', () => {
  const standard = normalizeProject(doc()).presentationLayouts;
  assert.deepEqual(standard.map((l) => l.name), [...STANDARD_PRESENTATION_LAYOUT_NAMES]);
  assert.deepEqual(standard[0].placeholders[0], {
    object: 'title', xMm: 23.7067, yMm: 41.91, widthMm: 291.2534, heightMm: 34.29, xPct: 7, yPct: 22, wPct: 86, hPct: 18,
    textStyle: {},
  });
  const [stored] = normalizeProject(doc({
    presentationLayouts: [{ name: 'mine', extra: 1, placeholders: [{ xPct: 'x', widthMm: -5, placeholderIndex: 2 }], objects: [{ type: 'zzz' }] }, { displayName: 'nameless' }],
  })).presentationLayouts.map((l) => l);
  assert.deepEqual(stored, {
    name: 'mine', displayName: 'mine', objects: [], masterPageId: '',
    placeholders: [{ object: 'object', xMm: 0, yMm: 0, widthMm: 0, heightMm: 0, placeholderIndex: 2, textStyle: {} }],
  });
});

test('a blank project is a normalised document', () => {
  const blank = createBlankProject();
  assert.equal(blank.slides[0].masterPageId, blank.master.id);
  assert.equal(blank.slides[0].layoutName, 'title-slide');
  assert.equal(blank.settings.startSlideId, blank.slides[0].id);
  assert.deepEqual(blank.paragraphStyles.map((s) => s.id), ['normal', 'title', 'heading1', 'heading2', 'heading3']);
  const normalised = normalizeProject(blank);
  assert.deepEqual(normalised.slides, blank.slides);
  assert.deepEqual(normalised.master, blank.master);
  assert.equal(normalised.metadata.id, blank.metadata.id);
});

test('hostile values never escape as exceptions', () => {
  const cyclic = doc();
  cyclic.self = cyclic;
  cyclic.slides[0].objects = [{ type: 'text', fn: () => 1, big: 10n, style: { fontSize: Symbol('x') } }];
  cyclic.slides[0].objects[0].content = { loop: cyclic.slides[0].objects };
  const out = normalizeProject(cyclic);
  assert.equal(out.self, null);
  assert.equal(out.slides[0].objects[0].content.loop, null);
  assert.equal(out.slides[0].objects[0].style.fontSize, 18);
  assert.doesNotThrow(() => JSON.stringify(out));
  const polluting = normalizeProject(JSON.parse('{"projectType":"presentation","__proto__":{"injected":1},'
    + '"slides":[{"objects":[{"type":"text","content":{"__proto__":{"html":"<b>x</b>"}}}]}]}'));
  assert.equal(Object.getPrototypeOf(polluting), Object.prototype);
  assert.equal(polluting.injected, undefined);
  assert.equal(polluting.slides[0].objects[0].content.html, 'Text');
  let deep = {};
  const root = deep;
  for (let i = 0; i < 5000; i += 1) deep = deep.next = {};
  assert.doesNotThrow(() => normalizeProject(doc({ nested: root })));
});
