// The Properties tab and its dialogs: `installPropertyPanels` runs once after the page's elements
// are collected; from then on every full render refreshes the panel through the render hooks.
import { addCanvasHook } from '../canvas/hooks.js';
import { hasCommand, registerCommand } from '../commands.js';
import { editorGlobal } from '../host.js';
import { els, state } from '../state.js';
import { bindBaseProperties, renderObjectProperties, showPropertiesPanel } from './panel.js';
import { bindEditorSelectPickers } from './fonts.js';
import { bindPropertyGroupMemory, loadPropertyGroupState } from './groups.js';
import { bindTextInputDialog, openTextInputDialog } from './text-dialog.js';
import { bindSymbolPicker, openSymbolPicker } from './symbols.js';
import { setEditorApiMember } from '../public-api.js';
import { chooseFillImage } from './media-actions.js';
import { bindStylePresetPopover, openStylePresetPopover, refreshStylePresetPopover } from './preset-popover.js';
import { bindTextStylesDialog, openTextStylesDialog } from './text-styles-dialog.js';
import { activeObjects, selectedObjects } from '../objects/scope.js';
import { installProjectProperties } from '../project-props/index.js';

export { setPath, getPath, parsePropertyPath } from './write.js';
export { renderObjectProperties, renderSlideProperties, renderDynamicProperties, applyMultiAppearanceValue, showPropertiesPanel } from './panel.js';
export { openTextInputDialog, closeTextInputDialog, confirmTextInputDialog } from './text-dialog.js';
export { applyStylePresetById } from './preset-ui.js';
export {
  stylePresetFromObject, applyStylePresetToObject, stylePresetCompatible, compatibleStylePresets, stylePresetColors,
} from './presets.js';
export { normalizeWebUrl, normalizeEmailLink, normalizeFileLinkTarget, normalizeActionLink, normalizeEmbedUrl } from './addresses.js';
export { openSymbolPicker } from './symbols.js';
export {
  openTextStylesDialog, applyTextStylesDialog, closeTextStylesDialog, finalizeTextStylesDialog, currentTextStyleSeed,
} from './text-styles-dialog.js';
export { openStylePresetPopover, closeStylePresetPopover, renderStylePresetPopover } from './preset-popover.js';

let installed = false;
let groupMemory = false;

// The open and closed state of the property groups, read and then kept as the user changes it.
export function installPropertyGroupMemory() {
  if (groupMemory) return;
  groupMemory = true;
  loadPropertyGroupState();
  if (els.propertiesTab) bindPropertyGroupMemory(els.propertiesTab);
}

export function installPropertyPanels() {
  if (installed) return;
  installed = true;
  const doc = editorGlobal().document;
  installPropertyGroupMemory();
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
  setEditorApiMember('openSymbolPicker', (anchor) => openSymbolPicker(anchor));
  bindTextStylesDialog();
  bindStylePresetPopover();
  addCanvasHook('renderAll:panels', () => refreshStylePresetPopover());
  addCanvasHook('stylePresets:popover', (object, point) => openStylePresetPopover(object, point));
  registerCommand('text-styles-manage', () => openTextStylesDialog('paragraph'));
  registerCommand('text-frame-styles', ({ point } = {}) => {
    const selected = selectedObjects(activeObjects());
    if (selected.length !== 1 || selected[0].type !== 'text') return false;
    return openStylePresetPopover(selected[0], point);
  });
  // The ribbon's picture fill; the ribbon's own property operations take it over when they have it.
  if (!hasCommand('object-fill-image')) {
    registerCommand('object-fill-image', () => {
      const selected = selectedObjects(activeObjects());
      return selected.length === 1 ? chooseFillImage(selected[0]) : false;
    });
  }
  installProjectProperties();
  if (state.project) renderObjectProperties();
}
