// The Properties dialog of the presentation (`projectSettingsDialog`): General (title, author,
// description, page size and unit), Appearance (viewer, typography defaults with their preview, the
// project palette) and Editor (grid, snapping, rulers, guides). Every committed change is one undo
// entry; the dialog is refused while the presentation is protected.
import { normalizeHexColor } from '../../model/colors.js';
import { isPlainObject, makeId } from '../../model/util.js';
import { runCanvasHooks } from '../canvas/hooks.js';
import { MEASUREMENT_UNITS, measurementToPx, normalizeMeasurementUnit, setMeasurementInputValue } from '../canvas/units.js';
import { setDirty } from '../dirty.js';
import { commitHistory } from '../history.js';
import { editorGlobal } from '../host.js';
import { clampProjectGuidesToCanvas } from '../interaction/guides.js';
import {
  NEW_PROJECT_PRESETS, currentProjectSizePresetValue, presetPixelSize,
  projectSettingsPresetFromValue, projectSettingsPresetValue,
} from '../new-project-presets.js';
import { fontOptionsHtml, normalizeFontFamilyName } from '../panels/fonts.js';
import { label as text } from '../panels/html.js';
import { renderAll, renderCanvas, renderSlides } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { els, state } from '../state.js';
import { showToast } from '../toast.js';
import {
  FONT_WEIGHT_CHOICES, PALETTE_MAX, addPaletteColor, clampPageSide, deletePaletteColor, projectTitleValue,
  typographyFromValues, typographyPreviewStyle, updatePaletteColor,
} from './logic.js';
import { presentationProtected } from './protection.js';

export const SETTINGS_TABS = Object.freeze(['general', 'appearance', 'editor']);

const settings = () => {
  if (!isPlainObject(state.project.settings)) state.project.settings = {};
  return state.project.settings;
};
const editor = () => {
  if (!isPlainObject(state.project.editor)) state.project.editor = {};
  return state.project.editor;
};
const metadata = () => {
  if (!isPlainObject(state.project.metadata)) state.project.metadata = {};
  return state.project.metadata;
};
const isOpen = () => Boolean(els.projectSettingsDialog && !els.projectSettingsDialog.hidden);
const setField = (input, value) => {
  if (!input) return;
  if (input.type === 'checkbox') input.checked = Boolean(value);
  else if (input.ownerDocument.activeElement !== input || input.tagName === 'SELECT') input.value = String(value ?? '');
};

function setVisible(node, visible) {
  if (!node) return;
  node.hidden = !visible;
  node.classList.toggle('hidden', !visible);
}

function option(doc, value, label) {
  const node = doc.createElement('option');
  node.value = value;
  node.textContent = label;
  return node;
}

function fillSizePresets(select) {
  if (!select || select.dataset.filled === '1') return;
  const doc = select.ownerDocument;
  select.replaceChildren();
  for (const category of ['screen', 'print']) {
    const group = doc.createElement('optgroup');
    group.label = text(category, category === 'screen' ? 'Screen' : 'Print');
    for (const entry of NEW_PROJECT_PRESETS[category]) {
      const unit = MEASUREMENT_UNITS[entry.unit]?.abbreviation || entry.unit;
      group.append(option(doc, projectSettingsPresetValue(category, entry), `${entry.label} · ${entry.width} × ${entry.height} ${unit}`));
    }
    select.append(group);
  }
  select.append(option(doc, 'custom', text('custom', 'Custom')));
  select.dataset.filled = '1';
}

function fillStaticSelects() {
  const unitSelect = els.projectMeasurementUnitSelect;
  if (unitSelect && unitSelect.options.length !== 3) {
    unitSelect.replaceChildren(...[['px', 'Pixels (px)'], ['mm', 'Millimetres (mm)'], ['inch', 'Inches (in)']]
      .map(([value, fallback]) => option(unitSelect.ownerDocument, value, text(`unit_${value}`, fallback))));
  }
  const weight = els.projectFontWeightSelect;
  if (weight && weight.options.length !== FONT_WEIGHT_CHOICES.length) {
    weight.replaceChildren(...FONT_WEIGHT_CHOICES.map((value) => option(weight.ownerDocument, String(value), String(value))));
  }
  fillSizePresets(els.projectSizePreset);
}

// Shows the tab (general, appearance or editor).
export function renderSettingsTab(tab = state.activeSettingsTab) {
  const active = SETTINGS_TABS.includes(tab) ? tab : 'general';
  state.activeSettingsTab = active;
  const root = els.projectSettingsDialog;
  if (!root) return;
  for (const button of root.querySelectorAll('[data-settings-tab]')) {
    const on = button.dataset.settingsTab === active;
    button.classList.toggle('active', on);
    button.setAttribute('aria-selected', String(on));
  }
  for (const panel of root.querySelectorAll('[data-settings-panel]')) setVisible(panel, panel.dataset.settingsPanel === active);
}

function typographyControlValues() {
  return {
    fontFamily: els.projectFontFamilyInput?.value,
    color: els.projectTextColorInput?.value,
    fontSize: els.projectFontSizeInput?.value,
    fontWeight: els.projectFontWeightSelect?.value,
    lineHeight: els.projectLineHeightInput?.value,
  };
}

export function renderTypographyDefaultPreview({ fromControls = false } = {}) {
  const preview = els.typographyDefaultPreview;
  if (!preview || !state.project) return;
  const stored = settings().typographyDefaults;
  const values = fromControls ? typographyFromValues(typographyControlValues(), stored) : typographyFromValues({}, stored);
  Object.assign(preview.style, typographyPreviewStyle(values));
  if (!preview.textContent.trim()) preview.textContent = text('paragraphStylePreview', 'The quick brown fox jumps over the lazy dog.');
}

function icon(doc, name) {
  const host = doc.createElement('i');
  host.setAttribute('data-lucide', name);
  host.setAttribute('aria-hidden', 'true');
  try { editorGlobal().VeskaIcons?.hydrate?.(host); } catch { /* the empty host stays */ }
  return host;
}

export function renderPaletteList() {
  const list = els.paletteList;
  if (!list || !state.project) return;
  const doc = list.ownerDocument;
  const entries = Array.isArray(settings().palette) ? settings().palette : [];
  list.replaceChildren(...entries.map((entry, index) => {
    const row = doc.createElement('div');
    row.className = 'palette-row';
    row.dataset.paletteIndex = String(index);
    const color = doc.createElement('input');
    color.type = 'color';
    color.value = normalizeHexColor(entry.color, '#000000');
    color.dataset.paletteField = 'color';
    color.title = text('color', 'Color');
    const name = doc.createElement('input');
    name.type = 'text';
    name.className = 'input';
    name.value = String(entry.name ?? '');
    name.dataset.paletteField = 'name';
    name.setAttribute('aria-label', text('paletteColorName', 'Color name'));
    const hex = doc.createElement('input');
    hex.type = 'text';
    hex.className = 'input palette-hex';
    hex.value = normalizeHexColor(entry.color, '#000000');
    hex.dataset.paletteField = 'hex';
    hex.setAttribute('aria-label', text('paletteHex', 'Hex value'));
    const remove = doc.createElement('button');
    remove.type = 'button';
    remove.className = 'icon-button';
    remove.dataset.paletteDelete = String(index);
    remove.title = text('deletePaletteColor', 'Delete color');
    remove.setAttribute('aria-label', remove.title);
    remove.append(icon(doc, 'trash-2'));
    row.append(color, name, hex, remove);
    return row;
  }));
  if (els.addPaletteColorButton) els.addPaletteColorButton.disabled = entries.length >= PALETTE_MAX;
}

function fillFontFamilySelect() {
  const select = els.projectFontFamilyInput;
  if (!select) return;
  const family = normalizeFontFamilyName(settings().typographyDefaults?.fontFamily);
  if (select.tagName === 'SELECT') {
    select.innerHTML = fontOptionsHtml(family);
    select.value = family;
    select.style.fontFamily = `"${family}"`;
  } else {
    select.value = family;
  }
}

// Fills every field of the dialog from the document.
export function renderProjectProperties() {
  if (!state.project || !els.projectSettingsDialog) return;
  fillStaticSelects();
  const s = settings();
  const m = metadata();
  const e = editor();
  setField(els.projectTitleInput, m.title);
  setField(els.projectAuthorInput, m.author);
  setField(els.projectDescriptionInput, m.description);
  setField(els.projectMeasurementUnitSelect, normalizeMeasurementUnit(s.measurementUnit));
  setField(els.projectSizePreset, currentProjectSizePresetValue(s.width, s.height));
  setMeasurementInputValue(els.projectWidthInput, Number(s.width) || 1280, { minPx: 72, maxPx: 7680 });
  setMeasurementInputValue(els.projectHeightInput, Number(s.height) || 720, { minPx: 72, maxPx: 7680 });
  setField(els.viewerBackgroundInput, normalizeHexColor(s.viewerBackground, '#0b0f14'));
  setField(els.viewerDoNotScaleInput, s.viewerDoNotScale === true);
  const typography = typographyFromValues({}, s.typographyDefaults);
  fillFontFamilySelect();
  setField(els.projectTextColorInput, typography.color);
  setField(els.projectFontSizeInput, typography.fontSize);
  const weight = FONT_WEIGHT_CHOICES.reduce((best, w) => (Math.abs(w - typography.fontWeight) < Math.abs(best - typography.fontWeight) ? w : best));
  setField(els.projectFontWeightSelect, String(weight));
  setField(els.projectLineHeightInput, typography.lineHeight);
  renderTypographyDefaultPreview();
  renderPaletteList();
  setField(els.showGridInput, e.showGrid === true);
  setMeasurementInputValue(els.gridSizeInput, Number(e.gridSize) || 20, { minPx: 2, maxPx: 200 });
  setField(els.snapGridInput, e.snapToGrid === true);
  setField(els.snapObjectsInput, e.snapToObjects !== false);
  setField(els.showRulersInput, e.rulers?.show !== false);
  setField(els.showGuidesInput, e.guides?.show !== false);
  setField(els.snapGuidesInput, e.guides?.snap !== false);
  runCanvasHooks('projectProperties:render');
  renderSettingsTab();
}

export function openProjectSettings() {
  if (!state.project || !els.projectSettingsDialog) return false;
  if (presentationProtected()) {
    showToast(text('unprotectFirst', 'Unprotect the presentation first.'), 'error');
    return false;
  }
  state.activeSettingsTab = 'general';
  const dialog = els.projectSettingsDialog;
  setVisible(dialog, true);
  renderProjectProperties();
  els.projectTitleInput?.focus();
  return true;
}

export function closeProjectSettings() {
  setVisible(els.projectSettingsDialog, false);
}

// One undo entry for a change made through the dialog, then the redraw it needs.
function commit({ full = false, slides = false, canvas = false } = {}) {
  const changed = commitHistory();
  if (changed) setDirty(true);
  if (full) renderAll();
  else {
    if (slides) renderSlides();
    if (canvas) renderCanvas();
  }
  notifyRibbonState();
  return changed;
}

function applyPageSize(width, height) {
  const s = settings();
  const w = clampPageSide(width);
  const h = clampPageSide(height);
  if (w !== null) s.width = w;
  if (h !== null) s.height = h;
  clampProjectGuidesToCanvas();
}

function readSide(input, currentPx) {
  const raw = String(input?.value ?? '').trim();
  if (!raw) return null;
  return measurementToPx(raw, currentPx);
}

function onGeneralChange(target) {
  const s = settings();
  const m = metadata();
  switch (target.id) {
    case 'projectTitleInput':
      m.title = projectTitleValue(target.value);
      target.value = m.title;
      commit({ slides: true });
      return true;
    case 'projectAuthorInput':
    case 'projectDescriptionInput':
      m[target.id === 'projectAuthorInput' ? 'author' : 'description'] = String(target.value ?? '').trim();
      commit();
      return true;
    case 'projectSizePreset': {
      const chosen = projectSettingsPresetFromValue(target.value);
      if (!chosen) return true;
      const size = presetPixelSize(chosen.preset);
      s.measurementUnit = normalizeMeasurementUnit(chosen.preset.unit);
      applyPageSize(size.width, size.height);
      commit({ full: true });
      renderProjectProperties();
      return true;
    }
    case 'projectMeasurementUnitSelect':
      s.measurementUnit = normalizeMeasurementUnit(target.value);
      commit({ full: true });
      renderProjectProperties();
      return true;
    case 'projectWidthInput':
    case 'projectHeightInput': {
      const width = target.id === 'projectWidthInput' ? readSide(target, s.width) : s.width;
      const height = target.id === 'projectHeightInput' ? readSide(target, s.height) : s.height;
      if (width === null || height === null) return true;
      applyPageSize(width, height);
      commit({ full: true });
      renderProjectProperties();
      return true;
    }
    default:
      return false;
  }
}

function onAppearanceChange(target) {
  const s = settings();
  if (target.id === 'viewerBackgroundInput') {
    s.viewerBackground = normalizeHexColor(target.value, '#0b0f14');
    commit();
    return true;
  }
  if (target.id === 'viewerDoNotScaleInput') {
    s.viewerDoNotScale = target.checked;
    commit();
    return true;
  }
  if (['projectFontFamilyInput', 'projectTextColorInput', 'projectFontSizeInput', 'projectFontWeightSelect', 'projectLineHeightInput'].includes(target.id)) {
    s.typographyDefaults = { ...(isPlainObject(s.typographyDefaults) ? s.typographyDefaults : {}), ...typographyFromValues(typographyControlValues(), s.typographyDefaults) };
    commit({ full: true });
    renderProjectProperties();
    return true;
  }
  const row = target.closest?.('[data-palette-index]');
  if (row && target.dataset.paletteField) {
    const index = Number(row.dataset.paletteIndex);
    if (updatePaletteColor(state.project, index, target.dataset.paletteField, target.value)) commit({ full: true });
    renderPaletteList();
    return true;
  }
  return false;
}

function onEditorChange(target) {
  const e = editor();
  const flags = {
    showGridInput: () => { e.showGrid = target.checked; },
    snapGridInput: () => { e.snapToGrid = target.checked; },
    snapObjectsInput: () => { e.snapToObjects = target.checked; },
    showRulersInput: () => { e.rulers = { ...(isPlainObject(e.rulers) ? e.rulers : {}), show: target.checked }; },
    showGuidesInput: () => { e.guides = { ...(isPlainObject(e.guides) ? e.guides : {}), show: target.checked }; },
    snapGuidesInput: () => { e.guides = { ...(isPlainObject(e.guides) ? e.guides : {}), snap: target.checked }; },
    gridSizeInput: () => {
      const px = readSide(target, e.gridSize);
      if (px !== null) e.gridSize = Math.min(200, Math.max(2, Math.round(px)));
    },
  };
  const apply = flags[target.id];
  if (!apply) return false;
  apply();
  commit({ full: true });
  renderProjectProperties();
  return true;
}

let bound = false;
export function bindProjectSettingsDialog({ openProtection } = {}) {
  const dialog = els.projectSettingsDialog;
  if (bound || !dialog) return;
  bound = true;
  dialog.addEventListener('click', (event) => {
    const target = event.target;
    if (target === dialog) return;
    const tab = target.closest?.('[data-settings-tab]');
    if (tab) {
      renderSettingsTab(tab.dataset.settingsTab);
      return;
    }
    const remove = target.closest?.('[data-palette-delete]');
    if (remove) {
      if (deletePaletteColor(state.project, Number(remove.dataset.paletteDelete))) commit({ full: true });
      renderPaletteList();
      return;
    }
    if (target.closest?.('#addPaletteColorButton')) {
      if (addPaletteColor(state.project, () => makeId('palette'))) commit({ full: true });
      renderPaletteList();
      return;
    }
    if (target.closest?.('#presentationProtectionButton')) {
      closeProjectSettings();
      openProtection?.();
      return;
    }
    if (target.closest?.('#closeProjectSettingsButton, #doneProjectSettingsButton')) closeProjectSettings();
  });
  dialog.addEventListener('input', (event) => {
    const id = event.target?.id || '';
    if (['projectFontFamilyInput', 'projectTextColorInput', 'projectFontSizeInput', 'projectFontWeightSelect', 'projectLineHeightInput'].includes(id)) {
      renderTypographyDefaultPreview({ fromControls: true });
    }
  });
  dialog.addEventListener('change', (event) => {
    const target = event.target;
    if (!state.project || !target || target.closest?.('#guidesList')) return;
    onGeneralChange(target) || onAppearanceChange(target) || onEditorChange(target);
  });
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isOpen()) {
      event.preventDefault();
      closeProjectSettings();
    }
  });
}

