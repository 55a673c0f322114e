// The editor commands of the page operations.
import { registerCommand } from '../commands.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { addSlide, deleteSlide, duplicateSlide } from './pages.js';

const PAGE_ACTIONS = Object.freeze({ new: addSlide, duplicate: duplicateSlide, delete: deleteSlide });

export function registerSlideCommands() {
  registerCommand('page-add', () => {
    addSlide();
    notifyRibbonState();
    return true;
  });
  registerCommand('page', ({ action }) => {
    if (Object.hasOwn(PAGE_ACTIONS, action)) PAGE_ACTIONS[action]();
  });
}
