// The look of what the canvas draws (object content boxes, labels, line markers, handles, guides,
// rulers, thumbnails, the facing-page companion). Installed once as one style element; sizes of the
// editing chrome come from the inverse-zoom custom properties set on every render.
export const CANVAS_STYLE_ID = 'veska-canvas-styles';

export const CANVAS_CSS = `
.canvas { isolation: isolate; }
.canvas-object { box-sizing: border-box; }
.canvas-object > .object-content { position: absolute; inset: 0; box-sizing: border-box; overflow: hidden; }
.canvas-object.object-line > .object-content, .canvas-object.object-connector > .object-content,
.canvas-object.object-shape > .object-content, .canvas-object.object-path > .object-content,
.canvas-object.object-flowchart > .object-content { overflow: visible; }
.canvas-object.hidden-object { opacity: .28 !important; }
.canvas-object.context-object { pointer-events: none; }
.canvas-object.isolation-dimmed { opacity: .35 !important; }
.canvas-object.object-render-failed { outline: 1px dashed #b42318; outline-offset: -1px; background: repeating-linear-gradient(45deg, rgba(180,35,24,.08) 0 6px, transparent 6px 12px); }
.canvas.show-object-bounds .canvas-object:not(.selected):hover { outline: var(--canvas-ui-1, 1px) dashed var(--object-bound, #808891); }
.canvas-object.selected.multi-selected:not(.blend-ui-external) { outline: var(--veska-ui-selection-stroke, 1.5px) solid var(--green, #f5840b); }
.image-mask-border { width: 100%; height: 100%; overflow: visible; }
.shape-text, .flowchart-text { align-items: center; overflow-wrap: break-word; box-sizing: border-box; }
.flowchart-text { inset: 10%; padding: 4px; }
.inline-shape-editing, .inline-flowchart-editing { pointer-events: auto; outline: none; cursor: text; }
.text-content p, .text-content ul, .text-content ol { margin: 0; }
.text-content ul, .text-content ol { padding-left: 1.3em; }
.editor-line-content { display: flex; align-items: center; }
.editor-line { display: block; width: 100%; flex: none; }
.comment-card { display: grid; place-items: center; }
.comment-card > i { display: grid; place-items: center; width: 62%; height: 62%; }
.comment-card > i > svg { width: 100%; height: 100%; }
.video-placeholder { display: grid; place-items: center; width: 100%; height: 100%; color: rgba(255,255,255,.7); }
.video-placeholder > i { display: grid; place-items: center; width: 32%; height: 32%; max-width: 64px; max-height: 64px; }
.video-placeholder > i > svg { width: 100%; height: 100%; }
.editor-audio-player { display: flex; align-items: center; gap: 7px; padding: 5px 8px; background: var(--audio-bg, #fff);
  color: var(--audio-text, #344054); border-radius: var(--audio-radius, 8px); font-size: 10px; }
.editor-audio-toggle { display: grid; place-items: center; flex: none; width: 24px; height: 24px; border-radius: 50%;
  background: var(--audio-fill, #f5840b); color: var(--audio-control, #fff); }
.editor-audio-toggle .lucide-icon { width: 12px; height: 12px; }
.editor-audio-track, .editor-audio-volume-track { flex: 1; min-width: 24px; height: 3px; border-radius: 2px; background: var(--audio-track, #dbe7e2); }
.editor-audio-track { background: linear-gradient(to right, var(--audio-fill, #f5840b) var(--audio-progress, 0%), var(--audio-track, #dbe7e2) var(--audio-progress, 0%)); }
#canvas .editor-audio-toggle { cursor: pointer; }
#canvas .editor-audio-toggle:focus-visible { outline: 2px solid var(--audio-text, #344054); outline-offset: 2px; }
.editor-audio-volume { display: flex; align-items: center; gap: 4px; flex: none; width: 60px; }
.editor-audio-volume .lucide-icon { width: 13px; height: 13px; }
.editor-audio-time { flex: none; font-variant-numeric: tabular-nums; white-space: nowrap; }
.editor-audio-no-controls { display: flex; align-items: center; gap: 6px; overflow: hidden; white-space: nowrap; }
.formula-content math { display: block; }
.formula-fallback { max-width: 100%; text-align: center; }
.image-vignette-overlay { z-index: 1; }
.image-mask-border { z-index: 2; }
.editor-table-wrap table { width: 100%; height: 100%; }
.editor-table-cell { overflow: hidden; overflow-wrap: break-word; }
.editor-table-cell.table-cell-range-selected { box-shadow: inset 0 0 0 999px rgba(245, 132, 11, .14); }
.editor-table-cell.table-cell-selected { outline: var(--canvas-ui-2, 2px) solid var(--green, #f5840b); outline-offset: calc(-1 * var(--canvas-ui-1, 1px)); }
.table-column-selector, .table-row-selector { position: absolute; padding: 0; border: 0; border-radius: var(--canvas-ui-3, 3px);
  background: rgba(245, 132, 11, .16); color: var(--text, #1b2430); font-size: var(--canvas-ui-10, 10px); cursor: pointer; }
.table-column-selector { top: calc(-1 * var(--canvas-ui-18, 18px)); height: var(--canvas-ui-14, 14px); }
.table-row-selector { left: calc(-1 * var(--canvas-ui-18, 18px)); width: var(--canvas-ui-14, 14px); }
.blend-selection-box { position: absolute; pointer-events: none; box-sizing: border-box; transform-origin: 50% 50%;
  outline: var(--veska-ui-selection-stroke, 1.5px) solid var(--green, #f5840b); }
.blend-selection-box.locked { outline-style: dashed; }
.multi-selection-box { box-sizing: border-box; outline-width: var(--veska-ui-selection-stroke, 1.5px); }
.blend-selection-box > *, .multi-selection-box > * { pointer-events: auto; }
.resize-handle.nw, .resize-handle.w, .resize-handle.sw { left: 0; }
.resize-handle.n, .resize-handle.s { left: 50%; }
.resize-handle.ne, .resize-handle.e, .resize-handle.se { left: 100%; }
.resize-handle.nw, .resize-handle.n, .resize-handle.ne { top: 0; }
.resize-handle.w, .resize-handle.e { top: 50%; }
.resize-handle.sw, .resize-handle.s, .resize-handle.se { top: 100%; }
.resize-handle.nw, .resize-handle.se { cursor: nwse-resize; }
.resize-handle.ne, .resize-handle.sw { cursor: nesw-resize; }
.resize-handle.n, .resize-handle.s { cursor: ns-resize; }
.resize-handle.e, .resize-handle.w { cursor: ew-resize; }
.rotation-handle.bottom { top: auto; bottom: var(--veska-ui-rotation-top, -29px); }
.line-endpoint-handle, .crop-edge-handle, .gradient-handle, .motion-path-waypoint, .motion-path-curve-handle {
  position: absolute; box-sizing: border-box; width: var(--veska-ui-handle-size, 9px); height: var(--veska-ui-handle-size, 9px);
  margin: var(--veska-ui-handle-offset, -5px) 0 0 var(--veska-ui-handle-offset, -5px);
  border: var(--veska-ui-selection-stroke, 1.5px) solid var(--green, #f5840b); border-radius: 50%; background: #fff; }
.object-line .line-endpoint-handle.start, .blend-selection-box .line-endpoint-handle.start:not(.connector-endpoint) { left: 0; top: 50%; }
.object-line .line-endpoint-handle.end, .blend-selection-box .line-endpoint-handle.end:not(.connector-endpoint) { left: 100%; top: 50%; }
.line-endpoint-handle { cursor: crosshair; }
.crop-edge-handle { border-radius: var(--canvas-ui-2, 2px); background: var(--green, #f5840b); }
.crop-edge-handle.crop-top { left: 50%; top: 0; width: var(--canvas-ui-24, 24px); margin-left: calc(-1 * var(--canvas-ui-12, 12px)); cursor: ns-resize; }
.crop-edge-handle.crop-bottom { left: 50%; top: 100%; width: var(--canvas-ui-24, 24px); margin-left: calc(-1 * var(--canvas-ui-12, 12px)); cursor: ns-resize; }
.crop-edge-handle.crop-left { left: 0; top: 50%; height: var(--canvas-ui-24, 24px); margin-top: calc(-1 * var(--canvas-ui-12, 12px)); cursor: ew-resize; }
.crop-edge-handle.crop-right { left: 100%; top: 50%; height: var(--canvas-ui-24, 24px); margin-top: calc(-1 * var(--canvas-ui-12, 12px)); cursor: ew-resize; }
.gradient-edit-overlay { position: absolute; left: 0; top: 0; pointer-events: none; }
.gradient-edit-overlay > .gradient-handle { pointer-events: auto; cursor: move; box-shadow: 0 0 0 var(--canvas-ui-1, 1px) rgba(0,0,0,.35); }
.gradient-edit-line { position: absolute; height: 0; border-top: var(--veska-ui-selection-stroke, 1.5px) dashed rgba(16,24,40,.75);
  transform-origin: 0 0; pointer-events: none; }
.gradient-handle.center { border-radius: var(--canvas-ui-2, 2px); }
.document-margin-guide, .document-column-guide, .document-bleed-guide { position: absolute; box-sizing: border-box; pointer-events: none; z-index: 890000; }
.document-margin-guide { outline: var(--canvas-ui-1, 1px) solid rgba(217, 70, 239, .7); }
.document-column-guide { outline: var(--canvas-ui-1, 1px) dashed rgba(0, 169, 224, .55); }
.document-bleed-guide { outline: 1px dashed rgba(220, 38, 38, .8); z-index: 0; }
.canvas-stage.facing-spread > .canvas-frame { position: absolute; top: 0; }
.spread-empty-slot { box-sizing: border-box; border: 1px dashed var(--line-strong, #c8cfd8); background: transparent; }
.spread-companion-frame { overflow: hidden; background: #fff; cursor: pointer; box-shadow: 0 2px 10px rgba(16,24,40,.12); opacity: .78; }
.spread-companion-frame:hover, .spread-companion-frame:focus-visible { opacity: 1; }
.spread-companion-canvas { position: absolute; left: 0; top: 0; transform-origin: 0 0; overflow: hidden; }
.spread-page-label { position: absolute; left: 6px; bottom: 4px; padding: 1px 5px; border-radius: 4px; background: rgba(255,255,255,.85);
  color: var(--muted, #697586); font-size: 10px; }
.slide-card { content-visibility: auto; contain-intrinsic-size: auto 160px; }
/* The current card is always drawn: the web view leaves a card moved in the list while it held the keyboard
   (dropped, then put back by Undo) out of its content-visibility checks, and once the keyboard left it took
   the card, on screen, for one out of view and drew it as an empty box, without number, picture or name. */
.slide-card.active { content-visibility: visible; }
.slide-thumb { position: relative; contain: layout paint; }
.slide-thumb-scene { position: absolute; left: 0; top: 0; transform-origin: 0 0; overflow: hidden; pointer-events: none; contain: strict; }
.thumbnail-render-object { pointer-events: none; }
.thumbnail-render-object.hidden-object { display: none; }
.slide-card { grid-template-columns: 18px 1fr; grid-template-areas: "num thumb" ". label" ". master"; }
.slide-card > .slide-number { grid-area: num; color: var(--muted); font-size: 11px; text-align: right; }
.slide-card > .slide-thumb { grid-area: thumb; }
.slide-card > .slide-label { grid-area: label; overflow: hidden; font-size: 11px; white-space: nowrap; text-overflow: ellipsis; }
.slide-card > .slide-master-label { grid-area: master; overflow: hidden; color: var(--muted); font-size: 10px; white-space: nowrap; text-overflow: ellipsis; }
.slide-card.page-selected:not(.active) { background: var(--surface-subtle); border-color: var(--line-strong); }
/* A card's focus ring is drawn inside the card: a ring outside it widens the card's painted box, and in
   the web view that lays out and paints the whole list again each time the focus moves between cards. */
.slide-card:focus-visible { outline-offset: -2px; }
.pages-empty-filter { padding: 16px 8px; color: var(--muted); font-size: 12px; text-align: center; }
.canvas-ruler { overflow: hidden; }
.ruler-track { position: absolute; left: 0; top: 0; will-change: transform; }
.canvas-ruler.horizontal .ruler-track { height: 100%; }
.canvas-ruler.vertical .ruler-track { width: 100%; }
.ruler-tick { position: absolute; background: currentColor; opacity: .55; }
.canvas-ruler.horizontal .ruler-tick { bottom: 0; width: 1px; height: 5px; }
.canvas-ruler.horizontal .ruler-tick.major { height: 10px; opacity: .8; }
.canvas-ruler.vertical .ruler-tick { right: 0; height: 1px; width: 5px; }
.canvas-ruler.vertical .ruler-tick.major { width: 10px; opacity: .8; }
.ruler-label { position: absolute; font-size: 9px; line-height: 1; white-space: nowrap; }
.canvas-ruler.horizontal .ruler-label { top: 2px; margin-left: 3px; }
.canvas-ruler.vertical .ruler-label { left: 2px; margin-top: 3px; writing-mode: vertical-rl; transform: rotate(180deg); }
.ruler-selection-range { position: absolute; background: rgba(245, 132, 11, .22); }
.canvas-ruler.horizontal .ruler-selection-range { top: 0; bottom: 0; }
.canvas-ruler.vertical .ruler-selection-range { left: 0; right: 0; }
/* The square where the two rulers meet, as thick as the rulers, above both. */
.canvas-ruler-corner { position: absolute; left: 0; top: 0; z-index: 62; width: 24px; height: 24px; box-sizing: border-box;
  display: grid; place-items: center; font-size: 9px; line-height: 1; background: var(--panel); color: var(--muted);
  border-right: 1px solid var(--line); border-bottom: 1px solid var(--line); }
html[data-theme="dark"] .canvas-ruler-corner { background: #1b2027; color: #8a95a3; }
/* Hidden rulers keep their place and their ticks, unseen (and out of reach of the pointer), and the
   page keeps the room beside them: in the web view the page moved by hiding them, or a ruler's
   moved ticks taken out of the page, had the whole canvas area painted again. */
.canvas-viewport .canvas-ruler[hidden] { display: block !important; visibility: hidden; }
.canvas-viewport :is(.canvas-ruler-corner, .ruler-corner)[hidden] { display: grid !important; visibility: hidden; }
.editor-motion-path-overlay, .motion-path-edit-svg { position: absolute; left: 0; top: 0; overflow: visible; pointer-events: none; z-index: 900020; }
.motion-path-edit-overlay { position: absolute; inset: 0; z-index: 900021; pointer-events: none; }
.editor-motion-path-line, .motion-path-edit-line { fill: none; stroke: var(--green, #f5840b); stroke-width: var(--canvas-ui-2, 2px);
  stroke-dasharray: var(--canvas-ui-6, 6px) var(--canvas-ui-4, 4px); vector-effect: non-scaling-stroke; }
.editor-motion-path-start { fill: #fff; stroke: var(--green, #f5840b); stroke-width: 2px; vector-effect: non-scaling-stroke; }
.editor-motion-path-label { fill: var(--green-dark, #d97706); font-size: var(--canvas-ui-11, 11px); font-weight: 600; }
.motion-path-waypoint { pointer-events: auto; width: var(--canvas-ui-16, 16px); height: var(--canvas-ui-16, 16px);
  margin: calc(-1 * var(--canvas-ui-8, 8px)) 0 0 calc(-1 * var(--canvas-ui-8, 8px)); padding: 0;
  font-size: var(--canvas-ui-9, 9px); line-height: 1; color: var(--text, #1b2430); cursor: move; }
.motion-path-waypoint.start { pointer-events: none; background: var(--green, #f5840b); }
.motion-path-waypoint.selected { background: var(--green, #f5840b); color: #fff; }
.motion-path-curve-handle { pointer-events: auto; border-radius: 2px; transform: rotate(45deg); cursor: copy; }
`;

export function installCanvasStyles(doc = globalThis.document) {
  if (!doc || !doc.head || doc.getElementById(CANVAS_STYLE_ID)) return null;
  const style = doc.createElement('style');
  style.id = CANVAS_STYLE_ID;
  style.textContent = CANVAS_CSS;
  doc.head.appendChild(style);
  return style;
}
