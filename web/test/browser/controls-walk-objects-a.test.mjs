// Every item of the object context menu and every button of the object quick toolbar on the real
// editor page acts or is disabled, for each kind of object of a deck that enables them; and the
// stacking moves at either end of the stacking order are disabled on the ribbon and in the menu.
// Needs the built tree: node web/build.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { objectWalk } from './controls-walk.mjs';

const editor = objectWalk('every object menu item and quick toolbar button acts or is disabled: text, shape, picture, paths, group, chart', {
  kinds: ['a text frame', 'a rotated shape', 'a picture', 'two closed paths', 'a group', 'a chart'],
  mustWalk: ['menu front', 'menu back', 'menu cropImage', 'menu pathBooleanUnion', 'menu ungroup', 'menu convertTextToCurves',
    'menu editPathNodes', 'quick editText', 'quick crop', 'quick editChart'],
});

test('stacking moves at the back and the front of the order are disabled on the ribbon and in the object menu', async () => {
  const { page } = editor();
  // Words is the backmost object of the slide, Override the frontmost.
  const states = await page.evaluate(async () => {
    const out = {};
    for (const name of ['Words', 'Override', 'Box']) {
      await window.__walk.setUpFor({ name, select: [name] });
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const ribbon = Object.fromEntries(['front', 'forward', 'backward', 'back'].map((action) => [action,
        document.querySelector(`.slides-ribbon-panel[data-ribbon-panel="arrange"] [data-slides-command="layer"][data-command-payload='{"action":"${action}"}']`)?.disabled]));
      const id = window.VeskaOrvaneDeepAuditTestApi.selection().primary;
      const element = document.querySelector(`#canvas > .canvas-object[data-object-id="${CSS.escape(id)}"]`);
      const box = element.getBoundingClientRect();
      element.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: box.x + box.width / 2, clientY: box.y + box.height / 2, button: 2 }));
      const menu = Object.fromEntries(['front', 'forward', 'backward', 'back'].map((action) => [action,
        document.querySelector(`#objectContextMenu [data-context-action="${action}"]`).disabled]));
      out[name] = { ribbon, menu };
    }
    return out;
  });
  const both = (front, back) => ({ front, forward: front, backward: back, back });
  assert.deepEqual(states.Words, { ribbon: both(false, true), menu: both(false, true) });
  assert.deepEqual(states.Override, { ribbon: both(true, false), menu: both(true, false) });
  assert.deepEqual(states.Box, { ribbon: both(false, false), menu: both(false, false) });
});
