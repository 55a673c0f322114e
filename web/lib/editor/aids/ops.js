// The editor aids that act on the selection or the document's editor block: format painter,
// rename, rotate, flip and reset, media flags and replacement, the view and snapping toggles,
// go to slide and the slides-and-layers pane.
import { applyStylePresetToObjects, stylePresetFromObject } from '../panels/presets.js';
import { openTextInputDialog } from '../panels/text-dialog.js';
import { snapSwitches } from '../interaction/snapping.js';
import { clearSelection, exitIsolation, selectedObjects } from '../interaction/selection.js';
import { activeObjects, commitAndRender } from '../objects/scope.js';
import { activateRightTab } from '../media/index.js';
import { replaceMediaObject } from '../media/replace.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { editorGlobal } from '../host.js';
import { t } from '../i18n.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { noteObjectsWritten } from '../written.js';

const selection = () => selectedObjects(activeObjects());
const unlockedSelection = () => selection().filter((object) => !object.locked);
const editorBlock = () => {
  if (!state.project.editor || typeof state.project.editor !== 'object') state.project.editor = {};
  return state.project.editor;
};

// Rotation brought into −180 < r ≤ 180.
export function normalizeRotation(value) {
  let r = (Number(value) || 0) % 360;
  if (r <= -180) r += 360;
  if (r > 180) r -= 360;
  return Object.is(r, -0) ? 0 : r;
}

// Format painter.
export function copySelectedStyle() {
  const object = selection()[0];
  if (!object) return false;
  state.objectStyleClipboard = stylePresetFromObject(object, 'Clipboard style');
  showToast(t('styleCopied'));
  return true;
}

export function pasteSelectedStyle() {
  if (!state.objectStyleClipboard) {
    showToast(t('nothingToPasteStyle'), 'error');
    return false;
  }
  const { eligible, changed } = applyStylePresetToObjects(state.objectStyleClipboard, selection());
  if (!eligible) {
    showToast(t('stylePresetNoCompatibleSelection'), 'error');
    return false;
  }
  if (changed) commitAndRender();
  showToast(t('stylePasted'));
  return true;
}

export function runRibbonFormatPainter() {
  const selected = selection();
  if (selected.length !== 1) return false;
  const [object] = selected;
  if (state.objectStyleClipboard && state.ribbonFormatPainterSourceId && object.id !== state.ribbonFormatPainterSourceId) {
    pasteSelectedStyle();
    state.objectStyleClipboard = null;
    state.ribbonFormatPainterSourceId = '';
  } else {
    state.objectStyleClipboard = stylePresetFromObject(object, 'Clipboard style');
    state.ribbonFormatPainterSourceId = String(object.id);
    showToast(t('formatPainter'));
  }
  notifyRibbonState();
  return true;
}

// Transforms of the unlocked selected objects; each commits only when something changed.
function transformSelection(change) {
  let changed = false;
  for (const object of unlockedSelection()) if (change(object)) changed = true;
  if (changed) commitAndRender();
  return changed;
}

export const rotateSelected = (delta = 90) => transformSelection((object) => {
  const next = normalizeRotation((Number(object.rotation) || 0) + (Number(delta) || 0));
  if (next === object.rotation) return false;
  object.rotation = next;
  return true;
});

// The flips live in the object's style, where the canvas, the player and the text flow read them.
const styleOf = (object) => {
  if (!object.style || typeof object.style !== 'object') object.style = {};
  return object.style;
};

export const flipSelected = (axis = 'x') => transformSelection((object) => {
  const key = axis === 'y' ? 'flipY' : 'flipX';
  const style = styleOf(object);
  style[key] = style[key] !== true;
  return true;
});

// Whether the object is rotated, flipped or see-through (what Reset Transform undoes).
const transformed = (object) => (Number(object.rotation) || 0) !== 0 || (object.opacity ?? 1) !== 1
  || object.style?.flipX === true || object.style?.flipY === true;

export const canResetSelectedTransform = () => unlockedSelection().some(transformed);

export const resetSelectedTransform = () => transformSelection((object) => {
  const style = styleOf(object);
  const changed = transformed(object);
  Object.assign(object, { rotation: 0, opacity: 1 });
  Object.assign(style, { flipX: false, flipY: false });
  return changed;
});

export async function renameSelectedObject() {
  const object = selection()[0];
  if (!object) return false;
  const name = await openTextInputDialog({ title: t('rename'), label: t('renameObjectPrompt'), value: object.name || '', confirmLabel: t('save') });
  if (typeof name !== 'string' || !name.trim() || name.trim() === object.name) return false;
  object.name = name.trim();
  commitAndRender();
  return true;
}

// Media.
const MEDIA_TYPES = new Set(['image', 'video', 'audio']);

export async function replaceSelectedMedia() {
  const selected = selection();
  const object = selected.length === 1 && MEDIA_TYPES.has(selected[0].type) ? selected[0] : null;
  return object ? replaceMediaObject(object, object.type) : false;
}

export function toggleSelectedMediaFlag(key) {
  const selected = selection();
  const object = selected.length === 1 && (selected[0].type === 'video' || selected[0].type === 'audio') && !selected[0].locked
    ? selected[0] : null;
  if (!object || !key) return false;
  const content = object.content && typeof object.content === 'object' ? object.content : (object.content = {});
  content[key] = content[key] !== true;
  commitAndRender();
  notifyRibbonState();
  return true;
}

// View and snapping aids of the document's editor block.
function syncEditorAidInputs() {
  const editor = state.project?.editor || {};
  const set = (id, value) => { if (els[id]) els[id].checked = Boolean(value); };
  set('showRulersInput', editor.rulers?.show !== false);
  set('showGridInput', editor.showGrid === true);
  set('snapGridInput', editor.snapToGrid === true);
  set('snapObjectsInput', editor.snapToObjects !== false);
  set('snapGuidesInput', editor.guides?.snap !== false);
}
export { syncEditorAidInputs };

export function toggleEditorAid(kind) {
  if (!state.project) return false;
  const editor = editorBlock();
  if (kind === 'rulers') {
    editor.rulers = editor.rulers && typeof editor.rulers === 'object' ? editor.rulers : {};
    editor.rulers.show = editor.rulers.show === false;
  } else if (kind === 'grid') {
    editor.showGrid = editor.showGrid !== true;
  } else return false;
  syncEditorAidInputs();
  noteObjectsWritten([]);  // a view setting of the document: no object changed
  commitAndRender();
  return true;
}

export function toggleSnapFromToolbar(kind) {
  if (!state.project) return false;
  const editor = editorBlock();
  // Grid snapping is off until switched on, as the snapping itself and the settings dialog read it.
  if (kind === 'grid') editor.snapToGrid = editor.snapToGrid !== true;
  else if (kind === 'objects') editor.snapToObjects = editor.snapToObjects === false;
  else if (kind === 'guides') {
    editor.guides = editor.guides && typeof editor.guides === 'object' ? editor.guides : {};
    editor.guides.snap = editor.guides.snap === false;
  } else return false;
  syncEditorAidInputs();
  noteObjectsWritten([]);  // a view setting of the document: no object changed
  commitAndRender();
  renderSnapToolMenuState();
  return true;
}

export function toggleSnappingMaster() {
  if (!state.project) return false;
  const editor = editorBlock();
  const switches = snapSwitches(editor);
  editor.snapEnabled = !(switches.enabled && (switches.grid || switches.guides || switches.objects));
  commitAndRender();
  renderSnapToolMenuState();
  return true;
}

export function renderSnapToolMenuState(root = editorGlobal().document) {
  const editor = state.project?.editor || {};
  const on = { objects: editor.snapToObjects !== false, guides: editor.guides?.snap !== false, grid: editor.snapToGrid === true };
  for (const button of root?.querySelectorAll?.('[data-snap-option]') || []) {
    button.setAttribute('aria-pressed', on[button.dataset.snapOption] ? 'true' : 'false');
  }
}

// The view aids as the ribbon shows them pressed.
export function editorAidStateFields() {
  if (!state.project) return {};
  const editor = state.project.editor || {};
  const switches = snapSwitches(editor);
  return {
    rulers: editor.rulers?.show !== false,
    grid: editor.showGrid === true,
    snapping: switches.enabled && (switches.grid || switches.guides || switches.objects),
    snapToObjects: editor.snapToObjects !== false,
    snapToGuides: editor.guides?.snap !== false,
    snapToGrid: editor.snapToGrid === true,
    objectBounds: editor.showObjectBounds !== false,
    linkedTextFrames: editor.showLinkedTextFrames !== false,
  };
}

export function toggleObjectBounds() {
  if (!state.project) return false;
  const editor = editorBlock();
  editor.showObjectBounds = editor.showObjectBounds === false;
  els.canvas?.classList.toggle('show-object-bounds', editor.showObjectBounds);
  commitAndRender();
  return true;
}

export function toggleLinkedTextFrames() {
  if (!state.project) return false;
  const editor = editorBlock();
  editor.showLinkedTextFrames = editor.showLinkedTextFrames === false;
  commitAndRender();
  return true;
}

// Go to slide: "2,6" counts as 2.6 and goes to slide 3.
export function parseSlideNumber(answer) {
  const text = String(answer ?? '').trim().replace(',', '.');
  if (!text) return NaN;
  const value = Number(text);
  return Number.isFinite(value) ? Math.round(value) : NaN;
}

export async function goToSlideDialog() {
  const slides = state.project?.slides || [];
  const current = Math.max(0, slides.findIndex((slide) => slide.id === state.currentSlideId));
  const answer = await openTextInputDialog({ title: t('goTo'), label: t('slide'), value: String(current + 1), confirmLabel: t('goTo') });
  if (answer === null || answer === undefined) return false;
  const number = parseSlideNumber(answer);
  if (!(number >= 1 && number <= slides.length)) {
    showToast(t('noCommandResults'), 'error');
    return false;
  }
  state.currentSlideId = slides[number - 1].id;
  state.selectedSlideIds = new Set([state.currentSlideId]);
  state.activeScope = 'slide';
  if (state.isolationContext) exitIsolation();
  clearSelection();
  renderAll();
  notifyRibbonState();
  return true;
}

// The slides-and-layers pane. Open means the Layers page of the right panel is on screen (what
// the ribbon's Layers button shows pressed); closing hides the right panel.
export function toggleSlidesLayersPane(force) {
  const body = editorGlobal().document?.body;
  if (!body) return false;
  const shown = canvasHookValue('layers:shown') === true;
  const open = typeof force === 'boolean' ? force : !shown;
  body.classList.toggle('slides-layers-open', open);
  if (open) {
    body.classList.remove('slides-animation-open');
    if (state.animationPaneDialog && typeof state.animationPaneDialog === 'object') state.animationPaneDialog.hidden = true;
    activateRightTab('layers');
    runCanvasHooks('layers:render');
  } else if (shown) {
    runCanvasHooks('layers:hide');
  }
  notifyRibbonState();
  return open;
}
