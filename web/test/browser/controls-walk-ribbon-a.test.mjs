// Every control of the ribbon's tab row and of its File, Home, Insert and Draw tabs (menus, split
// buttons and overflow included) on the real editor page acts or is disabled: the walk presses each
// in the first context of a deck that enables it and fails on a press that runs a hook or command
// nothing carries out or changes nothing a user could see.
// Needs the built tree: node web/build.mjs
import { ribbonWalk } from './controls-walk.mjs';

ribbonWalk('the tab row, File, Home, Insert and Draw: every control acts or is disabled', {
  tabs: ['', 'file', 'home', 'insert', 'draw'],
  least: 100,
  neverEnabled: {
    'ribbon history-undo': 'the walk loads the deck again after every edit, so there is never a step to undo',
    'ribbon history-redo': 'likewise nothing to redo',
    'ribbon history-show': 'likewise no history to show',
    'ribbon veska-feedback-button': 'Report a bug stays hidden while the maker has published no address',
    'ribbon veska-ribbon-overflow-button': 'shown only when a tab\'s groups do not fit; these tabs fit the window',
  },
});
