// Installs the canvas render pipeline behind the editor's render seam. The start-up imports this
// module once; from then on renderAll, renderCanvas, renderSlides, renderCurrentPageName and
// fitCanvasToWindow draw through the pipeline. Importing touches no page: the style sheet and the
// resize listener are added by the first render.
import { editorGlobal } from '../host.js';
import { setRenderer } from '../render.js';
import {
  noteDocumentChanged, noteDocumentLoaded, renderAll, renderCanvas, renderCurrentPageName, renderSlides, scheduleSlideThumbnailScales,
} from './pipeline.js';
import { scheduleRulerRender } from './ruler-view.js';
import { installCanvasStyles } from './styles.js';
import { fitCanvasToWindow } from './viewport.js';

let pageReady = false;

function preparePage() {
  if (pageReady) return;
  const global = editorGlobal();
  if (!global.document) return;
  pageReady = true;
  installCanvasStyles(global.document);
  if (typeof global.addEventListener === 'function') {
    global.addEventListener('resize', () => {
      scheduleSlideThumbnailScales();
      scheduleRulerRender();
    });
  }
}

const prepared = (fn) => (...args) => {
  preparePage();
  return fn(...args);
};

export const canvasRenderer = Object.freeze({
  renderAll: prepared(renderAll),
  renderCanvas: prepared(renderCanvas),
  renderSlides: prepared(renderSlides),
  renderCurrentPageName: prepared(renderCurrentPageName),
  fitCanvasToWindow: prepared(fitCanvasToWindow),
  noteDocumentLoaded,
  noteDocumentChanged,
});

export function installCanvasRenderer() {
  setRenderer(canvasRenderer);
}

installCanvasRenderer();
