// The text toolbars, the panel's text section, the gradient panel and the text commands of the
// ribbon (highlight, change of case, line spacing). `installTextBars` runs once early in start-up:
// it registers the commands, answers the editing hooks and attaches the first bindings.
import { addCanvasHook } from '../canvas/hooks.js';
import { execute, registerCommand } from '../commands.js';
import { editorGlobal, logError } from '../host.js';
import { els, state } from '../state.js';
import { scheduleInlineTextFormatUi } from '../text/ui.js';
import { bindCriticalUiEvents } from '../gradient/early-bindings.js';
import { closeRibbonGradientEditor, openRibbonGradientEditor } from '../gradient/panel.js';
import { onBeforeSave, onProjectLoaded } from '../project-flows.js';
import { applyRibbonTextCase, applyRibbonTextHighlight, openRibbonLineHeightMore } from './commands.js';
import { updateTextFormatControls } from './format-ui.js';
import { applyInlineTextAppearanceProperty, textAppearancePropertiesHtml } from './panel-section.js';
import { renderShapeTextToolbar } from './shape-toolbar.js';
import { removeInlineTextToolbars, renderInlineTextToolbar } from './toolbar.js';

export {
  applyRibbonTextCase, applyRibbonTextHighlight, openRibbonLineHeightMore, openRibbonGradientEditor, closeRibbonGradientEditor,
  renderInlineTextToolbar, renderShapeTextToolbar, textAppearancePropertiesHtml, bindCriticalUiEvents,
};

export function registerTextBarCommands() {
  registerCommand('text-change-case', (payload) => applyRibbonTextCase(payload.value ?? payload.mode));
  registerCommand('text-highlight', (payload) => applyRibbonTextHighlight(payload.value ?? undefined));
  registerCommand('text-line-height-more', () => openRibbonLineHeightMore());
  registerCommand('object-gradient', () => openRibbonGradientEditor('object'));
  registerCommand('slide-background-gradient', () => openRibbonGradientEditor('slide'));
}

let panelBound = false;

// The panel's "Selected text" controls, style selects and Text Styles button (its other controls
// are the panel's own).
function bindPanelSection() {
  const host = els.dynamicObjectProperties;
  if (panelBound || !host) return;
  panelBound = true;
  host.addEventListener('input', (event) => {
    if (event.target?.closest?.('[data-inline-rich-prop]')) applyInlineTextAppearanceProperty(event, false);
  });
  host.addEventListener('change', (event) => {
    const target = event.target;
    if (target?.closest?.('[data-inline-rich-prop]')) {
      applyInlineTextAppearanceProperty(event, true);
    } else if (target?.matches?.('[data-text-style-apply]')) {
      const kind = target.dataset.textStyleApply === 'character' ? 'character' : 'paragraph';
      Promise.resolve(execute('text-style-apply', { kind, styleId: target.value })).catch((error) => logError('[Veska Orvane] text style failed:', error));
    }
  });
  host.addEventListener('click', (event) => {
    if (!event.target?.closest?.('[data-manage-text-styles]')) return;
    Promise.resolve(execute('text-styles-manage')).catch((error) => logError('[Veska Orvane] text styles failed:', error));
  });
}

let installed = false;

export function installTextBars(global = editorGlobal()) {
  if (installed) return;
  installed = true;
  bindCriticalUiEvents(global);
  registerTextBarCommands();
  onBeforeSave(() => { if (state.ribbonGradientContext) closeRibbonGradientEditor(true); });
  onProjectLoaded(() => { if (state.ribbonGradientContext) closeRibbonGradientEditor(false); });
  addCanvasHook('text:formatUi', () => { updateTextFormatControls(); });
  addCanvasHook('shapeText:toolbar', (id) => { renderShapeTextToolbar(id); });
  addCanvasHook('canvas:afterFrame', () => { renderInlineTextToolbar(); });
  addCanvasHook('text:editFinished', () => { removeInlineTextToolbars(undefined, { shape: false }); });
  addCanvasHook('panel:textAppearance', (object, ctx) => (object?.type === 'text' ? textAppearancePropertiesHtml(object, ctx) : undefined));
  addCanvasHook('renderAll:panels', () => {
    bindPanelSection();
    scheduleInlineTextFormatUi();
  });
}
