// The Properties tab and its dialogs: `installPropertyPanels` runs once after the page's elements
// are collected; from then on every full render refreshes the panel through the render hooks.
import { addCanvasHook } from '../canvas/hooks.js';
import { registerCommand } from '../commands.js';
import { editorGlobal } from '../host.js';
import { els, state } from '../state.js';
import { bindBaseProperties, renderObjectProperties, showPropertiesPanel } from './panel.js';
import { bindEditorSelectPickers } from './fonts.js';
import { bindPropertyGroupMemory, loadPropertyGroupState } from './groups.js';
import { bindTextInputDialog, openTextInputDialog } from './text-dialog.js';
import { bindSymbolPicker, openSymbolPicker } from './symbols.js';

export { setPath, getPath, parsePropertyPath } from './write.js';
export { renderObjectProperties, renderSlideProperties, renderDynamicProperties, applyMultiAppearanceValue, showPropertiesPanel } from './panel.js';
export { openTextInputDialog, closeTextInputDialog, confirmTextInputDialog } from './text-dialog.js';
export { applyStylePresetById } from './preset-ui.js';
export {
  stylePresetFromObject, applyStylePresetToObject, stylePresetCompatible, compatibleStylePresets, stylePresetColors,
} from './presets.js';
export { normalizeWebUrl, normalizeEmailLink, normalizeFileLinkTarget, normalizeActionLink, normalizeEmbedUrl } from './addresses.js';
export { openSymbolPicker } from './symbols.js';

let installed = false;

export function installPropertyPanels() {
  if (installed) return;
  installed = true;
  const doc = editorGlobal().document;
  loadPropertyGroupState();
  if (els.propertiesTab) bindPropertyGroupMemory(els.propertiesTab);
  bindBaseProperties();
  bindTextInputDialog();
  bindSymbolPicker();
  if (doc) bindEditorSelectPickers(doc);
  addCanvasHook('renderAll:panels', () => renderObjectProperties());
  addCanvasHook('dialog:textInput', (options) => openTextInputDialog(options));
  registerCommand('show-properties', () => {
    showPropertiesPanel({ force: true });
    return true;
  });
  registerCommand('symbol-picker', ({ anchor } = {}) => openSymbolPicker(anchor));
  if (state.project) renderObjectProperties();
}
