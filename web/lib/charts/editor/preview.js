// The dialog's live preview: the chart's canonical drawing (the same element tree the slide
// renderer serialises) painted onto a 2D canvas.
import { chartSvgTree } from '../svg.js';
import { normalizeEmbeddedChart } from '../normalize.js';
import { EMBEDDED_CHART_TYPES } from '../constants.js';
import { readEmbeddedChartEditor } from './fields.js';

const FONT_TAIL = ', Segoe UI, Arial, sans-serif';
const num = (v, d = 0) => (Number.isFinite(Number(v)) ? Number(v) : d);
const none = (v) => v === undefined || v === null || v === 'none' || v === 'transparent';

function points(text) {
  return String(text || '').trim().split(/\s+/).map((pair) => pair.split(',').map(Number)).filter((p) => p.length === 2 && p.every(Number.isFinite));
}

function stroke(ctx, a) {
  if (none(a.stroke)) return;
  ctx.save();
  ctx.strokeStyle = a.stroke;
  ctx.lineWidth = num(a['stroke-width'], 1);
  ctx.globalAlpha *= num(a['stroke-opacity'], 1);
  if (a['stroke-dasharray']) ctx.setLineDash(String(a['stroke-dasharray']).split(/[\s,]+/).map(Number));
  ctx.lineJoin = a['stroke-linejoin'] || 'miter';
  ctx.lineCap = a['stroke-linecap'] || 'butt';
  ctx.stroke();
  ctx.restore();
}

function fill(ctx, a, rule) {
  if (none(a.fill ?? '#000')) return;
  ctx.save();
  ctx.fillStyle = a.fill ?? '#000';
  ctx.globalAlpha *= num(a['fill-opacity'], 1);
  ctx.fill(rule || 'nonzero');
  ctx.restore();
}

function drawText(ctx, node, state) {
  const a = node.attrs;
  const family = String(a['font-family'] || 'Inter').split(',')[0].trim();
  const size = Math.min(96, Math.max(6, num(a['font-size'], 12)));
  ctx.save();
  const transform = /rotate\(\s*(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s*\)/.exec(a.transform || '');
  let x = num(a.x);
  let y = num(a.y);
  if (transform) {
    ctx.translate(num(transform[2]), num(transform[3]));
    ctx.rotate((num(transform[1]) * Math.PI) / 180);
    x -= num(transform[2]);
    y -= num(transform[3]);
  }
  ctx.font = `${a['font-style'] === 'italic' ? 'italic ' : ''}${a['font-weight'] || 400} ${size}px ${family}${FONT_TAIL}`;
  ctx.fillStyle = a.fill || '#17202a';
  ctx.textAlign = { start: 'left', middle: 'center', end: 'right' }[a['text-anchor']] || 'left';
  // Texts are drawn vertically centred; SVG texts without a baseline sit on theirs.
  ctx.textBaseline = 'middle';
  if (a['dominant-baseline'] !== 'middle') y -= size * 0.35;
  const text = String(node.text ?? '');
  ctx.fillText(text, x, y);
  if (a['text-decoration'] === 'underline') {
    const width = ctx.measureText(text).width;
    const left = ctx.textAlign === 'center' ? x - width / 2 : (ctx.textAlign === 'right' ? x - width : x);
    ctx.fillRect(left, y + 0.4 * size, width, Math.max(1, size / 15));
  }
  ctx.restore();
  return state;
}

function roundRectPath(ctx, x, y, w, h, r) {
  const radius = Math.max(0, Math.min(r, w / 2, h / 2));
  ctx.beginPath();
  if (typeof ctx.roundRect === 'function') ctx.roundRect(x, y, w, h, radius);
  else ctx.rect(x, y, w, h);
}

function drawNode(ctx, node, env) {
  const a = node.attrs || {};
  switch (node.tag) {
    case 'svg': case 'g': {
      ctx.save();
      const clip = /url\(#([^)]+)\)/.exec(a['clip-path'] || '');
      if (clip && env.clips.has(clip[1])) {
        const r = env.clips.get(clip[1]);
        ctx.beginPath();
        ctx.rect(r.x, r.y, r.w, r.h);
        ctx.clip();
      }
      for (const child of node.children) drawNode(ctx, child, env);
      ctx.restore();
      return;
    }
    case 'defs':
      for (const clip of node.children) {
        const rect = clip.children?.[0]?.attrs;
        if (clip.tag === 'clipPath' && rect) env.clips.set(clip.attrs.id, { x: num(rect.x), y: num(rect.y), w: num(rect.width), h: num(rect.height) });
      }
      return;
    case 'rect':
      roundRectPath(ctx, num(a.x), num(a.y), num(a.width), num(a.height), num(a.rx));
      fill(ctx, a);
      stroke(ctx, a);
      return;
    case 'circle':
      ctx.beginPath();
      ctx.arc(num(a.cx), num(a.cy), num(a.r), 0, Math.PI * 2);
      fill(ctx, a);
      stroke(ctx, a);
      return;
    case 'line':
      ctx.beginPath();
      ctx.moveTo(num(a.x1), num(a.y1));
      ctx.lineTo(num(a.x2), num(a.y2));
      stroke(ctx, { stroke: '#000', ...a });
      return;
    case 'polyline': case 'polygon': {
      const list = points(a.points);
      if (!list.length) return;
      ctx.beginPath();
      list.forEach(([x, y], i) => (i ? ctx.lineTo(x, y) : ctx.moveTo(x, y)));
      if (node.tag === 'polygon') ctx.closePath();
      if (node.tag === 'polygon' || !none(a.fill ?? 'none')) fill(ctx, a);
      stroke(ctx, a);
      return;
    }
    case 'path': {
      if (typeof Path2D !== 'function') return;
      const path = new Path2D(String(a.d || ''));
      ctx.save();
      if (!none(a.fill ?? '#000')) {
        ctx.fillStyle = a.fill ?? '#000';
        ctx.fill(path, a['fill-rule'] === 'evenodd' ? 'evenodd' : 'nonzero');
      }
      if (!none(a.stroke)) {
        ctx.strokeStyle = a.stroke;
        ctx.lineWidth = num(a['stroke-width'], 1);
        ctx.stroke(path);
      }
      ctx.restore();
      return;
    }
    case 'text':
      drawText(ctx, node, env);
      return;
    default:
  }
}

// Draws the chart into the canvas at its element's size. Answers false without a canvas.
export function paintEmbeddedChartCanvas(canvas, raw, options = {}) {
  if (!canvas || typeof canvas.getContext !== 'function') return false;
  const ctx = canvas.getContext('2d');
  if (!ctx) return false;
  const box = typeof canvas.getBoundingClientRect === 'function' ? canvas.getBoundingClientRect() : null;
  const width = box && box.width > 0 ? box.width : 560;
  const height = box && box.height > 0 ? box.height : 315;
  const win = canvas.ownerDocument?.defaultView;
  const ratio = Math.min(2, Math.max(1, Number(options.pixelRatio ?? win?.devicePixelRatio) || 1));
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, width, height);
  const chart = normalizeEmbeddedChart(raw, { allowedTypes: EMBEDDED_CHART_TYPES });
  const { tree } = chartSvgTree(chart, { ...options, width, height });
  drawNode(ctx, tree, { clips: new Map() });
  return true;
}

export function refreshEmbeddedChartPreview(root, previous, options = {}) {
  const chart = readEmbeddedChartEditor(root, previous);
  const canvas = root ? root.querySelector('[data-chart-preview-canvas]') : null;
  paintEmbeddedChartCanvas(canvas, chart, options);
  return chart;
}
