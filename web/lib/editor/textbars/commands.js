// The text commands of the ribbon carried out here: highlight, change of letter case and the line
// spacing dialog.
import { richTextPlainText, normalizeEditableRichHtml } from '../../richtext/sanitize.js';
import { normalizeHexColor } from '../../model/colors.js';
import { typographyDefaults } from '../../model/settings.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { setDirty } from '../dirty.js';
import { commitHistory, commitInlineFormatMutation } from '../history.js';
import { editorGlobal } from '../host.js';
import { activeObjects, selectedObjects } from '../interaction/selection.js';
import { label } from '../panels/html.js';
import { renderAll } from '../render.js';
import { notifyRibbonState, ribbonSelectionState } from '../ribbon-state.js';
import { applyRibbonTextProperty } from '../ribbon-ops/text.js';
import { state } from '../state.js';
import { editedTextObject, inlineHistoryRecord, stampEditBase, syncInlineRichTextObject } from '../text/edit.js';
import { applyInlineStyleToSavedSelection, setInlineBaseTextStyle } from '../text/format.js';
import {
  activeInlineTextElement, inlineTextHasRangeSelection, rangeFromSelectionBookmark, restoreInlineTextSelection,
  saveInlineTextSelection, selectionBookmarkFromRange,
} from '../text/selection.js';
import { updateInlineTextFormatUi } from '../text/ui.js';
import { changeTextCase, normalizeCaseMode } from './case.js';
import { rewriteHtmlCase, rewriteRangeCase } from './case-dom.js';
import { clampFieldValue } from './fields.js';

const rec = (value) => (value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {});
const CASE_OBJECT_TYPES = new Set(['text', 'shape', 'button']);
export const HIGHLIGHT_DEFAULT = '#fff200';

function afterInline() {
  updateInlineTextFormatUi();
  runCanvasHooks('renderAll:panels');
  notifyRibbonState();
}

const editingWithRange = () => Boolean(state.inlineTextEditId && editedTextObject() && inlineTextHasRangeSelection());

export function caseLocale() {
  const language = state.project?.settings?.accessibility?.language;
  if (typeof language === 'string' && language.trim()) return language.trim();
  return editorGlobal().document?.documentElement?.getAttribute?.('lang') || '';
}

// ----- highlight -----

export function applyRibbonTextHighlight(colour = HIGHLIGHT_DEFAULT) {
  if (!editingWithRange()) return false;
  stampEditBase();
  const color = normalizeHexColor(String(colour ?? ''), HIGHLIGHT_DEFAULT);
  if (!applyInlineStyleToSavedSelection('backgroundColor', color)) return false;
  commitInlineFormatMutation('ribbon:highlight', false, { inlineText: inlineHistoryRecord() });
  afterInline();
  return true;
}

// ----- letter case -----

function changeCaseInEdit(mode) {
  const object = editedTextObject();
  const surface = activeInlineTextElement();
  const range = surface ? rangeFromSelectionBookmark(surface, state.inlineTextSelectionBookmark) : null;
  if (!object || !range || range.collapsed) return false;
  stampEditBase();
  const rewritten = rewriteRangeCase(surface, range, mode, { locale: caseLocale() });
  if (!rewritten) return false;
  state.inlineTextSelectionBookmark = selectionBookmarkFromRange(surface, rewritten);
  syncInlineRichTextObject({ allowTextChange: true });
  setInlineBaseTextStyle(object, 'textTransform', 'none');
  restoreInlineTextSelection();
  saveInlineTextSelection();
  commitInlineFormatMutation('ribbon:changeCase', false, { inlineText: inlineHistoryRecord() });
  afterInline();
  return true;
}

// Rewrites one object's text; answers whether it changed (text or its letter-case property).
export function rewriteObjectCase(object, mode, { locale = '', doc = editorGlobal().document } = {}) {
  const content = rec(object.content);
  let changed = false;
  if (typeof content.html === 'string' && content.html.trim() && doc) {
    const html = rewriteHtmlCase(normalizeEditableRichHtml(content.html), mode, { locale, doc });
    if (html !== content.html) {
      object.content = { ...content, html, text: richTextPlainText(html) };
      changed = true;
    }
  } else if (typeof content.text === 'string' && content.text) {
    const text = changeTextCase(content.text, mode, { locale });
    if (text !== content.text) {
      object.content = { ...content, text };
      changed = true;
    }
  }
  object.style = rec(object.style);
  if (object.style.textTransform && object.style.textTransform !== 'none') changed = true;
  if (changed) object.style.textTransform = 'none';
  return changed;
}

function changeCaseOfObjects(mode) {
  const locale = caseLocale();
  const targets = selectedObjects(activeObjects()).filter((object) => !object.locked && (CASE_OBJECT_TYPES.has(object.type)
    || typeof rec(object.content).html === 'string' || typeof rec(object.content).text === 'string'));
  let changed = false;
  for (const object of targets) {
    if (rewriteObjectCase(object, mode, { locale })) changed = true;
  }
  if (!changed) return false;
  setDirty(true);
  commitHistory('');
  renderAll();
  notifyRibbonState();
  return true;
}

export function applyRibbonTextCase(mode) {
  const kind = normalizeCaseMode(mode);
  if (kind === 'none') return applyRibbonTextProperty('textTransform', 'none');
  if (state.inlineTextEditId && editedTextObject()) {
    // Inside an edit only a selected range is a usable selection.
    return inlineTextHasRangeSelection() ? changeCaseInEdit(kind) : false;
  }
  return changeCaseOfObjects(kind);
}

// ----- line spacing dialog -----

export function currentLineHeight() {
  const fromSelection = Number(ribbonSelectionState()?.lineHeight);
  if (Number.isFinite(fromSelection) && fromSelection > 0) return Math.round(fromSelection * 100) / 100;
  let typography = {};
  try { typography = typographyDefaults(state.project) || {}; } catch { typography = {}; }
  const fallback = Number(typography.lineHeight);
  return Math.round((Number.isFinite(fallback) && fallback > 0 ? fallback : 1.2) * 100) / 100;
}

export async function openRibbonLineHeightMore() {
  const title = label('lineSpacing', 'Line Spacing');
  const answer = await canvasHookValue('dialog:textInput', {
    title, label: title, confirmLabel: label('apply', 'Apply'), value: String(currentLineHeight()),
  });
  if (answer === null || answer === undefined) return false;
  const value = clampFieldValue('lineHeight', answer);
  if (value === null) return false;
  return applyRibbonTextProperty('lineHeight', value);
}
