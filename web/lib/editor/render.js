// The render entry points of the editor. Every change ends in `renderAll` (or `renderCanvas` for
// view-only changes); what draws is the renderer installed here, by default the plain first
// renderer of render-basic.js. The full render pipeline installs itself with `setRenderer`.
import { basicRenderer } from './render-basic.js';

let renderer = basicRenderer;

// Replaces some or all of renderAll, renderCanvas, renderSlides, renderCurrentPageName and
// fitCanvasToWindow; members left out keep the plain version.
export function setRenderer(next) {
  renderer = Object.freeze({ ...basicRenderer, ...(next || {}) });
}

export const renderAll = () => renderer.renderAll();
export const renderCanvas = () => renderer.renderCanvas();
export const renderSlides = () => renderer.renderSlides();
export const renderCurrentPageName = () => renderer.renderCurrentPageName();
export const fitCanvasToWindow = () => renderer.fitCanvasToWindow();
// A document was loaded (the next canvas render marks its first slide drawn), or changed without a
// render (typing: the page list checks its thumbnails once the editor is idle).
export const noteDocumentLoaded = () => renderer.noteDocumentLoaded?.();
export const noteDocumentChanged = () => renderer.noteDocumentChanged?.();
