// What covers the editor (a modal dialog, the in-page preview), and focus moves that wait for the
// next frame: such a move is dropped when, by the time it comes, the keyboard went elsewhere or
// something now covers the editor, so a late focus never takes the keys from what the user turned to.
import { childrenMatching } from './canvas/dom.js';
import { editorGlobal } from './host.js';
import { els, state } from './state.js';

const MODAL_SELECTOR = [
  '.modal-backdrop:not([hidden]):not(.hidden)',
  '.veska-settings-backdrop:not([hidden]):not(.hidden)',
  '.veska-owner-backdrop',
  '.veska-ui-dialog-layer',
  '.command-palette-backdrop:not([hidden]):not(.hidden)',
  '.veska-shared-chart-editor:not([hidden]):not(.hidden)',
].join(', ');

// True while a dialog covers the editor: its keys are the dialog's. Dialogs are children of the
// page's body (the page's own and those scripts add), and only the body's children are looked at:
// a query of the whole page visited every element of the canvas and the page list with every key.
export const modalOpen = (doc) => childrenMatching(doc?.body, MODAL_SELECTOR).length > 0;

// True while a dialog or the in-page preview covers the editor.
export const editorCovered = (doc) => Boolean(state.runtimePreview) || modalOpen(doc);

// Focuses the element that `target()` answers in the next frame (or once `after`, a promise, has
// settled, and then in the frame after it); `focusVisible` true rings it whatever the last input was
// (WebKit rings an element focused by a script only when the keyboard had moved the focus before,
// and a key that ends an edit begun with the mouse had not). Nothing happens when meanwhile another
// element took the focus (the element focused when this was asked for may have left the page: the
// focus fell back to the body, which does not count as a move) or a dialog or the preview opened.
export function focusLater(target, { after = null, focusVisible = undefined } = {}) {
  const global = editorGlobal();
  const doc = global.document;
  if (!doc) return;
  const from = doc.activeElement;
  const moved = () => doc.activeElement !== from && doc.activeElement !== doc.body && doc.activeElement !== null;
  const run = () => {
    if (moved() || editorCovered(doc)) return;
    const element = target();
    if (!element || !element.isConnected || typeof element.focus !== 'function' || doc.activeElement === element) return;
    element.focus(focusVisible === undefined ? { preventScroll: true } : { preventScroll: true, focusVisible });
  };
  const frame = () => {
    if (typeof global.requestAnimationFrame === 'function') global.requestAnimationFrame(run);
    else global.setTimeout(run, 16);
  };
  if (after && typeof after.then === 'function') Promise.resolve(after).then(frame, frame);
  else frame();
}

// After Escape ended an edit on the canvas (a text frame, a shape's label, a table cell), the
// keyboard stays on the canvas, ringed, where the keys act on the object still selected: the edited
// element was blurred or drawn anew, which left the focus on the page's body (no ring anywhere, and
// the next Tab started again at the top of the page).
export function keepKeyboardOnCanvas() {
  focusLater(() => els.canvas, { focusVisible: true });
}
