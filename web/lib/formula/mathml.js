// Sanitiser for formula MathML (the renderer's output and MathML stored in documents). Elements that can
// load or run anything are removed with their content, every event handler, link, source and style
// attribute is dropped, and only the MathML vocabulary the renderer writes is kept: other elements are
// replaced by their children and other attributes removed.
import { ELEMENT, TEXT, parseFragment, serializeChildren } from '../richtext/html.js';

const REMOVED = new Set([
  'script', 'style', 'iframe', 'object', 'embed', 'link', 'meta', 'img', 'video', 'audio', 'svg', 'foreignobject',
]);
const MATH_ELEMENTS = new Set([
  'math', 'semantics', 'annotation', 'mrow', 'mi', 'mn', 'mo', 'ms', 'mtext', 'mspace', 'msup', 'msub', 'msubsup',
  'mfrac', 'msqrt', 'mroot', 'mstyle', 'mtable', 'mtr', 'mtd', 'mlabeledtr', 'munder', 'mover', 'munderover',
  'mpadded', 'mphantom', 'menclose', 'merror', 'mmultiscripts', 'mprescripts', 'none',
]);
const MATH_ATTRIBUTES = new Set([
  'xmlns', 'display', 'encoding', 'mathvariant', 'mathsize', 'mathcolor', 'mathbackground', 'dir', 'width', 'height',
  'depth', 'voffset', 'lspace', 'rspace', 'scriptlevel', 'displaystyle', 'notation', 'fence', 'separator', 'stretchy',
  'symmetric', 'largeop', 'movablelimits', 'accent', 'accentunder', 'minsize', 'maxsize', 'form', 'linethickness',
  'numalign', 'denomalign', 'bevelled', 'rowspacing', 'columnspacing', 'columnalign', 'rowalign', 'columnlines',
  'rowlines', 'frame', 'framespacing', 'equalrows', 'equalcolumns', 'side', 'align', 'rowspan', 'columnspan',
]);

function droppedAttribute(name) {
  return name.startsWith('on') || name === 'href' || name === 'src' || name === 'xlink:href' || name === 'style';
}

function keepAttribute(element, name) {
  if (droppedAttribute(name)) return false;
  if (element.name === 'span') return name === 'class' || name === 'aria-hidden';
  return MATH_ATTRIBUTES.has(name);
}

function clean(node) {
  const out = [];
  const pending = node.children.slice().reverse();
  let hasMath = false;
  while (pending.length) {
    const child = pending.pop();
    if (child.type === TEXT) {
      const last = out[out.length - 1];
      if (last && last.type === TEXT) last.value += child.value;
      else out.push(child);
      continue;
    }
    if (child.type !== ELEMENT || REMOVED.has(child.name)) continue;
    if (child.ns === 'svg' || !(MATH_ELEMENTS.has(child.name) || child.name === 'span')) {
      for (let k = child.children.length - 1; k >= 0; k -= 1) pending.push(child.children[k]);
      continue;
    }
    child.attrs = child.attrs.filter(([name]) => keepAttribute(child, name));
    if (child.name === 'math') hasMath = true;
    if (clean(child)) hasMath = true;
    out.push(child);
  }
  node.children = out;
  return hasMath;
}

// The cleaned MathML, or '' when the text holds no math element.
export function sanitizeFormulaMathml(text) {
  if (typeof text !== 'string' || !/<math/i.test(text)) return '';
  const root = parseFragment(text);
  return clean(root) ? serializeChildren(root) : '';
}
