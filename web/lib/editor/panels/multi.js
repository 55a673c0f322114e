// The common appearance of a multi-selection: the rows every selected object offers (fill, text
// colour, border colour and width, radius), their common value or "mixed", and writing one row to
// every object.
import { normalizeHex } from '../../colors/colors.js';

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
export const MULTI_APPEARANCE_KEYS = Object.freeze(['fill', 'textColor', 'borderColor', 'borderWidth', 'radius']);
const STYLE_KEY = Object.freeze({ fill: 'fill', textColor: 'color', borderColor: 'borderColor', borderWidth: 'borderWidth', radius: 'radius' });
const CORNERS = ['radiusTL', 'radiusTR', 'radiusBR', 'radiusBL'];

// The rows an object offers, each with its default: { fill: '#…', textColor: … }.
export function multiAppearanceSpec(object, project) {
  const settings = isRecord(project?.settings) ? project.settings : {};
  const shape = isRecord(settings.objectDefaults?.shape) ? settings.objectDefaults.shape : {};
  const typography = isRecord(settings.typographyDefaults) ? settings.typographyDefaults : {};
  const spec = {};
  const type = object?.type;
  if (type === 'shape') {
    spec.fill = shape.fill || '#e8eef2';
    spec.borderColor = shape.borderColor || '#667085';
    spec.borderWidth = Number.isFinite(Number(shape.borderWidth)) ? Number(shape.borderWidth) : 1;
    if ((object.content?.shapeType || 'rectangle') === 'rectangle') spec.radius = Number(shape.radius) || 0;
  }
  if (type === 'flowchart') {
    spec.fill = '#ffffff';
    spec.borderColor = '#667085';
    spec.borderWidth = 1;
  }
  if (['text', 'formula', 'flowchart', 'table'].includes(type)) spec.textColor = typography.color || '#000000';
  return spec;
}

const colorKey = (key) => key !== 'borderWidth' && key !== 'radius';

// { rows: { key: { value, mixed } }, disabled, empty }
export function multiAppearanceState(objects, project) {
  const specs = objects.map((object) => multiAppearanceSpec(object, project));
  const rows = {};
  for (const key of MULTI_APPEARANCE_KEYS) {
    if (!objects.length || !specs.every((spec) => Object.hasOwn(spec, key))) continue;
    const values = objects.map((object, i) => {
      const raw = isRecord(object.style) && object.style[STYLE_KEY[key]] !== undefined ? object.style[STYLE_KEY[key]] : specs[i][key];
      return colorKey(key) ? (normalizeHex(String(raw), null) || String(raw)) : Math.round(Number(raw) || 0);
    });
    const mixed = values.some((value) => value !== values[0]);
    rows[key] = { value: values[0], mixed };
  }
  return { rows, disabled: objects.some((object) => object.locked), empty: Object.keys(rows).length === 0 };
}

// Writes the row to every object (not when any is locked; only for two or more). Answers whether
// anything was written.
export function applyMultiAppearanceToObjects(objects, key, value) {
  if (!Array.isArray(objects) || objects.length < 2 || objects.some((object) => object.locked)) return false;
  if (!MULTI_APPEARANCE_KEYS.includes(key)) return false;
  let stored;
  if (colorKey(key)) {
    stored = normalizeHex(String(value ?? ''), null);
    if (!stored) return false;
  } else {
    stored = Math.max(0, Number(value) || 0);
  }
  for (const object of objects) {
    if (!isRecord(object.style)) object.style = {};
    const style = object.style;
    style[STYLE_KEY[key]] = stored;
    if (key === 'fill' && style.fillType === 'gradient') style.fillType = 'color';
    if (key === 'radius') {
      for (const corner of CORNERS) style[corner] = stored;
      style.radiusLinked = true;
    }
  }
  return true;
}
