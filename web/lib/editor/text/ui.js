// The format display of the text toolbars and the panel's text section is drawn by their own
// section through the hook `text:formatUi`; this module asks for it, at most once per animation
// frame when scheduled.
import { runCanvasHooks } from '../canvas/hooks.js';
import { editorGlobal } from '../host.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';

// The ribbon's toggles show the format at the caret too.
export function updateInlineTextFormatUi() {
  runCanvasHooks('text:formatUi');
  notifyRibbonState();
}

export function scheduleInlineTextFormatUi() {
  if (state.inlineTextSelectionRefreshFrame) return;
  const global = editorGlobal();
  const frame = typeof global.requestAnimationFrame === 'function'
    ? global.requestAnimationFrame.bind(global)
    : (fn) => global.setTimeout(fn, 16);
  state.inlineTextSelectionRefreshFrame = frame(() => {
    state.inlineTextSelectionRefreshFrame = 0;
    updateInlineTextFormatUi();
  });
}

export function nextFrame(fn) {
  const global = editorGlobal();
  if (typeof global.requestAnimationFrame === 'function') return global.requestAnimationFrame(fn);
  return global.setTimeout(fn, 16);
}
