// The one element that stands for an object on the canvas and in every thumbnail: the outer
// element (position, stacking, rotation, flips, blend mode and state classes), the inner element
// (`object-content`, with the effect filter and the reflection) and the content of each type.
import { reflectionCss } from '../../graphics/effects.js';
import { objectStackZ } from '../../core/objects.js';
import { cssFontFamilyValue } from '../../fonts/names.js';
import { normalizeBlendMode } from '../../model/colors.js';
import { pageNumberHtml } from '../../model/page-numbers.js';
import { absolutePosition } from '../../model/scene.js';
import { objectDefaults, typographyDefaults } from '../../model/settings.js';
import { normalizeWebUrl } from '../../model/links.js';
import { finiteNumber, isPlainObject, range, roundTo } from '../../model/util.js';
import { sanitizeRichTextHtml, sanitizeRichTextTree } from '../../richtext/sanitize.js';
import { t } from '../i18n.js';
import { state } from '../state.js';
import { syncConnectorGeometry, renderConnectorVector } from './connectors.js';
import { htmlNode, treeToFragment } from './dom.js';
import { renderChartInto } from './chart.js';
import { applyFormulaVisual } from './formula.js';
import { canvasHookValue, runCanvasHooks } from './hooks.js';
import { applyImageVisualStyle } from './images.js';
import { attachLabelEditing } from './label-editing.js';
import { canvasAudioView, paintAudioParts } from './audio-playback.js';
import { cornerRadiusCss, effectFilterCss, fillCss, lineBarCss, lineMarkerElement } from './paint.js';
import { appendTableSelectors, buildTableElement } from './table.js';
import { renderFlowchartVector, renderPathVector, renderShapeVector } from './vectors.js';

const record = (value) => (isPlainObject(value) ? value : {});
const px = (value) => `${roundTo(value, 3)}px`;
const colour = (value, fallback) => (typeof value === 'string' && value.trim() ? value : fallback);

export const SCOPE_BASES = Object.freeze({ master: 0, slide: 10000, masterTop: 20000 });

// Sanitised rich-text trees by their HTML, so thumbnails and canvas do not parse the same text twice.
const richTreeCache = new Map();
const RICH_TREE_CACHE_LIMIT = 400;

function richTree(html) {
  const key = typeof html === 'string' ? html : '';
  let tree = richTreeCache.get(key);
  if (!tree) {
    tree = sanitizeRichTextTree(key);
    richTreeCache.set(key, tree);
    if (richTreeCache.size > RICH_TREE_CACHE_LIMIT) richTreeCache.delete(richTreeCache.keys().next().value);
  }
  return tree;
}

export function selectedIdSet() {
  const ids = state.selectedObjectIds;
  if (ids instanceof Set) return ids;
  return new Set(Array.isArray(ids) ? ids : []);
}

export function iconElement(doc, name) {
  const host = htmlNode(doc, 'i', '');
  host.setAttribute('data-lucide', name);
  host.setAttribute('aria-hidden', 'true');
  const icons = globalThis.VeskaIcons;
  if (icons && typeof icons.hydrate === 'function') {
    try { icons.hydrate(host); } catch { /* the empty host stays */ }
  }
  return host;
}

function textFlowLibrary() {
  return globalThis.VeskaDtpTextFlow || null;
}

function textPathLibrary() {
  return globalThis.VeskaDtpTextPath || null;
}

export function effectiveTextStyle(object, project) {
  const lib = textFlowLibrary();
  if (lib && typeof lib.effectiveTextStyle === 'function' && project) {
    try {
      const style = lib.effectiveTextStyle(project, object);
      if (isPlainObject(style)) return style;
    } catch { /* the frame's own style below */ }
  }
  return record(object.style);
}

function textTypography(style) {
  const s = record(style);
  const out = {
    fontFamily: cssFontFamilyValue(s.fontFamily),
    fontSize: px(range(s.fontSize, 1, 1000, 18)),
    fontWeight: String(s.fontWeight || '400'),
    fontStyle: String(s.fontStyle || 'normal'),
    textDecoration: String(s.textDecoration || 'none'),
    color: colour(s.color, '#17202a'),
    textAlign: String(s.textAlign || 'left'),
    letterSpacing: px(finiteNumber(s.letterSpacing) ?? 0),
    textTransform: String(s.textTransform || 'none'),
  };
  if (finiteNumber(s.lineHeight) !== undefined) out.lineHeight = String(s.lineHeight);
  return out;
}

function buildText(inner, object, ctx) {
  const doc = inner.ownerDocument;
  const s = effectiveTextStyle(object, ctx.project);
  const c = record(object.content);
  inner.classList.add('text-content');
  const columns = Math.min(8, Math.max(1, Math.round(finiteNumber(record(object.style).columns) ?? 1)));
  Object.assign(inner.style, textTypography(s), {
    display: 'block',
    paddingTop: px(finiteNumber(s.paddingTop) ?? 0),
    paddingRight: px(finiteNumber(s.paddingRight) ?? 0),
    paddingBottom: px(finiteNumber(s.paddingBottom) ?? 0),
    paddingLeft: px(finiteNumber(s.paddingLeft) ?? 0),
    alignContent: s.verticalAlign === 'center' ? 'center' : (s.verticalAlign === 'flex-end' ? 'end' : 'start'),
    overflowWrap: 'break-word',
  });
  if (columns > 1) {
    Object.assign(inner.style, {
      columnCount: String(columns), columnGap: px(range(record(object.style).columnGap, 0, 200, 24)), columnFill: 'auto',
      // Columns fill line by line: without this one engine moves a paragraph's lone last line of a
      // column over to the next one and another does not.
      orphans: '1', widows: '1',
    });
  }
  let html = canvasHookValue('text:html', object, ctx);
  if (typeof html !== 'string') html = typeof c.html === 'string' ? c.html : '';
  if (c.pageNumberField) html = pageNumberHtml(ctx.pageIndex ?? 0, html || '<p></p>');
  const pathLib = textPathLibrary();
  const target = c.textPathTargetId ? (ctx.objects || []).find((o) => o && o.id === c.textPathTargetId) : null;
  if (target && pathLib && typeof pathLib.renderInto === 'function') {
    const rendered = pathLib.renderInto(inner, object, target, sanitizeRichTextHtml(html), s);
    if (rendered !== false) {
      if (!ctx.thumbnail && state.inlineTextEditId === object.id) {
        const proxy = htmlNode(doc, 'div', 'dtp-text-path-edit-proxy');
        Object.assign(proxy.style, textTypography(s));
        proxy.appendChild(treeToFragment(doc, richTree(html)));
        inner.appendChild(proxy);
      }
      return;
    }
  }
  inner.appendChild(treeToFragment(doc, richTree(html)));
}

function plainLabel(doc, className, text, style, typography, defaults) {
  const s = record(style);
  const ty = record(typography);
  const label = htmlNode(doc, 'div', className, text);
  const align = s.textAlign || defaults.textAlign;
  Object.assign(label.style, {
    color: colour(s.color, ty.color || defaults.color),
    fontFamily: cssFontFamilyValue(s.fontFamily || ty.fontFamily),
    fontSize: px(finiteNumber(s.fontSize) ?? finiteNumber(ty.fontSize) ?? defaults.fontSize),
    fontWeight: String(s.fontWeight || ty.fontWeight || defaults.fontWeight),
    fontStyle: String(s.fontStyle || 'normal'),
    textDecoration: String(s.textDecoration || 'none'),
    lineHeight: String(finiteNumber(s.lineHeight) ?? finiteNumber(ty.lineHeight) ?? 1.2),
    textAlign: align,
    justifyContent: align === 'left' ? 'flex-start' : (align === 'right' ? 'flex-end' : 'center'),
  });
  return label;
}

function buildShape(node, inner, object, ctx) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  const c = record(object.content);
  const kind = typeof c.shapeType === 'string' && c.shapeType ? c.shapeType : 'rectangle';
  node.dataset.shapeType = kind;
  const defaults = record(objectDefaults(ctx.project).shape);
  const geometry = { width: object.width, height: object.height };
  if (!renderShapeVector(inner, kind, s, defaults, null, object.id, geometry)) {
    Object.assign(inner.style, {
      background: fillCss(s, defaults.fill || '#e8eef2', geometry),
      border: `${Math.max(0, finiteNumber(s.borderWidth) ?? finiteNumber(defaults.borderWidth) ?? 1)}px solid ${colour(s.borderColor, defaults.borderColor || '#667085')}`,
      borderRadius: cornerRadiusCss(s, finiteNumber(defaults.radius) ?? 0, kind === 'oval'),
      clipPath: 'none',
    });
  }
  const label = plainLabel(doc, 'shape-text', typeof c.text === 'string' ? c.text : '', s, typographyDefaults(ctx.project),
    { textAlign: 'center', color: '#17202a', fontSize: 18, fontWeight: '400' });
  label.style.alignItems = s.verticalAlign === 'flex-start' || s.verticalAlign === 'flex-end' ? s.verticalAlign : 'center';
  if (!ctx.thumbnail && state.shapeTextEditId === object.id) {
    label.classList.add('inline-shape-editing');
    attachLabelEditing(label, object, 'shape');
  }
  node.appendChild(label);
}

function buildFlowchart(node, inner, object, ctx) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  const c = record(object.content);
  renderFlowchartVector(inner, c.flowType || 'process', s, null, object.id, { width: object.width, height: object.height });
  const text = typeof c.text === 'string' && c.text ? c.text : t('flowProcess');
  const label = plainLabel(doc, 'flowchart-text', text, { ...s, lineHeight: s.lineHeight }, typographyDefaults(ctx.project),
    { textAlign: 'center', color: '#17202a', fontSize: 22, fontWeight: '600' });
  if (!ctx.thumbnail && state.flowchartTextEditId === object.id) {
    label.classList.add('inline-flowchart-editing');
    attachLabelEditing(label, object, 'flowchart');
  }
  node.appendChild(label);
}

function buildLine(inner, object) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  inner.classList.add('editor-line-content');
  const bar = htmlNode(doc, 'span', 'editor-line');
  const css = lineBarCss(s);
  Object.assign(bar.style, { height: css.height, background: css.background });
  if (css.backgroundSize) Object.assign(bar.style, { backgroundSize: css.backgroundSize, backgroundRepeat: css.backgroundRepeat });
  inner.appendChild(bar);
  for (const side of ['start', 'end']) {
    const marker = lineMarkerElement(doc, s[`${side}Marker`], side, s);
    if (marker) inner.appendChild(marker);
  }
}

function boxLook(inner, s, defaults) {
  Object.assign(inner.style, {
    background: colour(s.background, defaults.background),
    border: `${Math.max(0, finiteNumber(s.borderWidth) ?? defaults.borderWidth)}px solid ${colour(s.borderColor, defaults.borderColor)}`,
    borderRadius: px(Math.max(0, finiteNumber(s.radius) ?? defaults.radius)),
  });
}

function buildComment(inner, object) {
  const s = record(object.style);
  const c = record(object.content);
  inner.classList.add('comment-card', 'comment-icon-only');
  boxLook(inner, s, { background: '#f5840b', borderWidth: 1, borderColor: '#d8b84a', radius: 8 });
  Object.assign(inner.style, { color: colour(s.color, '#ffffff'), display: 'grid', placeItems: 'center' });
  inner.title = typeof c.text === 'string' && c.text ? c.text : t('comment');
  inner.appendChild(iconElement(inner.ownerDocument, 'message-square'));
}

function buildWeb(inner, object) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  const c = record(object.content);
  inner.classList.add('web-frame-content');
  boxLook(inner, s, { background: '#fff', borderWidth: 1, borderColor: '#cfd8d3', radius: 6 });
  inner.style.overflow = 'hidden';
  const frame = htmlNode(doc, 'iframe');
  const url = normalizeWebUrl(c.url);
  frame.src = typeof url === 'string' && url ? url : 'about:blank';
  frame.title = c.title || object.name || 'Web';
  frame.setAttribute('sandbox', 'allow-scripts allow-forms allow-same-origin allow-popups');
  frame.setAttribute('referrerpolicy', 'no-referrer');
  Object.assign(frame.style, { width: '100%', height: '100%', border: '0', display: 'block' });
  inner.appendChild(frame);
}

function buildVideo(inner, object) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  const c = record(object.content);
  boxLook(inner, s, { background: '#111820', borderWidth: 0, borderColor: '#2f3a40', radius: 8 });
  inner.style.overflow = 'hidden';
  if (typeof c.src === 'string' && c.src) {
    const video = htmlNode(doc, 'video');
    video.muted = true;
    video.defaultMuted = true;
    video.volume = range(c.volume, 0, 100, 100) / 100;
    video.preload = ['none', 'metadata', 'auto'].includes(c.preload) ? c.preload : 'metadata';
    if (c.posterSrc) video.poster = c.posterSrc;
    video.src = c.src;
    Object.assign(video.style, { width: '100%', height: '100%', display: 'block', objectFit: s.objectFit || 'contain' });
    inner.appendChild(video);
  } else {
    const placeholder = htmlNode(doc, 'div', 'video-placeholder');
    placeholder.appendChild(iconElement(doc, 'video'));
    inner.appendChild(placeholder);
  }
}

function buildAudio(inner, object, ctx) {
  const doc = inner.ownerDocument;
  const s = record(object.style);
  const c = record(object.content);
  inner.classList.add('editor-audio-player');
  const projectColor = record(record(ctx.project).settings).projectColor;
  inner.style.setProperty('--audio-bg', colour(s.background, '#ffffff'));
  inner.style.setProperty('--audio-text', colour(s.color, '#344054'));
  inner.style.setProperty('--audio-fill', colour(s.fill, colour(projectColor, '#f5840b')));
  inner.style.setProperty('--audio-track', colour(s.trackColor, '#dbe7e2'));
  inner.style.setProperty('--audio-control', colour(s.controlColor, '#ffffff'));
  inner.style.setProperty('--audio-radius', px(Math.max(0, finiteNumber(s.radius) ?? 8)));
  inner.style.border = `${Math.max(0, finiteNumber(s.borderWidth) ?? 1)}px solid ${colour(s.borderColor, '#c8d0d8')}`;
  const parts = [];
  if (c.controls !== false) {
    const toggle = htmlNode(doc, 'span', 'editor-audio-toggle');
    toggle.dataset.state = 'play';
    toggle.appendChild(iconElement(doc, 'play'));
    // On the canvas the button is a keyboard stop too: Enter or Space plays and pauses.
    if (!ctx.thumbnail) {
      toggle.setAttribute('role', 'button');
      toggle.tabIndex = 0;
      toggle.setAttribute('aria-label', t('mediaPlayPause'));
      toggle.setAttribute('aria-pressed', 'false');
    }
    parts.push(toggle);
  }
  if (c.showSeek !== false) parts.push(htmlNode(doc, 'span', 'editor-audio-track'));
  if (c.showDuration !== false) parts.push(htmlNode(doc, 'span', 'editor-audio-time', '0:00 / 0:00'));
  if (c.showVolume !== false) {
    const volume = htmlNode(doc, 'span', 'editor-audio-volume');
    volume.appendChild(iconElement(doc, 'volume-2'));
    volume.appendChild(htmlNode(doc, 'span', 'editor-audio-volume-track'));
    parts.push(volume);
  }
  if (!parts.length) {
    const label = htmlNode(doc, 'span', 'editor-audio-no-controls');
    label.appendChild(iconElement(doc, 'audio-lines'));
    label.appendChild(htmlNode(doc, 'span', 'editor-audio-name', c.fileName || t('audio')));
    parts.push(label);
  }
  for (const part of parts) inner.appendChild(part);
  // A sound started on the canvas keeps showing its state when the element is built again.
  if (!ctx.thumbnail) paintAudioParts(inner, canvasAudioView(object.id), iconElement);
}

function buildImage(inner, object, ctx) {
  const c = record(object.content);
  if (typeof c.src !== 'string' || !c.src) return;
  const img = htmlNode(inner.ownerDocument, 'img', 'editor-image');
  img.alt = typeof c.alt === 'string' ? c.alt : '';
  img.decoding = 'async';
  img.setAttribute('src', c.src);
  inner.appendChild(img);
  const onlySelected = selectedIdSet().size === 1 && selectedIdSet().has(object.id);
  applyImageVisualStyle(img, inner, object.style, object.id, {
    previewOriginal: !ctx.thumbnail && onlySelected && state.imageAdjustmentsPreviewOriginal === true,
    quality: !ctx.thumbnail && onlySelected && state.imageAdjustmentLivePreview ? 'live' : 'full',
  });
}

function tableSelectionFor(object) {
  const selection = state.tableCellSelection;
  return isPlainObject(selection) && selection.objectId === object.id ? selection : null;
}

// The classes that say how the object stands in the editor (selection, scope, locks, editing).
function stateClasses(node, object, scope, ctx) {
  const c = record(object.content);
  const list = node.classList;
  const activeScope = state.activeScope || 'slide';
  if (c.pageNumberField) list.add('master-page-number');
  if (object.masterOverrideOf) list.add('master-local-override');
  if ((scope === 'master' || scope === 'masterTop') && activeScope === 'slide') list.add('master-override-source');
  if (object.locked) list.add('locked');
  if (object.visible === false) list.add('hidden-object');
  if (ctx.thumbnail) return;
  const inActiveScope = scope === activeScope;
  const ids = selectedIdSet();
  const selected = inActiveScope && ids.has(object.id);
  if (selected) {
    list.add('selected', 'multi-selected');
    if (object.groupId) list.add('group-selected');
    if (ids.size === 1) list.add('blend-ui-external');
  }
  if (state.pathEditId && state.pathEditId === object.id) list.add('path-node-editing');
  if (!inActiveScope) list.add('context-object');
  const isolation = state.isolationContext;
  if (isPlainObject(isolation) && isolation.id && object.groupId !== isolation.id) list.add('isolation-dimmed');
  if (state.imageCropEditId && state.imageCropEditId === object.id) list.add('image-crop-editing');
}

// Builds the element of one object; `scope` is slide, master, masterTop or thumbnail.
export function createEditorObject(object, scope, zBase = 0, objects = null, renderContext = {}) {
  const ctx = { ...record(renderContext) };
  const doc = ctx.doc || globalThis.document;
  const list = Array.isArray(objects) ? objects : (Array.isArray(ctx.objects) ? ctx.objects : []);
  ctx.objects = list;
  ctx.thumbnail = ctx.thumbnail === true || scope === 'thumbnail';
  if (object.type === 'connector' && (record(object.content).fromId || record(object.content).toId)) {
    syncConnectorGeometry(object, list);
  }
  const s = record(object.style);
  const position = absolutePosition(object, list);
  const node = htmlNode(doc, 'div', `canvas-object object-${object.type}`);
  node.dataset.objectId = object.id;
  node.dataset.scope = scope;
  const width = Math.max(1, finiteNumber(object.width) ?? 1);
  const height = Math.max(1, finiteNumber(object.height) ?? 1);
  Object.assign(node.style, {
    left: px(position.x),
    top: px(position.y),
    width: px(width),
    height: px(height),
    zIndex: String(objectStackZ(object, zBase)),
    opacity: String(range(object.opacity, 0, 1, 1)),
    transform: `rotate(${roundTo(finiteNumber(object.rotation) ?? 0, 4)}deg) scale(${s.flipX === true ? -1 : 1}, ${s.flipY === true ? -1 : 1})`,
    mixBlendMode: normalizeBlendMode(s.blendMode),
  });
  stateClasses(node, object, scope, ctx);
  const inner = htmlNode(doc, 'div', 'object-content');
  inner.style.mixBlendMode = 'normal';
  if (object.type !== 'image') inner.style.filter = effectFilterCss(s);
  const reflection = reflectionCss(s);
  if (reflection !== 'none') inner.style.webkitBoxReflect = reflection;
  node.appendChild(inner);
  switch (object.type) {
    case 'text': buildText(inner, object, ctx); break;
    case 'comment': buildComment(inner, object); break;
    case 'formula': applyFormulaVisual(inner, object.content, s); break;
    case 'chart': renderChartInto(inner, object); break;
    case 'web': buildWeb(inner, object); break;
    case 'shape': buildShape(node, inner, object, ctx); break;
    case 'path': renderPathVector(inner, object.content, s, null, object.id, { width, height }); break;
    case 'flowchart': buildFlowchart(node, inner, object, ctx); break;
    case 'connector': renderConnectorVector(inner, object); break;
    case 'line': buildLine(inner, object); break;
    case 'image': buildImage(inner, object, ctx); break;
    case 'table': {
      buildTableElement(inner, object, ctx.thumbnail ? null : tableSelectionFor(object));
      const ids = selectedIdSet();
      if (!ctx.thumbnail && !object.locked && ids.size === 1 && ids.has(object.id) && (state.activeScope || 'slide') === scope) {
        appendTableSelectors(node, object);
      }
      break;
    }
    case 'video': buildVideo(inner, object); break;
    case 'audio': buildAudio(inner, object, ctx); break;
    default: break;
  }
  runCanvasHooks('object:element', node, inner, object, { ...ctx, scope });
  return node;
}

// A stand-in for an object whose element could not be built: same place and stacking, nothing drawn.
export function createFailedObjectPlaceholder(object, scope, zBase, objects, doc = globalThis.document) {
  const node = htmlNode(doc, 'div', `canvas-object object-${String(object && object.type)} object-render-failed`);
  node.dataset.objectId = String(object && object.id);
  node.dataset.scope = scope;
  const position = absolutePosition(object, objects);
  Object.assign(node.style, {
    left: px(position.x), top: px(position.y),
    width: px(Math.max(1, finiteNumber(object && object.width) ?? 1)),
    height: px(Math.max(1, finiteNumber(object && object.height) ?? 1)),
    zIndex: String(objectStackZ(object, zBase)),
    transform: `rotate(${roundTo(finiteNumber(object && object.rotation) ?? 0, 4)}deg)`,
  });
  return node;
}
