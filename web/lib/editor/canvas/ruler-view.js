// The two rulers and their corner on the page: hidden with the project setting, rebuilt when their
// key changes, shifted with the scrolled canvas, at most once per animation frame.
import { visualObjectBounds, unionBounds } from '../../graphics/bounds.js';
import { absolutePosition } from '../../model/scene.js';
import { editorGlobal } from '../host.js';
import { els, state } from '../state.js';
import { pageSizeOf } from './page-geometry.js';
import { buildRuler, rulerMajorStep, shiftRuler } from './rulers.js';
import { scopeObjectList, selectedCanvasObjects } from './scene.js';
import { setNodeText } from './dom.js';

export { rulerMajorStep };

function selectionVisualBounds() {
  const selected = selectedCanvasObjects();
  if (!selected.length) return null;
  const objects = scopeObjectList();
  return unionBounds(selected.map((object) => visualObjectBounds(object, (o) => absolutePosition(o, objects))));
}

export function rulersShown(project = state.project) {
  return !(project && project.editor && project.editor.rulers && project.editor.rulers.show === false);
}

export function positionScrollRulers() {
  const frame = els.canvasFrame || els.canvas;
  if (els.horizontalRuler) shiftRuler(els.horizontalRuler, 'x', frame);
  if (els.verticalRuler) shiftRuler(els.verticalRuler, 'y', frame);
}

function setRulerShown(node, shown) {
  if (!node) return;
  node.hidden = !shown;
  node.classList.toggle('hidden', !shown);
}

function animationFrame() {
  const global = editorGlobal();
  return typeof global.requestAnimationFrame === 'function' ? global.requestAnimationFrame.bind(global) : (fn) => global.setTimeout(fn, 16);
}

// The distance from the rulers to the page is measured in the next animation frame, once, however
// many renders ask for it before (`shiftLater`): measured at once it had the web view lay out the
// window in the middle of the edit's script, and again for the frame.
let shiftFrame = 0;

function shiftRulersLater() {
  if (shiftFrame) return;
  shiftFrame = animationFrame()(() => {
    shiftFrame = 0;
    if (rulersShown()) positionScrollRulers();
  });
}

// `shiftLater`: an edit's render, which leaves the page where it was unless the zoom or the page
// size changed (then the ticks are built again and the shift is measured at once); the shift is still measured before the next frame is drawn, in case the page moved.
export function renderRulers({ shiftLater = false } = {}) {
  const project = state.project;
  if (!project) return;
  const shown = rulersShown(project);
  if (els.canvasViewport) els.canvasViewport.classList.toggle('rulers-hidden', !shown);
  // The page starts with all three hidden (attribute and class) until a project says otherwise.
  // Rulers drawn before and shown or hidden now: the vertical one follows in a later frame (the
  // second animation frame from now: the first may be the one that paints the horizontal one). The
  // web view paints, for each frame, the box around everything that changed in it: both rulers in
  // one frame had the whole canvas area painted, one after the other only their own strips.
  const toggled = Boolean(els.horizontalRuler && els.horizontalRuler.hidden === shown && els.horizontalRuler.dataset.renderKey);
  setRulerShown(els.rulerCorner, shown);
  setRulerShown(els.horizontalRuler, shown);
  if (!toggled) setRulerShown(els.verticalRuler, shown);
  else {
    const frame = animationFrame();
    frame(() => frame(() => setRulerShown(els.verticalRuler, rulersShown())));
  }
  // Hidden rulers keep their ticks: taken out of the page, the ticks (each ruler's track is moved
  // with a transform) had the web view paint the whole canvas area again.
  if (!shown) return;
  setNodeText(els.rulerCorner, 'px');
  const page = pageSizeOf(project);
  const options = { pageWidth: page.width, pageHeight: page.height, zoom: state.zoom, bounds: selectionVisualBounds() };
  const builtX = els.horizontalRuler ? buildRuler(els.horizontalRuler, 'x', options) : false;
  const builtY = els.verticalRuler ? buildRuler(els.verticalRuler, 'y', options) : false;
  // Rulers shown again on the same page are placed in the coming frame too: hidden, they kept
  // their room, so the page did not move (measured at once, the window was laid out mid-script).
  if (shiftLater && !builtX && !builtY) shiftRulersLater();
  else positionScrollRulers();
}

export function scheduleRulerRender() {
  if (state.rulerRenderRaf) return;
  state.rulerRenderRaf = animationFrame()(() => {
    state.rulerRenderRaf = 0;
    renderRulers();
  });
}

export function refreshRulersAfterLayout() {
  const global = editorGlobal();
  const frame = animationFrame();
  frame(() => frame(() => renderRulers()));
  for (const delay of [40, 120, 260, 520]) global.setTimeout(() => renderRulers(), delay);
}
