// The project-level dialogs: Properties (`project-settings`), Presentation Properties with the
// editing protection, the protected state of the page, and the response to a language change.
import { addCanvasHook } from '../canvas/hooks.js';
import { registerCommand } from '../commands.js';
import { setAdvancedSetupHandler } from '../new-project-dialog.js';
import { state } from '../state.js';
import { bindProjectSettingsDialog, closeProjectSettings, openProjectSettings, renderProjectProperties } from './dialog.js';
import { bindLocaleChanges } from './locale.js';
import {
  applyPresentationProtectionState, openPresentationProperties, presentationProtected, setProjectSettingsOpener,
} from './protection.js';

export {
  openProjectSettings, closeProjectSettings, renderProjectProperties, openPresentationProperties, presentationProtected,
  applyPresentationProtectionState,
};
export { renderSettingsTab, renderPaletteList, renderTypographyDefaultPreview } from './dialog.js';
export { colorRelativeLuminance, propertyTimestamp } from './logic.js';
export { refreshEditorLocale } from './locale.js';

let installed = false;

export function installProjectProperties() {
  if (installed) return;
  installed = true;
  setProjectSettingsOpener(openProjectSettings);
  bindProjectSettingsDialog({ openProtection: () => openPresentationProperties() });
  bindLocaleChanges();
  // The new-project dialog in its setup mode hands "More Settings…" over here.
  setAdvancedSetupHandler(({ protected: locked } = {}) => {
    if (locked) openPresentationProperties();
    else openProjectSettings();
  });
  addCanvasHook('renderAll:panels', () => applyPresentationProtectionState());
  registerCommand('presentation-properties', () => openPresentationProperties());
  if (state.project) applyPresentationProtectionState();
}
