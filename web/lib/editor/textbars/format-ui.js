// The format display of the text toolbar and the panel's "Selected text" section: the format
// snapshot at the caret or of the selection is written into their controls, a mixed value is
// marked, the style selects follow the applied styles and the commands that need a range or a list
// are disabled without one. Answers the text editing's `text:formatUi` hook.
import { fontOptionsHtml } from '../panels/fonts.js';
import { cssFontFamilyValue } from '../../fonts/names.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { label } from '../panels/html.js';
import { els, state } from '../state.js';
import { editedTextObject } from '../text/edit.js';
import { editingCommandOn, inlineTextSelectionInList } from '../text/format.js';
import { inlineTextSelectionTouchesLink } from '../text/links.js';
import { activeInlineTextElement, inlineTextHasRangeSelection } from '../text/selection.js';
import { inlineTextFormatSnapshot } from '../text/snapshot.js';
import { currentAppliedTextStyleId } from '../text/styles.js';
import { INLINE_TOOLBAR_CLASS } from './toolbar.js';

const JUSTIFY = { justifyLeft: 'left', justifyCenter: 'center', justifyRight: 'right', justifyFull: 'justify' };
const CARET_TOGGLES = ['bold', 'italic', 'underline', 'strikeThrough'];

// Which toggle buttons show active for a snapshot.
export function activeCommands(snapshot) {
  const s = snapshot || {};
  const weight = Number.parseInt(s.fontWeight, 10);
  const decoration = String(s.textDecoration || '');
  const active = new Set();
  if (weight >= 600 || s.fontWeight === 'bold') active.add('bold');
  if (s.fontStyle === 'italic' || s.fontStyle === 'oblique') active.add('italic');
  if (/underline/.test(decoration)) active.add('underline');
  if (/line-through/.test(decoration)) active.add('strikeThrough');
  for (const [command, align] of Object.entries(JUSTIFY)) {
    if (s.textAlign === align || (align === 'left' && s.textAlign === 'start')) active.add(command);
  }
  return active;
}

function shownValue(key, value) {
  if (value === null || value === undefined) return null;
  if (key === 'lineHeight') return String(Math.round(Number(value) * 100) / 100);
  if (key === 'fontSize' || key === 'letterSpacing') return String(Math.round(Number(value) * 10) / 10);
  return String(value);
}

function ensureFamilyOption(select, family) {
  if ([...select.options].some((option) => option.value === family)) return;
  select.innerHTML = fontOptionsHtml(family);
}

// Writes one value into a control unless it has the focus; null marks it mixed.
function writeControl(control, key, value, focused) {
  if (!control || control === focused) return;
  const shown = shownValue(key, value);
  if (shown === null) {
    control.dataset.mixed = '1';
    if (control.type === 'color') return;
    if (control.tagName === 'SELECT') control.selectedIndex = -1;
    else control.value = '';
    return;
  }
  delete control.dataset.mixed;
  if (control.type === 'color') {
    if (/^#[0-9a-f]{6}$/i.test(shown)) control.value = shown.toLowerCase();
    return;
  }
  if (key === 'fontFamily' && control.tagName === 'SELECT') {
    ensureFamilyOption(control, shown);
    control.style.fontFamily = cssFontFamilyValue(shown);
  }
  if (key === 'fontWeight' && control.tagName === 'SELECT') {
    const rounded = String(Math.min(800, Math.max(300, Math.round(Number(shown) / 100) * 100 || 400)));
    control.value = rounded;
    return;
  }
  control.value = shown;
}

export function updateTextFormatControls(d = els.canvas?.ownerDocument || globalThis.document) {
  const object = editedTextObject();
  if (!object || !d) return null;
  const snapshot = inlineTextFormatSnapshot(object) || {};
  const focused = d.activeElement;
  const hasRange = inlineTextHasRangeSelection();
  const inList = inlineTextSelectionInList();
  const active = activeCommands(snapshot);
  // With the caret in the text, the web view's own toggles (a format chosen for the next typed
  // characters counts); superscript and subscript likewise, with or without selected characters.
  const surface = activeInlineTextElement();
  const caretInText = Boolean(surface && surface.contains(d.getSelection?.()?.anchorNode));
  if (caretInText) {
    if (!hasRange) for (const command of CARET_TOGGLES) if (editingCommandOn(command)) active.add(command); else active.delete(command);
    for (const command of ['superscript', 'subscript']) if (editingCommandOn(command)) active.add(command);
  }
  const toolbar = d.querySelector(`.${INLINE_TOOLBAR_CLASS}:not(.shape-text-toolbar)`);
  if (toolbar) {
    for (const control of toolbar.querySelectorAll('[data-toolbar-field]')) {
      writeControl(control, control.dataset.toolbarField, snapshot[control.dataset.toolbarField], focused);
    }
    for (const button of toolbar.querySelectorAll('[data-rich-command]')) {
      const command = button.dataset.richCommand;
      button.classList.toggle('active', active.has(command));
      button.setAttribute('aria-pressed', active.has(command) ? 'true' : 'false');
      if (command === 'indent' || command === 'outdent') button.disabled = !inList;
    }
    const clear = toolbar.querySelector('[data-clear-text-formatting]');
    if (clear) clear.disabled = !hasRange;
    // A link is made of selected characters or changed at the caret in one; Remove link needs one.
    const inLink = inlineTextSelectionTouchesLink();
    const link = toolbar.querySelector('[data-rich-link]');
    if (link) link.disabled = !hasRange && !inLink;
    const unlink = toolbar.querySelector('[data-rich-command="unlink"]');
    if (unlink) unlink.disabled = !inLink;
  }
  const panel = els.dynamicObjectProperties || null;
  if (panel) {
    for (const control of panel.querySelectorAll('[data-inline-rich-prop]')) {
      writeControl(control, control.dataset.inlineRichProp, snapshot[control.dataset.inlineRichProp], focused);
    }
    const badge = panel.querySelector('[data-inline-format-badge]');
    if (badge) badge.textContent = hasRange ? label('selectionStyle', 'Selection') : label('caretStyle', 'Caret');
  }
  for (const root of [toolbar, panel]) {
    if (!root) continue;
    for (const select of root.querySelectorAll('[data-text-style-apply]')) {
      const kind = select.dataset.textStyleApply === 'character' ? 'character' : 'paragraph';
      if (select !== focused) select.value = currentAppliedTextStyleId(kind, object) || '';
      if (kind === 'character') select.disabled = !hasRange;
    }
  }
  runCanvasHooks('colorProxies:update', toolbar || panel);
  return snapshot;
}
