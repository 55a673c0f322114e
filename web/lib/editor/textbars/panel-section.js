// The text section of the properties panel for a text frame: the Text Styles subsection, then the
// frame's base text style (bound to its `style.` keys, handled by the panel like every other
// control), or while the frame is edited in place the "Selected text" controls bound to the format
// snapshot, and the text-wrapping subsection.
import { cssFontFamilyValue, normalizeFontFamilyName } from '../../fonts/names.js';
import { normalizeHexColor } from '../../model/colors.js';
import { canvasHookValue } from '../canvas/hooks.js';
import { commitInlineFormatMutation } from '../history.js';
import { fontFamilySelectHtml, fontOptionsHtml } from '../panels/fonts.js';
import { propButton, propCheck, propHint, propInput, propRow, propSelect } from '../panels/controls.js';
import { escapeHtml, label } from '../panels/html.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { editedTextObject, inlineHistoryRecord, stampEditBase } from '../text/edit.js';
import {
  applyInlineLineHeightToSavedSelection, applyInlineStyleToSavedSelection, runRichTextCommand, setInlineBaseTextStyle,
} from '../text/format.js';
import { inlineTextHasRangeSelection } from '../text/selection.js';
import { updateInlineTextFormatUi } from '../text/ui.js';
import { clampFieldValue } from './fields.js';
import { styleOptionsHtml } from './toolbar.js';

const rec = (value) => (value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {});
const num = (value, fallback) => (value !== '' && value !== null && value !== undefined && Number.isFinite(Number(value)) ? Number(value) : fallback);
const str = (value, fallback = '') => (typeof value === 'string' && value !== '' ? value : fallback);

const ALIGN = () => [['left', label('alignLeft', 'Left')], ['center', label('center', 'Center')], ['right', label('alignRight', 'Right')], ['justify', label('justify', 'Justify')]];
const FONT_STYLE = () => [['normal', label('normal', 'Normal')], ['italic', label('italic', 'Italic')]];
const DECORATION = () => [['none', label('none', 'None')], ['underline', label('underline', 'Underline')], ['line-through', label('strikethrough', 'Strikethrough')]];
const V_ALIGN = () => [['flex-start', label('top', 'Top')], ['center', label('center', 'Center')], ['flex-end', label('bottom', 'Bottom')]];
const TRANSFORM = () => [['none', label('none', 'None')], ['uppercase', label('uppercase', 'UPPERCASE')], ['lowercase', label('lowercase', 'lowercase')], ['capitalize', label('capitalize', 'Capitalize')]];
const WEIGHTS = ['300', '400', '500', '600', '700', '800'];

function attrs(map) {
  return Object.entries(map).map(([key, value]) => ` ${key}="${escapeHtml(value)}"`).join('');
}

function textStylesHtml(object) {
  const editing = state.inlineTextEditId === object.id;
  const select = (kind, title, disabled) => `<label class="field property-field"><span>${escapeHtml(title)}</span>`
    + `<select data-text-style-apply="${kind}"${disabled ? ' disabled' : ''}>${styleOptionsHtml(kind)}</select></label>`;
  return `<div class="property-subsection text-styles-subsection"><h4>${escapeHtml(label('textStyles', 'Text styles'))}</h4>`
    + propRow(select('paragraph', label('paragraphStyle', 'Paragraph style'), false),
      select('character', label('characterStyle', 'Character style'), !(editing && inlineTextHasRangeSelection())))
    + propButton(label('manageTextStyles', 'Manage text styles'), { 'data-manage-text-styles': '1' })
    + '</div>';
}

// A number or text control bound to a snapshot field; a mixed value shows the placeholder "Mixed".
export function richPropInput(title, key, type = 'number', extra = {}) {
  const mixed = escapeHtml(label('mixed', 'Mixed'));
  return `<label class="field property-field"><span>${escapeHtml(title)}</span>`
    + `<input type="${escapeHtml(type)}" data-inline-rich-prop="${escapeHtml(key)}" placeholder="${mixed}"${attrs(extra)}></label>`;
}

// A select bound to a snapshot field, with a disabled first option "Mixed" for a mixed value.
export function richPropSelect(title, key, options) {
  const items = options.map(([value, text]) => `<option value="${escapeHtml(value)}">${escapeHtml(text)}</option>`).join('');
  return `<label class="field property-field"><span>${escapeHtml(title)}</span>`
    + `<select data-inline-rich-prop="${escapeHtml(key)}"><option value="" disabled>${escapeHtml(label('mixed', 'Mixed'))}</option>${items}</select></label>`;
}

function selectedTextHtml(object) {
  const family = str(rec(object.style).fontFamily, 'Inter');
  return `<div class="property-subsection selected-text-subsection"><h4>${escapeHtml(label('selectedTextStyle', 'Selected text'))}`
    + ` <span class="inline-format-badge" data-inline-format-badge>${escapeHtml(label('caretStyle', 'Caret'))}</span></h4>`
    + propHint(label('selectionFormattingHelp', 'Changes apply to the selected text only.'))
    + `<label class="field property-field"><span>${escapeHtml(label('fontFamily', 'Font family'))}</span>`
    + `<select data-inline-rich-prop="fontFamily">${fontOptionsHtml(family)}</select></label>`
    + propRow(richPropInput(label('fontSize', 'Size'), 'fontSize', 'number', { min: 8, max: 240, step: 1 }),
      richPropInput(label('textColor', 'Text color'), 'color', 'color'))
    + propRow(richPropSelect(label('fontWeight', 'Weight'), 'fontWeight', WEIGHTS.map((w) => [w, w])),
      richPropInput(label('lineHeight', 'Line height'), 'lineHeight', 'number', { min: 0.6, max: 5, step: 0.05 }))
    + propRow(richPropSelect(label('alignment', 'Alignment'), 'textAlign', ALIGN()),
      richPropSelect(label('fontStyle', 'Style'), 'fontStyle', FONT_STYLE()))
    + propRow(richPropSelect(label('textDecoration', 'Decoration'), 'textDecoration', DECORATION()),
      richPropInput(label('letterSpacing', 'Letter spacing'), 'letterSpacing', 'number', { min: -20, max: 100, step: 0.5 }))
    + propRow(richPropSelect(label('verticalAlignment', 'Vertical alignment'), 'verticalAlign', V_ALIGN()),
      richPropSelect(label('textTransform', 'Letter case'), 'textTransform', TRANSFORM()))
    + '</div>';
}

function baseTextHtml(object, ctx) {
  const s = rec(object.style);
  const typography = rec(ctx.typography);
  const weight = String(Math.min(800, Math.max(300, Math.round(num(s.fontWeight, Number(typography.fontWeight) || 400) / 100) * 100)));
  return `<div class="property-subsection base-text-subsection"><h4>${escapeHtml(label('baseTextStyle', 'Base text style'))}</h4>`
    + fontFamilySelectHtml(label('fontFamily', 'Font family'), 'style.fontFamily', str(s.fontFamily, typography.fontFamily || 'Inter'), ctx.project)
    + propRow(propInput(label('fontSize', 'Size'), 'style.fontSize', num(s.fontSize, num(typography.fontSize, 32)), 'number', { min: 8, max: 240, step: 1 }),
      propInput(label('textColor', 'Text color'), 'style.color', str(s.color, typography.color || '#17202a'), 'color'))
    + propRow(propSelect(label('fontWeight', 'Weight'), 'style.fontWeight', weight, WEIGHTS.map((w) => [w, w])),
      propInput(label('lineHeight', 'Line height'), 'style.lineHeight', num(s.lineHeight, num(typography.lineHeight, 1.2)), 'number', { min: 0.7, max: 3, step: 0.05 }))
    + propRow(propSelect(label('alignment', 'Alignment'), 'style.textAlign', str(s.textAlign, 'left'), ALIGN()),
      propSelect(label('fontStyle', 'Style'), 'style.fontStyle', str(s.fontStyle, 'normal'), FONT_STYLE()))
    + propRow(propSelect(label('textDecoration', 'Decoration'), 'style.textDecoration', str(s.textDecoration, 'none'), DECORATION()),
      propInput(label('letterSpacing', 'Letter spacing'), 'style.letterSpacing', num(s.letterSpacing, 0), 'number', { min: -20, max: 100, step: 0.5 }))
    + propRow(propSelect(label('verticalAlignment', 'Vertical alignment'), 'style.verticalAlign', str(s.verticalAlign, 'flex-start'), V_ALIGN()),
      propSelect(label('textTransform', 'Letter case'), 'style.textTransform', str(s.textTransform, 'none'), TRANSFORM()))
    + propInput(label('background', 'Background'), 'style.background', str(s.background, 'transparent'), 'color', { 'data-allow-transparent': '1' })
    + '</div>';
}

function wrappingHtml(object) {
  const s = rec(object.style);
  if (rec(object.content).textPathTargetId || s.textPathTargetId) return '';
  const on = s.wrapAroundObjects === true;
  return `<div class="property-subsection text-wrap-subsection"><h4>${escapeHtml(label('textWrapping', 'Text wrapping'))}</h4>`
    + propCheck(label('wrapAroundObjects', 'Wrap around images and shapes'), 'style.wrapAroundObjects', on)
    + (on ? propInput(label('wrapMargin', 'Wrap margin'), 'style.wrapMargin', num(s.wrapMargin, 10), 'number', { min: 0, max: 100, step: 1 }) : '')
    + propHint(label('wrapAroundObjectsHelp', 'Text flows around images and shapes that overlap the frame.'))
    + '</div>';
}

// The whole section for a text frame (ctx: {project, typography} of the panel).
export function textAppearancePropertiesHtml(object, ctx = {}) {
  if (!object || object.type !== 'text') return '';
  const editing = state.inlineTextEditId === object.id;
  return textStylesHtml(object) + (editing ? selectedTextHtml(object) : baseTextHtml(object, ctx))
    + (canvasHookValue('panel:textPath', object, ctx) || '') + wrappingHtml(object);
}

// ----- applying a "Selected text" control -----

const NUMBER_FIELDS = { fontSize: 'fontSize', lineHeight: 'lineHeight', letterSpacing: 'letterSpacing' };
const JUSTIFY = { left: 'justifyLeft', center: 'justifyCenter', right: 'justifyRight', justify: 'justifyFull' };

// The stored form of a control's value for a snapshot key; null when it is to be ignored.
export function inlineRichPropValue(key, raw) {
  if (NUMBER_FIELDS[key]) return clampFieldValue(NUMBER_FIELDS[key], raw);
  const text = String(raw ?? '');
  if (key === 'color') return normalizeHexColor(text, null);
  if (key === 'fontFamily') return normalizeFontFamilyName(text) || null;
  return text === '' ? null : text;
}

const INLINE_CSS = {
  fontFamily: (v) => ['fontFamily', cssFontFamilyValue(v)],
  fontSize: (v) => ['fontSize', `${v}px`],
  letterSpacing: (v) => ['letterSpacing', `${v}px`],
  color: (v) => ['color', v],
  fontWeight: (v) => ['fontWeight', v],
  fontStyle: (v) => ['fontStyle', v],
  textDecoration: (v) => ['textDecoration', v],
  textTransform: (v) => ['textTransform', v],
};

// The panel's input (commit false) and change (commit true) events of `[data-inline-rich-prop]`
// controls while their frame is edited. Answers whether the event was handled.
export function applyInlineTextAppearanceProperty(event) {
  const control = event?.target?.closest?.('[data-inline-rich-prop]');
  const object = editedTextObject();
  if (!control || !object) return false;
  const key = control.dataset.inlineRichProp;
  const value = inlineRichPropValue(key, control.value);
  if (value === null || value === undefined) return true;
  stampEditBase();
  const range = inlineTextHasRangeSelection();
  if (key === 'textAlign') {
    if (range || state.inlineTextSelectionBookmark) runRichTextCommand(JUSTIFY[value] || 'justifyLeft');
    else setInlineBaseTextStyle(object, 'textAlign', value);
  } else if (key === 'verticalAlign') {
    setInlineBaseTextStyle(object, 'verticalAlign', value);
  } else if (range && key === 'lineHeight') {
    applyInlineLineHeightToSavedSelection(value);
  } else if (range && INLINE_CSS[key]) {
    const [property, css] = INLINE_CSS[key](value);
    applyInlineStyleToSavedSelection(property, css);
  } else {
    setInlineBaseTextStyle(object, key, value);
  }
  commitInlineFormatMutation(`panel:${key}`, true, { inlineText: inlineHistoryRecord() });
  updateInlineTextFormatUi();
  notifyRibbonState();
  return true;
}
