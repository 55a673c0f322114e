// Picture, video and sound files dropped on the canvas: each becomes a media object of its kind at
// the drop point, through the media library (so it also appears among the recent media). Files of
// other types are ignored; a file above the embedding limit or one that cannot be read is refused
// with the media notices.
import { isPresentationProtected } from '../canvas/pipeline.js';
import { blobToDataUrl } from '../media/library.js';
import { insertAsset } from '../media/panel.js';
import { MAX_MEDIA_BYTES } from '../media/pick.js';
import { refuseWithoutRoom } from '../media/room.js';
import { rememberRecentAsset } from '../media/recent.js';
import { mediaText } from '../media/texts.js';
import { assetHash } from '../../media/data-url.js';
import { logWarning } from '../host.js';
import { itx } from '../interaction/texts.js';
import { showToast } from '../toast.js';

const MEDIA_TYPE = /^(image|video|audio)\//i;

export const mediaKindOfType = (type) => {
  const match = MEDIA_TYPE.exec(String(type || ''));
  return match ? match[1].toLowerCase() : '';
};

// The dropped media files (during a drag over, with `probe`, the items' types: the files
// themselves are only readable on drop).
export function droppedMediaFiles(dataTransfer, { probe = false } = {}) {
  if (!dataTransfer) return [];
  if (probe) {
    const items = Array.from(dataTransfer.items || []);
    return items.filter((item) => item.kind === 'file' && mediaKindOfType(item.type));
  }
  return Array.from(dataTransfer.files || []).filter((file) => mediaKindOfType(file.type));
}

const DROP_STEP = 24;

export async function insertDroppedFiles(files, point, global = globalThis) {
  if (isPresentationProtected()) {
    showToast(itx('presentationProtected'), 'error');
    return [];
  }
  const inserted = [];
  for (const [index, file] of files.entries()) {
    const kind = mediaKindOfType(file.type);
    if (!kind) continue;
    if (Number(file.size) > MAX_MEDIA_BYTES) {
      showToast(mediaText('mediaTooLarge'), 'error');
      continue;
    }
    try {
      const dataUrl = await blobToDataUrl(file, '', global);
      if (refuseWithoutRoom(dataUrl)) continue;
      await rememberRecentAsset(kind, { dataUrl, name: file.name || '', size: Number(file.size) || 0 });
      const at = { x: point.x + index * DROP_STEP, y: point.y + index * DROP_STEP };
      const object = await insertAsset(assetHash(dataUrl), 'recent', { point: at });
      if (!object) throw new Error('The dropped file is not in the media library.');
      inserted.push(object);
    } catch (error) {
      logWarning('[Veska Orvane] dropped file not inserted:', error);
      showToast(mediaText('mediaLoadFailed'), 'error');
    }
  }
  return inserted;
}
