// Shadow, glow, soft-edge and reflection models of an object's style, and their CSS.
import { strictHex } from '../colors/colors.js';
import { clampTo, isObject, num, round } from './numbers.js';

export const SHADOW_PRESETS = Object.freeze({
  none: null,
  soft: Object.freeze({ distance: 3, blur: 6, opacity: 18 }),
  medium: Object.freeze({ distance: 7, blur: 12, opacity: 24 }),
  strong: Object.freeze({ distance: 12, blur: 20, opacity: 32 }),
});
export const GLOW_PRESETS = Object.freeze({
  none: null,
  soft: Object.freeze({ radius: 4, opacity: 25 }),
  medium: Object.freeze({ radius: 8, opacity: 38 }),
  strong: Object.freeze({ radius: 14, opacity: 52 }),
});
export const REFLECTION_PRESETS = Object.freeze({
  none: null,
  tight: Object.freeze({ distance: 2, opacity: 28, blur: 0, size: 42 }),
  half: Object.freeze({ distance: 4, opacity: 24, blur: 1, size: 58 }),
  full: Object.freeze({ distance: 6, opacity: 20, blur: 2, size: 82 }),
});

const DEFAULT_SHADOW_COLOR = '#101828';
const DEFAULT_GLOW_COLOR = '#5b8def';

function has(value) {
  return value !== undefined && value !== null && value !== '';
}

// none when missing or none, the preset's name when it names one, else custom.
function effectMode(value, presets) {
  if (!has(value) || value === 'none') return 'none';
  return Object.prototype.hasOwnProperty.call(presets, value) && presets[value] ? value : 'custom';
}

function wrapAngle(value, fallback) {
  const n = num(value, fallback);
  return ((n % 360) + 360) % 360;
}

function fieldOr(style, key, min, max, fallback) {
  return has(style[key]) ? clampTo(style[key], min, max) : fallback;
}

export function normalizeShadowStyle(style) {
  const s = isObject(style) ? style : {};
  const mode = effectMode(s.effectShadow, SHADOW_PRESETS);
  const preset = SHADOW_PRESETS[mode] || SHADOW_PRESETS.medium;
  return {
    effectShadow: mode,
    shadowColor: strictHex(s.shadowColor) || DEFAULT_SHADOW_COLOR,
    shadowAngle: wrapAngle(s.shadowAngle, 90),
    shadowDistance: fieldOr(s, 'shadowDistance', 0, 100, preset.distance),
    shadowBlur: fieldOr(s, 'shadowBlur', 0, 100, preset.blur),
    shadowOpacity: fieldOr(s, 'shadowOpacity', 0, 100, preset.opacity),
  };
}

export function normalizeAdvancedEffects(style) {
  const s = isObject(style) ? style : {};
  const glowMode = effectMode(s.effectGlow, GLOW_PRESETS);
  const glow = GLOW_PRESETS[glowMode] || GLOW_PRESETS.medium;
  const reflectionMode = effectMode(s.effectReflection, REFLECTION_PRESETS);
  const reflection = REFLECTION_PRESETS[reflectionMode] || REFLECTION_PRESETS.half;
  return {
    effectGlow: glowMode,
    glowColor: strictHex(s.glowColor) || DEFAULT_GLOW_COLOR,
    glowRadius: fieldOr(s, 'glowRadius', 0, 100, glow.radius),
    glowOpacity: fieldOr(s, 'glowOpacity', 0, 100, glow.opacity),
    softEdges: fieldOr(s, 'softEdges', 0, 50, 0),
    effectReflection: reflectionMode,
    reflectionDistance: fieldOr(s, 'reflectionDistance', 0, 100, reflection.distance),
    reflectionOpacity: fieldOr(s, 'reflectionOpacity', 0, 100, reflection.opacity),
    reflectionBlur: fieldOr(s, 'reflectionBlur', 0, 40, reflection.blur),
    reflectionSize: fieldOr(s, 'reflectionSize', 5, 100, reflection.size),
  };
}

export function shadowPresetPatch(name, style) {
  const preset = typeof name === 'string' && name !== 'none' ? SHADOW_PRESETS[name] : null;
  if (!preset || !Object.prototype.hasOwnProperty.call(SHADOW_PRESETS, name)) return { effectShadow: 'none' };
  const current = normalizeShadowStyle(style);
  return {
    effectShadow: name,
    shadowColor: current.shadowColor,
    shadowAngle: 90,
    shadowDistance: preset.distance,
    shadowBlur: preset.blur,
    shadowOpacity: preset.opacity,
  };
}

// A clamped input, or the current value when the input is not a number.
function clampedInput(value, min, max, current) {
  const n = num(value, NaN);
  return Number.isFinite(n) ? Math.min(max, Math.max(min, n)) : current;
}

export function shadowDetailPatch(kind, value, style) {
  const current = normalizeShadowStyle(style);
  const patch = { effectShadow: 'custom' };
  switch (kind) {
    case 'color': patch.shadowColor = strictHex(value) || current.shadowColor; break;
    case 'angle': {
      const n = num(value, NaN);
      patch.shadowAngle = Number.isFinite(n) ? ((n % 360) + 360) % 360 : current.shadowAngle;
      break;
    }
    case 'distance': patch.shadowDistance = clampedInput(value, 0, 100, current.shadowDistance); break;
    case 'blur': patch.shadowBlur = clampedInput(value, 0, 100, current.shadowBlur); break;
    case 'opacity': patch.shadowOpacity = clampedInput(value, 0, 100, current.shadowOpacity); break;
    default: break;
  }
  return patch;
}

export function glowPresetPatch(name, style) {
  const preset = typeof name === 'string' && Object.prototype.hasOwnProperty.call(GLOW_PRESETS, name) ? GLOW_PRESETS[name] : null;
  if (!preset) return { effectGlow: 'none' };
  return {
    effectGlow: name,
    glowColor: normalizeAdvancedEffects(style).glowColor,
    glowRadius: preset.radius,
    glowOpacity: preset.opacity,
  };
}

export function reflectionPresetPatch(name) {
  const preset = typeof name === 'string' && Object.prototype.hasOwnProperty.call(REFLECTION_PRESETS, name) ? REFLECTION_PRESETS[name] : null;
  if (!preset) return { effectReflection: 'none' };
  return {
    effectReflection: name,
    reflectionDistance: preset.distance,
    reflectionOpacity: preset.opacity,
    reflectionBlur: preset.blur,
    reflectionSize: preset.size,
  };
}

const ADVANCED_DETAILS = Object.freeze({
  'glow-color': { field: 'glowColor', mode: 'effectGlow', color: true },
  'glow-radius': { field: 'glowRadius', mode: 'effectGlow', min: 0, max: 100 },
  'glow-opacity': { field: 'glowOpacity', mode: 'effectGlow', min: 0, max: 100 },
  'soft-edges': { field: 'softEdges', mode: null, min: 0, max: 50 },
  'reflection-distance': { field: 'reflectionDistance', mode: 'effectReflection', min: 0, max: 100 },
  'reflection-opacity': { field: 'reflectionOpacity', mode: 'effectReflection', min: 0, max: 100 },
  'reflection-blur': { field: 'reflectionBlur', mode: 'effectReflection', min: 0, max: 40 },
  'reflection-size': { field: 'reflectionSize', mode: 'effectReflection', min: 5, max: 100 },
});

export function advancedEffectDetailPatch(kind, value, style) {
  const detail = typeof kind === 'string' && Object.prototype.hasOwnProperty.call(ADVANCED_DETAILS, kind) ? ADVANCED_DETAILS[kind] : null;
  if (!detail) return {};
  const current = normalizeAdvancedEffects(style);
  const patch = {};
  if (detail.mode) patch[detail.mode] = 'custom';
  patch[detail.field] = detail.color
    ? strictHex(value) || current[detail.field]
    : clampedInput(value, detail.min, detail.max, current[detail.field]);
  return patch;
}

function rgba(hex, alpha) {
  const r = parseInt(hex.slice(1, 3), 16);
  const g = parseInt(hex.slice(3, 5), 16);
  const b = parseInt(hex.slice(5, 7), 16);
  return `rgba(${r}, ${g}, ${b}, ${round(alpha, 3)})`;
}

function scaleOf(options) {
  const scale = num(isObject(options) ? options.scale : undefined, 1);
  return Math.max(0.01, scale);
}

export function shadowCss(style, options) {
  const s = normalizeShadowStyle(style);
  if (s.effectShadow === 'none' || s.shadowOpacity <= 0) return 'none';
  const scale = scaleOf(options);
  const a = (s.shadowAngle * Math.PI) / 180;
  const x = round(Math.cos(a) * s.shadowDistance * scale, 2);
  const y = round(Math.sin(a) * s.shadowDistance * scale, 2);
  const blur = round(s.shadowBlur * scale, 2);
  return `drop-shadow(${x}px ${y}px ${blur}px ${rgba(s.shadowColor, s.shadowOpacity / 100)})`;
}

export function objectEffectFilterCss(style, options) {
  const scale = scaleOf(options);
  const parts = [];
  const shadow = shadowCss(style, options);
  if (shadow !== 'none') parts.push(shadow);
  const fx = normalizeAdvancedEffects(style);
  if (fx.effectGlow !== 'none' && fx.glowRadius > 0 && fx.glowOpacity > 0) {
    parts.push(`drop-shadow(0px 0px ${round(fx.glowRadius * scale, 2)}px ${rgba(fx.glowColor, fx.glowOpacity / 100)})`);
  }
  if (fx.softEdges > 0) parts.push(`blur(${round(fx.softEdges * 0.08 * scale, 2)}px)`);
  return parts.length ? parts.join(' ') : 'none';
}

export function reflectionCss(style) {
  const fx = normalizeAdvancedEffects(style);
  if (fx.effectReflection === 'none' || fx.reflectionOpacity <= 0) return 'none';
  const stop = Math.min(95, Math.max(5, 100 - fx.reflectionSize));
  const alpha = round(fx.reflectionOpacity / 100, 3);
  return `below ${round(fx.reflectionDistance, 2)}px linear-gradient(to bottom, transparent ${round(stop, 2)}%, rgba(0, 0, 0, ${alpha}) 100%)`;
}

export function applyObjectEffectStyles(node, style, options) {
  if (!node || !node.style) return null;
  const filter = objectEffectFilterCss(style, options);
  const reflection = reflectionCss(style);
  node.style.filter = filter;
  node.style.webkitBoxReflect = reflection === 'none' ? '' : reflection;
  return { filter, reflection };
}
