// The shortcut table: a key chord and where the focus is give the command (or handler action) or
// nothing; and the keys refused while the presentation is protected.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { focusContext, refusedWhenProtected, shortcutFor } from '../../lib/editor/wiring/shortcuts.js';

const CANVAS = { inField: false, formField: false };
const INPUT = { inField: true, formField: true };
const EDITABLE = { inField: true, formField: false };

// "Mod+Shift+z" → a keydown-like event; Meta stands for Cmd.
function chord(text) {
  const parts = text.split('+');
  const key = parts.pop() || '+';
  const has = (name) => parts.includes(name);
  return { key, ctrlKey: has('Ctrl'), metaKey: has('Meta'), shiftKey: has('Shift'), altKey: has('Alt') };
}

const CASES = [
  // chord, focus, expected
  ['Ctrl+s', CANVAS, { command: 'file-save' }],
  ['Meta+s', INPUT, { command: 'file-save' }],
  ['Ctrl+Shift+S', CANVAS, { command: 'file-save-as' }],
  ['Ctrl+o', CANVAS, { command: 'file-open' }],
  ['Ctrl+n', EDITABLE, { command: 'file-new' }],
  ['Ctrl+p', CANVAS, { command: 'file-print' }],
  ['Ctrl+f', INPUT, { command: 'search' }],
  ['Ctrl+h', CANVAS, { command: 'replace' }],
  ['F5', CANVAS, { command: 'preview', payload: { fromCurrent: false } }],
  ['Shift+F5', INPUT, { command: 'preview', payload: { fromCurrent: true } }],
  ['Ctrl+z', CANVAS, { command: 'history-undo' }],
  ['Ctrl+Shift+Z', CANVAS, { command: 'history-redo' }],
  ['Ctrl+y', CANVAS, { command: 'history-redo' }],
  ['Ctrl+Shift+Y', CANVAS, null],
  ['Ctrl+z', EDITABLE, { command: 'history-undo' }],
  ['Ctrl+z', INPUT, null],
  ['Ctrl+y', INPUT, null],
  ['Ctrl+0', INPUT, { action: 'zoom-actual' }],
  ['Ctrl+Shift+0', CANVAS, null],
  ['Ctrl+=', CANVAS, { action: 'zoom-in' }],
  ['Ctrl+Shift++', CANVAS, { action: 'zoom-in' }],
  ['Ctrl+-', CANVAS, { action: 'zoom-out' }],
  ['Ctrl+Shift+_', CANVAS, { action: 'zoom-out' }],
  ['Ctrl+9', CANVAS, { action: 'zoom-fit' }],
  ['Ctrl+a', CANVAS, { action: 'select-all' }],
  ['Ctrl+a', INPUT, null],
  ['Ctrl+d', CANVAS, { command: 'duplicate' }],
  ['Meta+Shift+D', CANVAS, { action: 'duplicate-in-place' }],
  ['Ctrl+d', INPUT, null],
  ['Ctrl+g', CANVAS, { command: 'group' }],
  ['Ctrl+Shift+G', CANVAS, { command: 'ungroup' }],
  ['Ctrl+g', EDITABLE, null],
  ['Delete', CANVAS, { action: 'delete' }],
  ['Backspace', CANVAS, { action: 'delete' }],
  ['Backspace', INPUT, null],
  ['F2', CANVAS, { action: 'rename' }],
  ['F2', INPUT, null],
  ['Ctrl+Alt+s', CANVAS, null],
  ['Ctrl+Alt+d', CANVAS, null],
  ['s', CANVAS, null],
  ['ArrowLeft', CANVAS, null],
  ['Ctrl+x', CANVAS, null],
];

test('shortcut table: chord and focus give the command or nothing', () => {
  for (const [text, focus, expected] of CASES) {
    assert.deepEqual(shortcutFor(chord(text), focus), expected, `${text} with ${JSON.stringify(focus)}`);
  }
});

test('protected presentation: editing keys outside fields are refused, fields and other keys are not', () => {
  const refused = ['Delete', 'Backspace', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown',
    'Ctrl+x', 'Ctrl+v', 'Ctrl+d', 'Ctrl+g', 'Ctrl+z', 'Ctrl+y', 'Meta+Shift+Z', 'Ctrl+Shift+V'];
  for (const text of refused) {
    assert.equal(refusedWhenProtected(chord(text), CANVAS), true, text);
    assert.equal(refusedWhenProtected(chord(text), INPUT), false, `${text} in a field`);
  }
  for (const text of ['Ctrl+c', 'Ctrl+s', 'Ctrl+a', 'Escape', 'F5', 'x']) {
    assert.equal(refusedWhenProtected(chord(text), CANVAS), false, text);
  }
});

test('focus context: form fields keep their own undo, editable content counts as a field', () => {
  const element = (tagName, isContentEditable = false) => ({ nodeType: 1, tagName, isContentEditable });
  assert.deepEqual(focusContext(element('INPUT')), INPUT);
  assert.deepEqual(focusContext(element('TEXTAREA')), INPUT);
  assert.deepEqual(focusContext(element('SELECT')), INPUT);
  assert.deepEqual(focusContext(element('DIV', true)), EDITABLE);
  assert.deepEqual(focusContext(element('BUTTON')), CANVAS);
  assert.deepEqual(focusContext(null), CANVAS);
});
