// The editor's media: the Assets panel with its recent library, the media picker and the
// "Record media" dialog. `installEditorMedia` runs once after the page's elements are collected.
import { installCanvasAudioPlayback, settleCanvasAudio, stopCanvasAudio } from '../canvas/audio-playback.js';
import { addCanvasHook } from '../canvas/hooks.js';
import { iconElement } from '../canvas/objects.js';
import { canvasLayers } from '../canvas/pipeline.js';
import { registerCommand } from '../commands.js';
import { activateRightTab, bindAssetPanel, renderAssets } from './panel.js';
import { loadRecentAssets } from './recent.js';
import { bindAssetRecorder, openAssetRecorder } from './recorder.js';
import { replaceMediaObject } from './replace.js';
import { bindAssetRecorderReview } from './review.js';
import { logWarning } from '../host.js';
import { onProjectLoaded } from '../project-flows.js';
import { els, state } from '../state.js';

export { pickMedia, pickMediaBrowser, MAX_MEDIA_BYTES } from './pick.js';
export {
  activateRightTab, addAssetFromPicker, assetBySource, collectProjectAssets, insertAsset, removeRecentAsset,
  removeStoredProjectAsset, renderAssets,
} from './panel.js';
export { closeAssetRecorder, openAssetRecorder } from './recorder.js';
export { applyReplacedMedia, replaceMediaObject } from './replace.js';
export { loadRecentAssets, persistRecentAssets, rememberRecentAsset } from './recent.js';

let installed = false;

// An object drawn on the canvas (of the page shown and its master page), by id.
function drawnObject(id) {
  if (!state.project) return null;
  for (const [, objects] of canvasLayers(state.project)) {
    const found = (Array.isArray(objects) ? objects : []).find((object) => object && object.id === id);
    if (found) return found;
  }
  return null;
}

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
  // Sound objects play on the canvas with their drawn player's play button.
  if (els.canvas) installCanvasAudioPlayback(els.canvas, { objectOf: drawnObject, icon: iconElement });
  addCanvasHook('canvas:afterFrame', () => settleCanvasAudio(drawnObject));
  onProjectLoaded(() => stopCanvasAudio());
  bindAssetPanel();
  bindAssetRecorderReview();
  bindAssetRecorder();
  loadRecentAssets().then(renderAssets, (error) => logWarning('recent asset library unavailable.', error));
}
