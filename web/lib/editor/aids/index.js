// The editor aids and the preflight: their commands, the status badge drawn with every full render,
// the project status dialog, the find-and-replace panel and the page's colour picker.
import { addCanvasHook } from '../canvas/hooks.js';
import { registerCommand } from '../commands.js';
import { editorGlobal } from '../host.js';
import { onProjectLoaded } from '../project-flows.js';
import { setEditorApiMember } from '../public-api.js';
import { addRibbonStateFields, notifyRibbonState } from '../ribbon-state.js';
import { installColorPicker } from './color-picker.js';
import { findTextInProject, replaceTextOnCurrentSlide, resetPresentationSearch, searchTestApi } from './find-panel.js';
import {
  copySelectedStyle, editorAidStateFields, flipSelected, goToSlideDialog, pasteSelectedStyle, replaceSelectedMedia, resetSelectedTransform, rotateSelected,
  runRibbonFormatPainter,
  toggleEditorAid, toggleLinkedTextFrames, toggleObjectBounds, toggleSelectedMediaFlag, toggleSlidesLayersPane,
  toggleSnapFromToolbar, toggleSnappingMaster,
} from './ops.js';
import { replaceFontsInPresentation } from './font-replace.js';
import { editSelectedObjectLink } from './object-link.js';
import { openValidationDialog, projectValidationReport, runAccessibilityPreflight } from './preflight.js';
import { bindProjectStatus, openProjectStatusDialog, renderProjectStatusBadge } from './status.js';
import { arrangeMoves, installMenuStateSync } from './menu-state.js';

const refreshed = (fn) => async (payload) => {
  const result = await fn(payload);
  notifyRibbonState();
  return result;
};

export function registerAidCommands() {
  registerCommand('insert-link', () => editSelectedObjectLink());
  setEditorApiMember('insertLink', () => editSelectedObjectLink());
  registerCommand('font-replace', refreshed(() => replaceFontsInPresentation()));
  registerCommand('copy-style', () => copySelectedStyle());
  registerCommand('format-painter', () => runRibbonFormatPainter());
  registerCommand('paste-style', refreshed(() => { pasteSelectedStyle(); return true; }));
  registerCommand('search', () => findTextInProject());
  registerCommand('replace', () => replaceTextOnCurrentSlide());
  registerCommand('go-to', () => goToSlideDialog());
  registerCommand('toggle-rulers', refreshed(() => { toggleEditorAid('rulers'); return true; }));
  registerCommand('object-bounds', refreshed(() => { toggleObjectBounds(); return true; }));
  registerCommand('linked-text-frames', refreshed(() => { toggleLinkedTextFrames(); return true; }));
  registerCommand('layers-panel', () => { toggleSlidesLayersPane(); return true; });
  registerCommand('media-replace-selected', refreshed(async () => { await replaceSelectedMedia(); return true; }));
  registerCommand('media-toggle-controls', () => toggleSelectedMediaFlag('controls'));
  registerCommand('media-toggle-autoplay', () => toggleSelectedMediaFlag('autoplay'));
  registerCommand('media-toggle-loop', () => toggleSelectedMediaFlag('loop'));
  registerCommand('rotate', ({ delta }) => {
    const value = Number(delta);
    rotateSelected(Number.isFinite(value) && value !== 0 ? value : 90);
  });
  registerCommand('flip', ({ axis }) => { flipSelected(axis === 'y' ? 'y' : 'x'); });
  registerCommand('editor-aid', refreshed(({ kind }) => { toggleEditorAid(kind); return true; }));
  registerCommand('toggle-snapping', refreshed(() => { toggleSnappingMaster(); return true; }));
  registerCommand('snap-option', ({ option }) => {
    toggleSnapFromToolbar(option);
    notifyRibbonState();
  });
  registerCommand('project-status', () => openProjectStatusDialog());
  registerCommand('project-validate', (options) => openValidationDialog(projectValidationReport(options)));
  registerCommand('accessibility-check', () => { runAccessibilityPreflight(); return true; });
}

export function installEditorAids() {
  registerAidCommands();
  addCanvasHook('renderAll:panels', renderProjectStatusBadge);
  addRibbonStateFields(editorAidStateFields);
  addRibbonStateFields(() => {
    const moves = arrangeMoves();
    return { canArrangeFront: moves.front, canArrangeBack: moves.back };
  });
  addCanvasHook('objectMenu:resetTransform', () => { resetSelectedTransform(); });
  // Find and replace starts afresh with every document.
  onProjectLoaded(() => resetPresentationSearch());
  installColorPicker();
  bindProjectStatus();
  installMenuStateSync();
  const global = editorGlobal();
  if (!global.VeskaOrvaneSearchTestApi) global.VeskaOrvaneSearchTestApi = searchTestApi;
}
