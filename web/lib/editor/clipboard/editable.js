// The clipboard keys inside text fields and editable text: copy and cut write the selected text
// through the platform facade, paste inserts the clipboard's plain text (never its HTML). Each
// change ends with a bubbling `input` event, from which the editor's own listeners take it.
import { plainTextToRichHtml } from '../../richtext/sanitize.js';
import { canvasHookValue } from '../canvas/hooks.js';
import { bridge, logWarning, platform } from '../host.js';
import { notePresentationPaste } from '../project-flows.js';
import { state } from '../state.js';
import { replaceSelectionWithText } from '../text/selection.js';

const NON_TEXT_INPUTS = new Set(['button', 'submit', 'reset']);
const STORY_LAYER = '.dtp-story-edit-layer';

const isTextControl = (element) => {
  const tag = element?.tagName;
  return tag === 'TEXTAREA' || (tag === 'INPUT' && !NON_TEXT_INPUTS.has(String(element.type || '').toLowerCase()));
};

export function editableClipboardTarget(element) {
  if (!element || element.nodeType !== 1) return null;
  if (isTextControl(element) || element.isContentEditable) return element;
  return element.closest?.('[contenteditable="true"]') || null;
}

const facade = () => platform()?.clipboard || null;
const member = (name) => (typeof facade()?.[name] === 'function' ? facade()[name].bind(facade()) : null);

function rangeInside(target) {
  const selection = target.ownerDocument?.getSelection?.();
  if (!selection || !selection.rangeCount) return null;
  const range = selection.getRangeAt(0);
  return target.contains(range.commonAncestorContainer) ? range : null;
}

function controlRange(target) {
  const start = Number.isFinite(target.selectionStart) ? target.selectionStart : 0;
  const end = Number.isFinite(target.selectionEnd) ? target.selectionEnd : start;
  return [Math.min(start, end), Math.max(start, end)];
}

export function editableSelectionText(target) {
  if (!target) return '';
  if (isTextControl(target)) {
    const [from, to] = controlRange(target);
    return String(target.value ?? '').slice(from, to);
  }
  return rangeInside(target) ? String(target.ownerDocument.getSelection()) : '';
}

function inputEvent(target, inputType, data) {
  const view = target.ownerDocument?.defaultView;
  const Type = view?.InputEvent || view?.Event;
  if (!Type) return;
  target.dispatchEvent(new Type('input', { bubbles: true, inputType, data }));
}

export function deleteEditableSelection(target) {
  if (!target) return;
  if (isTextControl(target)) {
    const [from, to] = controlRange(target);
    const value = String(target.value ?? '');
    target.value = value.slice(0, from) + value.slice(to);
    target.setSelectionRange?.(from, from);
  } else {
    const range = rangeInside(target);
    if (range) {
      range.deleteContents();
      const selection = target.ownerDocument.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    }
  }
  inputEvent(target, 'deleteByCut', null);
}

export function selectAllEditableTarget(target) {
  if (!target) return;
  if (isTextControl(target)) {
    target.select?.();
    return;
  }
  const doc = target.ownerDocument;
  const range = doc.createRange();
  range.selectNodeContents(target);
  const selection = doc.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
}

export async function pasteIntoEditableTarget(target) {
  const readText = member('readText');
  if (!readText || !target) return false;
  const control = isTextControl(target);
  const remembered = control ? controlRange(target) : rangeInside(target)?.cloneRange() || null;
  let text;
  try {
    text = await readText();
  } catch (error) {
    logWarning('[Veska Orvane] clipboard text could not be read:', error);
    return false;
  }
  text = text === undefined || text === null ? '' : String(text);
  target.focus?.({ preventScroll: true });
  if (control) {
    const [from, to] = remembered;
    const value = String(target.value ?? '');
    target.value = value.slice(0, from) + text + value.slice(to);
    const caret = from + text.length;
    target.setSelectionRange?.(caret, caret);
  } else {
    const doc = target.ownerDocument;
    const selection = doc.getSelection();
    if (remembered) {
      selection.removeAllRanges();
      selection.addRange(remembered);
    }
    try {
      doc.execCommand('insertText', false, text);
    } catch {
      if (selection.rangeCount) replaceSelectionWithText(doc, selection, text);
    }
  }
  inputEvent(target, 'insertFromPaste', text);
  return true;
}

// Cut, copy and paste inside the linked-story editing layer, through the story editor's hooks:
//   linkedStory:bookmark ()                       provider: a bookmark of the story selection
//   linkedStory:replace  (html, kind, bookmark)   provider: true when the story text was replaced
function storyClipboard(event, key, doc) {
  const context = state.inlineTextStoryContext;
  if (!context) return false;
  const bookmark = canvasHookValue('linkedStory:bookmark');
  const writeText = member('writeText');
  const readText = member('readText');
  const selected = () => String(doc.getSelection?.() ?? '');
  if (key === 'c' || key === 'x') {
    if (!writeText) return false;
    event.preventDefault();
    Promise.resolve(writeText(selected())).then(() => {
      if (key === 'x') canvasHookValue('linkedStory:replace', '', 'deleteByCut', bookmark);
    }).catch((error) => logWarning('[Veska Orvane] clipboard write failed:', error));
    return true;
  }
  if (!readText) return false;
  event.preventDefault();
  Promise.resolve(readText()).then((text) => {
    const value = text === undefined || text === null ? '' : String(text);
    if (canvasHookValue('linkedStory:replace', plainTextToRichHtml(value), 'insertFromPaste', bookmark) === true) {
      notePresentationPaste(value, context.rootId || '');
    }
  }).catch((error) => logWarning('[Veska Orvane] clipboard text could not be read:', error));
  return true;
}

export function handlePackagedEditableClipboard(event) {
  if (!event || event.defaultPrevented || !(event.ctrlKey || event.metaKey) || event.altKey) return false;
  const key = String(event.key || '').toLowerCase();
  if (key !== 'x' && key !== 'c' && key !== 'v') return false;
  if (!bridge()) return false;
  const element = event.target;
  const doc = element?.ownerDocument || globalThis.document;
  if (element?.closest?.(STORY_LAYER) && storyClipboard(event, key, doc)) return true;
  const target = editableClipboardTarget(element);
  if (!target) return false;
  if (key === 'v') {
    if (!member('readText')) return false;
    event.preventDefault();
    pasteIntoEditableTarget(target).catch((error) => logWarning('[Veska Orvane] paste failed:', error));
    return true;
  }
  const writeText = member('writeText');
  if (!writeText) return false;
  event.preventDefault();
  const text = editableSelectionText(target);
  Promise.resolve(writeText(text)).catch((error) => logWarning('[Veska Orvane] clipboard write failed:', error));
  if (key === 'x') deleteEditableSelection(target);
  return true;
}
