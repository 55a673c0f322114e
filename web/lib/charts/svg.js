// SVG drawing of a chart. The drawing is built as a small element tree that is either serialised
// to markup or created as DOM nodes, so text from the document never passes through an HTML parser.
import { chartAccessibilityMetadata } from './a11y.js';
import { EMBEDDED_CHART_TYPES } from './constants.js';
import { canonicalSceneOf } from './canonical.js';
import { applyPointLabelOverrides, layoutChartDataLabels } from './labels.js';
import { normalizeEmbeddedChart } from './normalize.js';
import { finiteOrNull, isRecord, round, strictHex } from './util.js';

const SVG_NS = 'http://www.w3.org/2000/svg';
const FALLBACK_FONTS = 'Segoe UI, Arial, sans-serif';

// Clip path ids must be unique in a page that shows many charts.
const CLIP_PREFIX = `veska-chart-clip-${Math.random().toString(36).slice(2, 8)}-`;
let clipCounter = 0;
function nextClipId() {
  clipCounter += 1;
  return `${CLIP_PREFIX}${clipCounter}`;
}

function el(tag, attrs, children) {
  return { tag, attrs: attrs || {}, children: Array.isArray(children) ? children : [], text: typeof children === 'string' ? children : null };
}

const n2 = (v) => round(Number(v) || 0, 2);

function fontFamily(family) {
  const f = String(family || 'Inter');
  const safe = /^[A-Za-z][A-Za-z0-9 -]*$/.test(f) ? f : `"${f.replace(/["\\]/g, '')}"`;
  return `${safe}, ${FALLBACK_FONTS}`;
}

function textEl(x, y, content, font, extra = {}) {
  return el('text', {
    x: n2(x), y: n2(y),
    'text-anchor': extra.anchor || 'middle',
    'font-family': fontFamily(font.family),
    'font-size': n2(font.size),
    'font-weight': font.weight || 400,
    ...(font.style ? { 'font-style': font.style } : {}),
    ...(font.decoration ? { 'text-decoration': font.decoration } : {}),
    ...(extra.baseline ? { 'dominant-baseline': extra.baseline } : {}),
    ...(extra.transform ? { transform: extra.transform } : {}),
    fill: font.color,
  }, String(content));
}

function lineEl(l, stroke, width) {
  return el('line', { x1: n2(l.x1), y1: n2(l.y1), x2: n2(l.x2), y2: n2(l.y2), stroke, 'stroke-width': width });
}

function pointsText(points) {
  return points.map((p) => `${n2(p.x)},${n2(p.y)}`).join(' ');
}

function dashOf(style) {
  if (style === 'dash') return '7 4';
  if (style === 'dot') return '2 3';
  return null;
}

function has(raw, key) {
  return isRecord(raw) && Object.prototype.hasOwnProperty.call(raw, key) && raw[key] !== undefined;
}

// A colour given by the page (object style): hex, transparent or a plain rgb()/hsl() text.
function pageColor(value) {
  if (typeof value !== 'string') return null;
  const t = value.trim();
  if (strictHex(t)) return t.toLowerCase();
  if (/^#[0-9a-f]{3}$/i.test(t) || /^transparent$/i.test(t) || /^(rgb|rgba|hsl|hsla)\([0-9.,%\s/+-]*\)$/i.test(t)) return t;
  return null;
}

function resolveColors(raw, chart, o) {
  const pick = (key, optionValue, chartValue) => (has(raw, key) ? chartValue : (pageColor(optionValue) ?? chartValue));
  const pickNumber = (key, optionValue, chartValue, max) => {
    if (has(raw, key)) return chartValue;
    const n = finiteOrNull(optionValue);
    return n === null ? chartValue : Math.min(max, Math.max(0, n));
  };
  const label = pick('labelColor', o.textColor, chart.labelColor);
  return {
    background: pick('chartBackground', o.background, chart.chartBackground),
    label,
    title: pick('titleColor', o.textColor, chart.titleColor),
    legend: pick('legendColor', o.textColor, chart.legendColor),
    border: pick('chartBorderColor', o.borderColor, chart.chartBorderColor),
    borderWidth: pickNumber('chartBorderWidth', o.borderWidth, chart.chartBorderWidth, 12),
    borderRadius: pickNumber('chartBorderRadius', o.borderRadius, chart.chartBorderRadius, 64),
    muted: has(raw, 'labelColor') ? chart.labelColor : (pageColor(o.mutedColor) ?? '#64748b'),
    grid: pageColor(o.gridColor) ?? '#d9dee5',
    axis: pageColor(o.axisColor) ?? '#64748b',
  };
}

function isTransparent(color) {
  return typeof color === 'string' && color.trim().toLowerCase() === 'transparent';
}

function arcPoint(cx, cy, r, a) {
  return { x: cx + r * Math.cos(a), y: cy + r * Math.sin(a) };
}

function pieNodes(scene, colors, font) {
  const { cx, cy, radius, innerRadius, doughnut, slices } = scene.pie;
  const nodes = [];
  const sep = isTransparent(colors.background) ? null : colors.background;
  const strokeAttrs = sep ? { stroke: sep, 'stroke-width': 1 } : {};
  for (const s of slices) {
    const span = s.endAngle - s.startAngle;
    if (!(span > 0)) continue;
    let d;
    if (span >= Math.PI * 2 - 1e-9) {
      d = `M ${n2(cx + radius)} ${n2(cy)} A ${n2(radius)} ${n2(radius)} 0 1 1 ${n2(cx - radius)} ${n2(cy)} A ${n2(radius)} ${n2(radius)} 0 1 1 ${n2(cx + radius)} ${n2(cy)} Z`;
      if (doughnut) {
        d += ` M ${n2(cx + innerRadius)} ${n2(cy)} A ${n2(innerRadius)} ${n2(innerRadius)} 0 1 0 ${n2(cx - innerRadius)} ${n2(cy)} A ${n2(innerRadius)} ${n2(innerRadius)} 0 1 0 ${n2(cx + innerRadius)} ${n2(cy)} Z`;
      }
      nodes.push(el('path', { d, fill: s.color, 'fill-rule': 'evenodd', ...strokeAttrs }));
      continue;
    }
    const a = arcPoint(cx, cy, radius, s.startAngle);
    const b = arcPoint(cx, cy, radius, s.endAngle);
    if (doughnut) {
      const ia = arcPoint(cx, cy, innerRadius, s.startAngle);
      const ib = arcPoint(cx, cy, innerRadius, s.endAngle);
      d = `M ${n2(a.x)} ${n2(a.y)} A ${n2(radius)} ${n2(radius)} 0 ${s.largeArc} 1 ${n2(b.x)} ${n2(b.y)} L ${n2(ib.x)} ${n2(ib.y)} A ${n2(innerRadius)} ${n2(innerRadius)} 0 ${s.largeArc} 0 ${n2(ia.x)} ${n2(ia.y)} Z`;
    } else {
      d = `M ${n2(cx)} ${n2(cy)} L ${n2(a.x)} ${n2(a.y)} A ${n2(radius)} ${n2(radius)} 0 ${s.largeArc} 1 ${n2(b.x)} ${n2(b.y)} Z`;
    }
    nodes.push(el('path', { d, fill: s.color, ...strokeAttrs }));
  }
  for (const s of slices) {
    if (!s.label || s.labelHidden) continue;
    nodes.push(textEl(s.labelPoint.x, s.labelPoint.y + 0.35 * font.size, s.label, { ...font, color: '#ffffff', weight: 600 }));
  }
  return nodes;
}

function radarNodes(scene, colors, axisFont) {
  const r = scene.radar;
  const nodes = [];
  if (!r) return nodes;
  for (const ring of r.rings) nodes.push(el('polygon', { points: pointsText(ring.points), fill: 'none', stroke: colors.grid, 'stroke-width': 1 }));
  for (const spoke of r.spokes) nodes.push(lineEl(spoke, colors.grid, 1));
  for (const l of r.labels) nodes.push(textEl(l.x, l.y, l.text, { ...axisFont, color: colors.muted }, { anchor: l.anchor }));
  for (const s of scene.series) {
    if (s.points.length < 2) continue;
    nodes.push(el('polygon', {
      points: pointsText(s.points), fill: s.color, 'fill-opacity': 0.18, stroke: s.color, 'stroke-width': 2, 'stroke-linejoin': 'round',
    }));
  }
  return nodes;
}

function axisNodes(axis, colors, axisFont, withGrid) {
  const nodes = [];
  if (!axis) return nodes;
  for (const t of axis.major) {
    if (withGrid && t.gridLine) nodes.push(lineEl(t.gridLine, colors.grid, 1));
  }
  for (const t of axis.major) {
    if (t.tickLine) nodes.push(lineEl(t.tickLine, colors.axis, 1));
    if (t.label) nodes.push(textEl(t.labelPoint.x, t.labelPoint.y, t.label, axisFont, { anchor: t.labelPoint.anchor }));
  }
  for (const t of axis.minor) nodes.push(lineEl(t.tickLine, colors.axis, 0.7));
  return nodes;
}

function markerNode(p, s) {
  if (s.marker === 'square') return el('rect', { x: n2(p.x - 2.7), y: n2(p.y - 2.7), width: 5.4, height: 5.4, fill: s.color });
  return el('circle', { cx: n2(p.x), cy: n2(p.y), r: 2.7, fill: s.color });
}

function trendNode(points, color, width) {
  return el('polyline', {
    points: pointsText(points), fill: 'none', stroke: color, 'stroke-width': n2(width), 'stroke-dasharray': '6 4',
    'stroke-opacity': 0.8, 'stroke-linecap': 'round', 'stroke-linejoin': 'round',
  });
}

function seriesNodes(scene, colors, labelFont) {
  const marks = [];
  const trends = [];
  const labels = [];
  const label = (l, color) => {
    if (!l || !l.text || l.hidden) return;
    labels.push(textEl(l.x, l.y, l.text, { ...labelFont, color }, { anchor: l.anchor || 'middle' }));
  };
  for (const s of scene.series) {
    if (s.kind === 'column' || s.kind === 'bar') {
      marks.push(el('rect', { x: n2(s.x), y: n2(s.y), width: n2(Math.max(0, s.w)), height: n2(Math.max(0, s.h)), rx: 1, fill: s.color }));
      if (s.label) label(s.label, s.label.inside ? '#ffffff' : colors.label);
    } else if (s.kind === 'trendline') {
      if (s.trendline.length >= 2) trends.push(trendNode(s.trendline, s.color, s.over === 'combo' ? 1.5 : (s.lineWidth || 2)));
    } else if (s.kind === 'line' || s.kind === 'area' || s.kind === 'scatter') {
      if (s.kind === 'area' && s.area && s.area.length >= 3) {
        marks.push(el('polygon', { points: pointsText(s.area), fill: s.color, 'fill-opacity': 0.22, stroke: 'none' }));
      }
      if (s.points.length >= 2) {
        const dash = dashOf(s.lineStyle);
        marks.push(el('polyline', {
          points: pointsText(s.points), fill: 'none', stroke: s.color, 'stroke-width': n2(s.lineWidth),
          'stroke-linejoin': 'round', 'stroke-linecap': 'round', ...(dash ? { 'stroke-dasharray': dash } : {}),
        }));
      }
      if (s.kind === 'scatter' || s.marker !== 'none') for (const p of s.points) marks.push(markerNode(p, s));
      if (s.trendline && s.trendline.length >= 2) trends.push(trendNode(s.trendline, s.color, Math.max(1, 0.8 * s.lineWidth)));
      for (const l of s.labels) label(l, colors.label);
    }
  }
  return { marks: [...marks, ...trends], labels };
}

export function chartSvgTree(raw, options = {}) {
  const o = isRecord(options) ? options : {};
  const width = Math.max(80, finiteOrNull(o.width) ?? 600);
  const height = Math.max(60, finiteOrNull(o.height) ?? 360);
  const chart = normalizeEmbeddedChart(raw, { allowedTypes: EMBEDDED_CHART_TYPES });
  const scene = canonicalSceneOf(chart, width, height);
  applyPointLabelOverrides(scene, chart);
  layoutChartDataLabels(scene, { fontSize: chart.labelFontSize });
  const colors = resolveColors(raw, chart, o);
  const meta = chartAccessibilityMetadata(chart, chart, { chartLabel: o.chartLabel || 'Chart' });

  const axisFont = { family: chart.axisLabelFontFamily, size: chart.axisLabelFontSize, color: chart.axisLabelColor };
  const labelFont = { family: chart.labelFontFamily, size: scene.labelLayout ? scene.labelLayout.fontSize : chart.labelFontSize };
  const children = [];
  const bw = colors.borderWidth;
  children.push(el('rect', {
    x: n2(bw / 2), y: n2(bw / 2), width: n2(Math.max(0, width - bw)), height: n2(Math.max(0, height - bw)),
    rx: n2(colors.borderRadius), ry: n2(colors.borderRadius),
    fill: isTransparent(colors.background) ? 'none' : colors.background,
    ...(bw > 0 ? { stroke: colors.border, 'stroke-width': n2(bw) } : { stroke: 'none' }),
  }));
  if (scene.title) {
    const fontStyle = chart.titleFontStyle;
    children.push(textEl(scene.title.x, scene.title.y, scene.title.text, {
      family: chart.titleFontFamily,
      size: chart.titleFontSize,
      weight: fontStyle === 'bold' || fontStyle === 'boldItalic' ? 600 : 400,
      style: fontStyle === 'italic' || fontStyle === 'boldItalic' ? 'italic' : null,
      decoration: chart.titleUnderline ? 'underline' : null,
      color: colors.title,
    }, { anchor: scene.title.anchor, baseline: 'middle' }));
  }
  if (scene.pie) {
    children.push(...pieNodes(scene, colors, labelFont));
  } else if (scene.type === 'radar') {
    children.push(...radarNodes(scene, colors, { family: chart.labelFontFamily, size: chart.axisLabelFontSize }));
  } else {
    if (scene.type === 'scatter') {
      children.push(...axisNodes(scene.xAxis, colors, axisFont, true));
      children.push(...axisNodes(scene.valueAxis, colors, axisFont, true));
    } else {
      children.push(...axisNodes(scene.valueAxis, colors, axisFont, true));
      if (scene.secondaryAxis) children.push(...axisNodes(scene.secondaryAxis, colors, axisFont, false));
    }
    if (scene.type !== 'scatter') {
      const p = scene.plot;
      if (chart.showYAxis) children.push(lineEl({ x1: p.x, y1: p.y, x2: p.x, y2: p.y + p.h }, colors.axis, 1));
      if (chart.showXAxis) children.push(lineEl({ x1: p.x, y1: p.y + p.h, x2: p.x + p.w, y2: p.y + p.h }, colors.axis, 1));
    }
    for (const c of scene.categories) {
      if (c.visible) children.push(textEl(c.x, c.y, c.label, axisFont, { anchor: c.anchor }));
    }
    // Marks stay inside the plot (with a little room for markers at its edges); labels may not.
    const { marks, labels } = seriesNodes(scene, colors, labelFont);
    const clipId = nextClipId();
    const p = scene.plot;
    children.push(el('defs', {}, [el('clipPath', { id: clipId }, [
      el('rect', { x: n2(p.x - 4), y: n2(p.y - 4), width: n2(p.w + 8), height: n2(p.h + 8) }),
    ])]));
    children.push(el('g', { 'clip-path': `url(#${clipId})` }, marks));
    children.push(...labels);
    const titleFont = { family: chart.axisTitleFontFamily, size: chart.axisTitleFontSize, weight: 600, color: chart.axisTitleColor };
    for (const t of scene.axisTitles) {
      const transform = t.rotate ? `rotate(${t.rotate} ${n2(t.x)} ${n2(t.y)})` : undefined;
      children.push(textEl(t.x, t.y, t.text, titleFont, { anchor: 'middle', transform }));
    }
  }
  const legendFont = { family: chart.legendFontFamily, size: chart.legendFontSize, color: colors.legend };
  for (const entry of scene.legend) {
    children.push(el('rect', { x: n2(entry.swatch.x), y: n2(entry.swatch.y), width: n2(entry.swatch.w), height: n2(entry.swatch.h), rx: 1, fill: entry.color }));
    children.push(textEl(entry.text.x, entry.text.y, entry.label, legendFont, { anchor: 'start' }));
  }
  const tree = el('svg', {
    xmlns: SVG_NS,
    class: 'veska-chart-svg',
    viewBox: `0 0 ${n2(width)} ${n2(height)}`,
    width: '100%',
    height: '100%',
    preserveAspectRatio: typeof o.preserveAspectRatio === 'string' && o.preserveAspectRatio ? o.preserveAspectRatio : 'xMidYMid meet',
    role: 'img',
    'aria-label': meta.ariaLabel,
    'data-chart-description': meta.description,
    'data-chart-type': chart.chartType,
  }, children);
  return { tree, chart, scene, metadata: meta, width, height };
}

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const NEEDS_ESCAPE = /[&<>"']/;
const escape = (v) => (typeof v === 'number' ? String(v) : (NEEDS_ESCAPE.test(v) ? String(v).replace(/[&<>"']/g, (c) => ESC[c]) : String(v)));

function nodeMarkup(node) {
  let text = `<${node.tag}`;
  const attrs = node.attrs;
  for (const key in attrs) text += ` ${key}="${escape(attrs[key])}"`;
  text += '>';
  if (node.text !== null) text += escape(node.text);
  else for (const child of node.children) text += nodeMarkup(child);
  return `${text}</${node.tag}>`;
}

export function serializeTree(node) {
  return nodeMarkup(node);
}

export function chartSvgMarkup(raw, options) {
  return serializeTree(chartSvgTree(raw, options).tree);
}

function buildDom(doc, node) {
  const element = doc.createElementNS(SVG_NS, node.tag);
  for (const [k, v] of Object.entries(node.attrs)) {
    if (k === 'xmlns') continue;
    element.setAttribute(k, String(v));
  }
  if (node.text !== null) element.textContent = node.text;
  else for (const child of node.children) element.appendChild(buildDom(doc, child));
  return element;
}

export function renderEmbeddedChartSvg(host, raw, options = {}) {
  const doc = host && host.ownerDocument;
  if (!doc || typeof doc.createElementNS !== 'function' || typeof host.replaceChildren !== 'function') return null;
  const { tree } = chartSvgTree(raw, options);
  const svg = buildDom(doc, tree);
  host.replaceChildren(svg);
  return svg;
}
