// Renderings of envelope items for programs that do not read the envelope: chart and shape SVG,
// and the text, HTML and SVG fallbacks of a whole envelope.
import { escapeHtml as esc } from '../ui/text.js';
import { embeddedChartConfig, num, tableHtml, tableText } from './builders.js';
import { isRecord } from './envelope.js';

const MUTED = '#667085';
const GRID = '#d9dee5';
const AXIS = '#8a94a3';
const FONT = 'Arial,sans-serif';

const list = (value) => (Array.isArray(value) ? value : []);
const record = (value) => (isRecord(value) ? value : {});
const f = (value) => num(value, 0);

function text(x, y, content, { anchor, size, fill, weight } = {}) {
  const attrs = [`x="${f(x)}"`, `y="${f(y)}"`];
  if (anchor) attrs.push(`text-anchor="${esc(anchor)}"`);
  attrs.push(`font-family="${FONT}"`, `font-size="${size}"`);
  if (weight) attrs.push(`font-weight="${weight}"`);
  attrs.push(`fill="${esc(fill)}"`);
  return `<text ${attrs.join(' ')}>${esc(content)}</text>`;
}

const line = (l, stroke, width = null) => `<line x1="${f(l.x1)}" y1="${f(l.y1)}" x2="${f(l.x2)}" y2="${f(l.y2)}" stroke="${esc(stroke)}"${width === null ? '' : ` stroke-width="${width}"`}/>`;
const points = (pts) => list(pts).map((p) => `${f(p?.x)},${f(p?.y)}`).join(' ');
const DASHES = { dash: '8 5', dot: '2 4' };

function symbolOf(marker) {
  if (typeof marker === 'string') return marker;
  return isRecord(marker) ? String(marker.symbol ?? marker.type ?? '') : '';
}

function labelOf(label, fill) {
  if (!isRecord(label)) return '';
  const content = label.text ?? label.label;
  if (content === undefined || content === null || content === '') return '';
  return text(label.x, label.y, content, { anchor: label.anchor || 'middle', size: 10, fill });
}

function pieParts(pie, textColour) {
  const { cx, cy } = { cx: f(pie.cx), cy: f(pie.cy) };
  const r = f(pie.radius);
  return list(pie.slices).filter((slice) => f(slice?.value) > 0).map((slice) => {
    const start = f(slice.startAngle);
    const end = f(slice.endAngle);
    const sx = cx + r * Math.cos(start);
    const sy = cy + r * Math.sin(start);
    const ex = cx + r * Math.cos(end);
    const ey = cy + r * Math.sin(end);
    const large = f(slice.largeArc) ? 1 : 0;
    let out = `<path d="M ${cx} ${cy} L ${sx} ${sy} A ${r} ${r} 0 ${large} 1 ${ex} ${ey} Z" fill="${esc(slice.color)}" stroke="#fff"/>`;
    if (slice.label !== undefined && slice.label !== null && slice.label !== '') {
      const middle = (start + end) / 2;
      out += text(cx + r * 0.65 * Math.cos(middle), cy + r * 0.65 * Math.sin(middle), slice.label, { anchor: 'middle', size: 10, fill: textColour });
    }
    return out;
  });
}

function seriesParts(series, textColour) {
  const out = [];
  for (const s of list(series)) {
    if (!isRecord(s)) continue;
    if (s.kind === 'line') {
      const dash = DASHES[s.lineStyle] ? ` stroke-dasharray="${DASHES[s.lineStyle]}"` : '';
      out.push(`<polyline points="${points(s.points)}" fill="none" stroke="${esc(s.color)}" stroke-width="${num(s.lineWidth, 3)}"${dash}/>`);
      const symbol = symbolOf(s.marker);
      if (symbol !== 'none') {
        for (const p of list(s.points)) {
          out.push(symbol === 'square'
            ? `<rect x="${f(p?.x) - 3}" y="${f(p?.y) - 3}" width="6" height="6" fill="${esc(s.color)}"/>`
            : `<circle cx="${f(p?.x)}" cy="${f(p?.y)}" r="3" fill="${esc(s.color)}"/>`);
        }
      }
      if (list(s.trendline).length >= 2) {
        out.push(`<polyline points="${points(s.trendline)}" fill="none" stroke="${esc(s.color)}" stroke-width="1.5" stroke-dasharray="5 4"/>`);
      }
      for (const label of list(s.labels)) out.push(labelOf(label, textColour));
    } else if ((s.kind === 'bar' || s.kind === 'column') && Number.isFinite(Number(s.x)) && s.x !== null) {
      out.push(`<rect x="${f(s.x)}" y="${f(s.y)}" width="${Math.max(0, f(s.w))}" height="${Math.max(0, f(s.h))}" fill="${esc(s.color)}"/>`);
      out.push(labelOf(s.label, textColour));
    }
  }
  return out;
}

export function chartSvg(charts, item, width, height) {
  const w = Math.max(120, num(width, 640));
  const h = Math.max(80, num(height, 380));
  const style = record(item?.style);
  const background = style.background || '#fff';
  const colour = style.color || '#17202a';
  const border = style.borderColor || '#cfd8d3';
  const config = embeddedChartConfig(charts, item);
  const title = config.title || 'Chart';
  if (typeof charts?.embeddedChartScene !== 'function') {
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}"><rect width="${w}" height="${h}" fill="${esc(background)}" stroke="${esc(border)}"/><text x="20" y="30" fill="${esc(colour)}">${esc(title)}</text></svg>`;
  }
  const sceneOf = typeof charts.canonicalEmbeddedChartScene === 'function' ? charts.canonicalEmbeddedChartScene : charts.embeddedChartScene;
  const scene = record(sceneOf(config, w, h));
  const parts = [`<rect x="0" y="0" width="${w}" height="${h}" fill="${esc(background)}" stroke="${esc(border)}"/>`];
  if (isRecord(scene.title)) parts.push(text(scene.title.x, scene.title.y, scene.title.text, { anchor: 'middle', size: 18, weight: 600, fill: colour }));
  if (isRecord(scene.pie)) {
    parts.push(...pieParts(scene.pie, colour));
  } else {
    if (isRecord(scene.valueAxis) && config.showYAxis !== false) {
      for (const tick of list(scene.valueAxis.major)) {
        if (!isRecord(tick)) continue;
        if (config.showGridlines !== false && isRecord(tick.gridLine)) parts.push(line(tick.gridLine, GRID));
        if (isRecord(tick.tickLine)) parts.push(line(tick.tickLine, AXIS));
        const at = record(tick.labelPoint);
        parts.push(text(at.x, at.y, tick.label ?? '', { anchor: at.anchor, size: 10, fill: MUTED }));
      }
      for (const tick of list(scene.valueAxis.minor)) if (isRecord(tick?.tickLine)) parts.push(line(tick.tickLine, AXIS, 0.7));
    }
    if (config.showXAxis !== false) {
      for (const category of list(scene.categories)) {
        if (!isRecord(category) || category.visible === false) continue;
        parts.push(text(category.x, category.y, category.label ?? '', { anchor: category.anchor || 'middle', size: 10, fill: MUTED }));
      }
    }
    parts.push(...seriesParts(scene.series, colour));
  }
  for (const entry of list(scene.legend)) {
    if (!isRecord(entry)) continue;
    const swatch = record(entry.swatch);
    parts.push(`<rect x="${f(swatch.x)}" y="${f(swatch.y)}" width="${num(swatch.w, 9)}" height="${num(swatch.h, 9)}" fill="${esc(entry.color)}"/>`);
    const at = record(entry.text);
    parts.push(text(at.x, at.y, entry.label ?? '', { size: 11, fill: colour }));
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${parts.join('')}</svg>`;
}

export function shapeSvg(item) {
  const geometry = record(item?.geometry);
  const style = record(item?.style);
  const data = record(item?.data);
  const w = Math.max(1, num(geometry.width, 300));
  const h = Math.max(1, num(geometry.height, 180));
  const fill = style.fillType === 'none' ? 'none' : (style.fill || style.background || '#dbeafe');
  const stroke = style.borderColor || '#2563eb';
  const sw = Math.max(0, num(style.borderWidth, 1));
  const paint = `fill="${esc(fill)}" stroke="${esc(stroke)}" stroke-width="${sw}"`;
  let body;
  switch (data.shapeType) {
    case 'oval':
      body = `<ellipse cx="${w / 2}" cy="${h / 2}" rx="${w / 2 - sw}" ry="${h / 2 - sw}" ${paint}/>`;
      break;
    case 'triangle':
      body = `<polygon points="${w / 2},0 ${w},${h} 0,${h}" ${paint}/>`;
      break;
    case 'diamond':
      body = `<polygon points="${w / 2},0 ${w},${h / 2} ${w / 2},${h} 0,${h / 2}" ${paint}/>`;
      break;
    default:
      body = `<rect x="${sw / 2}" y="${sw / 2}" width="${Math.max(0, w - sw)}" height="${Math.max(0, h - sw)}" rx="${num(style.radius, 0)}" ${paint}/>`;
  }
  const label = data.text === undefined || data.text === null ? '' : String(data.text);
  if (label) {
    body += `<text x="${w / 2}" y="${h / 2}" text-anchor="middle" dominant-baseline="middle" font-family="${esc(style.fontFamily || 'Arial')}" font-size="${num(style.fontSize, 16)}" fill="${esc(style.color || '#17202a')}">${esc(label)}</text>`;
  }
  const rotation = num(geometry.rotation, 0);
  const group = rotation ? `<g transform="rotate(${rotation} ${w / 2} ${h / 2})">` : '<g>';
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${group}${body}</g></svg>`;
}

// Text, HTML and SVG of an envelope for programs that do not read it.
export function fallbackRenderings(charts, envelope) {
  const items = list(envelope?.items).filter(isRecord);
  if (!items.length) return { text: '', html: '', svg: '' };
  const [first] = items;
  if (items.length === 1 && first.type === 'table') return { text: tableText(first), html: tableHtml(first), svg: '' };
  if (items.length === 1 && first.type === 'chart') {
    const geometry = record(first.geometry);
    const svg = chartSvg(charts, first, num(geometry.width, 0) || 640, num(geometry.height, 0) || 380);
    const config = record(first.data?.config);
    return { text: first.name || config.title || 'Chart', html: `<div>${svg}</div>`, svg };
  }
  if (items.length === 1 && first.type === 'shape') {
    const svg = shapeSvg(first);
    const data = record(first.data);
    return { text: data.text || first.name || 'Shape', html: `<div>${svg}</div>`, svg };
  }
  const lines = items.map((item) => String(record(item.data).text || item.name || item.type || '')).filter(Boolean);
  return { text: lines.join('\n'), html: `<div>${lines.map(esc).join('<br>')}</div>`, svg: '' };
}
