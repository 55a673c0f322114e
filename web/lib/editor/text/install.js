// The text-editing section: its editor commands, the editable surface of the frame being edited,
// the undo hooks that reopen an inline step, and the page's selection tracking while editing.
import { addCanvasHook, runCanvasHooks } from '../canvas/hooks.js';
import { registerCommand } from '../commands.js';
import { commitInlineFormatMutation } from '../history.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { activeObjects, selectedObject } from '../interaction/selection.js';
import {
  attachInlineTextSurface, beginInlineTextEdit, finishInlineTextEdit, inlineHistoryRecord, insertSymbolAtInlineSelection,
  installInlineHistoryHooks, stampEditBase,
} from './edit.js';
import { clearInlineTextFormatting, runRichTextCommand, runRichTextListCommand, stripStoryInlineStyle } from './format.js';
import { activeInlineTextElement, restoreInlineTextSelection, saveInlineTextSelection } from './selection.js';
import { applyNamedTextStyle } from './styles.js';
import { scheduleInlineTextFormatUi, updateInlineTextFormatUi } from './ui.js';

// An editing command inside an open inline edit as one undo step under the key.
function inlineCommand(run, key) {
  if (!state.inlineTextEditId) return false;
  stampEditBase();
  run();
  commitInlineFormatMutation(key, false, { inlineText: inlineHistoryRecord() });
  updateInlineTextFormatUi();
  runCanvasHooks('renderAll:panels');
  notifyRibbonState();
  return true;
}

export function registerTextCommands() {
  registerCommand('text-frame-edit', () => {
    const object = selectedObject(activeObjects());
    if (!object || object.type !== 'text') return false;
    return beginInlineTextEdit(object.id);
  });
  registerCommand('text-superscript', () => inlineCommand(() => runRichTextCommand('superscript'), 'ribbon:superscript'));
  registerCommand('text-subscript', () => inlineCommand(() => runRichTextCommand('subscript'), 'ribbon:subscript'));
  registerCommand('text-list', ({ kind }) => inlineCommand(
    () => runRichTextListCommand(kind === 'ordered' ? 'insertOrderedList' : 'insertUnorderedList'), 'ribbon:list',
  ));
  registerCommand('text-indent', ({ direction }) => inlineCommand(
    () => runRichTextListCommand(direction === 'out' ? 'outdent' : 'indent'), 'ribbon:indent',
  ));
  registerCommand('text-style-apply', ({ kind, styleId }) => applyNamedTextStyle(kind === 'character' ? 'character' : 'paragraph', typeof styleId === 'string' ? styleId : ''));
  registerCommand('text-clear-formatting', () => clearInlineTextFormatting());
}

function onSelectionChange(doc) {
  if (!state.inlineTextEditId) return;
  const inner = activeInlineTextElement();
  const selection = doc.getSelection ? doc.getSelection() : null;
  if (!inner || !selection || !selection.rangeCount || !inner.contains(selection.anchorNode)) return;
  saveInlineTextSelection();
  scheduleInlineTextFormatUi();
}

let installed = false;

export function installTextEditing(doc = globalThis.document) {
  if (installed) return;
  installed = true;
  registerTextCommands();
  installInlineHistoryHooks();
  addCanvasHook('object:element', attachInlineTextSurface);
  addCanvasHook('text:beginEdit', (id) => { beginInlineTextEdit(id); });
  addCanvasHook('edit:finish', () => { finishInlineTextEdit(true, false); });
  addCanvasHook('text:baseStyleChanged', (object, key) => { stripStoryInlineStyle(object, key); });
  addCanvasHook('text:insertSymbol', (symbol) => insertSymbolAtInlineSelection(symbol) || undefined);
  // A canvas redraw during an edit replaces the surface; its selection comes back from the bookmark.
  addCanvasHook('canvas:afterFrame', () => {
    if (!state.inlineTextEditId || !doc || (doc.activeElement && doc.activeElement !== doc.body)) return;
    if (activeInlineTextElement()) restoreInlineTextSelection();
  });
  doc?.addEventListener?.('selectionchange', () => onSelectionChange(doc));
}
