// The editor commands of the project life cycle (file and history), and plain add-slide and
// fit-canvas commands where the slide and view sections have not registered their own.
import { createSlide } from '../model/index.js';
import { hasCommand, registerCommand } from './commands.js';
import { commitHistory, historyRedo, historyUndo, redo, undo } from './history.js';
import { toggleHistoryPopover } from './history-controls.js';
import { tf } from './i18n.js';
import { newProject, openPresentationSetup } from './new-project-dialog.js';
import { openProject, openProjectPath, saveProject } from './project-flows.js';
import { fitCanvasToWindow, renderAll } from './render.js';
import { fitCanvasToWindowStable } from './canvas/viewport.js';
import { state } from './state.js';
import { followDefaultNames, pagePositions } from './slides/names.js';

// A new slide after the current one, made current.
export function addSlide() {
  const project = state.project;
  if (!project) return false;
  const index = Math.max(0, project.slides.findIndex((slide) => slide.id === state.currentSlideId));
  const current = project.slides[index];
  const positions = pagePositions();
  const slide = createSlide(project.slides.length + 1);
  slide.name = tf('slideDefault', { n: project.slides.length + 1 });
  slide.masterPageId = current?.masterPageId || project.master?.id || '';
  project.slides.splice(index + 1, 0, slide);
  followDefaultNames(positions);
  state.currentSlideId = slide.id;
  state.selectedSlideIds = new Set([slide.id]);
  state.pageSelectionAnchorId = slide.id;
  state.selectedObjectIds = new Set();
  state.selectedObjectId = '';
  commitHistory('');
  renderAll();
  return true;
}

export function registerLifecycleCommands() {
  registerCommand('file-new', async () => {
    await newProject();
    return true;
  });
  registerCommand('file-open', async () => {
    await openProject();
    return true;
  });
  registerCommand('file-open-recent', ({ path }) => openProjectPath(typeof path === 'string' ? path : ''));
  registerCommand('file-save', () => saveProject(false));
  registerCommand('file-save-as', () => saveProject(true));
  registerCommand('undo', () => {
    undo();
    return true;
  });
  registerCommand('redo', () => {
    redo();
    return true;
  });
  registerCommand('history-undo', () => historyUndo());
  registerCommand('history-redo', () => historyRedo());
  registerCommand('history-show', ({ anchor }) => {
    toggleHistoryPopover(anchor && typeof anchor.getBoundingClientRect === 'function' ? anchor : undefined);
    return true;
  });
  registerCommand('project-settings', () => {
    openPresentationSetup();
  });
  // Plain versions of commands whose own sections may already have registered them.
  const fallback = (name, handler) => {
    if (!hasCommand(name)) registerCommand(name, handler);
  };
  fallback('fit-canvas', ({ stable } = {}) => {
    if (stable === true) fitCanvasToWindowStable();
    else fitCanvasToWindow();
  });
  fallback('page-add', () => addSlide());
}
