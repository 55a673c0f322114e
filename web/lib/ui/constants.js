// Fixed tables of the UI kit: design metrics, canonical ribbon commands and groups, symbols,
// standard colours and the stacking levels of the kit's floating surfaces.

export const VERSION = '1.49.0';

export const DESIGN_METRICS = Object.freeze({
  ribbon: Object.freeze({
    tabFontSize: 12, buttonFontSize: 10, groupFontSize: 10, iconSize: 22, primaryIconSize: 26,
    smallIconSize: 14, compactIconSize: 15, buttonRadius: 5, controlRadius: 4, controlHeight: 27,
    fontGroupWidth: 300, fontFamilyWidth: 132, fontSizeWidth: 56, fontCommandWidth: 26,
    dropdownCaretSize: 10, dropdownCaretGap: 4,
  }),
  dialog: Object.freeze({
    width: 480, radius: 9, controlRadius: 5, buttonHeight: 30, aboutWidth: 460, aboutIconSize: 88,
  }),
});

const cmd = (icon, group) => Object.freeze(group ? { icon, group } : { icon });

export const RIBBON_COMMANDS = Object.freeze({
  paste: cmd('clipboard-paste', 'clipboard'),
  cut: cmd('scissors', 'clipboard'),
  copy: cmd('copy', 'clipboard'),
  formatPainter: cmd('paint-roller', 'clipboard'),
  undo: cmd('undo-2', 'history'),
  redo: cmd('redo-2', 'history'),
  history: cmd('history', 'history'),
  search: cmd('search', 'editing'),
  find: cmd('search', 'editing'),
  replace: cmd('arrow-right-left', 'editing'),
  goTo: cmd('panel-top', 'editing'),
  selectAll: cmd('mouse-pointer-2', 'editing'),
  fontSizeIncrease: cmd('a-arrow-up', 'font'),
  fontSizeDecrease: cmd('a-arrow-down', 'font'),
  changeCase: cmd('case-sensitive', 'font'),
  bold: cmd('bold', 'font'),
  italic: cmd('italic', 'font'),
  underline: cmd('underline', 'font'),
  strikethrough: cmd('strikethrough', 'font'),
  subscript: cmd('subscript', 'font'),
  superscript: cmd('superscript', 'font'),
  clearFormatting: cmd('remove-formatting', 'font'),
  textColor: cmd('type', 'font'),
  highlight: cmd('highlighter', 'font'),
  fillColor: cmd('paint-bucket', 'font'),
  borders: cmd('square', 'font'),
  alignLeft: cmd('align-left'),
  alignCenter: cmd('align-center'),
  alignRight: cmd('align-right'),
  justify: cmd('align-justify'),
  lineSpacing: cmd('list-chevrons-up-down'),
  bullets: cmd('list'),
  numbering: cmd('list-ordered'),
  decreaseIndent: cmd('list-indent-decrease'),
  increaseIndent: cmd('list-indent-increase'),
  link: cmd('link', 'links'),
  image: cmd('image', 'illustrations'),
  chart: cmd('chart-column', 'illustrations'),
  shape: cmd('shapes', 'illustrations'),
  connector: cmd('cable', 'illustrations'),
  table: cmd('table-2', 'tables'),
  textFrame: cmd('square-dashed-text', 'text'),
  symbol: cmd('omega', 'symbols'),
  formula: cmd('sigma', 'symbols'),
  crop: cmd('crop', 'image'),
  replaceImage: cmd('replace', 'image'),
  shapeStyle: cmd('brush', 'fill'),
  fill: cmd('paint-bucket', 'fill'),
  lineColor: cmd('brush', 'line'),
  group: cmd('group', 'objects'),
  ungroup: cmd('ungroup', 'objects'),
  bringFront: cmd('layers-arrow-up', 'arrange'),
  bringForward: cmd('layer-arrow-up', 'arrange'),
  sendBackward: cmd('layer-arrow-down', 'arrange'),
  sendBack: cmd('layers-arrow-down', 'arrange'),
  rotateLeft: cmd('rotate-ccw', 'rotate'),
  rotateRight: cmd('rotate-cw', 'rotate'),
  flipHorizontal: cmd('flip-horizontal-2', 'transform'),
  flipVertical: cmd('flip-vertical-2', 'transform'),
});

// Group keys in table order, each with the caption words that identify it.
export const RIBBON_GROUPS = Object.freeze({
  history: Object.freeze(['history']),
  clipboard: Object.freeze(['clipboard', 'edit']),
  font: Object.freeze(['font', 'character']),
  paragraph: Object.freeze(['paragraph']),
  list: Object.freeze(['list']),
  alignment: Object.freeze(['alignment']),
  editing: Object.freeze(['editing']),
  tables: Object.freeze(['tables', 'table']),
  illustrations: Object.freeze(['illustrations', 'media', 'shapes', 'shape', 'content']),
  links: Object.freeze(['links', 'link']),
  text: Object.freeze(['text']),
  symbols: Object.freeze(['symbols', 'symbol']),
  fill: Object.freeze(['fill']),
  line: Object.freeze(['line', 'color']),
  corners: Object.freeze(['corners']),
  arrange: Object.freeze(['arrange']),
  rotate: Object.freeze(['rotate']),
  transform: Object.freeze(['transform']),
  objects: Object.freeze(['objects', 'object']),
  image: Object.freeze(['image', 'picture']),
  size: Object.freeze(['size']),
});

export const DEFAULT_SYMBOLS = Object.freeze([
  '©', '®', '™', '°', '±', '×', '÷', '≠', '≈', '≤', '≥', '∞', '√', 'π', 'Σ', 'Δ', 'Ω', 'µ', '€', '£', '¥', '¢',
  '→', '←', '↑', '↓', '↔', '⇒', '▶', '⏹', '⏸', '✓', '✗', '★', '☆', '♥', '•', '…', '–', '—', '“', '”', '‘', '’',
  '«', '»', '§', '¶',
]);

export const FALLBACK_STANDARD_COLORS = Object.freeze([
  '#000000', '#ffffff', '#d9d9d9', '#bfbfbf', '#a6a6a6', '#808080', '#595959', '#404040', '#262626', '#0d0d0d',
  '#ff0000', '#c00000', '#7030a0', '#ff6600', '#ffff00', '#92d050', '#00b050', '#00b0f0', '#0070c0', '#002060',
]);

// Stacking levels of the kit's surfaces, highest first.
export const Z = Object.freeze({
  modalPicker: 2147483647,
  colorPicker: 2147483646,
  dialog: 2147483600,
  tablePicker: 2147483300,
  contextToolbar: 2147483200,
  picker: 2147483100,
  floatingMenu: 2147483000,
  sidePanel: 2147482500,
  drawingPreview: 2147481000,
});

export const FONT_SIZE_PRESETS = Object.freeze([8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72]);
