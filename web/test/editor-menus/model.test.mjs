// What the quick toolbar and the object context menu show for a selection.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { contextMenuState, quickToolbarActions, quickToolbarGeometry, tidySeparators } from '../../lib/editor/menus/model.js';

describe('quick toolbar', () => {
  test('actions by type; a locked object keeps four', () => {
    assert.deepEqual(quickToolbarActions({ type: 'chart' }).map((a) => a.id), ['editChart', 'duplicate', 'styles', 'lock', 'more']);
    assert.deepEqual(quickToolbarActions({ type: 'image' }).map((a) => a.id), ['crop', 'imageAdjustments', 'duplicate', 'styles', 'lock', 'more']);
    assert.deepEqual(quickToolbarActions({ type: 'image' }, { isQr: true }).map((a) => a.id)[0], 'editQr');
    const locked = quickToolbarActions({ type: 'text', locked: true });
    assert.deepEqual(locked.map((a) => [a.id, a.icon]), [['duplicate', 'copy'], ['styles', 'paint-roller'], ['lock', 'lock'], ['more', 'ellipsis']]);
  });

  test('geometry: four actions are 146 px on screen, 292 slide units at zoom 0.5', () => {
    const g = quickToolbarGeometry({ count: 4, zoom: 0.5, box: { left: 100, top: 100, width: 200, height: 100 }, slide: { width: 1280, height: 720 } });
    assert.equal(g.width, 292);
    assert.equal(g.height, 68);
    assert.equal(g.above, false);
    assert.equal(g.top, 216);
    const low = quickToolbarGeometry({ count: 4, zoom: 1, box: { left: 1250, top: 600, width: 30, height: 110 }, slide: { width: 1280, height: 720 }, rotationHandleOnTop: true });
    assert.equal(low.above, true);
    assert.equal(low.top, 600 - 8 - 34 - 40);
    assert.equal(low.left, 1280 - 146);
  });
});

describe('object context menu', () => {
  const ctx = { underPointer: 1, commandState: { commands: { group: { disabled: true }, ungroup: { disabled: true } } }, clipboardEmpty: true };

  test('lock and visibility labels follow the whole selection', () => {
    assert.equal(contextMenuState([{ locked: true }, { locked: false }, { locked: true }], ctx).lockLabel, 'Lock object');
    assert.equal(contextMenuState([{ locked: true }, { locked: true }, { locked: true }], ctx).lockLabel, 'Unlock object');
    assert.equal(contextMenuState([{ visible: false }], ctx).visibilityLabel, 'Show object');
  });

  test('a single text frame shows no picture items and no Boolean group', () => {
    const view = contextMenuState([{ type: 'text' }], ctx);
    for (const action of ['cropImage', 'imageAdjustments', 'replaceMedia', 'pathBooleanUnion', 'selectBehind', 'isolate', 'deleteTable']) {
      assert.equal(view.items[action].hidden, true, action);
    }
    assert.equal(view.items.convertTextToCurves.hidden, false);
    assert.equal(view.booleanGroupHidden, true);
    assert.equal(view.items.paste.disabled, true);
    assert.equal(view.items.pasteStyle.disabled, true);
    assert.equal(view.items.group.disabled, true);
    assert.equal(contextMenuState([{ type: 'text' }], { ...ctx, underPointer: 3 }).items.selectBehind.hidden, false);
  });

  test('separators never stand at an end or next to another', () => {
    const S = { separator: true, hidden: false };
    const I = { hidden: false };
    const H = { hidden: true };
    const out = tidySeparators([S, I, S, H, H, S, I, S, { separator: true, forceHidden: true }, H]);
    assert.deepEqual(out.map((e) => (e.separator ? (e.hidden ? '-' : '|') : (e.hidden ? '.' : 'i'))).join(''), '-i-..|i--.');
  });
});
