// The style-preset controls of the object and multi-selection panels and the preset name dialog.
import { stylePresetFamily } from '../../model/presets.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { activeObjects, selectedObjects } from '../objects/scope.js';
import { renderAll, renderCanvas } from '../render.js';
import { els, state } from '../state.js';
import { setProperty } from '../../ui/writes.js';
import { showToast } from '../toast.js';
import { label as text, labelf } from './html.js';
import {
  MAX_STYLE_PRESETS, applyStylePresetToObjects, compatibleStylePresets, stylePresetById, stylePresetCompatible,
  stylePresetFromObject,
} from './presets.js';

const presets = () => (Array.isArray(state.project?.stylePresets) ? state.project.stylePresets : []);
const selection = () => selectedObjects(activeObjects());
let rerender = () => {};

function option(doc, value, label, { disabled = false, selected = false } = {}) {
  const node = doc.createElement('option');
  node.value = value;
  node.textContent = label;
  node.disabled = disabled;
  node.selected = selected;
  return node;
}

function fillSelect(select, list, emptyText) {
  if (!select) return;
  const doc = select.ownerDocument;
  const first = list.length ? text('selectPreset', 'Select a preset…') : emptyText;
  const wanted = [['', first], ...list.map((preset) => [preset.id, preset.name])];
  // The options are built again only when the list they show changed.
  const same = select.options.length === wanted.length
    && wanted.every(([value, name], i) => select.options[i].value === value && select.options[i].textContent === name);
  if (!same) {
    select.replaceChildren(option(doc, '', first),
      ...list.map((preset) => option(doc, preset.id, preset.name, { selected: preset.id === state.activeStylePresetId })));
  } else if (list.some((preset) => preset.id === state.activeStylePresetId)) {
    setProperty(select, 'value', state.activeStylePresetId);
  }
  if (!list.some((preset) => preset.id === state.activeStylePresetId)) setProperty(select, 'value', '');
  setProperty(select, 'disabled', list.length === 0);
}

export function renderStylePresetControls(objects = selection()) {
  const active = stylePresetById(state.project, state.activeStylePresetId);
  if (!active || !objects.some((object) => stylePresetCompatible(active, object))) state.activeStylePresetId = '';
  const list = compatibleStylePresets(state.project, objects);
  const emptyText = presets().length
    ? text('noCompatiblePresets', 'No compatible presets for this object.')
    : text('noStylePresets', 'No style presets yet.');
  const current = stylePresetById(state.project, state.activeStylePresetId);
  if (objects.length === 1) {
    const [object] = objects;
    fillSelect(els.objectStylePresetSelect, list, emptyText);
    const compatible = Boolean(current && stylePresetCompatible(current, object));
    setProperty(els.applyStylePresetButton, 'disabled', !(compatible && !object.locked));
    for (const id of ['updateStylePresetButton', 'renameStylePresetButton', 'deleteStylePresetButton']) {
      setProperty(els[id], 'disabled', !compatible);
    }
    setProperty(els.saveStylePresetButton, 'disabled', Boolean(object.locked) || presets().length >= MAX_STYLE_PRESETS);
  } else if (objects.length > 1) {
    fillSelect(els.multiStylePresetSelect, list, text('noStylePresets', 'No style presets yet.'));
    setProperty(els.multiApplyStylePresetButton, 'disabled', !(current && objects.some((o) => !o.locked && stylePresetCompatible(current, o))));
  }
}

export function applyStylePresetById(presetId, objects = selection()) {
  const preset = stylePresetById(state.project, presetId);
  if (!preset) return false;
  const { eligible, changed } = applyStylePresetToObjects(preset, objects);
  if (!eligible) {
    showToast(objects.length > 1
      ? text('noCompatibleUnlockedObjects', 'No compatible unlocked objects are selected.')
      : text('presetNotCompatible', 'This preset is not compatible with the selected object.'), 'error');
    return false;
  }
  if (changed) {
    commitHistory();
    renderAll();
  } else {
    renderCanvas();
    rerender();
  }
  showToast(objects.length > 1
    ? labelf('stylePresetAppliedCount', 'Style preset applied to {n} objects.', { n: eligible })
    : text('stylePresetApplied', 'Style preset applied.'));
  return true;
}

// ----- the name dialog -----

export function openStylePresetNameDialog(mode, presetId = '') {
  const dialog = els.stylePresetNameDialog;
  const input = els.stylePresetNameInput;
  if (!dialog || !input) return false;
  const objects = selection();
  let proposal;
  if (mode === 'rename') {
    const preset = stylePresetById(state.project, presetId);
    if (!preset) return false;
    proposal = preset.name;
  } else {
    if (objects.length !== 1 || objects[0].locked) return false;
    const typeName = text(`objectType_${objects[0].type}`, objects[0].type.charAt(0).toUpperCase() + objects[0].type.slice(1));
    proposal = `${typeName} ${presets().length + 1}`;
  }
  state.stylePresetNameDialogMode = mode === 'rename' ? 'rename' : 'save';
  state.stylePresetNameDialogPresetId = presetId;
  if (els.stylePresetNameDialogTitle) {
    els.stylePresetNameDialogTitle.textContent = mode === 'rename' ? text('renameStylePreset', 'Rename style preset') : text('saveStylePreset', 'Save style preset');
  }
  if (els.confirmStylePresetNameButton) {
    els.confirmStylePresetNameButton.textContent = mode === 'rename' ? text('saveChanges', 'Save changes') : text('save', 'Save');
  }
  input.value = proposal;
  dialog.hidden = false;
  dialog.classList.remove('hidden');
  input.focus();
  input.select();
  return true;
}

export function closeStylePresetNameDialog() {
  const dialog = els.stylePresetNameDialog;
  if (!dialog) return;
  dialog.hidden = true;
  dialog.classList.add('hidden');
  state.stylePresetNameDialogMode = '';
  state.stylePresetNameDialogPresetId = '';
}

export function confirmStylePresetNameDialog() {
  const input = els.stylePresetNameInput;
  const name = String(input?.value ?? '').trim();
  if (!name) {
    input?.focus();
    return false;
  }
  const project = state.project;
  if (!Array.isArray(project.stylePresets)) project.stylePresets = [];
  if (state.stylePresetNameDialogMode === 'rename') {
    const preset = stylePresetById(project, state.stylePresetNameDialogPresetId);
    closeStylePresetNameDialog();
    if (!preset) return false;
    preset.name = name;
    state.activeStylePresetId = preset.id;
    commitHistory();
    renderAll();
    showToast(text('stylePresetRenamed', 'Style preset renamed.'));
    return true;
  }
  const objects = selection();
  closeStylePresetNameDialog();
  if (objects.length !== 1 || objects[0].locked || project.stylePresets.length >= MAX_STYLE_PRESETS) return false;
  const preset = stylePresetFromObject(objects[0], name);
  project.stylePresets.push(preset);
  state.activeStylePresetId = preset.id;
  commitHistory();
  renderAll();
  showToast(text('stylePresetSaved', 'Style preset saved.'));
  return true;
}

export function updateCurrentStylePreset() {
  const preset = stylePresetById(state.project, state.activeStylePresetId);
  const objects = selection();
  const object = objects.length === 1 ? objects[0] : null;
  if (!preset || !object || object.locked || !stylePresetCompatible(preset, object)) return false;
  const taken = stylePresetFromObject(object, preset.name);
  Object.assign(preset, { sourceType: taken.sourceType, family: taken.family, style: taken.style, opacity: taken.opacity });
  commitHistory();
  renderAll();
  showToast(text('stylePresetUpdated', 'Style preset updated.'));
  return true;
}

export function deleteCurrentStylePreset() {
  const preset = stylePresetById(state.project, state.activeStylePresetId);
  if (!preset) return false;
  const question = `Delete the style preset “${preset.name}”?`;
  const confirmFn = editorGlobal().confirm;
  if (typeof confirmFn === 'function' && !confirmFn.call(editorGlobal(), question)) return false;
  state.project.stylePresets = presets().filter((p) => p.id !== preset.id);
  if (state.activeStylePresetId === preset.id) state.activeStylePresetId = '';
  commitHistory();
  renderAll();
  showToast(text('stylePresetDeleted', 'Style preset deleted.'));
  return true;
}

export function bindStylePresetControls({ render } = {}) {
  if (typeof render === 'function') rerender = render;
  const choose = (select) => select?.addEventListener('change', () => {
    state.activeStylePresetId = select.value;
    renderStylePresetControls(selection());
  });
  choose(els.objectStylePresetSelect);
  choose(els.multiStylePresetSelect);
  els.applyStylePresetButton?.addEventListener('click', () => applyStylePresetById(state.activeStylePresetId));
  els.multiApplyStylePresetButton?.addEventListener('click', () => applyStylePresetById(state.activeStylePresetId));
  els.saveStylePresetButton?.addEventListener('click', () => openStylePresetNameDialog('save'));
  els.renameStylePresetButton?.addEventListener('click', () => openStylePresetNameDialog('rename', state.activeStylePresetId));
  els.updateStylePresetButton?.addEventListener('click', () => updateCurrentStylePreset());
  els.deleteStylePresetButton?.addEventListener('click', () => deleteCurrentStylePreset());
  els.confirmStylePresetNameButton?.addEventListener('click', () => confirmStylePresetNameDialog());
  els.cancelStylePresetNameButton?.addEventListener('click', () => closeStylePresetNameDialog());
  els.closeStylePresetNameButton?.addEventListener('click', () => closeStylePresetNameDialog());
  els.stylePresetNameInput?.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      confirmStylePresetNameDialog();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      closeStylePresetNameDialog();
    }
  });
  els.stylePresetNameDialog?.addEventListener('click', (event) => {
    if (event.target === els.stylePresetNameDialog) closeStylePresetNameDialog();
  });
}

export { stylePresetFamily };
