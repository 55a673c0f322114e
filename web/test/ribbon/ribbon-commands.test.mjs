import test from 'node:test';
import assert from 'node:assert/strict';
import { outgoingCommand, parsePayload, veskaCommandFor } from '../../lib/ribbon/commands.js';

test('canonical command names follow the command and its payload', () => {
  const table = [
    ['edit', { action: 'paste' }, 'paste'], ['edit', { action: 'cut' }, 'cut'], ['edit', { action: 'copy' }, 'copy'],
    ['edit', { action: 'select-all' }, ''], ['format-painter', {}, 'formatPainter'],
    ['history-undo', {}, 'undo'], ['history-redo', {}, 'redo'], ['history-show', {}, 'history'],
    ['search', {}, 'search'], ['replace', {}, 'replace'], ['go-to', {}, 'goTo'], ['select-all', {}, 'selectAll'],
    ['text-bold', {}, 'bold'], ['text-strike', {}, 'strikethrough'], ['text-clear-formatting', {}, 'clearFormatting'],
    ['text-font-size-delta', { delta: 1 }, 'fontSizeIncrease'], ['text-font-size-delta', { delta: -1 }, 'fontSizeDecrease'],
    ['text-font-size-delta', { delta: 0 }, 'fontSizeDecrease'],
    ['text-align', { value: 'left' }, 'alignLeft'], ['text-align', { value: 'justify' }, 'justify'],
    ['text-list', { kind: 'ordered' }, 'numbering'], ['text-list', { kind: 'unordered' }, 'bullets'],
    ['text-indent', { direction: 'out' }, 'decreaseIndent'], ['text-indent', { direction: 'in' }, 'increaseIndent'],
    ['insert-link', {}, 'link'], ['insert-object', { type: 'text' }, 'textFrame'], ['insert-object', { type: 'table' }, 'table'],
    ['insert-object', { type: 'video' }, ''], ['image', { action: 'crop' }, 'crop'], ['image', { action: 'adjust' }, ''],
    ['media-replace-selected', {}, 'replaceImage'], ['group', {}, 'group'], ['ungroup', {}, 'ungroup'],
    ['layer', { action: 'front' }, 'bringFront'], ['layer', { action: 'backward' }, 'sendBackward'], ['layer', { action: 'back' }, 'sendBack'],
    ['rotate', { delta: -90 }, 'rotateLeft'], ['rotate', { delta: 90 }, 'rotateRight'],
    ['flip', { axis: 'x' }, 'flipHorizontal'], ['flip', { axis: 'y' }, 'flipVertical'], ['file-new', {}, ''],
  ];
  for (const [command, payload, expected] of table) {
    assert.equal(veskaCommandFor(command, payload), expected, `${command} ${JSON.stringify(payload)}`);
  }
});

test('payload text and insert controls', () => {
  assert.deepEqual(parsePayload(''), {});
  assert.deepEqual(parsePayload('not json'), {});
  assert.deepEqual(parsePayload('[1]'), {});
  assert.deepEqual(parsePayload('{"value":2}'), { value: 2 });
  assert.deepEqual(outgoingCommand('insert-object', { type: 'shape' }, { insertType: 'shape', shapeType: 'ellipse' }),
    { command: 'insert', payload: { type: 'shape', options: { shapeType: 'ellipse' } } });
  assert.deepEqual(outgoingCommand('insert-object', { type: 'flowchart', options: { flowType: 'data' } }, {}),
    { command: 'insert', payload: { type: 'flowchart', options: { flowType: 'data' } } });
  assert.deepEqual(outgoingCommand('text-bold', {}, {}), { command: 'text-bold', payload: {} });
});
