// The one list of outline icons the pages use. The icon generator (web/generators/icons.mjs) reads
// these tables, takes the drawings from the Lucide package at build time and also adds every
// `data-lucide` name that the served pages contain. Add a name here when a script builds icon
// markup by name (VeskaIcons.svg('name')).

// Icons named by the editor, the player pages and the shared libraries.
export const ICON_NAMES = Object.freeze([
  // fallback and generic controls
  'square', 'x', 'check', 'plus', 'minus', 'ellipsis', 'ellipsis-vertical', 'chevron-down', 'chevron-up',
  'chevron-left', 'chevron-right', 'chevrons-left', 'chevrons-right', 'arrow-left', 'arrow-right', 'arrow-up',
  'arrow-down', 'arrow-up-down', 'search', 'settings', 'settings-2', 'info', 'circle-alert', 'circle-check',
  'external-link', 'refresh-cw', 'trash-2', 'pencil', 'grip', 'grip-vertical', 'sun', 'moon', 'languages',
  'keyboard', 'user', 'users', 'star', 'heart', 'flag', 'tag', 'bookmark',
  // settings dialog, About and feedback
  'ban', 'image-off', 'arrow-left-right', 'bookmark-plus', 'square-stack', 'user-round', 'folder', 'bug',
  // ribbon commands
  'clipboard', 'clipboard-paste', 'scissors', 'copy', 'paint-roller', 'undo-2', 'redo-2', 'history',
  'arrow-right-left', 'panel-top', 'mouse-pointer-2', 'a-arrow-up', 'a-arrow-down', 'case-sensitive', 'bold',
  'italic', 'underline', 'strikethrough', 'subscript', 'superscript', 'remove-formatting', 'type', 'highlighter',
  'paint-bucket', 'align-left', 'align-center', 'align-right', 'align-justify', 'list-chevrons-up-down', 'list',
  'list-ordered', 'list-indent-decrease', 'list-indent-increase', 'link', 'link-2', 'unlink', 'image', 'chart-column',
  'shapes', 'cable', 'table', 'table-2', 'square-dashed-text', 'omega', 'sigma', 'crop', 'replace', 'brush',
  'group', 'ungroup', 'layers', 'layers-arrow-up', 'layer-arrow-up', 'layer-arrow-down', 'layers-arrow-down',
  'rotate-ccw', 'rotate-cw', 'flip-horizontal-2', 'flip-vertical-2', 'baseline', 'pilcrow', 'spell-check',
  // objects, layers and quick actions
  'message-square', 'video', 'audio-lines', 'lock', 'lock-open', 'maximize', 'minimize', 'eye', 'eye-off',
  'pencil-ruler', 'copy-plus', 'git-branch', 'route', 'presentation', 'qr-code', 'scan-barcode', 'sliders-horizontal', 'globe',
  'palette', 'spline', 'pen-tool', 'columns-3', 'eraser', 'pen-line', 'circle', 'triangle', 'diamond', 'hexagon', 'workflow',
  'square-mouse-pointer', 'frame', 'ruler', 'magnet', 'grid-3x3', 'layout-template', 'layout-grid', 'radius',
  'square-round-corner', 'blend', 'droplet', 'contrast', 'sparkles', 'wand-sparkles', 'pipette', 'images',
  'image-plus', 'sticky-note', 'move', 'move-horizontal', 'move-vertical', 'hand',
  // charts
  'chart-bar', 'chart-line', 'chart-pie', 'chart-area', 'chart-scatter', 'radar',
  // animation pane, player and recording
  'log-in', 'log-out', 'play', 'pause', 'square-play', 'skip-back', 'skip-forward', 'volume-x', 'volume-1',
  'volume-2', 'mic', 'camera', 'monitor', 'app-window', 'film', 'timer', 'clock', 'maximize-2', 'minimize-2',
  // files, export and evidence
  'file-plus', 'folder-open', 'save', 'printer', 'file-down', 'download', 'upload', 'file-text', 'file-image',
  'shield-check', 'key-round', 'stamp', 'zoom-in', 'zoom-out', 'panel-left', 'panel-right', 'panel-bottom',
]);

// Older or shorter names that take the first icon that exists among a list of names.
export const ICON_ALIASES = Object.freeze({
  'check-circle-2': ['circle-check', 'check-circle-2'],
  'alert-circle': ['circle-alert'],
  'alert-triangle': ['triangle-alert', 'alert-triangle'],
  'help-circle': ['circle-help', 'circle-question-mark', 'help-circle'],
  'more-horizontal': ['ellipsis'],
  'more-vertical': ['ellipsis-vertical'],
  'x-circle': ['circle-x'],
  'plus-circle': ['circle-plus'],
  'edit': ['pencil', 'square-pen'],
  'trash': ['trash-2', 'trash'],
  'unlock': ['lock-open'],
  'rounded-corner': ['square-round-corner', 'radius'],
  'text-wrap': ['text-wrap', 'wrap-text'],
  'bar-chart': ['chart-column', 'chart-bar'],
  'line-chart': ['chart-line'],
  'pie-chart': ['chart-pie'],
  'combo-chart': ['chart-column-big', 'chart-column'],
  'doughnut-chart': ['chart-pie', 'circle'],
  'area-chart': ['chart-area'],
  'scatter-chart': ['chart-scatter'],
  'radar-chart': ['radar'],
  'text': ['type'],
});

// Icons that append the strokes of another icon, shrunk into one corner, to a base icon.
// `at` places the added icon: scale and top-left offset in the 24 x 24 box.
export const ICON_COMPOSITES = Object.freeze({
  'text-on-path': { base: 'spline', add: 'type', at: { scale: 0.5, x: 12, y: 0 } },
  'shape-text': { base: 'square', add: 'type', at: { scale: 0.5, x: 6, y: 6 } },
  'link-frames': { base: 'square-dashed-text', add: 'link-2', at: { scale: 0.5, x: 12, y: 12 } },
});
