// The editor's media picker: the platform facade's chooser (native dialog on the desktop, the
// browser's file chooser in web mode), else the page's own file input; files above the embedding
// limit are refused, and every picked file goes into the recent library.
import { editorGlobal, platform } from '../host.js';
import { MAX_MEDIA_BYTES } from '../state.js';
import { showToast } from '../toast.js';
import { mediaText } from './texts.js';
import { rememberRecentAsset } from './recent.js';
import { refuseWithoutRoom } from './room.js';

export { MAX_MEDIA_BYTES };

// The page's own file chooser: the chosen File when it is at most `maxBytes`, else null
// (cancelled or too large).
export function chooseLocalFile({ accept, maxBytes }) {
  const doc = editorGlobal().document;
  if (!doc?.body) return Promise.resolve(null);
  return new Promise((resolve) => {
    const input = doc.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.hidden = true;
    let settled = false;
    const finish = (value) => {
      if (settled) return;
      settled = true;
      input.remove();
      resolve(value);
    };
    input.addEventListener('cancel', () => finish(null));
    input.addEventListener('change', () => {
      const file = input.files && input.files[0];
      finish(file && file.size <= maxBytes ? file : null);
    });
    doc.body.append(input);
    input.click();
  });
}

const MEDIA_ACCEPT = { image: 'image/*', video: 'video/*' };

// The page's own chooser: { dataUrl, name, size } or null (cancelled, too large, unreadable).
export async function pickMediaBrowser(kind) {
  const global = editorGlobal();
  if (typeof global.FileReader !== 'function') return null;
  const file = await chooseLocalFile({ accept: MEDIA_ACCEPT[kind] || 'audio/*', maxBytes: MAX_MEDIA_BYTES });
  if (!file) return null;
  return new Promise((resolve) => {
    const reader = new global.FileReader();
    reader.onload = () => resolve({ dataUrl: String(reader.result || ''), name: file.name, size: file.size });
    reader.onerror = () => resolve(null);
    reader.readAsDataURL(file);
  });
}

// The media result of the chosen file, or null. Refusals and read errors show "The file could not
// be loaded." (never the native text); a file above 80 MiB shows the size notice.
export async function pickMedia(kind) {
  try {
    const facade = platform();
    let result;
    if (facade && typeof facade.pickMedia === 'function') {
      result = await facade.pickMedia(kind);
      if (!result || result.canceled) return null;
      if (Number(result.size) > MAX_MEDIA_BYTES) {
        showToast(mediaText('mediaTooLarge'), 'error');
        return null;
      }
    } else {
      result = await pickMediaBrowser(kind);
      if (!result) return null;
    }
    if (!result.dataUrl && result.url) result = { ...result, dataUrl: result.url };
    if (!result.name && result.fileName) result = { ...result, name: result.fileName };
    if (refuseWithoutRoom(result.dataUrl)) return null;
    await rememberRecentAsset(kind, result);
    return result;
  } catch {
    showToast(mediaText('mediaLoadFailed'), 'error');
    return null;
  }
}
