// The Text Styles dialog (`textStylesDialog`): the document's paragraph and character styles are
// edited in place while it is open; Apply makes one undo entry, Cancel restores the copies taken
// when it opened.
import { refreshAllTextStyleReferences, resolvedTextStyle, textStyleById, textStyleList } from '../../model/text-styles.js';
import { typographyDefaults } from '../../model/settings.js';
import { isPlainObject } from '../../model/util.js';
import { cssFontFamilyValue } from '../../fonts/names.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { activeObjects, selectedObjects } from '../objects/scope.js';
import { renderAll, renderCanvas } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { currentAppliedTextStyleId } from '../text/styles.js';
import { fontOptionsHtml } from './fonts.js';
import { escapeHtml, label as text, labelf } from './html.js';
import {
  basedOnCandidates, copyStyleLists, createTextStyle, deleteTextStyle, duplicateTextStyle, kindOf, resetTextStyle,
  textStyleSeed, textStyleSummary, updateTextStyleField as writeField, useParentFormatting,
} from './text-styles-logic.js';

const isOpen = () => Boolean(els.textStylesDialog && !els.textStylesDialog.hidden);
const kind = () => kindOf(state.textStyleDialogKind);
const list = () => textStyleList(kind(), state.project);
const selected = () => textStyleById(kind(), state.textStyleDialogSelectedId, state.project);

function setVisible(node, visible) {
  if (!node) return;
  node.hidden = !visible;
  node.classList.toggle('hidden', !visible);
}

// The formatting at the selection: the selected text frame's own style over the typography defaults.
export function currentTextStyleSeed(which = kind()) {
  const [object] = selectedObjects(activeObjects());
  const style = object && object.type === 'text' && isPlainObject(object.style) ? object.style : {};
  return textStyleSeed(state.project, which, style);
}

// After every change: the references in all text, the canvas, the panel and the ribbon.
function refreshDocument() {
  state.textStyleDialogDirty = true;
  setDirty(true);
  refreshAllTextStyleReferences(state.project);
  renderCanvas();
  runCanvasHooks('renderAll:panels');
  notifyRibbonState();
}

export function renderTextStylesDialog() {
  if (!els.textStylesDialog || !state.project) return;
  const current = kind();
  for (const button of els.textStylesDialog.querySelectorAll('[data-text-style-kind]')) {
    const on = button.dataset.textStyleKind === current;
    button.classList.toggle('active', on);
    button.setAttribute('aria-pressed', String(on));
  }
  if (els.textStylesDialogTitle) els.textStylesDialogTitle.textContent = text('textStyles', 'Text styles');
  const host = els.textStylesList;
  if (host) {
    const styles = list();
    host.innerHTML = styles.length
      ? styles.map((style) => `<button type="button" class="text-style-row${style.id === state.textStyleDialogSelectedId ? ' active' : ''}" role="option" aria-selected="${style.id === state.textStyleDialogSelectedId}" data-text-style-id="${escapeHtml(style.id)}">`
        + `<span class="text-style-row-name">${escapeHtml(style.name)}</span>`
        + `<span class="text-style-row-summary">${escapeHtml(textStyleSummary(state.project, current, style))}</span></button>`).join('')
      : `<p class="text-styles-empty">${escapeHtml(current === 'character'
        ? text('noCharacterStyles', 'No character styles yet.') : text('noParagraphStyles', 'No paragraph styles yet.'))}</p>`;
  }
  const style = selected();
  if (els.duplicateTextStyleButton) els.duplicateTextStyleButton.disabled = !style;
  if (els.deleteTextStyleButton) els.deleteTextStyleButton.disabled = !style || style.builtin === true;
  if (els.resetTextStylesDialogButton) els.resetTextStylesDialogButton.disabled = !(style && style.builtin === true && current === 'paragraph');
  renderTextStyleEditor();
}

const field = (labelText, control, wide = false) => `<label class="field${wide ? ' wide' : ''}"><span>${escapeHtml(labelText)}</span>${control}</label>`;
const numberControl = (key, value, min, max, step = 1) => `<input type="number" data-text-style-field="${key}" value="${escapeHtml(value)}" min="${min}" max="${max}" step="${step}">`;
const selectControl = (key, value, options) => `<select data-text-style-field="${key}">${options.map(([v, l]) => `<option value="${escapeHtml(v)}"${String(v) === String(value) ? ' selected' : ''}>${escapeHtml(l)}</option>`).join('')}</select>`;

export function renderTextStyleEditor() {
  const editor = els.textStyleEditor;
  const style = selected();
  setVisible(els.textStyleEditorEmpty, !style);
  if (!editor) return;
  setVisible(editor, Boolean(style));
  if (!style) {
    editor.innerHTML = '';
    return;
  }
  const current = kind();
  const s = style.style || {};
  const parents = basedOnCandidates(state.project, current, style.id);
  const weightChoices = [300, 400, 500, 600, 700, 800];
  let html = '<div class="text-style-grid">'
    + field(text('styleName', 'Style name'), `<input type="text" maxlength="80" data-text-style-field="name" value="${escapeHtml(style.name)}">`, true)
    + field(text('basedOn', 'Based On'), selectControl('basedOn', style.basedOn || '', [['', text('none', 'None')], ...parents.map((p) => [p.id, p.name])]))
    + `<div class="field text-style-parent"><span>&nbsp;</span><button type="button" class="btn" data-text-style-use-parent${style.basedOn ? '' : ' disabled'}>${escapeHtml(text('useParentFormatting', 'Use Parent Formatting'))}</button></div>`
    + field(text('font', 'Font'), `<select class="font-family-select" data-text-style-field="fontFamily">${fontOptionsHtml(s.fontFamily || 'Inter')}</select>`)
    + field(text('fontSize', 'Size'), numberControl('fontSize', s.fontSize, 8, 240))
    + field(text('color', 'Color'), `<input type="color" data-text-style-field="color" value="${escapeHtml(s.color || '#000000')}">`)
    + field(text('fontWeight', 'Weight'), selectControl('fontWeight', String(s.fontWeight || '400'), weightChoices.map((w) => [String(w), String(w)])))
    + field(text('fontStyle', 'Style'), selectControl('fontStyle', s.fontStyle || 'normal', [['normal', text('normal', 'Normal')], ['italic', text('italic', 'Italic')]]))
    + field(text('textDecoration', 'Decoration'), selectControl('textDecoration', s.textDecoration || 'none',
      [['none', text('none', 'None')], ['underline', text('underline', 'Underline')], ['line-through', text('strikethrough', 'Strikethrough')]]))
    + field(text('letterSpacing', 'Letter spacing'), numberControl('letterSpacing', s.letterSpacing ?? 0, -20, 100, 0.5))
    + field(text('textTransform', 'Letter case'), selectControl('textTransform', s.textTransform || 'none', [['none', text('none', 'None')],
      ['uppercase', text('uppercase', 'UPPERCASE')], ['lowercase', text('lowercase', 'lowercase')], ['capitalize', text('capitalize', 'Capitalize')]]));
  if (current === 'character') {
    const bg = s.backgroundColor && s.backgroundColor !== 'transparent' ? s.backgroundColor : '#ffffff';
    html += field(text('backgroundColor', 'Background color'), `<input type="color" data-text-style-field="backgroundColor" value="${escapeHtml(bg)}"${s.backgroundColor === 'transparent' ? ' data-color-value="transparent"' : ''}>`);
  } else {
    html += field(text('lineHeight', 'Line height'), numberControl('lineHeight', s.lineHeight ?? 1.2, 0.6, 5, 0.05))
      + field(text('alignment', 'Alignment'), selectControl('textAlign', s.textAlign || 'left', [['left', text('left', 'Left')],
        ['center', text('center', 'Center')], ['right', text('right', 'Right')], ['justify', text('justify', 'Justify')]]))
      + field(text('spaceBefore', 'Space before'), numberControl('spaceBefore', s.spaceBefore ?? 0, 0, 500))
      + field(text('spaceAfter', 'Space after'), numberControl('spaceAfter', s.spaceAfter ?? 0, 0, 500))
      + field(text('leftIndent', 'Left indent'), numberControl('leftIndent', s.leftIndent ?? 0, 0, 500))
      + field(text('rightIndent', 'Right indent'), numberControl('rightIndent', s.rightIndent ?? 0, 0, 500))
      + field(text('firstLineIndent', 'First line indent'), numberControl('firstLineIndent', s.firstLineIndent ?? 0, -500, 500));
  }
  html += '</div>'
    + `<div class="text-style-preview-box"><span class="text-style-preview-label">${escapeHtml(text('preview', 'Preview'))}</span><div class="text-style-preview" data-text-style-preview></div></div>`;
  editor.innerHTML = html;
  renderTextStylePreview();
}

const cssValue = (key, value) => {
  if (['fontSize', 'letterSpacing', 'spaceBefore', 'spaceAfter', 'leftIndent', 'rightIndent', 'firstLineIndent'].includes(key)) return `${value}px`;
  if (key === 'fontFamily') return cssFontFamilyValue(value || 'Inter');
  return String(value);
};

export function renderTextStylePreview() {
  const preview = els.textStyleEditor?.querySelector('[data-text-style-preview]');
  const style = selected();
  if (!preview || !style) return;
  const current = kind();
  const resolved = resolvedTextStyle(current, style.id, state.project) || style.style || {};
  const doc = preview.ownerDocument;
  const sample = text(current === 'character' ? 'characterStylePreview' : 'paragraphStylePreview', 'The quick brown fox jumps over the lazy dog.');
  const paragraph = doc.createElement('p');
  paragraph.className = 'text-style-preview-paragraph';
  const target = current === 'character' ? doc.createElement('span') : paragraph;
  if (current === 'character') {
    const base = typographyDefaults(state.project);
    Object.assign(paragraph.style, {
      fontFamily: cssFontFamilyValue(base.fontFamily), fontSize: `${base.fontSize}px`, fontWeight: String(base.fontWeight),
      color: base.color, lineHeight: String(base.lineHeight),
    });
    paragraph.append(target);
  }
  const css = {
    fontFamily: 'font-family', fontSize: 'font-size', fontWeight: 'font-weight', color: 'color', backgroundColor: 'background-color',
    lineHeight: 'line-height', textAlign: 'text-align', fontStyle: 'font-style', textDecoration: 'text-decoration',
    letterSpacing: 'letter-spacing', textTransform: 'text-transform', spaceBefore: 'margin-top', spaceAfter: 'margin-bottom',
    firstLineIndent: 'text-indent', leftIndent: 'padding-left', rightIndent: 'padding-right',
  };
  for (const [key, property] of Object.entries(css)) {
    if (resolved[key] === undefined || resolved[key] === '') continue;
    target.style.setProperty(property, cssValue(key, resolved[key]));
  }
  target.textContent = sample;
  preview.replaceChildren(paragraph);
}

export function openTextStylesDialog(which = 'paragraph') {
  if (!els.textStylesDialog || !state.project) return false;
  runCanvasHooks('edit:finish');
  const current = kindOf(which);
  state.textStyleDialogOriginalStyles = copyStyleLists(state.project);
  state.textStyleDialogSeedStyles = { paragraph: currentTextStyleSeed('paragraph'), character: currentTextStyleSeed('character') };
  state.textStyleDialogDirty = false;
  selectKind(current);
  setVisible(els.textStylesDialog, true);
  renderTextStylesDialog();
  els.textStylesList?.querySelector('.text-style-row.active')?.focus();
  return true;
}

function selectKind(which) {
  state.textStyleDialogKind = kindOf(which);
  let id = '';
  try {
    id = currentAppliedTextStyleId(state.textStyleDialogKind) || '';
  } catch {
    id = '';
  }
  if (!textStyleById(state.textStyleDialogKind, id, state.project)) id = list()[0]?.id || '';
  state.textStyleDialogSelectedId = id;
}

export function updateTextStyleField(control, commit) {
  const style = selected();
  const key = control?.dataset?.textStyleField;
  if (!style || !key) return false;
  const value = control.type === 'color' && control.dataset.colorValue === 'transparent' && !commit ? 'transparent' : control.value;
  if (key === 'name' && !commit) return false;
  const outcome = writeField(state.project, kind(), style.id, key, value);
  if (outcome === 'refused') {
    control.value = style.basedOn || '';
    return false;
  }
  if (outcome !== 'changed') return false;
  if (key === 'backgroundColor') delete control.dataset.colorValue;
  refreshDocument();
  if (key === 'name' && commit) renderTextStylesDialog();
  else if (key === 'basedOn') renderTextStylesDialog();
  else {
    renderTextStylePreview();
    const row = els.textStylesList?.querySelector(`[data-text-style-id="${CSS.escape(style.id)}"] .text-style-row-summary`);
    if (row) row.textContent = textStyleSummary(state.project, kind(), selected());
  }
  return true;
}

function changed(nextId) {
  if (nextId !== undefined && nextId !== null) state.textStyleDialogSelectedId = nextId;
  refreshDocument();
  renderTextStylesDialog();
}

export function createNewTextStyle() {
  const current = kind();
  const seed = state.textStyleDialogSeedStyles?.[current] || currentTextStyleSeed(current);
  const count = list().length + 1;
  const name = labelf(current === 'character' ? 'characterStyleDefaultName' : 'paragraphStyleDefaultName',
    current === 'character' ? 'Character Style {n}' : 'Paragraph Style {n}', { n: count });
  const style = createTextStyle(state.project, current, seed, name);
  changed(style.id);
  return style;
}

export function duplicateSelectedTextStyle() {
  const style = selected();
  if (!style) return null;
  const copy = duplicateTextStyle(state.project, kind(), style.id, (name) => labelf('copyOfStyle', 'Copy of {name}', { name }));
  if (copy) changed(copy.id);
  return copy;
}

export function deleteSelectedTextStyle({ confirm = (message) => editorGlobal().confirm?.(message) ?? true } = {}) {
  const style = selected();
  if (!style || style.builtin) return false;
  const message = labelf('deleteTextStyleConfirm',
    'Delete style “{name}”? Existing text will keep its current formatting but will no longer be linked to the style.', { name: style.name });
  if (!confirm(message)) return false;
  const next = deleteTextStyle(state.project, kind(), style.id);
  if (next === null) return false;
  changed(next);
  return true;
}

export function resetTextStylesDialog() {
  const style = selected();
  if (!style || !resetTextStyle(state.project, kind(), style.id)) return false;
  changed();
  return true;
}

export function useParentFormattingInTextStyleEditor() {
  const style = selected();
  if (!style || !useParentFormatting(state.project, kind(), style.id)) return false;
  changed();
  return true;
}

// Hides the dialog; with apply one undo entry when anything changed, else the copies come back.
export function finalizeTextStylesDialog(apply) {
  if (!isOpen()) return false;
  if (!apply && state.textStyleDialogOriginalStyles) {
    state.project.paragraphStyles = state.textStyleDialogOriginalStyles.paragraph;
    state.project.characterStyles = state.textStyleDialogOriginalStyles.character;
    refreshAllTextStyleReferences(state.project);
  }
  const commit = apply && state.textStyleDialogDirty;
  setVisible(els.textStylesDialog, false);
  state.textStyleDialogOriginalStyles = null;
  state.textStyleDialogSeedStyles = null;
  state.textStyleDialogSelectedId = '';
  state.textStyleDialogDirty = false;
  if (commit) commitHistory();
  else setDirty(state.historyIndex !== state.savedHistoryIndex);
  renderAll();
  return true;
}

export const applyTextStylesDialog = () => finalizeTextStylesDialog(true);
export const closeTextStylesDialog = () => finalizeTextStylesDialog(false);

let bound = false;
export function bindTextStylesDialog() {
  const dialog = els.textStylesDialog;
  if (bound || !dialog) return;
  bound = true;
  dialog.addEventListener('click', (event) => {
    const target = event.target;
    if (!target?.closest) return;
    const kindButton = target.closest('[data-text-style-kind]');
    const row = target.closest('[data-text-style-id]');
    if (kindButton) {
      selectKind(kindButton.dataset.textStyleKind);
      renderTextStylesDialog();
    } else if (row) {
      state.textStyleDialogSelectedId = row.dataset.textStyleId;
      renderTextStylesDialog();
    } else if (target.closest('[data-text-style-use-parent]')) useParentFormattingInTextStyleEditor();
    else if (target.closest('#newTextStyleButton')) createNewTextStyle();
    else if (target.closest('#duplicateTextStyleButton')) duplicateSelectedTextStyle();
    else if (target.closest('#deleteTextStyleButton')) deleteSelectedTextStyle();
    else if (target.closest('#resetTextStylesDialogButton')) resetTextStylesDialog();
    else if (target.closest('#applyTextStylesDialogButton')) applyTextStylesDialog();
    else if (target.closest('#cancelTextStylesDialogButton, #closeTextStylesDialogButton')) closeTextStylesDialog();
  });
  dialog.addEventListener('input', (event) => {
    if (event.target?.dataset?.textStyleField && event.target.tagName !== 'SELECT') updateTextStyleField(event.target, false);
  });
  dialog.addEventListener('change', (event) => {
    if (event.target?.dataset?.textStyleField) updateTextStyleField(event.target, true);
  });
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isOpen()) {
      event.preventDefault();
      closeTextStylesDialog();
    }
  });
}
