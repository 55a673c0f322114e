// The editor's Export dialog (PDF and slide images), its progress dialog, the PDF colour controls
// with their stored preferences, the print preflight, and the commands `file-export` and
// `file-print`. The dialog offers what the host object can do: a format whose bridge operation
// is missing is disabled and hidden.
import { registerCommand } from '../editor/commands.js';
import { bridge, editorGlobal, errorText, logError } from '../editor/host.js';
import { t, tf } from '../editor/i18n.js';
import { els, state } from '../editor/state.js';
import { showToast } from '../editor/toast.js';
import {
  colorEngine, exportAllSlides, exportCurrentSlide, exportProjectPdf, printPresentationContent,
} from './editor-actions.js';
import { clampPercent, clampQuality, maxImagePercent, outputDimensions } from './names.js';
import {
  clampPpi, MAX_RECENT_PROFILES, PDF_DEFAULTS, readPdfExportPrefs, rememberProfile, writePdfExportPrefs,
} from './pdf-prefs.js';
import { createExportProgress } from './progress.js';
import { openValidationDialog, projectValidationReport } from './validation.js';

// Module state of the Export dialog.
export const exportDialogState = { format: 'pdf' };
const dialog = {
  iccProfilePath: '',
  installedProfiles: [],
  recentProfiles: [],
  prefsLoaded: false,
  bound: false,
};

const global = () => editorGlobal();
const storage = () => {
  try {
    return global().localStorage || null;
  } catch {
    return null;
  }
};
const desktopBridgeLoaded = () => Boolean(global().VeskaOrvaneDesktopBridge);
const hasOperation = (name) => typeof bridge()?.[name] === 'function';

function show(element, flag) {
  if (!element) return;
  element.hidden = !flag;
  element.classList.toggle('hidden', !flag);
}

const progress = createExportProgress({
  els: () => ({
    dialog: els.exportProgressDialog,
    status: els.exportProgressStatus,
    detail: els.exportProgressDetail,
    bar: els.exportProgressBar,
    button: els.exportProgressCloseButton,
  }),
  translate: t,
  log: (...args) => logError(...args),
});

export const runExportWithProgress = (task) => progress.run(task);

// ---- PDF preferences ------------------------------------------------------------------------

export function loadPdfExportPrefs() {
  const prefs = readPdfExportPrefs(storage());
  dialog.iccProfilePath = prefs.iccProfilePath;
  dialog.recentProfiles = prefs.recentProfiles;
  const values = { ...PDF_DEFAULTS, ...prefs };
  if (els.exportPdfColorMode) els.exportPdfColorMode.value = values.colorMode;
  if (els.exportPdfRenderingIntent) els.exportPdfRenderingIntent.value = values.renderingIntent;
  if (els.exportPdfBlackPointComp) els.exportPdfBlackPointComp.checked = values.blackPointCompensation;
  if (els.exportPdfStandard) els.exportPdfStandard.value = values.pdfStandard;
  if (els.exportPdfIncludeBleed) els.exportPdfIncludeBleed.checked = values.includeBleed;
  if (els.exportPdfCropMarks) els.exportPdfCropMarks.checked = values.cropMarks;
  if (els.exportPdfMinImagePpi) {
    const ppi = String(values.minImagePpi);
    const known = Array.from(els.exportPdfMinImagePpi.options).some((option) => option.value === ppi);
    if (!known) {
      const option = els.exportPdfMinImagePpi.ownerDocument.createElement('option');
      option.value = ppi;
      option.textContent = `${ppi} PPI`;
      els.exportPdfMinImagePpi.append(option);
    }
    els.exportPdfMinImagePpi.value = ppi;
  }
  dialog.prefsLoaded = true;
  return prefs;
}

function pdfControlValues() {
  return {
    scope: els.exportPdfScope?.value || 'all',
    profile: els.exportPdfProfile?.value === 'print' ? 'print' : 'screen',
    includeBleed: els.exportPdfIncludeBleed ? els.exportPdfIncludeBleed.checked : true,
    cropMarks: els.exportPdfCropMarks ? els.exportPdfCropMarks.checked : true,
    minImagePpi: clampPpi(els.exportPdfMinImagePpi?.value ?? 300),
    colorMode: els.exportPdfColorMode?.value === 'cmyk' ? 'cmyk' : 'rgb',
    iccProfilePath: dialog.iccProfilePath,
    renderingIntent: els.exportPdfRenderingIntent?.value || 'relative',
    blackPointCompensation: els.exportPdfBlackPointComp ? els.exportPdfBlackPointComp.checked : true,
    pdfStandard: els.exportPdfStandard?.value || 'standard',
  };
}

export function savePdfExportPrefs() {
  return writePdfExportPrefs(storage(), { ...pdfControlValues(), recentProfiles: dialog.recentProfiles.slice(0, MAX_RECENT_PROFILES) });
}

// ---- Colour controls ------------------------------------------------------------------------

const lastComponent = (path) => String(path ?? '').split(/[\\/]/).pop() || '';
const profileLabel = (profile) => profile.name || lastComponent(profile.path) || 'ICC profile';

function fillProfileSelect(select) {
  const doc = select.ownerDocument;
  const option = (value, text) => {
    const node = doc.createElement('option');
    node.value = value;
    node.textContent = text;
    return node;
  };
  select.replaceChildren(option('', t('selectIccProfileOption')));
  const seen = new Set();
  for (const [key, list] of [['recentIccProfiles', dialog.recentProfiles], ['installedIccProfiles', dialog.installedProfiles]]) {
    const entries = list.filter((item) => item?.path && !seen.has(item.path));
    if (!entries.length) continue;
    const group = doc.createElement('optgroup');
    group.label = t(key);
    for (const item of entries) {
      seen.add(item.path);
      group.append(option(item.path, profileLabel(item)));
    }
    select.append(group);
  }
  if (dialog.iccProfilePath && !seen.has(dialog.iccProfilePath)) {
    select.append(option(dialog.iccProfilePath, profileLabel({ path: dialog.iccProfilePath })));
  }
  select.value = dialog.iccProfilePath;
}

function pdfx4Unsupported(values) {
  return values.pdfStandard === 'pdfx4' && colorEngine.available && !colorEngine.supportsPdfx4;
}

export function renderPdfColorControls() {
  const values = pdfControlValues();
  const cmyk = values.profile === 'print' && values.colorMode === 'cmyk';
  for (const row of [els.exportPdfIccRow, els.exportPdfIntentRow, els.exportPdfBlackPointRow, els.exportPdfStandardRow]) {
    show(row, cmyk);
  }
  if (els.exportPdfIccSelect) fillProfileSelect(els.exportPdfIccSelect);
  if (els.exportPdfIccName) els.exportPdfIccName.textContent = lastComponent(dialog.iccProfilePath) || t('noIccProfile');
  const unsupported = pdfx4Unsupported(values);
  let engineText = t('exportPdfColorStatusChecking');
  if (colorEngine.checked) {
    engineText = colorEngine.available
      ? tf('exportPdfColorEngineReady', { version: colorEngine.version || '' })
      : t('exportPdfColorEngineMissing');
  }
  const parts = [engineText];
  if (values.colorMode === 'cmyk') {
    parts.push(dialog.iccProfilePath
      ? tf('exportPdfSelectedProfile', { profile: lastComponent(dialog.iccProfilePath) })
      : t('exportPdfNoProfileStatus'));
    if (unsupported) parts.push(tf('exportPdfx4RequiresNewerGhostscript', { version: colorEngine.version || 'unknown' }));
  }
  const box = els.exportPdfColorStatus;
  if (box) {
    const ok = colorEngine.available && !unsupported;
    const doc = box.ownerDocument;
    const icon = doc.createElement('span');
    const iconName = ok ? 'check-circle-2' : 'circle-alert';
    const markup = global().VeskaIcons?.svg?.(iconName, '');
    if (markup) icon.innerHTML = markup;
    const text = doc.createElement('span');
    text.textContent = parts.join(' · ');
    box.replaceChildren(icon, text);
    box.dataset.icon = iconName;
    box.classList.toggle('success', ok && (values.colorMode !== 'cmyk' || Boolean(dialog.iccProfilePath)));
  }
  if (exportDialogState.format === 'pdf' && cmyk && els.confirmExportButton) {
    els.confirmExportButton.disabled = !colorEngine.available || !dialog.iccProfilePath || unsupported;
  }
}

function selectProfile(path, name = '') {
  if (!path) {
    dialog.iccProfilePath = '';
  } else {
    dialog.iccProfilePath = path;
    dialog.recentProfiles = rememberProfile(dialog.recentProfiles, { path, name });
  }
  savePdfExportPrefs();
  renderExportDialog();
}

async function browseIccProfile() {
  const host = bridge();
  if (typeof host?.choosePdfIccProfile !== 'function') return;
  try {
    const answer = await host.choosePdfIccProfile();
    if (!answer || answer.canceled || !answer.path) return;
    if (answer.isCmyk === false) {
      showToast('The selected ICC profile is not a CMYK profile.', 'error');
      return;
    }
    selectProfile(answer.path, answer.name || '');
  } catch (error) {
    showToast(`ICC profile selection failed: ${errorText(error) || 'Unknown error'}`, 'error');
  }
}

// Asks the bridge (when it offers the colour operations) about the engine, the installed profiles
// and the selected profile; without them the engine counts as checked and unavailable.
export async function refreshPdfColorEngine() {
  const host = bridge();
  try {
    const status = typeof host?.getPdfColorEngineStatus === 'function' ? await host.getPdfColorEngineStatus() : null;
    Object.assign(colorEngine, {
      checked: true,
      available: Boolean(status?.available),
      engine: String(status?.engine ?? ''),
      version: String(status?.version ?? ''),
      supportsPdfx4: Boolean(status?.supportsPdfx4),
      pdfx4MinimumVersion: String(status?.pdfx4MinimumVersion || '10.06.0'),
    });
  } catch {
    Object.assign(colorEngine, { checked: true, available: false });
  }
  try {
    const list = typeof host?.getPdfIccProfiles === 'function' ? await host.getPdfIccProfiles() : [];
    dialog.installedProfiles = Array.isArray(list) ? list.filter((item) => item?.path) : [];
  } catch {
    dialog.installedProfiles = [];
  }
  if (dialog.iccProfilePath && typeof host?.inspectPdfIccProfile === 'function') {
    try {
      const info = await host.inspectPdfIccProfile(dialog.iccProfilePath);
      if (!(info?.exists && info?.isCmyk)) {
        const dropped = dialog.iccProfilePath;
        dialog.iccProfilePath = '';
        dialog.recentProfiles = dialog.recentProfiles.filter((item) => item.path !== dropped);
        savePdfExportPrefs();
      }
    } catch {
      // a failing inspection keeps the selection
    }
  }
  if (!els.exportDialog?.hidden) renderExportDialog();
}

// ---- The dialog -----------------------------------------------------------------------------

function selectedFormatOption() {
  const select = els.exportFormatSelect;
  return select ? Array.from(select.options).find((option) => option.value === select.value) || null : null;
}

const slideDimensions = () => {
  const settings = state.project?.settings || {};
  const read = (value, fallback) => {
    const number = Math.round(Number(value));
    return Number.isFinite(number) && number > 0 ? number : fallback;
  };
  return { width: read(settings.width, 1280), height: read(settings.height, 720) };
};

export function renderExportDialog() {
  const select = els.exportFormatSelect;
  if (select) exportDialogState.format = select.value || exportDialogState.format;
  const format = exportDialogState.format;
  const doc = els.exportDialog?.ownerDocument || global().document;
  for (const group of doc.querySelectorAll('#exportDialog [data-export-options]')) {
    show(group, group.dataset.exportOptions === (format === 'pdf' ? 'pdf' : 'image'));
  }
  const { width, height } = slideDimensions();
  const maximum = maxImagePercent(width, height);
  const field = els.exportImagePercent;
  let percent = 100;
  if (field) {
    field.max = String(maximum);
    if (Number(field.value) > maximum) field.value = String(maximum);
    percent = clampPercent(field.value, maximum);
  }
  const out = outputDimensions(width, height, percent);
  if (els.exportImageDimensions) els.exportImageDimensions.textContent = `${out.width} × ${out.height} px`;
  const lossy = format === 'jpg' || format === 'webp';
  for (const row of doc.querySelectorAll('#exportDialog .export-quality-option')) show(row, lossy);
  for (const row of doc.querySelectorAll('#exportDialog .export-svg-text-option')) show(row, format === 'svg');
  if (els.exportJpegQualityLabel) els.exportJpegQualityLabel.textContent = t(format === 'webp' ? 'exportWebpQuality' : 'exportJpegQuality');
  if (els.exportJpegQualityValue) els.exportJpegQualityValue.textContent = `${clampQuality(els.exportJpegQuality?.value ?? 92)}%`;
  show(els.exportPdfPrintOptions, format === 'pdf' && els.exportPdfProfile?.value === 'print');
  if (els.confirmExportButton) els.confirmExportButton.disabled = false;
  renderPdfColorControls();
  if (els.confirmExportButton && selectedFormatOption()?.disabled) els.confirmExportButton.disabled = true;
}

export function openExportDialog() {
  const select = els.exportFormatSelect;
  const desktop = desktopBridgeLoaded();
  if (select) {
    for (const option of select.options) {
      const needs = option.value === 'pdf' ? 'exportPdf' : 'exportSlideImage';
      const disabled = !hasOperation(needs) || (option.value === 'svg' && desktop);
      option.disabled = disabled;
      option.hidden = disabled;
    }
    const remembered = Array.from(select.options).find((option) => option.value === exportDialogState.format);
    if (!remembered || remembered.disabled) {
      exportDialogState.format = Array.from(select.options).find((option) => !option.disabled)?.value || 'pdf';
    }
    select.value = exportDialogState.format;
  }
  const allOption = Array.from(els.exportImageScope?.options || []).find((option) => option.value === 'all');
  if (allOption) {
    const slides = state.project?.slides?.length || 0;
    allOption.textContent = desktop && slides > 1 ? `${t('allPages')} (.zip)` : t('allPages');
  }
  if (!dialog.prefsLoaded) loadPdfExportPrefs();
  if (els.exportPdfProfile) {
    els.exportPdfProfile.value = !desktop && state.project?.settings?.documentIntent === 'print' ? 'print' : 'screen';
  }
  show(els.exportPdfProfileRow, !desktop);
  renderExportDialog();
  show(els.exportDialog, true);
  select?.focus?.();
  if (!desktop) refreshPdfColorEngine().catch(() => {});
  return true;
}

export function closeExportDialog() {
  show(els.exportDialog, false);
}

export async function runSelectedExport() {
  if (selectedFormatOption()?.disabled) return undefined;
  const format = exportDialogState.format;
  closeExportDialog();
  if (format === 'pdf') {
    savePdfExportPrefs();
    const options = pdfControlValues();
    return runExportWithProgress((report) => exportProjectPdf(options, report));
  }
  const maximum = Number(els.exportImagePercent?.max) || 300;
  const options = {
    percent: clampPercent(els.exportImagePercent?.value ?? 100, maximum),
    quality: clampQuality(els.exportJpegQuality?.value ?? 92),
    textMode: els.exportSvgTextMode?.value || 'text',
  };
  const all = els.exportImageScope?.value === 'all';
  return runExportWithProgress((report) => (all
    ? exportAllSlides(format, options, report)
    : exportCurrentSlide(format, options, report)));
}

// The print checks: the validation report in print mode; the selected profile counts only when
// the mode is RGB or the bridge confirms it is an existing CMYK profile.
export async function runPdfPrintPreflight() {
  const values = pdfControlValues();
  let profilePath = '';
  if (values.colorMode !== 'cmyk') {
    profilePath = dialog.iccProfilePath;
  } else if (dialog.iccProfilePath && hasOperation('inspectPdfIccProfile')) {
    try {
      const info = await bridge().inspectPdfIccProfile(dialog.iccProfilePath);
      if (info?.exists === true && info?.isCmyk === true) profilePath = dialog.iccProfilePath;
    } catch {
      profilePath = '';
    }
  }
  const report = projectValidationReport(global(), state.project, {
    print: true,
    minImagePpi: values.minImagePpi,
    colorMode: values.colorMode,
    pdfStandard: values.pdfStandard,
    iccProfilePath: profilePath,
    colorEngineAvailable: colorEngine.available,
    colorEngineSupportsPdfx4: colorEngine.supportsPdfx4,
    colorEngineVersion: colorEngine.version,
  });
  return openValidationDialog(global(), report, { showToast, translate: t });
}

function bindExportDialog() {
  if (dialog.bound || !els.exportDialog) return;
  dialog.bound = true;
  const run = (fn) => () => Promise.resolve(fn()).catch((error) => logError('[Veska Orvane] export failed:', error));
  els.closeExportDialogButton?.addEventListener('click', closeExportDialog);
  els.cancelExportDialogButton?.addEventListener('click', closeExportDialog);
  els.confirmExportButton?.addEventListener('click', run(runSelectedExport));
  els.exportFormatSelect?.addEventListener('change', renderExportDialog);
  els.exportImagePercent?.addEventListener('input', renderExportDialog);
  els.exportImagePercent?.addEventListener('change', () => {
    const maximum = Number(els.exportImagePercent.max) || 300;
    els.exportImagePercent.value = String(clampPercent(els.exportImagePercent.value, maximum));
    renderExportDialog();
  });
  els.exportJpegQuality?.addEventListener('input', renderExportDialog);
  const saveAndRender = () => {
    savePdfExportPrefs();
    renderExportDialog();
  };
  for (const control of [els.exportPdfProfile, els.exportPdfColorMode, els.exportPdfRenderingIntent, els.exportPdfBlackPointComp,
    els.exportPdfMinImagePpi, els.exportPdfIncludeBleed, els.exportPdfCropMarks, els.exportPdfStandard]) {
    control?.addEventListener('change', saveAndRender);
  }
  els.exportPdfIccSelect?.addEventListener('change', () => {
    const path = els.exportPdfIccSelect.value;
    const known = [...dialog.recentProfiles, ...dialog.installedProfiles].find((item) => item.path === path);
    selectProfile(path, known?.name || '');
  });
  els.exportPdfIccClearButton?.addEventListener('click', () => selectProfile(''));
  els.exportPdfIccButton?.addEventListener('click', run(browseIccProfile));
  els.exportPdfPreflightButton?.addEventListener('click', run(runPdfPrintPreflight));
  els.exportProgressCloseButton?.addEventListener('click', () => progress.close());
  // While the dialog is open its keys stay inside it: Escape closes it, nothing reaches the
  // editor's shortcuts.
  els.exportDialog.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeExportDialog();
    }
    event.stopPropagation();
  });
}

export function registerExportCommands() {
  bindExportDialog();
  registerCommand('file-export', () => openExportDialog());
  registerCommand('file-print', () => printPresentationContent());
}
