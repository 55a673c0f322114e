// New objects: the default record of each type, the insert options and the insert command.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { execute } from '../../lib/editor/commands.js';
import { createObject } from '../../lib/editor/objects/create.js';
import { applyFlowchartKind, defaultObject, OBJECT_TYPES } from '../../lib/editor/objects/defaults.js';
import { registerObjectCommands } from '../../lib/editor/objects/commands.js';
import { setObjectServices } from '../../lib/editor/objects/services.js';
import { normalizeObject } from '../../lib/model/index.js';
import { add, historyLength, objects, opsEnv, select, state } from './ops-env.mjs';

let env;
beforeEach(() => {
  env = opsEnv();
  registerObjectCommands();
});

test('defaults: size, name, stacking and centring of every type, in the active scope', () => {
  add({ type: 'shape', z: 7 });
  const cases = {
    text: [520, 120, 'Text 1'], formula: [520, 160, 'Formula 1'], chart: [640, 380, 'Chart 1'],
    shape: [300, 180, 'Shape 2'], path: [300, 180, 'Path 1'], line: [320, 3, 'Line 1'],
    flowchart: [300, 160, 'Flowchart 1'], comment: [32, 32, 'Comment'], web: [640, 360, 'Web page 1'],
    connector: [360, 50, 'Connector 1'], table: [620, 300, 'Table 1'], image: [420, 280, 'Image 1'],
    video: [520, 293, 'Video 1'], audio: [460, 44, 'Audio 1'],
  };
  assert.deepEqual(Object.keys(cases).sort(), [...OBJECT_TYPES].sort());
  for (const [type, [width, height, name]] of Object.entries(cases)) {
    const object = defaultObject(type);
    assert.deepEqual([object.width, object.height, object.name], [width, height, name], type);
    assert.equal(object.z, 8, `${type} stacks above the scope`);
    assert.equal(object.x, Math.round((1280 - width) / 2), type);
    assert.equal(object.y, Math.round((720 - height) / 2), type);
    assert.match(object.id, /^object-[0-9a-f-]{36}$/);
    assert.equal(object.style.blendMode, 'normal');
    assert.equal(object.accessibility.captionsLanguage, state.project.settings.accessibility.language || 'en');
    assert.deepEqual(object.animation.exit, { type: 'none', duration: 0.35, delay: 0 });
    // What the editor makes is a valid object already: the normaliser keeps its geometry and kind.
    const normal = normalizeObject(object, 1, state.project);
    assert.deepEqual([normal.type, normal.width, normal.x, normal.y], [type, object.width, object.x, object.y], type);
  }
  assert.equal(defaultObject('nonsense'), null);
});

test('defaults: per-type content and style that later code relies on', () => {
  state.project.settings.typographyDefaults = { fontFamily: 'Lora', color: '#112233', fontSize: 20, fontWeight: 500, lineHeight: 1.4 };
  state.project.settings.objectDefaults.shape = { fill: '#abcdef', borderColor: '#123456', borderWidth: 4, radius: 9, lineStyle: 'dashed' };
  const text = defaultObject('text');
  assert.equal(text.content.storyRootId, text.id);
  assert.deepEqual([text.style.fontFamily, text.style.fontSize, text.style.fontWeight, text.style.color, text.style.lineHeight],
    ['Lora', 20, '500', '#112233', 1.4]);
  const shape = defaultObject('shape');
  assert.deepEqual([shape.style.fill, shape.style.borderWidth, shape.style.radius, shape.style.lineStyle, shape.content.shapeType],
    ['#abcdef', 4, 9, 'dashed', 'rectangle']);
  const chart = defaultObject('chart');
  assert.deepEqual(chart.content.categories, ['Q1', 'Q2', 'Q3', 'Q4']);
  assert.deepEqual(chart.content.series.map((s) => [s.name, s.values]), [['Series 1', [12, 19, 14, 24]], ['Series 2', [8, 13, 18, 16]]]);
  assert.equal(chart.content.title, 'Chart');
  const table = defaultObject('table');
  assert.deepEqual(table.content.cells[0], ['Heading 1', 'Heading 2', 'Heading 3', 'Heading 4']);
  assert.deepEqual(table.content.cells[3], ['', '', '', '']);
  const image = defaultObject('image');
  assert.equal(image.lockAspectRatio, true);
  assert.deepEqual([image.style.imageBrightness, image.style.imageLevelsMid, image.style.imageVignetteMidpoint,
    image.style.imageReplaceColorWith, image.style.imageRemoveColorEnabled], [100, 1, 55, '#f5840b', false]);
  const connector = defaultObject('connector');
  assert.deepEqual([connector.content.fromAnchor, connector.content.startX, connector.content.endX, connector.style.endMarker],
    [null, 3, 97, 'arrow']);
  const formula = defaultObject('formula');
  assert.equal(formula.content.latex, 'x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}');
  const audio = defaultObject('audio');
  assert.ok(!('muted' in audio.content) && !('videoUrl' in audio.content) && !('objectFit' in audio.style));
  assert.equal(defaultObject('video').style.objectFit, 'contain');
  const flow = applyFlowchartKind(defaultObject('flowchart'), 'nonsense');
  assert.deepEqual([flow.content.flowType, flow.content.text], ['process', 'Process']);
  assert.equal(applyFlowchartKind(flow, 'terminator').content.text, 'Start / End');
});

test('insert options: table size clamped, flowchart kinds and shapes sized and centred', async () => {
  const cases = [
    ['table', { rows: 40, columns: 20 }, (o) => [o.content.rows, o.content.columns], [30, 12]],
    ['table', { rows: 2.6, columns: 0 }, (o) => [o.content.rows, o.content.columns, o.content.cells[0][0]], [3, 1, 'Heading 1']],
    ['flowchart', { flowType: 'decision' }, (o) => [o.width, o.height, o.x, o.content.text], [220, 220, 530, 'Decision']],
    ['flowchart', { flowType: 'terminator' }, (o) => [o.width, o.height, o.content.flowType], [300, 130, 'terminator']],
    ['flowchart', { flowType: 'database' }, (o) => [o.width, o.height], [240, 220]],
    ['flowchart', { flowType: 'bogus' }, (o) => [o.width, o.height, o.content.flowType], [300, 160, 'process']],
    ['shape', { shapeType: 'star' }, (o) => [o.width, o.height, o.x, o.y, o.content.shapeType], [240, 240, 520, 240, 'star']],
    ['shape', { shapeType: 'pentagon' }, (o) => [o.width, o.height, o.content.shapeType], [300, 180, 'pentagon']],
    ['shape', { shapeType: 'blob' }, (o) => [o.width, o.content.shapeType], [300, 'rectangle']],
  ];
  for (const [type, options, read, expected] of cases) {
    const object = await createObject(type, options);
    assert.deepEqual(read(object), expected, `${type} ${JSON.stringify(options)}`);
  }
});

test('an insert adds one object, selects it alone, returns to select and makes one history entry', async () => {
  const other = add({ type: 'shape' });
  select(other);
  state.activeTool = 'shape';
  const before = historyLength();
  const table = await execute('insert', { type: 'table', options: { rows: 2, columns: 3 } });
  assert.equal(table, true);
  const created = objects().at(-1);
  assert.equal(created.type, 'table');
  assert.deepEqual([...state.selectedObjectIds], [created.id]);
  assert.equal(state.selectedObjectId, created.id);
  assert.equal(state.activeTool, 'select');
  assert.equal(historyLength(), before + 1);
  assert.equal(await execute('insert', { type: '' }), false);
  assert.equal(await execute('tool', { type: 'web' }), false, 'the workspace offers no web tool');
  assert.equal(await execute('tool', { type: 'shape', options: { shapeType: 'heart' } }), true);
  assert.deepEqual([state.activeTool, state.activeShapeType], ['shape', 'heart']);
  assert.equal(historyLength(), before + 1, 'arming a tool changes no document');
});

test('media inserts: a cancelled pick creates nothing; a picture takes its fitted natural size and is journalled', async () => {
  const journal = [];
  setObjectServices({
    pickMedia: async (kind) => (kind === 'video' ? null : { dataUrl: 'data:image/png;base64,AAAA', name: 'photo.png' }),
    readImageIntrinsicSize: async () => ({ width: 4000, height: 3000 }),
    recordJournal: (type, details) => journal.push([type, details]),
  });
  const before = historyLength();
  assert.equal(await createObject('video'), null);
  assert.equal(objects().length, 0);
  assert.equal(historyLength(), before);
  const image = await createObject('image');
  assert.deepEqual([image.width, image.height, image.x, image.y], [480, 360, 400, 180]);
  assert.deepEqual([image.content.src, image.content.fileName, image.content.aspectRatio], ['data:image/png;base64,AAAA', 'photo.png', 4 / 3]);
  assert.deepEqual(journal, [['content-import', { kind: 'image', slideId: state.currentSlideId, objectId: image.id }]]);
});

test('a connector joins the first two selected objects, or asks for them', async () => {
  const a = add({ type: 'shape', x: 100, y: 100, width: 100, height: 100 });
  const b = add({ type: 'shape', x: 500, y: 100, width: 100, height: 100 });
  select(a, b);
  const joined = await createObject('connector');
  assert.deepEqual([joined.content.fromId, joined.content.toId], [a.id, b.id]);
  assert.equal(joined.x, 200, 'starts at the right edge of the first object');
  assert.equal(joined.width, 300);
  select(a);
  const free = await createObject('connector');
  assert.deepEqual([free.content.fromId, free.content.toId], ['', '']);
  assert.deepEqual(env.toasts().at(-1), ['Select two objects first to connect them, or choose From and To in Properties.', '']);
});
