// Every control of the ribbon's Slide, Animations, Arrange and View tabs and of its contextual tabs
// (Master slide, Object, Image, Media) on the real editor page acts or is disabled: the walk presses
// each in the first context of a deck that enables it and fails on a press that runs a hook or
// command nothing carries out or changes nothing a user could see.
// Needs the built tree: node web/build.mjs
import { ribbonWalk } from './controls-walk.mjs';

ribbonWalk('Slide, Animations, Arrange, View and the contextual tabs: every control acts or is disabled', {
  tabs: ['slide', 'animations', 'arrange', 'view', 'masterSlide', 'object', 'image', 'media'],
  least: 80,
  neverEnabled: {
    'ribbon animation-motion-path-clear': 'needs a motion path; the motion-path toolbar has its own test',
    'ribbon history-undo': 'the walk loads the deck again after every edit, so there is never a step to undo',
    'ribbon history-redo': 'likewise nothing to redo',
    'ribbon history-show': 'likewise no history to show',
    'ribbon presenter-view': 'Presenter View needs the desktop host\'s presenter window (its tooltip says so)',
    'ribbon play-recording': 'needs a recorded presentation; the recording tests play one',
    'ribbon delete-recording': 'needs a recorded presentation; the recording tests delete one',
  },
});
