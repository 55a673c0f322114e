// Replacing the source of a picture, video or sound: the picked file becomes the object's source
// and file name; a picture takes the new natural size keeping its width and loses a manual crop; a
// video forgets its web address. One undo entry and a full redraw.
import { applyImageIntrinsicGeometry, resetManualImageCrop } from '../canvas/image-geometry.js';
import { commitHistory } from '../history.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import { readImageSize } from './image-size.js';
import { pickMedia } from './pick.js';

export const REPLACEABLE_MEDIA = Object.freeze(['image', 'video', 'audio']);

const record = (owner, key) => {
  if (!owner[key] || typeof owner[key] !== 'object' || Array.isArray(owner[key])) owner[key] = {};
  return owner[key];
};


// Writes a picked file into the object (no history, no drawing). `size` is the picture's natural
// size when known.
export function applyReplacedMedia(object, media, size = null) {
  if (!object || !REPLACEABLE_MEDIA.includes(object.type) || !media?.dataUrl) return false;
  const content = record(object, 'content');
  content.src = String(media.dataUrl);
  content.fileName = String(media.name || media.fileName || '');
  if (object.type === 'image') {
    if (size) applyImageIntrinsicGeometry(object, size, { keepWidth: true }, state.project);
    resetManualImageCrop(object);
  } else if (object.type === 'video') {
    content.videoUrl = '';
    content.embedUrl = '';
  }
  return true;
}

// Asks for a file of the kind (the object's own type when none is named) and puts it into the
// object. Answers whether the source was replaced (false when cancelled, locked or not media).
export async function replaceMediaObject(object, kind = object?.type) {
  if (!object || object.locked || !REPLACEABLE_MEDIA.includes(object.type)) return false;
  const media = await pickMedia(REPLACEABLE_MEDIA.includes(kind) ? kind : object.type);
  if (!media?.dataUrl) return false;
  let size = null;
  if (object.type === 'image') {
    const width = Number(media.width) || Number(media.naturalWidth) || 0;
    const height = Number(media.height) || Number(media.naturalHeight) || 0;
    size = width > 0 && height > 0 ? { width, height } : await readImageSize(media.dataUrl);
  }
  if (!applyReplacedMedia(object, media, size)) return false;
  commitHistory('');
  renderAll();
  return true;
}
