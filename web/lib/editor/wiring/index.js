// The editor's remaining wiring, installed once by the page's listener binding: the main key
// handler, the page-level listeners and plain controls, and the small commands of this section
// (text-frame lock, full screen, presenter view, About, object effects, radius, picture fills),
// and no tooltip over an open menu.
import { quietTooltipsOfOpenMenus } from '../../ui/menu-tooltips.js';
import { editorGlobal } from '../host.js';
import { registerWiringCommands } from './commands.js';
import { registerEffectCommands } from './effect-commands.js';
import { bindSuiteIntents } from './intents.js';
import { bindEditorKeys } from './keyboard.js';
import { bindPageListeners } from './page.js';

export { handleEditorKeydown, modalOpen } from './keyboard.js';
export { focusContext, refusedWhenProtected, shortcutFor } from './shortcuts.js';

export function installEditorWiring(global = editorGlobal()) {
  registerWiringCommands();
  registerEffectCommands();
  bindEditorKeys(global.document);
  bindPageListeners(global);
  bindSuiteIntents();
  quietTooltipsOfOpenMenus(global.document);
}
