import test from 'node:test';
import assert from 'node:assert/strict';
import {
  contextualVisibility, controlState, fieldValue, lastLineHeightText,
} from '../../lib/ribbon/state-map.js';
import { ribbonPanels } from '../../lib/ribbon/layout.js';

test('contextual tabs follow the selection', () => {
  const cases = [
    [{ selectionCount: 1, selectionType: 'image', selectionTypes: ['image'] }, { image: true, media: false, object: false }],
    [{ selectionCount: 2, selectionTypes: ['image', 'shape'] }, { image: false, media: false, object: false }],
    [{ selectionCount: 2, selectionTypes: ['shape', 'chart'] }, { image: false, media: false, object: true }],
    [{ selectionCount: 1, selectionType: 'video', selectionTypes: ['video'] }, { image: false, media: true, object: false }],
    [{ selectionCount: 0, selectionTypes: [] }, { image: false, media: false, object: false }],
  ];
  for (const [state, expected] of cases) {
    const shown = contextualVisibility(state);
    assert.deepEqual({ image: shown.image, media: shown.media, object: shown.object }, expected, JSON.stringify(state));
  }
  assert.equal(contextualVisibility({ slideEditScope: 'masterTop' }).masterSlide, true);
  assert.equal(contextualVisibility({ slideEditScope: 'slide' }).masterSlide, false);
});

test('pressed and disabled states from the selection state', () => {
  const base = { ready: true, commands: ['text-bold', 'text-align', 'history-undo', 'text-list', 'insert', 'ink-tool', 'layer', 'edit', 'group', 'ungroup', 'text-style-apply', 'slide-transition-preview', 'slide-transition-apply-all',
    'animation-preview', 'text-clear-formatting', 'text-indent', 'text-superscript', 'object-shadow-preset', 'object-effect-preset', 'text-italic',
    'text-change-case'] };
  const cases = [
    [{ command: 'text-bold' }, { fontWeight: '700' }, { disabled: false, pressed: true }],
    [{ command: 'text-bold' }, { fontWeight: '400' }, { disabled: false, pressed: false }],
    [{ command: 'text-bold' }, { fontWeight: '', fontWeightMixed: true }, { disabled: false, pressed: 'mixed' }],
    [{ command: 'text-align', payload: { value: 'center' } }, { textAlign: 'center' }, { disabled: false, pressed: true }],
    [{ command: 'text-align', payload: { value: 'left' } }, { textAlign: 'center' }, { disabled: false, pressed: false }],
    [{ command: 'history-undo' }, { canUndo: false }, { disabled: true, pressed: null }],
    [{ command: 'history-undo' }, { canUndo: true }, { disabled: false, pressed: null }],
    [{ command: 'text-list', payload: { kind: 'ordered' } }, { inlineTextEditing: false }, { disabled: true, pressed: null }],
    [{ command: 'text-list', payload: { kind: 'ordered' } }, { inlineTextEditing: true }, { disabled: false, pressed: null }],
    [{ command: 'insert-object', payload: { type: 'shape' }, tool: 'shape', shapeType: 'ellipse' }, { activeTool: 'shape', activeShapeType: 'ellipse' }, { disabled: false, pressed: true }],
    [{ command: 'insert-object', payload: { type: 'shape' }, tool: 'shape', shapeType: 'star' }, { activeTool: 'shape', activeShapeType: 'ellipse' }, { disabled: false, pressed: false }],
    [{ command: 'ink-tool', payload: { value: 'select' }, ink: 'select' }, { activeTool: 'select' }, { disabled: false, pressed: true }],
    [{ command: 'ink-tool', payload: { value: 'pen' }, ink: 'pen' }, { activeTool: 'ink-pen' }, { disabled: false, pressed: true }],
    // Controls with nothing to act on are disabled: formatting without text, object commands
    // without a selection, Cut without a selection (Paste stays: it says when there is nothing).
    [{ command: 'text-bold' }, { canFormat: false }, { disabled: true, pressed: false }],
    [{ command: 'text-style-apply', payload: { styleId: 'title' } }, { canFormat: false }, { disabled: true, pressed: null }],
    [{ command: 'text-style-apply', payload: { styleId: 'title' } }, { canFormat: true }, { disabled: false, pressed: null }],
    [{ command: 'layer', payload: { action: 'front' } }, { selectionCount: 0 }, { disabled: true, pressed: null }],
    [{ command: 'layer', payload: { action: 'front' } }, { selectionCount: 1 }, { disabled: false, pressed: null }],
    [{ command: 'edit', payload: { action: 'cut' } }, { canCopy: false }, { disabled: true, pressed: null }],
    [{ command: 'edit', payload: { action: 'paste' } }, { canCopy: false }, { disabled: false, pressed: null }],
    [{ command: 'group' }, { canGroup: false }, { disabled: true, pressed: null }],
    [{ command: 'slide-transition-preview' }, { slideTransition: 'none' }, { disabled: true, pressed: null }],
    [{ command: 'slide-transition-preview' }, { slideTransition: 'fade' }, { disabled: false, pressed: null }],
    [{ command: 'slide-transition-apply-all' }, { slideTransitionEverywhere: true }, { disabled: true, pressed: null }],
    [{ command: 'slide-transition-apply-all' }, { slideTransitionEverywhere: false }, { disabled: false, pressed: null }],
    [{ command: 'ungroup' }, { canUngroup: true }, { disabled: false, pressed: null }],
    // Stacking moves that would leave the order as it is; a preview with nothing to play; Clear
    // Formatting without selected characters; indenting outside a list.
    [{ command: 'layer', payload: { action: 'back' } }, { selectionCount: 1, canArrangeBack: false, canArrangeFront: true }, { disabled: true, pressed: null }],
    [{ command: 'layer', payload: { action: 'backward' } }, { selectionCount: 1, canArrangeBack: false, canArrangeFront: true }, { disabled: true, pressed: null }],
    [{ command: 'layer', payload: { action: 'forward' } }, { selectionCount: 1, canArrangeBack: false, canArrangeFront: true }, { disabled: false, pressed: null }],
    [{ command: 'layer', payload: { action: 'front' } }, { selectionCount: 1, canArrangeBack: true, canArrangeFront: false }, { disabled: true, pressed: null }],
    [{ command: 'animation-preview' }, { selectionCount: 1, canPreviewAnimation: false }, { disabled: true, pressed: null }],
    [{ command: 'animation-preview' }, { selectionCount: 1, canPreviewAnimation: true }, { disabled: false, pressed: null }],
    [{ command: 'animation-preview' }, { selectionCount: 0, canPreviewAnimation: true }, { disabled: true, pressed: null }],
    [{ command: 'text-clear-formatting' }, { inlineTextEditing: true, inlineTextRangeSelected: false }, { disabled: true, pressed: null }],
    [{ command: 'text-clear-formatting' }, { inlineTextEditing: true, inlineTextRangeSelected: true }, { disabled: false, pressed: null }],
    [{ command: 'text-indent', payload: { direction: 'in' } }, { inlineTextEditing: true, inlineTextInList: false }, { disabled: true, pressed: null }],
    [{ command: 'text-indent', payload: { direction: 'in' } }, { inlineTextEditing: true, inlineTextInList: true }, { disabled: false, pressed: null }],
    // The format chosen at the caret for the next characters, and an effect already applied, show pressed.
    [{ command: 'text-superscript' }, { inlineTextEditing: true, textSuperscript: true }, { disabled: false, pressed: true }],
    [{ command: 'text-bold' }, { inlineTextEditing: true, fontWeight: '400', caretBold: true }, { disabled: false, pressed: true }],
    [{ command: 'text-italic' }, { inlineTextEditing: true, fontStyle: 'italic', caretItalic: false }, { disabled: false, pressed: false }],
    [{ command: 'text-bold' }, { inlineTextEditing: true, fontWeight: '', fontWeightMixed: true, caretBold: null }, { disabled: false, pressed: 'mixed' }],
    // Inside a text edit, cutting, copying and changing case need selected characters.
    [{ command: 'edit', payload: { action: 'copy' } }, { canCopy: true, inlineTextEditing: true, inlineTextRangeSelected: false }, { disabled: true, pressed: null }],
    [{ command: 'edit', payload: { action: 'cut' } }, { canCopy: true, inlineTextEditing: true, inlineTextRangeSelected: true }, { disabled: false, pressed: null }],
    [{ command: 'edit', payload: { action: 'paste' } }, { canCopy: true, inlineTextEditing: true, inlineTextRangeSelected: false }, { disabled: false, pressed: null }],
    [{ command: 'text-change-case', payload: { value: 'uppercase' } }, { inlineTextEditing: true, inlineTextRangeSelected: false }, { disabled: true, pressed: null }],
    [{ command: 'text-change-case', payload: { value: 'uppercase' } }, { inlineTextEditing: true, inlineTextRangeSelected: true }, { disabled: false, pressed: null }],
    [{ command: 'text-change-case', payload: { value: 'uppercase' } }, { inlineTextEditing: false, canFormat: true }, { disabled: false, pressed: null }],
    [{ command: 'object-shadow-preset', payload: { value: 'none' } }, { selectionCount: 2, sharedShadow: 'none' }, { disabled: false, pressed: true }],
    [{ command: 'object-effect-preset', payload: { family: 'reflection', value: 'half' } }, { selectionCount: 1, sharedReflection: 'half', sharedGlow: 'none' }, { disabled: false, pressed: true }],
    [{ command: 'object-effect-preset', payload: { family: 'glow', value: 'none' } }, { selectionCount: 2, sharedGlow: '' }, { disabled: false, pressed: false }],
    // A command the editor does not register is shown disabled.
    [{ command: 'rotate', payload: { delta: 90 } }, {}, { disabled: true, pressed: null }],
  ];
  for (const [control, state, expected] of cases) {
    const result = controlState(control, { ...base, ...state });
    assert.deepEqual({ disabled: result.disabled, pressed: result.pressed }, expected, `${control.command} ${JSON.stringify(state)}`);
  }
  assert.equal(controlState({ command: 'rotate' }, { ...base }).missing, true);
  // Without a command list nothing counts as missing.
  assert.equal(controlState({ command: 'rotate' }, { ready: true }).disabled, false);
});

test('field values take the state value or the default', () => {
  assert.equal(fieldValue('font-size', {}), 18);
  assert.equal(fieldValue('font-size', { fontSize: 24 }), 24);
  assert.equal(fieldValue('ink-color', {}), '#2563eb');
  assert.equal(fieldValue('slide-transition-duration', {}), 0.35);
  assert.equal(fieldValue('unknown', {}), undefined);
});

test('the last line height label uses the language\'s decimal mark', () => {
  assert.equal(lastLineHeightText(2.5, 'en'), 'Last: 2.5 line(s)');
  assert.equal(lastLineHeightText(2.5, 'hr'), 'Last: 2,5 line(s)');
  assert.equal(lastLineHeightText(2.5, 'sl'), 'Last: 2,5 line(s)');
  assert.equal(lastLineHeightText(9, 'en'), 'Last: 5 line(s)');
  assert.equal(lastLineHeightText('x', 'en'), 'Last: 1 line(s)');
});

test('every panel but File starts with the History group and the File panel has none', () => {
  const panels = ribbonPanels();
  assert.deepEqual(Object.keys(panels), ['file', 'home', 'insert', 'draw', 'slide', 'animations', 'arrange', 'view', 'masterSlide', 'object', 'image', 'media']);
  for (const [key, groups] of Object.entries(panels)) {
    if (key === 'file') assert.ok(groups.every((group) => group.key !== 'history'));
    else assert.equal(groups[0].key, 'history', key);
  }
});
