// The editor's media: the Assets panel with its recent library, the media picker and the
// "Record media" dialog. `installEditorMedia` runs once after the page's elements are collected.
import { addCanvasHook } from '../canvas/hooks.js';
import { registerCommand } from '../commands.js';
import { activateRightTab, bindAssetPanel, renderAssets } from './panel.js';
import { loadRecentAssets } from './recent.js';
import { bindAssetRecorder, openAssetRecorder } from './recorder.js';
import { replaceMediaObject } from './replace.js';
import { bindAssetRecorderReview } from './review.js';
import { logWarning } from '../host.js';

export { pickMedia, pickMediaBrowser, MAX_MEDIA_BYTES } from './pick.js';
export {
  activateRightTab, addAssetFromPicker, assetBySource, collectProjectAssets, insertAsset, removeRecentAsset,
  removeStoredProjectAsset, renderAssets,
} from './panel.js';
export { closeAssetRecorder, openAssetRecorder } from './recorder.js';
export { applyReplacedMedia, replaceMediaObject } from './replace.js';
export { loadRecentAssets, persistRecentAssets, rememberRecentAsset } from './recent.js';

let installed = false;

export function registerMediaCommands() {
  registerCommand('record-media', async () => {
    await openAssetRecorder();
    return true;
  });
  registerCommand('show-assets', () => {
    activateRightTab('assets');
    return true;
  });
}

export function installEditorMedia() {
  registerMediaCommands();
  if (installed) return;
  installed = true;
  // The property panel's Replace Media buttons.
  addCanvasHook('media:replace', (object, kind) => {
    replaceMediaObject(object, kind).catch((error) => logWarning('media could not be replaced.', error));
  });
  bindAssetPanel();
  bindAssetRecorderReview();
  bindAssetRecorder();
  loadRecentAssets().then(renderAssets, (error) => logWarning('recent asset library unavailable.', error));
}
