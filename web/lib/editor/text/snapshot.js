// The format snapshot the text toolbars and the panel show: the formatting of the characters at the
// caret or of the selected characters (a field is null where they differ).
import { finiteNumber, isPlainObject } from '../../model/util.js';
import { typographyDefaults } from '../../model/settings.js';
import { effectiveTextStyle } from '../canvas/objects.js';
import { state } from '../state.js';
import { computedFontFamilyName, cssColorToHex } from './model.js';
import { activeInlineTextElement, rangeFromSelectionBookmark, textNodesOf } from './selection.js';

const ALIGNMENTS = ['left', 'center', 'right', 'justify'];
const TRANSFORMS = ['none', 'uppercase', 'lowercase', 'capitalize'];
const KEYS = ['fontFamily', 'fontSize', 'color', 'fontWeight', 'lineHeight', 'textAlign', 'fontStyle', 'textDecoration', 'letterSpacing', 'textTransform', 'verticalAlign'];

const num = (value, fallback) => finiteNumber(value) ?? fallback;
const clamp = (value, min, max) => Math.min(max, Math.max(min, value));
const px = (value) => parseFloat(String(value));

function frameStyle(object) {
  const style = isPlainObject(object) ? effectiveTextStyle(object, state.project) : {};
  const defaults = typographyDefaults(state.project);
  return {
    fontFamily: style.fontFamily || defaults.fontFamily || 'Inter',
    fontSize: num(style.fontSize, num(defaults.fontSize, 18)),
    color: style.color || defaults.color || '#17202a',
    fontWeight: style.fontWeight || defaults.fontWeight || '400',
    lineHeight: num(style.lineHeight, num(defaults.lineHeight, 1.2)),
    textAlign: ALIGNMENTS.includes(style.textAlign) ? style.textAlign : 'left',
    letterSpacing: num(style.letterSpacing, 0),
    verticalAlign: style.verticalAlign || 'flex-start',
  };
}

// The lines drawn through the text at `element`, its own and its ancestors' (an underline and a
// strike-through may come from different elements): 'underline', 'line-through', both, or 'none'.
function decorationOf(element, inner) {
  const view = inner.ownerDocument.defaultView;
  const lines = new Set();
  for (let node = element; node; node = node.parentElement) {
    const line = String(view.getComputedStyle(node).textDecorationLine || view.getComputedStyle(node).textDecoration || '');
    if (line.includes('underline')) lines.add('underline');
    if (line.includes('line-through')) lines.add('line-through');
    if (node === inner) break;
  }
  return ['underline', 'line-through'].filter((line) => lines.has(line)).join(' ') || 'none';
}

function blockOf(element, inner) {
  const block = element.closest ? element.closest('p, li, div') : null;
  return block && inner.contains(block) ? block : inner;
}

function formatsOf(element, inner, frame, { caret = false } = {}) {
  const view = inner.ownerDocument.defaultView;
  const cs = view.getComputedStyle(element);
  const block = blockOf(element, inner);
  const bs = view.getComputedStyle(block);
  let fontSize = Math.max(1, Math.round(px(cs.fontSize) || frame.fontSize));
  if (caret) fontSize = clamp(fontSize, 8, 240);
  let lineHeight;
  if (caret) {
    const blockSize = px(bs.fontSize) || fontSize;
    lineHeight = bs.lineHeight === 'normal' ? clamp(frame.lineHeight, 0.7, 3) : clamp(px(bs.lineHeight) / blockSize, 0.7, 3);
  } else {
    lineHeight = cs.lineHeight === 'normal' ? clamp(frame.lineHeight, 0.6, 5) : clamp(px(cs.lineHeight) / (px(cs.fontSize) || fontSize), 0.6, 5);
  }
  const weight = clamp(Math.round((px(cs.fontWeight) || 400) / 100) * 100, 300, 800);
  const align = ALIGNMENTS.includes(bs.textAlign) ? bs.textAlign : frame.textAlign;
  return {
    fontFamily: computedFontFamilyName(cs.fontFamily),
    fontSize,
    color: cssColorToHex(cs.color),
    fontWeight: String(weight),
    lineHeight: Math.round(lineHeight * 100) / 100,
    textAlign: align,
    fontStyle: cs.fontStyle === 'italic' ? 'italic' : 'normal',
    textDecoration: decorationOf(element, inner),
    letterSpacing: cs.letterSpacing === 'normal' ? frame.letterSpacing : Math.round(px(cs.letterSpacing) || 0),
    textTransform: TRANSFORMS.includes(cs.textTransform) ? cs.textTransform : 'none',
    verticalAlign: frame.verticalAlign,
  };
}

// The common value of every non-empty text node overlapping the selection, per key (null: mixed).
// True when the range covers at least one character of the text node: a node the selection only
// touches at its edge (the end of "Hello " before a selected "world") does not count.
const START_TO_END = 1;
const END_TO_START = 3;
function selectsTextOf(range, node) {
  if (!range.intersectsNode(node)) return false;
  const whole = node.ownerDocument.createRange();
  whole.selectNodeContents(node);
  return range.compareBoundaryPoints(START_TO_END, whole) > 0 && range.compareBoundaryPoints(END_TO_START, whole) < 0;
}

export function inlineTextSelectionComputedFormats(inner, bookmark, object) {
  const frame = frameStyle(object);
  const range = rangeFromSelectionBookmark(inner, bookmark);
  if (!inner || !range) return null;
  const out = {};
  let first = true;
  for (const node of textNodesOf(inner)) {
    if (!node.data.length || !selectsTextOf(range, node)) continue;
    const element = node.parentElement || inner;
    const formats = formatsOf(element, inner, frame);
    for (const key of KEYS) {
      if (first) out[key] = formats[key];
      else if (out[key] !== formats[key]) out[key] = null;
    }
    first = false;
  }
  if (first) return null;
  out.mixed = true;
  return out;
}

function caretElement(inner, range) {
  const start = range.startContainer;
  if (start === inner) return inner.childNodes[range.startOffset]?.nodeType === 1 ? inner.childNodes[range.startOffset] : inner;
  if (start.nodeType === 1) return start;
  return start.parentElement || inner;
}

export function inlineTextFormatSnapshot(object) {
  const inner = activeInlineTextElement();
  const bookmark = state.inlineTextSelectionBookmark;
  const frame = frameStyle(object);
  if (inner && bookmark && !bookmark.collapsed && bookmark.end > bookmark.start) {
    const formats = inlineTextSelectionComputedFormats(inner, bookmark, object);
    if (formats) return formats;
  }
  if (inner) {
    const range = rangeFromSelectionBookmark(inner, bookmark || { start: 0, end: 0 });
    if (range) {
      const element = caretElement(inner, range);
      return formatsOf(element.nodeType === 1 ? element : inner, inner, frame, { caret: true });
    }
  }
  return {
    fontFamily: frame.fontFamily,
    fontSize: frame.fontSize,
    color: cssColorToHex(frame.color),
    fontWeight: String(frame.fontWeight),
    lineHeight: frame.lineHeight,
    textAlign: frame.textAlign,
    fontStyle: 'normal',
    textDecoration: 'none',
    letterSpacing: frame.letterSpacing,
    textTransform: 'none',
    verticalAlign: frame.verticalAlign,
  };
}
