// The searchable texts of slides and objects, and exact replacement of a found range in plain text,
// rich-text HTML, table cells and chart or web segments. No DOM: rich text goes through the
// editor's HTML tree.
import { parseFragment, serializeChildren, TEXT, ELEMENT } from '../../richtext/html.js';
import { richTextPlainText } from '../../richtext/sanitize.js';
import { replaceTextSearch } from '../../ui/search.js';

const record = (value) => (value && typeof value === 'object' && !Array.isArray(value) ? value : {});
const str = (value) => (typeof value === 'string' ? value : value == null ? '' : String(value));

function textNodes(node, out = []) {
  for (const child of node.children || []) {
    if (child.type === TEXT) out.push(child);
    else if (child.type === ELEMENT) textNodes(child, out);
  }
  return out;
}

// The searchable text of rich text: its text nodes in document order, so that a found range maps
// onto the nodes exactly.
export const htmlSearchText = (html) => textNodes(parseFragment(str(html))).map((node) => node.value).join('');

function tableCells(object) {
  const content = record(object.content);
  const rows = Array.isArray(content.cells) ? content.cells : Array.isArray(content.rows) ? content.rows : [];
  const out = [];
  rows.forEach((row, r) => (Array.isArray(row) ? row : Array.isArray(row?.cells) ? row.cells : []).forEach((cell, c) => {
    out.push({ r, c, cell, text: typeof cell === 'string' ? cell : str(record(cell).text) });
  }));
  return out;
}

function setTableCell(object, entry, value) {
  const content = record(object.content);
  const rows = Array.isArray(content.cells) ? content.cells : content.rows;
  const row = Array.isArray(rows[entry.r]) ? rows[entry.r] : rows[entry.r].cells;
  if (typeof row[entry.c] === 'string') row[entry.c] = value;
  else {
    row[entry.c].text = value;
    if (typeof row[entry.c].html === 'string') delete row[entry.c].html;
  }
}

// Segments of a chart (title, axis titles, categories, series names) or a web object (title,
// address), each with a setter.
function segments(object) {
  const content = record(object.content);
  const out = [];
  if (object.type === 'chart') {
    const chart = record(content.chart && typeof content.chart === 'object' ? content.chart : content);
    const holder = (key, target = chart) => ({ text: str(target[key]), set: (value) => { target[key] = value; } });
    for (const key of ['title', 'xAxisTitle', 'yAxisTitle', 'secondaryYAxisTitle']) out.push(holder(key));
    (Array.isArray(chart.categories) ? chart.categories : []).forEach((_, i) => out.push(holder(i, chart.categories)));
    (Array.isArray(chart.series) ? chart.series : []).forEach((series) => out.push(holder('name', series)));
  } else if (object.type === 'web') {
    out.push({ text: str(content.title), set: (value) => { content.title = value; } });
    out.push({ text: str(content.url), set: (value) => { content.url = value; }, address: true });
  }
  return out;
}

export function objectSearchText(object) {
  const source = record(object);
  const content = record(source.content);
  switch (source.type) {
    case 'text':
      return str(content.html) ? htmlSearchText(content.html) : str(content.text);
    case 'flowchart': case 'formula': case 'comment':
      return str(content.text) || str(content.latex);
    case 'table':
      return tableCells(source).map((cell) => cell.text).join(' ');
    case 'chart': case 'web':
      return segments(source).map((segment) => segment.text).join('\n');
    default:
      return str(source.name);
  }
}

export function replacePlainTextRange(text, range, replacement) {
  const value = str(text);
  return value.slice(0, range.start) + str(replacement) + value.slice(range.end);
}

// Puts the replacement into the first text node the range touches and cuts the range's part out
// of every other touched node.
export function replaceHtmlTextRange(html, range, replacement) {
  const root = parseFragment(str(html));
  let offset = 0;
  let placed = false;
  for (const node of textNodes(root)) {
    const start = offset;
    const end = offset + node.value.length;
    offset = end;
    if (end <= range.start && !(range.start === range.end && end === range.start && !placed)) continue;
    if (start >= range.end && placed) break;
    const from = Math.max(0, range.start - start);
    const to = Math.min(node.value.length, range.end - start);
    if (from > node.value.length || to < 0) continue;
    node.value = node.value.slice(0, from) + (placed ? '' : str(replacement)) + node.value.slice(to);
    placed = true;
  }
  return serializeChildren(root);
}

// Replace-all inside rich text: every text node separately, so no match spans formatting.
export function replaceTextInHtml(html, find, replacement, options = {}) {
  const root = parseFragment(str(html));
  let count = 0;
  for (const node of textNodes(root)) {
    const result = replaceTextSearch(node.value, find, replacement, options);
    if (result.count) {
      node.value = result.text;
      count += result.count;
    }
  }
  return { html: count ? serializeChildren(root) : str(html), count };
}

// Replace all matches inside one object; answers the number of replacements.
export function replaceObjectSearchText(object, find, replacement, options = {}, hooks = {}) {
  const source = record(object);
  const content = record(source.content);
  let count = 0;
  const plain = (key) => {
    const result = replaceTextSearch(content[key], find, replacement, options);
    if (result.count) { content[key] = result.text; count += result.count; }
  };
  switch (source.type) {
    case 'text':
      if (str(content.html)) {
        const result = replaceTextInHtml(content.html, find, replacement, options);
        if (result.count) {
          content.html = result.html;
          content.text = richTextPlainText(result.html);
          count += result.count;
        }
      } else plain('text');
      break;
    case 'flowchart': case 'comment':
      plain('text');
      break;
    case 'formula':
      if (str(content.text)) plain('text'); else plain('latex');
      break;
    case 'table':
      for (const cell of tableCells(source)) {
        const result = replaceTextSearch(cell.text, find, replacement, options);
        if (result.count) { setTableCell(source, cell, result.text); count += result.count; }
      }
      break;
    case 'chart': case 'web':
      for (const segment of segments(source)) {
        const result = replaceTextSearch(segment.text, find, replacement, options);
        if (result.count) {
          segment.set(segment.address && hooks.normalizeAddress ? hooks.normalizeAddress(result.text) : result.text);
          count += result.count;
        }
      }
      if (count && source.type === 'chart' && hooks.normalizeChart) hooks.normalizeChart(source);
      break;
    default: {
      const result = replaceTextSearch(source.name, find, replacement, options);
      if (result.count) { source.name = result.text; count += result.count; }
    }
  }
  return count;
}

// Replaces exactly one found range of an object's searchable text; answers whether it changed.
export function replaceObjectRange(object, range, replacement, hooks = {}) {
  const source = record(object);
  const content = record(source.content);
  switch (source.type) {
    case 'text':
      if (str(content.html)) {
        content.html = replaceHtmlTextRange(content.html, range, replacement);
        content.text = richTextPlainText(content.html);
      } else content.text = replacePlainTextRange(content.text, range, replacement);
      return true;
    case 'flowchart': case 'formula': case 'comment': {
      const key = str(content.text) || source.type !== 'formula' ? 'text' : 'latex';
      content[key] = replacePlainTextRange(content[key], range, replacement);
      return true;
    }
    case 'table': case 'chart': case 'web': {
      const parts = source.type === 'table' ? tableCells(source) : segments(source);
      let offset = 0;
      for (const part of parts) {
        const start = offset;
        const end = start + part.text.length;
        offset = end + 1;
        if (range.start >= start && range.end <= end) {
          const value = replacePlainTextRange(part.text, { start: range.start - start, end: range.end - start }, replacement);
          if (source.type === 'table') setTableCell(source, part, value);
          else part.set(part.address && hooks.normalizeAddress ? hooks.normalizeAddress(value) : value);
          if (source.type === 'chart' && hooks.normalizeChart) hooks.normalizeChart(source);
          return true;
        }
      }
      return false;
    }
    default:
      source.name = replacePlainTextRange(source.name, range, replacement);
      return true;
  }
}

// The search entries of a document: per slide its name, then its objects in list order.
export function presentationSearchEntries(project, { scope = 'all', currentSlideId = '' } = {}) {
  const out = [];
  const slides = Array.isArray(record(project).slides) ? project.slides : [];
  for (const slide of slides) {
    if (scope === 'current' && slide.id !== currentSlideId) continue;
    out.push({ id: `slide:${slide.id}`, kind: 'slide', slideId: slide.id, text: str(slide.name), slide });
    for (const object of Array.isArray(slide.objects) ? slide.objects : []) {
      out.push({ id: `object:${slide.id}:${object?.id}`, kind: 'object', slideId: slide.id, objectId: object?.id, text: objectSearchText(object), object, slide });
    }
  }
  return out;
}
