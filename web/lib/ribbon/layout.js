// The ribbon's tabs, groups and controls as data. Each control names its catalogue key with the
// English fallback, its icon and the editor command it sends; the markup builder turns this into
// elements. Nothing here touches the page.
import { shapeMenuItems } from '../graphics/shapes.js';

export const TABS = Object.freeze([
  { key: 'file', label: 'file', text: 'File' },
  { key: 'home', label: 'home', text: 'Home' },
  { key: 'insert', label: 'insert', text: 'Insert' },
  { key: 'draw', label: 'drawTab', text: 'Draw' },
  { key: 'slide', label: 'slide', text: 'Slide' },
  { key: 'animations', label: 'animations', text: 'Animations' },
  { key: 'arrange', label: 'arrange', text: 'Arrange' },
  { key: 'view', label: 'view', text: 'View' },
  { key: 'masterSlide', label: 'masterSlide', text: 'Master slide', contextual: true },
  { key: 'object', label: 'object', text: 'Object', contextual: true },
  { key: 'image', label: 'image', text: 'Image', contextual: true },
  { key: 'media', label: 'media', text: 'Media', contextual: true },
]);

// A command button: label key, English text, icon, command, payload, extra attributes.
const btn = (label, text, icon, command, payload, extra = {}) => ({ kind: 'button', label, text, icon, command, payload, ...extra });
const big = (label, text, icon, command, payload, extra = {}) => btn(label, text, icon, command, payload, { size: 'large', ...extra });
const tiny = (label, text, icon, command, payload, extra = {}) => btn(label, text, icon, command, payload, { size: 'icon', ...extra });
// A menu trigger with its items (buttons).
const menu = (id, label, text, icon, items, extra = {}) => ({ kind: 'menu', id, label, text, icon, items, ...extra });
// A field whose value is sent as a command (`data-ribbon-control`).
const field = (control, label, text, input, extra = {}) => ({ kind: 'field', control, label, text, input, ...extra });
// A colour menu button over its hidden colour input.
const colour = (control, label, text, icon, value, extra = {}) => ({ kind: 'color', control, label, text, icon, value, ...extra });
const group = (key, label, text, controls, extra = {}) => ({ key, label, text, controls, ...extra });

const HISTORY = group('history', 'history', 'History', [
  big('undo', 'Undo', 'undo-2', 'history-undo'),
  big('redo', 'Redo', 'redo-2', 'history-redo'),
  tiny('history', 'History', 'history', 'history-show'),
], { canonical: true });

export const LANGUAGES = Object.freeze([
  { code: 'en', text: 'English' }, { code: 'hr', text: 'Hrvatski' }, { code: 'sl', text: 'Slovenščina' },
]);

const FLOW = [
  ['process', 'flowProcess', 'Process'], ['decision', 'flowDecision', 'Decision'], ['terminator', 'flowTerminator', 'Terminator'],
  ['data', 'flowData', 'Data'], ['document', 'flowDocument', 'Document'], ['database', 'flowDatabase', 'Database'],
];

export const FEATURED_TRANSITIONS = Object.freeze([
  ['none', 'transitionNone', 'None'], ['dissolve', 'dissolve', 'Dissolve'], ['fade', 'fade', 'Fade'],
  ['zoom', 'zoomAnimation', 'Zoom'], ['zoom-out', 'zoomOut', 'Zoom out'], ['blur', 'blur', 'Blur'],
]);
const dirs = (prefix, word) => ['left', 'right', 'up', 'down'].map((d) => [`${prefix}-${d}`, `${prefix}${d[0].toUpperCase()}${d.slice(1)}`, `${word} ${d}`]);
export const TRANSITION_SECTIONS = Object.freeze([
  ['transitionPush', 'Push', dirs('push', 'Push')],
  ['transitionWipe', 'Wipe', dirs('wipe', 'Wipe')],
  ['transitionSlide', 'Slide', dirs('slide', 'Slide')],
  ['transitionSplitFlip', 'Split and flip', [
    ['split-horizontal', 'splitHorizontal', 'Split horizontal'], ['split-vertical', 'splitVertical', 'Split vertical'],
    ['flip-x', 'flipHorizontal', 'Flip Horizontal'], ['flip-y', 'flipVertical', 'Flip Vertical'],
  ]],
]);

export const ANIMATION_EFFECTS = Object.freeze([
  ['fade', 'fade', 'Fade'], ['slide-up', 'slideUp', 'Fly up'], ['slide-down', 'slideDown', 'Fly down'],
  ['slide-left', 'slideLeftAnimation', 'Fly left'], ['slide-right', 'slideRightAnimation', 'Fly right'],
  ['zoom', 'zoomAnimation', 'Zoom'], ['rotate', 'rotateAnimation', 'Rotate'], ['grow', 'growAnimation', 'Grow'],
  ['spin', 'spinAnimation', 'Spin'], ['float', 'floatAnimation', 'Float'], ['bounce', 'bounceAnimation', 'Bounce'],
]);

export const LINE_HEIGHTS = Object.freeze([[1, 'oneLine', '1 line'], [1.5, 'oneHalfLines', '1.5 lines'], [2, 'twoLines', '2 lines'], [2.5, 'twoHalfLines', '2.5 lines'], [3, 'threeLines', '3 lines']]);

const LAYER_BUTTONS = () => [
  big('bringFront', 'Bring to front', 'layers-arrow-up', 'layer', { action: 'front' }, { wide: true }),
  btn('bringForward', 'Bring Forward', 'layer-arrow-up', 'layer', { action: 'forward' }),
  big('sendBack', 'Send to back', 'layers-arrow-down', 'layer', { action: 'back' }, { wide: true }),
  btn('sendBackward', 'Send Backward', 'layer-arrow-down', 'layer', { action: 'backward' }),
];
const ALIGN_BUTTONS = () => [
  btn('left', 'Left', 'align-start-vertical', 'align', { mode: 'left' }),
  btn('center', 'Center', 'align-center-vertical', 'align', { mode: 'center' }),
  btn('right', 'Right', 'align-end-vertical', 'align', { mode: 'right' }),
  btn('top', 'Top', 'align-start-horizontal', 'align', { mode: 'top' }),
  btn('center', 'Center', 'align-center-horizontal', 'align', { mode: 'middle' }),
  btn('bottom', 'Bottom', 'align-end-horizontal', 'align', { mode: 'bottom' }),
];
const TRANSFORM_BUTTONS = () => [
  btn('rotateLeft', 'Rotate Left', 'rotate-ccw', 'rotate', { delta: -90 }),
  btn('rotateRight', 'Rotate Right', 'rotate-cw', 'rotate', { delta: 90 }),
  btn('flipHorizontal', 'Flip Horizontal', 'flip-horizontal-2', 'flip', { axis: 'x' }),
  btn('flipVertical', 'Flip Vertical', 'flip-vertical-2', 'flip', { axis: 'y' }),
];
const boolBtn = (op, label, text) => btn(label, text, 'blend', 'boolean', { operation: op });
// The UI kit's formatting sections (line, corners, shadow menu, effects menu), turned into ribbon
// fields and menus by the markup builder. `scope` keeps the element ids of two panels apart.
const FORMAT = (scope, sections) => ({ kind: 'format', scope, sections });
const LINE_FIELDS = () => [
  colour('line-color', 'lineColor', 'Line color', 'brush', '#667085'),
  field('line-width', 'width', 'Width', { type: 'number', min: 0, max: 40, step: 0.5, value: 1 }),
  field('line-style', 'style', 'Style', { type: 'select', options: [['solid', 'solid', 'Solid'], ['dashed', 'dashed', 'Dashed'], ['dotted', 'dotted', 'Dotted']] }),
];

export function ribbonPanels() {
  const shapeItems = shapeMenuItems().map(({ kind, label }) => btn(kind, label, '', 'insert-object', { type: 'shape' }, { insertType: 'shape', shapeType: kind, shapePreview: kind, tool: 'shape' }));
  const flowItems = FLOW.map(([kind, label, text]) => btn(label, text, 'workflow', 'insert-object', { type: 'flowchart', options: { flowType: kind } }, { insertType: 'flowchart', flowType: kind, tool: 'flowchart' }));
  const transitionCard = ([value, label, text]) => btn(label, text, '', 'slide-transition', { value }, { card: 'transition' });
  const effectItems = (command) => ANIMATION_EFFECTS.map(([value, label, text]) => btn(label, text, '', command, { value }));
  return {
    file: [
      group('file', 'file', 'File', [
        big('newProject', 'New', 'file-plus', 'file-new'),
        big('openEllipsis', 'Open', 'folder-open', 'file-open', undefined, { recent: true }),
        big('save', 'Save', 'save', 'file-save'),
        big('saveAsEllipsis', 'Save As...', 'save', 'file-save-as'),
        big('print', 'Print', 'printer', 'file-print'),
        big('export', 'Export', 'file-down', 'file-export'),
      ], { canonical: true }),
      group('project', 'presentation', 'Presentation', [big('projectSettings', 'Properties', 'sliders-horizontal', 'project-settings')], { canonical: true }),
      group('pictures', 'pictures', 'Pictures', [big('compressPictures', 'Compress Pictures', 'images', 'compress-all-pictures')], { canonical: true }),
      group('appearance', 'appearance', 'Appearance', [
        big('darkMode', 'Dark Mode', 'moon', 'toggle-theme', undefined, { theme: true }),
        menu('language', 'language', 'Language', 'languages', LANGUAGES.map(({ code, text }) => ({ kind: 'language', code, text })), { size: 'large' }),
        big('settings', 'Settings', 'settings', '', undefined, { attrs: { 'data-veska-hestral-settings-open': '' } }),
      ], { canonical: true }),
      group('evidence', 'evidenceGroup', 'Evidence', [
        big('evidenceOfAuthorship', 'Evidence of Authorship', 'shield-check', '', undefined, { wide: true, attrs: { 'data-veska-pembrix-evidence-open': '' } }),
      ], { canonical: true }),
      group('help', 'help', 'Help', [big('about', 'About', 'info', 'file-about', undefined, { attrs: { id: 'aboutButton', 'data-ribbon-page-action': '' } })], { canonical: true }),
    ],
    home: [
      HISTORY,
      group('clipboard', 'clipboard', 'Clipboard', [
        big('paste', 'Paste', 'clipboard-paste', 'edit', { action: 'paste' }),
        tiny('cut', 'Cut', 'scissors', 'edit', { action: 'cut' }),
        tiny('copy', 'Copy', 'copy', 'edit', { action: 'copy' }),
        tiny('formatPainter', 'Format Painter', 'paint-roller', 'format-painter'),
      ], { canonical: true }),
      group('font', 'font', 'Font', [
        { kind: 'row', controls: [
          field('font-family', 'fontFamily', 'Font family', { type: 'select', options: [] }),
          field('font-size', 'fontSize', 'Size', { type: 'number', min: 1, max: 240, step: 0.5, value: 18 }),
          tiny('increaseFontSize', 'Increase font size', 'a-arrow-up', 'text-font-size-delta', { delta: 1 }),
          tiny('decreaseFontSize', 'Decrease font size', 'a-arrow-down', 'text-font-size-delta', { delta: -1 }),
          menu('change-case', 'changeCase', 'Change case', 'case-sensitive', [
            btn('lowercase', 'lowercase', '', 'text-change-case', { value: 'lowercase' }),
            btn('uppercase', 'UPPERCASE', '', 'text-change-case', { value: 'uppercase' }),
            btn('capitalizeEachWord', 'Capitalize Each Word', '', 'text-change-case', { value: 'capitalize' }),
          ], { size: 'icon' }),
        ] },
        { kind: 'row', controls: [
          tiny('bold', 'Bold', 'bold', 'text-bold'),
          tiny('italic', 'Italic', 'italic', 'text-italic'),
          tiny('underline', 'Underline', 'underline', 'text-underline'),
          tiny('strikethrough', 'Strikethrough', 'strikethrough', 'text-strike'),
          tiny('subscript', 'Subscript', 'subscript', 'text-subscript'),
          tiny('superscript', 'Superscript', 'superscript', 'text-superscript'),
          tiny('clearFormatting', 'Clear formatting', 'remove-formatting', 'text-clear-formatting'),
          colour('text-color', 'textColor', 'Text color', 'type', '#000000'),
          colour('text-highlight-color', 'highlightText', 'Highlight', 'highlighter', '#fff200'),
        ] },
      ], { canonical: true, wide: true }),
      group('paragraph', 'paragraph', 'Paragraph', [
        { kind: 'row', controls: [
          tiny('alignLeft', 'Align left', 'align-left', 'text-align', { value: 'left' }),
          tiny('center', 'Center', 'align-center', 'text-align', { value: 'center' }),
          tiny('alignRight', 'Align right', 'align-right', 'text-align', { value: 'right' }),
          tiny('justify', 'Justify', 'align-justify', 'text-align', { value: 'justify' }),
          menu('line-spacing', 'lineSpacing', 'Line Spacing', 'list-chevrons-up-down', [
            { kind: 'last-line-height' },
            ...LINE_HEIGHTS.map(([value, label, text]) => btn(label, text, '', 'text-line-height', { value }, { lineHeight: value })),
            btn('more', 'More...', '', 'text-line-height-more'),
          ], { size: 'icon' }),
        ] },
        { kind: 'row', controls: [
          tiny('top', 'Top', 'arrow-up-to-line', 'text-vertical-align', { value: 'flex-start' }),
          tiny('center', 'Center', 'fold-vertical', 'text-vertical-align', { value: 'center' }),
          tiny('bottom', 'Bottom', 'arrow-down-to-line', 'text-vertical-align', { value: 'flex-end' }),
          menu('columns', 'columns', 'Columns', 'columns-2', [
            ...Array.from({ length: 8 }, (_, i) => btn(
              i ? 'columnsN' : 'oneColumn', i ? `${i + 1} Columns` : '1 Column', '', 'text-columns', { value: i + 1 }, { noLabelKey: true },
            )),
            // One linked text frame per column of the presentation's page layout.
            btn('linkedTextFrames', 'Linked text frames', 'columns-3', 'column-text-frames'),
          ], { size: 'icon' }),
        ] },
      ]),
      group('list', 'list', 'List', [
        { kind: 'row', controls: [
          tiny('bulletedList', 'Bullets', 'list', 'text-list', { kind: 'unordered' }),
          tiny('numberedList', 'Numbering', 'list-ordered', 'text-list', { kind: 'ordered' }),
        ] },
        { kind: 'row', controls: [
          tiny('decreaseIndent', 'Decrease indent', 'list-indent-decrease', 'text-indent', { direction: 'out' }),
          tiny('increaseIndent', 'Increase indent', 'list-indent-increase', 'text-indent', { direction: 'in' }),
        ] },
      ]),
      group('styles', 'styles', 'Styles', [
        { kind: 'styles' },
        menu('more-styles', 'moreStyles', 'More styles', 'chevron-down', [], { size: 'icon', styles: true }),
        btn('manageStyles', 'Manage Styles', 'pencil', 'text-styles-manage'),
      ], { canonical: true }),
      group('editing', 'editing', 'Editing', [
        btn('find', 'Find', 'search', 'search'),
        btn('replace', 'Replace', 'arrow-right-left', 'replace'),
        btn('replaceFonts', 'Replace Fonts', 'type', 'font-replace'),
        btn('goTo', 'Go To', 'panel-top', 'go-to'),
        btn('selectAll', 'Select All', 'mouse-pointer-2', 'select-all'),
      ], { canonical: true, stacked: true }),
    ],
    insert: [
      HISTORY,
      group('selection', 'selection', 'Selection', [big('select', 'Select', 'mouse-pointer-2', 'tool', { type: 'select' }, { tool: 'select' })]),
      group('text', 'text', 'Text', [big('text', 'Text', 'square-dashed-text', 'insert-object', { type: 'text' }, { insertType: 'text', tool: 'text' })]),
      group('shape', 'shape', 'Shape', [
        menu('shapes', 'shape', 'Shape', 'shapes', shapeItems, { size: 'large', tool: 'shape', grid: true }),
        menu('flowchart', 'flowchart', 'Flowchart', 'workflow', flowItems, { size: 'large', tool: 'flowchart' }),
      ]),
      group('line', 'line', 'Line', [
        big('line', 'Line', 'minus', 'insert-object', { type: 'line' }, { insertType: 'line', tool: 'line' }),
        big('connector', 'Connector', 'cable', 'insert-object', { type: 'connector' }, { insertType: 'connector', tool: 'connector' }),
      ]),
      group('media', 'media', 'Media', [
        big('image', 'Image', 'image', 'insert-object', { type: 'image' }, { insertType: 'image' }),
        big('video', 'Video', 'video', 'insert-object', { type: 'video' }, { insertType: 'video' }),
        big('audio', 'Audio', 'audio-lines', 'insert-object', { type: 'audio' }, { insertType: 'audio' }),
        big('record', 'Record', 'mic', 'record-media'),
        big('assets', 'Assets', 'folder', 'show-assets'),
      ]),
      group('content', 'content', 'Content', [
        big('table', 'Table', 'table-2', 'insert-object', { type: 'table' }, { insertType: 'table', tablePicker: true }),
        big('chart', 'Chart', 'chart-column', 'insert-object', { type: 'chart' }, { insertType: 'chart' }),
        big('formula', 'Formula', 'sigma', 'insert-object', { type: 'formula' }, { insertType: 'formula' }),
      ]),
      group('links', 'links', 'Links', [
        big('insertLink', 'Link', 'link', 'insert-link'),
        big('url', 'URL', 'globe', 'web-page'),
        big('qrCode', 'QR Code', 'qr-code', 'qr-code'),
        big('barcode', 'Barcode', 'scan-barcode', 'barcode'),
      ]),
    ],
    draw: [
      HISTORY,
      group('inkTools', 'inkTools', 'Tools', [
        big('inkSelect', 'Select', 'mouse-pointer-2', 'ink-tool', { value: 'select' }, { ink: 'select' }),
        big('inkPen', 'Pen', 'pen-line', 'ink-tool', { value: 'pen' }, { ink: 'pen' }),
        big('inkMarker', 'Highlighter', 'highlighter', 'ink-tool', { value: 'marker' }, { ink: 'marker' }),
        big('inkEraser', 'Eraser', 'eraser', 'ink-tool', { value: 'eraser' }, { ink: 'eraser' }),
      ]),
      group('inkStyle', 'inkStyle', 'Stroke', [colour('ink-color', 'color', 'Color', 'palette', '#2563eb', { size: 'large' })]),
      // Vector paths: the pen sets nodes with handles, freehand follows the pointer.
      group('paths', 'path', 'Path', [
        big('penTool', 'Pen tool', 'pen-tool', 'tool', { type: 'pen' }, { tool: 'pen' }),
        big('freehand', 'Freehand', 'spline', 'tool', { type: 'freehand' }, { tool: 'freehand' }),
      ]),
    ],
    slide: [
      HISTORY,
      group('transition', 'transition', 'Transition', [
        big('preview', 'Preview', 'play', 'slide-transition-preview'),
        { kind: 'gallery', cards: FEATURED_TRANSITIONS.map(transitionCard) },
        menu('transitions', 'more', 'More...', 'chevron-down', TRANSITION_SECTIONS.map(([label, text, cards]) => ({ kind: 'section', label, text, items: cards.map(transitionCard) })), { size: 'icon', cards: true }),
        { kind: 'stack', controls: [
          field('slide-transition-duration', 'duration', 'Duration (s)', { type: 'number', min: 0.05, max: 10, step: 0.05, value: 0.35 }),
          field('slide-auto-advance', 'autoAdvance', 'Auto advance (s)', { type: 'number', min: 0, max: 3600, step: 0.5, value: 0 }),
          btn('applyTransitionToAll', 'Apply to all', 'copy', 'slide-transition-apply-all'),
        ] },
      ]),
      group('background', 'background', 'Background', [
        colour('slide-background-color', 'background', 'Background', 'paint-bucket', '#ffffff', {
          size: 'large', extras: { gradient: 'slide-background-gradient', picture: 'slide-background-image', remove: 'slide-background-remove-image' },
        }),
      ]),
      group('layout', 'layout', 'Layout', [
        menu('layouts', 'layout', 'Layout', 'layout-template', [], { size: 'large', layouts: true }),
        btn('newLayout', 'New Layout', 'plus', 'slide-layout-new'),
        btn('editLayout', 'Edit Layout', 'pencil-ruler', 'slide-layout-edit-canvas'),
        menu('page-templates', 'pageTemplates', 'Slide templates', 'copy-plus',
          [btn('savePageAsTemplate', 'Save as template', 'save', 'slide-save-template')], { pageTemplates: true }),
        field('slide-layout', 'layout', 'Layout', { type: 'hidden' }),
      ]),
      group('masterSlide', 'masterSlide', 'Master slide', [big('masterSlide', 'Master slide', 'layout-grid', 'slide-master-open')]),
      group('notes', 'notes', 'Notes', [
        big('speakerNotes', 'Speaker notes', 'sticky-note', 'slide-notes-toggle'),
        big('comment', 'Comment', 'message-square', 'comment-add'),
        big('presenterView', 'Presenter View', 'monitor', 'presenter-view', undefined,
          { unavailable: ['presenterViewNotAvailable', 'Presenter View is not available in this version.'] }),
      ]),
      group('recording', 'recording', 'Recording', [
        big('recordPresentation', 'Record Presentation', 'camera', 'record-presentation'),
        { kind: 'stack', recordingPlayback: true, controls: [
          btn('playRecording', 'Play Recording', 'play', 'play-recording'),
          btn('deleteRecording', 'Delete Recording', 'trash-2', 'delete-recording'),
        ] },
      ]),
    ],
    animations: [
      HISTORY,
      group('entrance', 'entrance', 'Entrance', [
        menu('enter-effects', 'addEffect', 'Add Effect', 'log-in', effectItems('animation-enter-type'), { size: 'large' }),
        { kind: 'stack', controls: [
          field('animation-enter-duration', 'duration', 'Duration (s)', { type: 'number', min: 0.05, max: 20, step: 0.05, value: 0.5 }),
          field('animation-enter-delay', 'delay', 'Delay (s)', { type: 'number', min: 0, max: 60, step: 0.05, value: 0 }),
        ] },
      ]),
      group('exitAnimation', 'exitAnimation', 'Exit', [
        menu('exit-effects', 'addEffect', 'Add Effect', 'log-out', effectItems('animation-exit-type'), { size: 'large' }),
        { kind: 'stack', controls: [
          field('animation-exit-duration', 'duration', 'Duration (s)', { type: 'number', min: 0.05, max: 20, step: 0.05, value: 0.35 }),
          field('animation-exit-delay', 'delay', 'Delay (s)', { type: 'number', min: 0, max: 60, step: 0.05, value: 0 }),
        ] },
      ]),
      group('motionPath', 'motionPath', 'Motion path', [
        big('drawMotionPath', 'Draw path', 'route', 'animation-motion-path-edit'),
        { kind: 'stack', controls: [
          field('animation-motion-path-curve', 'motionPathCurve', 'Path', { type: 'select', options: [['smooth', 'bezierPath', 'Bezier'], ['linear', 'linearPath', 'Linear']] }),
          btn('clearMotionPath', 'Clear path', 'trash-2', 'animation-motion-path-clear'),
        ] },
        { kind: 'stack', controls: [
          field('animation-motion-path-duration', 'duration', 'Duration (s)', { type: 'number', min: 0.05, max: 20, step: 0.05, value: 1 }),
          field('animation-motion-path-delay', 'delay', 'Delay (s)', { type: 'number', min: 0, max: 60, step: 0.05, value: 0 }),
        ] },
      ]),
      group('preview', 'preview', 'Preview', [
        big('animationPane', 'Animation Pane', 'panel-right', 'animation-pane'),
        big('preview', 'Preview', 'play', 'animation-preview'),
      ]),
    ],
    arrange: [
      HISTORY,
      group('arrange', 'arrange', 'Arrange', LAYER_BUTTONS()),
      group('alignment', 'alignment', 'Alignment', ALIGN_BUTTONS(), { grid: 3 }),
      group('distribute', 'distribute', 'Distribute', [
        big('distributeHorizontal', 'Distribute H', 'move-horizontal', 'distribute', { axis: 'horizontal' }),
        big('distributeVertical', 'Distribute V', 'move-vertical', 'distribute', { axis: 'vertical' }),
      ]),
      group('group', 'group', 'Group', [big('group', 'Group', 'group', 'group'), big('ungroup', 'Ungroup', 'ungroup', 'ungroup')]),
      group('transform', 'transform', 'Transform', TRANSFORM_BUTTONS(), { grid: 2 }),
      group('boolean', 'boolean', 'Boolean', [
        boolBtn('union', 'booleanUnion', 'Union'), boolBtn('subtract', 'booleanSubtract', 'Subtract'),
        boolBtn('intersect', 'booleanIntersect', 'Intersect'), boolBtn('exclude', 'booleanExclude', 'Exclude'),
      ], { grid: 2 }),
    ],
    view: [
      HISTORY,
      group('view', 'view', 'View', [
        big('rulers', 'Rulers', 'ruler', 'toggle-rulers', undefined, { aid: 'rulers' }),
        big('grid', 'Grid', 'grid-3x3', 'editor-aid', { kind: 'grid' }, { aid: 'grid' }),
        menu('snapping', 'snapping', 'Snapping', 'magnet', [
          btn('toggleSnapping', 'Enable / Disable Snapping', '', 'toggle-snapping', undefined, { aid: 'snapping' }),
          btn('snapToObjects', 'Snap to Objects', '', 'snap-option', { option: 'objects' }, { aid: 'snapToObjects' }),
          btn('snapToGuides', 'Snap to Guides', '', 'snap-option', { option: 'guides' }, { aid: 'snapToGuides' }),
          btn('snapToGrid', 'Snap to Grid', '', 'snap-option', { option: 'grid' }, { aid: 'snapToGrid' }),
        ], { size: 'large', aid: 'snapping' }),
        big('objectBounds', 'Object bounds', 'frame', 'object-bounds', undefined, { aid: 'objectBounds' }),
        big('linkedFrames', 'Linked frames', 'link-2', 'linked-text-frames', undefined, { aid: 'linkedTextFrames' }),
        big('layers', 'Layers', 'layers', 'layers-panel'),
        big('fullScreen', 'Full Screen', 'maximize', 'full-screen'),
      ]),
    ],
    masterSlide: [
      HISTORY,
      group('masterSlide', 'masterSlide', 'Master slide', [
        field('slide-master', 'masterSlide', 'Master slide', { type: 'select', options: [['none', 'none', 'None']] }),
        btn('newMasterPage', 'New master slide', 'plus', 'slide-master-new'),
        btn('duplicateMasterPage', 'Duplicate master slide', 'copy', 'slide-master-duplicate'),
        btn('renameMasterPage', 'Rename master slide', 'pencil', 'slide-master-rename'),
        btn('deleteMasterPage', 'Delete master slide', 'trash-2', 'slide-master-delete'),
      ], { grid: 2 }),
      group('editMaster', 'editMaster', 'Edit master', [
        big('editMaster', 'Edit master', 'layout-grid', 'slide-master-edit'),
        big('keepAboveSlideContent', 'Keep on top', 'layers-arrow-up', 'slide-master-edit-top'),
        big('done', 'Done', 'check', 'slide-edit-slide', undefined, { doneButton: true }),
      ]),
    ],
    object: [
      HISTORY,
      group('objectFormatting', 'objectFormatting', 'Formatting', [
        colour('fill-color', 'fill', 'Fill', 'paint-bucket', '#e8eef2', { size: 'large', transparent: true, extras: { gradient: 'object-gradient', picture: 'object-fill-image' } }),
        FORMAT('object', ['line']),
        FORMAT('object', ['corners', 'shadow', 'effects']),
      ]),
      group('arrange', 'arrange', 'Arrange', LAYER_BUTTONS()),
      group('alignment', 'alignment', 'Alignment', ALIGN_BUTTONS(), { grid: 3 }),
      group('transform', 'transform', 'Transform', TRANSFORM_BUTTONS(), { grid: 2 }),
      group('edit', 'edit', 'Edit', [
        boolBtn('union', 'booleanUnion', 'Union'), boolBtn('subtract', 'booleanSubtract', 'Subtract'),
        btn('group', 'Group', 'group', 'group'), btn('ungroup', 'Ungroup', 'ungroup', 'ungroup'),
        boolBtn('intersect', 'booleanIntersect', 'Intersect'), boolBtn('exclude', 'booleanExclude', 'Exclude'),
        btn('duplicate', 'Duplicate', 'copy', 'duplicate'),
      ], { grid: 3 }),
    ],
    image: [
      HISTORY,
      group('image', 'image', 'Image', [
        big('replaceMedia', 'Replace Media', 'replace', 'media-replace-selected'),
        big('cropImage', 'Crop Image', 'crop', 'image', { action: 'crop' }),
        big('imageAdjustments', 'Image Adjustments', 'sliders-horizontal', 'image', { action: 'adjust' }),
        big('compressPicture', 'Compress Picture', 'minimize-2', 'compress-selected-picture'),
      ]),
      group('line', 'line', 'Line', [{ kind: 'stack', controls: LINE_FIELDS() }]),
      group('transform', 'transform', 'Transform', TRANSFORM_BUTTONS(), { grid: 2 }),
      group('objectShadow', 'objectShadow', 'Shadow', [FORMAT('image', ['shadow'])]),
    ],
    media: [
      HISTORY,
      group('media', 'media', 'Media', [big('replaceMedia', 'Replace Media', 'replace', 'media-replace-selected')]),
      group('playback', 'playback', 'Playback', [
        big('controls', 'Controls', 'sliders-horizontal', 'media-toggle-controls', undefined, { mediaFlag: 'mediaControls' }),
        big('autoplay', 'Autoplay', 'play', 'media-toggle-autoplay', undefined, { mediaFlag: 'mediaAutoplay' }),
        big('loop', 'Loop', 'refresh-cw', 'media-toggle-loop', undefined, { mediaFlag: 'mediaLoop' }),
      ]),
    ],
  };
}
