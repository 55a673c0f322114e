// Ribbon commands of object effects, corner radius, picture fills and the slide's background
// picture, on the selected unlocked objects of the types that have them: one undo entry per
// change, nothing when nothing changed. Registered only while their names are free.
import { IMAGE_MASKS } from '../../model/objects.js';
import { isPlainObject } from '../../model/util.js';
import {
  advancedEffectDetailPatch, glowPresetPatch, reflectionPresetPatch, shadowDetailPatch, shadowPresetPatch,
} from '../../graphics/effects.js';
import { hasCommand, registerCommand } from '../commands.js';
import { setImageFrameRadius } from '../image-adjust/model.js';
import { activeObjects, selectedObjects } from '../interaction/selection.js';
import { pickMedia } from '../media/pick.js';
import { finish } from '../ribbon-ops/finish.js';
import { affectedSlides } from '../ribbon-ops/slides.js';
import { noteObjectsWritten } from '../written.js';

const EFFECT_TYPES = new Set(['text', 'formula', 'shape', 'path', 'flowchart', 'line', 'connector', 'image', 'table', 'chart']);
const PICTURE_FILL_TYPES = new Set(['shape', 'path']);

const editable = (accepts) => noteObjectsWritten(selectedObjects(activeObjects()).filter((object) => !object.locked && accepts(object)));
const ofTypes = (types) => (object) => types.has(object.type);
const styleOf = (object) => {
  object.style = isPlainObject(object.style) ? object.style : {};
  return object.style;
};

function mergeEffect(patchFor) {
  const targets = editable(ofTypes(EFFECT_TYPES));
  for (const object of targets) Object.assign(styleOf(object), patchFor(styleOf(object)));
  return finish(targets.length);
}

export const applyShadowPreset = (value) => mergeEffect((style) => shadowPresetPatch(value, style));
export const applyShadowDetail = (kind, value) => mergeEffect((style) => shadowDetailPatch(kind, value, style));
export function applyEffectPreset(family, value) {
  if (family === 'glow') return mergeEffect((style) => glowPresetPatch(value, style));
  if (family === 'reflection') return mergeEffect(() => reflectionPresetPatch(value));
  return false;
}
export const applyEffectDetail = (kind, value) => mergeEffect((style) => advancedEffectDetailPatch(kind, value, style));

const radiusTarget = (object) => (object.type === 'shape' && (object.content?.shapeType || 'rectangle') === 'rectangle')
  || object.type === 'image' || object.type === 'table' || object.type === 'chart';

// 0 to 1000 into the radius and the four corners, linked; a rounded-mask picture also takes it as
// its mask radius.
export function applyCornerRadius(value) {
  const n = Number(value);
  if (!Number.isFinite(n)) return false;
  const radius = Math.min(1000, Math.max(0, n));
  const targets = editable(radiusTarget);
  for (const object of targets) {
    const style = styleOf(object);
    Object.assign(style, {
      radius, radiusTL: radius, radiusTR: radius, radiusBR: radius, radiusBL: radius, radiusLinked: true,
    });
    if (object.type === 'image' && style.imageMask === 'rounded') style.maskRadius = radius;
  }
  return finish(targets.length);
}

// The frame of the selected pictures: its mask shape (one of the known masks, else none) or its
// radius (clamped to half the picture's shorter side).
export function applyImageFrame(kind, value) {
  const targets = editable((object) => object.type === 'image');
  if (kind === 'mask') {
    const mask = IMAGE_MASKS.includes(value) ? value : 'none';
    for (const object of targets) styleOf(object).imageMask = mask;
  } else if (!targets.every((object) => setImageFrameRadius(object, value))) return false;
  return finish(targets.length);
}

// Asks for a picture and makes it the fill of the selected shapes and paths.
export async function chooseFillImage(pick = pickMedia) {
  if (!editable(ofTypes(PICTURE_FILL_TYPES)).length) return false;
  const media = await pick('image');
  if (!media || typeof media.dataUrl !== 'string' || !media.dataUrl) return false;
  const targets = editable(ofTypes(PICTURE_FILL_TYPES));
  for (const object of targets) {
    const style = styleOf(object);
    style.fillImageSrc = media.dataUrl;
    style.fillImageFileName = typeof media.name === 'string' ? media.name : '';
    style.fillImageFit = style.fillImageFit || 'cover';
    style.fillType = 'image';
  }
  return finish(targets.length);
}

// Asks for a picture and makes it the background of the selected slides (else the current one).
export async function chooseSlideBackgroundImage(pick = pickMedia) {
  if (!affectedSlides().length) return false;
  const media = await pick('image');
  if (!media || typeof media.dataUrl !== 'string' || !media.dataUrl) return false;
  const slides = affectedSlides();
  for (const slide of slides) {
    const background = isPlainObject(slide.background) ? slide.background : {};
    slide.background = { ...background, image: media.dataUrl, fit: background.fit || 'cover', fillType: 'image' };
  }
  return finish(slides.length);
}

const value = (payload) => payload.value;

export const EFFECT_COMMANDS = Object.freeze({
  'object-shadow-preset': (p) => applyShadowPreset(value(p)),
  'object-shadow-color': (p) => applyShadowDetail('color', value(p)),
  'object-shadow-angle': (p) => applyShadowDetail('angle', value(p)),
  'object-shadow-distance': (p) => applyShadowDetail('distance', value(p)),
  'object-shadow-blur': (p) => applyShadowDetail('blur', value(p)),
  'object-shadow-opacity': (p) => applyShadowDetail('opacity', value(p)),
  'object-effect-preset': (p) => applyEffectPreset(p.family, value(p)),
  ...Object.fromEntries(['glow-color', 'glow-radius', 'glow-opacity', 'soft-edges', 'reflection-distance',
    'reflection-opacity', 'reflection-blur', 'reflection-size'].map((kind) => [`object-${kind}`, (p) => applyEffectDetail(kind, value(p))])),
  'object-corner-radius': (p) => {
    applyCornerRadius(value(p));
    return true;
  },
  'image-frame-mask': (p) => applyImageFrame('mask', value(p)),
  'image-frame-radius': (p) => applyImageFrame('radius', value(p)),
  'object-fill-image': () => chooseFillImage(),
  'slide-background-image': () => chooseSlideBackgroundImage(),
});

export function registerEffectCommands() {
  for (const [name, handler] of Object.entries(EFFECT_COMMANDS)) {
    if (!hasCommand(name)) registerCommand(name, handler);
  }
}
