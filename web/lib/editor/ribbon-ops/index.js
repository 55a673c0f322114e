// The editor commands behind the ribbon that no other section of the editor registers. Each is
// registered only when its name is still free, so a fuller implementation elsewhere wins.
import { hasCommand, registerCommand } from '../commands.js';
import { addRibbonStateFields } from '../ribbon-state.js';
import { applyRibbonObjectColor, applyRibbonObjectLineProperty, applyRibbonObjectTransparentFill } from './objects.js';
import { selectionStateFields } from './selection-state.js';
import {
  applyCurrentTransitionToAllSlides, applyRibbonSlideBackgroundColor, applyRibbonSlideTransition, clearRibbonSlideBackgroundImage,
  previewCurrentSlideTransition,
} from './slides.js';
import { applyRibbonTextProperty, changeRibbonFontSize, toggleRibbonTextProperty } from './text.js';

const value = (payload) => payload.value;

export const RIBBON_OPERATIONS = Object.freeze({
  'text-font-family': (p) => applyRibbonTextProperty('fontFamily', value(p)),
  'text-font-size': (p) => applyRibbonTextProperty('fontSize', value(p)),
  'text-line-height': (p) => applyRibbonTextProperty('lineHeight', value(p)),
  'text-color': (p) => applyRibbonTextProperty('color', value(p)),
  'text-align': (p) => applyRibbonTextProperty('textAlign', value(p)),
  'text-vertical-align': (p) => applyRibbonTextProperty('verticalAlign', value(p)),
  'text-columns': (p) => applyRibbonTextProperty('columns', value(p)),
  'text-font-size-delta': (p) => changeRibbonFontSize(p.delta),
  'text-bold': () => toggleRibbonTextProperty('fontWeight', '700', '400'),
  'text-italic': () => toggleRibbonTextProperty('fontStyle', 'italic', 'normal'),
  'text-underline': () => toggleRibbonTextProperty('textDecoration', 'underline', 'none'),
  'text-strike': () => toggleRibbonTextProperty('textDecoration', 'line-through', 'none'),
  'object-fill': (p) => applyRibbonObjectColor('fill', value(p)),
  'object-line-color': (p) => applyRibbonObjectColor('line', value(p)),
  'object-line-width': (p) => applyRibbonObjectLineProperty('width', value(p)),
  'object-line-style': (p) => applyRibbonObjectLineProperty('style', value(p)),
  'object-fill-transparent': () => applyRibbonObjectTransparentFill(),
  'slide-background-color': (p) => applyRibbonSlideBackgroundColor(value(p)),
  'slide-background-remove-image': () => clearRibbonSlideBackgroundImage(),
  'slide-transition': (p) => applyRibbonSlideTransition('type', value(p)),
  'slide-transition-duration': (p) => applyRibbonSlideTransition('duration', value(p)),
  'slide-auto-advance': (p) => applyRibbonSlideTransition('autoAdvance', value(p)),
  'slide-transition-apply-all': () => applyCurrentTransitionToAllSlides(),
  'slide-transition-preview': () => previewCurrentSlideTransition(),
});

let fieldsAdded = false;

export function registerRibbonOperations() {
  for (const [name, handler] of Object.entries(RIBBON_OPERATIONS)) {
    if (!hasCommand(name)) registerCommand(name, handler);
  }
  if (!fieldsAdded) {
    fieldsAdded = true;
    addRibbonStateFields(() => selectionStateFields());
  }
}
