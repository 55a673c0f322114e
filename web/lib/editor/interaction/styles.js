// The look of the canvas interaction's own elements (project guides, smart-guide labels, the crop
// toolbar, the saved text highlight) and the canvas's selection and drag behaviour.
export const INTERACTION_STYLE_ID = 'veska-interaction-styles';

export const INTERACTION_CSS = `
#canvas { -webkit-user-select: none; user-select: none; touch-action: none; }
#canvas .inline-text-editing, #canvas [contenteditable="true"], #canvas [contenteditable="plaintext-only"] {
  -webkit-user-select: text; user-select: text; cursor: text; outline: none; }
#canvas img { -webkit-user-drag: none; }
.project-guide { position: absolute; z-index: 899990; box-sizing: border-box; pointer-events: auto; }
.project-guide.vertical { width: var(--canvas-ui-7, 7px); margin-left: calc(-1 * var(--canvas-ui-3, 3px)) ; cursor: ew-resize; }
.project-guide.horizontal { height: var(--canvas-ui-7, 7px); margin-top: calc(-1 * var(--canvas-ui-3, 3px)); cursor: ns-resize; }
.project-guide::before { content: ""; position: absolute; background: rgba(0, 169, 224, .9); }
.project-guide.vertical::before { left: var(--canvas-ui-3, 3px); top: 0; bottom: 0; width: var(--canvas-ui-1, 1px); }
.project-guide.horizontal::before { top: var(--canvas-ui-3, 3px); left: 0; right: 0; height: var(--canvas-ui-1, 1px); }
.project-guide.selected::before { background: var(--green, #f5840b); }
.guide-canvas-delete { position: absolute; left: var(--canvas-ui-6, 6px); top: var(--canvas-ui-6, 6px);
  display: grid; place-items: center; width: var(--canvas-ui-20, 20px); height: var(--canvas-ui-20, 20px); padding: 0;
  border: var(--canvas-ui-1, 1px) solid var(--line, #d0d5dd); border-radius: var(--canvas-ui-4, 4px); background: #fff; color: #b42318; cursor: pointer; }
.guide-canvas-delete svg { width: var(--canvas-ui-12, 12px); height: var(--canvas-ui-12, 12px); }
.smart-guide.spacing { background: #e11d48; }
.smart-guide-label { position: absolute; z-index: 1000002; padding: 1px 5px; border-radius: 4px; background: var(--green, #f5840b);
  color: #fff; font: 600 10px/1.4 system-ui, sans-serif; white-space: nowrap; pointer-events: none; }
.smart-guide-label.spacing { background: #e11d48; }
.image-crop-toolbar { position: absolute; z-index: 1000003; display: flex; align-items: center; gap: 6px; padding: 4px 6px;
  border: 1px solid var(--line, #d0d5dd); border-radius: 7px; background: var(--panel, #fff); color: var(--text, #1b2430);
  box-shadow: 0 4px 14px rgba(16, 24, 40, .16); font-size: 12px; white-space: nowrap; }
.image-crop-toolbar-title { display: inline-flex; align-items: center; gap: 4px; font-weight: 600; }
.image-crop-toolbar-button { padding: 3px 8px; border: 1px solid var(--line, #d0d5dd); border-radius: 5px; background: transparent; color: inherit; cursor: pointer; }
.image-crop-toolbar-button.primary { border-color: var(--green, #f5840b); background: var(--green, #f5840b); color: #fff; }
.guides-empty { color: var(--muted, #697586); font-size: 12px; }
.guide-row { display: grid; grid-template-columns: 1fr 1fr auto; gap: 6px; align-items: center; margin-bottom: 6px; }
::highlight(veska-rich-selection) { background-color: rgba(245, 132, 11, .3); }
`;

export function installInteractionStyles(doc = globalThis.document) {
  if (!doc || !doc.head || doc.getElementById(INTERACTION_STYLE_ID)) return null;
  const style = doc.createElement('style');
  style.id = INTERACTION_STYLE_ID;
  style.textContent = INTERACTION_CSS;
  doc.head.appendChild(style);
  return style;
}
