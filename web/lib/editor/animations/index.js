// Installs the Animation Pane: its command, the canvas hooks that open and redraw it, its redraw
// after undo and other document changes, and the ribbon's animation commands where no other
// section of the editor has registered them.
import {
  applyRibbonMotionPathField, clearSelectedMotionPath, finishMotionPathCanvasEdit, startMotionPathCanvasEdit,
} from '../canvas/motion-path.js';
import { addCanvasHook } from '../canvas/hooks.js';
import { hasCommand, registerCommand } from '../commands.js';
import { onProjectLoaded } from '../project-flows.js';
import { state } from '../state.js';
import { addRibbonStateFields } from '../ribbon-state.js';
import {
  addAnimationPaneStep, closeAnimationPane, moveAnimationPaneStep, openAnimationPane, previewAnimationPaneSequence,
  refreshAnimationPaneIfStale, removeAnimationPaneStep, renderAnimationPane, showAnimationPane, toggleAnimationPane,
  updateAnimationPaneStep,
} from './pane.js';
import { animationStateFields, applyRibbonObjectAnimation, previewRibbonObjectAnimation } from './ribbon.js';

export {
  addAnimationPaneStep, closeAnimationPane, moveAnimationPaneStep, openAnimationPane, previewAnimationPaneSequence,
  removeAnimationPaneStep, renderAnimationPane, toggleAnimationPane, updateAnimationPaneStep,
};

const value = (payload) => payload.value;

// Commands of the ribbon's Animations tab that other sections may provide more fully: each is
// registered only while its name is free.
const RIBBON_ANIMATION_COMMANDS = Object.freeze({
  'animation-enter-type': (p) => applyRibbonObjectAnimation('enter', 'type', value(p)),
  'animation-enter-duration': (p) => applyRibbonObjectAnimation('enter', 'duration', value(p)),
  'animation-enter-delay': (p) => applyRibbonObjectAnimation('enter', 'delay', value(p)),
  'animation-exit-type': (p) => applyRibbonObjectAnimation('exit', 'type', value(p)),
  'animation-exit-duration': (p) => applyRibbonObjectAnimation('exit', 'duration', value(p)),
  'animation-exit-delay': (p) => applyRibbonObjectAnimation('exit', 'delay', value(p)),
  'animation-preview': () => previewRibbonObjectAnimation(),
});

const MOTION_PATH_COMMANDS = Object.freeze({
  'animation-motion-path-edit': () => startMotionPathCanvasEdit(),
  'animation-motion-path-clear': () => clearSelectedMotionPath(),
  'animation-motion-path-curve': (p) => applyRibbonMotionPathField('curve', value(p)),
  'animation-motion-path-duration': (p) => applyRibbonMotionPathField('duration', value(p)),
  'animation-motion-path-delay': (p) => applyRibbonMotionPathField('delay', value(p)),
});

let installed = false;

export function installAnimationPane() {
  if (installed) return;
  installed = true;
  registerCommand('animation-pane', () => toggleAnimationPane());
  for (const [name, handler] of Object.entries({ ...RIBBON_ANIMATION_COMMANDS, ...MOTION_PATH_COMMANDS })) {
    if (!hasCommand(name)) registerCommand(name, handler);
  }
  addCanvasHook('animationPane:open', () => showAnimationPane());
  addCanvasHook('animationPane:refresh', () => refreshAnimationPaneIfStale());
  addCanvasHook('renderAll:panels', () => refreshAnimationPaneIfStale());
  addRibbonStateFields(() => animationStateFields());
  // A project opened while a motion path is drawn ends that drawing unsaved (its object is gone).
  onProjectLoaded(() => { if (state.motionPathCanvasEdit) finishMotionPathCanvasEdit(false); });
}
