// The bindings attached first during start-up, so that they work even when a later start-up step
// fails: the theme toggle, guide creation from the rulers, and redrawing the rulers (and placing the
// floating text toolbar again) when the canvas scrolls or the window or the canvas area resizes.
// They are attached once per document.
import { scheduleRulerRender } from '../canvas/ruler-view.js';
import { editorGlobal } from '../host.js';
import { finishGuideFromRuler, moveGuideFromRuler, startGuideFromRuler } from '../interaction/guides.js';
import { els, state } from '../state.js';
import { toggleUiTheme } from '../theme.js';
import { repositionInlineTextToolbars } from '../textbars/toolbar.js';

export const CRITICAL_UI_MARK = 'data-veska-critical-ui-bound';

function bindRuler(ruler, axis) {
  // The canvas interaction skips a ruler that is already bound.
  if (!ruler || ruler.dataset.interactionBound === '1') return;
  ruler.dataset.interactionBound = '1';
  const options = { capture: true };
  ruler.addEventListener('pointerdown', (event) => {
    if (state.interaction || !state.project) return;
    startGuideFromRuler(axis, event);
  }, options);
  ruler.addEventListener('pointermove', (event) => moveGuideFromRuler(event), options);
  ruler.addEventListener('pointerup', (event) => finishGuideFromRuler(event), options);
  ruler.addEventListener('pointercancel', (event) => finishGuideFromRuler(event), options);
}

function refreshView() {
  scheduleRulerRender();
  repositionInlineTextToolbars();
}

export function bindCriticalUiEvents(global = editorGlobal()) {
  const doc = global?.document;
  const root = doc?.documentElement;
  if (!root || root.getAttribute(CRITICAL_UI_MARK) === '1') return false;
  root.setAttribute(CRITICAL_UI_MARK, '1');
  const byId = (id) => els[id] || doc.getElementById(id);
  byId('themeToggleButton')?.addEventListener('click', () => { toggleUiTheme(); });
  bindRuler(byId('horizontalRuler'), 'x');
  bindRuler(byId('verticalRuler'), 'y');
  byId('canvasScroll')?.addEventListener('scroll', refreshView, { passive: true });
  global.addEventListener?.('resize', refreshView);
  if (typeof global.ResizeObserver === 'function') {
    const observer = new global.ResizeObserver(() => refreshView());
    for (const id of ['canvasViewport', 'canvasScroll', 'canvasFrame', 'canvasStage']) {
      const element = byId(id);
      if (element) observer.observe(element);
    }
    global.__veskaSlidesRulerResizeObserver = observer;
  }
  return true;
}
