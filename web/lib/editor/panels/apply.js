// The pipeline from a dynamic control to the document: read the control's value, write it at its
// `data-prop` path (with the few paths that need more than a plain write), redraw the canvas live,
// and on `change` make one undo entry.
import { normalizeBlendMode } from '../../model/colors.js';
import { resizeTableContent } from '../../model/tables.js';
import { normalizeFontFamilyName } from '../../fonts/names.js';
import { syncConnectorGeometry } from '../canvas/connectors.js';
import { canvasHookValue, runCanvasHooks } from '../canvas/hooks.js';
import { commitHistory } from '../history.js';
import { objectServices } from '../objects/services.js';
import { activeObjects, primaryObject, selectedObjects } from '../objects/scope.js';
import { renderCanvas, renderSlides } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { state } from '../state.js';
import { normalizeEmbedUrl, normalizeWebUrl } from './addresses.js';
import { cornerRadiusLinked } from './controls.js';
import { setPath } from './write.js';
import { noteObjectsWritten } from '../written.js';

const REBUILD_PATHS = new Set([
  'style.fillType', 'style.gradientType', 'style.gradientUseMid', 'content.shapeType', 'style.imageMask',
  'content.closed', 'content.latex', 'style.wrapAroundObjects', 'content.textPathTargetId', 'style.columns',
  'style.gradientShape',
]);
const CORNERS = ['radiusTL', 'radiusTR', 'radiusBR', 'radiusBL'];

const clamp = (value, min, max) => Math.min(max, Math.max(min, value));
const finite = (value, fallback) => (Number.isFinite(value) ? value : fallback);

let rebuildPanel = () => {};
export function setPanelRebuilder(fn) {
  rebuildPanel = typeof fn === 'function' ? fn : () => {};
}

// The value a control holds: checkbox state, number (0 when unreadable), colour (the proxy may give
// "transparent") or text. undefined for an empty number field.
export function controlValue(control) {
  if (control.type === 'checkbox') return Boolean(control.checked);
  if (control.type === 'number' || control.type === 'range') {
    if (String(control.value).trim() === '') return undefined;
    const n = Number(control.value);
    return Number.isFinite(n) ? n : 0;
  }
  if (control.type === 'color') return control.dataset.colorValue === 'transparent' ? 'transparent' : control.value;
  return control.value;
}

// Clamps and normalisations of plain paths. Answers the value to store.
export function normalizePropertyValue(object, path, value, project = state.project) {
  const typography = project?.settings?.typographyDefaults || {};
  if (path === 'tabOrder') return clamp(Math.round(finite(Number(value), 0)), 0, 9999);
  if (path === 'style.blendMode') return normalizeBlendMode(value);
  if (object.type === 'text') {
    if (path === 'style.fontSize') return clamp(finite(Number(value), Number(typography.fontSize) || 32), 8, 240);
    if (path === 'style.lineHeight') return clamp(finite(Number(value), 1.2), 0.6, 5);
    if (path === 'style.fontFamily') return normalizeFontFamilyName(value);
    if (path === 'style.columns') return clamp(Math.round(finite(Number(value), 1)), 1, 8);
    if (path === 'style.columnGap') return clamp(finite(Number(value), 24), 0, 200);
    if (path === 'style.textPathStartOffset') return clamp(finite(Number(value), 0), 0, 100);
    if (path === 'style.textPathBaseline') return clamp(finite(Number(value), 0), -300, 300);
  }
  if (path === 'style.fontFamily') return normalizeFontFamilyName(value);
  return value;
}

// Writes one property of one object (no history, no drawing). Answers the value written, or
// undefined when nothing was written.
export function writeObjectProperty(object, path, raw, { commit = false, objects = activeObjects() } = {}) {
  if (!object || typeof object !== 'object') return undefined;
  if (!object.style || typeof object.style !== 'object') object.style = {};
  if (!object.content || typeof object.content !== 'object') object.content = {};
  const style = object.style;
  const content = object.content;
  if ((path === 'content.fromId' || path === 'content.toId') && object.type === 'connector') {
    content[path.slice(8)] = String(raw || '');
    content[path === 'content.fromId' ? 'fromAnchor' : 'toAnchor'] = '';
    if (raw) syncConnectorGeometry(object, objects);
    return content[path.slice(8)];
  }
  if ((path === 'content.rows' || path === 'content.columns') && object.type === 'table') {
    const rows = path === 'content.rows' ? raw : content.rows;
    const columns = path === 'content.columns' ? raw : content.columns;
    object.content = resizeTableContent(content, rows, columns);
    return object.content[path.slice(8)];
  }
  if (path === 'content.videoUrl') {
    content.videoUrl = String(raw ?? '').trim();
    content.embedUrl = normalizeEmbedUrl(content.videoUrl);
    if (content.videoUrl) content.src = '';
    return content.videoUrl;
  }
  if (path === 'content.url' && object.type === 'web') {
    content.url = normalizeWebUrl(raw, { placeholder: true });
    return content.url;
  }
  if (path === 'content.textPathTargetId' && object.type === 'text') {
    // Putting the frame on a path (or taking it off) belongs to the linked-text section.
    const stored = canvasHookValue('text:pathTarget', object, String(raw ?? ''), objects);
    if (stored !== undefined) return stored;
  }
  if (path === 'content.latex' && object.type === 'formula') {
    content.latex = String(raw ?? '');
    if (commit) objectServices.fitFormula?.(object);
    return content.latex;
  }
  const corner = /^style\.(radius(?:TL|TR|BR|BL))$/.exec(path);
  if (corner && cornerRadiusLinked(style, Number(style.radius) || 0)) {
    const v = Math.max(0, finite(Number(raw), 0));
    style.radius = v;
    for (const key of CORNERS) style[key] = v;
    style.radiusLinked = true;
    return v;
  }
  const value = normalizePropertyValue(object, path, raw);
  const styleKey = object.type === 'text' && /^style\.[A-Za-z]+$/.test(path) ? path.slice(6) : '';
  if (styleKey) {
    // A frame of a linked story shares its text style with the whole chain; a new base size, line
    // height or family also replaces those of the story's inline formatting.
    if (canvasHookValue('text:setSharedStyle', object, styleKey, value) !== true) style[styleKey] = value;
    runCanvasHooks('text:baseStyleChanged', object, styleKey);
    return value;
  }
  if (!setPath(object, path, value)) return undefined;
  if (path === 'style.gradientRadiusX' || path === 'style.gradientRadiusY') style.gradientCustomSize = true;
  return value;
}

// The event's control → the selected object. Answers true when the event was handled.
export function applyDynamicProperty(event, commit) {
  const control = event?.target?.closest?.('[data-prop]');
  if (!control || control.closest('[data-gradient-stop-editor]')) return false;
  const objects = activeObjects();
  if (selectedObjects(objects).length !== 1) return false;
  const object = primaryObject(objects);
  if (!object || object.locked) return false;
  const path = control.dataset.prop;
  if (path === 'parentId') {
    if (!commit) return true;
    runCanvasHooks('object:reparent', object, control.value);
    commitHistory();
    renderCanvas();
    renderSlides();
    return true;
  }
  const raw = controlValue(control);
  if (raw === undefined) return false;
  const before = JSON.stringify([object.style?.lineWidth, object.style?.borderWidth, object.content?.closed]);
  noteObjectsWritten([object]);
  const written = writeObjectProperty(object, path, raw, { commit, objects });
  if (written === undefined) return false;
  if (commit && path === 'content.url' && object.type === 'web') control.value = written;
  if (path.startsWith('style.radius') && /^style\.radius(TL|TR|BR|BL)$/.test(path) && object.style.radiusLinked) {
    for (const field of control.closest('[data-corner-controls]')?.querySelectorAll('[data-corner-radius]') || []) field.value = written;
  }
  // The box follows a stroke change already while the value is typed (the commit then sees no change).
  const after = JSON.stringify([object.style?.lineWidth, object.style?.borderWidth, object.content?.closed]);
  if (after !== before) runCanvasHooks('object:refitGeometry', object);
  if (commit) {
    commitHistory();
    renderSlides();
    if (REBUILD_PATHS.has(path)) rebuildPanel();
    notifyRibbonState();
  }
  renderCanvas();
  return true;
}

export const handleDynamicPropertyInput = (event) => applyDynamicProperty(event, false);
export const handleDynamicPropertyChange = (event) => applyDynamicProperty(event, true);

// The corner lock: linking takes max(0, top-left, else radius) for all four corners.
export function toggleCornerRadiusLock(object) {
  if (!object || object.locked) return false;
  const style = object.style || (object.style = {});
  const linked = cornerRadiusLinked(style, Number(style.radius) || 0);
  if (linked) {
    style.radiusLinked = false;
  } else {
    const v = Math.max(0, finite(Number(style.radiusTL), finite(Number(style.radius), 0)));
    style.radius = v;
    for (const key of CORNERS) style[key] = v;
    style.radiusLinked = true;
  }
  commitHistory();
  renderCanvas();
  renderSlides();
  rebuildPanel();
  return true;
}
