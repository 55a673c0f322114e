// Every item of the object context menu and every button of the object quick toolbar on the real
// editor page acts or is disabled, for a table, an open path, a linked frame, a master override,
// three objects, an animated object and a sound (the other kinds: controls-walk-objects-a.test.mjs).
// Needs the built tree: node web/build.mjs
import { objectWalk } from './controls-walk.mjs';

objectWalk('every object menu item and quick toolbar button acts or is disabled: table, open path, linked frame, override, media', {
  kinds: ['a table', 'an open path', 'a linked frame', 'a master override', 'three objects',
    'an animated object on a slide with a transition', 'a sound'],
  mustWalk: ['menu deleteTable', 'menu releaseMasterOverride', 'menu replaceMedia', 'menu editPathNodes', 'menu group'],
});
