// The Image Adjustments side panel: its controls are built once into `imageAdjustmentsPopover`,
// filled from the one selected, unlocked picture, preview live on input (only that picture is
// re-styled, once per animation frame) and commit one history entry on change, toggle and button.
import { applyImageVisualStyle } from '../canvas/images.js';
import { canvasObjectNode } from '../canvas/scene.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { bridge, editorGlobal, logWarning } from '../host.js';
import { t } from '../i18n.js';
import { selectedObjects } from '../interaction/selection.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import {
  addCurvePoint, adjustmentRange, applyAdjustmentValue, applyColorToolValue, BALANCE_AXES, curvePoints, formatAdjustmentValue,
  hexToHslRange, HSL_RANGES, imageAdjustmentNeutralPatch, moveCurvePoint, sectionOn, setCurvePoints, toggleBypass,
  toggledEffectValue, toggleSection, imageFrameRadiusLimit, setImageFrameRadius,
} from './model.js';
import { imageAdjustmentsActive } from '../canvas/images.js';

const capital = (s) => s.charAt(0).toUpperCase() + s.slice(1);
const doc = () => editorGlobal().document;
const ENGLISH = Object.freeze({
  frame: 'Frame', mask: 'Mask', none: 'None', rounded: 'Rounded', ellipse: 'Ellipse', borderRadius: 'Border radius',
  imageAdjustmentsBasic: 'Basic', imageAdjustmentsTone: 'Tone', curves: 'Curves', imageAdjustmentsColor: 'Color',
  colorBalance: 'Color balance', selectiveColor: 'Selective color', removeColor: 'Remove color', replaceColor: 'Replace color',
  effects: 'Effects', unsharpMask: 'Unsharp mask', vignette: 'Vignette', resetAll: 'Reset all', applyPermanently: 'Apply permanently',
  beforeAfter: 'Before/after', close: 'Close', reset: 'Reset', channel: 'Channel', tone: 'Tone', range: 'Range',
  brightness: 'Brightness', contrast: 'Contrast', saturation: 'Saturation', exposure: 'Exposure', gamma: 'Gamma',
  levelsBlack: 'Black point', levelsMid: 'Midtones', levelsWhite: 'White point', highlights: 'Highlights', shadows: 'Shadows',
  clarity: 'Clarity', hue: 'Hue', lightness: 'Lightness', temperature: 'Temperature', tint: 'Tint', noise: 'Noise',
  posterize: 'Posterize', pixelate: 'Pixelate', mosaic: 'Mosaic', blur: 'Blur', dehaze: 'Dehaze', featherEdges: 'Feather edges',
  amount: 'Amount', radius: 'Radius', threshold: 'Threshold', midpoint: 'Midpoint', feather: 'Feather',
  grayscale: 'Grayscale', sepia: 'Sepia', invert: 'Invert', target: 'Target', replacement: 'Replacement', tolerance: 'Tolerance',
  softness: 'Softness', pick: 'Pick', cyanRed: 'Cyan – Red', magentaGreen: 'Magenta – Green', yellowBlue: 'Yellow – Blue',
  rgb: 'RGB', red: 'Red', green: 'Green', blue: 'Blue', yellow: 'Yellow', cyan: 'Cyan', magenta: 'Magenta',
  midtones: 'Midtones', toggleAdjustmentVisibility: 'Toggle adjustment visibility', hideAdjustment: 'Hide adjustment',
  showAdjustment: 'Show adjustment', eyedropper: 'Eyedropper', imageAdjustments: 'Image Adjustments',
});

function text(key) {
  const value = t(key);
  return value && value !== key ? value : (ENGLISH[key] || key);
}

const esc = (value) => String(value).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));

// ----- markup -----

// [id, key (or colorBalance:/hsl: part), label key, toggle]
const slider = (id, key, label, toggle = true) => ({ id, key, label, toggle });
const LAYOUT = [
  { title: 'imageAdjustmentsBasic', rows: [
    slider('imageBrightnessRange', 'imageBrightness', 'brightness'), slider('imageContrastRange', 'imageContrast', 'contrast'),
    slider('imageSaturationRange', 'imageSaturation', 'saturation'), slider('imageExposureRange', 'imageExposure', 'exposure'),
    slider('imageGammaRange', 'imageGamma', 'gamma')] },
  { title: 'imageAdjustmentsTone', rows: [
    slider('imageLevelsBlackRange', 'imageLevelsBlack', 'levelsBlack'), slider('imageLevelsMidRange', 'imageLevelsMid', 'levelsMid'),
    slider('imageLevelsWhiteRange', 'imageLevelsWhite', 'levelsWhite'), slider('imageHighlightsRange', 'imageHighlights', 'highlights'),
    slider('imageShadowsRange', 'imageShadows', 'shadows'), slider('imageClarityRange', 'imageClarity', 'clarity')] },
  { title: 'curves', section: 'curves', custom: 'curves' },
  { title: 'imageAdjustmentsColor', rows: [
    slider('imageHueRange', 'imageHue', 'hue'), slider('imageLightnessRange', 'imageHslMasterLightness', 'lightness'),
    slider('imageTemperatureRange', 'imageTemperature', 'temperature'), slider('imageTintRange', 'imageTint', 'tint')] },
  { title: 'colorBalance', section: 'colorBalance', custom: 'balance', rows: BALANCE_AXES.map((axis) => slider(`imageColorBalance${axis}Range`, `colorBalance:${axis}`, axis.charAt(0).toLowerCase() + axis.slice(1), false)) },
  { title: 'selectiveColor', section: 'selectiveHsl', custom: 'hsl', rows: ['Hue', 'Saturation', 'Lightness'].map((part) => slider(`imageHsl${part}Range`, `hsl:${part}`, part.toLowerCase(), false)) },
  { title: 'removeColor', section: 'removeColor', custom: 'remove', rows: [
    slider('imageRemoveColorToleranceRange', 'imageRemoveColorTolerance', 'tolerance', false),
    slider('imageRemoveColorSoftnessRange', 'imageRemoveColorSoftness', 'softness', false)] },
  { title: 'replaceColor', section: 'replaceColor', custom: 'replace', rows: [
    slider('imageReplaceColorToleranceRange', 'imageReplaceColorTolerance', 'tolerance', false),
    slider('imageReplaceColorSoftnessRange', 'imageReplaceColorSoftness', 'softness', false)] },
  { custom: 'effects' },
  { title: 'effects', rows: [
    slider('imageNoiseRange', 'imageNoise', 'noise'), slider('imagePosterizeRange', 'imagePosterize', 'posterize'),
    slider('imagePixelateRange', 'imagePixelate', 'pixelate'), slider('imageMosaicRange', 'imageMosaic', 'mosaic'),
    slider('imageBlurRange', 'blur', 'blur'), slider('imageDehazeRange', 'imageDehaze', 'dehaze'),
    slider('imageFeatherEdgesRange', 'imageFeatherEdges', 'featherEdges')] },
  { title: 'unsharpMask', section: 'unsharp', rows: [
    slider('imageUnsharpAmountRange', 'imageUnsharpAmount', 'amount', false), slider('imageUnsharpRadiusRange', 'imageUnsharpRadius', 'radius', false),
    slider('imageUnsharpThresholdRange', 'imageUnsharpThreshold', 'threshold', false)] },
  { title: 'vignette', section: 'vignette', rows: [
    slider('imageVignetteAmountRange', 'imageVignetteAmount', 'amount', false), slider('imageVignetteMidpointRange', 'imageVignetteMidpoint', 'midpoint', false),
    slider('imageVignetteFeatherRange', 'imageVignetteFeather', 'feather', false)] },
];
const SLIDER_ROWS = LAYOUT.flatMap((group) => group.rows || []);
const EFFECTS = [['imageGrayscale', 'grayscale'], ['imageSepia', 'sepia'], ['imageInvert', 'invert'], ['imageThreshold', 'threshold']];

function rangeFor(row) {
  if (row.key.startsWith('colorBalance:')) return adjustmentRange(`imageColorBalanceMidtones${row.key.split(':')[1]}`);
  if (row.key.startsWith('hsl:')) return adjustmentRange(`imageHslRed${row.key.split(':')[1]}`);
  return adjustmentRange(row.key);
}

function sliderHtml(row) {
  const range = rangeFor(row);
  const valueId = row.id.replace(/Range$/, 'Value');
  const toggle = row.toggle
    ? `<button type="button" class="image-slider-visibility-toggle" data-image-adjust-slider-toggle="${esc(row.key)}" aria-label="${esc(text('toggleAdjustmentVisibility'))}" title="${esc(text('hideAdjustment'))}"><span data-lucide="eye"></span></button>`
    : '';
  return `<div class="image-adjust-row" data-image-adjust-row="${esc(row.key)}">`
    + `<label class="image-adjust-label" for="${row.id}">${esc(text(row.label))}</label>${toggle}`
    + `<span class="image-adjust-value" id="${valueId}"></span>`
    + `<input type="range" id="${row.id}" data-image-adjust-key="${esc(row.key)}" min="${range.min}" max="${range.max}" step="${range.step}" title="${esc(t('doubleClickReset'))}">`
    + '</div>';
}

const options = (list) => list.map(([value, label]) => `<option value="${esc(value)}">${esc(text(label))}</option>`).join('');

function customHtml(kind) {
  switch (kind) {
    case 'curves':
      return `<div class="image-adjust-inline"><label for="imageCurveChannelSelect">${esc(text('channel'))}</label>`
        + `<select id="imageCurveChannelSelect">${options([['rgb', 'rgb'], ['red', 'red'], ['green', 'green'], ['blue', 'blue']])}</select>`
        + `<button type="button" class="btn" id="imageCurveResetButton">${esc(text('reset'))}</button></div>`
        + '<svg id="imageCurveEditor" class="image-curve-editor" viewBox="0 0 256 160" preserveAspectRatio="none" width="256" height="160"></svg>';
    case 'balance':
      return `<div class="image-adjust-inline"><label for="imageColorBalanceToneSelect">${esc(text('tone'))}</label>`
        + `<select id="imageColorBalanceToneSelect">${options([['shadows', 'shadows'], ['midtones', 'midtones'], ['highlights', 'highlights']])}</select></div>`;
    case 'hsl':
      return `<div class="image-adjust-inline"><label for="imageHslRangeSelect">${esc(text('range'))}</label>`
        + `<select id="imageHslRangeSelect">${options(HSL_RANGES.map((r) => [r, r]))}</select>`
        + `<button type="button" class="icon-button" id="imageHslEyedropperButton" title="${esc(text('eyedropper'))}"><span data-lucide="pipette"></span></button></div>`;
    case 'remove':
      return `<div class="image-adjust-inline"><label for="imageRemoveColorTarget">${esc(text('target'))}</label>`
        + '<input type="color" id="imageRemoveColorTarget" data-image-color-tool="imageRemoveColorTarget">'
        + `<button type="button" class="icon-button" id="imageRemoveColorPickButton" data-image-pick="remove" title="${esc(text('pick'))}"><span data-lucide="pipette"></span></button></div>`;
    case 'replace':
      return `<div class="image-adjust-inline"><label for="imageReplaceColorTarget">${esc(text('target'))}</label>`
        + '<input type="color" id="imageReplaceColorTarget" data-image-color-tool="imageReplaceColorTarget">'
        + `<button type="button" class="icon-button" id="imageReplaceColorPickButton" data-image-pick="replace" title="${esc(text('pick'))}"><span data-lucide="pipette"></span></button>`
        + `<label for="imageReplaceColorWith">${esc(text('replacement'))}</label>`
        + '<input type="color" id="imageReplaceColorWith" data-image-color-tool="imageReplaceColorWith"></div>';
    case 'effects':
      return `<div class="image-adjust-effects">${EFFECTS.map(([key, label]) => `<button type="button" class="btn image-effect-button" id="${key}Button" data-image-effect="${key}" aria-pressed="false">${esc(text(label))}</button>`).join('')}</div>`;
    default:
      return '';
  }
}

function groupHtml(group) {
  const toggle = group.section
    ? `<button type="button" class="image-section-toggle" data-image-section-toggle="${group.section}" aria-pressed="true"><span data-lucide="eye"></span></button>` : '';
  const head = group.title ? `<div class="image-adjust-group-head"><h4>${esc(text(group.title))}</h4>${toggle}</div>` : '';
  return `<section class="image-adjust-group"${group.section ? ` data-image-section="${group.section}"` : ''}>${head}`
    + `${group.custom ? customHtml(group.custom) : ''}${(group.rows || []).map(sliderHtml).join('')}</section>`;
}

function frameHtml() {
  return `<section class="image-adjust-group"><div class="image-adjust-group-head"><h4>${esc(text('frame'))}</h4></div>`
    + `<div class="image-adjust-inline"><label for="imageAdjustmentMask">${esc(text('mask'))}</label>`
    + `<select id="imageAdjustmentMask">${options([['none', 'none'], ['rounded', 'rounded'], ['ellipse', 'ellipse']])}</select>`
    + `<label for="imageAdjustmentBorderRadius">${esc(text('borderRadius'))}</label>`
    + '<input type="number" id="imageAdjustmentBorderRadius" min="0" step="1"></div></section>';
}

// Builds the panel's controls inside the popover once (keeping its own three buttons).
export function buildImageAdjustmentsPanel() {
  const root = els.imageAdjustmentsPopover || doc()?.getElementById('imageAdjustmentsPopover');
  if (!root || root.dataset.imageAdjustBuilt === '1') return root;
  const d = root.ownerDocument;
  const before = root.querySelector('#imageBeforeAfterButton') || d.createElement('button');
  const reset = root.querySelector('#imageResetAllButton') || d.createElement('button');
  const flatten = root.querySelector('#imageFlattenButton') || d.createElement('button');
  Object.assign(before, { id: 'imageBeforeAfterButton', type: 'button', className: 'btn image-before-after', textContent: text('beforeAfter') });
  Object.assign(reset, { id: 'imageResetAllButton', type: 'button', className: 'btn', textContent: text('resetAll') });
  Object.assign(flatten, { id: 'imageFlattenButton', type: 'button', className: 'btn primary', textContent: text('applyPermanently') });
  before.setAttribute('aria-pressed', 'false');
  root.className = 'popover image-adjustments-panel veska-ui-side-panel hidden';
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-label', text('imageAdjustments'));
  root.innerHTML = `<header class="veska-ui-side-panel-header"><h3 class="veska-ui-side-panel-title">${esc(text('imageAdjustments'))}</h3>`
    + `<span class="image-before-after-slot"></span><button type="button" class="icon-button" id="closeImageAdjustmentsButton" aria-label="${esc(text('close'))}"><span data-lucide="x"></span></button></header>`
    + `<div class="veska-ui-side-panel-body">${frameHtml()}${LAYOUT.map(groupHtml).join('')}</div>`
    + '<footer class="veska-ui-side-panel-footer"></footer>';
  root.querySelector('.image-before-after-slot').replaceWith(before);
  root.querySelector('footer').append(reset, flatten);
  root.dataset.imageAdjustBuilt = '1';
  for (const node of root.querySelectorAll('[id]')) els[node.id] = node;
  els.imageAdjustmentsPopover = root;
  editorGlobal().VeskaIcons?.hydrate?.(root);
  return root;
}

// ----- the edited picture -----

export function editablePicture() {
  const list = selectedObjects();
  const only = list.length === 1 ? list[0] : null;
  return only && only.type === 'image' && only.locked !== true ? only : null;
}

const styleOf = (object) => {
  if (!object.style || typeof object.style !== 'object') object.style = {};
  return object.style;
};

function keyForRow(rowKey) {
  const [kind, part] = rowKey.split(':');
  if (kind === 'colorBalance') return `imageColorBalance${capital(state.imageColorBalanceTone || 'midtones')}${part}`;
  if (kind === 'hsl') return `imageHsl${capital(state.imageHslRange || 'red')}${part}`;
  return rowKey;
}

// ----- filling -----

function setSwitch(button, on) {
  if (!button) return;
  button.classList.toggle('is-off', !on);
  button.setAttribute('aria-pressed', on ? 'true' : 'false');
}

export function renderImageCurveEditor(object = editablePicture()) {
  const svg = els.imageCurveEditor;
  if (!svg || !object) return;
  const points = curvePoints(styleOf(object), state.imageCurveChannel || 'rgb');
  const NS = 'http://www.w3.org/2000/svg';
  const d = svg.ownerDocument;
  const node = (tag, attrs) => {
    const element = d.createElementNS(NS, tag);
    for (const [k, v] of Object.entries(attrs)) element.setAttribute(k, String(v));
    return element;
  };
  const parts = [];
  for (const v of [64, 128, 192]) {
    parts.push(node('line', { x1: v, y1: 0, x2: v, y2: 160, class: 'image-curve-grid' }));
    parts.push(node('line', { x1: 0, y1: (v * 160) / 256, x2: 256, y2: (v * 160) / 256, class: 'image-curve-grid' }));
  }
  parts.push(node('line', { x1: 0, y1: 160, x2: 256, y2: 0, class: 'image-curve-diagonal' }));
  parts.push(node('polyline', { points: points.map(([x, y]) => `${x * 256},${(1 - y) * 160}`).join(' '), class: 'image-curve-line', fill: 'none' }));
  points.forEach(([x, y], index) => {
    parts.push(node('circle', { cx: x * 256, cy: (1 - y) * 160, r: 4.5, 'data-curve-point': index, class: 'image-curve-point' }));
  });
  svg.replaceChildren(...parts);
}

function fillSlider(row, style) {
  const input = els[row.id];
  if (!input) return;
  const key = keyForRow(row.key);
  const range = adjustmentRange(key);
  const value = Number.isFinite(Number(style[key])) ? Number(style[key]) : range.neutral;
  if (input !== input.ownerDocument.activeElement || !state.imageAdjustmentLivePreview) input.value = String(value);
  const out = els[row.id.replace(/Range$/, 'Value')];
  if (out) out.textContent = formatAdjustmentValue(key, value, { levels: t('levels'), off: t('off') });
  const bypassed = style.imageAdjustmentBypass && style.imageAdjustmentBypass[key] === true;
  const rowNode = input.closest('.image-adjust-row');
  rowNode?.querySelector('.image-adjust-label')?.classList.toggle('is-bypassed', Boolean(bypassed));
  const toggle = rowNode?.querySelector('[data-image-adjust-slider-toggle]');
  if (toggle) {
    toggle.classList.toggle('is-off', Boolean(bypassed));
    toggle.title = text(bypassed ? 'showAdjustment' : 'hideAdjustment');
  }
}

// Fills every control from the picture; answers false without an editable picture.
export function syncImageAdjustmentsPopover() {
  const object = editablePicture();
  if (!object) return false;
  const style = styleOf(object);
  for (const row of SLIDER_ROWS) fillSlider(row, style);
  for (const section of ['curves', 'unsharp', 'vignette', 'colorBalance', 'selectiveHsl', 'removeColor', 'replaceColor']) {
    const on = sectionOn(style, section);
    setSwitch(els.imageAdjustmentsPopover?.querySelector(`[data-image-section-toggle="${section}"]`), on);
    els.imageAdjustmentsPopover?.querySelector(`[data-image-section="${section}"]`)?.classList.toggle('section-disabled', !on);
  }
  for (const [key] of EFFECTS) {
    const button = els[`${key}Button`];
    const on = Number(style[key]) > 0;
    button?.classList.toggle('is-on', on);
    button?.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  if (els.imageRemoveColorTarget) els.imageRemoveColorTarget.value = style.imageRemoveColorTarget || '#00ff00';
  if (els.imageReplaceColorTarget) els.imageReplaceColorTarget.value = style.imageReplaceColorTarget || '#ff0000';
  if (els.imageReplaceColorWith) els.imageReplaceColorWith.value = style.imageReplaceColorWith || '#f5840b';
  if (els.imageCurveChannelSelect) els.imageCurveChannelSelect.value = state.imageCurveChannel || 'rgb';
  if (els.imageColorBalanceToneSelect) els.imageColorBalanceToneSelect.value = state.imageColorBalanceTone || 'midtones';
  if (els.imageHslRangeSelect) els.imageHslRangeSelect.value = state.imageHslRange || 'red';
  const mask = ['rounded', 'ellipse'].includes(style.imageMask) ? style.imageMask : 'none';
  if (els.imageAdjustmentMask) els.imageAdjustmentMask.value = mask;
  if (els.imageAdjustmentBorderRadius) {
    els.imageAdjustmentBorderRadius.max = String(imageFrameRadiusLimit(object));
    els.imageAdjustmentBorderRadius.value = String(Number.isFinite(Number(style.radius)) ? Number(style.radius) : (mask === 'rounded' ? Number(style.maskRadius ?? 24) : 0));
    els.imageAdjustmentBorderRadius.disabled = mask === 'ellipse';
  }
  setSwitch(els.imageBeforeAfterButton, state.imageAdjustmentsPreviewOriginal === true);
  els.imageBeforeAfterButton?.classList.toggle('is-on', state.imageAdjustmentsPreviewOriginal === true);
  if (els.imageFlattenButton) els.imageFlattenButton.disabled = state.imageFlattenInProgress === true || !imageAdjustmentsActive(style);
  renderImageCurveEditor(object);
  return true;
}

// ----- preview and commit -----

export function renderSelectedImageAdjustmentPreview() {
  const object = editablePicture();
  if (!object) return;
  const node = canvasObjectNode(object.id, state.activeScope || 'slide', els.canvas);
  const img = node?.querySelector('img.editor-image');
  const inner = img?.parentElement;
  if (!img || !inner) return;
  applyImageVisualStyle(img, inner, object.style, object.id, {
    previewOriginal: state.imageAdjustmentsPreviewOriginal === true, quality: state.imageAdjustmentLivePreview ? 'live' : 'full',
  });
}

export function scheduleImageAdjustmentPreviewRender() {
  const global = editorGlobal();
  if (state.imageAdjustmentRenderRaf) return;
  const raf = global.requestAnimationFrame ? global.requestAnimationFrame.bind(global) : (fn) => global.setTimeout(fn, 16);
  state.imageAdjustmentRenderRaf = raf(() => {
    state.imageAdjustmentRenderRaf = 0;
    renderSelectedImageAdjustmentPreview();
  });
}

export function flushImageAdjustmentPreviewRender() {
  const global = editorGlobal();
  if (state.imageAdjustmentRenderRaf) {
    (global.cancelAnimationFrame || global.clearTimeout)?.call(global, state.imageAdjustmentRenderRaf);
    state.imageAdjustmentRenderRaf = 0;
  }
}

function afterChange(commit) {
  if (commit) {
    flushImageAdjustmentPreviewRender();
    state.imageAdjustmentLivePreview = false;
    commitHistory('');
    renderAll();
    syncImageAdjustmentsPopover();
  } else {
    setDirty(true);
    state.imageAdjustmentLivePreview = true;
    scheduleImageAdjustmentPreviewRender();
    syncImageAdjustmentsPopover();
  }
  notifyRibbonState();
}

export function updateImageAdjustment(key, value, { commit = false } = {}) {
  const object = editablePicture();
  if (!object) return false;
  if (applyAdjustmentValue(styleOf(object), key, value) === undefined) return false;
  afterChange(commit);
  return true;
}

export function updateImageColorBalance(axis, value, { commit = false } = {}) {
  return updateImageAdjustment(`imageColorBalance${capital(state.imageColorBalanceTone || 'midtones')}${axis}`, value, { commit });
}

export function updateSelectiveHsl(component, value, { commit = false } = {}) {
  return updateImageAdjustment(`imageHsl${capital(state.imageHslRange || 'red')}${component}`, value, { commit });
}

export function updateImageColorTool(key, value, { commit = false } = {}) {
  const object = editablePicture();
  if (!object) return false;
  if (applyColorToolValue(styleOf(object), key, value) === undefined) return false;
  afterChange(commit);
  return true;
}

export function toggleImageAdjustment(key) {
  const object = editablePicture();
  if (!object) return false;
  return updateImageAdjustment(key, toggledEffectValue(styleOf(object)[key]), { commit: true });
}

export function resetImageAdjustments() {
  const object = editablePicture();
  if (!object) return false;
  Object.assign(styleOf(object), imageAdjustmentNeutralPatch());
  afterChange(true);
  return true;
}

export function toggleImageAdjustmentSection(section) {
  const object = editablePicture();
  if (!object || !toggleSection(styleOf(object), section)) return false;
  afterChange(true);
  return true;
}

export function toggleImageAdjustmentSlider(key, { commit = true } = {}) {
  const object = editablePicture();
  if (!object || !adjustmentRange(key)) return false;
  toggleBypass(styleOf(object), key);
  afterChange(commit);
  return true;
}

export function setImageAdjustmentsPreviewOriginal(on) {
  state.imageAdjustmentsPreviewOriginal = Boolean(on);
  renderSelectedImageAdjustmentPreview();
  syncImageAdjustmentsPopover();
}

// ----- curve editor -----

function curvePointer(event) {
  const rect = els.imageCurveEditor.getBoundingClientRect();
  const x = Math.min(1, Math.max(0, (event.clientX - rect.left) / Math.max(1, rect.width)));
  const y = Math.min(1, Math.max(0, 1 - (event.clientY - rect.top) / Math.max(1, rect.height)));
  return { x, y };
}

export function handleImageCurvePointerDown(event) {
  const object = editablePicture();
  if (!object || (event.button ?? 0) !== 0) return;
  const channel = state.imageCurveChannel || 'rgb';
  let points = curvePoints(styleOf(object), channel);
  const hit = event.target?.closest?.('[data-curve-point]');
  let index = hit ? Number(hit.dataset.curvePoint) : -1;
  if (index < 0) {
    const p = curvePointer(event);
    const added = addCurvePoint(points, p.x, p.y);
    if (!added) return;
    points = added.points;
    index = added.index;
    setCurvePoints(styleOf(object), channel, points);
  }
  event.preventDefault();
  state.imageCurveDrag = { index, pointerId: event.pointerId, points: curvePoints(styleOf(object), channel) };
  try { els.imageCurveEditor.setPointerCapture(event.pointerId); } catch { /* the drag still follows the editor */ }
  afterChange(false);
}

export function handleImageCurvePointerMove(event) {
  const drag = state.imageCurveDrag;
  const object = editablePicture();
  if (!drag || !object || event.pointerId !== drag.pointerId) return;
  const p = curvePointer(event);
  drag.points = moveCurvePoint(drag.points, drag.index, p.x, p.y);
  // The stored points are normalised, but the drag keeps its own list so the index stays put.
  setCurvePoints(styleOf(object), state.imageCurveChannel || 'rgb', drag.points);
  afterChange(false);
}

export function finishImageCurveDrag(event) {
  const drag = state.imageCurveDrag;
  if (!drag || (event && event.pointerId !== drag.pointerId)) return;
  state.imageCurveDrag = null;
  afterChange(true);
}

export function removeImageCurvePoint(index) {
  const object = editablePicture();
  if (!object) return false;
  const channel = state.imageCurveChannel || 'rgb';
  const points = curvePoints(styleOf(object), channel);
  if (index <= 0 || index >= points.length - 1) return false;
  points.splice(index, 1);
  setCurvePoints(styleOf(object), channel, points);
  afterChange(true);
  return true;
}

export function resetCurrentImageCurve() {
  const object = editablePicture();
  if (!object) return false;
  setCurvePoints(styleOf(object), state.imageCurveChannel || 'rgb', [[0, 0], [1, 1]]);
  afterChange(true);
  return true;
}

export function updateImageCurveChannel(channel) {
  state.imageCurveChannel = ['rgb', 'red', 'green', 'blue'].includes(channel) ? channel : 'rgb';
  renderImageCurveEditor();
}

// ----- eyedroppers -----

export async function pickScreenColor({ purpose = 'hsl' } = {}) {
  const host = bridge();
  if (!host || typeof host.sampleColorAtPoint !== 'function') {
    showToast(t('eyedropperUnavailable'), 'error');
    return false;
  }
  try {
    const color = await host.sampleColorAtPoint();
    if (typeof color !== 'string') return false;
    if (purpose === 'remove') return updateImageColorTool('imageRemoveColorTarget', color, { commit: true });
    if (purpose === 'replace') return updateImageColorTool('imageReplaceColorTarget', color, { commit: true });
    const range = hexToHslRange(color);
    state.imageHslRange = range;
    syncImageAdjustmentsPopover();
    showToast(`Sampled ${color} — selected ${text(range)}`);
    return true;
  } catch (error) {
    logWarning('[Veska Orvane] eyedropper failed:', error);
    showToast(t('eyedropperUnavailable'), 'error');
    return false;
  }
}

// ----- frame -----

function applyFrame(field, value) {
  const object = editablePicture();
  if (!object) return;
  const style = styleOf(object);
  if (field === 'mask') style.imageMask = ['rounded', 'ellipse'].includes(value) ? value : 'none';
  else if (!setImageFrameRadius(object, value)) return;
  afterChange(true);
}

// ----- open and close -----

function placePanel(root) {
  const global = editorGlobal();
  const d = root.ownerDocument;
  const workspace = d.querySelector('.workspace');
  const status = d.querySelector('.statusbar');
  const top = workspace ? Math.round(workspace.getBoundingClientRect().top) : 128;
  const bottom = status ? Math.round((global.innerHeight || 0) - status.getBoundingClientRect().top) : 34;
  root.style.setProperty('--veska-ui-side-panel-top', `${top || 128}px`);
  root.style.setProperty('--veska-ui-side-panel-bottom', `${bottom > 0 ? bottom : 34}px`);
  root.style.setProperty('--veska-ui-side-panel-width', '390px');
}

let resizeBound = false;

export function openImageAdjustmentsPopover() {
  if (!editablePicture()) return false;
  const root = buildImageAdjustmentsPanel();
  if (!root) return false;
  state.imageAdjustmentsPreviewOriginal = false;
  state.imageAdjustmentLivePreview = false;
  placePanel(root);
  if (!resizeBound) {
    resizeBound = true;
    editorGlobal().addEventListener?.('resize', () => {
      if (!root.hidden) placePanel(root);
    });
  }
  root.hidden = false;
  root.classList.remove('hidden');
  root.ownerDocument.body.classList.add('veska-ui-side-panel-open');
  try {
    syncImageAdjustmentsPopover();
  } catch (error) {
    logWarning('Image Adjustments controls failed to initialize', error);
    showToast(t('commandFailed'), 'error');
  }
  return true;
}

export function closeImageAdjustmentsPopover() {
  const root = els.imageAdjustmentsPopover;
  if (!root || root.hidden) return false;
  const wasOriginal = state.imageAdjustmentsPreviewOriginal === true;
  state.imageAdjustmentsPreviewOriginal = false;
  state.imageAdjustmentLivePreview = false;
  state.imageCurveDrag = null;
  flushImageAdjustmentPreviewRender();
  root.hidden = true;
  root.classList.add('hidden');
  const body = root.ownerDocument.body;
  const other = [...root.ownerDocument.querySelectorAll('.veska-ui-side-panel')].some((panel) => panel !== root && !panel.hidden && !panel.classList.contains('hidden'));
  if (!other) body.classList.remove('veska-ui-side-panel-open');
  if (wasOriginal) renderAll();
  return true;
}

export const imageAdjustmentsOpen = () => Boolean(els.imageAdjustmentsPopover && !els.imageAdjustmentsPopover.hidden);

// ----- events -----

function rowOf(input) {
  return SLIDER_ROWS.find((row) => row.id === input.id) || null;
}

function onSlider(input, commit, reset = false) {
  const row = rowOf(input);
  if (!row) return;
  const key = keyForRow(row.key);
  const value = reset ? adjustmentRange(key).neutral : input.value;
  if (key.startsWith('image') && /Color(Tolerance|Softness)$/.test(key)) updateImageColorTool(key, value, { commit });
  else updateImageAdjustment(key, value, { commit });
}

export function bindImageAdjustmentsPanel(flatten) {
  const root = buildImageAdjustmentsPanel();
  if (!root || root.dataset.imageAdjustBound === '1') return;
  root.dataset.imageAdjustBound = '1';
  root.addEventListener('input', (event) => {
    const target = event.target;
    if (target.matches?.('input[type="range"][data-image-adjust-key]')) onSlider(target, false);
    else if (target.matches?.('[data-image-color-tool]')) updateImageColorTool(target.dataset.imageColorTool, target.value, { commit: false });
  });
  root.addEventListener('change', (event) => {
    const target = event.target;
    if (target.matches?.('input[type="range"][data-image-adjust-key]')) onSlider(target, true);
    else if (target.matches?.('[data-image-color-tool]')) updateImageColorTool(target.dataset.imageColorTool, target.value, { commit: true });
    else if (target.id === 'imageCurveChannelSelect') updateImageCurveChannel(target.value);
    else if (target.id === 'imageColorBalanceToneSelect') {
      state.imageColorBalanceTone = ['shadows', 'midtones', 'highlights'].includes(target.value) ? target.value : 'midtones';
      syncImageAdjustmentsPopover();
    } else if (target.id === 'imageHslRangeSelect') {
      state.imageHslRange = HSL_RANGES.includes(target.value) ? target.value : 'red';
      syncImageAdjustmentsPopover();
    } else if (target.id === 'imageAdjustmentMask') applyFrame('mask', target.value);
    else if (target.id === 'imageAdjustmentBorderRadius') applyFrame('radius', target.value);
  });
  root.addEventListener('dblclick', (event) => {
    const target = event.target;
    if (target.matches?.('input[type="range"][data-image-adjust-key]')) {
      onSlider(target, true, true);
      return;
    }
    const point = target.closest?.('[data-curve-point]');
    if (point) removeImageCurvePoint(Number(point.dataset.curvePoint));
  });
  root.addEventListener('click', (event) => {
    const target = event.target;
    const hit = (selector) => target.closest?.(selector);
    if (hit('#closeImageAdjustmentsButton')) closeImageAdjustmentsPopover();
    else if (hit('#imageBeforeAfterButton')) setImageAdjustmentsPreviewOriginal(!state.imageAdjustmentsPreviewOriginal);
    else if (hit('#imageResetAllButton')) resetImageAdjustments();
    else if (hit('#imageFlattenButton')) flatten?.();
    else if (hit('#imageCurveResetButton')) resetCurrentImageCurve();
    else if (hit('#imageHslEyedropperButton')) pickScreenColor({ purpose: 'hsl' });
    else if (hit('[data-image-pick]')) pickScreenColor({ purpose: hit('[data-image-pick]').dataset.imagePick });
    else if (hit('[data-image-section-toggle]')) toggleImageAdjustmentSection(hit('[data-image-section-toggle]').dataset.imageSectionToggle);
    else if (hit('[data-image-effect]')) toggleImageAdjustment(hit('[data-image-effect]').dataset.imageEffect);
    else if (hit('[data-image-adjust-slider-toggle]')) toggleImageAdjustmentSlider(hit('[data-image-adjust-slider-toggle]').dataset.imageAdjustSliderToggle);
  });
  const editor = els.imageCurveEditor;
  editor?.addEventListener('pointerdown', handleImageCurvePointerDown);
  editor?.addEventListener('pointermove', handleImageCurvePointerMove);
  editor?.addEventListener('pointerup', finishImageCurveDrag);
  editor?.addEventListener('pointercancel', finishImageCurveDrag);
}

