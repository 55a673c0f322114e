// The gradient side panel of the ribbon: edits the gradient fill of the selected objects or of the
// selected slides' backgrounds. Changes show at once without undo steps and mark the document
// unsaved; Apply records one undo step, Cancel (or closing, or opening another panel, or loading
// another document) puts every target's style back exactly as it was when the panel opened, and the
// unsaved flag back to what the history says. A save while the panel is open applies it first, so
// the file holds what the page shows.
import { deepCopy, isPlainObject } from '../../model/util.js';
import { gradientFillCss } from '../../model/gradient.js';
import { normalizeHexColor } from '../../model/colors.js';
import { normalizeSlideBackground } from '../../model/project.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { currentCanvasSlide } from '../canvas/scene.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { activeObjects, selectedObjects } from '../interaction/selection.js';
import { label } from '../panels/html.js';
import { renderAll, renderCanvas, renderSlides } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import { applyGradientToTargets, ensureRibbonGradientStyle } from './style.js';

export const GRADIENT_OBJECT_TYPES = Object.freeze(['shape', 'path', 'flowchart']);
const PANEL_WIDTH = 390;
const PREVIEW = Object.freeze({ width: 360, height: 160 });

function slideTargets() {
  const slides = Array.isArray(state.project?.slides) ? state.project.slides : [];
  const ids = state.selectedSlideIds instanceof Set ? state.selectedSlideIds : new Set();
  let chosen = slides.filter((slide) => ids.has(slide.id));
  if (!chosen.length) {
    const current = currentCanvasSlide(state.project);
    chosen = current ? [current] : [];
  }
  return chosen.map((slide) => {
    slide.background = normalizeSlideBackground(slide.background);
    return { owner: slide, key: 'background', slide: true, fallback: normalizeHexColor(slide.background.color, '#ffffff') };
  });
}

function objectTargets() {
  return selectedObjects(activeObjects())
    .filter((object) => object && !object.locked && GRADIENT_OBJECT_TYPES.includes(object.type))
    .map((object) => {
      if (!isPlainObject(object.style)) object.style = {};
      return { owner: object, key: 'style', slide: false, fallback: normalizeHexColor(object.style.fill, '#e8eef2') };
    });
}

function sidePanelBounds(doc, global) {
  const workspace = doc.querySelector('.workspace')?.getBoundingClientRect?.();
  const status = doc.querySelector('.statusbar')?.getBoundingClientRect?.();
  const top = workspace && Number.isFinite(workspace.top) ? Math.round(workspace.top) : 128;
  const height = Number(global.innerHeight) || 0;
  const bottom = status && Number.isFinite(status.top) && height ? Math.max(0, Math.round(height - status.top)) : 34;
  return { top, bottom };
}

function editorLabels() {
  return {
    type: label('type', 'Type'), linear: label('gradientLinear', 'Linear'), radial: label('gradientRadial', 'Radial'),
    diamond: label('gradientDiamond', 'Diamond'), remove: label('delete', 'Delete'), reverse: label('reverse', 'Reverse'),
    angle: label('angle', 'Angle'), shape: label('gradientShape', 'Radial shape'), circle: label('gradientCircle', 'Circle'),
    ellipse: label('gradientEllipse', 'Ellipse'), centerX: label('gradientCenterX', 'Center X (%)'),
    centerY: label('gradientCenterY', 'Center Y (%)'), radius: label('gradientRadius', 'Radius (%)'),
    radiusX: label('gradientRadiusX', 'Radius X (%)'), radiusY: label('gradientRadiusY', 'Radius Y (%)'),
  };
}

function redrawLive() {
  renderCanvas();
  renderSlides();
  notifyRibbonState();
}

// Ends the panel: with apply one undo step, without it every target's style restored from its
// snapshot. Either way the editor and the panel are destroyed.
export function closeRibbonGradientEditor(apply = false) {
  const context = state.ribbonGradientContext;
  const shell = state.ribbonGradientShell;
  const controller = state.ribbonGradientController;
  state.ribbonGradientContext = null;
  state.ribbonGradientShell = null;
  state.ribbonGradientController = null;
  state.ribbonGradientDialog = null;
  if (!context) return false;
  if (!apply) {
    for (const target of context.targets) target.owner[target.key] = deepCopy(target.snapshot);
  }
  try { controller?.destroy?.(); } catch { /* already gone */ }
  try { shell?.destroy?.('close'); } catch { /* already gone */ }
  if (apply) commitHistory('');
  else setDirty(state.historyIndex !== state.savedHistoryIndex);
  renderAll();
  notifyRibbonState();
  return true;
}

// kind: 'object' or 'slide'. Answers true when the panel opened.
export function openRibbonGradientEditor(kind = 'object') {
  const global = editorGlobal();
  const kit = global.VeskaUI;
  const doc = global.document;
  if (!doc || typeof kit?.createSidePanel !== 'function' || typeof kit?.createGradientEditor !== 'function') return false;
  const slide = kind === 'slide';
  const found = slide ? slideTargets() : objectTargets();
  if (!found.length) {
    showToast(slide ? label('noSlideSelected', 'No slide selected') : label('selectObject', 'Select object'), 'error');
    return false;
  }
  runCanvasHooks('imageAdjustments:close');
  if (state.ribbonGradientContext) closeRibbonGradientEditor(false);
  const targets = found.map((target) => ({ ...target, snapshot: deepCopy(target.owner[target.key]) }));
  for (const target of targets) {
    const style = ensureRibbonGradientStyle(target.owner[target.key], target.fallback);
    if (target.slide) {
      style.fillType = 'gradient';
      style.fill = style.color;
      style.image = '';
    }
  }
  const fallback = targets[0].fallback;
  const context = { kind: slide ? 'slide' : 'object', targets };
  const first = () => context.targets[0].owner[context.targets[0].key];
  const live = () => context.targets.map((target) => ({ style: target.owner[target.key], slide: target.slide }));
  state.ribbonGradientContext = context;
  redrawLive();

  const { top, bottom } = sidePanelBounds(doc, global);
  const title = slide ? `${label('background', 'Background')} · ${label('fillGradient', 'Gradient')}` : label('fillGradient', 'Gradient');
  const shell = kit.createSidePanel({
    title,
    panelClass: 'ribbon-gradient-panel',
    width: PANEL_WIDTH,
    top,
    bottom,
    cancelLabel: label('cancel', 'Cancel'),
    applyLabel: label('apply', 'Apply'),
    closeLabel: label('close', 'Close'),
    onApply: () => { if (state.ribbonGradientContext === context) closeRibbonGradientEditor(true); },
    onCancel: () => { if (state.ribbonGradientContext === context) closeRibbonGradientEditor(false); },
  });
  state.ribbonGradientShell = shell;
  state.ribbonGradientDialog = shell.panel || null;
  const host = doc.createElement('div');
  host.className = 'ribbon-gradient-editor';
  shell.body.appendChild(host);
  state.ribbonGradientController = kit.createGradientEditor({
    host,
    getStyle: () => first(),
    applyStyle: (next) => {
      if (state.ribbonGradientContext !== context) return;
      applyGradientToTargets(live(), next, fallback);
      if (!state.dirty) setDirty(true);
      redrawLive();
    },
    fallback,
    types: ['linear', 'radial', 'diamond'],
    labels: editorLabels(),
    previewCss: (style) => gradientFillCss(style, fallback, PREVIEW),
    colorPickerSetup: (root) => runCanvasHooks('colorProxies:update', root),
    iconsHydrate: (root) => global.VeskaIcons?.hydrate?.(root),
  });
  return true;
}
