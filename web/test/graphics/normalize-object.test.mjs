// The graphic object normaliser: common fields, legacy flat fields and per-type defaults.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { normalizeObject } from '../../lib/graphics/normalize-object.js';

test('only the six graphic types (and their aliases) are normalised', () => {
  for (const type of ['chart', 'table', 'video', '', undefined]) assert.equal(normalizeObject({ type }), null, String(type));
  assert.equal(normalizeObject(null), null);
  assert.equal(normalizeObject({ type: 'TextBox' }).type, 'text');
  assert.equal(normalizeObject({ type: 'picture' }).type, 'image');
});

test('common fields and their defaults', () => {
  const shape = normalizeObject({ type: 'shape' });
  assert.deepEqual(
    [shape.id, shape.x, shape.y, shape.width, shape.height, shape.z, shape.rotation, shape.opacity, shape.visible, shape.locked,
      shape.lockAspectRatio, shape.groupId, shape.parentId, shape.name, shape.title, shape.altText],
    ['', 100, 100, 200, 100, 1, 0, 1, true, false, false, '', '', 'shape', '', ''],
  );
  const line = normalizeObject({ type: 'line', width: 0, height: -4, opacity: 3, locked: 'yes', visible: 0 });
  assert.deepEqual([line.width, line.height, line.opacity, line.locked, line.visible], [1, 1, 1, false, true]);
  assert.deepEqual([normalizeObject({ type: 'arrow' }).width, normalizeObject({ type: 'arrow' }).height], [220, 3]);
  const conn = normalizeObject({ type: 'connector', rotation: 45, parentId: 'p' });
  assert.deepEqual([conn.rotation, conn.parentId], [0, '']);
  assert.equal(normalizeObject({ type: 'image' }).lockAspectRatio, true);
  assert.equal(normalizeObject({ type: 'image', lockAspectRatio: false }).lockAspectRatio, false);
  const acc = normalizeObject({ type: 'text', accessibilityTitle: 'T', description: 'D' });
  assert.deepEqual([acc.title, acc.altText], ['T', 'D']);
  const raw = { type: 'shape', content: { a: 1 }, style: { b: 2 } };
  const out = normalizeObject(raw);
  assert.notEqual(out.content, raw.content);
  assert.deepEqual(raw.content, { a: 1 }, 'the input is not changed');
});

test('per-type defaults and legacy flat fields', () => {
  const shape = normalizeObject({ type: 'shape', shape: 'Ellipse', fillColor: '#ABCDEF', lineWidth: 99, lineStyle: 'dash', fontSize: 2, textAlign: 'middle' });
  assert.deepEqual(
    [shape.content.shapeType, shape.content.text, shape.style.fill, shape.style.borderWidth, shape.style.lineStyle, shape.style.fontSize,
      shape.style.textAlign, shape.style.verticalAlign, shape.style.fontFamily, shape.style.fillType],
    ['oval', '', '#abcdef', 40, 'dashed', 6, 'center', 'center', 'Inter', 'color'],
  );
  assert.equal(normalizeObject({ type: 'shape', style: { verticalAlign: 'bottom' } }).style.verticalAlign, 'flex-end');
  assert.equal(normalizeObject({ type: 'shape' }, { defaultFontFamily: 'Aptos' }).style.fontFamily, 'Aptos');

  const arrow = normalizeObject({ type: 'line', lineKind: 'arrow', lineStyle: 'dot' });
  assert.deepEqual([arrow.style.endMarker, arrow.style.startMarker, arrow.style.lineStyle, arrow.style.lineCap, arrow.style.color], ['arrow', 'none', 'dotted', 'round', '#667085']);
  assert.equal(normalizeObject({ type: 'line' }).style.endMarker, 'none');

  const conn = normalizeObject({ type: 'connector', content: { startX: 150, fromAnchor: { side: 'top', t: 20 }, routing: 'curvy' }, style: { startMarker: 'circle' } });
  assert.deepEqual([conn.content.startX, conn.content.endX, conn.content.routing, conn.content.fromAnchor, conn.content.toAnchor, conn.style.startMarker, conn.style.endMarker],
    [100, 97, 'straight', { side: 'top', t: 20 }, null, 'none', 'arrow']);

  const text = normalizeObject({ type: 'text', text: 'Hi', bold: true, italic: true, style: { padding: 500 } });
  assert.deepEqual([text.content.text, text.content.html, text.style.fontWeight, text.style.fontStyle, text.style.textAlign, text.style.verticalAlign, text.style.padding],
    ['Hi', 'Hi', '700', 'italic', 'left', 'flex-start', 96]);
  assert.equal(normalizeObject({ type: 'text' }).content.text, 'Text');

  const image = normalizeObject({ type: 'image', dataUrl: 'data:image/png;base64,AA', name: 'a.png', content: { crop: { left: 120 }, objectFit: 'stretch' } });
  assert.deepEqual([image.content.src, image.content.fileName, image.content.crop, image.content.objectFit, image.content.imageMask, image.style.borderWidth],
    ['data:image/png;base64,AA', 'a.png', { top: 0, right: 0, bottom: 0, left: 100 }, 'contain', 'none', 0]);
  assert.equal(normalizeObject({ type: 'shape', style: { fill: 'transparent' } }).style.fill, 'transparent');
  assert.equal(normalizeObject({ type: 'shape', style: { fill: 'url(javascript:x)' } }).style.fill, '#e8eef2');
});
