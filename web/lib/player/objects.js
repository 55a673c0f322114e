// The element of one slide object: `veska-runtime-object` > `runtime-object-visual` > `runtime-inner`,
// with its geometry and common style, the content of each object type, the accessibility pass, and
// object links and actions. A builder is made per mounted player (it reads the player's state through
// the context given to createObjectBuilder); everything it builds is plain DOM that survives being
// cloned and serialised.
import { imageAdjustmentStyleForRender } from '../core/image-adjustments.js';
import { objectStackZ } from '../core/objects.js';
import {
  accessibilityLibrary, chartsLibrary, logError, platformFacade, presentationCore, textFlowLibrary, textPathLibrary,
} from './env.js';
import { effectFilterCss, normalizeBlendMode } from './fills.js';
import { applyImageFrameEffects, applyImageRasterEffectSource, imageAdjustmentFilterCss } from './image-render.js';
import { resolveActionLink, safeWebUrl } from './links.js';
import {
  dynamicPageNumberRichHtml, interpolateRichText, plainTextToRichHtml, sanitizeFormulaMathml,
} from './richtext.js';
import { SHAPE_PATHS, SHAPE_POINTS } from '../graphics/shapes.js';
import { squareSvg, svgElement } from './svg.js';
import {
  runtimeTableCellStyle, runtimeTableCellText, runtimeTableCovered, runtimeTableMerge,
} from './tables.js';
import { clamp, cleanId, cssFontFamily, isRecord, num, record } from './util.js';
import {
  flowchartLabel, placedConnector, drawConnector, renderFlowchartVector, renderLine, renderPathVector, renderShapeBox,
  renderShapeVector, shapeLabel,
} from './vector-render.js';

const INTERACTIVE = 'input, textarea, select, button, a, [contenteditable="true"], video, audio, iframe';
export const INTERACTIVE_SELECTOR = INTERACTIVE;

const IMAGE_MASK_CLIPS = Object.freeze({
  hexagon: 'polygon(25% 0%,75% 0%,100% 50%,75% 100%,25% 100%,0% 50%)',
  star: 'polygon(50% 0%,61% 35%,98% 35%,68% 57%,79% 94%,50% 72%,21% 94%,32% 57%,2% 35%,39% 35%)',
});
const IMAGE_MASKS = ['none', 'ellipse', 'rounded', 'hexagon', 'star', 'heart'];

function px(value) {
  return `${value}px`;
}

// Geometry, stacking, blend mode, visibility, tooltip and accessibility attributes of an object element.
export function applyCommonStyle(element, object, zBase = 0) {
  const style = record(object.style);
  Object.assign(element.style, {
    left: px(num(object.x, 0)),
    top: px(num(object.y, 0)),
    width: px(Math.max(1, num(object.width, 100))),
    height: px(Math.max(1, num(object.height, 60))),
    opacity: String(clamp(num(object.opacity, 1), 0, 1)),
    transform: `rotate(${num(object.rotation, 0)}deg) scaleX(${style.flipX === true ? -1 : 1}) scaleY(${style.flipY === true ? -1 : 1})`,
    zIndex: String(objectStackZ(object, zBase)),
    mixBlendMode: normalizeBlendMode(style.blendMode),
  });
  element.classList.toggle('hidden-runtime-object', object.visible === false);
  if (object.tooltip) {
    element.setAttribute('data-tooltip', String(object.tooltip));
    element.setAttribute('data-tooltip-position', String(object.tooltipPosition || 'top'));
  } else {
    element.removeAttribute('data-tooltip');
    element.removeAttribute('data-tooltip-position');
  }
  element.removeAttribute('title');
  const a11y = accessibilityLibrary();
  if (a11y && typeof a11y.applyToElement === 'function') {
    a11y.applyToElement(element, object, { focusable: object.focusable === true, tabOrder: object.tabOrder });
    if (object.type === 'text') element.removeAttribute('aria-label');
  }
}

function accessibleName(object) {
  const c = record(object.content);
  const candidates = [record(object.accessibility).label, c.alt, c.text, c.label, c.question, object.tooltip, object.name];
  for (const value of candidates) {
    const trimmed = value === undefined || value === null ? '' : String(value).trim();
    if (trimmed) return trimmed;
  }
  return '';
}

function accessibilityPass(inner, object) {
  const a11y = record(object.accessibility);
  const c = record(object.content);
  const name = accessibleName(object);
  const img = [...inner.children].find((child) => child.tagName === 'IMG');
  if (img) img.setAttribute('alt', a11y.decorative === true ? '' : String(c.alt || a11y.label || ''));
  for (const control of inner.querySelectorAll('input, select, textarea, button')) {
    if (control.hasAttribute('aria-label') || control.closest('label')) continue;
    if (name) control.setAttribute('aria-label', name);
    if (a11y.description && !control.hasAttribute('aria-description')) control.setAttribute('aria-description', String(a11y.description));
  }
  if ((object.type === 'audio' || object.type === 'video') && a11y.transcript) {
    const doc = inner.ownerDocument;
    const transcript = doc.createElement('span');
    transcript.className = 'sr-only';
    transcript.id = `a11y-transcript-${cleanId(object.id)}`;
    transcript.textContent = String(a11y.transcript);
    inner.appendChild(transcript);
    const media = inner.querySelector(object.type);
    if (media) media.setAttribute('aria-describedby', transcript.id);
  }
}

// Opens a text link's address outside the page, so following it never replaces the page that shows
// the player (an editor would lose its unsaved work); empty and in-page addresses do nothing.
function followTextLink(event, anchor) {
  event.stopPropagation();
  event.preventDefault();
  const href = (anchor.getAttribute('href') || '').trim();
  if (!/^(https?:|mailto:)/i.test(href)) return;
  const platform = platformFacade();
  if (platform && typeof platform.openExternal === 'function') {
    Promise.resolve(platform.openExternal(href)).catch(() => {});
    return;
  }
  const view = anchor.ownerDocument.defaultView;
  if (view && typeof view.open === 'function') view.open(href, '_blank', 'noopener,noreferrer');
}

export function createObjectBuilder(ctx) {
  const { project } = ctx;
  const settings = project.settings;
  const typography = record(settings.typographyDefaults);

  function textStyle(object) {
    const flow = textFlowLibrary();
    if (flow && typeof flow.effectiveTextStyle === 'function') {
      try {
        const style = flow.effectiveTextStyle(project, object);
        if (isRecord(style)) return style;
      } catch { /* the object's own style below */ }
    }
    return record(object.style);
  }

  function storyLayout(id) {
    const cache = ctx.layoutCache();
    if (!cache) return null;
    const layout = typeof cache.get === 'function' ? cache.get(id) : cache[id];
    return layout && typeof layout.html === 'string' ? layout : null;
  }

  function buildText(inner, object, objects) {
    const c = record(object.content);
    let html;
    if (c.pageNumberField) {
      html = dynamicPageNumberRichHtml(c.html, Math.max(0, num(settings.pageNumberOffset, 0)) + ctx.currentIndex() + 1);
    } else {
      const layout = storyLayout(object.id);
      if (layout) html = layout.html;
      else html = typeof c.html === 'string' && c.html ? c.html : plainTextToRichHtml(c.text);
    }
    const s = textStyle(object);
    const own = record(object.style);
    const align = String(s.textAlign || 'left');
    Object.assign(inner.style, {
      fontFamily: cssFontFamily(s.fontFamily || typography.fontFamily || 'Inter'),
      fontSize: px(num(s.fontSize, num(typography.fontSize, 14))),
      fontWeight: String(s.fontWeight || typography.fontWeight || 400),
      color: String(s.color || typography.color || '#000000'),
      lineHeight: String(s.lineHeight || typography.lineHeight || 1.2),
      fontStyle: String(s.fontStyle || 'normal'),
      textDecoration: String(s.textDecoration || 'none'),
      textAlign: align,
      letterSpacing: typeof s.letterSpacing === 'string' && s.letterSpacing ? s.letterSpacing : px(num(s.letterSpacing, 0)),
      textTransform: String(s.textTransform || 'none'),
      display: 'block',
      boxSizing: 'border-box',
      padding: [own.paddingTop, own.paddingRight, own.paddingBottom, own.paddingLeft].map((v) => px(num(v, 0))).join(' '),
      alignContent: s.verticalAlign === 'center' ? 'center' : (s.verticalAlign === 'flex-end' ? 'end' : 'start'),
    });
    const body = interpolateRichText(html, ctx.interpolate);
    const targetId = c.textPathTargetId;
    const target = targetId ? objects.find((o) => o && o.id === targetId) : null;
    const textPath = textPathLibrary();
    if (target && textPath && typeof textPath.eligibleTarget === 'function' && textPath.eligibleTarget(object, target)) {
      inner.setAttribute('data-dtp-text-path', '1');
      const base = {
        fontFamily: s.fontFamily || typography.fontFamily || 'Inter',
        fontSize: num(s.fontSize, num(typography.fontSize, 14)),
        fontWeight: s.fontWeight || typography.fontWeight || 400,
        fontStyle: s.fontStyle || 'normal',
        textDecoration: s.textDecoration || 'none',
        color: s.color || typography.color || '#000000',
      };
      if (textPath.renderInto(inner, object, target, body, base) !== false) return;
      inner.removeAttribute('data-dtp-text-path');
    }
    inner.innerHTML = body;
    const columns = clamp(Math.round(num(own.columns, 1)), 1, 8);
    if (columns > 1) {
      Object.assign(inner.style, { columnCount: String(columns), columnGap: px(clamp(num(own.columnGap, 24), 0, 200)), columnFill: 'auto' });
    } else {
      Object.assign(inner.style, { columnCount: 'auto', columnGap: 'normal', columnFill: 'balance' });
    }
    ctx.applyRuntimeTextWrap(inner, object, objects);
    const flow = textFlowLibrary();
    if (flow && typeof flow.applyContinuationPresentation === 'function') {
      try { flow.applyContinuationPresentation(inner, align); } catch { /* cosmetic only */ }
    }
    for (const anchor of inner.querySelectorAll('a')) anchor.addEventListener('click', (event) => followTextLink(event, anchor));
  }

  function applyFormulaVisual(inner, content, style) {
    const c = record(content);
    const s = record(style);
    const doc = inner.ownerDocument;
    inner.classList.add('formula-content');
    const align = s.textAlign;
    Object.assign(inner.style, {
      display: 'flex',
      overflow: 'hidden',
      boxSizing: 'border-box',
      color: String(s.color || '#17202a'),
      fontSize: px(clamp(num(s.fontSize, 40), 10, 200)),
      justifyContent: align === 'left' ? 'flex-start' : (align === 'right' ? 'flex-end' : 'center'),
      alignItems: s.verticalAlign === 'flex-start' || s.verticalAlign === 'flex-end' ? s.verticalAlign : 'center',
      textAlign: String(align || 'center'),
    });
    const math = sanitizeFormulaMathml(c.mathml);
    if (math) {
      inner.innerHTML = math;
      const node = inner.querySelector('math');
      if (node) Object.assign(node.style, { fontSize: '1em', color: 'inherit', maxWidth: '100%', maxHeight: '100%' });
      return;
    }
    const fallback = doc.createElement('div');
    fallback.className = 'formula-fallback';
    fallback.textContent = c.latex ? String(c.latex) : 'Formula';
    Object.assign(fallback.style, {
      whiteSpace: 'pre-wrap', overflowWrap: 'anywhere', wordBreak: 'break-all', fontFamily: 'monospace', fontSize: '0.45em',
      color: c.mathError ? '#b42318' : 'inherit',
    });
    inner.appendChild(fallback);
  }

  function renderRuntimeChart(inner, object) {
    const charts = chartsLibrary();
    if (!charts || typeof charts.renderEmbeddedChartSvg !== 'function') throw new Error('Veska Charts shared SVG renderer unavailable');
    const s = record(object.style);
    const visuals = record(charts.CANONICAL_CHART_VISUALS);
    const width = Math.max(80, num(object.width, 640));
    const height = Math.max(60, num(object.height, 380));
    const foreground = s.color || visuals.text || '#17202a';
    const content = { ...record(object.content) };
    const fillIn = (key, value) => {
      if ((content[key] === undefined || content[key] === null || content[key] === '') && value !== undefined && value !== '') content[key] = value;
    };
    fillIn('chartBackground', s.background || visuals.background || '#ffffff');
    fillIn('chartBorderColor', s.borderColor || '#cfd8d3');
    fillIn('chartBorderWidth', Math.max(0, num(s.borderWidth, 1)));
    fillIn('chartBorderRadius', Math.max(0, num(s.radius, 8)));
    if (s.fontFamily) for (const key of ['titleFontFamily', 'labelFontFamily', 'legendFontFamily']) fillIn(key, s.fontFamily);
    for (const key of ['titleColor', 'labelColor', 'legendColor']) fillIn(key, foreground);
    const core = presentationCore();
    const chart = core && typeof core.normalizeChartContent === 'function' ? core.normalizeChartContent(content) : content;
    inner.classList.add('chart-content');
    Object.assign(inner.style, { background: 'transparent', border: 'none', borderRadius: '0', overflow: 'hidden' });
    charts.renderEmbeddedChartSvg(inner, chart, {
      width, height, gridColor: s.gridColor || visuals.grid, chartLabel: 'Chart', preserveAspectRatio: 'none',
    });
  }

  function maskBorder(inner, mask, style) {
    const s = record(style);
    inner.style.border = '';
    inner.style.boxShadow = '';
    for (const old of inner.querySelectorAll(':scope > .image-mask-border')) old.remove();
    const width = clamp(num(s.borderWidth, 0), 0, 40);
    if (width <= 0) return;
    const color = String(s.borderColor || '#667085');
    const doc = inner.ownerDocument;
    if (mask === 'none' || mask === 'rounded' || mask === 'ellipse') {
      const border = doc.createElement('span');
      border.className = 'image-mask-border image-mask-border-box';
      let radius = '0';
      if (mask === 'ellipse') radius = '50%';
      else if (mask === 'rounded') radius = px(clamp(num(s.maskRadius, 24), 0, 1000));
      Object.assign(border.style, { border: `${width}px solid ${color}`, borderRadius: radius, zIndex: '2' });
      inner.appendChild(border);
      return;
    }
    const svg = squareSvg(doc, 'image-mask-border', { style: 'position:absolute;inset:0;width:100%;height:100%;z-index:2' });
    const outline = mask === 'heart'
      ? svgElement(doc, 'path', { d: SHAPE_PATHS.heart })
      : svgElement(doc, 'polygon', { points: SHAPE_POINTS[mask] });
    for (const [name, value] of Object.entries({
      fill: 'none', stroke: color, 'stroke-width': width, 'vector-effect': 'non-scaling-stroke', 'stroke-linejoin': 'round', 'stroke-linecap': 'round',
    })) outline.setAttribute(name, String(value));
    svg.appendChild(outline);
    inner.appendChild(svg);
  }

  function applyImageVisualStyle(img, inner, style, objectId) {
    const s = record(style);
    img.style.filter = imageAdjustmentFilterCss(s, objectId, inner.ownerDocument);
    applyImageRasterEffectSource(img, imageAdjustmentStyleForRender({ ...s }));
    const cropWidth = num(s.cropImageWidth, 0);
    const cropHeight = num(s.cropImageHeight, 0);
    if (s.cropManual === true && cropWidth > 0 && cropHeight > 0) {
      Object.assign(img.style, {
        position: 'absolute', left: px(num(s.cropImageX, 0)), top: px(num(s.cropImageY, 0)),
        width: px(Math.max(1, cropWidth)), height: px(Math.max(1, cropHeight)), objectFit: 'fill', transform: 'none', maxWidth: 'none',
      });
    } else {
      const zoom = clamp(num(s.cropZoom, 100), 10, 500);
      Object.assign(img.style, {
        objectFit: s.objectFit === 'fill' || s.objectFit === 'contain' ? s.objectFit : 'cover',
        objectPosition: `${clamp(num(s.cropX, 50), 0, 100)}% ${clamp(num(s.cropY, 50), 0, 100)}%`,
        width: '100%',
        height: '100%',
        transform: zoom !== 100 ? `scale(${zoom / 100})` : '',
        transformOrigin: zoom !== 100 ? 'center' : '',
      });
    }
    const mask = IMAGE_MASKS.includes(s.imageMask) ? s.imageMask : 'none';
    inner.style.clipPath = IMAGE_MASK_CLIPS[mask] || '';
    if (mask === 'ellipse') inner.style.borderRadius = '50%';
    else if (mask === 'rounded') inner.style.borderRadius = px(clamp(num(s.maskRadius, 24), 0, 1000));
    else inner.style.borderRadius = '';
    applyImageFrameEffects(inner, { ...s, imageMask: mask });
    maskBorder(inner, mask, s);
  }

  function buildImage(inner, object) {
    const c = record(object.content);
    const img = inner.ownerDocument.createElement('img');
    if (c.src) img.setAttribute('src', String(c.src));
    img.setAttribute('alt', c.alt ? String(c.alt) : '');
    img.decoding = 'async';
    img.draggable = false;
    applyImageVisualStyle(img, inner, object.style, object.id);
    inner.appendChild(img);
  }

  function buildTable(inner, object) {
    const doc = inner.ownerDocument;
    const c = record(object.content);
    const s = record(object.style);
    inner.classList.add('runtime-table-wrap');
    Object.assign(inner.style, { borderRadius: px(num(s.radius, 6)), overflow: 'hidden' });
    const rows = clamp(Math.round(num(c.rows, 4)), 1, 30);
    const columns = clamp(Math.round(num(c.columns, 4)), 1, 12);
    const table = doc.createElement('table');
    table.className = 'runtime-table';
    const family = cssFontFamily(s.fontFamily || typography.fontFamily || 'Inter');
    const fontSize = num(s.fontSize, 18);
    Object.assign(table.style, { fontFamily: family, fontSize: px(fontSize) });
    const widths = Array.isArray(c.columnWidths) ? c.columnWidths : [];
    const heights = Array.isArray(c.rowHeights) ? c.rowHeights : [];
    const colgroup = doc.createElement('colgroup');
    for (let k = 0; k < columns; k += 1) {
      const col = doc.createElement('col');
      col.style.width = `${num(widths[k], 100 / columns)}%`;
      colgroup.appendChild(col);
    }
    table.appendChild(colgroup);
    const header = c.headerRow !== false;
    for (let r = 0; r < rows; r += 1) {
      const tr = doc.createElement('tr');
      tr.style.height = `${num(heights[r], 100 / rows)}%`;
      for (let k = 0; k < columns; k += 1) {
        if (runtimeTableCovered(c, r, k)) continue;
        const isHeader = header && r === 0;
        const cell = doc.createElement(isHeader ? 'th' : 'td');
        const merge = runtimeTableMerge(c, r, k);
        if (merge) {
          cell.rowSpan = merge.rowSpan;
          cell.colSpan = merge.columnSpan;
        }
        const text = runtimeTableCellText(c, r, k);
        cell.textContent = typeof ctx.interpolate === 'function' ? String(ctx.interpolate(text)) : text;
        const cs = runtimeTableCellStyle(object, r, k, isHeader, { fontFamily: family, fontSize });
        const css = {};
        for (const [key, value] of Object.entries(cs)) {
          css[key] = typeof value === 'number' && /^(fontSize|padding|border.*Width)/.test(key) ? px(value) : String(value);
        }
        if (typeof cs.fontFamily === 'string' && cs.fontFamily !== family) css.fontFamily = cssFontFamily(cs.fontFamily);
        Object.assign(cell.style, css);
        tr.appendChild(cell);
      }
      table.appendChild(tr);
    }
    inner.appendChild(table);
  }

  function buildWeb(inner, object) {
    const c = record(object.content);
    const s = record(object.style);
    const frame = inner.ownerDocument.createElement('iframe');
    frame.setAttribute('src', safeWebUrl(c.url) || 'about:blank');
    frame.setAttribute('title', String(c.title || object.name || 'Web'));
    frame.setAttribute('sandbox', 'allow-scripts allow-forms allow-same-origin allow-popups');
    frame.setAttribute('referrerpolicy', 'no-referrer');
    Object.assign(frame.style, { width: '100%', height: '100%', border: '0' });
    Object.assign(inner.style, {
      background: String(s.background || '#fff'),
      border: `${Math.max(0, num(s.borderWidth, 1))}px solid ${s.borderColor || '#cfd8d3'}`,
      borderRadius: px(Math.max(0, num(s.radius, 6))),
      overflow: 'hidden',
      boxSizing: 'border-box',
    });
    inner.appendChild(frame);
  }

  function buildVideo(inner, object) {
    const doc = inner.ownerDocument;
    const c = record(object.content);
    const s = record(object.style);
    const media = ctx.extensions.media;
    if (c.embedUrl) {
      const frame = doc.createElement('iframe');
      frame.setAttribute('src', safeWebUrl(c.embedUrl) || 'about:blank');
      frame.setAttribute('allow', 'autoplay; fullscreen; picture-in-picture');
      // An embedded player may run its scripts but never navigate the page that shows the slides.
      frame.setAttribute('sandbox', 'allow-scripts allow-same-origin allow-presentation allow-popups');
      frame.setAttribute('allowfullscreen', '');
      frame.setAttribute('title', String(c.title || object.name || 'Video'));
      Object.assign(frame.style, { width: '100%', height: '100%', border: '0' });
      inner.appendChild(frame);
      return;
    }
    const custom = ctx.options.customVideoPlayer === true;
    const video = doc.createElement('video');
    if (!custom) {
      video.controls = c.controls !== false;
      Object.assign(inner.style, {
        background: String(s.background || '#111820'),
        border: `${Math.max(0, num(s.borderWidth, 0))}px solid ${s.borderColor || '#2f3a40'}`,
        borderRadius: px(Math.max(0, num(s.radius, 8))),
        overflow: 'hidden',
        boxSizing: 'border-box',
      });
    }
    video.autoplay = c.autoplay === true;
    video.loop = false;
    video.playsInline = true;
    video.setAttribute('playsinline', '');
    media.configure(video, object);
    media.attachCaptions(video, object);
    const src = c.src ? String(c.src) : '';
    if (/^data:video\//i.test(src)) video.preload = 'auto';
    video.style.objectFit = String(s.objectFit || 'contain');
    if (custom) media.mountVideoPlayer(inner, video, object);
    else inner.appendChild(video);
    media.assignSource(video, src);
  }

  function buildAudio(inner, object) {
    const c = record(object.content);
    const media = ctx.extensions.media;
    const audio = inner.ownerDocument.createElement('audio');
    audio.controls = false;
    audio.autoplay = c.autoplay === true;
    audio.loop = false;
    media.configure(audio, object);
    const src = c.src ? String(c.src) : '';
    if (/^data:audio\//i.test(src)) audio.preload = 'auto';
    media.mountAudioPlayer(inner, audio, object);
    media.assignSource(audio, src);
  }

  function buildContent(inner, object, objects) {
    const doc = inner.ownerDocument;
    const c = record(object.content);
    const s = record(object.style);
    switch (object.type) {
      case 'text': buildText(inner, object, objects); break;
      case 'formula': applyFormulaVisual(inner, c, s); break;
      case 'chart': renderRuntimeChart(inner, object); break;
      case 'image': buildImage(inner, object); break;
      case 'table': buildTable(inner, object); break;
      case 'web': buildWeb(inner, object); break;
      case 'video': buildVideo(inner, object); break;
      case 'audio': buildAudio(inner, object); break;
      case 'line': renderLine(inner, s); break;
      case 'connector': inner.classList.add('connector-vector-content'); drawConnector(inner, object); break;
      case 'path':
        inner.classList.add('path-vector-content');
        renderPathVector(inner, c, s, {}, object.id, object);
        break;
      case 'flowchart': {
        inner.classList.add('flowchart-vector-content');
        renderFlowchartVector(inner, c.flowType, s, {}, object.id, object);
        inner.appendChild(flowchartLabel(doc, String(c.text || 'Process'), s, typography));
        break;
      }
      default: {
        const kind = String(c.shapeType || 'rectangle');
        const defaults = record(record(settings.objectDefaults).shape);
        inner.classList.add('shape-vector-content');
        inner.setAttribute('data-shape-type', kind);
        if (!renderShapeVector(inner, kind, s, defaults, {}, object.id, object)) renderShapeBox(inner, kind, s, defaults, object);
        const label = c.text === undefined || c.text === null ? '' : String(c.text);
        inner.appendChild(shapeLabel(doc, typeof ctx.interpolate === 'function' ? String(ctx.interpolate(label)) : label, s, typography));
      }
    }
  }

  function performAction(element, visual, object, link, resolved) {
    const options = ctx.options;
    switch (resolved.action) {
      case 'none': return;
      case 'previous-page': ctx.goRelative(-1); return;
      case 'next-page': ctx.goRelative(1); return;
      case 'first-page': ctx.renderSlide(0, false); return;
      case 'last-page': ctx.renderSlide(project.slides.length - 1, false); return;
      case 'last-visited-page': {
        const previous = ctx.previousIndex();
        if (previous >= 0) ctx.renderSlide(previous, false);
        return;
      }
      case 'hide': element.style.visibility = 'hidden'; return;
      case 'fade-out': {
        if (typeof visual.animate !== 'function') { element.style.visibility = 'hidden'; return; }
        const animation = visual.animate([{ opacity: 1 }, { opacity: 0 }], { duration: 350, fill: 'forwards' });
        animation.onfinish = () => { element.style.visibility = 'hidden'; };
        return;
      }
      case 'stop': {
        const doc = element.ownerDocument;
        const leave = doc.fullscreenElement && typeof doc.exitFullscreen === 'function'
          ? Promise.resolve(doc.exitFullscreen()).catch(() => {}) : Promise.resolve();
        leave.then(() => { if (typeof options.onStop === 'function') options.onStop(); });
        return;
      }
      case 'sound': {
        const src = String(link.soundSrc || resolved.rawTarget || '');
        let handled = false;
        if (typeof options.onPresentationSound === 'function') {
          try { handled = options.onPresentationSound({ object, link, src }) === true; } catch { handled = false; }
        }
        if (!handled && /^(data:audio\/|blob:)/i.test(src)) {
          try { Promise.resolve(new Audio(src).play()).catch(() => {}); } catch { /* ignored */ }
        }
        return;
      }
      case 'verb':
        if (typeof options.onPresentationVerb === 'function') {
          try {
            options.onPresentationVerb({ object, link, verb: link.verb === undefined || link.verb === null ? '' : String(link.verb), target: resolved.rawTarget });
          } catch { /* swallowed */ }
        }
        return;
      default:
        if (resolved.kind === 'slide') {
          const index = project.slides.findIndex((slide) => slide.id === resolved.target);
          if (index >= 0) ctx.renderSlide(index, false);
          return;
        }
        if (resolved.action === 'show' || resolved.action === 'execute') {
          const platform = platformFacade();
          if (platform && typeof platform.openExternal === 'function') Promise.resolve(platform.openExternal(resolved.target)).catch(() => {});
        }
    }
  }

  function wireLink(element, visual, object) {
    const link = record(object.content).actionLink;
    const resolved = resolveActionLink(link);
    if (!resolved || !resolved.live) return;
    element.classList.add('runtime-linked-object');
    element.style.cursor = 'pointer';
    const tab = element.getAttribute('tabindex');
    if (tab === null || !(Number(tab) >= 0)) element.tabIndex = 0;
    element.setAttribute('role', resolved.command ? 'button' : 'link');
    element.addEventListener('click', (event) => {
      event.preventDefault();
      event.stopPropagation();
      performAction(element, visual, object, link, resolved);
    });
    element.addEventListener('keydown', (event) => {
      if (event.target !== element || (event.key !== 'Enter' && event.key !== ' ')) return;
      event.preventDefault();
      event.stopPropagation();
      element.click();
    });
  }

  // The finished element of an object, not yet attached; objects is the list the object lives in.
  function createRuntimeObject(source, zBase = 0, objects = null) {
    const list = Array.isArray(objects) ? objects : ctx.objectsContaining(source);
    const object = source.type === 'connector' ? placedConnector(source, list).object : source;
    const doc = ctx.document;
    const element = doc.createElement('div');
    element.className = 'veska-runtime-object';
    element.setAttribute('data-object-id', String(object.id));
    element.setAttribute('data-type', String(object.type || 'shape'));
    applyCommonStyle(element, object, zBase);
    const visual = doc.createElement('div');
    visual.className = 'runtime-object-visual';
    const inner = doc.createElement('div');
    inner.className = 'runtime-inner';
    visual.appendChild(inner);
    element.appendChild(visual);
    const style = record(object.style);
    inner.style.filter = effectFilterCss(object.type === 'image' ? imageAdjustmentStyleForRender({ ...style }) : style);
    buildContent(inner, object, list);
    accessibilityPass(inner, object);
    wireLink(element, visual, object);
    try {
      ctx.extensions.animations.objectBuilt(element, source, visual);
    } catch (error) {
      logError('animation hook failed', error);
    }
    return element;
  }

  return { createRuntimeObject, applyCommonStyle };
}
