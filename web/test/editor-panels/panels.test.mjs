// The property panels' logic without a page: the document-path writer, the group memory, address
// normalisation, style-preset compatibility, the common appearance of a multi-selection, gradient
// stops, the object size with the aspect lock, and the dynamic controls' paths.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { getPath, parsePropertyPath, setPath } from '../../lib/editor/panels/write.js';
import {
  PROPERTY_GROUP_STATE_KEY, loadPropertyGroupState, propertyGroupHtml, propertyGroupOpen, rememberPropertyGroup,
} from '../../lib/editor/panels/groups.js';
import {
  normalizeEmailLink, normalizeEmbedUrl, normalizeFileLinkTarget, normalizeWebUrl,
} from '../../lib/editor/panels/addresses.js';
import {
  applyStylePresetToObject, applyStylePresetToObjects, stylePresetColors, stylePresetCompatible, stylePresetFromObject,
} from '../../lib/editor/panels/presets.js';
import { applyMultiAppearanceToObjects, multiAppearanceState } from '../../lib/editor/panels/multi.js';
import {
  addGradientStopAt, removeGradientStop, reverseGradientStops, stopsOf,
} from '../../lib/editor/panels/gradient-stops.js';
import { writeObjectProperty } from '../../lib/editor/panels/apply.js';
import { cornerRadiusLinked, propInput } from '../../lib/editor/panels/controls.js';
import { dynamicPropertiesHtml } from '../../lib/editor/panels/dynamic.js';
import { applyObjectSize } from '../../lib/editor/panels/panel.js';

function memoryStorage(initial = {}) {
  const data = new Map(Object.entries(initial));
  return {
    getItem: (key) => (data.has(key) ? data.get(key) : null),
    setItem: (key, value) => data.set(key, String(value)),
    data,
  };
}

describe('setPath', () => {
  test('writes nested, creates missing objects and arrays, reads back', () => {
    const object = { style: { fill: '#000000' }, content: {} };
    const cases = [
      ['style.fill', '#ff0000'],
      ['accessibility.role', 'button'],
      ['tabOrder', 4],
      ['style.gradientStops.0', { color: '#ffffff', offset: 0 }],
      ['style.gradientStops.0.color', '#123456'],
      ['content.data.series.0.values.0', 7],
    ];
    for (const [path, value] of cases) {
      assert.equal(setPath(object, path, value), true, path);
      assert.deepEqual(getPath(object, path), value, path);
    }
    assert.deepEqual(object.style.gradientStops, [{ color: '#123456', offset: 0 }]);
    assert.ok(Array.isArray(object.content.data.series));
  });

  test('refuses bad paths and leaves the object alone', () => {
    const object = { style: { fill: '#000000' }, name: 'A', list: [1, 2] };
    const before = JSON.stringify(object);
    for (const path of ['', ' ', 'style..fill', '.style', 'style.', '__proto__.polluted', 'style.constructor.x',
      'style.prototype', 'name.length', 'list.5', 'list.x', 'a b', 'style.fill.0', null, 42]) {
      assert.equal(setPath(object, path, 1), false, String(path));
    }
    assert.equal(JSON.stringify(object), before);
    assert.equal({}.polluted, undefined);
    assert.equal(parsePropertyPath('a.0.b').join('|'), 'a|0|b');
    assert.equal(getPath(object, 'style.missing.deep'), undefined);
  });
});

describe('property group memory', () => {
  test('reads stored state back, defaults otherwise, survives bad storage', () => {
    const storage = memoryStorage({ [PROPERTY_GROUP_STATE_KEY]: JSON.stringify({ 'object.effects': true, 'object.content': false, 'x': 0 }) });
    loadPropertyGroupState(storage);
    assert.equal(propertyGroupOpen('object.effects', false), true);
    assert.equal(propertyGroupOpen('object.content', true), false);
    assert.equal(propertyGroupOpen('x', false), true, 'anything but false is open');
    assert.equal(propertyGroupOpen('object.interaction', false), false);
    rememberPropertyGroup('object.interaction', true, storage);
    assert.deepEqual(JSON.parse(storage.data.get(PROPERTY_GROUP_STATE_KEY))['object.interaction'], true);
    loadPropertyGroupState(storage);
    assert.equal(propertyGroupOpen('object.interaction', false), true);

    for (const stored of ['not json', '[1,2]', '"text"', 'null']) {
      loadPropertyGroupState(memoryStorage({ [PROPERTY_GROUP_STATE_KEY]: stored }));
      assert.equal(propertyGroupOpen('object.content', true), true, stored);
    }
    const refusing = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('full'); } };
    loadPropertyGroupState(refusing);
    rememberPropertyGroup('object.content', false, refusing);
    assert.equal(propertyGroupOpen('object.content', true), false, 'kept for the session');
  });

  test('group markup: empty body gives nothing, key and remembered state are written', () => {
    loadPropertyGroupState(memoryStorage({ [PROPERTY_GROUP_STATE_KEY]: JSON.stringify({ 'object.effects': true }) }));
    assert.equal(propertyGroupHtml('Effects', '', false, 'object.effects'), '');
    const html = propertyGroupHtml('Effects <b>', '<p>x</p>', false, 'object.effects');
    assert.match(html, /class="property-group dynamic-property-group"/);
    assert.match(html, /data-property-group-key="object.effects"/);
    assert.match(html, / open>/);
    assert.match(html, /<summary>Effects &lt;b&gt;<\/summary>/);
    assert.match(propertyGroupHtml('Title only', '<p/>', false), /data-property-group-key="Title only"[^>]*>/);
  });
});

describe('address normalisation', () => {
  test('web, e-mail, file and embed addresses', () => {
    const table = [
      [normalizeWebUrl, ['example.org/a b', {}], 'https://example.org/a%20b'],
      [normalizeWebUrl, ['HTTP://Example.org', {}], 'http://example.org/'],
      [normalizeWebUrl, ['', { placeholder: true }], 'https://'],
      [normalizeWebUrl, ['', {}], ''],
      [normalizeWebUrl, ['http:/', { placeholder: true }], 'http://'],
      [normalizeWebUrl, ['ftp://example.org', { placeholder: true }], 'https://'],
      [normalizeWebUrl, ['javascript:alert(1)', {}], ''],
      [normalizeEmailLink, ['  ana@example.org '], 'mailto:ana@example.org'],
      [normalizeEmailLink, ['MAILTO:ana@example.org?subject=Hi'], 'MAILTO:ana@example.org?subject=Hi'],
      [normalizeEmailLink, ['no-at-sign'], ''],
      [normalizeEmailLink, ['mailto:a%0A@example.org'], ''],
      [normalizeEmailLink, ['mailto:%E0%A4%A'], ''],
      [normalizeFileLinkTarget, [' docs/report.pdf '], 'docs/report.pdf'],
      [normalizeFileLinkTarget, ['file:///tmp/a.pdf'], 'file:///tmp/a.pdf'],
      [normalizeFileLinkTarget, ['C:\\work\\a.pdf'], 'C:\\work\\a.pdf'],
      [normalizeFileLinkTarget, ['https://example.org/a.pdf'], ''],
      [normalizeEmbedUrl, ['https://www.youtube.com/watch?v=abc123&t=9'], 'https://www.youtube.com/embed/abc123'],
      [normalizeEmbedUrl, ['https://m.youtube.com/watch?v=a/b'], 'https://www.youtube.com/embed/a%2Fb'],
      [normalizeEmbedUrl, ['https://youtu.be/xyz?t=3'], 'https://www.youtube.com/embed/xyz'],
      [normalizeEmbedUrl, ['https://vimeo.com/12345'], 'https://player.vimeo.com/video/12345'],
      [normalizeEmbedUrl, ['https://www.youtube.com/watch'], ''],
      [normalizeEmbedUrl, ['https://example.org/v.mp4'], 'https://example.org/v.mp4'],
      [normalizeEmbedUrl, ['file:///v.mp4'], ''],
      [normalizeEmbedUrl, ['not a url'], ''],
    ];
    for (const [fn, args, expected] of table) assert.equal(fn(...args), expected, `${fn.name}(${JSON.stringify(args)})`);
  });
});

describe('style presets', () => {
  const rect = () => ({
    id: 'r', type: 'shape', opacity: 0.8, content: { shapeType: 'rectangle' },
    style: { fill: '#ff0000', borderColor: '#00FF00', borderWidth: 4, radius: 12, blendMode: 'multiply', fontSize: 99 },
  });

  test('compatibility by family and what each type takes', () => {
    const preset = stylePresetFromObject(rect(), 'Red');
    assert.equal(preset.family, 'vector');
    assert.equal(preset.opacity, 0.8);
    const path = { type: 'path', style: {} };
    assert.equal(stylePresetCompatible(preset, path), true);
    assert.equal(applyStylePresetToObject(preset, path), true);
    assert.deepEqual([path.style.fill, path.style.borderWidth, path.style.blendMode, path.opacity], ['#ff0000', 4, 'multiply', 0.8]);
    const text = { type: 'text', style: { color: '#000000' } };
    assert.equal(stylePresetCompatible(preset, text), false);
    assert.equal(applyStylePresetToObject(preset, text), false);
    assert.deepEqual(text.style, { color: '#000000' });

    const video = { type: 'video', opacity: 1, style: { objectFit: 'cover', borderColor: '#123456', effectShadow: 'soft' } };
    const fromVideo = stylePresetFromObject(video, 'V');
    const image = { type: 'image', style: { objectFit: 'contain', borderColor: '#abcdef' } };
    applyStylePresetToObject(fromVideo, image);
    assert.deepEqual(image.style, { objectFit: 'cover', borderColor: '#abcdef', effectShadow: 'soft' });
    assert.deepEqual(stylePresetColors(preset), ['#ff0000', '#00ff00']);
  });

  test('radius without corner keys links all four corners; locked objects are skipped', () => {
    const preset = { family: 'vector', style: { radius: 12 }, opacity: 2 };
    const target = { type: 'shape', style: { radiusTL: 1 } };
    assert.equal(applyStylePresetToObject(preset, target), true);
    assert.deepEqual([target.style.radiusTL, target.style.radiusTR, target.style.radiusBR, target.style.radiusBL, target.style.radiusLinked, target.opacity], [12, 12, 12, 12, true, 1]);
    const shapes = [{ type: 'shape', style: {} }, { type: 'shape', style: {}, locked: true }, { type: 'shape', style: {} }];
    assert.deepEqual(applyStylePresetToObjects(preset, shapes), { eligible: 2, changed: true });
    assert.deepEqual(shapes[1].style, {});
  });
});

describe('common appearance of a multi-selection', () => {
  test('rows shared by all, mixed values, letter case of hex ignored, locked refuses', () => {
    const project = { settings: { typographyDefaults: { color: '#111111' } } };
    const a = { type: 'shape', content: { shapeType: 'rectangle' }, style: { fill: '#AABBCC', borderWidth: 2 } };
    const b = { type: 'shape', content: { shapeType: 'oval' }, style: { fill: '#aabbcc', borderWidth: 3, fillType: 'gradient' } };
    const view = multiAppearanceState([a, b], project);
    assert.deepEqual(Object.keys(view.rows).sort(), ['borderColor', 'borderWidth', 'fill']);
    assert.deepEqual(view.rows.fill, { value: '#aabbcc', mixed: false });
    assert.equal(view.rows.borderWidth.mixed, true);
    const text = { type: 'text', style: {} };
    assert.equal(multiAppearanceState([a, text], project).empty, true);
    assert.deepEqual(multiAppearanceState([text, { type: 'table', style: { color: '#111111' } }], project).rows.textColor, { value: '#111111', mixed: false });

    assert.equal(applyMultiAppearanceToObjects([a, b], 'fill', '#F00'), true);
    assert.deepEqual([a.style.fill, b.style.fill, b.style.fillType], ['#ff0000', '#ff0000', 'color']);
    assert.equal(applyMultiAppearanceToObjects([a, b], 'radius', -5), true);
    assert.deepEqual([a.style.radius, a.style.radiusBL, a.style.radiusLinked], [0, 0, true]);
    assert.equal(applyMultiAppearanceToObjects([a], 'fill', '#000000'), false, 'needs two objects');
    b.locked = true;
    assert.equal(applyMultiAppearanceToObjects([a, b], 'fill', '#000000'), false);
    assert.equal(a.style.fill, '#ff0000');
  });
});

describe('gradient stops', () => {
  const gradient = (offsets) => ({ type: 'shape', style: { fillType: 'gradient', gradientStops: offsets.map((offset, i) => ({ color: i % 2 ? '#000000' : '#ffffff', offset })) } });

  test('add at an offset, select a near stop, limit of ten, remove and reverse', () => {
    const object = gradient([0, 30, 100]);
    assert.deepEqual(addGradientStopAt(object, 30.2), { selected: 1 });
    const added = addGradientStopAt(object, 60);
    assert.equal(added.added, 2);
    assert.deepEqual(stopsOf(object).map((s) => s.offset), [0, 30, 60, 100]);
    assert.equal(removeGradientStop(object, 0), -1, 'first stop stays');
    assert.equal(removeGradientStop(object, 2), 1);
    assert.deepEqual(stopsOf(object).map((s) => s.offset), [0, 30, 100]);
    assert.equal(reverseGradientStops(object, 1), 1);
    assert.deepEqual(stopsOf(object).map((s) => s.offset), [0, 70, 100]);
    const full = gradient([0, 10, 20, 30, 40, 50, 60, 70, 80, 100]);
    assert.deepEqual(addGradientStopAt(full, 85), { full: true });
    assert.equal(stopsOf(full).length, 10);
    const two = gradient([0, 100]);
    assert.equal(removeGradientStop(two, 1), -1);
  });
});

describe('writing one property', () => {
  test('clamps, linked corners, web address and video embed', () => {
    const text = { type: 'text', style: {}, content: {} };
    writeObjectProperty(text, 'style.fontSize', 500, { objects: [] });
    writeObjectProperty(text, 'tabOrder', 12000.6, { objects: [] });
    writeObjectProperty(text, 'style.blendMode', 'bogus', { objects: [] });
    assert.deepEqual([text.style.fontSize, text.tabOrder, text.style.blendMode], [240, 9999, 'normal']);

    const rect = { type: 'shape', style: { radius: 4, radiusTL: 4, radiusTR: 4, radiusBR: 4, radiusBL: 4 }, content: {} };
    writeObjectProperty(rect, 'style.radiusBR', 9, { objects: [] });
    assert.deepEqual([rect.style.radius, rect.style.radiusTL, rect.style.radiusBL], [9, 9, 9]);
    rect.style.radiusLinked = false;
    writeObjectProperty(rect, 'style.radiusTL', 2, { objects: [] });
    assert.deepEqual([rect.style.radiusTL, rect.style.radiusBR], [2, 9]);
    assert.equal(cornerRadiusLinked({ radiusTL: 1, radiusTR: 1, radiusBR: 1, radiusBL: 1.0001 }), true);
    assert.equal(cornerRadiusLinked({ radiusTL: 1, radiusTR: 2 }), false);

    const web = { type: 'web', style: {}, content: {} };
    assert.equal(writeObjectProperty(web, 'content.url', 'example.org', { objects: [] }), 'https://example.org/');
    assert.equal(writeObjectProperty(web, 'content.url', 'ftp://x', { objects: [] }), 'https://');
    const video = { type: 'video', style: {}, content: { src: 'data:video/mp4;base64,AAAA' } };
    writeObjectProperty(video, 'content.videoUrl', ' https://youtu.be/q1 ', { objects: [] });
    assert.deepEqual([video.content.embedUrl, video.content.src], ['https://www.youtube.com/embed/q1', '']);
    assert.equal(writeObjectProperty(rect, '__proto__.x', 1, { objects: [] }), undefined);
  });

  test('width with the aspect lock follows the ratio before the change; sides at least 10', () => {
    const object = { type: 'shape', width: 300, height: 100, lockAspectRatio: true };
    applyObjectSize(object, 'width', 600);
    assert.deepEqual([object.width, object.height], [600, 200]);
    applyObjectSize(object, 'height', 2);
    assert.deepEqual([object.width, object.height], [30, 10]);
    const image = { type: 'image', width: 100, height: 100, style: { cropManual: true, cropImageX: 10, cropImageY: 20, cropImageWidth: 100, cropImageHeight: 50 } };
    applyObjectSize(image, 'width', 200);
    assert.deepEqual([image.style.cropImageX, image.style.cropImageWidth, image.style.cropImageY], [20, 200, 20]);
  });
});

describe('dynamic controls', () => {
  test('every type names its paths; groups in order; transparent colour and escaping', () => {
    const html = dynamicPropertiesHtml({ id: 'o', type: 'shape', name: 'x', content: { shapeType: 'rectangle' }, style: { fill: 'transparent' } });
    for (const path of ['content.shapeType', 'style.fillType', 'style.fill', 'style.borderColor', 'style.borderWidth', 'style.lineStyle', 'style.radiusTL', 'style.effectShadow', 'style.blendMode', 'cursor', 'tooltip', 'accessibility.role', 'tabOrder']) {
      assert.ok(html.includes(`data-prop="${path}"`), path);
    }
    const order = ['object.content', 'object.appearance', 'object.effects', 'object.interaction', 'object.accessibility'].map((key) => html.indexOf(`data-property-group-key="${key}"`));
    assert.deepEqual([...order].sort((a, b) => a - b), order);
    assert.match(html, /data-prop="style.fill" value="#ffffff"[^>]*data-color-value="transparent"/);
    assert.ok(!dynamicPropertiesHtml({ id: 'i', type: 'image', content: {}, style: {} }).includes('data-prop="style.blur"'), 'no blur for images');
    assert.match(dynamicPropertiesHtml({ id: 'l', type: 'line', style: {} }), /data-property-group-key="object.line.v2"/);
    assert.match(propInput('A <b>', 'style.color', 'nonsense', 'color'), /value="#000000"/);
    assert.match(propInput('A <b>', 'content.text', '"><script>', 'text'), /value="&quot;&gt;&lt;script&gt;"/);
    const cropped = dynamicPropertiesHtml({ id: 'c', type: 'image', content: {}, style: { cropManual: true, cropImageWidth: 5, cropImageHeight: 5 } });
    assert.match(cropped, /data-prop="style.objectFit" disabled/);
  });
});
