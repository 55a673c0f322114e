// The Animation Pane: the current slide's animation steps in their order, beside the inspector.
// Rows edit a step's effect, start, timing, repeats and auto-reverse; steps are added from the
// selected object's own animation, moved with the buttons or by dragging, deleted, and previewed on
// the canvas. Every change is one undo entry (successive number edits of one field merge).
import { isPlainObject } from '../../model/util.js';
import { currentCanvasSlide } from '../canvas/scene.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { t, tf } from '../i18n.js';
import { fitCanvasToWindowNextFrame } from '../canvas/viewport.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import { previewAnimationSequence } from './preview.js';
import {
  applyStepField, COALESCED_FIELDS, createPaneStep, moveStep, NUMBER_FIELDS, PANE_EFFECTS, PANE_TRIGGERS, PHASE_LABELS,
  removeStep, shownNumber, slideSequence, steppedValue,
} from './sequence.js';

const ENGLISH = Object.freeze({
  animationPane: 'Animation Pane',
  animationPaneHelp: 'Order effects and control how each effect starts during the slide show.',
  animationPaneEmpty: 'No ordered effects yet. Select an object and add an effect.',
  addEntrance: 'Add Entrance',
  addMotionPath: 'Add Motion Path',
  addExit: 'Add Exit',
  previewAll: 'Preview all',
  animationEffect: 'Effect',
  start: 'Start',
  autoReverse: 'Auto Reverse',
  moveUp: 'Move up',
  moveDown: 'Move down',
  delete: 'Delete',
  close: 'Close',
  object: 'Object',
  increaseAnimationValue: 'Increase {field}',
  decreaseAnimationValue: 'Decrease {field}',
  selectObject: 'Select object',
  drawMotionPathFirst: 'Draw a motion path for the selected object first.',
});

// The catalogue's text, else the pane's English.
function text(key, english = ENGLISH[key]) {
  const value = t(key);
  const catalog = state.translations;
  if (catalog && typeof catalog[key] === 'string') return value;
  return english ?? value;
}

const ADD_BUTTONS = Object.freeze([
  ['enter', 'addEntrance', 'log-in'],
  ['motionPath', 'addMotionPath', 'route'],
  ['exit', 'addExit', 'log-out'],
]);

// What the last render showed, so that a redraw of the editor redraws the pane only when the
// slide's steps changed underneath it (undo, redo, another slide, a deleted object).
let shownSignature = '';
let paneListeners = null;

const pageDocument = () => editorGlobal().document;

export const animationPaneOpen = () => Boolean(state.animationPaneDialog && state.animationPaneDialog.isConnected);

function currentSequence() {
  const slide = currentCanvasSlide();
  return slide ? { slide, steps: slideSequence(slide) } : { slide: null, steps: [] };
}

function slideObject(slide, id) {
  return (Array.isArray(slide && slide.objects) ? slide.objects : []).find((o) => isPlainObject(o) && o.id === id) || null;
}

const signatureOf = (slide, steps) => `${slide ? slide.id : ''}\n${JSON.stringify(steps)}`;

// ----- building -----

function node(doc, tag, className, textContent) {
  const element = doc.createElement(tag);
  if (className) element.className = className;
  if (textContent !== undefined) element.textContent = textContent;
  return element;
}

function icon(doc, name) {
  const element = node(doc, 'i');
  element.setAttribute('data-lucide', name);
  element.setAttribute('aria-hidden', 'true');
  return element;
}

function iconButton(doc, className, label, iconName, data) {
  const button = node(doc, 'button', className);
  button.type = 'button';
  button.title = label;
  button.setAttribute('aria-label', label);
  for (const [key, value] of Object.entries(data)) button.dataset[key] = value;
  button.append(icon(doc, iconName));
  return button;
}

function buildPanel(doc) {
  const panel = node(doc, 'aside', 'animation-pane-side-panel');
  panel.setAttribute('role', 'complementary');
  panel.setAttribute('aria-label', text('animationPane'));

  const header = node(doc, 'header', 'animation-pane-header');
  const titles = node(doc, 'div', 'animation-pane-titles');
  titles.append(node(doc, 'h2', 'animation-pane-title', text('animationPane')));
  titles.append(node(doc, 'p', 'animation-pane-help', text('animationPaneHelp')));
  header.append(titles, iconButton(doc, 'animation-pane-close icon-button', text('close'), 'x', { animationPaneClose: '' }));

  const toolbar = node(doc, 'div', 'animation-pane-toolbar');
  toolbar.setAttribute('role', 'toolbar');
  for (const [phase, key, iconName] of ADD_BUTTONS) {
    const button = node(doc, 'button', 'animation-pane-tool');
    button.type = 'button';
    button.dataset.animationPaneAdd = phase;
    button.append(icon(doc, iconName), node(doc, 'span', '', text(key)));
    toolbar.append(button);
  }
  const preview = node(doc, 'button', 'animation-pane-tool primary');
  preview.type = 'button';
  preview.dataset.animationPanePreview = '';
  preview.append(icon(doc, 'play'), node(doc, 'span', '', text('previewAll')));
  toolbar.append(preview);

  const empty = node(doc, 'p', 'animation-pane-empty', text('animationPaneEmpty'));
  empty.dataset.animationPaneEmpty = '';
  const list = node(doc, 'div', 'animation-pane-list');
  list.dataset.animationPaneList = '';
  list.setAttribute('role', 'list');
  panel.append(header, toolbar, empty, list);
  return panel;
}

function selectField(doc, field, options, value, disabled = false) {
  const select = node(doc, 'select', 'animation-pane-select');
  select.dataset.animationStepField = field;
  for (const [optionValue, key, english] of options) {
    const option = node(doc, 'option', '', text(key, english));
    option.value = optionValue;
    select.append(option);
  }
  select.value = value;
  select.disabled = disabled;
  return select;
}

function labelled(doc, caption, control, className = 'animation-pane-field') {
  const label = node(doc, 'label', className);
  label.append(node(doc, 'span', 'animation-pane-caption', caption), control);
  return label;
}

function numberField(doc, field, value) {
  const spec = NUMBER_FIELDS[field];
  const caption = text(spec.key, spec.label);
  const input = node(doc, 'input', 'animation-pane-number');
  input.type = 'number';
  input.min = String(spec.min);
  input.max = String(spec.max);
  input.step = String(spec.step);
  input.value = shownNumber(value);
  input.dataset.animationStepField = field;
  const down = iconButton(doc, 'animation-pane-spin', tf('decreaseAnimationValue', { field: caption }), 'minus', {
    animationStepSpin: field, animationSpinDirection: '-1',
  });
  const up = iconButton(doc, 'animation-pane-spin', tf('increaseAnimationValue', { field: caption }), 'plus', {
    animationStepSpin: field, animationSpinDirection: '1',
  });
  const spin = node(doc, 'span', 'animation-pane-spin-group');
  spin.append(down, input, up);
  return labelled(doc, caption, spin, 'animation-pane-field animation-pane-number-field');
}

function buildRow(doc, slide, step, index, selected) {
  const row = node(doc, 'div', `animation-pane-row${selected ? ' selected' : ''}`);
  row.draggable = true;
  row.dataset.animationStepIndex = String(index);
  row.setAttribute('role', 'listitem');

  const head = node(doc, 'div', 'animation-pane-row-head');
  const number = node(doc, 'span', 'animation-pane-step-number');
  number.append(icon(doc, 'grip-vertical'), node(doc, 'span', '', String(index + 1)));
  const object = slideObject(slide, step.objectId);
  const name = String((object && (object.name || object.type)) || '').trim() || text('object');
  const [phaseKey, phaseEnglish] = PHASE_LABELS[step.phase] || PHASE_LABELS.enter;
  const title = node(doc, 'span', 'animation-pane-step-title');
  title.append(node(doc, 'span', 'animation-pane-step-name', name), node(doc, 'span', `animation-pane-step-phase phase-${step.phase}`, text(phaseKey, phaseEnglish)));
  head.append(number, title);

  const motion = step.phase === 'motionPath';
  const effect = motion
    ? selectField(doc, 'type', [['motionPath', 'motionPath', 'Motion path']], 'motionPath', true)
    : selectField(doc, 'type', PANE_EFFECTS, step.type);
  const fields = node(doc, 'div', 'animation-pane-fields');
  fields.append(
    labelled(doc, text('animationEffect'), effect),
    labelled(doc, text('start'), selectField(doc, 'trigger', PANE_TRIGGERS, step.trigger)),
  );
  const numbers = node(doc, 'div', 'animation-pane-numbers');
  for (const field of Object.keys(NUMBER_FIELDS)) numbers.append(numberField(doc, field, step[field]));

  const reverse = node(doc, 'input');
  reverse.type = 'checkbox';
  reverse.checked = step.autoReverse === true;
  reverse.dataset.animationStepField = 'autoReverse';
  const reverseLabel = node(doc, 'label', 'animation-pane-check');
  reverseLabel.append(reverse, node(doc, 'span', '', text('autoReverse')));

  const actions = node(doc, 'div', 'animation-pane-row-actions');
  actions.append(
    iconButton(doc, 'animation-pane-action', text('moveUp'), 'arrow-up', { animationStepAction: 'up' }),
    iconButton(doc, 'animation-pane-action', text('moveDown'), 'arrow-down', { animationStepAction: 'down' }),
    iconButton(doc, 'animation-pane-action danger', text('delete'), 'trash-2', { animationStepAction: 'delete' }),
  );
  const footer = node(doc, 'div', 'animation-pane-row-footer');
  footer.append(reverseLabel, actions);
  row.append(head, fields, numbers, footer);
  return row;
}

// ----- rendering -----

function focusedField(panel) {
  const active = panel.ownerDocument.activeElement;
  if (!active || !panel.contains(active)) return null;
  const row = active.closest('[data-animation-step-index]');
  const field = active.dataset.animationStepField || active.dataset.animationStepSpin;
  if (!row || !field) return null;
  return { index: row.dataset.animationStepIndex, field, spin: active.dataset.animationSpinDirection || '' };
}

function restoreFocus(panel, focus) {
  if (!focus) return;
  const row = panel.querySelector(`[data-animation-step-index="${focus.index}"]`);
  if (!row) return;
  const target = focus.spin
    ? row.querySelector(`[data-animation-step-spin="${focus.field}"][data-animation-spin-direction="${focus.spin}"]`)
    : row.querySelector(`[data-animation-step-field="${focus.field}"]`);
  target?.focus?.({ preventScroll: true });
}

export function renderAnimationPane() {
  const panel = state.animationPaneDialog;
  if (!panel) return false;
  const { slide, steps } = currentSequence();
  const count = steps.length;
  if (!Number.isInteger(state.animationPaneSelectedIndex) || state.animationPaneSelectedIndex >= count) {
    state.animationPaneSelectedIndex = count - 1;
  }
  if (state.animationPaneSelectedIndex < -1) state.animationPaneSelectedIndex = -1;
  const doc = panel.ownerDocument;
  const list = panel.querySelector('[data-animation-pane-list]');
  const empty = panel.querySelector('[data-animation-pane-empty]');
  const focus = focusedField(panel);
  const scrollTop = list.scrollTop;
  list.replaceChildren(...steps.map((step, index) => buildRow(doc, slide, step, index, index === state.animationPaneSelectedIndex)));
  list.scrollTop = scrollTop;
  empty.hidden = count > 0;
  try { editorGlobal().VeskaIcons?.hydrate?.(panel); } catch { /* rows without icons still work */ }
  restoreFocus(panel, focus);
  if (state.animationPaneScrollToSelected) {
    state.animationPaneScrollToSelected = false;
    list.querySelector('.animation-pane-row.selected')?.scrollIntoView?.({ block: 'nearest' });
  }
  shownSignature = signatureOf(slide, steps);
  return true;
}

// After a change to the document: one undo entry, the whole editor redrawn, the pane and ribbon too.
function finishChange(options = {}) {
  commitHistory(undefined, options);
  renderAll();
  renderAnimationPane();
  notifyRibbonState();
}

// ----- opening and closing -----

// The inspector the pane sits in; a closed inspector is shown for the time the pane is open.
let inspectorShownByPane = false;

function hostFor(doc) {
  const inspector = doc.querySelector('.inspector');
  if (!inspector) return doc.body;
  if (inspector.hidden || inspector.classList.contains('hidden')) {
    inspector.hidden = false;
    inspector.classList.remove('hidden');
    inspectorShownByPane = true;
    // The canvas column got narrower: fit the page again once the layout has settled.
    fitCanvasToWindowNextFrame();
  }
  return inspector;
}

export function openAnimationPane() {
  const slide = currentCanvasSlide();
  const doc = pageDocument();
  if (!slide || !doc?.body) return false;
  doc.body.classList.add('slides-animation-open');
  doc.body.classList.remove('slides-layers-open');
  if (state.animationPaneDialog && state.animationPaneDialog.isConnected) {
    state.animationPaneDialog.hidden = false;
    hostFor(doc);
    renderAnimationPane();
    notifyRibbonState();
    return true;
  }
  slideSequence(slide);
  const panel = buildPanel(doc);
  hostFor(doc).append(panel);
  state.animationPaneDialog = panel;
  attachPaneEvents(panel);
  renderAnimationPane();
  notifyRibbonState();
  return true;
}

export function closeAnimationPane() {
  const panel = state.animationPaneDialog;
  const doc = pageDocument();
  if (panel) {
    paneListeners?.abort();
    paneListeners = null;
    panel.remove();
  }
  state.animationPaneDialog = null;
  state.animationPaneSelectedIndex = -1;
  state.animationPaneDragIndex = -1;
  state.animationPaneScrollToSelected = false;
  shownSignature = '';
  doc?.body?.classList.remove('slides-animation-open');
  if (inspectorShownByPane && doc) {
    inspectorShownByPane = false;
    const inspector = doc.querySelector('.inspector');
    // Only when nothing else uses the side bar now (the layers pane or the inspector's own opening).
    if (inspector && !doc.body.classList.contains('inspector-open') && !doc.body.classList.contains('slides-layers-open')) {
      inspector.hidden = true;
      inspector.classList.add('hidden');
    }
  }
  notifyRibbonState();
  return true;
}

export function toggleAnimationPane() {
  if (state.animationPaneDialog && state.animationPaneDialog.isConnected && !state.animationPaneDialog.hidden) {
    closeAnimationPane();
    return false;
  }
  return openAnimationPane();
}

// Opens the pane or, when it is open, redraws it (after the ribbon's animation actions).
export function showAnimationPane() {
  return animationPaneOpen() && !state.animationPaneDialog.hidden ? renderAnimationPane() : openAnimationPane();
}

// A redraw of the editor redraws the pane only when what it shows is out of date.
export function refreshAnimationPaneIfStale() {
  if (!animationPaneOpen()) return;
  const slide = currentCanvasSlide();
  const steps = slide ? slideSequence(slide) : [];
  if (signatureOf(slide, steps) !== shownSignature) renderAnimationPane();
}

// ----- operations -----

function firstSelectedObject(slide) {
  const objects = Array.isArray(slide && slide.objects) ? slide.objects : [];
  if (state.activeScope && state.activeScope !== 'slide') return null;
  const ids = state.selectedObjectIds instanceof Set ? state.selectedObjectIds : new Set();
  if (state.selectedObjectId) {
    const primary = objects.find((o) => isPlainObject(o) && o.id === state.selectedObjectId);
    if (primary) return primary;
  }
  return objects.find((o) => isPlainObject(o) && ids.has(o.id)) || null;
}

export function addAnimationPaneStep(phase) {
  const slide = currentCanvasSlide();
  const object = slide ? firstSelectedObject(slide) : null;
  if (!slide || !object) {
    showToast(text('selectObject'), 'error');
    return false;
  }
  const { step, error } = createPaneStep(object, phase);
  if (!step) {
    showToast(text(error), 'error');
    return false;
  }
  const steps = slideSequence(slide);
  steps.push(step);
  state.animationPaneSelectedIndex = steps.length - 1;
  state.animationPaneScrollToSelected = true;
  finishChange();
  return true;
}

export function updateAnimationPaneStep(index, field, value) {
  const { slide, steps } = currentSequence();
  const step = steps[index];
  if (!slide || !step) return false;
  state.animationPaneSelectedIndex = index;
  if (!applyStepField(step, slideObject(slide, step.objectId), field, value)) {
    renderAnimationPane();
    return false;
  }
  const coalesceKey = COALESCED_FIELDS.includes(field) ? `animation-${step.id}-${field}` : '';
  finishChange(coalesceKey ? { coalesceKey } : {});
  return true;
}

export function moveAnimationPaneStep(from, to) {
  const { slide, steps } = currentSequence();
  if (!slide) return false;
  const selected = moveStep(steps, from, to, state.animationPaneSelectedIndex);
  if (selected === null) return false;
  state.animationPaneSelectedIndex = selected;
  state.animationPaneScrollToSelected = true;
  finishChange();
  return true;
}

export function removeAnimationPaneStep(index) {
  const { slide, steps } = currentSequence();
  if (!slide) return false;
  const selected = removeStep(steps, index, state.animationPaneSelectedIndex);
  if (selected === null) return false;
  state.animationPaneSelectedIndex = selected;
  finishChange();
  return true;
}

export function previewAnimationPaneSequence() {
  const { slide, steps } = currentSequence();
  if (!slide || !steps.length) {
    showToast(text('animationPaneEmpty'), 'error');
    return false;
  }
  return previewAnimationSequence(slide, steps);
}

// ----- the pane's events -----

const rowIndexOf = (target) => {
  const row = target?.closest?.('[data-animation-step-index]');
  return row ? Number(row.dataset.animationStepIndex) : -1;
};

function selectRow(panel, index) {
  state.animationPaneSelectedIndex = index;
  for (const row of panel.querySelectorAll('.animation-pane-row')) {
    row.classList.toggle('selected', Number(row.dataset.animationStepIndex) === index);
  }
}

function storedValue(index, field) {
  const { steps } = currentSequence();
  return steps[index] ? steps[index][field] : undefined;
}

function stepNumberField(input, direction) {
  const index = rowIndexOf(input);
  const field = input.dataset.animationStepField;
  const value = steppedValue(field, input.value, storedValue(index, field), direction);
  if (value !== undefined) updateAnimationPaneStep(index, field, value);
}

function onClick(panel, event) {
  const target = event.target;
  if (!target?.closest) return;
  if (target.closest('[data-animation-pane-close]')) { closeAnimationPane(); return; }
  const add = target.closest('[data-animation-pane-add]');
  if (add) { addAnimationPaneStep(add.dataset.animationPaneAdd); return; }
  if (target.closest('[data-animation-pane-preview]')) { previewAnimationPaneSequence(); return; }
  const index = rowIndexOf(target);
  if (index < 0) return;
  selectRow(panel, index);
  const action = target.closest('[data-animation-step-action]')?.dataset.animationStepAction;
  if (action === 'delete') removeAnimationPaneStep(index);
  else if (action === 'up') moveAnimationPaneStep(index, index - 1);
  else if (action === 'down') moveAnimationPaneStep(index, index + 1);
  const spin = target.closest('[data-animation-step-spin]');
  if (spin) {
    const input = spin.closest('.animation-pane-spin-group')?.querySelector('[data-animation-step-field]');
    if (input) stepNumberField(input, Number(spin.dataset.animationSpinDirection));
  }
}

function onChange(event) {
  const control = event.target;
  const field = control?.dataset?.animationStepField;
  if (!field) return;
  const index = rowIndexOf(control);
  if (control.type === 'checkbox') {
    updateAnimationPaneStep(index, field, control.checked);
  } else if (control.type === 'number') {
    const raw = String(control.value).trim();
    const n = raw === '' ? NaN : Number(raw);
    if (!Number.isFinite(n)) {
      control.value = shownNumber(storedValue(index, field));
      return;
    }
    updateAnimationPaneStep(index, field, n);
  } else {
    updateAnimationPaneStep(index, field, String(control.value));
  }
}

function onKeyDown(event) {
  const input = event.target;
  if (input?.type !== 'number' || !input.dataset?.animationStepField) return;
  if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
  event.preventDefault();
  stepNumberField(input, event.key === 'ArrowUp' ? 1 : -1);
}

function onWheel(event) {
  const input = event.target?.closest?.('input[type="number"][data-animation-step-field]');
  if (!input || event.ctrlKey || !event.deltaY) return;
  event.preventDefault();
  stepNumberField(input, event.deltaY < 0 ? 1 : -1);
}

function clearDropMarks(panel) {
  for (const row of panel.querySelectorAll('.animation-pane-row.drag-over, .animation-pane-row.dragging')) {
    row.classList.remove('drag-over', 'dragging');
  }
}

function attachPaneEvents(panel) {
  paneListeners?.abort();
  paneListeners = new AbortController();
  const options = { signal: paneListeners.signal };
  panel.addEventListener('click', (event) => onClick(panel, event), options);
  panel.addEventListener('change', onChange, options);
  panel.addEventListener('keydown', onKeyDown, options);
  panel.addEventListener('wheel', onWheel, { ...options, passive: false });
  panel.addEventListener('dragstart', (event) => {
    const index = rowIndexOf(event.target);
    // Fields keep their own text dragging.
    if (index < 0 || event.target.closest?.('input, select, button')) return;
    state.animationPaneDragIndex = index;
    event.target.closest('.animation-pane-row')?.classList.add('dragging');
    if (event.dataTransfer) {
      event.dataTransfer.effectAllowed = 'move';
      event.dataTransfer.setData('text/plain', String(index));
    }
  }, options);
  panel.addEventListener('dragover', (event) => {
    const index = rowIndexOf(event.target);
    if (state.animationPaneDragIndex < 0 || index < 0) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'move';
    for (const row of panel.querySelectorAll('.animation-pane-row')) {
      row.classList.toggle('drag-over', Number(row.dataset.animationStepIndex) === index && index !== state.animationPaneDragIndex);
    }
  }, options);
  panel.addEventListener('drop', (event) => {
    const from = state.animationPaneDragIndex;
    const to = rowIndexOf(event.target);
    state.animationPaneDragIndex = -1;
    clearDropMarks(panel);
    if (from < 0 || to < 0) return;
    event.preventDefault();
    moveAnimationPaneStep(from, to);
  }, options);
  panel.addEventListener('dragend', () => {
    state.animationPaneDragIndex = -1;
    clearDropMarks(panel);
  }, options);
}

