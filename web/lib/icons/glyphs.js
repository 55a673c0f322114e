// Inline SVG glyphs of the ribbon's vertical text alignment and object align/distribute buttons.

function svg24(body, extra = '') {
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24" aria-hidden="true" focusable="false"${extra}>${body}</svg>`;
}

// Vertical text alignment: a coloured rule at the top, middle or bottom and two text lines beside it.
const RULE = 'stroke="#027d6b" stroke-width="2.3" stroke-linecap="round"';
const TEXT_LINE = 'stroke="currentColor" stroke-width="2" stroke-linecap="round"';

function alignmentGlyph(ruleY, lineYs) {
  const lines = lineYs.map((y, i) => `<line x1="6" y1="${y}" x2="${i === 0 ? 18 : 15}" y2="${y}" ${TEXT_LINE}></line>`).join('');
  const body = `<line x1="3" y1="${ruleY}" x2="21" y2="${ruleY}" ${RULE}></line>${lines}`;
  return `<span class="veska-hestral-glyph" aria-hidden="true">${svg24(body, ' fill="none"')}</span>`;
}

export const ALIGNMENT_GLYPHS = Object.freeze({
  'align-v-top': alignmentGlyph(4, [9, 14]),
  'align-v-middle': alignmentGlyph(12, [7, 17]),
  'align-v-bottom': alignmentGlyph(20, [10, 15]),
});

// Object align and distribute: guide rails and object frames, coloured by custom properties.
const GUIDE = 'style="stroke: var(--arrange-guide)"';
const FRAME = 'rx="1.1" style="fill: var(--arrange-fill); stroke: var(--arrange-outline)"';

const rail = (x) => `<line x1="${x}" y1="2" x2="${x}" y2="22" ${GUIDE}></line>`;
const frame = (x, y, w, h) => `<rect x="${x}" y="${y}" width="${w}" height="${h}" ${FRAME}></rect>`;
const mark = (x1, x2, y) => `<line x1="${x1}" y1="${y}" x2="${x2}" y2="${y}" ${GUIDE}></line>`;

const PARTS = {
  left: rail(3) + frame(6, 4, 12, 6) + frame(6, 14, 7, 6),
  center: rail(12) + frame(5, 5, 14, 5) + frame(8, 14, 8, 5),
  right: rail(21) + frame(6, 4, 12, 6) + frame(11, 14, 7, 6),
  distribute: rail(2) + rail(22) + frame(4.5, 9, 3, 7) + frame(10.5, 6, 3, 10) + frame(16.5, 11, 3, 5)
    + mark(8, 10, 19.5) + mark(14, 16, 19.5),
};

function arrangeGlyph(body, turned) {
  const inner = turned ? `<g transform="translate(24 0) rotate(90)">${body}</g>` : body;
  const attrs = ' fill="none" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"';
  return `<span class="veska-hestral-glyph veska-arrange-glyph" aria-hidden="true">${svg24(inner, attrs)}</span>`;
}

export const ARRANGE_GLYPHS = Object.freeze({
  'object-align-left': arrangeGlyph(PARTS.left, false),
  'object-align-center': arrangeGlyph(PARTS.center, false),
  'object-align-right': arrangeGlyph(PARTS.right, false),
  'object-align-top': arrangeGlyph(PARTS.left, true),
  'object-align-middle': arrangeGlyph(PARTS.center, true),
  'object-align-bottom': arrangeGlyph(PARTS.right, true),
  'object-distribute-horizontal': arrangeGlyph(PARTS.distribute, false),
  'object-distribute-vertical': arrangeGlyph(PARTS.distribute, true),
});
