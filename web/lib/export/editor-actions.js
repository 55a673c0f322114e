// The editor's export and print actions: PDF, the current slide or every slide as images, and
// File > Print. All real work goes through the host object (`veskaDesktop`) and the export glue
// behind it; each action answers "success", "canceled", "failed" or "blocked".
import { deepCopy } from '../model/util.js';
import { runCanvasHooks } from '../editor/canvas/hooks.js';
import { bridge, editorGlobal, errorText, logError } from '../editor/host.js';
import { t, tf } from '../editor/i18n.js';
import { currentSlide } from '../editor/render-basic.js';
import { state } from '../editor/state.js';
import { showToast } from '../editor/toast.js';
import { clampPercent, clampQuality, sanitizeFileName } from './names.js';
import { clampPpi } from './pdf-prefs.js';
import { openValidationDialog, projectValidationReport } from './validation.js';

export const SAVED_NOTICE_MS = 6500;

// What is known of the external CMYK conversion engine (filled by the Export dialog).
export const colorEngine = {
  checked: false,
  available: false,
  engine: '',
  version: '',
  supportsPdfx4: false,
  pdfx4MinimumVersion: '10.06.0',
};

const logFailure = (...args) => logError('[Veska Orvane]', ...args);

// The copy every export and print receives, taken after the linked text frames were laid out
// again, so that every frame carries the part of its story the canvas shows now.
export function projectCloneForDtpExport() {
  try {
    runCanvasHooks('text:refreshLayout');
  } catch (error) {
    logFailure('linked text frames could not be laid out before the export:', error);
  }
  return deepCopy(state.project);
}

export function assertExportResult(result) {
  if (!result) throw new Error('Desktop export API did not return a result.');
  if (result.canceled) return false;
  if (!result.path) throw new Error('Export completed without a destination path.');
  return true;
}

export function showExportSuccess(formatLabel, result) {
  showToast(tf('exportSavedTo', { format: formatLabel, path: result.path }), '', SAVED_NOTICE_MS);
}

export function requireDesktopExport(name) {
  const host = bridge();
  if (host && typeof host[name] === 'function') return host[name].bind(host);
  showToast(t('exportRequiresDesktop'), 'error');
  return null;
}

const documentTitle = (fallback) => sanitizeFileName(String(state.project?.metadata?.title ?? '').trim() || fallback);
const slideTitle = (slide) => String(slide?.name ?? '').trim() || t('slide');

// options: scope, profile, includeBleed, cropMarks, minImagePpi, colorMode, iccProfilePath,
// renderingIntent, blackPointCompensation, pdfStandard. `progress.fail` receives the failure text.
export async function exportProjectPdf(options = {}, progress = {}) {
  const exportPdf = requireDesktopExport('exportPdf');
  if (!exportPdf) return 'failed';
  const global = editorGlobal();
  const profile = options.profile === 'print' ? 'print' : 'screen';
  const print = profile === 'print';
  const minImagePpi = clampPpi(options.minImagePpi ?? 300);
  const wantsCmyk = print && options.colorMode === 'cmyk';
  const pdfStandard = options.pdfStandard || 'standard';
  const report = projectValidationReport(global, state.project, {
    print,
    minImagePpi,
    colorMode: options.colorMode || 'rgb',
    pdfStandard,
    iccProfilePath: options.iccProfilePath || '',
    colorEngineAvailable: colorEngine.available,
    colorEngineSupportsPdfx4: colorEngine.supportsPdfx4,
    colorEngineVersion: colorEngine.version,
  });
  if (Number(report?.errors) > 0) {
    openValidationDialog(global, report, { showToast, translate: t });
    showToast(t('validationExportBlocked'), 'error');
    return 'blocked';
  }
  try {
    let copy = projectCloneForDtpExport();
    let title = documentTitle('presentation');
    if (options.scope === 'current') {
      const slide = currentSlide();
      if (!slide) return 'failed';
      copy = { ...copy, slides: (copy.slides || []).filter((item) => item.id === slide.id) };
      title = `${documentTitle('presentation')} - ${slideTitle(slide)}`;
    }
    const colorMode = wantsCmyk ? 'cmyk' : 'rgb';
    if (colorMode === 'cmyk') {
      if (!options.iccProfilePath) {
        showToast(t('selectIccProfileFirst'), 'error');
        return 'blocked';
      }
      if (!colorEngine.available) {
        showToast(t('exportPdfColorEngineMissing'), 'error');
        return 'blocked';
      }
      if (pdfStandard === 'pdfx4' && !colorEngine.supportsPdfx4) {
        showToast(tf('exportPdfx4RequiresNewerGhostscript', { version: colorEngine.version || 'unknown' }), 'error');
        return 'blocked';
      }
    }
    const result = await exportPdf(copy, title, {
      profile,
      includeBleed: print && options.includeBleed !== false,
      cropMarks: print && options.cropMarks !== false,
      minImagePpi,
      colorMode,
      iccProfilePath: options.iccProfilePath || '',
      renderingIntent: options.renderingIntent || 'relative',
      blackPointCompensation: options.blackPointCompensation !== false,
      pdfStandard,
    });
    if (!assertExportResult(result)) return 'canceled';
    showExportSuccess(print ? 'Print PDF' : 'PDF', result);
    return 'success';
  } catch (error) {
    logFailure('PDF export failed:', error);
    const text = errorText(error);
    progress.fail?.(text || 'PDF export failed.');
    showToast(text ? `${t('pdfExportFailed')} ${text}` : t('pdfExportFailed'), 'error');
    return 'failed';
  }
}

export function imageFormat(format) {
  const lower = String(format ?? '').toLowerCase();
  const value = lower === 'jpeg' ? 'jpg' : lower;
  return ['png', 'jpg', 'webp', 'svg'].includes(value) ? value : 'png';
}

const imageSettings = (options) => ({
  percent: clampPercent(options.percent ?? 100),
  quality: clampQuality(options.quality ?? 92),
});

export async function exportCurrentSlide(format, options = {}, progress = {}) {
  const slide = currentSlide();
  if (!slide) {
    showToast(t('noSlideToExport'), 'error');
    return 'failed';
  }
  const exportSlideImage = requireDesktopExport('exportSlideImage');
  if (!exportSlideImage) return 'failed';
  const kind = imageFormat(format);
  try {
    const title = `${documentTitle(t('newPresentation'))} - ${slideTitle(slide)}`;
    const result = await exportSlideImage(projectCloneForDtpExport(), slide.id, kind, title, imageSettings(options));
    if (!assertExportResult(result)) return 'canceled';
    showExportSuccess(kind.toUpperCase(), result);
    return 'success';
  } catch (error) {
    logFailure('Slide export failed:', error);
    progress.fail?.(errorText(error) || 'Slide export failed.');
    showToast(t('slideExportFailed'), 'error');
    return 'failed';
  }
}

export async function exportAllSlides(format, options = {}, progress = {}) {
  const exportAll = requireDesktopExport('exportAllSlideImages');
  if (!exportAll) return 'failed';
  const kind = imageFormat(format);
  try {
    const result = await exportAll(projectCloneForDtpExport(), kind, documentTitle(t('newPresentation')), imageSettings(options));
    if (!assertExportResult(result)) return 'canceled';
    const count = Number(result.count) || state.project?.slides?.length || 0;
    showExportSuccess(`${kind.toUpperCase()} · ${count} slides`, result);
    return 'success';
  } catch (error) {
    logFailure('All-slides export failed:', error);
    progress.fail?.(errorText(error) || 'All-slides export failed.');
    showToast(t('slideExportFailed'), 'error');
    return 'failed';
  }
}

// File > Print: on the desktop a print window with every slide, in web mode the browser's print
// of the editor page. No progress dialog and no notice on success.
export async function printPresentationContent() {
  const host = bridge();
  try {
    if (!host || typeof host.printDocument !== 'function') throw new Error(t('exportRequiresDesktop'));
    const result = await host.printDocument(projectCloneForDtpExport(), {
      profile: 'screen', includeBleed: false, cropMarks: false, colorMode: 'rgb',
    });
    return result?.canceled ? 'canceled' : 'success';
  } catch (error) {
    logFailure('Print failed:', error);
    const text = errorText(error);
    showToast(text ? `${t('print')}: ${text}` : t('print'), 'error');
    return 'failed';
  }
}
