// Page scenes outside the canvas (thumbnails of the page list and the facing-page companion): the
// page background, the objects of one scope drawn without editing chrome, and the guard that skips
// an object that cannot be drawn.
import { rootObjects } from '../../core/objects.js';
import { normalizeSlideBackground, slideBackgroundFillCss } from '../../model/project.js';
import { finiteNumber, isPlainObject } from '../../model/util.js';
import { logWarning } from '../host.js';
import { createEditorObject } from './objects.js';
import { pageSizeOf } from './page-geometry.js';

export const THUMBNAIL_FAILURE = '[Veska Orvane] Thumbnail object render failed; keeping slide thumbnail available.';
const REMOVED_CLASSES = ['context-object', 'selected', 'multi-selected', 'group-selected', 'locked', 'path-node-editing'];
const CHROME = '.object-logic-badge, .resize-handle, .rotation-handle, .line-endpoint-handle, .crop-edge-handle, .path-node-editor, .gradient-edit-overlay';

function cssUrl(value) {
  return `url("${String(value).replace(/["\\\n\r]/g, (c) => (c === '\n' || c === '\r' ? '' : `\\${c}`))}")`;
}

// Background layers of a page scene: the grid (editor only), then the page's gradient or image,
// over white (while a master is edited) or the page colour.
export function pageBackgroundStyle(slide, project, { editingMaster = false, grid = 0 } = {}) {
  const images = [];
  const sizes = [];
  const positions = [];
  const repeats = [];
  if (grid > 0) {
    const line = 'rgba(0,0,0,.055)';
    images.push(`linear-gradient(to right, ${line} 1px, transparent 1px)`, `linear-gradient(to bottom, ${line} 1px, transparent 1px)`);
    sizes.push(`${grid}px ${grid}px`, `${grid}px ${grid}px`);
    positions.push('0 0', '0 0');
    repeats.push('repeat', 'repeat');
  }
  let color = '#ffffff';
  if (!editingMaster) {
    const background = normalizeSlideBackground(isPlainObject(slide) ? slide.background : null);
    color = background.color || '#ffffff';
    if (background.fillType === 'gradient') {
      const css = slideBackgroundFillCss(background, pageSizeOf(project));
      const image = css.includes(' center / ') ? css.split(' center / ')[0] : css;
      images.push(image);
      sizes.push('100% 100%');
      positions.push('center');
      repeats.push('no-repeat');
    } else if (background.fillType === 'image' && background.image) {
      images.push(cssUrl(background.image));
      sizes.push(background.fit === 'fill' ? '100% 100%' : (background.fit || 'cover'));
      positions.push('center');
      repeats.push('no-repeat');
    }
  }
  return {
    backgroundColor: color,
    backgroundImage: images.length ? images.join(', ') : 'none',
    backgroundSize: sizes.join(', '),
    backgroundPosition: positions.join(', '),
    backgroundRepeat: repeats.join(', '),
  };
}

export function sortedByZ(objects) {
  const list = Array.isArray(objects) ? objects : [];
  // Each z is read once; a list already in drawing order (the usual case) is not sorted at all.
  const zs = list.map((object) => finiteNumber(object?.z) ?? 0);
  let ordered = true;
  for (let i = 1; ordered && i < zs.length; i += 1) ordered = zs[i] >= zs[i - 1];
  if (ordered) return list.slice();
  return list.map((object, index) => index).sort((a, b) => (zs[a] - zs[b]) || (a - b)).map((index) => list[index]);
}

// One object as a plain picture: drawn without editing chrome, taking no pointer input. Null when
// the object cannot be drawn (logged; the rest of the thumbnail is drawn).
// context: { project, slide, pageIndex, doc }.
export function thumbnailObjectNode(object, base, list, context) {
  let node;
  try {
    node = createEditorObject(object, 'thumbnail', base, list, { ...context, thumbnail: true });
  } catch (error) {
    logWarning(THUMBNAIL_FAILURE, object.id, object.type, error);
    return null;
  }
  node.classList.remove(...REMOVED_CLASSES);
  node.classList.add('thumbnail-render-object');
  node.style.pointerEvents = 'none';
  for (const chrome of node.querySelectorAll(CHROME)) chrome.remove();
  return node;
}

// Draws the visible root objects of a list into a scene, in ascending z, as plain pictures.
export function appendThumbnailScope(scene, objects, base, pageIndex, context = {}) {
  const list = Array.isArray(objects) ? objects : [];
  const fragment = scene.ownerDocument.createDocumentFragment();
  const drawContext = { ...context, pageIndex, doc: scene.ownerDocument };
  for (const object of sortedByZ(rootObjects(list))) {
    if (!isPlainObject(object) || object.visible === false) continue;
    const node = thumbnailObjectNode(object, base, list, drawContext);
    if (node) fragment.appendChild(node);
  }
  scene.appendChild(fragment);
  return scene;
}
