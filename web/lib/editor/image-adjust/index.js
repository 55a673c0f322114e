// The picture section of the editor: the Image Adjustments panel, the `image` command and its
// actions, copying adjustments between pictures, applying them permanently, and compression.
import { addCanvasHook } from '../canvas/hooks.js';
import { execute, registerCommand } from '../commands.js';
import { commitHistory } from '../history.js';
import { editorGlobal, logWarning } from '../host.js';
import { t, tf } from '../i18n.js';
import { beginImageCropEdit } from '../interaction/crop.js';
import { selectedObjects, setSelection } from '../interaction/selection.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { imageAdjustmentsActive } from '../canvas/images.js';
import { clearRasterEffectCache, compressPictureSource, rasterizeImageAdjustmentsForFlatten } from './bake.js';
import { applyAdjustmentSnapshot, imageAdjustmentNeutralPatch, imageAdjustmentSnapshot } from './model.js';
import {
  bindImageAdjustmentsPanel, closeImageAdjustmentsPopover, editablePicture, openImageAdjustmentsPopover,
  resetImageAdjustments, syncImageAdjustmentsPopover, toggleImageAdjustment,
} from './panel.js';

export {
  openImageAdjustmentsPopover, closeImageAdjustmentsPopover, syncImageAdjustmentsPopover, imageAdjustmentSnapshot,
  imageAdjustmentNeutralPatch,
};

let installed = false;

function initState() {
  const defaults = {
    imageAdjustmentsPreviewOriginal: false, imageAdjustmentClipboard: null, imageAdjustmentRenderRaf: 0,
    imageAdjustmentLivePreview: false, imageFlattenInProgress: false, imageCurveChannel: 'rgb',
    imageColorBalanceTone: 'midtones', imageHslRange: 'red', imageCurveDrag: null,
  };
  for (const [key, value] of Object.entries(defaults)) if (!Object.hasOwn(state, key)) state[key] = value;
}

// ----- copy and paste -----

export function copyImageAdjustments() {
  const object = editablePicture();
  if (!object) return false;
  state.imageAdjustmentClipboard = imageAdjustmentSnapshot(object.style);
  showToast(t('imageAdjustmentsCopied'));
  return true;
}

function pasteInto(targets) {
  if (!state.imageAdjustmentClipboard) {
    showToast(t('noImageAdjustmentsCopied'));
    return false;
  }
  const pictures = targets.filter((object) => object && object.type === 'image' && object.locked !== true);
  if (!pictures.length) return false;
  for (const object of pictures) {
    if (!object.style || typeof object.style !== 'object') object.style = {};
    applyAdjustmentSnapshot(object.style, state.imageAdjustmentClipboard);
  }
  commitHistory('');
  renderAll();
  syncImageAdjustmentsPopover();
  showToast(t('imageAdjustmentsPasted'));
  return true;
}

export const pasteImageAdjustments = () => pasteInto(editablePicture() ? [editablePicture()] : []);
export const pasteImageAdjustmentsToSelected = () => pasteInto(selectedObjects());

// ----- apply permanently -----

export async function flattenSelectedImageAdjustments() {
  if (state.imageFlattenInProgress) return false;
  const object = editablePicture();
  if (!object) return false;
  if (!imageAdjustmentsActive(object.style)) {
    showToast(t('noImageAdjustmentsToFlatten'));
    return false;
  }
  const global = editorGlobal();
  const question = 'Apply the current crop and Image Adjustments permanently to this image? This replaces the editable source with a new raster image. You can undo this operation.';
  if (typeof global.confirm === 'function' && !global.confirm(question)) return false;
  state.imageFlattenInProgress = true;
  state.imageAdjustmentsPreviewOriginal = false;
  state.imageAdjustmentLivePreview = false;
  if (els.imageFlattenButton) els.imageFlattenButton.disabled = true;
  try {
    const result = await rasterizeImageAdjustmentsForFlatten(object);
    const content = object.content || (object.content = {});
    const base = String(content.fileName || 'image').replace(/\.[^.]*$/, '') || 'image';
    content.src = result.dataUrl;
    content.fileName = `${base}-flattened.png`;
    content.naturalWidth = result.width;
    content.naturalHeight = result.height;
    content.aspectRatio = result.width / result.height;
    delete content.crop;
    Object.assign(object.style, imageAdjustmentNeutralPatch(), {
      objectFit: 'fill', cropZoom: 100, cropX: 50, cropY: 50, cropManual: false, cropImageX: 0, cropImageY: 0, cropImageWidth: 0, cropImageHeight: 0,
    });
    clearRasterEffectCache();
    commitHistory('');
    renderAll();
    syncImageAdjustmentsPopover();
    showToast(t('imageFlattened'));
    return true;
  } catch (error) {
    logWarning('Flatten image adjustments failed', error);
    showToast(t('imageFlattenFailed'), 'error');
    return false;
  } finally {
    state.imageFlattenInProgress = false;
    syncImageAdjustmentsPopover();
  }
}

// ----- compression -----

function pictureSources(project) {
  const list = [];
  const width = Number(project?.settings?.width) || 1280;
  const height = Number(project?.settings?.height) || 720;
  const limit = (object) => ({
    w: Math.max(256, Math.round(2 * (Number(object.width) || 960))),
    h: Math.max(256, Math.round(2 * (Number(object.height) || 540))),
  });
  const addObjects = (objects) => {
    for (const object of Array.isArray(objects) ? objects : []) {
      if (!object || typeof object !== 'object') continue;
      if (object.type === 'image' && object.content?.src) list.push({ holder: object.content, key: 'src', ...limit(object) });
      if (object.style?.fillImageSrc) list.push({ holder: object.style, key: 'fillImageSrc', ...limit(object) });
    }
  };
  for (const slide of project?.slides || []) {
    addObjects(slide.objects);
    if (slide.background?.image) list.push({ holder: slide.background, key: 'image', w: 2 * width, h: 2 * height });
  }
  for (const master of [project?.master, ...(project?.masterPages || [])]) {
    if (!master) continue;
    addObjects(master.objects);
    addObjects(master.topObjects);
  }
  return list;
}

async function compressEntries(entries) {
  if (!entries.length) {
    showToast(t('noPicturesToCompress'));
    return false;
  }
  let changed = 0;
  for (const entry of entries) {
    const before = entry.holder[entry.key];
    const after = await compressPictureSource(before, entry.w, entry.h);
    if (after !== before) {
      entry.holder[entry.key] = after;
      changed += 1;
    }
  }
  if (changed) {
    commitHistory('');
    renderAll();
    showToast(tf('picturesCompressed', { n: changed }));
  } else {
    showToast(t('picturesAlreadyOptimized'));
  }
  return changed > 0;
}

export const compressAllPictures = () => compressEntries(pictureSources(state.project));

export function compressSelectedPicture() {
  const object = editablePicture();
  if (!object) return Promise.resolve(false);
  const entries = object.content?.src
    ? [{ holder: object.content, key: 'src', w: Math.max(256, Math.round(2 * (Number(object.width) || 960))), h: Math.max(256, Math.round(2 * (Number(object.height) || 540))) }]
    : [];
  return compressEntries(entries);
}

// ----- the `image` command -----

export function handleImageCommand(action) {
  if (action === 'paste-adjustments-selected') return selectedObjects().length ? pasteImageAdjustmentsToSelected() : false;
  const object = editablePicture();
  if (!object) return false;
  switch (action) {
    case 'copy-adjustments': return copyImageAdjustments();
    case 'paste-adjustments': return pasteImageAdjustments();
    case 'crop': return beginImageCropEdit(object.id);
    case 'adjust': return openImageAdjustmentsPopover();
    case 'remove-color': case 'replace-color': {
      openImageAdjustmentsPopover();
      const section = action === 'remove-color' ? 'removeColor' : 'replaceColor';
      const global = editorGlobal();
      (global.requestAnimationFrame || ((fn) => global.setTimeout(fn, 16)))(() => {
        const button = els.imageAdjustmentsPopover?.querySelector(`[data-image-section-toggle="${section}"]`);
        button?.scrollIntoView?.({ block: 'center' });
        button?.focus?.();
      });
      return true;
    }
    case 'grayscale': case 'sepia': case 'invert': case 'threshold':
      return toggleImageAdjustment(`image${action.charAt(0).toUpperCase()}${action.slice(1)}`);
    case 'reset': return resetImageAdjustments();
    case 'replace': return execute('media-replace-selected');
    default: return false;
  }
}

export function installImageAdjustments() {
  initState();
  if (installed) return;
  installed = true;
  bindImageAdjustmentsPanel(() => flattenSelectedImageAdjustments());
  registerCommand('image', ({ action }) => {
    handleImageCommand(String(action || ''));
  });
  registerCommand('compress-all-pictures', () => compressAllPictures());
  registerCommand('compress-selected-picture', () => compressSelectedPicture());
  addCanvasHook('imageAdjustments:open', (object) => {
    if (object && object.type === 'image' && !object.locked) {
      const selected = selectedObjects();
      if (!(selected.length === 1 && selected[0].id === object.id)) {
        setSelection([object.id], object.id);
        renderAll();
      }
    }
    openImageAdjustmentsPopover();
  });
  addCanvasHook('imageAdjustments:close', () => { closeImageAdjustmentsPopover(); });
  addCanvasHook('renderAll:panels', () => {
    if (!els.imageAdjustmentsPopover || els.imageAdjustmentsPopover.hidden) return;
    if (!syncImageAdjustmentsPopover()) closeImageAdjustmentsPopover();
  });
  notifyRibbonState();
}

