// Where the floating text toolbar goes: above the frame being edited, kept inside the window
// horizontally, and never higher than just below the top ruler (so near the top of the canvas it is
// pinned under the ruler instead of covering the frame or leaving the workspace).

export const TOOLBAR_MARGIN = 8;
export const TOOLBAR_GAP = 12;
export const RULER_HEIGHT = 24;
export const RULER_CLEARANCE = 6;

// frame: the frame's screen rectangle {left, top}; toolbar: {width, height}; viewportTop: the top of
// the canvas viewport on screen; rulers: whether the project shows its rulers.
export function inlineToolbarPosition({ frame, toolbar, windowWidth, viewportTop = 0, rulers = true }) {
  const width = Number(toolbar?.width) || 0;
  const height = Number(toolbar?.height) || 0;
  const minTop = Math.max(TOOLBAR_MARGIN, (Number(viewportTop) || 0) + (rulers ? RULER_HEIGHT : 0) + RULER_CLEARANCE);
  const maxLeft = Math.max(TOOLBAR_MARGIN, (Number(windowWidth) || 0) - width - TOOLBAR_MARGIN);
  const left = Math.min(maxLeft, Math.max(TOOLBAR_MARGIN, Number(frame?.left) || 0));
  const top = Math.max(minTop, (Number(frame?.top) || 0) - height - TOOLBAR_GAP);
  return { left: Math.round(left), top: Math.round(top) };
}
