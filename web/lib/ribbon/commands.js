// The ribbon's command vocabulary: the canonical UI-kit name of a control (`data-veska-command`),
// derived from its editor command and payload, and the fields whose value is sent as a command.

const num = (value) => Number(value);

const SIMPLE = Object.freeze({
  'format-painter': 'formatPainter',
  'history-undo': 'undo',
  'history-redo': 'redo',
  'history-show': 'history',
  search: 'search',
  replace: 'replace',
  'go-to': 'goTo',
  'select-all': 'selectAll',
  'text-bold': 'bold',
  'text-italic': 'italic',
  'text-underline': 'underline',
  'text-strike': 'strikethrough',
  'text-subscript': 'subscript',
  'text-superscript': 'superscript',
  'text-clear-formatting': 'clearFormatting',
  'insert-link': 'link',
  'media-replace-selected': 'replaceImage',
  group: 'group',
  ungroup: 'ungroup',
});

const ALIGN = Object.freeze({ left: 'alignLeft', center: 'alignCenter', right: 'alignRight', justify: 'justify' });
const LAYER = Object.freeze({ front: 'bringFront', forward: 'bringForward', backward: 'sendBackward', back: 'sendBack' });
const INSERT = Object.freeze({
  image: 'image', table: 'table', chart: 'chart', shape: 'shape', text: 'textFrame', connector: 'connector', formula: 'formula',
});

// The canonical name for a command and payload, or '' when the command has none.
export function veskaCommandFor(command, payload = {}) {
  const p = payload && typeof payload === 'object' ? payload : {};
  if (Object.hasOwn(SIMPLE, command)) return SIMPLE[command];
  switch (command) {
    case 'edit':
      return ['paste', 'cut', 'copy'].includes(p.action) ? p.action : '';
    case 'text-font-size-delta':
      return num(p.delta) > 0 ? 'fontSizeIncrease' : 'fontSizeDecrease';
    case 'text-align':
      return ALIGN[p.value] || '';
    case 'text-list':
      return p.kind === 'ordered' ? 'numbering' : 'bullets';
    case 'text-indent':
      return p.direction === 'out' ? 'decreaseIndent' : 'increaseIndent';
    case 'insert-object':
      return INSERT[p.type] || '';
    case 'image':
      return p.action === 'crop' ? 'crop' : '';
    case 'layer':
      return LAYER[p.action] || '';
    case 'rotate':
      return num(p.delta) < 0 ? 'rotateLeft' : 'rotateRight';
    case 'flip':
      return p.axis === 'x' ? 'flipHorizontal' : 'flipVertical';
    default:
      return '';
  }
}

// `data-ribbon-control` kind → the command its value is sent with.
export const FIELD_COMMANDS = Object.freeze({
  'ink-color': 'ink-color',
  'font-family': 'text-font-family',
  'font-size': 'text-font-size',
  'text-color': 'text-color',
  'text-highlight-color': 'text-highlight',
  'fill-color': 'object-fill',
  'line-color': 'object-line-color',
  'line-width': 'object-line-width',
  'line-style': 'object-line-style',
  'object-shadow-color': 'object-shadow-color',
  'object-shadow-angle': 'object-shadow-angle',
  'object-shadow-distance': 'object-shadow-distance',
  'object-shadow-blur': 'object-shadow-blur',
  'object-shadow-opacity': 'object-shadow-opacity',
  'object-glow-color': 'object-glow-color',
  'object-glow-radius': 'object-glow-radius',
  'object-glow-opacity': 'object-glow-opacity',
  'object-soft-edges': 'object-soft-edges',
  'object-reflection-distance': 'object-reflection-distance',
  'object-reflection-opacity': 'object-reflection-opacity',
  'object-reflection-blur': 'object-reflection-blur',
  'object-reflection-size': 'object-reflection-size',
  'object-corner-radius': 'object-corner-radius',
  'slide-background-color': 'slide-background-color',
  'slide-transition-duration': 'slide-transition-duration',
  'slide-auto-advance': 'slide-auto-advance',
  'slide-master': 'slide-master-select',
  'slide-layout': 'slide-layout-select',
  'animation-enter-duration': 'animation-enter-duration',
  'animation-enter-delay': 'animation-enter-delay',
  'animation-exit-duration': 'animation-exit-duration',
  'animation-exit-delay': 'animation-exit-delay',
  'animation-motion-path-curve': 'animation-motion-path-curve',
  'animation-motion-path-duration': 'animation-motion-path-duration',
  'animation-motion-path-delay': 'animation-motion-path-delay',
});

// Fields that send on every input event (and are marked so the UI kit does not bridge them again).
export function isLiveField(kind) {
  return kind === 'font-size' || kind === 'line-width' || kind === 'object-corner-radius'
    || /^object-(shadow|glow|soft|reflection)-/.test(kind);
}

// The payload text of a control's `data-command-payload`; missing or unreadable means {}.
export function parsePayload(text) {
  if (!text) return {};
  try {
    const value = JSON.parse(text);
    return value && typeof value === 'object' && !Array.isArray(value) ? value : {};
  } catch {
    return {};
  }
}

// What a control actually sends to the editor: `insert-object` becomes `insert` with the type
// and the shape or flowchart kind of the control.
export function outgoingCommand(command, payload, { insertType = '', shapeType = '', flowType = '' } = {}) {
  if (command !== 'insert-object') return { command, payload };
  const options = payload.options && typeof payload.options === 'object' ? { ...payload.options } : {};
  if (shapeType) options.shapeType = shapeType;
  if (flowType) options.flowType = flowType;
  return { command: 'insert', payload: { type: insertType || payload.type || '', options } };
}
