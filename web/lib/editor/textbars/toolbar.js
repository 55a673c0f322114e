// The floating text toolbar of the frame being edited in place: font, size, colour, the character
// and paragraph commands, text styles, line height, lists, links and symbols. It sits above the
// frame (pinned under the top ruler near the top of the canvas) and shows the formatting at the
// caret or of the selection. Every change is one undo step; size and line height coalesce while
// they are dragged or wheeled.
import { textStyleList } from '../../model/text-styles.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { rulersShown } from '../canvas/ruler-view.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { commitInlineFormatMutation } from '../history.js';
import { editorGlobal } from '../host.js';
import { fontOptionsHtml } from '../panels/fonts.js';
import { escapeHtml, label } from '../panels/html.js';
import { openSymbolPicker } from '../panels/symbols.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { editedTextObject, inlineHistoryRecord, stampEditBase } from '../text/edit.js';
import {
  applyInlineFontColor, applyInlineFontFamily, applyInlineFontSize, applyInlineLineHeightToSavedSelection,
  clearInlineTextFormatting, runRichTextCommand, runRichTextListCommand, setInlineBaseTextStyle,
} from '../text/format.js';
import { applyInlineLinkEditor, bindInlineLinkField, closeInlineLinkEditor, openInlineLinkEditor } from '../text/links.js';
import { inlineTextHasRangeSelection, saveInlineTextSelection } from '../text/selection.js';
import { applyNamedTextStyle } from '../text/styles.js';
import { updateInlineTextFormatUi } from '../text/ui.js';
import { clampFieldValue, wheelFieldValue } from './fields.js';
import { inlineToolbarPosition } from './placement.js';
import { childrenMatching } from '../canvas/dom.js';

export const INLINE_TOOLBAR_CLASS = 'inline-text-toolbar';
const LIST_COMMANDS = new Set(['insertUnorderedList', 'insertOrderedList', 'outdent', 'indent']);

const CHARACTER_BUTTONS = [
  ['bold', 'bold', 'bold', 'Bold'], ['italic', 'italic', 'italic', 'Italic'], ['underline', 'underline', 'underline', 'Underline'],
  ['strikeThrough', 'strikethrough', 'strikethrough', 'Strikethrough'], ['superscript', 'superscript', 'superscript', 'Superscript'],
  ['subscript', 'subscript', 'subscript', 'Subscript'],
];
const JUSTIFY_BUTTONS = [
  ['justifyLeft', 'align-left', 'alignLeft', 'Align left'], ['justifyCenter', 'align-center', 'alignCenter', 'Align center'],
  ['justifyRight', 'align-right', 'alignRight', 'Align right'], ['justifyFull', 'align-justify', 'justify', 'Justify'],
];
const LIST_BUTTONS = [
  ['insertUnorderedList', 'list', 'bulletedList', 'Bulleted list'], ['insertOrderedList', 'list-ordered', 'numberedList', 'Numbered list'],
  ['outdent', 'list-indent-decrease', 'decreaseIndent', 'Decrease indent'], ['indent', 'list-indent-increase', 'increaseIndent', 'Increase indent'],
];

const doc = () => els.canvas?.ownerDocument || editorGlobal().document || null;

export function iconButton(icon, title, attrs) {
  const name = escapeHtml(title);
  return `<button type="button" class="rich-text-toolbar-button" title="${name}" aria-label="${name}" ${attrs}>`
    + `<span data-lucide="${escapeHtml(icon)}" aria-hidden="true"></span></button>`;
}

export function styleOptionsHtml(kind, project = state.project) {
  let list = [];
  try { list = textStyleList(kind, project) || []; } catch { list = []; }
  return `<option value="">${escapeHtml(label('none', 'None'))}</option>`
    + list.map((style) => `<option value="${escapeHtml(style.id)}">${escapeHtml(style.name || style.id)}</option>`).join('');
}

function toolbarHtml(snapshot) {
  const family = snapshot.fontFamily || 'Inter';
  const commands = (list) => list.map(([command, icon, key, fallback]) => iconButton(icon, label(key, fallback), `data-rich-command="${command}"`)).join('');
  return `<div class="rich-text-toolbar-row">`
    + `<select class="rich-text-toolbar-font" data-toolbar-field="fontFamily" aria-label="${escapeHtml(label('fontFamily', 'Font family'))}">${fontOptionsHtml(family)}</select>`
    + `<input type="number" class="rich-text-toolbar-number" data-toolbar-field="fontSize" min="8" max="240" step="1" aria-label="${escapeHtml(label('fontSize', 'Size'))}" title="${escapeHtml(label('fontSize', 'Size'))}">`
    + `<input type="color" class="rich-text-toolbar-color" data-toolbar-field="color" aria-label="${escapeHtml(label('textColor', 'Text color'))}" title="${escapeHtml(label('textColor', 'Text color'))}">`
    + `<span class="rich-text-toolbar-sep"></span>${commands(CHARACTER_BUTTONS)}<span class="rich-text-toolbar-sep"></span>${commands(JUSTIFY_BUTTONS)}`
    + `</div><div class="rich-text-toolbar-row">`
    + `<select data-text-style-apply="paragraph" aria-label="${escapeHtml(label('paragraphStyle', 'Paragraph style'))}" title="${escapeHtml(label('paragraphStyle', 'Paragraph style'))}">${styleOptionsHtml('paragraph')}</select>`
    + `<select data-text-style-apply="character" aria-label="${escapeHtml(label('characterStyle', 'Character style'))}" title="${escapeHtml(label('characterStyle', 'Character style'))}">${styleOptionsHtml('character')}</select>`
    + `<input type="number" class="rich-text-toolbar-number" data-toolbar-field="lineHeight" min="0.6" max="5" step="0.05" aria-label="${escapeHtml(label('lineHeight', 'Line height'))}" title="${escapeHtml(label('lineHeight', 'Line height'))}">`
    + iconButton('remove-formatting', label('clearFormatting', 'Clear formatting'), 'data-clear-text-formatting="1"')
    + `<span class="rich-text-toolbar-sep"></span>${commands(LIST_BUTTONS)}<span class="rich-text-toolbar-sep"></span>`
    + iconButton('link', label('insertLink', 'Link'), 'data-rich-link="1"')
    + iconButton('unlink', label('removeLink', 'Remove link'), 'data-rich-command="unlink"')
    + iconButton('omega', label('insertSymbol', 'Insert symbol'), 'data-open-symbol-picker="1"')
    + `</div><div class="rich-text-toolbar-row rich-text-link-row" data-inline-link-editor hidden>`
    + `<input type="url" data-inline-link-url placeholder="https://" aria-label="${escapeHtml(label('insertLink', 'Link'))}">`
    + `<button type="button" class="btn primary" data-inline-link-apply>${escapeHtml(label('applyLink', 'Apply link'))}</button>`
    + `<button type="button" class="btn" data-inline-link-cancel>${escapeHtml(label('cancel', 'Cancel'))}</button>`
    + `</div>`;
}

// ----- applying -----

function afterFormat() {
  updateInlineTextFormatUi();
  runCanvasHooks('renderAll:panels');
  notifyRibbonState();
}

function commitFormat(key, coalesce) {
  commitInlineFormatMutation(key, coalesce, { inlineText: inlineHistoryRecord() });
}

export function applyToolbarFontSize(raw, { writeBack = null } = {}) {
  const value = clampFieldValue('fontSize', raw);
  if (value === null || !editedTextObject()) return false;
  stampEditBase();
  applyInlineFontSize(value);
  commitFormat('fontSize', true);
  if (writeBack) writeBack.value = String(value);
  afterFormat();
  return true;
}

export function applyToolbarLineHeight(raw, { writeBack = null } = {}) {
  const value = clampFieldValue('lineHeight', raw);
  const object = editedTextObject();
  if (value === null || !object) return false;
  stampEditBase();
  if (inlineTextHasRangeSelection()) applyInlineLineHeightToSavedSelection(value);
  else setInlineBaseTextStyle(object, 'lineHeight', value);
  commitFormat('lineHeight', true);
  if (writeBack) writeBack.value = String(Math.round(value * 100) / 100);
  afterFormat();
  return true;
}

export function runToolbarCommand(command) {
  if (!editedTextObject()) return false;
  stampEditBase();
  if (LIST_COMMANDS.has(command)) runRichTextListCommand(command);
  else runRichTextCommand(command);
  commitFormat(command, false);
  afterFormat();
  return true;
}

function numberField(field, kind, apply) {
  field.addEventListener('input', () => apply(field.value));
  const settle = () => {
    if (clampFieldValue(kind, field.value) === null) return;
    apply(field.value, { writeBack: field });
  };
  field.addEventListener('change', settle);
  field.addEventListener('blur', settle);
  field.addEventListener('wheel', (event) => {
    const next = wheelFieldValue(kind, field.value, event.deltaY, event.shiftKey);
    if (next === null) return;
    event.preventDefault();
    field.value = String(next);
    apply(next);
  }, { passive: false });
}

function bindToolbar(toolbar) {
  toolbar.addEventListener('pointerdown', (event) => {
    saveInlineTextSelection();
    if (event.target?.closest?.('button')) event.preventDefault();
  });
  const field = (name) => toolbar.querySelector(`[data-toolbar-field="${name}"]`);
  field('fontFamily')?.addEventListener('change', (event) => {
    if (!editedTextObject()) return;
    stampEditBase();
    applyInlineFontFamily(event.target.value);
    commitFormat('fontFamily', false);
    afterFormat();
  });
  field('color')?.addEventListener('change', (event) => {
    if (!editedTextObject()) return;
    stampEditBase();
    applyInlineFontColor(event.target.value);
    commitFormat('fontColor', false);
    afterFormat();
  });
  if (field('fontSize')) numberField(field('fontSize'), 'fontSize', applyToolbarFontSize);
  if (field('lineHeight')) numberField(field('lineHeight'), 'lineHeight', applyToolbarLineHeight);
  for (const select of toolbar.querySelectorAll('[data-text-style-apply]')) {
    select.addEventListener('change', () => {
      applyNamedTextStyle(select.dataset.textStyleApply === 'character' ? 'character' : 'paragraph', select.value);
      afterFormat();
    });
  }
  toolbar.addEventListener('click', (event) => {
    const target = event.target?.closest?.('button');
    if (!target || !toolbar.contains(target)) return;
    if (target.dataset.richCommand) runToolbarCommand(target.dataset.richCommand);
    else if (target.hasAttribute('data-clear-text-formatting')) {
      clearInlineTextFormatting();
      afterFormat();
    } else if (target.hasAttribute('data-rich-link')) openInlineLinkEditor(toolbar);
    else if (target.hasAttribute('data-inline-link-apply')) applyInlineLinkEditor(toolbar);
    else if (target.hasAttribute('data-inline-link-cancel')) closeInlineLinkEditor(toolbar);
    else if (target.hasAttribute('data-open-symbol-picker')) openSymbolPicker(target);
  });
  bindInlineLinkField(toolbar);
}

// ----- drawing and placing -----

export function removeInlineTextToolbars(d = doc(), { shape = true } = {}) {
  // The toolbars live in the page's body (never under the canvas's many elements).
  for (const toolbar of childrenMatching(d?.body, `.${INLINE_TOOLBAR_CLASS}`)) {
    if (!shape && toolbar.classList.contains('shape-text-toolbar')) continue;
    toolbar.remove();
  }
}

export function positionInlineTextToolbar(toolbar, object) {
  const global = editorGlobal();
  if (!toolbar || !object) return null;
  const node = canvasObjectNode(object.id, state.activeScope || 'slide', els.canvas || global.document);
  if (!node) return null;
  const rect = node.getBoundingClientRect();
  // Text on a path reaches outside its frame: the toolbar stays above the drawn letters too.
  const drawn = node.querySelector('.dtp-text-path-rendered-text')?.getBoundingClientRect?.();
  const frame = drawn ? { left: Math.min(rect.left, drawn.left), top: Math.min(rect.top, drawn.top) } : rect;
  const box = toolbar.getBoundingClientRect();
  const viewport = (els.canvasViewport || els.canvasScroll)?.getBoundingClientRect?.();
  const place = inlineToolbarPosition({
    frame,
    toolbar: { width: box.width, height: box.height },
    windowWidth: global.innerWidth || doc()?.documentElement?.clientWidth || 0,
    viewportTop: viewport ? viewport.top : 0,
    rulers: rulersShown(),
  });
  toolbar.style.left = `${place.left}px`;
  toolbar.style.top = `${place.top}px`;
  return place;
}

// Draws the toolbar for the frame in edit (after every canvas render). A toolbar that holds the
// focus is kept (the user is typing a size into it) and only placed again.
export function renderInlineTextToolbar() {
  const d = doc();
  if (!d?.body) return null;
  const object = editedTextObject();
  if (!object) {
    removeInlineTextToolbars(d, { shape: !state.shapeTextEditId });
    return null;
  }
  const existing = d.querySelector(`.${INLINE_TOOLBAR_CLASS}:not(.shape-text-toolbar)`);
  if (existing && existing.dataset.objectId === object.id && existing.contains(d.activeElement)) {
    positionInlineTextToolbar(existing, object);
    return existing;
  }
  removeInlineTextToolbars(d);
  const toolbar = d.createElement('div');
  toolbar.className = `${INLINE_TOOLBAR_CLASS} rich-text-toolbar`;
  toolbar.setAttribute('role', 'toolbar');
  toolbar.setAttribute('aria-label', label('textFormatting', 'Text formatting'));
  toolbar.dataset.objectId = object.id;
  toolbar.innerHTML = toolbarHtml({ fontFamily: object.style?.fontFamily });
  d.body.appendChild(toolbar);
  editorGlobal().VeskaIcons?.hydrate?.(toolbar);
  bindToolbar(toolbar);
  updateInlineTextFormatUi();
  positionInlineTextToolbar(toolbar, object);
  return toolbar;
}

export function repositionInlineTextToolbars() {
  const d = doc();
  const toolbar = d?.querySelector?.(`.${INLINE_TOOLBAR_CLASS}`);
  if (!toolbar) return;
  const object = editedTextObject() || (toolbar.dataset.objectId ? { id: toolbar.dataset.objectId } : null);
  positionInlineTextToolbar(toolbar, object);
}
