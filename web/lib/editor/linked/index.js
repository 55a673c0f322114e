// The linked-text section of the editor: the layout cache behind every canvas render, the slices
// text frames show, the flow ports and links, the "Text flow" panel section, and editing one story
// across linked frames. Other sections reach it only through canvas hooks.
import { addCanvasHook } from '../canvas/hooks.js';
import { createLinkedTextFramesFromColumns } from '../canvas/page-guides.js';
import { registerCommand } from '../commands.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { els, state } from '../state.js';
import { activeObjects } from '../interaction/selection.js';
import { richTextPlainText } from '../../richtext/sanitize.js';
import { setDirty } from '../dirty.js';
import { notePresentationPaste } from '../project-flows.js';
import { commitInlineFormatMutation } from '../history.js';
import {
  record, flowLib, wrapLib, refreshDtpTextLayout, dtpTextInfo, linkedChain, syncDtpTextPathGeometry, isOverset, dtpEffectiveTextStyle,
} from './layout.js';
import { renderDtpFlowLinks, renderDtpFlowPorts } from './frames.js';
import { renderTextFlowSection } from './panel.js';
import { installTextPathHooks } from './text-path.js';
import {
  linkedStoryEditLayer, renderLinkedStoryEditOverlay, linkedStoryBookmarkFromSelection, linkedStoryRangeFromGlobalBookmark,
  replaceLinkedStorySelection, refreshLinkedStoryEditView, scheduleLinkedStoryLiveReflow, syncLinkedStoryFromBoxes,
  propagateLinkedContinuationBlockStyle,
} from './story-edit.js';

export * from './layout.js';
export * from './frames.js';
export * from './story-edit.js';
export { dtpTextFlowPropertiesHtml } from './panel.js';
export * from './text-path.js';

export function applyTextWrapExclusions(inner, textObject, objects) {
  for (const old of inner.querySelectorAll('.text-wrap-exclusion')) old.remove();
  const lib = wrapLib();
  if (!lib || record(textObject.style).wrapAroundObjects !== true) return;
  let profile = null;
  try { profile = lib.computeProfile(textObject, objects); } catch { profile = null; }
  if (!profile) return;
  for (const side of ['right', 'left']) {
    const shape = lib.cssShape(profile, side);
    if (!shape) continue;
    const el = inner.ownerDocument.createElement('div');
    el.className = `text-wrap-exclusion text-wrap-${side}`;
    el.setAttribute('aria-hidden', 'true');
    el.setAttribute('contenteditable', 'false');
    Object.assign(el.style, { float: side, width: `${shape.width}px`, height: `${profile.innerH}px`, shapeOutside: shape.shape, pointerEvents: 'none', userSelect: 'none', visibility: 'hidden' });
    inner.insertBefore(el, inner.firstChild);
  }
}

function storyEdit(kind, fn) {
  const layer = linkedStoryEditLayer();
  const bm = state.inlineTextStoryGlobalBookmark;
  const flow = flowLib();
  if (!layer || !bm || bm.collapsed || !flow) return undefined;
  const root = flow.byId(state.project).get(bm.rootId);
  if (!root) return undefined;
  const html = flow.normalizeStoryHtml(fn(flow, String(record(root.object.content).html || ''), bm));
  root.object.content = { ...record(root.object.content), html, text: richTextPlainText(html) };
  if (!state.dirty) setDirty(true);
  refreshLinkedStoryEditView(bm, { restoreNative: true });
  commitInlineFormatMutation(kind, false, { rootId: root.object.id });
  return true;
}

function storyContext(object) {
  const frames = linkedChain(object);
  if (frames.length < 2) return null;
  const info = dtpTextInfo(object);
  return {
    rootId: frames[0].object.id, start: info ? info.start : 0, end: info ? info.end : 0,
    segmentStart: info ? info.start : 0, segmentEnd: info ? info.end : 0, frameIds: [object.id],
  };
}

let installed = false;

export function installLinkedText() {
  if (installed) return;
  installed = true;
  // One linked text frame per column of the page (the columns of the presentation's layout).
  registerCommand('column-text-frames', () => createLinkedTextFramesFromColumns().length > 0);
  state.dtpTextLayoutCache = state.dtpTextLayoutCache instanceof Map ? state.dtpTextLayoutCache : new Map();
  addCanvasHook('canvas:layout', (lists) => {
    // Each layer names the whole list its objects live in after the objects it draws.
    const seen = new Set();
    for (const item of Array.isArray(lists) ? lists : []) {
      const arrays = Array.isArray(item) ? item.filter((x) => Array.isArray(x)) : [];
      const objects = arrays[arrays.length - 1];
      if (objects && !seen.has(objects)) { seen.add(objects); syncDtpTextPathGeometry(objects); }
    }
    refreshDtpTextLayout();
  });
  addCanvasHook('text:refreshLayout', () => { refreshDtpTextLayout(); });
  // Text pasted into a linked story goes to the authorship journal like any other paste.
  addCanvasHook('text:pasted', (rootId, text) => { if (text) notePresentationPaste(text, rootId); });
  addCanvasHook('text:html', (object) => {
    const info = dtpTextInfo(object);
    return info && typeof info.html === 'string' ? info.html : undefined;
  });
  addCanvasHook('object:element', (node, inner, object, ctx = {}) => {
    if (!object || object.type !== 'text' || record(object.content).textPathTargetId) return;
    if (record(object.style).wrapAroundObjects === true) applyTextWrapExclusions(inner, object, ctx.objects || activeObjects());
    const info = dtpTextInfo(object);
    const flow = flowLib();
    if (info && flow) {
      for (const p of inner.querySelectorAll('p')) {
        if (p.hasAttribute('data-veska-flow-continuation-start')) p.style.marginTop = '0px';
        if (p.hasAttribute('data-veska-flow-continuation-end')) p.style.marginBottom = '0px';
      }
      try { flow.applyContinuationPresentation(inner, dtpEffectiveTextStyle(object).textAlign); } catch { /* cosmetic */ }
    }
  });
  addCanvasHook('canvas:overlay', (canvas) => {
    renderLinkedStoryEditOverlay(canvas);
    renderDtpFlowLinks(canvas);
    renderDtpFlowPorts(canvas);
  });
  addCanvasHook('interaction:live', () => {
    if (!els.canvas) return;
    renderDtpFlowLinks(els.canvas);
    renderDtpFlowPorts(els.canvas);
  });
  addCanvasHook('renderAll:panels', () => renderTextFlowSection());
  addCanvasHook('properties:rendered', () => renderTextFlowSection());
  installTextPathHooks(addCanvasHook);
  addCanvasHook('text:linkedLayer', () => linkedStoryEditLayer() || undefined);
  addCanvasHook('text:storyContext', (object) => storyContext(object) || undefined);
  addCanvasHook('text:syncLinked', () => (linkedStoryEditLayer() ? syncLinkedStoryFromBoxes() : undefined));
  addCanvasHook('text:storyRange', (inner) => {
    const layer = linkedStoryEditLayer();
    const bm = state.inlineTextStoryGlobalBookmark;
    if (!layer || inner !== layer || !bm || bm.rootId !== layer.dataset.storyRootId) return undefined;
    return linkedStoryRangeFromGlobalBookmark(layer, bm) || undefined;
  });
  addCanvasHook('text:selectionSaved', (inner) => {
    const layer = linkedStoryEditLayer();
    if (!layer || inner !== layer) return;
    const bm = linkedStoryBookmarkFromSelection(layer, null);
    if (bm && !(bm.collapsed && state.inlineTextStoryCanonicalEditPending)) state.inlineTextStoryGlobalBookmark = bm;
  });
  addCanvasHook('text:reflow', () => { if (linkedStoryEditLayer()) scheduleLinkedStoryLiveReflow(); });
  addCanvasHook('text:continuationBlockStyle', (property, value) => (linkedStoryEditLayer() ? propagateLinkedContinuationBlockStyle(property, value) : undefined));
  addCanvasHook('text:rebuildLinkedLayer', () => { refreshLinkedStoryEditView(state.inlineTextStoryGlobalBookmark, { restoreNative: true }); });
  addCanvasHook('text:styleLinkedRange', (property, value) => storyEdit(`linked-${property}`, (flow, html, bm) => flow.styleHtmlRange(html, bm.start, bm.end, property, value)));
  addCanvasHook('text:lineHeightLinkedRange', (value) => storyEdit('linked-lineHeight', (flow, html, bm) => flow.styleBlockRange(html, bm.start, bm.end, 'lineHeight', value)));
  addCanvasHook('text:clearLinkedRange', () => storyEdit('linked-clear', (flow, html, bm) => flow.clearInlineFormattingRange(html, bm.start, bm.end)));
  addCanvasHook('text:setSharedStyle', (object, key, value) => {
    const flow = flowLib();
    return flow && state.project ? (flow.setSharedStyle(state.project, object, key, value) || undefined) : undefined;
  });
  addCanvasHook('text:storyRoot', (object) => {
    const flow = flowLib();
    return flow && state.project ? flow.rootEntry(state.project, object)?.object || undefined : undefined;
  });
  addCanvasHook('text:overset', (object) => (isOverset(object) ? true : undefined));
  addCanvasHook('linkedStory:bookmark', () => {
    const layer = linkedStoryEditLayer();
    return layer ? linkedStoryBookmarkFromSelection(layer, null) || undefined : undefined;
  });
  addCanvasHook('linkedStory:replace', (html, kind, bookmark) => (linkedStoryEditLayer() ? replaceLinkedStorySelection(html, kind, bookmark) : undefined));
  void canvasObjectNode;
}
