// The editor's light/dark interface theme (stored as `ui.appearance`).
import { createThemeToggle } from '../settings-dialog/theme.js';
import { suite } from './host.js';
import { t } from './i18n.js';
import { notifyRibbonState } from './ribbon-state.js';

let toggle = null;

export function editorTheme() {
  if (!toggle) {
    toggle = createThemeToggle({
      settings: suite()?.settings || null,
      translate: t,
      onThemeChanged: () => notifyRibbonState(),
    });
  }
  return toggle;
}

export const currentUiTheme = () => editorTheme().currentUiTheme();
export const initUiTheme = () => editorTheme().initUiTheme();
export const applyUiTheme = (theme) => editorTheme().applyUiTheme(theme);
export const toggleUiTheme = () => editorTheme().toggleUiTheme();
