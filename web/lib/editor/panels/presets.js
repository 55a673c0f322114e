// Style presets: the appearance of one object saved under a name, applied to compatible objects
// (same family). Also used by copy style and paste style.
import { normalizeStylePreset, stylePresetFamily, stylePresetKeysForType } from '../../model/presets.js';

export const MAX_STYLE_PRESETS = 100;
const CORNERS = ['radiusTL', 'radiusTR', 'radiusBR', 'radiusBL'];
const copy = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

export function stylePresetFromObject(object, name) {
  const style = isRecord(object?.style) ? object.style : {};
  const taken = {};
  for (const key of stylePresetKeysForType(object?.type)) {
    if (style[key] === undefined) continue;
    const value = copy(style[key]);
    if (value !== undefined) taken[key] = value;
  }
  return normalizeStylePreset({
    name: typeof name === 'string' && name.trim() ? name.trim() : 'Style preset',
    sourceType: object?.type,
    family: stylePresetFamily(object?.type),
    style: taken,
    opacity: object?.opacity,
  });
}

export function stylePresetById(project, id) {
  return (Array.isArray(project?.stylePresets) ? project.stylePresets : []).find((preset) => preset && preset.id === id) || null;
}

export const stylePresetCompatible = (preset, object) => Boolean(preset && object) && preset.family === stylePresetFamily(object.type);

export function compatibleStylePresets(project, objects) {
  const list = Array.isArray(project?.stylePresets) ? project.stylePresets : [];
  return list.filter((preset) => (objects || []).some((object) => stylePresetCompatible(preset, object)));
}

export function stylePresetColors(preset) {
  const style = isRecord(preset?.style) ? preset.style : {};
  const out = [];
  for (const key of ['fill', 'background', 'accent', 'color', 'borderColor', 'trackColor']) {
    const value = typeof style[key] === 'string' ? style[key].toLowerCase() : '';
    if (/^#[0-9a-f]{6}$/.test(value) && !out.includes(value)) out.push(value);
    if (out.length === 3) break;
  }
  return out;
}

// Answers whether the object changed.
export function applyStylePresetToObject(preset, object) {
  if (!stylePresetCompatible(preset, object) || object.locked) return false;
  if (!isRecord(object.style)) object.style = {};
  const style = object.style;
  const source = isRecord(preset.style) ? preset.style : {};
  let changed = false;
  for (const key of stylePresetKeysForType(object.type)) {
    if (source[key] === undefined) continue;
    if (JSON.stringify(source[key]) === JSON.stringify(style[key])) continue;
    style[key] = copy(source[key]);
    changed = true;
  }
  if (source.radius !== undefined && !CORNERS.some((key) => source[key] !== undefined)
    && stylePresetKeysForType(object.type).includes('radius')) {
    const v = Math.max(0, Number(source.radius) || 0);
    for (const key of CORNERS) {
      if (style[key] !== v) changed = true;
      style[key] = v;
    }
    if (style.radiusLinked !== true) changed = true;
    style.radiusLinked = true;
  }
  const opacity = Math.min(1, Math.max(0, Number.isFinite(Number(preset.opacity)) ? Number(preset.opacity) : 1));
  if (object.opacity !== opacity) {
    object.opacity = opacity;
    changed = true;
  }
  return changed;
}

// { eligible, changed } — eligible counts compatible, unlocked objects.
export function applyStylePresetToObjects(preset, objects) {
  let eligible = 0;
  let changed = false;
  for (const object of objects || []) {
    if (!stylePresetCompatible(preset, object) || object.locked) continue;
    eligible += 1;
    if (applyStylePresetToObject(preset, object)) changed = true;
  }
  return { eligible, changed };
}
