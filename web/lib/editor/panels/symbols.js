// The symbol picker: inserts a common symbol into the last focused text field of the panel, the
// selected table cell or the text frame being edited.
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { activeObjects, selectedObjects } from '../objects/scope.js';
import { editorGlobal } from '../host.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { label as text } from './html.js';

const NON_TEXT_INPUTS = new Set(['number', 'range', 'color', 'checkbox', 'radio', 'file', 'button', 'submit', 'reset', 'password']);

export const COMMON_SYMBOLS_FALLBACK = Object.freeze(['©', '®', '™', '°', '±', '×', '÷', '≠', '≤', '≥', '∞', '€', '£', '¥', '§', '¶', '•', '…', '—', '→', '←', '↑', '↓', '✓']);

export function commonSymbols() {
  const list = editorGlobal().VeskaUI?.DEFAULT_SYMBOLS;
  return Array.isArray(list) && list.length ? list : COMMON_SYMBOLS_FALLBACK;
}

export function isSymbolTextTarget(target) {
  if (!target || target.nodeType !== 1) return false;
  if (target.isContentEditable) return true;
  const tag = target.tagName;
  if (tag === 'TEXTAREA') return !target.disabled && !target.readOnly;
  if (tag === 'INPUT') return !NON_TEXT_INPUTS.has(String(target.type || 'text').toLowerCase()) && !target.disabled && !target.readOnly;
  return false;
}

export function insertSymbolIntoEditable(target, symbol) {
  const doc = target.ownerDocument;
  const view = doc.defaultView;
  if (target.isContentEditable) {
    target.focus();
    let inserted = false;
    try {
      inserted = doc.execCommand('insertText', false, symbol);
    } catch {
      inserted = false;
    }
    if (!inserted) {
      const selection = view.getSelection();
      const range = selection && selection.rangeCount ? selection.getRangeAt(0) : null;
      if (range) {
        range.deleteContents();
        const node = doc.createTextNode(symbol);
        range.insertNode(node);
        range.setStartAfter(node);
        range.collapse(true);
        selection.removeAllRanges();
        selection.addRange(range);
      } else {
        target.append(symbol);
      }
      target.dispatchEvent(new view.InputEvent('input', { bubbles: true, inputType: 'insertText', data: symbol }));
    }
    return true;
  }
  const value = String(target.value ?? '');
  const start = Number.isInteger(target.selectionStart) ? target.selectionStart : value.length;
  const end = Number.isInteger(target.selectionEnd) ? target.selectionEnd : start;
  target.value = value.slice(0, start) + symbol + value.slice(end);
  try {
    target.setSelectionRange(start + symbol.length, start + symbol.length);
  } catch {
    // not every input type has a selection
  }
  target.dispatchEvent(new view.Event('input', { bubbles: true }));
  target.dispatchEvent(new view.Event('change', { bubbles: true }));
  return true;
}

let picker = null;

export function closeSymbolPicker() {
  const current = picker;
  picker = null;
  current?.close?.();
}

// A selected text frame that is not being edited: its edit begins, and the symbol goes in at the
// caret once the surface is drawn and focused (two frames later).
function insertIntoSelectedTextFrame(symbol) {
  const selected = selectedObjects(activeObjects());
  const object = selected.length === 1 && selected[0].type === 'text' && !selected[0].locked ? selected[0] : null;
  if (!object) return false;
  runCanvasHooks('text:beginEdit', object.id);
  if (state.inlineTextEditId !== object.id) return false;
  const win = editorGlobal();
  const frame = typeof win.requestAnimationFrame === 'function' ? (fn) => win.requestAnimationFrame(fn) : (fn) => win.setTimeout(fn, 16);
  frame(() => frame(() => {
    if (state.inlineTextEditId === object.id) runCanvasHooks('text:insertSymbol', symbol);
  }));
  return true;
}

export function insertCommonSymbol(symbol) {
  const target = state.lastSymbolTextTarget;
  if (target && target.isConnected) insertSymbolIntoEditable(target, symbol);
  else if (state.inlineTextEditId) runCanvasHooks('text:insertSymbol', symbol);
  else if (canvasHookValue('table:insertSymbol', symbol) !== true && !insertIntoSelectedTextFrame(symbol)) {
    showToast(text('selectTextFieldForSymbol', 'Select a text field or edit text first.'), 'error');
  }
  closeSymbolPicker();
}

export function openSymbolPicker(anchor) {
  const kit = editorGlobal().VeskaUI;
  if (!anchor || typeof kit?.openSymbolPicker !== 'function') return false;
  closeSymbolPicker();
  picker = kit.openSymbolPicker(anchor, {
    symbols: commonSymbols(),
    title: text('symbols', 'Symbols'),
    closeLabel: text('close', 'Close'),
    insertLabel: text('insertSymbol', 'Insert symbol'),
    onSelect: (symbol) => insertCommonSymbol(symbol),
  });
  state.symbolPickerPopover = picker?.node || null;
  return Boolean(picker);
}

export function bindSymbolPicker() {
  const tab = els.propertiesTab;
  tab?.addEventListener('focusin', (event) => {
    if (isSymbolTextTarget(event.target)) state.lastSymbolTextTarget = event.target;
  });
}
