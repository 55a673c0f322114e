// The editor's side of chart editing: the Edit chart dialog of the chart library (opened on its
// data sheet) and the Format Chart panel in the UI kit's side panel. Every write stores the
// normalised content, makes one undo entry and redraws.
import { normalizeChartContent } from '../../model/deps.js';
import { addCanvasHook, hasCanvasHook, runCanvasHooks } from '../canvas/hooks.js';
import { registerCommand } from '../commands.js';
import { commitHistory } from '../history.js';
import { editorGlobal, logWarning } from '../host.js';
import { t } from '../i18n.js';
import { renderSelectionState, selectedObjects, setSelection } from '../interaction/selection.js';
import { usedProjectFontFamilyNames } from '../panels/fonts.js';
import { renderAll } from '../render.js';
import { notifyRibbonState } from '../ribbon-state.js';
import { createChartFormatPanel } from './panel.js';

let dialog = null;
let dialogObjectId = '';
let panel = null;
let side = null;
let sideElement = null;

const charts = () => editorGlobal().VeskaCharts || null;
const ui = () => editorGlobal().VeskaUI || null;
const doc = () => editorGlobal().document;

// The single selected, unlocked chart, else null.
export function selectedChart() {
  const selected = selectedObjects();
  return selected.length === 1 && selected[0].type === 'chart' && !selected[0].locked ? selected[0] : null;
}

function resolveChart(id) {
  const chart = selectedChart();
  return chart && chart.id === id ? chart : null;
}

function setupColors(element) {
  if (hasCanvasHook('colorProxies:update')) runCanvasHooks('colorProxies:update', element);
}

export function storeChart(object, chart) {
  if (!object) return false;
  object.content = normalizeChartContent(chart);
  commitHistory('');
  renderAll();
  notifyRibbonState();
  return true;
}

// ----- the side panel host -----
function sideBounds() {
  const d = doc();
  const workspace = d.querySelector('.workspace, #canvasViewport');
  const status = d.querySelector('.status-bar, .statusbar');
  const top = workspace ? Math.round(workspace.getBoundingClientRect().top) : 128;
  const bottom = status ? Math.max(0, Math.round(editorGlobal().innerHeight - status.getBoundingClientRect().top)) : 34;
  return { top, bottom };
}

const rightHost = {
  get active() { return side ? sideElement : null; },
  openElement(element, { title } = {}) {
    const kit = ui();
    if (side && sideElement === element) {
      side.setTitle(title);
      return;
    }
    if (!kit?.createSidePanel) {
      logWarning('[Veska Orvane] the side panel of the UI kit is not loaded.');
      return;
    }
    const api = kit.createSidePanel({
      title, panelClass: 'ribbon-gradient-side-panel orvane-chart-format-shell', showFooter: false, icon: 'chart-column',
      ...sideBounds(),
      onClose: () => {
        if (side === api) {
          side = null;
          sideElement = null;
        }
      },
    });
    side = api;
    sideElement = element;
    api.body.append(element);
  },
  closeElement(element) {
    if (side && sideElement === element) side.destroy('close');
    side = null;
    sideElement = null;
  },
};

function formatPanel() {
  if (panel) return panel;
  // The panel's own served script (`VeskaDocumentChartFormatPanel`) is not part of the editor page:
  // the editor holds the same panel; a page that loads the script gets that one.
  const factory = editorGlobal().VeskaDocumentChartFormatPanel?.create || createChartFormatPanel;
  panel = factory({
    document: doc(),
    resolve: resolveChart,
    read: (object) => normalizeChartContent(object.content),
    write: storeChart,
    editData: (object) => openChartDataEditor(object),
    right: () => rightHost,
    setupColors,
    fonts: () => {
      try { return usedProjectFontFamilyNames(); } catch { return []; }
    },
  });
  return panel;
}

export function openChartEditor(object) {
  if (!object || object.type !== 'chart' || object.locked) return false;
  setSelection([object.id], object.id);
  renderSelectionState();
  return formatPanel().open(object);
}

export function closeChartFormatPanelUnlessChart() {
  if (!panel || !side) return;
  const chart = selectedChart();
  const shown = panel.state.objectId;
  if (!chart || chart.id !== shown) panel.close();
}

// ----- the Edit chart dialog -----
function dialogHidden(root) {
  return !root || root.hidden || root.classList.contains('hidden');
}

export function hideChartDialog() {
  if (!dialog) return;
  dialog.classList.add('hidden');
  dialog.hidden = true;
  const sheet = dialog.querySelector('[data-chart-data-editor]');
  if (sheet) sheet.hidden = true;
  dialogObjectId = '';
}

function refreshSeries(root) {
  const lib = charts();
  const categories = lib.chartEditorField(root, 'categories')?.value || '';
  const count = categories.split(/\r?\n|;/).map((c) => c.trim()).filter(Boolean).length || 1;
  const series = lib.parseEmbeddedSeriesText(lib.chartEditorField(root, 'series')?.value, count);
  lib.renderEmbeddedSeriesEditor(root, series, { setupColors });
  lib.syncEmbeddedChartEditorCapabilities(root);
}

function preview(root) {
  try {
    charts().refreshEmbeddedChartPreview(root, null);
  } catch (error) {
    logWarning('[Veska Orvane] chart preview failed.', error);
  }
}

function saveDialog() {
  const root = dialog;
  const object = resolveChart(dialogObjectId);
  const chart = charts().readEmbeddedChartEditor(root, object ? object.content : null);
  hideChartDialog();
  if (!object) return false;
  storeChart(object, chart);
  panel?.refresh();
  return true;
}

// The data sheet's fields as they were when it opened: typing never touches this copy, so Cancel
// in the sheet gives back exactly that.
let sheetBackup = null;

// The sheet covers the Basic page, so the keyboard goes to its first cell: typing never reaches a
// field the sheet hides.
function openDataSheet(root) {
  const lib = charts();
  const sheet = root.querySelector('[data-chart-data-editor]');
  if (!sheet) return;
  sheet.hidden = false;
  sheetBackup = {
    categories: String(lib.chartEditorField(root, 'categories')?.value ?? ''),
    series: String(lib.chartEditorField(root, 'series')?.value ?? ''),
  };
  lib.chartEditorField(root, 'categories')?.focus({ preventScroll: true });
}

// Closing the sheet hands the keyboard back to its Data button, so that the dialog keeps the focus
// (a hidden button would leave it nowhere, and Escape would no longer reach the dialog).
function closeDataSheet(root, sheet) {
  sheetBackup = null;
  sheet.hidden = true;
  refreshSeries(root);
  preview(root);
  root.querySelector('[data-chart-data-button]')?.focus({ preventScroll: true });
}

function bindDialog(root) {
  const lib = charts();
  root.addEventListener('click', (event) => {
    const target = event.target;
    if (target === root) {
      hideChartDialog();
      return;
    }
    const tab = target.closest('[data-chart-tab]');
    if (tab) {
      lib.setChartEditorPage(root, tab.getAttribute('data-chart-tab'));
      if (tab.getAttribute('data-chart-tab') === 'basic') preview(root);
      return;
    }
    if (target.closest('[data-chart-close], [data-chart-cancel]')) {
      hideChartDialog();
      return;
    }
    if (target.closest('[data-chart-save]')) {
      saveDialog();
      return;
    }
    const sheet = root.querySelector('[data-chart-data-editor]');
    if (target.closest('[data-chart-data-button]')) {
      openDataSheet(root);
      return;
    }
    if (target.closest('[data-chart-data-close]')) {
      // Cancel puts the data fields back as they were when the sheet opened.
      if (sheetBackup) {
        lib.chartEditorField(root, 'categories').value = sheetBackup.categories;
        lib.chartEditorField(root, 'series').value = sheetBackup.series;
      }
      closeDataSheet(root, sheet);
      return;
    }
    if (target.closest('[data-chart-data-apply]')) {
      closeDataSheet(root, sheet);
      return;
    }
    if (target.closest('[data-chart-switch]')) {
      const chart = lib.readEmbeddedChartEditor(root, null);
      lib.writeEmbeddedChartEditor(root, lib.transposeEmbeddedChartData(chart), { setupColors });
      preview(root);
    }
  });
  const onEdit = (event) => {
    const name = event.target?.getAttribute?.('data-chart-field');
    if (['type', 'series', 'categories', 'chartStyleId'].includes(name)) refreshSeries(root);
    preview(root);
  };
  root.addEventListener('input', onEdit);
  root.addEventListener('change', onEdit);
  // Escape answers the sheet, else the dialog: inside the dialog, and also when a click on the
  // dialog's card left the focus on the page itself (the dialog is then still the top layer).
  const escape = (event) => {
    event.preventDefault();
    event.stopPropagation();
    const sheet = root.querySelector('[data-chart-data-editor]');
    if (sheet && !sheet.hidden) root.querySelector('[data-chart-data-close]')?.click();
    else hideChartDialog();
  };
  root.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') escape(event);
  });
  const doc = root.ownerDocument;
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !root.isConnected || dialogHidden(root)) return;
    if (event.target === doc.body || event.target === doc.documentElement) escape(event);
  }, true);
}

function ensureDialog() {
  const lib = charts();
  if (!lib?.createChartEditorDialog) return null;
  if (dialog && dialog.isConnected) return dialog;
  dialog = lib.createChartEditorDialog({
    document: doc(), mode: 'embedded', t, hydrateIcons: (root) => editorGlobal().VeskaIcons?.hydrate?.(root),
  });
  if (dialog && dialog.dataset.veskaChartEditorBound !== '1') {
    dialog.dataset.veskaChartEditorBound = '1';
    bindDialog(dialog);
  }
  return dialog;
}

export function openChartDataEditor(object) {
  if (!object || object.type !== 'chart' || object.locked) return false;
  setSelection([object.id], object.id);
  renderSelectionState();
  const root = ensureDialog();
  if (!root) return false;
  const lib = charts();
  dialogObjectId = object.id;
  lib.setChartEditorPage(root, 'basic');
  lib.writeEmbeddedChartEditor(root, normalizeChartContent(object.content), { setupColors });
  root.classList.remove('hidden');
  root.hidden = false;
  openDataSheet(root);
  preview(root);
  return true;
}

export const chartDialogOpen = () => !dialogHidden(dialog);

let installed = false;

export function installChartEditing() {
  registerCommand('chart-edit', () => {
    const chart = selectedChart();
    return chart ? openChartEditor(chart) : false;
  });
  if (installed) return;
  installed = true;
  addCanvasHook('chart:openEditor', (object) => openChartEditor(object));
  addCanvasHook('renderAll:panels', () => closeChartFormatPanelUnlessChart());
}
