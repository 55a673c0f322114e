// Frozen vocabularies of the graphics module.
export const GRAPHIC_TYPES = Object.freeze(['shape', 'line', 'arrow', 'connector', 'text', 'image']);
export const LINE_STYLES = Object.freeze(['solid', 'dashed', 'dotted']);
export const LINE_CAPS = Object.freeze(['butt', 'round', 'square']);
export const MARKERS = Object.freeze(['none', 'arrow', 'circle', 'square']);
export const RESIZE_HANDLES = Object.freeze(['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w']);
export const OBJECT_UX_DRAW_TYPES = Object.freeze(['shape', 'line', 'arrow', 'connector', 'text']);
export const OBJECT_COMMANDS = Object.freeze(['front', 'forward', 'backward', 'back', 'group', 'ungroup', 'delete']);

const TYPE_ALIASES = Object.freeze({
  'text-frame': 'text', textframe: 'text', textbox: 'text', 'text-box': 'text', picture: 'image', photo: 'image',
});

// The canonical graphic type of an object type text, or null when it has none.
export function canonicalGraphicType(type) {
  if (typeof type !== 'string') return null;
  const t = type.toLowerCase();
  const mapped = TYPE_ALIASES[t] || t;
  return GRAPHIC_TYPES.includes(mapped) ? mapped : null;
}

export function canonicalDrawType(value) {
  const t = canonicalGraphicType(value);
  return t && OBJECT_UX_DRAW_TYPES.includes(t) ? t : null;
}
