// The new-project dialog (`newProjectDialog`): title, page-size presets by category and the size
// fields; it also serves as the project-setup dialog of an open document.
import { createSlide, normalizeEditorBlock, normalizeProject } from '../model/index.js';
import { setDirty } from './dirty.js';
import { commitHistory, resetHistory } from './history.js';
import { editorGlobal, journal, bridge, logWarning } from './host.js';
import { t } from './i18n.js';
import {
  NEW_PROJECT_CATEGORIES, NEW_PROJECT_PRESETS, PAGES_MAX, PAGE_SIZE_MAX, PAGE_SIZE_MIN, draftWithPreset,
  formatNewProjectMeasurement, newProjectAspectText, newProjectDraftFrom, presetOutline, presetPixelSize,
  projectSettingsPresetEntries, projectSettingsPresetValue, currentProjectSizePresetValue, readNewProjectPrefs,
  sameSize, typedPageSize,
} from './new-project-presets.js';
import { confirmReplaceCurrent, createProjectFromTemplate, fitOpenedProject, selectFirstSlide } from './project-flows.js';
import { clearRecovery } from './recovery.js';
import { fitCanvasToWindow, renderAll } from './render.js';
import { NEW_PROJECT_PREFS_KEY, els, state } from './state.js';

let advancedSetupHandler = null;

// The project properties / project settings dialog opened by "More Settings…" (set by its section).
export function setAdvancedSetupHandler(fn) {
  advancedSetupHandler = typeof fn === 'function' ? fn : null;
}

const doc = () => editorGlobal().document;
const isProtected = () => Boolean(state.project?.settings?.protection?.enabled);
const clampSize = (value) => Math.min(PAGE_SIZE_MAX, Math.max(PAGE_SIZE_MIN, Number(value) || PAGE_SIZE_MIN));

function storage() {
  try {
    return editorGlobal().localStorage || null;
  } catch {
    return null;
  }
}

function element(tag, className, text) {
  const node = doc().createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function renderAspect() {
  if (els.newProjectAspectLabel) {
    els.newProjectAspectLabel.textContent = newProjectAspectText(state.newProjectDraft.width, state.newProjectDraft.height, t);
  }
}

function renderCategories() {
  for (const button of doc().querySelectorAll('[data-new-project-category]')) {
    const active = button.dataset.newProjectCategory === state.newProjectCategory;
    button.classList.toggle('active', active);
    button.setAttribute('aria-pressed', String(active));
    button.style.borderColor = active ? 'var(--green)' : '';
    button.style.color = active ? 'var(--green-dark)' : '';
  }
}

// Until the style sheets carry the preset grid, its buttons are laid out here.
const PRESET_STYLE = Object.freeze({
  display: 'grid', gridTemplateRows: '26px auto auto', justifyItems: 'center', alignItems: 'center', gap: '2px',
  padding: '8px 6px', border: '1px solid var(--line)', borderRadius: '8px', background: 'var(--panel)',
  color: 'var(--text)', cursor: 'pointer', font: 'inherit',
});

function renderPresetGrid() {
  const grid = els.newProjectSizePresets;
  if (!grid) return;
  grid.replaceChildren();
  const presets = NEW_PROJECT_PRESETS[state.newProjectCategory] || [];
  if (!presets.length) {
    const note = element('p', 'size-preset-note', `${t('custom')}: ${t('pageSize')}`);
    note.style.gridColumn = '1 / -1';
    note.style.color = 'var(--muted)';
    grid.append(note);
    return;
  }
  const draft = state.newProjectDraft;
  for (const entry of presets) {
    const size = presetPixelSize(entry);
    const active = sameSize(size, draft);
    const button = element('button', active ? 'size-preset active' : 'size-preset');
    button.type = 'button';
    button.dataset.newProjectPreset = entry.id;
    button.setAttribute('aria-pressed', String(active));
    Object.assign(button.style, PRESET_STYLE);
    if (active) {
      button.style.borderColor = 'var(--green)';
      button.style.boxShadow = '0 0 0 2px rgba(245, 132, 11, .18)';
    }
    const outline = presetOutline(size.width, size.height);
    const shape = element('span', 'size-preset-shape');
    Object.assign(shape.style, {
      display: 'block', width: `${outline.width}px`, height: `${outline.height}px`,
      border: '1.5px solid currentColor', borderRadius: '2px', opacity: '.6',
    });
    const label = element('span', 'size-preset-label', entry.label);
    label.style.fontWeight = '600';
    const dimensions = element('span', 'size-preset-size',
      `${formatNewProjectMeasurement(size.width)} × ${formatNewProjectMeasurement(size.height)}`);
    dimensions.style.color = 'var(--muted)';
    dimensions.style.fontSize = '11px';
    button.append(shape, label, dimensions);
    grid.append(button);
  }
}

function renderSizeFields() {
  if (els.newProjectWidthInput) els.newProjectWidthInput.value = formatNewProjectMeasurement(state.newProjectDraft.width);
  if (els.newProjectHeightInput) els.newProjectHeightInput.value = formatNewProjectMeasurement(state.newProjectDraft.height);
}

export function renderNewProjectDialog() {
  renderCategories();
  renderPresetGrid();
  renderSizeFields();
  renderAspect();
}

function showDialog() {
  const dialog = els.newProjectDialog;
  if (!dialog) return false;
  dialog.hidden = false;
  dialog.classList.remove('hidden');
  editorGlobal().requestAnimationFrame?.(() => {
    els.newProjectTitleInput?.focus?.();
    els.newProjectTitleInput?.select?.();
  });
  return true;
}

function setDialogMode({ setup }) {
  state.editingProjectSetup = setup;
  if (els.newProjectDialogTitle) els.newProjectDialogTitle.textContent = t(setup ? 'projectSettings' : 'createNewProject');
  if (els.createNewProjectButton) els.createNewProjectButton.textContent = t(setup ? 'apply' : 'createProject');
  if (els.newProjectAdvancedButton) els.newProjectAdvancedButton.hidden = !setup;
  const locked = setup && isProtected();
  if (els.newProjectSizePresets) els.newProjectSizePresets.inert = locked;
  for (const field of [els.newProjectTitleInput, els.newProjectWidthInput, els.newProjectHeightInput]) {
    if (field) field.readOnly = locked;
  }
  if (els.createNewProjectButton) els.createNewProjectButton.disabled = locked;
}

export function openNewProjectDialog({ properties = false } = {}) {
  if (properties) return openPresentationSetup();
  state.newProjectTemplate = 'blank';
  state.newProjectCategory = 'screen';
  state.newProjectDraft = newProjectDraftFrom(readNewProjectPrefs(storage(), NEW_PROJECT_PREFS_KEY));
  if (els.newProjectTitleInput) els.newProjectTitleInput.value = t('untitledProject');
  setDialogMode({ setup: false });
  renderNewProjectDialog();
  return showDialog();
}

// File New: asks before replacing unsaved changes, then opens the dialog.
export async function newProject() {
  if (!(await confirmReplaceCurrent())) return false;
  return openNewProjectDialog();
}

export function openPresentationSetup() {
  if (!state.project) return false;
  const settings = state.project.settings || {};
  state.newProjectCategory = 'screen';
  state.newProjectDraft = newProjectDraftFrom({
    width: settings.width,
    height: settings.height,
    pageLayout: settings.pageLayout,
    margins: settings.margins,
    bleed: settings.bleed,
    layout: settings.layout,
  });
  if (els.newProjectTitleInput) els.newProjectTitleInput.value = state.project.metadata?.title || '';
  setDialogMode({ setup: true });
  renderNewProjectDialog();
  return showDialog();
}

export function closeNewProjectDialog() {
  const dialog = els.newProjectDialog;
  if (dialog) {
    dialog.hidden = true;
    dialog.classList.add('hidden');
  }
  state.editingProjectSetup = false;
}

export const cancelNewProjectDialog = () => closeNewProjectDialog();

export function openAdvancedPresentationSetup() {
  closeNewProjectDialog();
  if (advancedSetupHandler) advancedSetupHandler({ protected: isProtected() });
}

function chosenSize() {
  const width = typedPageSize(els.newProjectWidthInput?.value) ?? state.newProjectDraft.width;
  const height = typedPageSize(els.newProjectHeightInput?.value) ?? state.newProjectDraft.height;
  return { width: clampSize(width), height: clampSize(height) };
}

function storePrefs(draft) {
  try {
    storage()?.setItem?.(NEW_PROJECT_PREFS_KEY, JSON.stringify({
      width: draft.width,
      height: draft.height,
      category: state.newProjectCategory,
      pages: draft.pages,
      pageLayout: draft.pageLayout,
      margins: draft.margins,
      bleed: draft.bleed,
      layout: draft.layout,
      workspace: draft.workspace,
    }));
  } catch (error) {
    logWarning('[Veska Orvane] new-project preferences could not be stored:', error);
  }
}

function applyPresentationSetup() {
  if (isProtected()) return false;
  const { width, height } = chosenSize();
  const title = String(els.newProjectTitleInput?.value ?? '').trim() || state.project.metadata.title;
  const settings = state.project.settings;
  const resized = Math.abs(settings.width - width) > 1e-9 || Math.abs(settings.height - height) > 1e-9;
  const renamed = title !== state.project.metadata.title;
  if (resized || renamed) {
    state.project.metadata.title = title;
    settings.width = width;
    settings.height = height;
    state.project.editor = normalizeEditorBlock(state.project.editor, width, height);
    commitHistory('');
    renderAll();
    if (resized) fitCanvasToWindow();
  }
  closeNewProjectDialog();
  return true;
}

export async function createNewProjectFromDialog() {
  if (state.editingProjectSetup) return applyPresentationSetup();
  const { width, height } = chosenSize();
  const title = String(els.newProjectTitleInput?.value ?? '').trim() || t('untitledProject');
  const draft = { ...state.newProjectDraft, width, height };
  const pages = Math.min(PAGES_MAX, Math.max(1, Math.round(Number(draft.pages) || 1)));
  storePrefs(draft);
  try {
    await clearRecovery();
  } catch (error) {
    logWarning('[Veska Orvane] recovery cleanup failed:', error);
  }

  const project = createProjectFromTemplate('blank', title, width, height);
  Object.assign(project.settings, {
    measurementUnit: 'px',
    documentIntent: state.newProjectCategory,
    pageLayout: { ...draft.pageLayout },
    margins: { ...draft.margins },
    bleed: { ...draft.bleed },
    layout: { columns: Math.min(12, Math.max(1, Math.round(draft.layout.columns))), gutter: Math.max(0, draft.layout.gutter) },
  });
  if (pages > 1) {
    project.slides = Array.from({ length: pages }, (_, index) => ({ ...createSlide(index + 1), masterPageId: project.master.id }));
    project.settings.startSlideId = project.slides[0].id;
  }
  state.project = normalizeProject(project);

  selectFirstSlide();
  journal()?.reset?.({ discardPrevious: true });
  try {
    await bridge()?.clearProjectPath?.();
  } catch (error) {
    logWarning('[Veska Orvane] project binding could not be cleared:', error);
  }
  resetHistory();
  setDirty(true);
  closeNewProjectDialog();
  renderAll();
  fitOpenedProject();
  return true;
}

function choosePreset(id) {
  const entry = (NEW_PROJECT_PRESETS[state.newProjectCategory] || []).find((item) => item.id === id);
  if (!entry) return;
  state.newProjectDraft = draftWithPreset(state.newProjectDraft, entry);
  renderNewProjectDialog();
}

function onSizeInput(axis, field) {
  const value = typedPageSize(field.value);
  if (value === null) return;
  state.newProjectDraft = { ...state.newProjectDraft, [axis]: value };
  renderPresetGrid();
  renderAspect();
}

function onSizeBlur() {
  state.newProjectDraft = { ...state.newProjectDraft, ...chosenSize() };
  renderSizeFields();
  renderPresetGrid();
  renderAspect();
}

// The select `projectSizePreset` of the project dialogs: custom, then the screen and print groups;
// rebuilt only when the list of presets changed.
export function renderProjectSizePresetOptions() {
  const select = els.projectSizePreset;
  if (!select) return;
  const entries = projectSettingsPresetEntries();
  const signature = entries.map(({ category, preset }) => projectSettingsPresetValue(category, preset)).join('|');
  if (select.dataset.presetSignature !== signature) {
    select.replaceChildren();
    const custom = element('option', '', t('custom'));
    custom.value = 'custom';
    select.append(custom);
    for (const category of ['screen', 'print']) {
      const group = element('optgroup');
      group.label = category === 'screen' ? 'Screen' : 'Print';
      for (const { category: owner, preset } of entries) {
        if (owner !== category) continue;
        const size = presetPixelSize(preset);
        const unit = preset.unit === 'inch' ? 'in' : preset.unit;
        const option = element('option', '', `${preset.label} — ${preset.width} × ${preset.height} ${unit}`);
        option.value = projectSettingsPresetValue(category, preset);
        option.dataset.width = String(size.width);
        option.dataset.height = String(size.height);
        group.append(option);
      }
      select.append(group);
    }
    select.dataset.presetSignature = signature;
  }
  if (state.project) select.value = currentProjectSizePresetValue(state.project.settings.width, state.project.settings.height);
}

export function bindNewProjectDialog() {
  const dialog = els.newProjectDialog;
  if (!dialog) return;
  dialog.addEventListener('click', (event) => {
    const presetButton = event.target.closest?.('[data-new-project-preset]');
    if (presetButton && dialog.contains(presetButton)) {
      choosePreset(presetButton.dataset.newProjectPreset);
      return;
    }
    const categoryButton = event.target.closest?.('[data-new-project-category]');
    if (categoryButton && NEW_PROJECT_CATEGORIES.includes(categoryButton.dataset.newProjectCategory)) {
      state.newProjectCategory = categoryButton.dataset.newProjectCategory;
      renderNewProjectDialog();
    }
  });
  els.newProjectWidthInput?.addEventListener('input', () => onSizeInput('width', els.newProjectWidthInput));
  els.newProjectHeightInput?.addEventListener('input', () => onSizeInput('height', els.newProjectHeightInput));
  els.newProjectWidthInput?.addEventListener('blur', onSizeBlur);
  els.newProjectHeightInput?.addEventListener('blur', onSizeBlur);
  els.closeNewProjectDialogButton?.addEventListener('click', cancelNewProjectDialog);
  els.cancelNewProjectButton?.addEventListener('click', cancelNewProjectDialog);
  els.newProjectAdvancedButton?.addEventListener('click', openAdvancedPresentationSetup);
  els.createNewProjectButton?.addEventListener('click', () => {
    createNewProjectFromDialog().catch((error) => logWarning('[Veska Orvane] new project failed:', error));
  });
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      cancelNewProjectDialog();
    } else if (event.key === 'Enter' && event.target?.tagName !== 'BUTTON') {
      event.preventDefault();
      createNewProjectFromDialog().catch((error) => logWarning('[Veska Orvane] new project failed:', error));
    }
    event.stopPropagation();
  });
}
