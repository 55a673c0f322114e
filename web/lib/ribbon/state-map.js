// From the editor's selection state to what the ribbon shows: which contextual tabs appear, which
// controls are pressed or disabled, and the value of every field. Pure functions over plain data.

const INLINE_ONLY = new Set(['text-subscript', 'text-superscript', 'text-clear-formatting', 'text-list', 'text-indent']);
const NEEDS_MASTER = new Set(['slide-master-open', 'slide-master-duplicate', 'slide-master-edit', 'slide-master-edit-top', 'slide-master-rename']);
const SHADOW_FIELDS = /^object-shadow-/;
const EFFECT_FIELDS = /^object-(glow|soft|reflection)-|^object-effect-preset$/;
const OBJECT_TYPES = new Set(['text', 'shape', 'line', 'connector', 'flowchart', 'path', 'chart']);
// Controls that act on the selected text frames (or the text being edited).
const TEXT_FORMAT = new Set(['text-bold', 'text-italic', 'text-underline', 'text-strike', 'text-font-size-delta', 'text-font-size',
  'text-font-family', 'text-color', 'text-highlight', 'text-align', 'text-vertical-align', 'text-line-height', 'text-line-height-more',
  'text-columns', 'text-change-case', 'text-style-apply']);
// Controls that act on the selected objects.
const NEEDS_SELECTION = new Set(['layer', 'rotate', 'flip', 'format-painter', 'animation-enter-type', 'animation-exit-type',
  'animation-enter-duration', 'animation-enter-delay', 'animation-exit-duration', 'animation-exit-delay', 'animation-preview']);
const INK_TOOLS = Object.freeze({ 'ink-pen': 'pen', 'ink-marker': 'marker', 'ink-eraser': 'eraser' });

export const LINE_HEIGHT_KEY = 'veska-orvane-last-line-height';

export function clampLineHeight(value) {
  const n = Number(value);
  if (!Number.isFinite(n)) return 1;
  return Math.min(5, Math.max(0.6, n));
}

// "Last: 2.5 line(s)", with a decimal comma in Croatian and Slovenian.
export function lastLineHeightText(value, locale = 'en', prefix = 'Last: ', suffix = ' line(s)') {
  const rounded = String(Math.round(clampLineHeight(value) * 100) / 100);
  const shown = /^(hr|sl)\b/i.test(String(locale || '')) ? rounded.replace('.', ',') : rounded;
  return `${prefix}${shown}${suffix}`;
}

// Which contextual tabs the selection shows.
export function contextualVisibility(state = {}) {
  const types = Array.isArray(state.selectionTypes) ? state.selectionTypes : [];
  const count = Number(state.selectionCount) || 0;
  const single = count === 1 ? (state.selectionType || types[0] || '') : '';
  const scope = state.slideEditScope;
  return {
    image: single === 'image',
    media: single === 'video' || single === 'audio',
    object: count > 0 && single !== 'image' && types.length > 0 && types.every((type) => OBJECT_TYPES.has(type)),
    masterSlide: scope === 'master' || scope === 'masterTop',
  };
}

// The ink tool the state reports ('select' when none is active).
export const activeInkTool = (state = {}) => INK_TOOLS[state.activeTool] || 'select';

// The command names as a set, made once per list.
const nameSets = new WeakMap();
function has(list, name) {
  if (!Array.isArray(list)) return true;
  let set = nameSets.get(list);
  if (!set) nameSets.set(list, (set = new Set(list)));
  return set.has(name);
}

function available(command, state) {
  if (!command) return true;
  if (command === 'insert-object') return has(state.commands, 'insert');
  if (command === 'edit' || command === 'select-all' || command === 'toggle-theme') return has(state.commands, command);
  return has(state.commands, command);
}

function disabledByState(control, state) {
  const { command, payload = {} } = control;
  if (!command) return false;
  switch (command) {
    case 'history-undo': return !state.canUndo;
    case 'history-redo': return !state.canRedo;
    case 'history-show': return !state.canHistory;
    case 'slide-transition-preview': return (state.slideTransition || 'none') === 'none';
    case 'slide-transition-apply-all': return state.slideTransitionEverywhere === true;
    // Inside a text edit, cutting and copying need selected characters.
    case 'edit': return (payload.action === 'cut' || payload.action === 'copy')
      && (state.canCopy === false || (state.inlineTextEditing === true && state.inlineTextRangeSelected === false));
    // Inside a text edit, a case change acts on selected characters.
    case 'text-change-case':
      if (state.inlineTextEditing === true && state.inlineTextRangeSelected === false && payload.value !== 'none') return true;
      break;
    // A stacking move that would leave the order as it is, a preview without an animation.
    case 'layer':
      if ((['front', 'forward'].includes(payload.action) ? state.canArrangeFront : state.canArrangeBack) === false) return true;
      break;
    case 'animation-preview':
      if (state.canPreviewAnimation === false) return true;
      break;
    case 'text-clear-formatting': return !state.inlineTextEditing || state.inlineTextRangeSelected === false;
    case 'text-indent': return !state.inlineTextEditing || state.inlineTextInList === false;
    case 'group': return state.canGroup === false;
    case 'ungroup': return state.canUngroup === false;
    case 'align': return state.canAlign === false;
    case 'distribute': return state.canDistribute === false;
    case 'boolean': return state.canBoolean === false;
    case 'image': return (payload.action === 'crop' || payload.action === 'adjust') && state.canImage === false;
    case 'object-corner-radius': return state.canCornerRadius === false;
    case 'chart-edit': return state.canChart === false;
    case 'animation-motion-path-edit': return Number(state.selectionCount) !== 1;
    case 'animation-motion-path-clear': return !state.motionPathPresent;
    case 'slide-master-delete': return state.canDeleteMaster === false;
    case 'slide-background-remove-image': return state.slideHasBackgroundImage === false;
    case 'slide-layout-edit-canvas': return state.canEditLayout === false;
    default: break;
  }
  if (INLINE_ONLY.has(command)) return !state.inlineTextEditing;
  if (TEXT_FORMAT.has(command)) return state.canFormat === false;
  if (NEEDS_SELECTION.has(command)) return state.selectionCount !== undefined && Number(state.selectionCount) === 0;
  if (NEEDS_MASTER.has(command)) return state.slideMasterId === 'none';
  if (SHADOW_FIELDS.test(command)) return state.canShadow === false;
  if (EFFECT_FIELDS.test(command)) return state.canEffects === false;
  return false;
}

// Pressed state: true, false, 'mixed', or null for a control that is not a toggle.
function pressedByState(control, state) {
  const { command, payload = {} } = control;
  const mixed = (flag, on) => (state[flag] ? 'mixed' : Boolean(on));
  // At a caret the web view's own toggle state (it counts a format chosen for the next characters).
  const caret = (flag) => (typeof state[flag] === 'boolean' ? state[flag] : null);
  if (control.ink) return activeInkTool(state) === control.ink;
  if (control.tool) {
    if (control.tool === 'select') return state.activeTool === 'select';
    if (state.activeTool !== control.tool) return false;
    return control.shapeType ? state.activeShapeType === control.shapeType : true;
  }
  if (control.aid) return Boolean(state[control.aid]);
  if (control.mediaFlag) return Boolean(state[control.mediaFlag]);
  switch (command) {
    case 'text-bold': return caret('caretBold') ?? mixed('fontWeightMixed', Number.parseInt(state.fontWeight, 10) >= 600 || state.fontWeight === 'bold');
    case 'text-italic': return caret('caretItalic') ?? mixed('fontStyleMixed', state.fontStyle === 'italic');
    case 'text-underline': return caret('caretUnderline') ?? mixed('textDecorationMixed', String(state.textDecoration || '').includes('underline'));
    case 'text-strike': return caret('caretStrike') ?? mixed('textDecorationMixed', String(state.textDecoration || '').includes('line-through'));
    case 'text-superscript': return Boolean(state.textSuperscript);
    case 'text-subscript': return Boolean(state.textSubscript);
    case 'object-shadow-preset': return Boolean(state.sharedShadow) && state.sharedShadow === payload.value;
    case 'object-effect-preset': return Boolean(payload.value)
      && (payload.family === 'reflection' ? state.sharedReflection : state.sharedGlow) === payload.value;
    case 'text-align': return state.textAlignMixed ? 'mixed' : state.textAlign === payload.value;
    case 'text-vertical-align': return state.verticalAlignMixed ? 'mixed' : state.verticalAlign === payload.value;
    case 'text-line-height': return Math.abs(Number(payload.value) - Number(state.lineHeight)) < 0.001;
    case 'text-columns': return Number(state.columns) === Number(payload.value);
    case 'layers-panel': return Boolean(state.layersPaneOpen);
    case 'full-screen': return Boolean(state.fullScreen);
    case 'slide-transition': return (state.slideTransition || 'none') === payload.value;
    case 'animation-enter-type': return state.animationEnter === payload.value;
    case 'animation-exit-type': return state.animationExit === payload.value;
    case 'animation-pane': return Boolean(state.animationPaneOpen);
    case 'animation-motion-path-edit': return Boolean(state.motionPathPresent);
    case 'slide-master-edit': return state.slideEditScope === 'master';
    case 'slide-master-edit-top': return state.slideEditScope === 'masterTop';
    case 'slide-layout-edit-canvas': return Boolean(state.layoutCanvasEditMode);
    case 'slide-notes-toggle': return Boolean(state.speakerNotesOpen);
    default: return null;
  }
}

// control: { command, payload, tool, shapeType, ink, aid, mediaFlag }. `state.commands`, when
// present, lists the registered commands: a control whose command is missing is disabled.
export function controlState(control, state = {}) {
  const missing = !available(control.command, state);
  return {
    missing,
    disabled: missing || disabledByState(control, state),
    pressed: pressedByState(control, state),
  };
}

const FIELD_DEFAULTS = Object.freeze({
  'ink-color': ['inkColor', '#2563eb'],
  'font-family': ['fontFamily', 'Inter'],
  'font-size': ['fontSize', 18],
  'text-color': ['textColor', '#000000'],
  'fill-color': ['fill', '#e8eef2'],
  'line-color': ['borderColor', '#667085'],
  'line-width': ['lineWidth', 1],
  'line-style': ['lineStyle', 'solid'],
  'object-shadow-color': ['shadowColor', '#101828'],
  'object-shadow-angle': ['shadowAngle', 90],
  'object-shadow-distance': ['shadowDistance', 6],
  'object-shadow-blur': ['shadowBlur', 12],
  'object-shadow-opacity': ['shadowOpacity', 25],
  'object-glow-color': ['glowColor', '#5b8def'],
  'object-glow-radius': ['glowRadius', 8],
  'object-glow-opacity': ['glowOpacity', 38],
  'object-soft-edges': ['softEdges', 0],
  'object-reflection-distance': ['reflectionDistance', 4],
  'object-reflection-opacity': ['reflectionOpacity', 24],
  'object-reflection-blur': ['reflectionBlur', 1],
  'object-reflection-size': ['reflectionSize', 58],
  'object-corner-radius': ['cornerRadius', 0],
  'slide-background-color': ['slideBackgroundColor', '#ffffff'],
  'slide-transition-duration': ['slideTransitionDuration', 0.35],
  'slide-auto-advance': ['slideAutoAdvance', 0],
  'slide-master': ['slideMasterId', 'none'],
  'slide-layout': ['slideLayoutName', ''],
  'animation-enter-duration': ['animationEnterDuration', 0.5],
  'animation-enter-delay': ['animationEnterDelay', 0],
  'animation-exit-duration': ['animationExitDuration', 0.35],
  'animation-exit-delay': ['animationExitDelay', 0],
  'animation-motion-path-curve': ['motionPathCurve', 'smooth'],
  'animation-motion-path-duration': ['motionPathDuration', 1],
  'animation-motion-path-delay': ['motionPathDelay', 0],
});

// The value a field shows for the state (its default when the state has none); undefined for a
// field the ribbon does not fill from the state.
export function fieldValue(kind, state = {}) {
  const entry = FIELD_DEFAULTS[kind];
  if (!entry) return undefined;
  const [key, fallback] = entry;
  const value = state[key];
  return value === undefined || value === null || value === '' ? fallback : value;
}
