import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import katex from 'katex';
import { createBlankProject, normalizeProject } from '../../lib/model/index.js';
import { setFormulaRenderer } from '../../lib/formula/render.js';

const fixture = JSON.parse(readFileSync(new URL('./fixtures/legacy-mixed.json', import.meta.url), 'utf8'));

// A small seeded generator of loose documents: every object type (and a few unknown ones) with style
// and content values drawn from valid, invalid, hostile and boundary values.
function generator(seed) {
  let state = seed;
  const random = () => {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    return state / 0x7fffffff;
  };
  const pick = (list) => list[Math.floor(random() * list.length)];
  const TYPES = ['text', 'formula', 'chart', 'image', 'shape', 'path', 'line', 'flowchart', 'connector', 'table', 'video',
    'audio', 'web', 'comment', 'arrow', 'sticker'];
  const KEYS = ['type', 'id', 'name', 'x', 'y', 'width', 'height', 'z', 'rotation', 'opacity', 'text', 'html', 'color', 'fill',
    'fillType', 'gradientStops', 'gradientType', 'gradientColor1', 'gradientUseMid', 'gradientMidpoint', 'offset', 'rows',
    'columns', 'cells', 'cellStyles', 'mergedCells', 'row', 'column', 'rowSpan', 'columnSpan', 'columnWidths', 'src',
    'dataUrl', 'fileName', 'latex', 'mathml', 'points', 'curve', 'phase', 'objectId', 'lineWidth', 'fontFamily',
    'fontWeight', 'fontSize', 'shapeType', 'actionLink', 'target', 'action', 'url', 'parentId', 'presentation',
    'placeholderIndex', 'imageCurves', 'rgb', 'imageMask', 'maskRadius', 'objectFit', 'effectShadow', 'shadowAngle',
    'effectGlow', 'effectReflection', 'reflectionSize', 'backgroundColor', '_explicit', 'basedOn', 'builtin', 'role',
    'fromAnchor', 'side', 't', 'durationHint', 'headerRow', 'masterOverrideScope', 'imageAdjustmentSections', 'style',
    'content', 'accessibility', 'animation', 'enter', 'motionPath', 'prevFrameId', 'nextFrameId'];
  const TEXTS = ['', ' ', 'x', 'none', 'transparent', '#abc', '#ABCDEF', 'red', '12', '-5', '1e400', 'NaN', 'true',
    ...TYPES, 'gradient', 'radial', 'diamond', 'linear', 'elbow', 'ellipse', 'rounded', 'left', 'master', 'masterTop',
    'enter', 'exit', 'motionPath', 'title', 'Heading 1', 'caption', 'Roboto Bold', 'javascript:alert(1)',
    'https://e.com', 'mailto:a@b.c', '1, 2\n3,4;x', '<b>x</b><script>1</script>',
    '<p data-veska-paragraph-style="title">t</p>', '<span data-veska-character-style="c1" style="color:red">s</span>',
    'data:video/webm;codecs="vp8,opus";base64,AAAA', 'data:image/png;base64,AA', 'data:audio/ogg;base64,AA',
    '\\frac{1}{2}', '\\def\\x{1}', '<math><mi>x</mi><script>1</script></math>'];
  const value = (depth) => {
    const r = random();
    if (depth > 4 || r < 0.3) return pick(TEXTS);
    if (r < 0.5) return pick([0, 1, -1, 3.5, 1e9, -1e9, 40, 100, 0.001, 50, 2, 1e308, -0]);
    if (r < 0.55) return pick([true, false, null]);
    if (r < 0.72) return Array.from({ length: Math.floor(random() * 5) }, () => value(depth + 1));
    const out = {};
    for (let i = Math.floor(random() * 7); i > 0; i -= 1) out[pick(KEYS)] = value(depth + 1);
    return out;
  };
  const record = (depth) => {
    const v = value(depth);
    return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
  };
  const object = () => {
    const o = record(1);
    o.type = pick(TYPES);
    if (random() < 0.6) o.id = pick(['a', 'b', 'c', '']);
    if (random() < 0.7) o.style = record(2);
    if (random() < 0.7) o.content = record(2);
    return o;
  };
  return () => {
    const doc = { projectType: 'presentation', slides: [] };
    for (const key of ['metadata', 'settings', 'editor', 'stylePresets', 'imageAdjustmentPresets', 'assets',
      'presentationLayouts', 'masterPages', 'pageSizeMm']) {
      if (random() < 0.5) doc[key] = value(1);
    }
    if (random() < 0.5) {
      doc.paragraphStyles = [{ id: 'title', name: 'x', builtin: true, style: record(2) },
        { id: 'p1', basedOn: 'p2', style: record(2) }, { id: 'p2', basedOn: 'p1' }, value(2)];
    }
    if (random() < 0.5) doc.characterStyles = [{ id: 'c1', style: { backgroundColor: pick(TEXTS) } }, value(2)];
    if (random() < 0.5) doc.master = { objects: Array.from({ length: 3 }, object), topObjects: [object()] };
    for (let s = Math.floor(random() * 3); s > 0; s -= 1) {
      const slide = record(2);
      slide.objects = Array.from({ length: Math.floor(random() * 7) }, object);
      slide.animationSequence = [{ objectId: 'a', phase: pick(TEXTS) }, value(2)];
      doc.slides.push(slide);
    }
    return doc;
  };
}

test('normalising a normalised document changes nothing', (t) => {
  setFormulaRenderer(katex);
  t.after(() => setFormulaRenderer(null));
  const next = generator(20240611);
  const documents = [fixture, createBlankProject(), ...Array.from({ length: 250 }, next)];
  for (const [index, raw] of documents.entries()) {
    const once = normalizeProject(raw);
    assert.deepEqual(normalizeProject(once), once, `document ${index}`);
    assert.deepEqual(JSON.parse(JSON.stringify(once)), once, `document ${index} is plain JSON`);
  }
});

test('the fixture keeps its identities, names, colours and lists', () => {
  const once = normalizeProject(fixture);
  assert.equal(once.metadata.id, 'presentation-fixture');
  assert.equal(once.settings.width, 1920);
  assert.equal(once.settings.startSlideId, 'slide-two');
  assert.deepEqual(once.settings.hiddenFonts, ['Roboto']);
  assert.equal(once.settings.typographyDefaults.fontFamily, 'Open Sans');
  assert.deepEqual(once.paragraphStyles.map((s) => s.id), ['normal', 'title', 'heading1', 'heading2', 'heading3', 'quote']);
  assert.deepEqual(once.slides[0].objects.map((o) => o.id),
    ['t1', 't2', 'sh', 'ar', 'cn', 'pa', 'fc', 'tb', 'ch', 'fm', 'au', 'vi', 'wb', 'cm']);
  assert.deepEqual(once.slides[0].animationSequence.map((s) => s.objectId), ['sh', 'vi']);
  const [t1, , shape, arrow] = once.slides[0].objects;
  // The quote style inherits the stored size of Normal and keeps its own italic.
  assert.match(t1.content.html, /^<p data-veska-paragraph-style="quote" style="[^"]*font-size:16px;[^"]*font-style:italic;/);
  assert.match(t1.content.html, /<\/span><\/p><p>b<\/p>$/);
  assert.equal(t1.style.columns, 8);
  assert.equal(t1.style.fontFamily, 'Roboto');
  assert.deepEqual([shape.content.shapeType, shape.style.fontWeight, shape.style.lineStyle, shape.style.gradientUseMid],
    ['oval', '650', 'dotted', true]);
  assert.deepEqual([arrow.type, arrow.style.endMarker, arrow.style.lineWidth, arrow.height], ['line', 'arrow', 6, 6]);
  assert.equal(once.slides[0].objects[10].content.durationHint, 4.25);
  assert.equal(once.masterPages[0].objects[0].content.text, 'Legacy');
});
