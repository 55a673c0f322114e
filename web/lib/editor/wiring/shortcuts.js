// The editor's keyboard shortcuts as a table: a key chord and where the focus is give the command
// to run (or a named action of the key handler), or nothing. Mod is Ctrl or Cmd.
//
// Context: `inField` (the focus is in an input, text area, select or editable content),
// `formField` (the focus is in an input, text area or select: its own text keeps Mod+Z and Mod+Y).

const isMod = (event) => Boolean(event.ctrlKey || event.metaKey);

export const keyName = (event) => {
  const key = String(event?.key || '');
  return key.length === 1 ? key.toLowerCase() : key;
};

// Shortcuts that apply wherever the focus is (a form field keeps its own undo and redo).
function anywhere(event, key, context) {
  if (!isMod(event) || event.altKey) {
    if (key === 'F5' && !isMod(event) && !event.altKey) return { command: 'preview', payload: { fromCurrent: Boolean(event.shiftKey) } };
    return null;
  }
  const shift = Boolean(event.shiftKey);
  switch (key) {
    case 's': return { command: shift ? 'file-save-as' : 'file-save' };
    case 'o': return shift ? null : { command: 'file-open' };
    case 'n': return shift ? null : { command: 'file-new' };
    case 'p': return shift ? null : { command: 'file-print' };
    case 'f': return shift ? null : { command: 'search' };
    case 'h': return shift ? null : { command: 'replace' };
    case '0': return shift ? null : { action: 'zoom-actual' };
    case '9': return shift ? null : { action: 'zoom-fit' };
    case '+': case '=': return { action: 'zoom-in' };
    case '-': case '_': return { action: 'zoom-out' };
    case 'z':
      if (context.formField) return null;
      return { command: shift ? 'history-redo' : 'history-undo' };
    case 'y':
      if (context.formField || shift) return null;
      return { command: 'history-redo' };
    default: return null;
  }
}

// Shortcuts that apply only outside fields (inside one the key acts on the text).
function outsideFields(event, key) {
  const mod = isMod(event);
  const shift = Boolean(event.shiftKey);
  if (event.altKey) return null;
  if (!mod) {
    if (key === 'F2' && !shift) return { action: 'rename' };
    if (key === 'Delete' || key === 'Backspace') return { action: 'delete' };
    return null;
  }
  switch (key) {
    case 'a': return shift ? null : { action: 'select-all' };
    case 'd': return shift ? { action: 'duplicate-in-place' } : { command: 'duplicate' };
    case 'g': return { command: shift ? 'ungroup' : 'group' };
    default: return null;
  }
}

// The shortcut of a key press, or null.
export function shortcutFor(event, context = {}) {
  if (!event) return null;
  const key = keyName(event);
  const general = anywhere(event, key, context);
  if (general) return general;
  if (context.inField) return null;
  return outsideFields(event, key);
}

const PROTECTED_MOD_KEYS = new Set(['x', 'v', 'd', 'g', 'z', 'y']);
const PROTECTED_KEYS = new Set(['Delete', 'Backspace', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);

// Keys refused outside fields while the presentation is protected.
export function refusedWhenProtected(event, context = {}) {
  if (!event || context.inField) return false;
  const key = keyName(event);
  if (isMod(event)) return PROTECTED_MOD_KEYS.has(key);
  return PROTECTED_KEYS.has(key);
}

// What a focused element counts as.
export function focusContext(element) {
  if (!element || element.nodeType !== 1) return { inField: false, formField: false };
  const tag = element.tagName;
  const formField = tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
  return { inField: formField || Boolean(element.isContentEditable), formField };
}
