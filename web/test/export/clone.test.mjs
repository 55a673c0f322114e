// The copy every export and print receives is taken after the linked text frames were laid out
// again (which may bring the frames of a story to the story's shared style).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { addCanvasHook } from '../../lib/editor/canvas/hooks.js';
import { projectCloneForDtpExport } from '../../lib/export/editor-actions.js';
import { editorEnv, loadBlankDocument, state } from '../editor/editor-env.mjs';

test('export copy: linked frames laid out first, then a deep copy', () => {
  editorEnv();
  const project = loadBlankDocument();
  project.slides[0].objects = [
    { id: 'head', type: 'text', style: { fontSize: 30 }, content: { nextFrameId: 'tail' } },
    { id: 'tail', type: 'text', style: { fontSize: 12 }, content: { prevFrameId: 'head' } },
  ];
  let layouts = 0;
  addCanvasHook('text:refreshLayout', () => {
    layouts += 1;
    const [head, tail] = state.project.slides[0].objects;
    tail.style.fontSize = head.style.fontSize;
  });
  const copy = projectCloneForDtpExport();
  assert.equal(layouts, 1);
  assert.equal(copy.slides[0].objects[1].style.fontSize, 30, 'the copy shows the laid-out frames');
  assert.notEqual(copy.slides[0].objects[1], project.slides[0].objects[1]);
});
