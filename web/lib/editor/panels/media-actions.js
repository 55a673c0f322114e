// The panel's media buttons: image fill (set, clear), video poster (set, clear) and video captions
// (import a WebVTT file, clear). Each change is one undo entry and a full redraw.
import { validWebVtt } from '../../accessibility/webvtt.js';
import { commitHistory } from '../history.js';
import { chooseLocalFile, pickMedia } from '../media/pick.js';
import { activeObjects, selectedObjects } from '../objects/scope.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import { showToast } from '../toast.js';
import { label as text } from './html.js';

export const MAX_CAPTIONS_BYTES = 2 * 1024 * 1024;
const FILL_IMAGE_TYPES = new Set(['shape', 'path']);

const record = (owner, key) => {
  if (!owner[key] || typeof owner[key] !== 'object' || Array.isArray(owner[key])) owner[key] = {};
  return owner[key];
};

function commitAndRender() {
  commitHistory();
  renderAll();
}

const single = () => {
  const list = selectedObjects(activeObjects());
  return list.length === 1 ? list[0] : null;
};

// --- document changes (no page needed) ---

export function setFillImage(object, media) {
  if (!object || object.locked || !FILL_IMAGE_TYPES.has(object.type) || !media?.dataUrl) return false;
  const style = record(object, 'style');
  style.fillImageSrc = String(media.dataUrl);
  style.fillImageFileName = String(media.name || '');
  if (!style.fillImageFit) style.fillImageFit = 'cover';
  style.fillType = 'image';
  return true;
}

export function clearFillImage(object) {
  if (!object || object.locked || !FILL_IMAGE_TYPES.has(object.type)) return false;
  const style = record(object, 'style');
  style.fillImageSrc = '';
  style.fillImageFileName = '';
  style.fillType = 'color';
  return true;
}

export function setPoster(object, media) {
  if (!object || object.locked || object.type !== 'video') return false;
  const content = record(object, 'content');
  content.posterSrc = media?.dataUrl ? String(media.dataUrl) : '';
  content.posterFileName = media?.dataUrl ? String(media.name || '') : '';
  return true;
}

// Stores a caption file's text; 'invalid' when it is not WebVTT (the old captions stay).
export function storeCaptions(object, { text: vtt, name }, project = state.project) {
  if (!object || object.locked || object.type !== 'video') return 'refused';
  if (!validWebVtt(vtt)) return 'invalid';
  const a = record(object, 'accessibility');
  a.captionsVtt = vtt;
  a.captionsFileName = String(name || '');
  if (!String(a.captionsLanguage || '').trim()) a.captionsLanguage = String(project?.settings?.accessibility?.language || '').trim() || 'en';
  if (!String(a.captionsLabel || '').trim()) a.captionsLabel = text('captions', 'Captions');
  a.captionsDefault = a.captionsDefault !== false;
  return 'stored';
}

export function clearCaptions(object) {
  if (!object || object.locked || object.type !== 'video') return false;
  const a = record(object, 'accessibility');
  a.captionsVtt = '';
  a.captionsFileName = '';
  return true;
}

// --- page actions ---

// Answers whether the image fill was set (false when cancelled or not possible).
export async function chooseFillImage(object = single()) {
  if (!object || !FILL_IMAGE_TYPES.has(object.type) || object.locked) return false;
  const media = await pickMedia('image');
  if (!media || !setFillImage(object, media)) return false;
  commitAndRender();
  return true;
}

export function removeFillImage(object = single()) {
  if (!clearFillImage(object)) return false;
  commitAndRender();
  return true;
}

export async function choosePoster(object = single()) {
  if (!object || object.type !== 'video' || object.locked) return false;
  const media = await pickMedia('image');
  if (!media || !setPoster(object, media)) return false;
  commitAndRender();
  return true;
}

export function removePoster(object = single()) {
  if (!setPoster(object, null)) return false;
  commitAndRender();
  return true;
}

// The page's file chooser for one caption file: { text, name } or null (cancelled, too large,
// unreadable).
async function pickCaptionFile() {
  const file = await chooseLocalFile({ accept: '.vtt,text/vtt', maxBytes: MAX_CAPTIONS_BYTES });
  if (!file) return null;
  try {
    return { text: await file.text(), name: file.name };
  } catch {
    return null;
  }
}

export async function importCaptions(object = single(), pick = pickCaptionFile) {
  if (!object || object.type !== 'video' || object.locked) return false;
  const file = await pick();
  if (!file) return false;
  const outcome = storeCaptions(object, file);
  if (outcome === 'invalid') {
    showToast(text('webVttInvalid', 'The selected file is not a valid WebVTT caption file.'), 'error');
    return false;
  }
  if (outcome !== 'stored') return false;
  commitAndRender();
  showToast(text('webVttImported', 'WebVTT captions imported.'));
  return true;
}

export function removeCaptions(object = single()) {
  if (!clearCaptions(object)) return false;
  commitAndRender();
  return true;
}

// Click delegation of the dynamic area: answers true when the click was a media button.
export function handleMediaButtonClick(target, object) {
  if (!target?.closest || !object) return false;
  if (target.closest('[data-fill-image-set]')) chooseFillImage(object);
  else if (target.closest('[data-fill-image-clear]')) removeFillImage(object);
  else if (target.closest('[data-media-poster-set]')) choosePoster(object);
  else if (target.closest('[data-media-poster-clear]')) removePoster(object);
  else if (target.closest('[data-captions-import]')) importCaptions(object);
  else if (target.closest('[data-captions-clear]')) removeCaptions(object);
  else return false;
  return true;
}
