// The Properties tab: the slide section (nothing selected), the multi-selection section and the
// object section with its fixed fields and the dynamic part for the object's type.
import { matchSelectedSize } from '../arrange/align.js';
import { selectionBounds } from '../arrange/bounds.js';
import { applyMultiSelectionInputs } from '../arrange/multi-fields.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { activateRightTab } from '../media/panel.js';
import { measurementToPx, setMeasurementInputValue } from '../canvas/units.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { tf } from '../i18n.js';
import { deleteSelectedObject } from '../objects/delete.js';
import { activeObjects, currentCanvasSlide, primaryObject, selectedObjects } from '../objects/scope.js';
import { renderAll, renderCanvas, renderCurrentPageName, renderSlides } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { ANIMATION_TYPES } from '../../model/animation.js';
import { normalizeSlideBackground } from '../../model/project.js';
import { ANIMATION_EFFECTS } from '../../ribbon/layout.js';
import { handleDynamicPropertyChange, handleDynamicPropertyInput, setPanelRebuilder, toggleCornerRadiusLock } from './apply.js';
import { dynamicPropertiesHtml } from './dynamic.js';
import { bindGradientStopEditor, gradientStopIndexFor } from './gradient-ui.js';
import { bindPropertyGroupMemory } from './groups.js';
import { label as text } from './html.js';
import { handleMediaButtonClick } from './media-actions.js';
import { setAttribute, setProperty, setShown, toggleClass } from '../../ui/writes.js';
import { applyMultiAppearanceToObjects, multiAppearanceState } from './multi.js';
import { bindStylePresetControls, renderStylePresetControls } from './preset-ui.js';

export const SLIDE_TRANSITIONS = Object.freeze([
  'none', 'fade', 'slide-left', 'slide-right', 'slide-up', 'slide-down', 'zoom', 'zoom-out', 'blur', 'flip-x', 'flip-y',
  'wipe-left', 'wipe-right',
]);
const MIN_SIDE = 10;

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const round = (value, places = 2) => Math.round(Number(value) * 10 ** places) / 10 ** places;
const show = setShown;
const setValue = (input, value) => {
  if (!input || String(input.value) === String(value)) return;
  if (input.ownerDocument?.activeElement !== input || input.type !== 'number') input.value = value;
};
const numberOf = (input) => {
  const raw = String(input?.value ?? '').trim();
  if (!raw) return undefined;
  const n = Number(raw.replace(',', '.'));
  return Number.isFinite(n) ? n : undefined;
};

function fillOptions(select, values, labelOf) {
  if (!select || [...select.options].map((option) => option.value).join('\n') === values.join('\n')) return;
  select.replaceChildren(...values.map((value) => {
    const option = select.ownerDocument.createElement('option');
    option.value = value;
    option.textContent = labelOf(value);
    return option;
  }));
}

const transitionLabel = (value) => text(`transition_${value}`, value === 'none' ? text('none', 'None')
  : value.replace(/-/g, ' ').replace(/^./, (c) => c.toUpperCase()));
const EFFECT_LABELS = new Map(ANIMATION_EFFECTS.map(([value, key, english]) => [value, [key, english]]));
const animationLabel = (value) => {
  if (value === 'none') return text('none', 'None');
  const known = EFFECT_LABELS.get(value);
  return known ? text(known[0], known[1]) : value.replace(/-/g, ' ').replace(/^./, (c) => c.toUpperCase());
};
// The effect types a phase's select offers: every type the document knows (as the ribbon and the
// animation pane offer them), and a stored type it does not know,
// so that showing an object never changes its effect.
const animationChoices = (type) => (typeof type === 'string' && type && !ANIMATION_TYPES.includes(type) ? [...ANIMATION_TYPES, type] : ANIMATION_TYPES);

// Opens the side bar on the Properties tab (when it is closed).
export function showPropertiesPanel({ force = false } = {}) {
  const doc = editorGlobal().document;
  const inspector = doc?.querySelector('.inspector');
  if (!inspector) return;
  if (!force && !inspector.hidden) return;
  activateRightTab('properties');
}

// ----- slide section -----

export function renderSlideProperties() {
  const slide = currentCanvasSlide(state.project);
  if (!slide) return;
  const index = state.project.slides.indexOf(slide);
  setValue(els.slideNameInput, slide.name || '');
  setProperty(els.slideNameInput, 'placeholder', `${text('slide', 'Slide')} ${index + 1}`);
  const background = normalizeSlideBackground(slide.background);
  setValue(els.slideBackgroundInput, /^#[0-9a-f]{6}$/i.test(background.color) ? background.color : '#ffffff');
  fillOptions(els.slideTransitionSelect, SLIDE_TRANSITIONS, transitionLabel);
  const transition = isRecord(slide.transition) ? slide.transition.type : slide.transition;
  setValue(els.slideTransitionSelect, SLIDE_TRANSITIONS.includes(transition) ? transition : 'none');
  setValue(els.slideAutoAdvanceInput, Number(slide.autoAdvance ?? slide.transition?.autoAdvance ?? 0) || 0);
  const settings = state.project.settings || {};
  setProperty(els.slideProjectSummary, 'textContent', `${state.project.metadata?.title || ''} · ${Math.round(settings.width || 0)} × ${Math.round(settings.height || 0)} px`);
}

function bindSlideFields() {
  const slideNow = () => currentCanvasSlide(state.project);
  els.slideNameInput?.addEventListener('change', () => {
    const slide = slideNow();
    if (!slide) return;
    const index = state.project.slides.indexOf(slide);
    slide.name = els.slideNameInput.value.trim() || `${text('slide', 'Slide')} ${index + 1}`;
    els.slideNameInput.value = slide.name;
    commitHistory();
    renderSlides();
    renderCurrentPageName();
  });
  const background = (commit) => {
    const slide = slideNow();
    if (!slide) return;
    const value = els.slideBackgroundInput.value;
    const next = normalizeSlideBackground({ ...(isRecord(slide.background) ? slide.background : {}), color: value });
    slide.background = { ...next, color: next.color, fill: next.color, fillType: 'color', image: '' };
    renderCanvas();
    if (!commit) return;
    commitHistory();
    renderSlides();
    notifyRibbonState();
  };
  els.slideBackgroundInput?.addEventListener('input', () => background(false));
  els.slideBackgroundInput?.addEventListener('change', () => background(true));
  els.slideTransitionSelect?.addEventListener('change', () => {
    const slide = slideNow();
    if (!slide) return;
    const type = SLIDE_TRANSITIONS.includes(els.slideTransitionSelect.value) ? els.slideTransitionSelect.value : 'none';
    if (isRecord(slide.transition)) slide.transition.type = type;
    else slide.transition = { type, duration: 0.35 };
    commitHistory();
    renderSlides();
  });
  els.slideAutoAdvanceInput?.addEventListener('change', () => {
    const slide = slideNow();
    const value = numberOf(els.slideAutoAdvanceInput);
    if (!slide || value === undefined) return;
    slide.autoAdvance = Math.min(3600, Math.max(0, value));
    commitHistory();
    renderSlides();
  });
}

// ----- multi-selection -----

const MULTI_ROWS = Object.freeze({
  fill: ['multiFillRow', 'multiFillInput', 'multiFillMixed'],
  textColor: ['multiTextColorRow', 'multiTextColorInput', 'multiTextColorMixed'],
  borderColor: ['multiBorderColorRow', 'multiBorderColorInput', 'multiBorderColorMixed'],
  borderWidth: ['multiBorderWidthRow', 'multiBorderWidthInput', 'multiBorderWidthMixed'],
  radius: ['multiRadiusRow', 'multiRadiusInput', 'multiRadiusMixed'],
});

export function renderMultiAppearanceProperties(objects) {
  const view = multiAppearanceState(objects, state.project);
  for (const [key, [rowId, inputId, mixedId]] of Object.entries(MULTI_ROWS)) {
    const row = view.rows[key];
    show(els[rowId], Boolean(row));
    if (!row) continue;
    const input = els[inputId];
    if (input) {
      input.disabled = view.disabled;
      if (input.type === 'color') setValue(input, /^#[0-9a-f]{6}$/.test(row.value) ? row.value : '#000000');
      else setValue(input, row.mixed ? '' : row.value);
    }
    show(els[mixedId], row.mixed);
  }
  show(els.multiAppearanceEmpty, view.empty);
}

function renderMultiProperties(objects, scope) {
  if (els.multiObjectSummary) els.multiObjectSummary.textContent = tf('selectedObjects', { n: objects.length });
  const bounds = selectionBounds(objects, scope);
  const locked = objects.some((object) => object.locked);
  if (bounds) {
    setMeasurementInputValue(els.multiXInput, bounds.left);
    setMeasurementInputValue(els.multiYInput, bounds.top);
    setMeasurementInputValue(els.multiWidthInput, Math.max(1, bounds.width));
    setMeasurementInputValue(els.multiHeightInput, Math.max(1, bounds.height));
  }
  const common = (values) => (values.every((v) => v === values[0]) ? values[0] : '');
  setValue(els.multiRotationInput, common(objects.map((o) => Math.round(Number(o.rotation) || 0))));
  setValue(els.multiOpacityInput, common(objects.map((o) => Math.round((Number.isFinite(Number(o.opacity)) ? Number(o.opacity) : 1) * 100))));
  for (const id of ['multiXInput', 'multiYInput', 'multiWidthInput', 'multiHeightInput', 'multiRotationInput', 'multiOpacityInput']) {
    if (els[id]) els[id].disabled = locked;
  }
  renderMultiAppearanceProperties(objects);
}

export function applyMultiAppearanceValue(key, value, commit) {
  const objects = selectedObjects(activeObjects());
  if (!applyMultiAppearanceToObjects(objects, key, value)) return false;
  renderCanvas();
  if (commit) {
    commitHistory();
    renderSlides();
    renderObjectProperties();
  }
  return true;
}

// ----- object section -----

function renderFixedFields(object, objects) {
  setValue(els.objectNameInput, object.name || '');
  setMeasurementInputValue(els.objectXInput, Number(object.x) || 0);
  setMeasurementInputValue(els.objectYInput, Number(object.y) || 0);
  setMeasurementInputValue(els.objectWidthInput, Number(object.width) || 0);
  setMeasurementInputValue(els.objectHeightInput, Number(object.height) || 0);
  const lineLike = object.type === 'line' || object.type === 'connector';
  show(els.objectAspectRatioRow, !lineLike);
  show(els.objectHeightField || els.objectHeightInput?.closest('label'), object.type !== 'line');
  const button = els.objectAspectRatioInput;
  if (button) {
    const on = object.lockAspectRatio === true;
    setAttribute(button, 'aria-pressed', on ? 'true' : 'false');
    toggleClass(button, 'active', on);
    const icon = button.querySelector('[data-lucide]') || button.querySelector('svg');
    if (icon && icon.getAttribute('data-lucide') !== (on ? 'lock' : 'lock-open')) {
      const next = button.ownerDocument.createElement('span');
      next.setAttribute('data-lucide', on ? 'lock' : 'lock-open');
      icon.replaceWith(next);
      editorGlobal().VeskaIcons?.hydrate?.(button);
    }
  }
  show(els.coordinateSpaceHint, Boolean(object.parentId && objects.some((o) => o && o.id === object.parentId)));
  setValue(els.objectOpacityInput, round(Number.isFinite(Number(object.opacity)) ? Number(object.opacity) : 1, 2));
  setValue(els.objectRotationInput, round(Number(object.rotation) || 0, 2));
  if (els.objectVisibleInput) els.objectVisibleInput.checked = object.visible !== false;
  if (els.objectLockedInput) els.objectLockedInput.checked = object.locked === true;
  const animation = isRecord(object.animation) ? object.animation : {};
  const enter = isRecord(animation.enter) ? animation.enter : {};
  const exit = isRecord(animation.exit) ? animation.exit : {};
  fillOptions(els.enterAnimationSelect, animationChoices(enter.type), animationLabel);
  fillOptions(els.exitAnimationSelect, animationChoices(exit.type), animationLabel);
  setValue(els.enterAnimationSelect, enter.type || 'none');
  setValue(els.enterDurationInput, Number.isFinite(Number(enter.duration)) ? Number(enter.duration) : 0.5);
  setValue(els.enterDelayInput, Number(enter.delay) || 0);
  setValue(els.exitAnimationSelect, exit.type || 'none');
  setValue(els.exitDurationInput, Number.isFinite(Number(exit.duration)) ? Number(exit.duration) : 0.35);
  setValue(els.exitDelayInput, Number(exit.delay) || 0);
}

// The panel's markup without the values its fields show.
const fieldLayout = (html) => String(html || '').replace(/\svalue="[^"]*"/g, '').replace(/\s(?:selected|checked)(?=[\s>])/g, '');

// The markup of each field of a panel's markup, in order: from the tag that carries `data-prop` to
// its end (a select's options and a text area's text included). Null where it cannot be cut so.
const FIELD_MARK = ' data-prop="';
function fieldTexts(html) {
  const out = [];
  for (let at = html.indexOf(FIELD_MARK); at >= 0; at = html.indexOf(FIELD_MARK, at + FIELD_MARK.length)) {
    const start = html.lastIndexOf('<', at);
    const tag = start >= 0 ? /^<([a-z]+)/i.exec(html.slice(start, start + 12))?.[1]?.toLowerCase() : null;
    if (!tag) return null;
    const closing = tag === 'select' || tag === 'textarea' ? `</${tag}>` : '>';
    const end = html.indexOf(closing, at);
    if (end < 0) return null;
    out.push(html.slice(start, end + closing.length));
  }
  return out;
}

function writeFieldValue(field, source) {
  if (field.tagName === 'SELECT') {
    const option = source.querySelector('option[selected]') || source.querySelector('option');
    const value = option ? option.value : '';
    if (field.value !== value) field.value = value;
  } else if (field.tagName === 'INPUT' && (field.type === 'checkbox' || field.type === 'radio')) {
    if (field.checked !== source.hasAttribute('checked')) field.checked = source.hasAttribute('checked');
  } else if (field.tagName === 'INPUT' || field.tagName === 'TEXTAREA') {
    const value = field.tagName === 'TEXTAREA' ? source.value : (source.getAttribute('value') ?? '');
    // The attribute too: a colour field's swatch follows its value attribute.
    if (field.tagName === 'INPUT' && field.getAttribute('value') !== value) field.setAttribute('value', value);
    if (field.value !== value) field.value = value;
  }
}

// Writes the values of `html` into the fields built from `previous` when the two differ only in
// values; answers false (nothing written) when anything else differs. Only the fields whose markup
// changed are read (parsing the whole panel for one changed value took milliseconds of every edit).
function patchFieldValues(host, previous, html) {
  if (!previous || fieldLayout(previous) !== fieldLayout(html)) return false;
  const live = [...host.querySelectorAll('[data-prop]')].filter((el) => !el.closest('.dtp-text-flow-section'));
  const before = fieldTexts(previous);
  const after = fieldTexts(html);
  const template = host.ownerDocument.createElement('template');
  let pairs;
  if (before && after && before.length === after.length && after.length === live.length) {
    const changed = after.map((text, i) => (text !== before[i] ? i : -1)).filter((i) => i >= 0);
    template.innerHTML = changed.map((i) => after[i]).join('');
    const wanted = [...template.content.querySelectorAll('[data-prop]')];
    pairs = wanted.length === changed.length ? changed.map((i, n) => [live[i], wanted[n]]) : null;
  }
  if (!pairs) {
    template.innerHTML = html;
    const wanted = [...template.content.querySelectorAll('[data-prop]')];
    if (wanted.length !== live.length) return false;
    pairs = wanted.map((source, i) => [live[i], source]);
  }
  if (pairs.some(([field, source]) => source.dataset.prop !== field.dataset.prop || source.tagName !== field.tagName)) return false;
  for (const [field, source] of pairs) writeFieldValue(field, source);
  return true;
}

// The markup each host's fields were built from (kept beside the page, not in it: it is long and
// would be written into the page with every edit).
const builtHtml = new WeakMap();

export function renderDynamicProperties(object, objects = activeObjects()) {
  const host = els.dynamicObjectProperties;
  if (!host) return;
  const settings = state.project?.settings || {};
  const html = dynamicPropertiesHtml(object, {
    project: state.project,
    objects,
    typography: settings.typographyDefaults || {},
    projectColor: settings.projectColor || '#f5840b',
    stopIndex: gradientStopIndexFor(object),
  });
  // Keep the field being typed in: rebuild only when something other than the focused control changed.
  if (host.dataset.objectId === object.id && builtHtml.get(host) === html) return;
  // The same fields with other values (a colour picked, a size typed): the values are patched, so the
  // fields, their pickers and icons are not built again on every edit.
  if (host.dataset.objectId === object.id && patchFieldValues(host, builtHtml.get(host), html)) {
    builtHtml.set(host, html);
    runCanvasHooks('properties:rendered', host, object);
    return;
  }
  host.innerHTML = html;
  host.dataset.objectId = object.id;
  builtHtml.set(host, html);
  editorGlobal().VeskaIcons?.hydrate?.(host);
  // Sections that other areas add to the panel come back after every rebuild.
  runCanvasHooks('properties:rendered', host, object);
  editorGlobal().requestAnimationFrame?.(() => runCanvasHooks('colorProxies:update', host));
}

export function renderObjectProperties() {
  if (!state.project) return;
  const objects = activeObjects();
  const selected = selectedObjects(objects);
  const focused = editorGlobal().document?.activeElement;
  show(els.slideProperties, selected.length === 0);
  show(els.multiObjectProperties, selected.length > 1);
  show(els.objectProperties, selected.length === 1);
  if (selected.length === 0) renderSlideProperties();
  else if (selected.length > 1) renderMultiProperties(selected, objects);
  else {
    const object = primaryObject(objects);
    renderFixedFields(object, objects);
    if (!(focused && els.dynamicObjectProperties?.contains(focused) && els.dynamicObjectProperties.dataset.objectId === object.id && focused.matches('input[type="text"], input[type="url"], textarea'))) {
      renderDynamicProperties(object, objects);
    }
  }
  renderStylePresetControls(selected);
  if (els.propertiesTab) bindPropertyGroupMemory(els.propertiesTab);
}

// ----- fixed fields -----

function selectedSingle() {
  const objects = activeObjects();
  const selected = selectedObjects(objects);
  return selected.length === 1 ? selected[0] : null;
}

function afterFixed(commit) {
  renderCanvas();
  if (!commit) return;
  commitHistory();
  renderSlides();
  notifyRibbonState();
}

// Width or height typed: with the aspect lock the other side follows the ratio before the change.
export function applyObjectSize(object, side, valuePx) {
  const width = Number(object.width) || MIN_SIDE;
  const height = Number(object.height) || MIN_SIDE;
  const ratio = Math.max(0.01, width / Math.max(0.01, height));
  let nextWidth = width;
  let nextHeight = height;
  if (side === 'width') {
    nextWidth = Math.max(MIN_SIDE, valuePx);
    if (object.lockAspectRatio === true) nextHeight = Math.max(MIN_SIDE, nextWidth / ratio);
  } else {
    nextHeight = Math.max(MIN_SIDE, valuePx);
    if (object.lockAspectRatio === true) nextWidth = Math.max(MIN_SIDE, nextHeight * ratio);
  }
  const style = isRecord(object.style) ? object.style : null;
  if (object.type === 'image' && style?.cropManual === true) {
    const fx = nextWidth / width;
    const fy = nextHeight / height;
    for (const [key, f] of [['cropImageX', fx], ['cropImageY', fy], ['cropImageWidth', fx], ['cropImageHeight', fy]]) {
      if (Number.isFinite(Number(style[key]))) style[key] = Number(style[key]) * f;
    }
  }
  object.width = nextWidth;
  if (object.type !== 'line') object.height = nextHeight;
}

function bindObjectFields() {
  const handler = (input, apply) => {
    if (!input) return;
    input.addEventListener('input', () => {
      const object = selectedSingle();
      if (object && !object.locked && apply(object, false) !== false) afterFixed(false);
    });
    input.addEventListener('change', () => {
      const object = selectedSingle();
      if (object && !object.locked && apply(object, true) !== false) afterFixed(true);
    });
  };
  handler(els.objectNameInput, (object) => {
    object.name = els.objectNameInput.value;
  });
  const position = (input, key) => handler(input, (object) => {
    const v = numberOf(input);
    if (v === undefined) return false;
    object[key] = measurementToPx(v, object[key]);
    return true;
  });
  position(els.objectXInput, 'x');
  position(els.objectYInput, 'y');
  const size = (input, side) => handler(input, (object) => {
    const v = numberOf(input);
    if (v === undefined) return false;
    applyObjectSize(object, side, measurementToPx(v, object[side]));
    const other = side === 'width' ? els.objectHeightInput : els.objectWidthInput;
    if (object.lockAspectRatio === true && other) setMeasurementInputValue(other, side === 'width' ? object.height : object.width);
    return true;
  });
  size(els.objectWidthInput, 'width');
  size(els.objectHeightInput, 'height');
  handler(els.objectRotationInput, (object) => {
    const v = numberOf(els.objectRotationInput);
    if (v === undefined) return false;
    object.rotation = v;
    return true;
  });
  handler(els.objectOpacityInput, (object) => {
    const v = numberOf(els.objectOpacityInput);
    if (v === undefined) return false;
    object.opacity = Math.min(1, Math.max(0, v));
    return true;
  });
  els.objectAspectRatioInput?.addEventListener('click', () => {
    const object = selectedSingle();
    if (!object) return;
    object.lockAspectRatio = object.lockAspectRatio !== true;
    commitHistory();
    renderObjectProperties();
  });
  const flag = (input, apply) => input?.addEventListener('change', () => {
    const object = selectedSingle();
    if (!object) return;
    apply(object, input.checked);
    commitHistory();
    renderAll();
    notifyRibbonState();
  });
  flag(els.objectVisibleInput, (object, on) => {
    object.visible = on;
  });
  flag(els.objectLockedInput, (object, on) => {
    object.locked = on;
  });
  const animation = (phase, select, duration, delay, defaults) => {
    // Only the type select writes the type; a duration or delay keeps the stored one.
    const apply = (event) => {
      const object = selectedSingle();
      if (!object || object.locked) return;
      if (!isRecord(object.animation)) object.animation = {};
      const current = isRecord(object.animation[phase]) ? object.animation[phase] : {};
      const d = numberOf(duration);
      const w = numberOf(delay);
      const type = event?.target === select ? (select.value || 'none') : (current.type || 'none');
      object.animation[phase] = {
        ...current,
        type,
        duration: Math.max(0, d ?? defaults),
        delay: Math.max(0, w ?? 0),
      };
      commitHistory();
      renderSlides();
    };
    for (const control of [select, duration, delay]) control?.addEventListener('change', apply);
  };
  animation('enter', els.enterAnimationSelect, els.enterDurationInput, els.enterDelayInput, 0.5);
  animation('exit', els.exitAnimationSelect, els.exitDurationInput, els.exitDelayInput, 0.35);
  els.deleteObjectButton?.addEventListener('click', () => deleteSelectedObject());
}

function bindMultiFields() {
  for (const id of ['multiXInput', 'multiYInput', 'multiWidthInput', 'multiHeightInput', 'multiRotationInput', 'multiOpacityInput']) {
    els[id]?.addEventListener('change', () => applyMultiSelectionInputs(id));
  }
  els.matchWidthButton?.addEventListener('click', () => matchSelectedSize('width'));
  els.matchHeightButton?.addEventListener('click', () => matchSelectedSize('height'));
  els.matchSizeButton?.addEventListener('click', () => matchSelectedSize('size'));
  const root = els.multiAppearanceProperties;
  root?.addEventListener('input', (event) => {
    const key = event.target?.dataset?.multiAppearance;
    if (key && event.target.value !== '') applyMultiAppearanceValue(key, event.target.value, false);
  });
  root?.addEventListener('change', (event) => {
    const key = event.target?.dataset?.multiAppearance;
    if (key && event.target.value !== '') applyMultiAppearanceValue(key, event.target.value, true);
  });
}

function bindDynamicArea() {
  const host = els.dynamicObjectProperties;
  if (!host) return;
  bindGradientStopEditor(host, { rebuild: () => renderObjectProperties() });
  host.addEventListener('input', (event) => {
    if (event.defaultPrevented) return;
    handleDynamicPropertyInput(event);
  });
  host.addEventListener('change', (event) => {
    if (event.defaultPrevented) return;
    handleDynamicPropertyChange(event);
  });
  host.addEventListener('click', (event) => {
    const target = event.target;
    const object = selectedSingle();
    if (!object || !target?.closest) return;
    if (handleMediaButtonClick(target, object)) return;
    if (target.closest('[data-corner-radius-lock]')) toggleCornerRadiusLock(object);
    else if (target.closest('[data-convert-text-curves]')) runCanvasHooks('text:convertToCurves', object);
    else if (target.closest('[data-chart-edit]')) runCanvasHooks('chart:openEditor', object);
    else if (target.closest('[data-media-replace]')) runCanvasHooks('media:replace', object, target.closest('[data-media-replace]').dataset.mediaReplace);
    else if (target.closest('[data-image-crop]')) runCanvasHooks('image:crop', object);
    else if (target.closest('[data-image-crop-reset]')) runCanvasHooks('image:cropReset', object);
    else if (target.closest('[data-web-edit]')) runCanvasHooks('web:edit', object);
    else if (target.closest('[data-path-edit-nodes]')) runCanvasHooks('path:editNodes', object);
  });
}

let bound = false;

// Attaches the handlers of the fixed fields, the multi-selection, the slide fields and the
// dynamic area once.
export function bindBaseProperties() {
  if (bound) return;
  bound = true;
  setPanelRebuilder(() => {
    if (els.dynamicObjectProperties) builtHtml.delete(els.dynamicObjectProperties);
    renderObjectProperties();
  });
  bindSlideFields();
  bindObjectFields();
  bindMultiFields();
  bindDynamicArea();
  bindStylePresetControls();
}

export const resetPanelBinding = () => {
  bound = false;
};
