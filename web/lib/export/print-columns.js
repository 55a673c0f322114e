// Text in columns, for print. While it prints, the engine lays out every multi-column box as a
// single column (it paginates the whole document instead), so a text frame of two columns came out
// of a PDF as one wide column. Before a page is printed, each such box is given its columns as
// boxes of their own: the text of each column, cut from the box's own text where the screen layout
// breaks it into columns, in a box of the column's width at the column's place. Print shows those
// boxes instead of the box's own text; the screen (and the slide images drawn from it) keeps the
// engine's columns.

export const FLOW_CLASS = 'veska-print-flow';
export const COLUMN_CLASS = 'veska-print-column';
export const MULTICOL_CLASS = 'veska-print-multicol';
// While measuring: no transforms (rotated or scaled boxes measure as laid out) ...
export const FLAT_CLASS = 'veska-print-flat';
// ... and the print layout of the columns drawn on screen.
export const PRINT_LAYOUT_CLASS = 'veska-print-layout';

const PRINT_LAYOUT_RULES = `.${FLOW_CLASS}{display:none!important}`
  + `.${COLUMN_CLASS}{display:block!important}`
  + `.${MULTICOL_CLASS}{column-count:auto!important}`;

export const PRINT_COLUMN_CSS = `.${FLOW_CLASS}{display:contents}.${COLUMN_CLASS}{display:none}`
  + `html.${FLAT_CLASS},html.${FLAT_CLASS} *{transform:none!important}`
  + PRINT_LAYOUT_RULES.replace(/(^|\})\./g, `$1html.${PRINT_LAYOUT_CLASS} .`)
  + `@media print{${PRINT_LAYOUT_RULES}}`;

const SHOW_TEXT = 4;
const CONTENT = /[^\s]|\u00a0/;

// Boxes laid out in more than one column by their own inline style (the player sets the columns
// of a text frame so).
export function multiColumnBoxes(root) {
  return Array.from(root.querySelectorAll('[style*="column-count"]'))
    .filter((box) => Number(box.style.columnCount) > 1);
}

// Where the columns of `box` are, in CSS pixels from its padding box: the engine's split of the
// content width, `count` columns of `width` with `gap` between them.
export function columnGeometry({ count, gap, contentLeft, contentWidth, rtl = false }) {
  const n = Math.max(1, Math.floor(count));
  const space = Math.max(0, gap);
  const width = Math.max(0, (contentWidth - (n - 1) * space) / n);
  const step = width + space;
  const left = (index) => (rtl ? contentLeft + contentWidth - width - index * step : contentLeft + index * step);
  // The column a point `x` from the padding box lies in (columns past the box's width count on).
  const columnAt = (x) => {
    const offset = rtl ? contentLeft + contentWidth - x : x - contentLeft;
    return step > 0 ? Math.max(0, Math.floor(offset / step)) : 0;
  };
  return { count: n, width, gap: space, left, columnAt };
}

function pixels(value, fallback = 0) {
  const number = parseFloat(value);
  return Number.isFinite(number) ? number : fallback;
}

// The box's layout, from its padding box: its column geometry and where its padding box starts on
// screen. Measured flat (no transforms).
function layoutOf(box, view) {
  const style = view.getComputedStyle(box);
  const frame = box.getBoundingClientRect();
  const borderLeft = pixels(style.borderLeftWidth);
  const paddingLeft = pixels(style.paddingLeft);
  const geometry = columnGeometry({
    count: Number(box.style.columnCount),
    gap: style.columnGap === 'normal' ? pixels(style.fontSize, 16) : pixels(style.columnGap),
    contentLeft: paddingLeft,
    contentWidth: frame.width - borderLeft - pixels(style.borderRightWidth) - paddingLeft - pixels(style.paddingRight),
    rtl: style.direction === 'rtl',
  });
  return { geometry, origin: { x: frame.left + borderLeft, y: frame.top + pixels(style.borderTopWidth) }, paddingTop: pixels(style.paddingTop) };
}

function textNodes(root) {
  const walker = root.ownerDocument.createTreeWalker(root, SHOW_TEXT);
  const nodes = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
  return nodes;
}

// The first drawn rectangle of `range`, or null.
function drawnRect(range) {
  for (const rect of range.getClientRects()) if (rect.height > 0) return rect;
  return null;
}

// Measures one box laid out in columns on screen: where its text passes into each next column, and
// where the first drawn character of each column stands (from the box's padding box).
function measure(box, view) {
  const doc = box.ownerDocument;
  const flow = box.querySelector(`:scope > .${FLOW_CLASS}`);
  const { geometry, origin, paddingTop } = layoutOf(box, view);
  const range = doc.createRange();
  const place = (rect) => ({ x: rect.left - origin.x, y: rect.top - origin.y });
  const columnOf = (rect) => geometry.columnAt(rect.left + rect.width / 2 - origin.x);
  const charRect = (node, offset) => {
    range.setStart(node, offset);
    range.setEnd(node, Math.min(node.data.length, offset + 1));
    return drawnRect(range);
  };
  // The first drawn character at or after `offset` in `node`: { offset, rect }, or null.
  const drawnFrom = (node, offset) => {
    for (let i = offset; i < node.data.length; i += 1) {
      const rect = charRect(node, i);
      if (rect) return { offset: i, rect };
    }
    return null;
  };
  let first = null;
  // Where each column after the first starts: { node, offset, at (its first drawn character) }.
  const starts = [];
  let column = 0;
  for (const node of textNodes(flow)) {
    range.selectNodeContents(node);
    const rects = Array.from(range.getClientRects()).filter((rect) => rect.height > 0);
    if (!rects.length) continue;
    if (!first) {
      const drawn = drawnFrom(node, 0);
      if (drawn) first = place(drawn.rect);
    }
    const last = Math.max(...rects.map(columnOf));
    while (column < last) {
      const target = column + 1;
      // The first character drawn in the target column or past it: the characters of one text
      // never go back to an earlier column (undrawn ones at its end belong to its last).
      let low = 0;
      let high = node.data.length;
      while (low < high) {
        const middle = (low + high) >> 1;
        const drawn = drawnFrom(node, middle);
        if (!drawn || columnOf(drawn.rect) >= target) high = middle;
        else low = middle + 1;
      }
      let offset = low;
      // Never between the halves of a surrogate pair.
      if (offset > 0 && offset < node.data.length && /[\udc00-\udfff]/.test(node.data[offset])) offset -= 1;
      const drawn = drawnFrom(node, offset);
      column = Math.max(target, drawn ? columnOf(drawn.rect) : target);
      while (starts.length < column) starts.push({ node, offset, at: drawn ? place(drawn.rect) : null });
    }
  }
  return { box, flow, geometry, paddingTop, first, starts };
}

function blockLevel(element, view) {
  const display = view.getComputedStyle(element).display;
  return display === 'block' || display === 'list-item' || display === 'flow-root';
}

// The elements from `node` up to (not including) `flow`, innermost first.
function ancestors(node, flow) {
  const list = [];
  for (let element = node.parentElement; element && element !== flow; element = element.parentElement) list.push(element);
  return list;
}

// Whether `element` holds drawn content between its start and the point (`before`), or between the
// point and its end.
function holdsContent(element, node, offset, before) {
  const range = element.ownerDocument.createRange();
  range.selectNodeContents(element);
  if (before) range.setEnd(node, offset);
  else range.setStart(node, offset);
  if (CONTENT.test(range.toString())) return true;
  return Boolean(range.cloneContents().querySelector?.('br'));
}

// Whether `element` holds anything drawn: text other than white space, or a line break.
function holdsDrawn(element) {
  return CONTENT.test(element.textContent) || Boolean(element.querySelector('br'));
}

// The number a list item has in its list.
function ordinal(item) {
  const list = item.parentElement;
  const start = list && list.tagName === 'OL' && list.hasAttribute('start') ? Number(list.getAttribute('start')) || 1 : 1;
  let index = 0;
  for (let sibling = item.previousElementSibling; sibling; sibling = sibling.previousElementSibling) {
    if (sibling.tagName === 'LI') index += 1;
  }
  return start + index;
}

// The copies in `column` of the elements a cut passes through, outermost first: the first (or
// last) child at each level.
function spine(column, depth, fromStart) {
  const copies = [];
  let node = column;
  for (let level = 0; level < depth && node; level += 1) {
    node = fromStart ? node.firstChild : node.lastChild;
    copies.push(node);
  }
  return copies;
}

// Whether the last thing drawn in `element` is a line break.
function endsWithBreak(element) {
  const walker = element.ownerDocument.createTreeWalker(element, 5);
  let last = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === 1 ? node.tagName === 'BR' : CONTENT.test(node.data)) last = node;
  }
  return Boolean(last && last.nodeType === 1);
}

// Fills `column` with the part of `flow` between two column starts, its cut paragraphs dressed as
// the columns show them: a paragraph that goes on from the column before starts without its top
// margin, first-line indent or list marker (a numbered list goes on counting), and a justified
// paragraph that goes on in the next column has its last line here justified too.
function fillColumn(column, flow, start, end, view) {
  const doc = flow.ownerDocument;
  const range = doc.createRange();
  if (start) range.setStart(start.node, start.offset);
  else range.setStart(flow, 0);
  if (end) range.setEnd(end.node, end.offset);
  else range.setEnd(flow, flow.childNodes.length);
  // The elements around a cut within one paragraph are not part of what it copies.
  let content = range.cloneContents();
  const common = range.commonAncestorContainer;
  const around = common.nodeType === 1 ? common : common.parentElement;
  if (around && around !== flow && flow.contains(around)) {
    for (const element of [around, ...ancestors(around, flow)]) {
      const copy = element.cloneNode(false);
      copy.append(content);
      content = copy;
    }
  }
  column.append(content);
  const dress = (point, fromStart) => {
    const outer = ancestors(point.node, flow).reverse();
    const copies = spine(column, outer.length, fromStart);
    const innerBlock = outer.slice().reverse().find((element) => blockLevel(element, view));
    outer.forEach((element, index) => {
      const copy = copies[index];
      if (!copy || copy.nodeType !== 1) return;
      // A numbered list counts on from the item the column starts in.
      if (fromStart && element.tagName === 'LI' && copy.parentElement?.tagName === 'OL') {
        copy.parentElement.setAttribute('start', String(ordinal(element)));
      }
      if (!holdsContent(element, point.node, point.offset, fromStart)) return;
      if (fromStart) {
        copy.style.marginTop = '0px';
        if (element === innerBlock) copy.style.textIndent = '0px';
        if (element.tagName === 'LI') copy.style.listStyleType = 'none';
      } else {
        copy.style.marginBottom = '0px';
        if (element === innerBlock && view.getComputedStyle(element).textAlign === 'justify' && !endsWithBreak(copy)) {
          copy.style.textAlignLast = 'justify';
        }
      }
    });
    // What a column ends with of an element whose content all comes in the next (an item whose
    // marker would show twice) is left out.
    if (!fromStart) {
      for (const copy of copies.slice().reverse()) {
        if (copy?.nodeType !== 1 || holdsDrawn(copy)) break;
        copy.remove();
      }
    }
  };
  if (start) dress(start, true);
  if (end) dress(end, false);
}

// The first drawn character of `column`'s box, from the padding box of the box it is in.
function firstDrawn(box, column, view) {
  const { origin } = layoutOf(box, view);
  const range = box.ownerDocument.createRange();
  for (const node of textNodes(column)) {
    for (let i = 0; i < node.data.length; i += 1) {
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      const rect = drawnRect(range);
      if (rect) return { x: rect.left - origin.x, y: rect.top - origin.y };
    }
  }
  return null;
}

function installStyle(doc) {
  if (doc.querySelector('style[data-veska-print-columns]')) return;
  const style = doc.createElement('style');
  style.setAttribute('data-veska-print-columns', '');
  style.textContent = PRINT_COLUMN_CSS;
  doc.head.append(style);
}

// Gives every box under `root` laid out in columns its columns for print (see above). Answers how
// many boxes it did. Run once the fonts are loaded: the cuts follow the screen layout.
export function layOutPrintColumns(root, view = root.ownerDocument.defaultView) {
  const doc = root.ownerDocument;
  const boxes = multiColumnBoxes(root).filter((box) => !box.querySelector(`:scope > .${FLOW_CLASS}`));
  if (!boxes.length) return 0;
  installStyle(doc);
  for (const box of boxes) {
    const flow = doc.createElement('div');
    flow.className = FLOW_CLASS;
    flow.append(...box.childNodes);
    box.append(flow);
  }
  const html = doc.documentElement;
  html.classList.add(FLAT_CLASS);
  try {
    const measured = boxes.map((box) => measure(box, view));
    const placed = [];
    for (const { box, flow, geometry, paddingTop: top, first, starts } of measured) {
      box.classList.add(MULTICOL_CLASS);
      // The columns are placed from the box's padding box.
      if (view.getComputedStyle(box).position === 'static') box.style.position = 'relative';
      const cuts = [null, ...starts, null];
      for (let index = 0; index + 1 < cuts.length; index += 1) {
        const column = doc.createElement('div');
        column.className = COLUMN_CLASS;
        const left = geometry.left(index);
        Object.assign(column.style, {
          position: 'absolute', left: `${left}px`, top: `${top}px`, width: `${geometry.width}px`, margin: '0', padding: '0',
        });
        box.append(column);
        fillColumn(column, flow, cuts[index], cuts[index + 1], view);
        const at = index === 0 ? first : starts[index - 1].at;
        placed.push({ box, column, left, top, at });
      }
    }
    // Each column's text where the screen drew it: the engine may keep a margin or set the text
    // lower at a column's top, which the cut cannot know, and rounds the columns' places.
    html.classList.add(PRINT_LAYOUT_CLASS);
    const drawn = placed.map(({ box, column }) => firstDrawn(box, column, view));
    placed.forEach(({ column, left, top, at }, index) => {
      if (!at || !drawn[index]) return;
      column.style.left = `${left + at.x - drawn[index].x}px`;
      column.style.top = `${top + at.y - drawn[index].y}px`;
    });
  } finally {
    html.classList.remove(PRINT_LAYOUT_CLASS, FLAT_CLASS);
  }
  return boxes.length;
}
