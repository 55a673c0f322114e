// Masters, layers, page templates and slide layouts: the editor commands that reach them, the
// canvas and panel hooks, and the ribbon state fields. `installMasters` runs once at start-up after
// the page's elements are collected.
import { isPlainObject } from '../../model/util.js';
import { registerCommand } from '../commands.js';
import { addCanvasHook } from '../canvas/hooks.js';
import { currentCanvasSlide } from '../canvas/scene.js';
import { pageSelectionIds } from '../canvas/pipeline.js';
import { addRibbonStateFields, notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { installLayersPanel, layersPaneOpen } from './layers.js';
import {
  applyFirstLayoutToCurrentSlide, assignRibbonPresentationLayout, createNewSlideLayout, installLayoutCanvas,
  openSlideLayoutDesignerCanvas, renderLayoutCanvasToolbar, renderSlideLayoutPlaceholders, resetCurrentSlideFormatting, setLayoutCanvasEditMode,
} from './layouts.js';
import {
  activateCurrentSlideMaster, addPageNumberToMaster, clearMasterPageFromSelection, createMasterPage, deleteMasterPage,
  duplicateMasterPage, editSelectedMasterPage, releaseMasterOverride, renameMasterPage, selectMasterForCurrentSlide,
} from './masters.js';
import { installSpeakerNotes } from '../notes/index.js';
import { installMasterOverrideMenu } from './override-menu.js';
import { insertPageTemplate, loadPageTemplateLibrary, pageTemplateList, saveCurrentPageAsTemplate } from './templates.js';
import { logWarning } from '../host.js';

export * from './masters.js';
export * from './layouts.js';
export * from './layers.js';
export * from './templates.js';
export { masterObjectAtPoint, openMasterOverrideMenu } from './override-menu.js';

const refreshed = (value) => {
  notifyRibbonState();
  return value;
};

function editCurrentMaster(scope) {
  state.layoutCanvasEditMode = false;
  const master = activateCurrentSlideMaster();
  if (!master) return refreshed(false);
  return refreshed(editSelectedMasterPage(scope));
}

export function registerMasterCommands() {
  registerCommand('slide-master-new', async () => refreshed(await createMasterPage() || true));
  registerCommand('slide-master-duplicate', () => {
    activateCurrentSlideMaster();
    duplicateMasterPage();
    return refreshed(true);
  });
  registerCommand('slide-master-rename', async () => {
    activateCurrentSlideMaster();
    await renameMasterPage();
    return refreshed(true);
  });
  registerCommand('slide-master-delete', () => {
    activateCurrentSlideMaster();
    deleteMasterPage();
    return refreshed(true);
  });
  registerCommand('slide-master-clear', () => refreshed(clearMasterPageFromSelection()));
  registerCommand('slide-master-open', () => editCurrentMaster('master'));
  registerCommand('slide-master-edit', () => editCurrentMaster('master'));
  registerCommand('slide-master-edit-top', () => editCurrentMaster('masterTop'));
  registerCommand('slide-master-select', ({ value }) => refreshed(selectMasterForCurrentSlide(String(value ?? ''))));
  registerCommand('slide-master-page-number', () => refreshed(Boolean(addPageNumberToMaster())));
  registerCommand('master-override-release', () => refreshed(releaseMasterOverride(state.selectedObjectId)));
  registerCommand('slide-save-template', async () => {
    await saveCurrentPageAsTemplate();
    return true;
  });
  registerCommand('slide-template-insert', ({ id } = {}) => refreshed(insertPageTemplate(String(id ?? ''))));
  registerCommand('slide-layout-select', ({ value, slideIds }) => refreshed(assignRibbonPresentationLayout(String(value ?? ''), slideIds)));
  registerCommand('slide-layout-new', async () => refreshed(await createNewSlideLayout()));
  registerCommand('slide-layout-edit-canvas', () => refreshed(setLayoutCanvasEditMode()));
  registerCommand('slide-layout-manage', () => refreshed(openSlideLayoutDesignerCanvas()));
  registerCommand('page-manage', () => refreshed(openSlideLayoutDesignerCanvas()));
  registerCommand('page-layout', () => refreshed(applyFirstLayoutToCurrentSlide()));
  registerCommand('page-reset', () => resetCurrentSlideFormatting());
}


function ribbonFields() {
  const project = state.project;
  if (!project) return {};
  const slide = currentCanvasSlide(project);
  const layouts = (Array.isArray(project.presentationLayouts) ? project.presentationLayouts : []).filter(isPlainObject);
  const ids = new Set(pageSelectionIds(project));
  const names = new Set(project.slides.filter((s) => ids.has(s.id)).map((s) => s.layoutName || ''));
  return {
    slideLayouts: layouts.map((layout) => ({
      name: layout.name, displayName: layout.displayName || layout.name, placeholders: layout.placeholders || [],
    })),
    slideLayoutName: slide?.layoutName || '',
    slideLayoutMixed: names.size > 1,
    layoutCanvasEditMode: Boolean(state.layoutCanvasEditMode),
    canEditLayout: Boolean(slide),
    layersPaneOpen: layersPaneOpen(),
    pageTemplates: pageTemplateList(),
  };
}

let installed = false;

export function installMasters() {
  registerMasterCommands();
  installSpeakerNotes();
  if (installed) return;
  installed = true;
  addRibbonStateFields(ribbonFields);
  addCanvasHook('canvas:underlay', (canvas) => {
    renderSlideLayoutPlaceholders(canvas);
    renderLayoutCanvasToolbar();
  });
  installLayersPanel();
  installLayoutCanvas();
  installMasterOverrideMenu();
  addCanvasHook('objectMenu:releaseMasterOverride', (object) => {
    if (releaseMasterOverride(object?.id || state.selectedObjectId)) notifyRibbonState();
  });
  loadPageTemplateLibrary().catch((error) => logWarning('page template library unavailable.', error));
}
