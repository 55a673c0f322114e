// Assembles the UI kit's public object.
import {
  VERSION, DESIGN_METRICS, RIBBON_COMMANDS, RIBBON_GROUPS, DEFAULT_SYMBOLS,
} from './constants.js';
import { escapeHtml, clamp, round } from './text.js';
import { searchTextRanges, textMatchesSearch, replaceTextSearch, createSearchReplaceController } from './search.js';
import { documentWindowTitle, aboutWindowOptions } from './titles.js';
import { protectionPasswordHash, verifyProtectionPassword } from './protection.js';
import { gradient } from './gradient.js';
import { standardColors, hestralThemeColorColumns } from './color-source.js';
import { buildFontMenuSections } from './font-menu.js';
import {
  canonicalRibbonGroupKey, canonicalizeRibbonGroups, canonicalizeRibbonCommands, canonicalizeRibbonDropdowns,
  bindRibbonLiveInputs, isRibbonLiveControl, bindRibbonTabs, createContextualRibbonController, setupRibbonOverflow,
} from './ribbon.js';
import { positionFloating, openContextMenu, openPopover, closePopover, closeFloating } from './floating.js';
import {
  bindOptionList, bindGridGallery, openSelectPicker, openFontPicker, openSymbolPicker, createTableSizePicker,
} from './pickers.js';
import { createDialog, openPropertiesDialog, createSidePanel, createFormField } from './dialogs.js';
import { openSearchReplaceDialog } from './search-dialog.js';
import { objectFormattingMarkup, bindObjectFormattingMenu, renderObjectQuickToolbar } from './object-format.js';
import { createColorPickerController, createHestralColorPickerController, setupColorPickerProxies } from './color-picker.js';
import { createGradientEditor } from './gradient-editor.js';
import { hydrate, boot } from './hydrate.js';

export { boot };

export function createVeskaUI() {
  return Object.freeze({
    VERSION, DESIGN_METRICS, RIBBON_COMMANDS, RIBBON_GROUPS, DEFAULT_SYMBOLS,
    HESTRAL_STANDARD_COLORS: standardColors(),
    canonicalRibbonGroupKey, canonicalizeRibbonGroups, canonicalizeRibbonCommands, canonicalizeRibbonDropdowns,
    bindRibbonLiveInputs, isRibbonLiveControl, bindRibbonTabs, createContextualRibbonController, setupRibbonOverflow,
    searchTextRanges, textMatchesSearch, replaceTextSearch, createSearchReplaceController, openSearchReplaceDialog,
    documentWindowTitle, aboutWindowOptions,
    hydrate, escapeHtml, clamp, round,
    positionFloating, openContextMenu, openPopover, closePopover, closeFloating,
    bindOptionList, bindGridGallery, openSelectPicker, buildFontMenuSections, openFontPicker, openSymbolPicker,
    createTableSizePicker,
    createDialog, openPropertiesDialog, createSidePanel, createFormField,
    objectFormattingMarkup, bindObjectFormattingMenu, renderObjectQuickToolbar,
    hestralThemeColorColumns, createColorPickerController, createHestralColorPickerController, setupColorPickerProxies,
    createGradientEditor, gradient,
    protectionPasswordHash, verifyProtectionPassword,
  });
}
