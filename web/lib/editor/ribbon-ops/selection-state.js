// The selection's fields of the ribbon state: what is selected, the shared text values of the text
// targets, the single object's line and fill, and the current slide's background and transition.
import { selectionCapabilities } from '../../graphics/arrange.js';
import { normalizeAdvancedEffects, normalizeShadowStyle } from '../../graphics/effects.js';
import { typographyDefaults } from '../../model/settings.js';
import { currentSlide, masterPages } from '../../model/scene.js';
import { isPlainObject } from '../../model/util.js';
import { activeObjects, selectedObjects } from '../interaction/selection.js';
import { state } from '../state.js';
import { editedTextObject } from '../text/edit.js';
import { editingCommandOn, inlineTextSelectionInList } from '../text/format.js';
import { inlineTextHasRangeSelection } from '../text/selection.js';
import { inlineTextFormatSnapshot } from '../text/snapshot.js';
import { sharedTextValue, textTargets } from './text.js';

const LINE_TYPES = new Set(['line', 'connector']);
const SHADOW_TYPES = new Set(['text', 'formula', 'shape', 'path', 'flowchart', 'line', 'connector', 'image', 'table', 'chart']);

// The single object's shadow; a field it has never set shows the ribbon's default.
const SHADOW_DEFAULTS = Object.freeze({ shadowColor: '#101828', shadowAngle: 90, shadowDistance: 6, shadowBlur: 12, shadowOpacity: 25 });
function shadowFields(style) {
  const shadow = normalizeShadowStyle(style);
  const out = { objectShadow: shadow.effectShadow };
  for (const [key, fallback] of Object.entries(SHADOW_DEFAULTS)) {
    const own = style[key] !== undefined && style[key] !== null && style[key] !== '';
    out[key] = own || shadow.effectShadow !== 'none' ? shadow[key] : fallback;
  }
  return out;
}

// The effect every selected object has (shadow, glow and reflection presets), '' where they differ.
function sharedEffects(selected) {
  const common = (read) => {
    const values = new Set(selected.map(read));
    return values.size === 1 ? [...values][0] : '';
  };
  const style = (object) => (isPlainObject(object.style) ? object.style : {});
  return {
    sharedShadow: common((object) => normalizeShadowStyle(style(object)).effectShadow),
    sharedGlow: common((object) => normalizeAdvancedEffects(style(object)).effectGlow),
    sharedReflection: common((object) => normalizeAdvancedEffects(style(object)).effectReflection),
  };
}

// The web view's bold, italic, underline and strike-through at a caret (null elsewhere: the
// toggles then follow the text's own format).
function caretToggles(atCaret) {
  const on = (name) => (atCaret ? editingCommandOn(name) : null);
  return { caretBold: on('bold'), caretItalic: on('italic'), caretUnderline: on('underline'), caretStrike: on('strikeThrough') };
}

function usedFonts(project) {
  const out = [];
  for (const slide of project?.slides || []) {
    for (const object of slide?.objects || []) {
      const family = object?.style?.fontFamily;
      if (typeof family === 'string' && family && !out.includes(family)) out.push(family);
      if (out.length >= 3) return out;
    }
  }
  return out;
}

export function selectionStateFields() {
  const project = state.project;
  if (!project) return {};
  const selected = selectedObjects(activeObjects());
  const single = selected.length === 1 ? selected[0] : null;
  const types = [...new Set(selected.map((object) => object.type))];
  const unlocked = selected.length > 0 && selected.every((object) => !object.locked);
  const typo = typographyDefaults(project) || {};
  const targets = textTargets();
  const inline = Boolean(state.inlineTextEditId);
  const shared = (property, fallback) => sharedTextValue(targets, property, fallback);
  const plain = (property, fallback) => {
    const result = shared(property, fallback);
    return result.mixed ? fallback : result.value;
  };
  // During an in-place edit the toggles follow the format at the caret (or of the selected
  // characters); a value that differs there counts as mixed.
  const edited = inline ? editedTextObject() : null;
  const caret = edited ? inlineTextFormatSnapshot(edited) : null;
  const fromCaret = (key) => (caret[key] === null || caret[key] === undefined || caret[key] === ''
    ? { value: '', mixed: true } : { value: String(caret[key]), mixed: false });
  const formatValue = (key, fallback) => (caret ? fromCaret(key) : shared(key, fallback));
  const weight = formatValue('fontWeight', String(typo.fontWeight || '400'));
  const italic = formatValue('fontStyle', 'normal');
  const decoration = formatValue('textDecoration', 'none');
  const align = formatValue('textAlign', 'left');
  const vertical = formatValue('verticalAlign', 'flex-start');
  const style = isPlainObject(single?.style) ? single.style : {};
  const content = isPlainObject(single?.content) ? single.content : {};
  const line = single && LINE_TYPES.has(single.type);
  const slide = currentSlide(project);
  const background = isPlainObject(slide?.background) ? slide.background : {};
  const transition = isPlainObject(slide?.transition) ? slide.transition : {};
  const masters = masterPages(project);
  const masterId = slide?.masterPageId && masters.some((page) => page.id === slide.masterPageId) ? slide.masterPageId : 'none';
  const media = single && (single.type === 'video' || single.type === 'audio') && !single.locked;
  return {
    selectionCount: selected.length,
    selectionType: single ? single.type : '',
    selectionTypes: types,
    inlineTextEditing: inline,
    // Clear Formatting acts on selected characters only, indenting on list items.
    inlineTextRangeSelected: inline && inlineTextHasRangeSelection(),
    // At a caret the toggles also show a format chosen for the next typed characters.
    ...caretToggles(inline && !inlineTextHasRangeSelection()),
    inlineTextInList: inline && inlineTextSelectionInList(),
    textSuperscript: inline && editingCommandOn('superscript'),
    textSubscript: inline && editingCommandOn('subscript'),
    canCut: selected.length > 0,
    canCopy: selected.length > 0,
    canFormat: targets.length > 0 || inline,
    fontFamily: plain('fontFamily', typo.fontFamily || 'Inter'),
    fontSize: plain('fontSize', typo.fontSize || 18),
    lineHeight: plain('lineHeight', typo.lineHeight || 1.2),
    textColor: plain('color', typo.color || '#000000'),
    usedFonts: usedFonts(project),
    fontWeight: weight.value,
    fontWeightMixed: weight.mixed,
    fontStyle: italic.value,
    fontStyleMixed: italic.mixed,
    textDecoration: decoration.value,
    textDecorationMixed: decoration.mixed,
    textAlign: align.value,
    textAlignMixed: align.mixed,
    verticalAlign: vertical.value,
    verticalAlignMixed: vertical.mixed,
    columns: Math.min(8, Math.max(1, Math.round(Number(plain('columns', 1)) || 1))),
    fill: single ? (style.fill || style.background || '#ffffff') : '#e8eef2',
    fillType: style.fillType || 'color',
    canGradientFill: unlocked && selected.every((object) => ['shape', 'path', 'flowchart'].includes(object.type)),
    canImageFill: unlocked && selected.every((object) => ['shape', 'path'].includes(object.type)),
    borderColor: line ? (style.color || '#667085') : (style.borderColor || '#667085'),
    lineWidth: line ? (style.lineWidth ?? 3) : (style.borderWidth ?? 1),
    lineStyle: style.lineStyle || 'solid',
    canGroup: selected.length > 1,
    canUngroup: selected.some((object) => object.groupId),
    canAlign: selected.length > 0,
    canDistribute: selected.length > 2,
    canImage: Boolean(single && single.type === 'image' && !single.locked),
    canShadow: unlocked && selected.every((object) => SHADOW_TYPES.has(object.type)),
    canEffects: unlocked && selectionCapabilities(selected).canFormatEffects,
    ...shadowFields(style),
    ...sharedEffects(selected),
    ...normalizeAdvancedEffects(style),
    canCornerRadius: unlocked && selected.every((object) => ['image', 'table', 'chart'].includes(object.type)
      || (object.type === 'shape' && ['rectangle', 'rect'].includes(object.content?.shapeType || 'rectangle'))),
    cornerRadius: Number(style.radiusTL ?? style.radius ?? 0) || 0,
    imageMask: single?.type === 'image' && ['rounded', 'ellipse'].includes(style.imageMask) ? style.imageMask : 'none',
    imageMaskRadius: single?.type === 'image' ? Math.min(1000, Math.max(0, Number(style.maskRadius ?? 24) || 0)) : 24,
    canChart: Boolean(single && single.type === 'chart' && !single.locked),
    canMedia: Boolean(media),
    mediaControls: Boolean(media) && content.controls !== false && style.controls !== false,
    mediaAutoplay: Boolean(media) && Boolean(content.autoplay ?? style.autoplay),
    mediaLoop: Boolean(media) && Boolean(content.loop ?? style.loop),
    slideBackgroundColor: background.color || '#ffffff',
    slideHasBackgroundImage: Boolean(background.image),
    slideBackgroundType: background.fillType || (background.image ? 'image' : 'color'),
    slideTransition: transition.type || 'none',
    // Whether Apply to All would change nothing: every slide has this slide's transition already.
    slideTransitionEverywhere: (project.slides || []).every((other) => JSON.stringify(other?.transition ?? null)
      === JSON.stringify(slide?.transition ?? null) && Number(other?.autoAdvance || 0) === Number(slide?.autoAdvance || 0)),
    slideAutoAdvance: Math.min(3600, Math.max(0, Number(slide?.autoAdvance ?? transition.autoAdvance) || 0)),
    slideMasterId: masterId,
    masterPages: masters.map((page) => ({ id: page.id, name: page.name || 'Master' })),
    canDeleteMaster: masterId !== 'none' && masterId !== project.master?.id,
    slideSelectionIds: [...(state.selectedSlideIds instanceof Set ? state.selectedSlideIds : [])].filter(Boolean).length
      ? [...state.selectedSlideIds] : [state.currentSlideId].filter(Boolean),
    slideEditScope: state.activeScope || 'slide',
    speakerNotesOpen: Boolean(state.speakerNotesOpen) && (state.activeScope || 'slide') === 'slide',
    hasSpeakerNotes: Boolean(String(slide?.notesText || '').trim()),
    fullScreen: Boolean(state.desktopFullscreenActive),
    paragraphStyles: (Array.isArray(project.paragraphStyles) ? project.paragraphStyles : [])
      .filter(isPlainObject).map((entry) => ({ id: entry.id, name: entry.name, style: entry })),
  };
}
