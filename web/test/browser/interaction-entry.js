// The editor page's main script for the canvas interaction tests: the editor as the start-up runs it,
// with canvas interaction installed (a second install by the start-up itself does nothing), and a
// small test handle (`window.__interactionTest`) for loading a document and reading the state.
import { setZoom } from '../../lib/editor/canvas/viewport.js';
import { execute } from '../../lib/editor/commands.js';
import { setHistoryClock, snapshotJson } from '../../lib/editor/history.js';
import { installCanvasInteraction } from '../../lib/editor/interaction/install.js';
import { runEditor } from '../../lib/editor/main.js';
import { loadProjectData } from '../../lib/editor/project-flows.js';
import { state } from '../../lib/editor/state.js';
import { applyInlineLinkEditor, openInlineLinkEditor } from '../../lib/editor/text/links.js';

// The start-up fits the page to the window in a frame after it returns, and centres it in the frame
// after that: the page is ready for a test's document (and its zoom) once both have run.
const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));

runEditor(globalThis).then(frame).then(frame).then(() => {
  installCanvasInteraction(globalThis);
  globalThis.__interactionTest = Object.freeze({
    state,
    execute,
    // Replaces the undo history's clock (null: the real one), so that what coalesces into one undo
    // step does not depend on how fast a busy machine delivers the keys.
    setHistoryClock,
    // The plain JSON text of an undo history entry.
    snapshotJson,
    load(data, zoom = 1) {
      loadProjectData(data);
      setZoom(zoom, { focus: false });
      const scroll = document.getElementById('canvasScroll');
      if (scroll) { scroll.scrollLeft = 0; scroll.scrollTop = 0; }
    },
    openInlineLinkEditor,
    applyInlineLinkEditor,
    objects() {
      const slide = state.project.slides.find((s) => s.id === state.currentSlideId);
      return JSON.parse(JSON.stringify(slide.objects));
    },
  });
  document.documentElement.dataset.interactionReady = '1';
});
