// Text properties from the ribbon: applied to the text being edited in place, or else to every
// text target (the selected, unlocked text, flowchart, table and formula objects), one undo step.
import { normalizeFontFamilyName } from '../../fonts/names.js';
import { normalizeHexColor } from '../../model/colors.js';
import { typographyDefaults } from '../../model/settings.js';
import { isPlainObject } from '../../model/util.js';
import { commitHistory, commitInlineFormatMutation } from '../history.js';
import { activeObjects, selectedObjects } from '../interaction/selection.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { editedTextObject, inlineHistoryRecord, stampEditBase } from '../text/edit.js';
import {
  applyInlineFontColor, applyInlineFontFamily, applyInlineFontSize, runRichTextCommand, setInlineBaseTextStyle,
} from '../text/format.js';

const TEXT_TARGET_TYPES = new Set(['text', 'flowchart', 'table', 'formula']);
const clampNumber = (value, min, max, fallback) => {
  const n = Number(value);
  return Number.isFinite(n) ? Math.min(max, Math.max(min, n)) : fallback;
};

export function textTargets() {
  return selectedObjects(activeObjects()).filter((object) => TEXT_TARGET_TYPES.has(object.type) && !object.locked);
}

function typography() {
  try {
    return typographyDefaults(state.project) || {};
  } catch {
    return {};
  }
}

// The stored form of a property value; undefined when the property is not a text property.
export function normalizeTextProperty(property, value, defaults = typography()) {
  switch (property) {
    case 'fontFamily': return normalizeFontFamilyName(String(value ?? '')) || 'Inter';
    case 'fontSize': return clampNumber(value, 8, 240, clampNumber(defaults.fontSize, 8, 240, 18));
    case 'color': return normalizeHexColor(value, defaults.color || '#000000');
    case 'fontWeight': return String(value ?? '400');
    case 'fontStyle': return value === 'italic' ? 'italic' : 'normal';
    case 'textDecoration': return value === 'underline' || value === 'line-through' ? value : 'none';
    case 'textAlign': return ['left', 'center', 'right', 'justify'].includes(value) ? value : 'left';
    case 'lineHeight': return clampNumber(value, 0.6, 5, 1);
    case 'textTransform': return ['uppercase', 'lowercase', 'capitalize'].includes(value) ? value : 'none';
    case 'verticalAlign': return ['flex-start', 'center', 'flex-end'].includes(value) ? value : 'flex-start';
    case 'columns': return Math.round(clampNumber(value, 1, 8, 1));
    default: return undefined;
  }
}

// The targets' shared value of a style property: { value, mixed }.
export function sharedTextValue(targets, property, fallback) {
  if (!targets.length) return { value: fallback, mixed: false };
  const values = targets.map((object) => {
    const own = isPlainObject(object.style) ? object.style[property] : undefined;
    return own === undefined || own === null || own === '' ? fallback : own;
  });
  const first = String(values[0]);
  return values.every((value) => String(value) === first) ? { value: values[0], mixed: false } : { value: '', mixed: true };
}

const TOGGLE_COMMANDS = Object.freeze({
  fontWeight: 'bold', fontStyle: 'italic', textDecoration: null,
});
const JUSTIFY = Object.freeze({ left: 'justifyLeft', center: 'justifyCenter', right: 'justifyRight', justify: 'justifyFull' });

function applyInline(property, value) {
  const object = editedTextObject();
  if (!object) return false;
  stampEditBase();
  let done = false;
  if (property === 'fontFamily') done = applyInlineFontFamily(value);
  else if (property === 'fontSize') done = applyInlineFontSize(normalizeTextProperty('fontSize', value));
  else if (property === 'color') done = applyInlineFontColor(normalizeTextProperty('color', value));
  else if (property === 'textAlign') done = runRichTextCommand(JUSTIFY[normalizeTextProperty('textAlign', value)]);
  else if (property === 'fontWeight') done = runRichTextCommand('bold');
  else if (property === 'fontStyle') done = runRichTextCommand('italic');
  else if (property === 'textDecoration') done = runRichTextCommand(value === 'line-through' ? 'strikeThrough' : 'underline');
  else done = setInlineBaseTextStyle(object, property, normalizeTextProperty(property, value));
  commitInlineFormatMutation(`ribbon:${property}`, false, { inlineText: inlineHistoryRecord() });
  notifyRibbonState();
  return done !== false;
}

export function applyRibbonTextProperty(property, value) {
  if (normalizeTextProperty(property, value) === undefined) return false;
  if (state.inlineTextEditId && editedTextObject()) return applyInline(property, value);
  const targets = textTargets().filter((object) => property !== 'columns' || object.type === 'text');
  if (!targets.length) return false;
  const stored = normalizeTextProperty(property, value);
  for (const object of targets) {
    object.style = isPlainObject(object.style) ? object.style : {};
    object.style[property] = stored;
  }
  commitHistory('');
  renderAll();
  notifyRibbonState();
  return true;
}

export function toggleRibbonTextProperty(property, on, off) {
  // During inline editing the web view's own toggle decides from the text at the caret.
  if (state.inlineTextEditId && editedTextObject() && Object.hasOwn(TOGGLE_COMMANDS, property)) return applyInline(property, on);
  const fallback = { fontWeight: String(typography().fontWeight || '400'), fontStyle: 'normal', textDecoration: 'none' }[property];
  const shared = sharedTextValue(textTargets(), property, fallback);
  const isOn = !shared.mixed && (property === 'fontWeight' ? Number.parseInt(shared.value, 10) >= 600 : String(shared.value) === String(on));
  return applyRibbonTextProperty(property, isOn ? off : on);
}

export function changeRibbonFontSize(delta) {
  const shared = sharedTextValue(textTargets(), 'fontSize', clampNumber(typography().fontSize, 8, 240, 18));
  const base = shared.mixed ? clampNumber(typography().fontSize, 8, 240, 18) : Number(shared.value);
  const step = Number(delta);
  if (!Number.isFinite(step)) return false;
  return applyRibbonTextProperty('fontSize', clampNumber(base + step, 8, 240, base));
}
